#pragma once

// Small facts about MIDI numbers that many readers of a file share.

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvane::midi
{
/** The General MIDI percussion channel, counted from 1 as
    juce::MidiMessage::getChannel() reports it. */
inline constexpr int drumChannel = 10;

/** Pitch class 0..11 of a note number, also for negative numbers (a shift
    can push a note below 0 before it is clamped). */
constexpr int pitchClassOf (std::int64_t pitch) noexcept
{
    const auto r = (int) (pitch % 12);
    return r < 0 ? r + 12 : r;
}

/** Whether a file's division (its header's time format as JUCE keeps it)
    can time events: a positive number of ticks per quarter note, or SMPTE
    frames (negative high byte) with a positive number of ticks per frame.
    0, or 0 ticks per frame, times every event at 0/0. */
constexpr bool divisionCanTimeEvents (int timeFormat) noexcept
{
    return timeFormat > 0 || (timeFormat < 0 && (timeFormat & 0xff) != 0);
}

/** A time stamp in ticks, truncated toward zero and held to the int range;
    NaN reads as 0, so a damaged event cannot turn into undefined behaviour. */
inline int truncatedTick (double time) noexcept
{
    if (std::isnan (time))
        return 0;
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (int) std::trunc (time < lowest ? lowest : (time > highest ? highest : time));
}
} // namespace corvane::midi
