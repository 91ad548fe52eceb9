/*
 * Resolves a cell to a MIDI file and derives its events. Both sequence builders share one path
 * that flattens the tracks, scales them to 480 ticks per quarter and cuts the loop region. The
 * stack form then filters drums, sets the channel and transposes, in that order; the full form
 * stops after the cut and keeps the file's channels and pitches.
 */
#include "midistack/MidiFileRef.h"

#include "analysis/drums/DrumNotes.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/music/NoteOffPairing.h"
#include "midistack/MidiStackBuilder.h"

namespace
{
constexpr int drumRowChannel = 10;

/** Drops every channel event of a part that is not the file's drums: on the
    drum channel each note sounds as a drum, so a song's tune or a harp
    beside its kit would play as percussion there. */
void keepOnlyDrumParts (juce::MidiMessageSequence& sequence, const DrumNotes& drums)
{
    if (drums.everyNote)
        return;
    juce::MidiMessageSequence kept;
    // Events without a channel pass, since they belong to no part. The rest are judged by channel
    // as a whole, controllers as well as notes.
    for (const auto* holder : sequence)
        if (const auto& m = holder->message; m.getChannel() < 1 || drums.containsNoteOnChannel (m.getChannel()))
            kept.addEvent (m);
    // The kept events are copies in a new sequence, so their pairs are set again.
    corvane::matchNoteOffPairs (kept);
    sequence.swapWith (kept);
}

juce::MidiMessageSequence loopRegionAt480 (const MidiStack::Cell& cell, const juce::MidiFile& file, FlattenMode mode, int& tpq)
{
    int fileTpq = MidiStackBuilder::ticksPerQuarter;
    auto sequence = MidiStackBuilder::flattenTracks (file, mode, fileTpq, juce::File (cell.filePath).getFileName());
    if (sequence.getNumEvents() > 0)
    {
        // Scaling precedes the cut because the region is computed at 480 per quarter. A file at 96
        // is scaled by 5, so its tick 96 becomes 480.
        if (fileTpq > 0 && fileTpq != MidiStackBuilder::ticksPerQuarter)
            MidiStackBuilder::scaleTimes (sequence, (double) MidiStackBuilder::ticksPerQuarter / fileTpq);
        MidiStackBuilder::applyLoopRegion (sequence, cell, MidiStackBuilder::ticksPerQuarter);
    }
    // Reports 480 even when the sequence is empty and nothing was scaled.
    tpq = MidiStackBuilder::ticksPerQuarter;
    return sequence;
}
} // namespace

bool loadMidiFileRef (const MidiStack::Cell& cell, juce::MidiFile& file)
{
    if (cell.state == 0 || cell.filePath.isEmpty())
        return false;
    const juce::File source (cell.filePath);
    if (! source.existsAsFile())
        return false;
    // The result is the loader's own verdict; a file that exists but cannot be read gives false.
    return loadMidiFileWithRecovery (source, file, true).ok;
}

bool isDrumsAloneFile (const juce::File& file)
{
    juce::MidiFile midi;
    // A default-constructed File has an empty path, which is not absolute, so it is refused before
    // the disk is touched.
    if (! juce::File::isAbsolutePath (file.getFullPathName()) || ! file.existsAsFile()
        || ! loadMidiFileWithRecovery (file, midi, true).ok)
        return false;
    return findDrumNotes (midi, file.getFileName()).everyNote;
}

juce::MidiMessageSequence buildSequenceFromFileRef (const MidiStack::Cell& cell, const juce::MidiFile& file)
{
    int tpq = 0;
    auto sequence = loopRegionAt480 (cell, file, FlattenMode::notesAndControllers, tpq);
    // The filter must run before setChannel: afterwards all channel events share channel 10 and
    // the parts can no longer be told apart. Drums are looked up in the whole file, not just in
    // the loop region.
    if (sequence.getNumEvents() > 0 && cell.assignedChannel == drumRowChannel)
        keepOnlyDrumParts (sequence, findDrumNotes (file, juce::File (cell.filePath).getFileName()));
    if (sequence.getNumEvents() > 0)
    {
        MidiStackBuilder::setChannel (sequence, cell.assignedChannel);
        MidiStackBuilder::transposeOctaves (sequence, cell.octaveOffset);
    }
    return sequence;
}

juce::MidiMessageSequence loadMergedSequence480 (const MidiStack::Cell& cell, int& tpq)
{
    // Set before loading, so that a failed load also reports 480.
    tpq = MidiStackBuilder::ticksPerQuarter;
    juce::MidiFile file;
    if (! loadMidiFileRef (cell, file))
        return {};
    return buildFullSequenceFromFileRef (cell, tpq, file);
}

juce::MidiMessageSequence buildFullSequenceFromFileRef (const MidiStack::Cell& cell, int& tpq, const juce::MidiFile& file)
{
    return loopRegionAt480 (cell, file, FlattenMode::withProgramsAndBanks, tpq);
}
