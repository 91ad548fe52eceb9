#include "analysis/harmony/ChordFitMapping.h"

#include "analysis/harmony/ChordDetection.h"
#include "analysis/harmony/MelodyScale.h"
#include "analysis/harmony/PitchNames.h"
#include "analysis/read/AsciiText.h"
#include "foundation/music/NoteOffPairing.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

using corvane::midi::pitchClassOf;

namespace
{
int clampWideToInt (juce::int64 value) noexcept
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

// Event times are whole ticks in practice; the fractional part is cut. Times
// beyond 2^32 ticks (months of music; only a damaged or hostile file gets
// there) saturate, so that converting a tick to another resolution, a product
// with a 32-bit resolution, stays within 64 bits.
juce::int64 truncatedWideTick (double time) noexcept
{
    constexpr double limit = 4294967296.0;
    if (std::isnan (time))
        return 0;
    return (juce::int64) juce::jlimit (-limit, limit, std::trunc (time));
}

bool containsUnknown (const juce::String& quality)
{
    return corvane::ascii::containsIgnoreCase (quality.toStdString(), "unknown");
}

std::vector<int> distinctPitchClasses (const std::vector<int>& pitches)
{
    std::array<bool, 12> present {};
    for (auto p : pitches)
        present[(size_t) pitchClassOf (p)] = true;

    std::vector<int> classes;
    for (int pc = 0; pc < 12; ++pc)
        if (present[(size_t) pc])
            classes.push_back (pc);
    return classes;
}

// The six-note scale a chord implies for mode 1: minor-third chords take
// Dorian without its sixth, major-third chords Mixolydian or Ionian (by the
// presence of a minor seventh) without the sixth, anything else the
// Mixolydian set.
bool isInChordScale (int interval, const std::vector<int>& chordIntervals)
{
    auto has = [&] (int i) { return std::find (chordIntervals.begin(), chordIntervals.end(), i) != chordIntervals.end(); };

    static const std::vector<int> minorSet { 0, 2, 3, 5, 7, 10 };
    static const std::vector<int> dominantSet { 0, 2, 4, 5, 7, 10 };
    static const std::vector<int> majorSet { 0, 2, 4, 5, 7, 11 };

    const auto& scale = has (3) ? minorSet : (has (4) ? (has (10) ? dominantSet : majorSet) : dominantSet);
    return std::find (scale.begin(), scale.end(), interval) != scale.end();
}

juce::MidiMessage copyWithNoteNumber (const juce::MidiMessage& m, int noteNumber)
{
    auto copy = m;
    copy.setNoteNumber (noteNumber);
    return copy;
}

/** Every track of `source` with end-of-track markers left out: repeated
    copies must not carry one into the middle of a track, where a file writer
    would end the track early. The writer adds one after the last event. */
juce::MidiFile repeatTracks (const juce::MidiFile& source, juce::int64 lengthTicks, juce::int64 periodTicks)
{
    juce::MidiFile result (source);
    result.clear();

    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        const auto& track = *source.getTrack (t);
        juce::MidiMessageSequence repeated;
        for (juce::int64 offset = 0; offset < lengthTicks; offset += periodTicks)
        {
            for (const auto* holder : track)
            {
                if (holder->message.isEndOfTrackMetaEvent())
                    continue;
                const auto time = (double) offset + holder->message.getTimeStamp();
                if (time <= (double) lengthTicks)
                    repeated.addEvent (holder->message, (double) offset);
            }
        }
        corvane::matchNoteOffPairs (repeated);
        result.addTrack (repeated);
    }
    return result;
}
} // namespace

juce::String chordFitModeName (int mode)
{
    switch (mode)
    {
        case 1: return "scale";
        case 2: return "root";
        default: return "nearest";
    }
}

int parseChordFitMode (const juce::String& name)
{
    if (name == "scale")
        return 1;
    if (name == "root")
        return 2;
    return 0;
}

int nearestChordTone (int note, const std::vector<int>& chordPitches)
{
    if (chordPitches.empty())
        return note;

    const auto a = pitchClassOf (note);
    int bestMove = 0;
    int bestDistance = 13;
    for (auto p : chordPitches)
    {
        const auto d = (pitchClassOf (p) - a + 12) % 12;
        const auto move = d < 6 ? d : d - 12;
        if (std::abs (move) < bestDistance)
        {
            bestDistance = std::abs (move);
            bestMove = move;
        }
    }

    const auto moved = (juce::int64) note + bestMove;
    if (moved >= 0 && moved <= 127)
        return (int) moved;

    // Near the ends of the range: the closest allowed note inside it.
    std::array<bool, 12> allowed {};
    for (auto p : chordPitches)
        allowed[(size_t) pitchClassOf (p)] = true;

    int best = note;
    juce::int64 bestGap = std::numeric_limits<juce::int64>::max();
    for (int candidate = 0; candidate <= 127; ++candidate)
    {
        const auto gap = std::abs ((juce::int64) candidate - note);
        if (allowed[(size_t) (candidate % 12)] && gap < bestGap)
        {
            bestGap = gap;
            best = candidate;
        }
    }
    return best;
}

