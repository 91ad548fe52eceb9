/*
 * Picks the one file a cell takes from a drop and words the notice about the rest. Browser drags
 * arrive as a var object and desktop drops as a list of names; the readers of both answer with
 * empty values when nothing fits.
 */
#include "ui/midistack/drop/GridDrops.h"

#include "ui/midistack/input/CellDragPayloads.h"

#include <algorithm>

DraggedLibraryFile firstDraggedLibraryFile (const juce::var& description)
{
    DraggedLibraryFile file;
    if (! description.isObject())
        return file;
    if (const auto* paths = description.getProperty ("paths", {}).getArray(); paths != nullptr && ! paths->isEmpty())
    {
        file.path = paths->getReference (0).toString();
        // Three paths give others = 2; a drag that carries ids alone leaves it at 0.
        file.others = paths->size() - 1;
    }
    if (const auto* ids = description.getProperty ("dbIds", {}).getArray(); ids != nullptr && ! ids->isEmpty())
        file.dbId = (juce::int64) ids->getReference (0);
    return file;
}

juce::String firstStackMidiFile (const juce::StringArray& files)
{
    for (const auto& file : files)
        if (hasStackMidiExtension (file))
            return file;
    return {};
}

int countStackMidiFiles (const juce::StringArray& files)
{
    return (int) std::count_if (files.begin(), files.end(), [] (const juce::String& f) { return hasStackMidiExtension (f); });
}

juce::String filesLeftOutNotice (const juce::String& loadedPath, int filesLeftOut)
{
    const auto name = loadedPath.fromLastOccurrenceOf ("/", false, false);
    // The placeholders are filled after translation, so a translated text may put them in another
    // order.
    const auto text = filesLeftOut == 1
                          ? TRANS ("A cell holds one file: \"{name}\" went in, the other file was not placed.")
                          : TRANS ("A cell holds one file: \"{name}\" went in, the other {count} files were not placed.");
    return text.replace ("{name}", name).replace ("{count}", juce::String (filesLeftOut));
}
