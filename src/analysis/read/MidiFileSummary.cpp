#include "analysis/read/MidiFileSummary.h"

#include "analysis/harmony/KeyNames.h"
#include "analysis/read/AsciiText.h"
#include "analysis/read/MidiMetaEvents.h"
#include "foundation/WorkCount.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
namespace ascii = corvane::ascii;

constexpr double latestSensibleSeconds = 1.0e9;

/** Start of the run of digits that ends just before `end`. */
size_t digitRunStart (const std::string& s, size_t end)
{
    size_t start = end;
    while (start > 0 && ascii::isDigit (s[start - 1]))
        --start;
    return start;
}

/** The value of a run of digits, saturating far above any tempo. */
int digitRunValue (const std::string& s, size_t start, size_t end)
{
    int value = 0;
    for (size_t i = start; i < end; ++i)
        value = std::min (value * 10 + (s[i] - '0'), 1'000'000);
    return value;
}

bool isFileTempo (int bpm)
{
    return bpm >= minFileBpm && bpm <= maxFileBpm;
}

std::int32_t bpmBeforeWordBpm (const std::string& lower)
{
    const auto p = lower.find ("bpm");
    if (p == std::string::npos || p == 0)
        return 0;

    size_t end = p;
    while (end > 0 && lower[end - 1] == ' ')
        --end;

    const size_t start = digitRunStart (lower, end);
    if (start == end)
        return 0;

    const int value = digitRunValue (lower, start, end);
    return isFileTempo (value) ? value : 0;
}

std::int32_t bpmBeforeKey (const juce::String& fileName, const std::string& lower)
{
    const auto key = parseKeyFromFileName (fileName);
    if (! key.found)
        return 0;

    std::string token = ascii::toLower (key.root + key.accidental);
    if (key.mode == "minor")
        token += "m";
    else if (key.mode == "major")
        token += "maj";

    const auto p = lower.find (token);
    if (p == std::string::npos || p == 0)
        return 0;

    size_t end = p;
    while (end > 0 && (lower[end - 1] == ' ' || lower[end - 1] == '_'))
        --end;

    const size_t start = digitRunStart (lower, end);
    if (start == end || start == 0 || lower[start] == '0')
        return 0;

    const int value = digitRunValue (lower, start, end);
    return isFileTempo (value) ? value : 0;
}

/** The tempo of a tempo event in whole beats per minute, truncated. A file
    stores whole microseconds per quarter note, so 90 BPM is stored as 666,667
    us, which reads back as 89.99995 BPM: a value that is exactly how a whole
    tempo is stored counts as that tempo, and only real fractions are cut. */
std::int32_t wholeBpm (double secondsPerQuarter)
{
    const double bpm = 60.0 / secondsPerQuarter;   // at most 6e7: no overflow below
    const auto nearest = std::lround (bpm);

    if (nearest > 0 && std::lround (60000000.0 / (double) nearest) == std::lround (secondsPerQuarter * 1000000.0))
        return (std::int32_t) nearest;

    return (std::int32_t) bpm;
}

/** The tempo of a tempo event in BPM as the file means it: a whole tempo as
    stored (see wholeBpm) is that whole number, any other keeps its fraction. */
double exactBpm (double secondsPerQuarter)
{
    const double bpm = 60.0 / secondsPerQuarter;
    const auto nearest = std::lround (bpm);

    if (nearest > 0 && std::lround (60000000.0 / (double) nearest) == std::lround (secondsPerQuarter * 1000000.0))
        return (double) nearest;

    return bpm;
}

/** Time of the track's last channel event, scanning from the end, among
    events whose time is finite and from 0 to `latest`; 0 when there is none. */
double trackEndTime (const juce::MidiMessageSequence& track, double latest)
{
    for (int i = track.getNumEvents(); --i >= 0;)
    {
        const auto& m = track.getEventPointer (i)->message;
        const double t = m.getTimeStamp();
        if (corvane::midimeta::isChannelVoiceMessage (m) && std::isfinite (t) && t >= 0.0 && t <= latest)
            return t;
    }
    return 0.0;
}

