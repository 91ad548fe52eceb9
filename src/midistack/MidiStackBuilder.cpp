/*
 * Loads cells and files as flat event sequences, edits them in ticks and assembles rows into a
 * multi-track file. In rebuild a row is loaded, key-shifted, chord-fitted, repeated to the common
 * length, rotated and padded, in that order. The editing helpers work in place on a caller's
 * sequence; those that build a new one swap it in at the end. Steps that move, add or remove
 * events pair the notes again, because later steps find a note's end through its noteOffObject.
 */
#include "midistack/MidiStackBuilder.h"

#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/read/RobustMidiLoader.h"
#include "foundation/music/NoteOffPairing.h"
#include "foundation/music/TimeOrder.h"
#include "midistack/MidiFileRef.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
void sortAndPair (juce::MidiMessageSequence& sequence)
{
    // Sorting comes first so that pairing sees the final order.
    corvane::sortByTime (sequence);
    corvane::matchNoteOffPairs (sequence);
}

/** The channel of the first event that has one; 1 when none has. */
int firstChannel (const juce::MidiMessageSequence& sequence)
{
    for (auto* holder : sequence)
        if (holder->message.getChannel() > 0)
            return holder->message.getChannel();
    // Channel messages need a channel from 1 to 16, so a sequence without channel events still
    // yields a usable one.
    return 1;
}

double endTime (const juce::MidiMessageSequence& sequence)
{
    return sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0;
}

bool isNoteOffLike (const juce::MidiMessage& message)
{
    // The argument makes a note-on with velocity 0 count as a note-off.
    return message.isNoteOff (true);
}

// Reads a file as it stands: no loop region and no scaling to 480. tpq reports the file's own
// resolution, or 480 when the file cannot be read.
juce::MidiMessageSequence loadWholeFile (const juce::File& source, FlattenMode mode, int& tpq)
{
    tpq = MidiStackBuilder::ticksPerQuarter;
    juce::MidiFile file;
    if (! source.existsAsFile() || ! loadMidiFileWithRecovery (source, file, true).ok)
        return {};
    int fileTpq = MidiStackBuilder::ticksPerQuarter;
    auto sequence = MidiStackBuilder::flattenTracks (file, mode, fileTpq, source.getFileName());
    tpq = fileTpq;
    return sequence;
}

/** A repetition or a rebuild length within maxRepeatTicks; logs a cut. */
double cappedTarget (double targetTicks)
{
    if (targetTicks <= MidiStackBuilder::maxRepeatTicks)
        return targetTicks;
    juce::Logger::writeToLog ("MidiStackBuilder: target of " + juce::String (targetTicks, 0) + " ticks capped at "
                              + juce::String ((int) MidiStackBuilder::maxRepeatTicks));
    return MidiStackBuilder::maxRepeatTicks;
}
} // namespace

//==============================================================================
juce::MidiMessageSequence MidiStackBuilder::flattenTracks (const juce::MidiFile& file, FlattenMode mode, int& tpq,
                                                           const juce::String& fileName)
{
    // The leading :: selects the free function; without it this method would call itself.
    return ::flattenTracks (file, mode, tpq, fileName);
}

juce::MidiMessageSequence MidiStackBuilder::loadCellSequence (const MidiStack::Cell& cell)
{
    juce::MidiFile file;
    if (! loadMidiFileRef (cell, file))
        return {};
    return buildSequenceFromFileRef (cell, file);
}

// Keeps the file's own resolution, channels and pitches, unlike loadCellSequence, which scales to
// 480 and applies the cell's channel and octave.
juce::MidiMessageSequence MidiStackBuilder::loadCellSequenceNative (const MidiStack::Cell& cell, int& tpq)
{
    juce::MidiFile file;
    // Returning here leaves the caller's tpq untouched, whereas a file that exists but cannot be
    // read returns with tpq at 480.
    if (cell.state == 0 || cell.filePath.isEmpty() || ! juce::File (cell.filePath).existsAsFile())
        return {};
    tpq = ticksPerQuarter;
    if (! loadMidiFileRef (cell, file))
        return {};
    auto sequence = flattenTracks (file, FlattenMode::notesAndControllers, tpq, juce::File (cell.filePath).getFileName());
    // The region is cut in the file's own ticks, so the tpq just reported by flattenTracks must be
    // passed on.
    applyLoopRegion (sequence, cell, tpq);
    return sequence;
}

juce::MidiMessageSequence MidiStackBuilder::loadFileSequence (const juce::File& file, int& tpq)
{
    return loadWholeFile (file, FlattenMode::notesAndControllers, tpq);
}

