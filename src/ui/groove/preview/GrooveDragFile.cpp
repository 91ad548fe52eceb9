/*
 * Renders a sequence to MIDI bytes in memory and then writes them to a new file in the private
 * drag folder. Both functions answer a failed step with an empty juce::File, which callers must
 * test for.
 */
#include "ui/groove/preview/GrooveDragFile.h"

#include "foundation/DragFileFolders.h"

juce::File grooveDragFolder()
{
    const auto root = DragFileFolders::perDragRoot();
    if (root == juce::File())
        return {};
    const auto folder = root.getChildFile ("corvane_drag");
    // The link test comes first, since createDirectory accepts a link to an existing folder and
    // the files would then land elsewhere.
    if (folder.isSymbolicLink() || ! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return {};
    return folder;
}

juce::File writeGrooveDragFile (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, const juce::String& stem)
{
    const auto folder = grooveDragFolder();
    const auto name = DragFileFolders::legalDragFileName (stem);
    if (folder == juce::File() || ticksPerQuarter <= 0)
        return {};
    DragFileFolders::purgeStaleFiles (folder, juce::Time::getCurrentTime());

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (sequence);
    juce::MemoryOutputStream bytes;
    if (! midi.writeTo (bytes, 0))
        return {};

    // The uuid gives each drag a file of its own, so a later drag does not overwrite one a DAW may
    // still be reading.
    const auto target = folder.getChildFile ((name.isNotEmpty() ? name : juce::String ("Groove")) + "_"
                                             + juce::Uuid().toDashedString() + ".mid");
    if (! DragFileFolders::writeDragFile (target, bytes.getData(), bytes.getDataSize()))
        return {};
    return target;
}