/** The 5 % rule: a count a little past a whole bar is that bar. */
double wholeBars (double g)
{
    const double r = std::round (g);
    return (std::abs (g - r) <= 0.05 && r >= 1.0) ? r : std::ceil (g);
}

double beatsPerBarOf (std::int32_t numerator, std::int32_t denominator)
{
    const double beats = numerator * 4.0 / denominator;
    return std::isfinite (beats) && beats > 0.0 ? beats : 4.0;
}

/** A tempo or time-signature event, with what the library would list for it. */
struct TimingEvent
{
    double tick = 0.0;
    std::int64_t listed = 0;   // whole BPM, or numerator << 32 | denominator
    double exact = 0.0;        // seconds per quarter note, or `listed` again
};

std::int64_t metreValue (const corvane::midimeta::TimeSignature& s)
{
    return ((std::int64_t) s.numerator << 32) | (std::int64_t) s.denominator;
}

/** The events that come into force, in time order: of several at one tick
    only the first in track order. `events` is in track order. */
std::vector<TimingEvent> inForce (std::vector<TimingEvent> events)
{
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
    events.erase (std::unique (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.tick == b.tick; }),
                  events.end());
    return events;
}

bool changesValue (const std::vector<TimingEvent>& events)
{
    return std::any_of (events.begin(), events.end(), [&] (const auto& e) { return e.exact != events.front().exact; });
}

/** The listed value that holds for most of [from, to], the first event
    holding from the very start; on equal totals the one in force first.
    Nothing when the span is empty. */
std::optional<std::int64_t> longestHolding (const std::vector<TimingEvent>& sorted, double from, double to)
{
    if (sorted.empty() || ! (to > from))
        return std::nullopt;

    // A file may change its metre at every bar, through thousands of values:
    // each value's total is found by its key, not by a walk of the totals.
    std::vector<std::pair<std::int64_t, double>> totals;   // in the order values come into force
    std::unordered_map<std::int64_t, size_t> indexOfValue;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        corvane::WorkCount::add();
        const double start = i == 0 ? from : std::max (from, sorted[i].tick);
        const double end = i + 1 < sorted.size() ? std::min (to, sorted[i + 1].tick) : to;
        const double held = std::max (0.0, end - start);

        const auto [found, isNew] = indexOfValue.try_emplace (sorted[i].listed, totals.size());
        if (isNew)
            totals.emplace_back (sorted[i].listed, held);
        else
            totals[found->second].second += held;
    }

    auto best = totals.front();
    for (const auto& t : totals)
        if (t.second > best.second)
            best = t;
    return best.first;
}

/** Quarter notes from 0 to `endTick`, each stretch divided by the bar length
    of the metre then in force (the first from the start; 4/4 without one). */
double barsAlongSortedMetres (const std::vector<TimingEvent>& sorted, double endTick, double ticksPerQuarter)
{
    if (sorted.empty())
        return endTick / ticksPerQuarter / 4.0;

    double bars = 0.0;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const double start = i == 0 ? 0.0 : sorted[i].tick;
        const double end = i + 1 < sorted.size() ? std::min (endTick, sorted[i + 1].tick) : endTick;
        if (end > start)
            bars += (end - start) / ticksPerQuarter
                    / beatsPerBarOf ((std::int32_t) (sorted[i].listed >> 32), (std::int32_t) (sorted[i].listed & 0xffffffff));
    }
    return bars;
}