juce::MidiMessageSequence MidiStackBuilder::loadFileSequenceFull (const juce::File& file, int& tpq)
{
    return loadWholeFile (file, FlattenMode::withProgramsAndBanks, tpq);
}

//==============================================================================
void MidiStackBuilder::applyLoopRegion (juce::MidiMessageSequence& sequence, const MidiStack::Cell& cell, int tpq)
{
    // Without a positive loop length the whole sequence stays as it is. The negated comparison
    // also catches NaN.
    if (! (cell.loopLenBeats > 0.0) || tpq <= 0 || sequence.getNumEvents() == 0)
        return;

    // At 480 ticks per quarter, a start of 4 beats and a length of 8 give the region 1920 to 5760.
    const double start = tpq * cell.loopStartBeats;
    const double end = start + tpq * cell.loopLenBeats;
    corvane::matchNoteOffPairs (sequence);

    // What is in force when the region starts: the latest program, volume,
    // pan and sustain of each channel before it.
    enum { program, volume, pan, sustain, numKinds };
    // The pointers refer to messages inside sequence, which must not change until the swap at the
    // end. A later message overwrites an earlier one of its kind and channel, so the latest
    // remains.
    std::array<std::array<const juce::MidiMessage*, 16>, numKinds> inForce {};
    for (auto* holder : sequence)
    {
        const auto& message = holder->message;
        // Strictly before the start: an event exactly on it is copied by the second pass and must
        // not be added twice.
        if (message.getTimeStamp() >= start || message.getChannel() < 1)
            continue;
        const auto channel = (size_t) (message.getChannel() - 1);
        if (message.isProgramChange())
            inForce[program][channel] = &message;
        else if (message.isController())
        {
            switch (message.getControllerNumber())
            {
                case 7: inForce[volume][channel] = &message; break;
                case 10: inForce[pan][channel] = &message; break;
                case 64: inForce[sustain][channel] = &message; break;
                default: break;
            }
        }
    }

    juce::MidiMessageSequence region;
    // Subtracting its own time puts each of these at tick 0, so the region begins with the sound
    // settings it had in the file.
    for (auto& kind : inForce)
        for (auto* message : kind)
            if (message != nullptr)
                region.addEvent (*message, -message->getTimeStamp());

    for (auto* holder : sequence)
    {
        const auto& message = holder->message;
        const double time = message.getTimeStamp();
        // Note-offs are not copied but written anew with their note-on, so a note cut at either
        // edge still gets a matching end.
        if (isNoteOffLike (message))
            continue;
        if (message.isNoteOn())
        {
            // A note without a note-off is taken to sound to the end of the region.
            const double off = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : end;
            // With the region 1920 to 5760, a note from 1800 to 2100 is kept as 0 to 180 and one
            // from 5700 to 6000 as 3780 to 3840. A note ending exactly at 1920 or starting at 5760
            // is dropped.
            if (off <= start || time >= end)
                continue;
            auto on = message;
            on.setTimeStamp (std::max (start, time) - start);
            region.addEvent (on);
            region.addEvent (juce::MidiMessage::noteOff (message.getChannel(), message.getNoteNumber(), (juce::uint8) 0)
                                 .withTimeStamp (std::min (end, off) - start));
        }
        else if (time >= start && time < end)
        {
            region.addEvent (message, -start);
        }
    }
    sortAndPair (region);
    sequence.swapWith (region);
}

void MidiStackBuilder::scaleTimes (juce::MidiMessageSequence& sequence, double factor)
{
    // A positive factor keeps the order of events and leaves their pairing intact, so neither is
    // redone.
    for (auto* holder : sequence)
        holder->message.setTimeStamp (holder->message.getTimeStamp() * factor);
}

void MidiStackBuilder::setChannel (juce::MidiMessageSequence& sequence, int channel)
{
    const int clamped = juce::jlimit (1, 16, channel);
    // Meta and system exclusive events report channel 0 and are left alone.
    for (auto* holder : sequence)
        if (holder->message.getChannel() > 0)
            holder->message.setChannel (clamped);
}

void MidiStackBuilder::transposeOctaves (juce::MidiMessageSequence& sequence, int octaves)
{
    if (octaves == 0)
        return;
    for (auto* holder : sequence)
    {
        auto& message = holder->message;
        // Note-ons and note-offs move alike, so pairs keep a common pitch. The clamp can merge
        // pitches: one octave up, 120 and 125 both become 127.
        if (message.isNoteOnOrOff())
            message.setNoteNumber (juce::jlimit (0, 127, message.getNoteNumber() + 12 * octaves));
    }
}

double MidiStackBuilder::roundUpToBars (double ticks)
{
    if (! (ticks > 0.0))
        return 0.0;
    // An exact number of bars stays, while 2.5 bars become 3. The outer maximum sets one bar as
    // the least result for a positive length.
    return std::max (std::ceil (ticks / barTicks) * barTicks, barTicks);
}

