#pragma once

// TransportSnapshot: the host or the effective transport of one audio block,
// as processBlock saw it. The audio thread publishes one per block through a
// triple buffer (midistack/TripleBufferSlot.h); the message thread reads the
// latest.

#include <cmath>
#include <cstdint>

struct TransportSnapshot
{
    bool playing = false;        // the transport runs and its position is known
    bool internal = false;       // describes the internal transport
    bool ppqValid = false;
    double ppq = 0.0;            // quarter notes
    bool barStartValid = false;
    double barStartPpq = 0.0;
    bool timeSigValid = false;
    int32_t numerator = 4;
    int32_t denominator = 4;
    double bpm = 0.0;
    double blockBeats = 0.0;     // length of the block in quarter notes

    /** Quarter notes per bar: 4 without a known time signature. */
    double barLengthBeats() const noexcept
    {
        return timeSigValid ? numerator * 4.0 / denominatorOrOne() : 4.0;
    }

    /** Quarter notes per beat: 1 without a known time signature. */
    double beatLengthBeats() const noexcept { return timeSigValid ? 4.0 / denominatorOrOne() : 1.0; }

    /** The next bar line, aligned to the bar start, that lies more than two
        blocks ahead: a launch there can still be prepared in time. 0 when
        the transport does not run or its position is unknown. */
    double nextBarBoundary() const noexcept { return nextBoundary (barLengthBeats()); }

    /** The next beat, as nextBarBoundary. */
    double nextBeatBoundary() const noexcept { return nextBoundary (beatLengthBeats()); }

private:
    double denominatorOrOne() const noexcept { return denominator < 2 ? 1.0 : (double) denominator; }

    double nextBoundary (double unit) const noexcept
    {
        if (! playing || ! ppqValid || ! (unit > 0.0))
            return 0.0;
        const double origin = barStartValid ? barStartPpq : 0.0;
        const double earliest = ppq + 2.0 * blockBeats + 1.0e-4;
        return origin + (std::floor ((earliest - origin) / unit) + 1.0) * unit;
    }
};
