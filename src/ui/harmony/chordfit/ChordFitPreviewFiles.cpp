/*
 * Turns MIDI sequences into what the preview panel draws, plays and drags: note patterns, a
 * selection fitted to chords, and a two-part file of reference and selection. For the pair,
 * alignTogetherLengths runs first and repeats the shorter part, then buildTogetherSequence merges
 * both on one time base, and writeSequenceFile stores the result. Parts may have different
 * resolutions, so lengths are converted in 64-bit integers before they are compared. The functions
 * keep no state between calls.
 */
#include "ui/harmony/chordfit/ChordFitPreviewFiles.h"

#include "analysis/harmony/ChordFitMapping.h"
#include "foundation/DragFileFolders.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>

namespace ChordFitPreviewFiles
{
namespace
{
// Negative lengths become 0 and those beyond an int its maximum, so the narrowing cannot wrap.
int chordFitClampTicks (juce::int64 ticks)
{
    return (int) std::clamp<juce::int64> (ticks, 0, std::numeric_limits<int>::max());
}

juce::int64 chordFitWholeTicks (double time)
{
    return (juce::int64) time;
}

// Next multiple of the unit: 5000 with a unit of 1920 gives 5760, while 3840 stays. A unit of zero
// or less returns the value unchanged and avoids the division.
juce::int64 chordFitRoundUp (juce::int64 value, juce::int64 unit)
{
    if (unit <= 0)
        return value;
    return (value + unit - 1) / unit * unit;
}

/** The events of every track of `file` at 480 per quarter on one channel. */
void addChordFitRescaled (juce::MidiMessageSequence& into, const juce::MidiFile& file, int channel)
{
    const juce::int64 q = file.getTimeFormat();
    if (q <= 0)
        return;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            auto m = holder->message;
            // The merged sequence has its own tempo, and an end mark from one part could fall
            // before the other's last notes.
            if (m.isTempoMetaEvent() || m.isEndOfTrackMetaEvent())
                continue;
            // Meta events report channel 0 and have none to set.
            if (m.getChannel() > 0)
                m.setChannel (channel);
            // Multiplied before dividing, then cut to whole ticks: 101 at 960 per quarter becomes
            // 50.
            m.setTimeStamp ((double) (chordFitWholeTicks (m.getTimeStamp()) * 480 / q));
            into.addEvent (m);
        }
}
} // namespace

juce::String previewFileName (juce::int64 libraryId)
{
    return libraryId >= 0 ? "chordfit_preview_" + juce::String (libraryId) + ".mid" : juce::String ("chordfit_preview.mid");
}

// The different prefix lets the pair and the preview of one id share a folder.
juce::String togetherFileName (juce::int64 libraryId)
{
    return libraryId >= 0 ? "chordfit_both_" + juce::String (libraryId) + ".mid" : juce::String ("chordfit_both.mid");
}

// Pairs note-ons with note-offs itself. Notes are stored as they end, not by start, with unended
// ones last.
NotePattern buildPatternFromSequence (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    NotePattern pattern;
    if (ticksPerQuarter < 1)
        return pattern;

    struct Pending
    {
        double start;
        int velocity;
    };
    // One first-in, first-out queue of note-ons per channel and note.
    std::vector<std::deque<Pending>> pending (16 * 128);
    const double q = ticksPerQuarter;

    const auto add = [&pattern] (double start, double length, int note, int velocity, int channel) {
        NotePattern::Note n;
        n.startBeat = start;
        // A note of no length would be invisible, so it gets a quarter of a beat.
        n.lengthBeats = length > 0.0 ? length : 0.25;
        n.noteNumber = note;
        n.velocity = velocity;
        n.track = channel;
        pattern.notes.push_back (n);
        pattern.lowestNote = std::min (pattern.lowestNote, note);
        pattern.highestNote = std::max (pattern.highestNote, note);
        pattern.lengthBeats = std::max (pattern.lengthBeats, n.startBeat + n.lengthBeats);
    };

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff())
            continue;
        const int channel = m.getChannel() - 1;
        const int note = m.getNoteNumber();
        auto& queue = pending[(size_t) (channel * 128 + note)];
        // JUCE does not count a note-on of velocity 0 as a note-on, so it ends a note here. An end
        // with nothing pending is ignored.
        if (m.isNoteOn())
            queue.push_back ({ m.getTimeStamp() / q, m.getVelocity() });
        else if (! queue.empty())
        {
            // The oldest start is ended first: starts at beats 0 and 1 with ends at 2 and 3 give
            // two notes of 2 beats.
            const auto on = queue.front();
            queue.pop_front();
            add (on.start, m.getTimeStamp() / q - on.start, note, on.velocity, channel);
        }
    }

    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 128; ++note)
            for (const auto& on : pending[(size_t) (channel * 128 + note)])
                add (on.start, 0.25, note, on.velocity, channel);
    return pattern;
}

