#include "analysis/similarity/GalaxyFeatures.h"

#include "foundation/music/NoteOffPairing.h"

#include "analysis/read/MidiFileParser.h"
#include "analysis/read/MidiMetaEvents.h"
#include "analysis/read/MidiNumbers.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/read/TempoMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

using corvane::midi::drumChannel;

// Row layout, by source:
//    0-7   melody intervals        16-23  chord degrees       28     articulation
//    8-15  rhythm onsets           24-27  tempo, notes, tracks, bars
//    29    always 0                30-33  drums, bass, melody, chord flags
//    34-45 pitch-class shares      46-57  tempo, timing, lengths, texture of the read file
//
// Every value is computed in double (or float where the statistic is defined
// on floats), narrowed to float and then clamped to 0..1. A NaN, which only a
// corrupt stored fingerprint could bring, becomes 0 rather than poisoning the
// map's distances.

namespace
{
/** The value held to lo..hi, NaN read as lo: what a cast to an integer may
    take. std::clamp passes a NaN through, which would make the cast
    undefined (and size a vector from it). */
double heldTo (double value, double lo, double hi) noexcept
{
    return std::isnan (value) ? lo : std::clamp (value, lo, hi);
}

/** Seconds as the float the library stores: finite, 0 for NaN. A time
    beyond a float's range would convert with undefined behaviour. */
float storableSeconds (double seconds) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) heldTo (seconds, -largest, largest);
}

float clamp01 (double value) noexcept
{
    const auto f = (float) value;
    if (std::isnan (f))
        return 0.0f;
    return std::clamp (f, 0.0f, 1.0f);
}

/** Population mean and standard deviation in 32-bit floats. */
struct FloatStats
{
    float mean = 0.0f, stdDev = 0.0f, min = 0.0f, max = 0.0f;
};

template <typename Values>
FloatStats floatStatsOf (const Values& values)
{
    FloatStats s;
    const auto n = (float) values.size();
    float sum = 0.0f;
    s.min = s.max = (float) values.front();
    for (auto v : values)
    {
        const auto f = (float) v;
        sum += f;
        s.min = std::min (s.min, f);
        s.max = std::max (s.max, f);
    }
    s.mean = sum / n;

    float squares = 0.0f;
    for (auto v : values)
        squares += ((float) v - s.mean) * ((float) v - s.mean);
    s.stdDev = std::sqrt (squares / n);
    return s;
}

template <typename Values, typename Predicate>
float shareOf (const Values& values, Predicate predicate)
{
    const auto count = std::count_if (values.begin(), values.end(), predicate);
    return (float) count / (float) values.size();
}

void fillMelodyRows (const MidiFingerprint& fp, float* row)
{
    const auto& v = fp.melodyIntervals;
    if (v.empty())
        return;

    const auto s = floatStatsOf (v);
    row[0] = clamp01 ((s.mean + 24.0f) / 48.0f);
    row[1] = clamp01 (s.stdDev / 12.0f);
    row[2] = clamp01 ((s.min + 24.0f) / 48.0f);
    row[3] = clamp01 ((s.max + 24.0f) / 48.0f);
    row[4] = shareOf (v, [] (std::int8_t x) { return x > 0; });
    row[5] = shareOf (v, [] (std::int8_t x) { return x < 0; });
    row[6] = shareOf (v, [] (std::int8_t x) { return x == 0; });
    row[7] = clamp01 ((double) v.size() / 200.0);
}

void fillRhythmRows (const MidiFingerprint& fp, float* row)
{
    const auto& v = fp.rhythmOnsets;
    if (v.empty())
        return;

    const auto s = floatStatsOf (v);
    row[8] = clamp01 (s.mean * 0.25f);
    row[9] = clamp01 (s.stdDev * 0.5f);
    row[10] = clamp01 (s.min * 0.25f);
    row[11] = clamp01 (s.max * 0.25f);
    row[12] = shareOf (v, [] (float x) { return x < 0.5f; });
    row[13] = shareOf (v, [] (float x) { return x > 1.0f; });
    row[14] = s.mean > 0.001f ? clamp01 (1.0f - s.stdDev / s.mean) : 0.0f;
    row[15] = clamp01 ((double) v.size() / 200.0);
}