// Fills the target with copies of the sequence set loopTicks apart. A loopTicks of 0 or less is
// replaced by the sequence's end rounded up to bars. The closing events between passes go to one
// channel, the first found, so the sequence should use a single channel, as a loaded cell does.
void MidiStackBuilder::repeatToLength (juce::MidiMessageSequence& sequence, double targetTicks, double loopTicks)
{
    if (sequence.getNumEvents() == 0 || ! (targetTicks > 0.0))
        return;
    if (! (loopTicks > 0.0))
        loopTicks = roundUpToBars (endTime (sequence));
    // A loop that already reaches the target needs no copy, and the sequence is left as it is, not
    // trimmed.
    if (! (loopTicks > 0.0) || loopTicks >= targetTicks)
        return;
    targetTicks = cappedTarget (targetTicks);

    std::vector<juce::MidiMessage> original;
    original.reserve ((size_t) sequence.getNumEvents());
    for (auto* holder : sequence)
        original.push_back (holder->message);
    const int channel = firstChannel (sequence);

    juce::MidiMessageSequence repeated;
    for (auto& message : original)
        repeated.addEvent (message);
    // With a loop of 1920 and a target of 4800, copies start at 1920 and 3840, and the last one
    // takes just the events before its local tick 960.
    for (double d = loopTicks; d < targetTicks; d += loopTicks)
    {
        // Whatever still sounds from the previous pass stops just before the
        // next one starts.
        const double e = std::max (d - 1.0, 0.0);
        // The quarter-tick steps fix the order within the last tick: for a pass at 1920, notes off
        // at 1919, sustain up at 1919.25, controllers reset at 1919.5 and pitch wheel centred at
        // 1919.75.
        repeated.addEvent (juce::MidiMessage::allNotesOff (channel).withTimeStamp (e));
        repeated.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0).withTimeStamp (e + 0.25));
        repeated.addEvent (juce::MidiMessage::controllerEvent (channel, 121, 0).withTimeStamp (e + 0.5));
        repeated.addEvent (juce::MidiMessage::pitchWheel (channel, 8192).withTimeStamp (e + 0.75));
        for (auto& message : original)
        {
            // Stopping at the first event past the target relies on the original being in time
            // order.
            if (d + message.getTimeStamp() >= targetTicks)
                break;
            repeated.addEvent (message, d);
        }
    }
    // The first pass was copied whole and may reach beyond the target, so it is cut here.
    trimAfter (repeated, targetTicks);
    // Stands in at the target for note-offs that the limits above left out.
    repeated.addEvent (juce::MidiMessage::allNotesOff (channel).withTimeStamp (targetTicks));
    sortAndPair (repeated);
    sequence.swapWith (repeated);
}

void MidiStackBuilder::rotateInLoop (juce::MidiMessageSequence& sequence, double loopTicks, double offsetTicks)
{
    if (sequence.getNumEvents() == 0 || ! (loopTicks > 0.0) || ! (offsetTicks > 0.0))
        return;
    // Whole turns change nothing and are removed: with a loop of 7680, an offset of 9600 acts as
    // 1920.
    const double offset = std::fmod (offsetTicks, loopTicks);
    if (offset == 0.0)
        return;
    for (auto* holder : sequence)
    {
        // With that loop and offset, an event at 7000 lands at 8920 - 7680 = 1240. fmod keeps the
        // sign of its input, so a negative sum is lifted by one loop below.
        double time = std::fmod (holder->message.getTimeStamp() + offset, loopTicks);
        if (time < 0.0)
            time += loopTicks;
        holder->message.setTimeStamp (time);
    }
    // Wrapped events now come before later ones in time but not in the list, so order and pairs
    // are rebuilt.
    sortAndPair (sequence);
}

void MidiStackBuilder::trimAfter (juce::MidiMessageSequence& sequence, double ticks)
{
    // A limit of 0 or less means no cut, not an empty sequence.
    if (! (ticks > 0.0))
        return;
    // A note-off always follows its note-on, so a note-on past the cut has
    // already lost its note-off when the scan from the end reaches it.
    for (int i = sequence.getNumEvents(); --i >= 0;)
        if (sequence.getEventPointer (i)->message.getTimeStamp() > ticks)
            sequence.deleteEvent (i, false);
    // A note-on before the cut may have lost its note-off, so the old pairing no longer holds.
    corvane::matchNoteOffPairs (sequence);
}