MidiFileSummary summarise (const juce::MidiFile& fileInSeconds, std::int32_t bpm, const juce::String& key,
                           const LibraryTiming* timing)
{
    MidiFileSummary summary;
    summary.bpm = bpm;
    summary.key = key;

    bool haveTimeSignature = timing != nullptr;
    if (timing != nullptr)
    {
        summary.timeSigNumerator = timing->timeSigNumerator;
        summary.timeSigDenominator = timing->timeSigDenominator;
    }

    double duration = 0.0;
    std::set<std::pair<int, int>> noteTracks;

    for (int t = 0; t < fileInSeconds.getNumTracks(); ++t)
    {
        const auto& track = *fileInSeconds.getTrack (t);
        duration = std::max (duration, trackEndTime (track, latestSensibleSeconds));

        for (const auto* holder : track)
        {
            const auto& m = holder->message;
            corvane::midimeta::TimeSignature signature;

            if (! haveTimeSignature && corvane::midimeta::readTimeSignature (m, signature))
            {
                summary.timeSigNumerator = signature.numerator;
                summary.timeSigDenominator = signature.denominator;
                haveTimeSignature = true;
            }

            if (m.isNoteOn())
            {
                ++summary.noteCount;
                noteTracks.insert ({ t, m.getChannel() });
            }
        }
    }

    summary.trackCount = (std::int32_t) noteTracks.size();

    // With one tempo the seconds measure the file in that tempo; once the
    // tempo or the metre changes, or a tempo stops the clock, only the metre
    // map counts its bars, whatever the seconds say. The file's own tempo
    // counts at its exact value. The seconds of a file in ticks were made
    // with that tempo, so a tempo its name states (which the library lists)
    // does not measure them; an SMPTE file's seconds are its own, and a tempo
    // from its name is taken as written.
    if (timing != nullptr && timing->barsAlongMetreMap >= 0.0)
    {
        summary.bars = wholeBars (timing->barsAlongMetreMap);
    }
    else if (duration > 0.0 && bpm > 0)
    {
        const bool tempoIsTheFiles = timing != nullptr && timing->exactBpm > 0.0
                                     && (timing->timeInTicks || bpm == timing->bpm);
        const double barTempo = tempoIsTheFiles ? timing->exactBpm : (double) bpm;
        summary.bars = wholeBars (barTempo * duration / (beatsPerBarOf (summary.timeSigNumerator, summary.timeSigDenominator) * 60.0));
    }

    return summary;
}
} // namespace

std::int32_t bpmFromFileName (const juce::String& fileName)
{
    const auto lower = ascii::toLower (fileName);

    if (const auto bpm = bpmBeforeWordBpm (lower); bpm != 0)
        return bpm;

    return bpmBeforeKey (fileName, lower);
}

std::int32_t bpmFromMidi (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const double secondsPerQuarter = corvane::midimeta::tempoSecondsPerQuarter (holder->message);
            if (secondsPerQuarter > 0.0)
                return juce::jlimit (minFileBpm, maxFileBpm, wholeBpm (secondsPerQuarter));
        }
    }

    return 120;
}