void fillChordRows (const MidiFingerprint& fp, float* row)
{
    if (fp.chordDegrees.empty())
        return;

    // Stored degrees are read as signed bytes, as the melody is.
    std::vector<std::int8_t> degrees;
    for (auto d : fp.chordDegrees)
        degrees.push_back ((std::int8_t) d);

    const auto n = (float) degrees.size();
    const auto s = floatStatsOf (degrees);
    row[16] = clamp01 (s.mean / 11.0f);
    row[17] = clamp01 (s.stdDev / 6.0f);
    row[18] = clamp01 ((double) std::set<std::int8_t> (degrees.begin(), degrees.end()).size() / 12.0);
    row[19] = 0.0f;
    row[20] = clamp01 ((double) fp.chordCount / 32.0);

    std::array<int, 12> counts {};
    for (auto d : degrees)
        if (d >= 0 && d < 12)
            ++counts[(size_t) d];
    std::sort (counts.begin(), counts.end(), std::greater<int>());
    row[21] = (float) counts[0] / n;
    row[22] = (float) counts[1] / n;
    row[23] = (float) counts[2] / n;
}

void fillRecordRows (const MidiFingerprint& fp, const GalaxyFileInfo& info, float* row)
{
    row[24] = clamp01 ((double) info.tempo / 200.0);
    row[25] = clamp01 ((double) info.noteTotal / 500.0);
    row[26] = clamp01 ((double) info.trackTotal / 16.0);
    row[27] = clamp01 (info.lengthBars / 32.0);
    row[28] = clamp01 ((double) fp.articulationScore / 255.0);
    row[29] = 0.0f;

    // Exact, case-sensitive substring tests: "chord" also matches "chords".
    const auto& c = info.classification;
    row[30] = (c.contains ("drums") || info.inDrumFolder) ? 1.0f : 0.0f;
    row[31] = c.contains ("bass") ? 1.0f : 0.0f;
    row[32] = c.contains ("melody") ? 1.0f : 0.0f;
    row[33] = c.contains ("chord") ? 1.0f : 0.0f;
}

//==============================================================================
std::uint32_t readBigEndian (const std::uint8_t* p, int bytes) noexcept
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

enum class GalaxyRead { parsed, failed, stopped };

/** Parses as JUCE's readFrom does, then matches note-offs. */
GalaxyRead parseMidi (const juce::uint8* data, size_t size, juce::MidiFile& midi, const corvane::StopCheck& shouldStop)
{
    int fileType = 0;
    switch (corvane::parseMidiFile (data, size, midi, fileType, shouldStop))
    {
        case corvane::MidiParseOutcome::parsed:  break;
        case corvane::MidiParseOutcome::failed:  return GalaxyRead::failed;
        case corvane::MidiParseOutcome::stopped: return GalaxyRead::stopped;
    }
    return corvane::matchNoteOffPairs (midi, shouldStop) ? GalaxyRead::parsed : GalaxyRead::stopped;
}

/** Reads the file, or salvages its complete leading track chunks when a few
    stray bytes follow them. Fails when it cannot be parsed or is larger
    than the salvage limit. */
GalaxyRead readGalaxyMidi (juce::FileInputStream& stream, juce::MidiFile& midi, const corvane::StopCheck& shouldStop)
{
    // The salvage path below holds the whole file in memory, so a file past
    // the salvage limit is refused outright rather than read in part.
    const auto size = stream.getTotalLength();
    if (size < 0 || size > maxSalvageBytes)
        return GalaxyRead::failed;

    // Read once, as readFrom reads a stream (at most 200 MiB); the salvage
    // cuts the same bytes.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maxSalvageBytes);
    const auto* p = static_cast<const std::uint8_t*> (bytes.getData());

    const auto whole = parseMidi (p, bytes.getSize(), midi, shouldStop);
    if (whole != GalaxyRead::failed)
        return whole;

    if ((std::int64_t) bytes.getSize() != size || bytes.getSize() <= 14)
        return GalaxyRead::failed;

    // Walk the declared track chunks by their lengths alone (identifiers are
    // ignored) and parse again only the walked part, when what is left over
    // looks like a little trailing garbage rather than a cut-off file.
    const auto total = (std::int64_t) bytes.getSize();
    const auto declaredTracks = (int) readBigEndian (p + 10, 2);
    std::int64_t pos = 14;
    for (int t = 0; t < declaredTracks && total - pos >= 8; ++t)
        pos += 8 + (std::int64_t) readBigEndian (p + pos + 4, 4);

    const auto leftOver = total - pos;
    if (leftOver < 1 || leftOver > 16)
        return GalaxyRead::failed;

    return parseMidi (p, (size_t) pos, midi, shouldStop);
}