double MidiStackBuilder::maxLoopLength (const std::vector<const MidiStack::Cell*>& cells)
{
    double longest = 0.0;
    for (auto* cell : cells)
    {
        if (cell == nullptr || cell->state == 0)
            continue;
        // The stored loop length is used when there is one; otherwise the cell's file is read from
        // disk, which makes the call much slower.
        double length = cell->snappedTicks;
        if (! (length > 0.0))
        {
            const auto sequence = loadCellSequence (*cell);
            length = sequence.getNumEvents() > 0 ? roundUpToBars (endTime (sequence)) : 0.0;
        }
        longest = std::max (longest, length);
    }
    return longest;
}

//==============================================================================
juce::MidiFile MidiStackBuilder::rebuild (const std::vector<MidiStackRowInput>& inputs, double targetTicks)
{
    // A row that survived loading, with the values the second loop needs once the common length is
    // known.
    struct KeptRow
    {
        juce::MidiMessageSequence sequence;
        double loopTicks;
        double phaseOffsetTicks;
    };
    std::vector<KeptRow> kept;
    double longestLoop = 0.0;
    for (const auto& input : inputs)
    {
        if (input.cell.state == 0)
            continue;
        // A cell whose file is missing, unreadable or empty drops out here and does not affect the
        // common length.
        auto sequence = loadCellSequence (input.cell);
        if (sequence.getNumEvents() == 0)
            continue;
        // Row 0 is the drum row, where a pitch selects an instrument, so shifting it would change
        // the kit.
        if (input.keyShift.enabled && input.row != 0)
            applyKeyShiftExceptDrums (sequence, input.keyShift);
        // The drums have no harmony, the harmony row is what others fit to,
        // and the anchor is the reference itself.
        if (input.chordFitEnabled && input.row != 0 && input.row != 2 && input.row != input.anchorRow
            && input.chordFitData != nullptr)
        {
            // The fit follows the key shift and so works on the shifted notes.
            sequence = MidiAlgorithms::fitSequenceToChords (sequence, *input.chordFitData, 0, ticksPerQuarter, true, true);
            corvane::matchNoteOffPairs (sequence);
        }
        // Both this length and longestLoop must be settled before the sequence is moved into kept.
        const double loop = input.cell.snappedTicks > 0.0 ? input.cell.snappedTicks : roundUpToBars (endTime (sequence));
        longestLoop = std::max (longestLoop, loop);
        kept.push_back ({ std::move (sequence), loop, input.phaseOffsetTicks });
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    // The longest loop wins over a shorter target, so no row's loop is cut by it: a target of 1920
    // with a loop of 7680 gives 7680.
    double length = std::max (targetTicks, longestLoop);
    // This file has its resolution set but no tracks, not even the tempo track, so callers check
    // the track count.
    if (kept.empty() || ! (length > 0.0))
        return file;
    length = cappedTarget (length);

    juce::MidiMessageSequence tempoTrack;
    // Tempo is track 0 and the kept rows follow from track 1 in input order. Skipped rows leave no
    // gap, so a track number does not tell the row.
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (tempoMicrosecondsPerQuarter).withTimeStamp (0.0));
    file.addTrack (tempoTrack);

    int totalEvents = 0;
    for (auto& row : kept)
    {
        // Needs the common length, which is why repetition waits for a second loop over the rows.
        if (row.loopTicks > 0.0 && row.loopTicks < length)
            repeatToLength (row.sequence, length, row.loopTicks);
        // Rotation runs over the common length after repetition, not over the row's own loop.
        rotateInLoop (row.sequence, length, row.phaseOffsetTicks);
        // A row that falls silent early gets an event at the common length, so its track lasts as
        // long as the others: with the last event at 7000 and a length of 7680, one is added at
        // 7680.
        if (endTime (row.sequence) < length)
        {
            row.sequence.addEvent (juce::MidiMessage::allNotesOff (firstChannel (row.sequence)).withTimeStamp (length));
            sortAndPair (row.sequence);
        }
        totalEvents += row.sequence.getNumEvents();
        file.addTrack (row.sequence);
    }
    juce::Logger::writeToLog ("MidiStack rebuild: " + juce::String ((int) kept.size()) + " rows, "
                              + juce::String (totalEvents) + " events");
    return file;
}

juce::MidiFile MidiStackBuilder::rebuildFromCells (const std::vector<const MidiStack::Cell*>& cells, double targetTicks)
{
    std::vector<MidiStackRowInput> inputs;
    for (auto* cell : cells)
    {
        // Null entries are skipped here, cells with state 0 in rebuild. Row, key shift and chord
        // fit stay at the input's defaults.
        if (cell == nullptr)
            continue;
        MidiStackRowInput input;
        input.cell = *cell;
        inputs.push_back (std::move (input));
    }
    return rebuild (inputs, targetTicks);
}
