/*
 * Scans a folder for drum maps and translates between combo box ids and file names, so that a
 * choice can be stored by name and shown by id. Ids come from positions in the sorted list, so
 * they hold only for the list that produced them and can shift when the folder is read again.
 */
#include "ui/variations/split/modes/DrumMapPresetList.h"

#include <algorithm>

DrumMapPresetList DrumMapPresetList::read (const juce::File& folder)
{
    DrumMapPresetList list;
    if (folder == juce::File() || (! folder.isDirectory() && ! folder.createDirectory().wasOk()))
        return list;

    // Hidden files count too: ".csv" takes its position like any other. The
    // extension is matched in any case, as the presets' own folder scan does.
    juce::Array<juce::File> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (file.getFileName().endsWithIgnoreCase (".csv"))
            files.add (file);
    // Directory scans promise no order, so sorting makes the ids repeatable for the same set of
    // files.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = files.getReference (i).getFileName();
        list.names.add (name);
        // Only the last extension is cut: "kit.v2.csv" is shown as "kit.v2". With ".csv", "a.csv"
        // and "b.csv", the first has nothing to show but still uses id 2, so "a" gets 3 and "b"
        // gets 4.
        const auto dot = name.lastIndexOfChar ('.');
        const auto shown = dot >= 0 ? name.substring (0, dot) : name;
        if (shown.isNotEmpty())
            list.items.push_back ({ i + 2, shown });
    }
    return list;
}

int DrumMapPresetList::idOfStoredName (const juce::String& stored) const
{
    if (stored.isEmpty())
        return standardMapId;
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == stored)
            return i + 2;
    return standardMapId;
}

juce::String DrumMapPresetList::fileNameOfId (int id) const
{
    // With three names the valid ids are 2 to 4. Id 0, which a combo box reports when nothing is
    // selected, gives an empty name just as the standard map does.
    if (id <= standardMapId || id - 2 >= names.size())
        return {};
    return names[id - 2];
}