struct TimedNote
{
    double start = 0.0, end = 0.0;
    int note = 0;
    int channel = 0;  // 1..16

    bool isDrum() const noexcept { return channel == drumChannel; }
};

std::vector<TimedNote> pairNotes (const juce::MidiFile& midi)
{
    std::vector<TimedNote> notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        struct Sounding { double start; int channel; };
        std::map<int, Sounding> sounding;  // keyed by note number alone

        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.isNoteOn())
            {
                sounding[m.getNoteNumber()] = { m.getTimeStamp(), m.getChannel() };
            }
            else if (m.isNoteOff())
            {
                if (auto it = sounding.find (m.getNoteNumber()); it != sounding.end())
                {
                    notes.push_back ({ it->second.start, m.getTimeStamp(), it->first, it->second.channel });
                    sounding.erase (it);
                }
            }
        }
    }
    return notes;
}

void fillPitchClassRows (const juce::MidiFile& midi, float* row)
{
    std::array<int, 12> counts {};
    int total = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (const auto& m = holder->message; m.isNoteOn() && m.getChannel() != drumChannel)
            {
                ++counts[(size_t) (m.getNoteNumber() % 12)];
                ++total;
            }

    if (total > 0)
        for (size_t pc = 0; pc < 12; ++pc)
            row[34 + pc] = (float) counts[pc] / (float) total;
}

struct TempoAndMetre
{
    double bpm = 120.0;
    int beatsPerBar = 4;
};

TempoAndMetre lastTempoAndMetre (const juce::MidiFile& midi)
{
    TempoAndMetre tm;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& m = holder->message;
            // Read with their lengths checked: a file may hold "FF 58 00",
            // a denominator power of 255 or a tempo cut short.
            if (const auto secondsPerQuarter = corvane::midimeta::tempoSecondsPerQuarter (m); secondsPerQuarter > 0.0)
                tm.bpm = 60.0 / secondsPerQuarter;
            else if (corvane::midimeta::TimeSignature signature;
                     corvane::midimeta::readTimeSignature (m, signature) && signature.numerator >= 1)
                tm.beatsPerBar = signature.numerator;
        }
    return tm;
}

double populationStdDev (const std::vector<double>& v, double mean)
{
    double squares = 0.0;
    for (auto x : v)
        squares += (x - mean) * (x - mean);
    return std::sqrt (squares / (double) v.size());
}