juce::MidiFile oneTrackFile (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (sequence);
    return file;
}

// Unlike the pair's merge, this keeps tempo events and channels; only the tracks' end marks go.
juce::MidiMessageSequence mergeTracks (const juce::MidiFile& file)
{
    juce::MidiMessageSequence merged;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (! holder->message.isEndOfTrackMetaEvent())
                merged.addEvent (holder->message);
    merged.sort();
    merged.updateMatchedPairs();
    return merged;
}

FittedPreview fitPreview (const juce::MidiMessageSequence& selected, int ticksPerQuarter,
                          const MidiAlgorithms::ChordFitData& chords, int mode)
{
    FittedPreview result;
    const auto file = oneTrackFile (selected, ticksPerQuarter);
    const juce::int64 q = ticksPerQuarter, c = chords.ticksPerQuarter;
    if (chords.totalTicks > 0 && c > 0 && q > 0)
    {
        const juce::int64 fileEnd = MidiAlgorithms::getLastEventTick (file);
        const juce::int64 endInChordTicks = fileEnd * c / q;
        // Compared in both units, so rounding does not count as longer. With chords of 7680 ticks
        // at 480 and a file at 960, an end of 15361 converts back to 7680 and leaves the result
        // unset.
        if (fileEnd >= chords.totalTicks * q / c && chords.totalTicks < endInChordTicks)
            result.selectedEndInChordTicks = endInChordTicks;
    }
    // A shorter file is repeated in whole bars up to the chords' length
    // (repeating it after its last note-off would start every copy early).
    result.sequence = mergeTracks (MidiAlgorithms::fitMidiFileToChords (file, chords, mode, true, true));
    return result;
}

void alignTogetherLengths (juce::MidiFile& reference, juce::MidiFile& selected, const MidiAlgorithms::ChordFitData& chords)
{
    const juce::int64 c = chords.ticksPerQuarter, b = chords.ticksPerBar, length = chords.totalTicks;
    if (chords.chords.empty() || c <= 0 || b <= 0 || length <= 0)
        return;
    const juce::int64 qR = reference.getTimeFormat(), qS = selected.getTimeFormat();
    if (qR <= 0)
        return;

    const juce::int64 barR = b * qR / c;
    // Both lengths are raised to whole bars, so every repeat starts on a bar line.
    const juce::int64 lenR = chordFitRoundUp (length * qR / c, barR);
    const juce::int64 barS = b * qS / c;
    const juce::int64 lenS = chordFitRoundUp (MidiAlgorithms::getLastEventTick (selected), barS);
    const juce::int64 lenSinR = qS < 1 ? lenS : lenS * qR / qS;

    // At 480 for both, chords of 7680 ticks and a selection rounded to 3840 loop the selection to
    // 7680. Equal lengths change neither part.
    if (lenSinR < lenR)
        selected = MidiAlgorithms::loopMidiFileToLength (selected, chordFitClampTicks (qS * lenR / qR), chordFitClampTicks (lenS));
    else if (lenR < lenSinR)
        reference = MidiAlgorithms::loopMidiFileToLength (reference, chordFitClampTicks (lenSinR), chordFitClampTicks (lenR));
}

juce::MidiMessageSequence buildTogetherSequence (const juce::MidiFile& reference, const juce::MidiFile& selected)
{
    juce::MidiMessageSequence both;
    // 500000 microseconds per quarter is 120 BPM.
    both.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    addChordFitRescaled (both, reference, 1);
    addChordFitRescaled (both, selected, 2);
    both.sort();
    both.updateMatchedPairs();
    return both;
}

bool writeSequenceFile (const juce::File& target, const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    const auto file = oneTrackFile (sequence, ticksPerQuarter);
    // Built in memory first, so a failure here leaves the target untouched.
    juce::MemoryOutputStream out;
    if (! file.writeTo (out, 1))
        return false;
    return DragFileFolders::writeDragFile (target, out.getData(), out.getDataSize());
}

int roundedBars (juce::int64 ticks, int ticksPerBar)
{
    return ticksPerBar > 0 ? juce::roundToInt ((double) ticks / (double) ticksPerBar) : 0;
}
} // namespace ChordFitPreviewFiles
