/*
 * Gathers what a batch rename needs to know before it works out new names.
 * collectLibraryFilesUnder yields id and path pairs in display order, and loadBatchRenameItems
 * turns such pairs into one row each, in the same order, plus the names present in each folder. It
 * reads the database and the disk but changes neither.
 */
#include "library/service/BatchRenameInputs.h"

#include <algorithm>

namespace
{
/** The namesByFolder key of a path: before its last '/', "/" when that is
    the first character, the whole path when it has none. */
juce::String folderKeyOf (const juce::String& path)
{
    // "/a/b.mid" gives "/a", "/b.mid" gives "/" and "b.mid" gives itself.
    const int s = path.lastIndexOfChar ('/');
    if (s < 0)
        return path;
    return s == 0 ? juce::String ("/") : path.substring (0, s);
}
} // namespace

std::vector<LibraryFileRef> collectLibraryFilesUnder (CorvaneDatabase& db, const juce::String& folderPath)
{
    std::vector<LibraryFileRef> files;
    for (auto& item : db.getFileItemsUnderPath (folderPath))
        files.emplace_back (item.id, item.filePath);
    std::stable_sort (files.begin(), files.end(), [] (const LibraryFileRef& a, const LibraryFileRef& b) {
        // Natural order compares digit runs as numbers and ignores case here, so "Take 2" comes
        // before "take 10".
        return a.second.compareNatural (b.second, false) < 0;
    });
    return files;
}

RenameInputs loadBatchRenameItems (CorvaneDatabase& db, const std::vector<LibraryFileRef>& files)
{
    RenameInputs inputs;
    inputs.rows.reserve (files.size());
    for (const auto& [id, path] : files)
    {
        RenameInputs::Row row;
        row.id = id;
        row.path = path;

        // A path that is not absolute would resolve against the working
        // folder; such a row can only be missing.
        const bool absolute = juce::File::isAbsolutePath (path);
        const auto file = absolute ? juce::File (path) : juce::File();
        auto record = db.getMidiFileById (id);
        // An id the database does not find still gets a row, with facts built from an empty record
        // and the path.
        if (! record.found)
            record = {};
        row.info = toRenameNameFacts (buildRenameFileInfo (record, absolute ? file : juce::File ("/" + path)));

        row.missing = ! absolute || ! file.existsAsFile();
        // Access is only asked for a file that exists, so a missing row is never marked read-only
        // as well.
        row.readOnly = ! row.missing && lacksRenameAccess (file);
        inputs.rows.push_back (std::move (row));

        const auto key = folderKeyOf (path);
        // Each folder is listed once, however many of its files are in the batch. A key that is
        // not absolute gets an empty list, so looking up a row's folder still finds an entry.
        if (inputs.namesByFolder.find (key) == inputs.namesByFolder.end())
            inputs.namesByFolder[key] = juce::File::isAbsolutePath (key) ? listFolderEntryNames (juce::File (key))
                                                                          : juce::StringArray();
    }
    return inputs;
}

CorvaneRename::FileInfo toRenameNameFacts (const RenameFileInfo& info)
{
    CorvaneRename::FileInfo facts;
    facts.oldName = info.stem;
    facts.extension = info.extension;
    facts.types = info.types;
    facts.key = info.key;
    facts.keyUnsure = info.keyUnsure;
    facts.bpm = info.tempo;
    facts.bpmFromName = info.nameTempo;
    facts.bars = info.bars;
    facts.genres = info.genre;
    facts.folderName = info.folderName;
    return facts;
}