/** Rows 46-57; the notes are sorted by start and there are at least two. */
void fillPerformanceRows (const juce::MidiFile& midi, std::vector<TimedNote> notes, float* row)
{
    const auto tm = lastTempoAndMetre (midi);
    const double beat = 60.0 / std::max (tm.bpm, 30.0);
    const double beatsPerBar = (double) tm.beatsPerBar;

    std::stable_sort (notes.begin(), notes.end(), [] (auto& a, auto& b) { return a.start < b.start; });

    const double earliest = notes.front().start;
    double latestEnd = earliest;
    for (auto& n : notes)
        latestEnd = std::max (latestEnd, n.end);
    const double span = std::max ((notes.back().start - earliest) / beat, 0.01);
    auto position = [&] (double seconds) { return (seconds - earliest) / beat; };

    std::vector<const TimedNote*> tonal, drums;
    for (auto& n : notes)
        (n.isDrum() ? drums : tonal).push_back (&n);

    // 46: tempo on a log scale, 80 BPM -> 0, 120 -> 0.5, 180 -> 1.
    const double t = std::clamp (tm.bpm, 80.0, 180.0);
    row[46] = clamp01 ((std::log2 (t / 120.0) + 0.5849625) / 1.169925);

    // 47: how irregular the gaps between tonal onsets are.
    row[47] = 0.5f;
    if (tonal.size() >= 3)
    {
        std::vector<double> gaps;
        for (size_t i = 1; i < tonal.size(); ++i)
            if (const auto gap = (tonal[i]->start - tonal[i - 1]->start) / beat; gap > 0.001)
                gaps.push_back (gap);

        if (gaps.size() >= 2)
        {
            double mean = 0.0;
            for (auto g : gaps)
                mean += g;
            mean /= (double) gaps.size();
            const double cv = mean > 0.001 ? populationStdDev (gaps, mean) / mean : 0.0;
            row[47] = clamp01 (std::log2 (1.0 + cv) * 0.5);
        }
    }

    // 48, 49: onsets near a bar line, and on swung sixteenth positions,
    // counted from the earliest note.
    int onBarStart = 0, swung = 0;
    for (auto& n : notes)
    {
        const double pos = position (n.start);
        if (std::fmod (pos, beatsPerBar) < 0.25)
            ++onBarStart;
        const double inBeat = std::fmod (pos, 1.0);
        if ((inBeat > 0.2 && inBeat < 0.3) || (inBeat > 0.7 && inBeat < 0.8))
            ++swung;
    }
    const auto noteCount = (double) notes.size();
    row[48] = clamp01 ((double) onBarStart / noteCount * beatsPerBar * 0.5);
    row[49] = clamp01 ((double) swung / noteCount);

    // 50-52: short and long tonal notes.
    row[50] = row[51] = row[52] = 0.5f;
    if (! tonal.empty())
    {
        int shorter18 = 0, shorter14 = 0, longer150 = 0;
        for (auto* n : tonal)
        {
            const double length = (n->end - n->start) / beat;
            shorter18 += length < 0.18 ? 1 : 0;
            shorter14 += length < 0.14 ? 1 : 0;
            longer150 += length > 1.5 ? 1 : 0;
        }
        const auto count = (double) tonal.size();
        row[50] = (float) (shorter18 / count);
        row[51] = (float) (shorter14 / count);
        row[52] = (float) (longer150 / count);
    }

    // 53: monophony on a sixteenth grid. Coverage is added as +1/-1 steps and
    // summed once, so long notes cost nothing extra.
    {
        const auto slots = (std::int64_t) heldTo (1.0 + std::floor (4.0 * position (latestEnd)), 1.0, 100000.0);
        std::vector<int> steps ((size_t) slots + 1, 0);
        auto slotOf = [slots] (double beats)
        {
            return (std::int64_t) heldTo (std::trunc (4.0 * beats), 0.0, (double) (slots - 1));
        };
        for (auto& n : notes)
        {
            const auto first = slotOf (position (n.start));
            const auto last = slotOf (position (n.end));
            if (last < first)
                continue;
            ++steps[(size_t) first];
            --steps[(size_t) last + 1];
        }

        int occupied = 0, single = 0, sounding = 0;
        for (std::int64_t s = 0; s < slots; ++s)
        {
            sounding += steps[(size_t) s];
            occupied += sounding > 0 ? 1 : 0;
            single += sounding == 1 ? 1 : 0;
        }
        row[53] = occupied > 0 ? (float) ((double) single / (double) occupied) : 0.5f;
    }

    // 54: share of drum notes.
    row[54] = clamp01 (std::sqrt ((double) drums.size() / noteCount));

    // 55: how strongly the drum pattern repeats one beat later.
    if (drums.empty())
    {
        row[55] = 0.0f;
    }
    else if (drums.size() < 4)
    {
        row[55] = 0.5f;
    }
    else
    {
        const auto bins = (std::int64_t) heldTo (1.0 + std::floor (4.0 * span), 5.0, 100000.0);
        std::vector<double> b ((size_t) bins, 0.0);
        const double firstDrum = drums.front()->start;
        for (auto* n : drums)
        {
            const auto bin = heldTo (std::trunc (4.0 * (n->start - firstDrum) / beat), 0.0, (double) (bins - 1));
            b[(size_t) bin] += 1.0;
        }

        double lagged = 0.0, energy = 0.0;
        for (std::int64_t i = 0; i + 4 < bins; ++i)
            lagged += b[(size_t) i] * b[(size_t) (i + 4)];
        for (auto x : b)
            energy += x * x;
        row[55] = energy > 0.0 ? clamp01 (lagged / energy) : 0.5f;
    }

    // 56, 57: pitch variety and melodic motion of the tonal notes.
    row[56] = 0.5f;
    row[57] = 0.0f;
    if (! tonal.empty())
    {
        std::set<int> distinct;
        for (auto* n : tonal)
            distinct.insert (n->note);
        row[56] = clamp01 ((double) distinct.size() / (double) tonal.size());
    }
    if (tonal.size() >= 2)
    {
        double motion = 0.0;
        for (size_t i = 1; i < tonal.size(); ++i)
            motion += std::abs (tonal[i]->note - tonal[i - 1]->note);
        row[57] = clamp01 (motion / (double) (tonal.size() - 1) / 12.0);
    }
}

