#include "analysis/read/TempoMap.h"

#include "foundation/WorkCount.h"

#include <algorithm>
#include <cmath>

namespace corvane
{
namespace
{
thread_local std::uint64_t workOnThread = 0;

void countWork() noexcept
{
    ++workOnThread;
    WorkCount::add();
}

/** A tempo or time-signature event as the map needs it. */
struct MapEvent
{
    double tick = 0.0;
    bool setsTempo = false;
    double secondsPerQuarter = 0.0;
};

/** Seconds per quarter note of a tempo event with its three data bytes. */
bool readTempo (const juce::MidiMessage& m, double& secondsPerQuarter)
{
    if (m.getMetaEventLength() < 3)
        return false;
    const auto* d = m.getMetaEventData();
    secondsPerQuarter = (((unsigned int) d[0] << 16) | ((unsigned int) d[1] << 8) | d[2]) / 1000000.0;
    return true;
}

/** The map's events in the order JUCE's conversion visits them: tempo
    events of all tracks, then time signatures, sorted stably by time. */
std::vector<MapEvent> collectMapEvents (const juce::MidiFile& file)
{
    std::vector<MapEvent> events, metres;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            countWork();
            const auto& m = holder->message;
            const int type = m.getMetaEventType();
            // A time that is not a number has no place in an order.
            if ((type != 0x51 && type != 0x58) || std::isnan (m.getTimeStamp()))
                continue;

            MapEvent e;
            e.tick = m.getTimeStamp();
            e.setsTempo = type == 0x51 && readTempo (m, e.secondsPerQuarter);
            (type == 0x51 ? events : metres).push_back (e);
        }
    }

    events.insert (events.end(), metres.begin(), metres.end());
    std::stable_sort (events.begin(), events.end(), [] (const MapEvent& a, const MapEvent& b) { return a.tick < b.tick; });
    return events;
}

/** Steps a cursor walks one by one before it searches instead. */
constexpr size_t cursorWalk = 4;
} // namespace

TempoMap::TempoMap (const juce::MidiFile& file) : timeFormat (file.getTimeFormat())
{
    if (timeFormat <= 0)
        return;

    const double tickLength = 1.0 / (timeFormat & 0x7fff);
    initialSecondsPerTick = 0.5 * tickLength;

    const auto events = collectMapEvents (file);
    double seconds = 0.0, lastTick = 0.0, secondsPerTick = initialSecondsPerTick;

    for (size_t i = 0; i < events.size();)
    {
        const double tick = events[i].tick;
        seconds += (tick - lastTick) * secondsPerTick;
        lastTick = tick;

        for (; i < events.size() && events[i].tick == tick; ++i)
        {
            countWork();
            if (events[i].setsTempo)
                secondsPerTick = tickLength * events[i].secondsPerQuarter;
        }

        steps.push_back ({ tick, seconds, secondsPerTick });
    }
}

std::uint64_t TempoMap::workOnThisThread() noexcept
{
    return workOnThread;
}

double TempoMap::secondsFrom (size_t stepsBefore, double tick) const
{
    if (timeFormat < 0)
        return tick / (-(timeFormat >> 8) * (timeFormat & 0xff));

    if (stepsBefore == 0)
        return 0.0 + (tick - 0.0) * initialSecondsPerTick;

    const auto& step = steps[stepsBefore - 1];
    return step.seconds + (tick - step.tick) * step.secondsPerTick;
}

double TempoMap::secondsAt (double tick) const
{
    const auto before = std::partition_point (steps.begin(), steps.end(), [tick] (const Step& s) { return s.tick < tick; });
    return secondsFrom ((size_t) (before - steps.begin()), tick);
}

double TempoMap::Cursor::secondsAt (double tick)
{
    countWork();
    const auto& steps = map.steps;
    auto isBefore = [tick] (const Step& s) { return s.tick < tick; };

    if (next > 0 && ! isBefore (steps[next - 1]))
    {
        // Back in time (a track out of order): search from the start.
        next = (size_t) (std::partition_point (steps.begin(), steps.begin() + (std::ptrdiff_t) next, isBefore) - steps.begin());
    }
    else
    {
        size_t walked = 0;
        for (; next < steps.size() && walked < cursorWalk && isBefore (steps[next]); ++walked)
        {
            countWork();
            ++next;
        }
        if (walked == cursorWalk)
            next = (size_t) (std::partition_point (steps.begin() + (std::ptrdiff_t) next, steps.end(), isBefore) - steps.begin());
    }

    return map.secondsFrom (next, tick);
}

bool convertTicksToSeconds (juce::MidiFile& file, const StopCheck& shouldStop)
{
    if (file.getTimeFormat() == 0)
        return true;

    const TempoMap map (file);
    int sinceCheck = 0;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        // MidiFile hands its tracks out read-only, but it owns them and the
        // times are changed in place, as its own conversion does.
        auto& track = *const_cast<juce::MidiMessageSequence*> (file.getTrack (t));
        TempoMap::Cursor cursor (map);

        for (auto* holder : track)
        {
            if (++sinceCheck == eventsBetweenStopChecks)
            {
                sinceCheck = 0;
                if (shouldStop && shouldStop())
                    return false;
            }
            holder->message.setTimeStamp (cursor.secondsAt (holder->message.getTimeStamp()));
        }
    }
    return true;
}
} // namespace corvane