namespace MidiAlgorithms
{
int mapNoteToChord (int note, const DetectedChord& chord, int mode)
{
    const auto chordClasses = distinctPitchClasses (chord.pitches);

    switch (mode)
    {
        case 0:
            return nearestChordTone (note, chordClasses);

        case 1:
        {
            if (std::find (chordClasses.begin(), chordClasses.end(), pitchClassOf (note)) != chordClasses.end())
                return note;
            if (containsUnknown (chord.quality) || chord.quality == "5")
                return nearestChordTone (note, chordClasses);

            const auto root = pitchClassOf (chord.root);
            std::vector<int> intervals;
            intervals.reserve (chord.pitches.size());
            for (auto p : chord.pitches)
                intervals.push_back (pitchClassOf ((juce::int64) p - root));

            if (isInChordScale (pitchClassOf ((juce::int64) note - root), intervals))
                return note;
            return nearestChordTone (note, chordClasses);
        }

        case 2:
            return (int) juce::jlimit<juce::int64> (0, 127, pitchClassOf (chord.root) + 12 * (juce::int64) (note / 12));

        default:
            return note;
    }
}

juce::MidiMessageSequence fitSequenceToChords (const juce::MidiMessageSequence& sequence, const ChordFitData& data,
                                               int mode, int ticksPerQuarter, bool skipDrums, bool wrap)
{
    // A source without a positive resolution (SMPTE time) has no tick to
    // look a chord up at, so it stays as it is.
    if (data.chords.empty() || ticksPerQuarter <= 0 || data.ticksPerQuarter <= 0)
        return sequence;

    juce::MidiMessageSequence source (sequence);
    corvane::matchNoteOffPairs (source);

    // The scale mode bends notes by each chord's own scale; the melody's
    // scale is only reported.
    if (mode == 1)
    {
        const auto notes = notesFromSequence (source);
        if (! notes.empty())
        {
            const auto scale = deriveMelodyScale (notes);
            juce::Logger::writeToLog ("[ChordFit] Melody scale: " + corvane::sharpPitchClassName (scale.root) + " " + scale.name);
        }
    }

    juce::MidiMessageSequence result;
    for (const auto* holder : source)
    {
        const auto& m = holder->message;

        if (m.isNoteOff())
            continue; // note-offs travel with their note-ons

        if (! m.isNoteOn())
        {
            result.addEvent (m);
            continue;
        }

        const DetectedChord* chord = nullptr;
        if (! (skipDrums && m.getChannel() == 10) && data.totalTicks > 0)
        {
            // Ticks of the source in the chords' resolution, in 64 bits so that
            // long files do not overflow; multiply first, then truncate.
            auto tick = truncatedWideTick (m.getTimeStamp()) * data.ticksPerQuarter / ticksPerQuarter;
            if (wrap && tick >= data.totalTicks)
                tick %= data.totalTicks;
            if (tick >= std::numeric_limits<int>::min() && tick <= std::numeric_limits<int>::max())
                chord = data.chordAt ((int) tick, false);
        }

        const auto* noteOff = holder->noteOffObject;
        if (chord == nullptr)
        {
            result.addEvent (m);
            if (noteOff != nullptr)
                result.addEvent (noteOff->message);
            continue;
        }

        const auto mapped = mapNoteToChord (m.getNoteNumber(), *chord, mode);
        result.addEvent (copyWithNoteNumber (m, mapped));
        if (noteOff != nullptr)
            result.addEvent (copyWithNoteNumber (noteOff->message, mapped));
    }

    corvane::matchNoteOffPairs (result);
    return result;
}

juce::MidiFile fitMidiFileToChords (const juce::MidiFile& midiFile, const ChordFitData& data, int mode,
                                    bool skipDrums, bool loop)
{
    const auto ticksPerQuarter = midiFile.getTimeFormat();
    if (data.chords.empty() || ticksPerQuarter <= 0 || data.ticksPerQuarter <= 0)
        return midiFile;

    juce::MidiFile looped (midiFile);
    if (loop && data.totalTicks > 0 && data.ticksPerBar > 0)
        looped = loopToChordLength (midiFile,
                                    clampWideToInt ((juce::int64) ticksPerQuarter * data.totalTicks / data.ticksPerQuarter),
                                    clampWideToInt ((juce::int64) ticksPerQuarter * data.ticksPerBar / data.ticksPerQuarter));

    juce::MidiFile result (looped);
    result.clear();
    for (int t = 0; t < looped.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track (*looped.getTrack (t));
        corvane::matchNoteOffPairs (track);
        result.addTrack (fitSequenceToChords (track, data, mode, ticksPerQuarter, skipDrums, loop));
    }
    return result;
}

int getLastEventTick (const juce::MidiFile& midiFile)
{
    juce::int64 latest = 0;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (const auto* holder : *midiFile.getTrack (t))
            latest = std::max (latest, truncatedWideTick (holder->message.getTimeStamp()));
    return clampWideToInt (latest);
}

juce::MidiFile loopMidiFileToLength (const juce::MidiFile& midiFile, int lengthTicks, int periodTicks)
{
    juce::int64 period = periodTicks > 0 ? periodTicks : getLastEventTick (midiFile);
    if (period <= 0)
        return midiFile;
    return repeatTracks (midiFile, lengthTicks, period);
}

juce::MidiFile loopToChordLength (const juce::MidiFile& midiFile, int lengthTicks, int barTicks)
{
    const juce::int64 end = getLastEventTick (midiFile);
    if (barTicks <= 0 || end <= 0 || end >= lengthTicks)
        return midiFile;

    // The smallest whole number of bars that holds the file.
    const auto upper = end + barTicks - 1;
    return repeatTracks (midiFile, lengthTicks, upper - upper % barTicks);
}
} // namespace MidiAlgorithms
