#include "ui/midistack/drop/GridDrops.h"

#include "ui/midistack/input/CellDragPayloads.h"

DraggedLibraryFile firstDraggedLibraryFile (const juce::var& description)
{
    DraggedLibraryFile file;
    if (! description.isObject())
        return file;
    if (const auto* paths = description.getProperty ("paths", {}).getArray(); paths != nullptr && ! paths->isEmpty())
        file.path = paths->getReference (0).toString();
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
