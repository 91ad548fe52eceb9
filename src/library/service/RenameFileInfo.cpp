/*
 * Cuts a path at its last separator and last dot, and joins the pieces with facts copied from a
 * database record. Two further functions look at the disk: one lists a folder, the other tests
 * write access. parentPathOf serves both the folder name and the access test, so a file directly
 * in "/" gets the same parent in each.
 */
#include "library/service/RenameFileInfo.h"

#include "analysis/read/MidiFileSummary.h"
#include "analysis/roles/SongTypeList.h"

#include <cmath>

namespace
{
constexpr juce::juce_wchar separator = '/';

/** The path up to its last separator: "/" when that is the first character,
    the whole path when it has none. */
juce::String parentPathOf (const juce::String& path)
{
    const int s = path.lastIndexOfChar (separator);
    if (s < 0)
        return path;
    return s == 0 ? juce::String::charToString (separator) : path.substring (0, s);
}
} // namespace

RenameFileInfo buildRenameFileInfo (const CorvaneDatabase::FileRecord& record, const juce::File& path)
{
    const auto full = path.getFullPathName();
    const int s = full.lastIndexOfChar (separator);
    // The last dot may belong to a folder: in "/a.b/c" d is 2 and s is 4, so the tests against s
    // leave the extension empty and the stem "c".
    const int d = full.lastIndexOfChar ('.');

    RenameFileInfo info;
    // A dot that begins the name (".mid") is both its stem and its extension.
    info.stem = d > s + 1 ? full.substring (s + 1, d) : full.substring (s + 1);
    info.extension = d > s ? full.substring (d) : juce::String();
    info.types = addSongTagIfSong (record.classification, record.trackCount, record.isDrum, record.duration,
                                   record.tempo);
    info.key = record.key;
    info.keyUnsure = record.keyUnsure;
    info.tempo = record.tempo;
    info.nameTempo = bpmFromFileName (full.substring (s + 1));
    info.bars = (juce::int32) std::round (record.duration);
    info.genre = record.genre;
    const auto parent = parentPathOf (full);
    // For the parent "/" the separator is at 0 and substring (1) gives an empty name.
    info.folderName = parent.substring (parent.lastIndexOfChar (separator) + 1);
    return info;
}

juce::StringArray listFolderEntryNames (const juce::File& folder)
{
    juce::StringArray names;
    if (! folder.isDirectory())
        return names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        const auto full = entry.getFile().getFullPathName();
        names.add (full.substring (full.lastIndexOfChar (separator) + 1));
    }
    return names;
}

bool lacksRenameAccess (const juce::File& path)
{
    if (! path.hasWriteAccess())
        return true;
    // A rename changes the folder's entries, so write access to the file alone is not enough.
    return ! juce::File (parentPathOf (path.getFullPathName())).hasWriteAccess();
}