LibraryTiming findLibraryTiming (const juce::MidiFile& fileInTicks)
{
    std::vector<TimingEvent> tempos, metres;
    // A tempo of 0 microseconds per quarter note stops the clock: every later
    // event lands on the same second, and the seconds no longer measure the
    // notes. Such a file's bars are counted along its ticks.
    bool tempoStopsTime = false;

    for (int t = 0; t < fileInTicks.getNumTracks(); ++t)
    {
        for (const auto* holder : *fileInTicks.getTrack (t))
        {
            corvane::WorkCount::add();
            const auto& m = holder->message;
            if (! m.isMetaEvent() || ! std::isfinite (m.getTimeStamp()))
                continue;

            corvane::midimeta::TimeSignature signature;
            if (const double secondsPerQuarter = corvane::midimeta::tempoSecondsPerQuarter (m); secondsPerQuarter > 0.0)
            {
                tempos.push_back ({ m.getTimeStamp(), juce::jlimit (minFileBpm, maxFileBpm, wholeBpm (secondsPerQuarter)),
                                    secondsPerQuarter });
            }
            else if (corvane::midimeta::isTempoEvent (m))
            {
                tempoStopsTime = tempoStopsTime || corvane::midimeta::metaData (m).size >= 3;
            }
            else if (corvane::midimeta::readTimeSignature (m, signature))
            {
                const auto value = metreValue (signature);
                metres.push_back ({ m.getTimeStamp(), value, (double) value });
            }
        }
    }

    LibraryTiming timing;
    timing.timeInTicks = fileInTicks.getTimeFormat() > 0;
    // Without a stretch of notes the first events in track order hold.
    if (! tempos.empty())
        timing.bpm = (std::int32_t) tempos.front().listed;
    if (! metres.empty())
    {
        timing.timeSigNumerator = (std::int32_t) (metres.front().listed >> 32);
        timing.timeSigDenominator = (std::int32_t) (metres.front().listed & 0xffffffff);
    }

    if (! changesValue (tempos))
        timing.exactBpm = tempos.empty() ? (double) timing.bpm : exactBpm (tempos.front().exact);

    // Most files keep one tempo and one metre: their notes need no second look.
    if (! changesValue (tempos) && ! changesValue (metres) && ! tempoStopsTime)
        return timing;

    double firstNote = std::numeric_limits<double>::infinity();
    double lastNote = -std::numeric_limits<double>::infinity();
    double endTick = 0.0;

    for (int t = 0; t < fileInTicks.getNumTracks(); ++t)
    {
        const auto& track = *fileInTicks.getTrack (t);
        endTick = std::max (endTick, trackEndTime (track, std::numeric_limits<double>::max()));

        for (const auto* holder : track)
        {
            const auto& m = holder->message;
            if (! m.isNoteOnOrOff() || ! std::isfinite (m.getTimeStamp()))
                continue;
            if (m.isNoteOn())
                firstNote = std::min (firstNote, m.getTimeStamp());
            lastNote = std::max (lastNote, m.getTimeStamp());
        }
    }

    const auto sortedTempos = inForce (std::move (tempos));
    const auto sortedMetres = inForce (std::move (metres));

    if (const auto bpm = longestHolding (sortedTempos, firstNote, lastNote))
        timing.bpm = (std::int32_t) *bpm;
    if (const auto metre = longestHolding (sortedMetres, firstNote, lastNote))
    {
        timing.timeSigNumerator = (std::int32_t) (*metre >> 32);
        timing.timeSigDenominator = (std::int32_t) (*metre & 0xffffffff);
    }

    if (const int ticksPerQuarter = fileInTicks.getTimeFormat(); ticksPerQuarter > 0)
        timing.barsAlongMetreMap = barsAlongSortedMetres (sortedMetres, endTick, (double) ticksPerQuarter);

    return timing;
}

double barsAlongMetres (const juce::MidiFile& fileInTicks, double endTick)
{
    const int ticksPerQuarter = fileInTicks.getTimeFormat();
    if (ticksPerQuarter <= 0)
        return -1.0;

    std::vector<TimingEvent> metres;
    for (int t = 0; t < fileInTicks.getNumTracks(); ++t)
        for (const auto* holder : *fileInTicks.getTrack (t))
        {
            corvane::WorkCount::add();
            corvane::midimeta::TimeSignature signature;
            if (std::isfinite (holder->message.getTimeStamp()) && corvane::midimeta::readTimeSignature (holder->message, signature))
            {
                const auto value = metreValue (signature);
                metres.push_back ({ holder->message.getTimeStamp(), value, (double) value });
            }
        }
    return barsAlongSortedMetres (inForce (std::move (metres)), std::max (0.0, endTick), (double) ticksPerQuarter);
}

MidiFileSummary computeFileSummary (const juce::MidiFile& fileInSeconds, std::int32_t bpm, const juce::String& key)
{
    return summarise (fileInSeconds, bpm, key, nullptr);
}

MidiFileSummary computeFileSummary (const juce::MidiFile& fileInSeconds, std::int32_t bpm, const juce::String& key,
                                    const LibraryTiming& timing)
{
    return summarise (fileInSeconds, bpm, key, &timing);
}
