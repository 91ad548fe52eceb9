/*
 * Two independent jobs meet here: rendering a cell's notes into a snapshot, and measuring a cell's
 * loop. For a snapshot the header fields are written first, then the events come from
 * MidiStackBuilder by one of three routes, are paired, turned from ticks into quarter notes,
 * sorted and copied out. The loop measurement writes snappedTicks, which the rendering later reads
 * as the clip length when no target is given, so a cell is measured before it is rendered at its
 * own length.
 */
#include "midistack/CellToSnapshot.h"

#include "analysis/read/MidiTimeSignature.h"
#include "foundation/music/NoteOffPairing.h"
#include "midistack/ClipSnapshot.h"
#include "midistack/MidiFileRef.h"
#include "midistack/MidiStackBuilder.h"
#include "services/LoopLengthRounding.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr double snapshotTicksPerQuarter = MidiStackBuilder::ticksPerQuarter;
constexpr double sameStart = 1e-9;

juce::MidiMessageSequence firstRowTrack (const juce::MidiFile& file)
{
    // Track 0 of a rebuilt file holds the tempo, so the single row is track 1. When no row had
    // events the rebuilt file has no tracks, and the result is an empty sequence.
    if (file.getNumTracks() < 2)
        return {};
    return *file.getTrack (1);
}

juce::MidiMessageSequence cellEvents (const MidiStack::Cell& cell, const KeyShiftParams& keyShift, double targetLengthTicks,
                                      int row, const StackChordFitContext& chordFit)
{
    // Either fit needs the full row input, row number included, because rebuild decides by row
    // whether a fit applies.
    if (chordFit.enabled || keyShift.enabled)
    {
        MidiStackRowInput input;
        input.row = row;
        input.cell = cell;
        input.keyShift = keyShift;
        input.chordFitEnabled = chordFit.enabled;
        input.anchorRow = chordFit.anchorRow;
        input.chordFitData = chordFit.chordData;
        // A negative target becomes 0, and rebuild then falls back to the cell's own loop length.
        return firstRowTrack (MidiStackBuilder::rebuild ({ input }, std::max (targetLengthTicks, 0.0)));
    }
    if (targetLengthTicks > 0.0)
        return firstRowTrack (MidiStackBuilder::rebuildFromCells ({ &cell }, targetLengthTicks));
    // With no fit and no target the events are used as loaded, without repetition or a closing
    // all-notes-off.
    return MidiStackBuilder::loadCellSequence (cell);
}

/** Sorted by start, then channel, then pitch, where starts closer than
    sameStart tie: an exact sort first, then each run of near-equal starts
    ordered again (a tolerance inside the comparison would not be a strict
    weak ordering). */
void sortNotes (std::vector<RowSnapshot::Note>& notes)
{
    std::sort (notes.begin(), notes.end(), [] (const RowSnapshot::Note& a, const RowSnapshot::Note& b)
    {
        if (a.start != b.start)
            return a.start < b.start;
        if (a.channel != b.channel)
            return a.channel < b.channel;
        return a.pitch < b.pitch;
    });
    for (size_t first = 0; first < notes.size();)
    {
        size_t last = first + 1;
        // The distance is measured from the first note of the run, not from the previous one, so a
        // run cannot creep along: starts 0, 0.6e-9 and 1.2e-9 give a run of two and a new run.
        while (last < notes.size() && notes[last].start - notes[first].start <= sameStart)
            ++last;
        if (last - first > 1)
            std::stable_sort (notes.begin() + (std::ptrdiff_t) first, notes.begin() + (std::ptrdiff_t) last,
                              [] (const RowSnapshot::Note& a, const RowSnapshot::Note& b)
                              {
                                  return a.channel != b.channel ? a.channel < b.channel : a.pitch < b.pitch;
                              });
        first = last;
    }
}
} // namespace

