/*
 * Turns a card's notes into the event list that MidiDragExport writes, and builds the names of
 * those files from the selected file's stem.
 */
#include "ui/analysis/hooks/cards/HookDragFiles.h"

#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/pianoroll/export/MidiDragExport.h"

juce::String hookDragFileName (const juce::String& stem, int index)
{
    return stem + "_Hook_" + hookClassName (index);
}

juce::String hookLoopFileName (const juce::String& stem)
{
    return stem + "_Loop";
}

juce::String writeHookNotesFile (const std::vector<NoteEvent>& notes, const HookSourceData& source,
                                 const juce::String& name)
{
    std::vector<MidiDragExport::DragNote> dragNotes;
    dragNotes.reserve (notes.size());
    // Velocity is clamped to 0..127 before the cast to one byte, where 300 would otherwise wrap to
    // 44.
    for (const auto& n : notes)
        dragNotes.push_back ({ n.note, n.startTick, n.durationTicks, (std::uint8_t) juce::jlimit (0, 127, (int) n.velocity),
                               n.channel });
    const auto file = MidiDragExport::writeEventsDragFile (dragNotes, source.ticksPerQuarter, source.tempoBpm, name);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}
