/*
 * Packs dragged files into one juce::var object and reads them back from whatever description a
 * drop target is handed. The readers check the object and array shapes first, so an unrelated
 * description gives an empty list or -1. The MIDI test goes through the same filter as the path
 * list.
 */
#include "ui/browser/drag/DragPayload.h"

juce::var makeDragPayload (const juce::StringArray& paths, const juce::Array<juce::int64>& ids)
{
    juce::Array<juce::var> pathList, idList;
    for (const auto& p : paths)
        pathList.add (p);
    for (const auto id : ids)
        idList.add (id);
    // The returned var holds a counted reference to this object, which frees it with the last
    // copy.
    auto* object = new juce::DynamicObject();
    object->setProperty ("paths", pathList);
    object->setProperty ("dbIds", idList);
    return juce::var (object);
}

juce::var makeDragPayload (const juce::String& path, juce::int64 id)
{
    return makeDragPayload (juce::StringArray (path), juce::Array<juce::int64> (id));
}

juce::StringArray dragPayloadMidiPaths (const juce::var& description)
{
    juce::StringArray result;
    if (! description.isObject())
        return result;
    if (const auto* paths = description.getProperty ("paths", {}).getArray())
        for (const auto& p : *paths)
            if (p.isString() && isMidiFilePath (p.toString()))
                result.add (p.toString());
    return result;
}

bool dragSourceHasMidiFiles (const juce::var& description)
{
    return ! dragPayloadMidiPaths (description).isEmpty();
}

juce::int64 dragPayloadIdAt (const juce::var& description, int index)
{
    if (! description.isObject())
        return -1;
    const auto* ids = description.getProperty ("dbIds", {}).getArray();
    // The index counts unfiltered paths: if a non-MIDI file precedes b.mid, b.mid is 0 in
    // dragPayloadMidiPaths but 1 here.
    if (ids == nullptr || index < 0 || index >= ids->size())
        return -1;
    return (juce::int64) (*ids)[index];
}