/** The start of the busiest 1.5 s: the note-on with the most note-ons from
    it to 1.5 s later, the earliest on ties. */
float snippetOffset (const juce::MidiFile& midi)
{
    std::vector<double> times;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack (t))
            if (holder->message.isNoteOn())
                times.push_back (holder->message.getTimeStamp());

    if (times.empty())
        return 0.0f;

    std::sort (times.begin(), times.end());
    const double first = times.front(), last = times.back();
    if (times.size() < 3 || last - first < 0.5)
        return storableSeconds (first + 0.25 * (last - first));

    size_t best = 0, bestCount = 0, end = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        end = std::max (end, i);
        while (end < times.size() && times[end] <= times[i] + 1.5)
            ++end;
        if (end - i > bestCount)
        {
            bestCount = end - i;
            best = i;
        }
    }
    return storableSeconds (times[best]);
}
} // namespace

//==============================================================================
namespace
{
/** Rows 34-57 and the snippet offset of a file read and converted to seconds. */
void addFileRows (const juce::MidiFile& midi, GalaxyFeatures& features)
{
    features.status = 1;

    auto* row = features.values.data();
    fillPitchClassRows (midi, row);

    if (auto notes = pairNotes (midi); notes.size() >= 2)
        fillPerformanceRows (midi, std::move (notes), row);

    features.snippetOffsetSeconds = snippetOffset (midi);
}
} // namespace

GalaxyFeatures buildGalaxyVectorFromFingerprint (const MidiFingerprint& fingerprint, const GalaxyFileInfo& info)
{
    GalaxyFeatures features;
    auto* row = features.values.data();
    fillMelodyRows (fingerprint, row);
    fillRhythmRows (fingerprint, row);
    fillChordRows (fingerprint, row);
    fillRecordRows (fingerprint, info, row);
    return features;
}

GalaxyFeatures buildGalaxyVector (const juce::File& file, const MidiFingerprint& fingerprint, const GalaxyFileInfo& info,
                                  const corvane::StopCheck& shouldStop)
{
    auto features = buildGalaxyVectorFromFingerprint (fingerprint, info);

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        juce::Logger::writeToLog ("Galaxy cannot open file: " + file.getFullPathName());
        features.status = -1;
        return features;
    }

    juce::MidiFile midi;
    if (readGalaxyMidi (stream, midi, shouldStop) != GalaxyRead::parsed || ! corvane::convertTicksToSeconds (midi, shouldStop))
    {
        features.status = -1;
        return features;
    }
    addFileRows (midi, features);
    return features;
}

GalaxyFeatures buildGalaxyVectorFromParsedFile (const juce::MidiFile& fileInSeconds, const MidiFingerprint& fingerprint,
                                                const GalaxyFileInfo& info)
{
    auto features = buildGalaxyVectorFromFingerprint (fingerprint, info);
    addFileRows (fileInSeconds, features);
    return features;
}