void CellToSnapshot (RowSnapshot& out, const MidiStack::Cell& cell, std::uint64_t snapshotId, const KeyShiftParams& keyShift,
                     double targetLengthTicks, std::uint64_t sourceKey, int row, const StackChordFitContext& chordFit)
{
    // The reset and the four fields after it come before the early returns, so an empty or missing
    // cell still yields a valid, identified snapshot without notes.
    makeClipSnapshot (out);
    out.serial = snapshotId;
    out.cellId = sourceKey;
    // -2 has to bypass the clamp, which would turn it into -1. Other values are limited: -5 gives
    // -1 and 200 gives 127.
    out.gmProgram = cell.systemSynthInstrument == -2 ? -2 : juce::jlimit (-1, 127, cell.systemSynthInstrument);
    out.midiChannel = juce::jlimit (1, 16, cell.assignedChannel);

    if (cell.state == 0 || cell.filePath.isEmpty())
        return;
    if (cell.fileMissing)
    {
        out.fileMissing = 1;
        return;
    }

    auto events = cellEvents (cell, keyShift, targetLengthTicks, row, chordFit);
    // The loop below finds each note's end through noteOffObject, so pairing must follow the last
    // change to the events.
    corvane::matchNoteOffPairs (events);

    std::vector<RowSnapshot::Note> notes;
    notes.reserve ((size_t) events.getNumEvents() / 2 + 1);
    int clamped = 0, unmatched = 0;
    for (auto* holder : events)
    {
        const auto& on = holder->message;
        if (! on.isNoteOn())
            continue;
        if (holder->noteOffObject == nullptr)
        {
            ++unmatched;
            continue;
        }
        const double onTime = on.getTimeStamp();
        double length = (holder->noteOffObject->message.getTimeStamp() - onTime) / snapshotTicksPerQuarter;
        // Written as a negated comparison so that a NaN length is caught along with zero and
        // negative ones. Such a note gets one tick, 1/480 of a quarter.
        if (! (length > 0.0))
        {
            length = 1.0 / snapshotTicksPerQuarter;
            ++clamped;
        }
        // Ticks become quarter notes here: an onset at tick 720 is stored as 1.5.
        notes.push_back ({ onTime / snapshotTicksPerQuarter, length, std::min (on.getNoteNumber(), 127),
                           juce::jlimit (1, 127, (int) on.getVelocity()), on.getChannel(), 0 });
    }
    if (clamped > 0 || unmatched > 0)
        juce::Logger::writeToLog ("CellToSnapshot: " + juce::String (clamped) + " note(s) clamped, " + juce::String (unmatched)
                                  + " unmatched note-on(s) skipped");

    sortNotes (notes);
    // Taken before the cut below, so that sourceNoteCount above noteCount shows that notes were
    // dropped.
    out.sourceNoteCount = (int32_t) notes.size();
    if (notes.size() > (size_t) RowSnapshot::maxNotes)
    {
        juce::Logger::writeToLog ("CellToSnapshot: cell had " + juce::String ((int) notes.size()) + " notes, truncated to "
                                  + juce::String (RowSnapshot::maxNotes));
        // The list is already sorted, so the cut removes the latest notes and keeps the earliest.
        notes.resize ((size_t) RowSnapshot::maxNotes);
    }

    out.playable = notes.empty() ? 0 : 1;
    // The length is in quarter notes, and a positive target wins over the cell's own loop: 7680
    // ticks give 16.
    out.length = (targetLengthTicks > 0.0 ? targetLengthTicks : cell.snappedTicks) / snapshotTicksPerQuarter;
    setClipPitchOffset (out, 0);
    out.tempo = (double) cell.tempo;
    out.noteCount = (int32_t) notes.size();
    std::copy (notes.begin(), notes.end(), out.notes);
}

void computeCellLoopLength (MidiStack::Cell& cell, int row)
{
    // Cleared first, so that each early return below leaves an all-zero record and no values from
    // an earlier file.
    cell.rawTicks = 0.0;
    cell.snappedTicks = 0.0;
    cell.snappedBars = 0;
    cell.wasSnapped = false;

    juce::MidiFile file;
    if (! loadMidiFileRef (cell, file))
        return;
    const auto events = buildSequenceFromFileRef (cell, file);

    double length = 0.0;
    // A set loop length counts even if the region holds no events; without one, the end of the
    // last event decides.
    if (cell.loopLenBeats > 0.0)
        length = cell.loopLenBeats * snapshotTicksPerQuarter;
    else if (events.getNumEvents() == 0)
        return;
    else
        length = events.getEndTime();

    const auto metre = getTimeSignature (file);
    // Ticks in one bar: 4/4 gives 4 x 4 x 480 / 4 = 1920, 6/8 gives 6 x 4 x 480 / 8 = 1440. A
    // denominator of 0 gives a bar of 0 instead of a division by zero.
    const double bar = metre.denominator > 0 ? metre.numerator * 4.0 * snapshotTicksPerQuarter / metre.denominator : 0.0;
    const auto rounded = roundLoopLengthToBars (length, bar, row == 0);
    cell.rawTicks = rounded.length;
    cell.snappedTicks = rounded.roundedLength;
    cell.snappedBars = rounded.bars;
    cell.wasSnapped = rounded.changed;
}
