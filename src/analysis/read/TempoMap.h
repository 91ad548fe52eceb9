#pragma once

// Tick times to seconds along a file's tempo map, in time linear in events.
//
// juce::MidiFile::convertTimestampTicksToSeconds walks the whole tempo map
// from its start for every event of the file, so a file with many tempo or
// metre events costs their number times the number of events: a 700 KB file
// of 100,000 tempo changes takes half a minute. TempoMap walks the map once,
// keeping for every distinct time where it changes the seconds reached there
// and the seconds per tick from there on, and a cursor then finds the entry
// for each event of a track in the order the events come.
//
// The results are those of JUCE's conversion, to the bit, because the sums
// are formed in the same order:
//   - the map holds every tempo event (meta type 0x51) and time-signature
//     event (0x58) of every track; events at one time form one step, at
//     which the last tempo event (tempo events in track order, before the
//     time signatures) sets the tempo that follows;
//   - a time signature changes no tempo, but its time starts a new step of
//     the sum all the same;
//   - an event takes the tempo in force just before its own time (a tempo
//     event at the same time counts from the next tick on);
//   - before the first tempo event the tempo is 120 BPM;
//   - SMPTE time (a negative time format) divides ticks by frames per
//     second times ticks per frame and ignores tempo events; a time format
//     of 0 leaves the times unchanged.
// Where JUCE's accessors read past a short event (a tempo event with fewer
// than three data bytes), that event keeps the tempo as it was.
//
// Pure functions of the caller's data; any thread.

#include "foundation/StopCheck.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace corvane
{
class TempoMap
{
public:
    /** The map of `file`, whose times are ticks. */
    explicit TempoMap (const juce::MidiFile& file);

    /** Seconds at `tick` (a time in the file's ticks). */
    double secondsAt (double tick) const;

    /** Steps at which the tempo map changes (distinct times). */
    size_t numSteps() const noexcept { return steps.size(); }

    /** The work of every TempoMap on the calling thread so far (events
        collected, steps built and walked, look-ups), also counted as
        WorkCount steps. A test compares it between files to see that a
        conversion went through a TempoMap and grew linearly. */
    static std::uint64_t workOnThisThread() noexcept;

    /** Finds the step for each of a run of tick times: cheapest when the
        times come in order, as a track's events do. */
    class Cursor
    {
    public:
        explicit Cursor (const TempoMap& mapToFollow) noexcept : map (mapToFollow) {}
        double secondsAt (double tick);

    private:
        const TempoMap& map;
        size_t next = 0;   // steps before this index lie before the last tick asked
    };

private:
    /** One distinct time of the map: the seconds reached at its tick and the
        seconds per tick from there on. */
    struct Step
    {
        double tick = 0.0;
        double seconds = 0.0;
        double secondsPerTick = 0.0;
    };

    double secondsFrom (size_t stepsBefore, double tick) const;

    int timeFormat = 0;
    double initialSecondsPerTick = 0.0;
    std::vector<Step> steps;
};

/** Converts every event of `file` from ticks to seconds as
    juce::MidiFile::convertTimestampTicksToSeconds does. Returns false when
    `shouldStop` said so (it is asked every few thousand events); the file is
    then half converted and of no use. */
bool convertTicksToSeconds (juce::MidiFile& file, const StopCheck& shouldStop = {});
} // namespace corvane
