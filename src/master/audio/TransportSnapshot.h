#pragma once

// TransportSnapshot: the host or the effective transport of one audio block,
// as processBlock saw it. The audio thread publishes one per block through a
// triple buffer (midistack/TripleBufferSlot.h); the message thread reads the
// latest.

#include "midistack/StackTransport.h"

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

    /** The same transport as the MidiStack measures launches with. */
    StackTransport toStackTransport() const noexcept
    {
        StackTransport t;
        t.playing = playing;
        t.internalClock = internal;
        t.ppqKnown = ppqValid;
        t.ppqPosition = ppq;
        t.barStartKnown = barStartValid;
        t.barStartPpq = barStartPpq;
        t.timeSignatureKnown = timeSigValid;
        t.timeSignatureNumerator = numerator;
        t.timeSignatureDenominator = denominator;
        t.bpm = bpm;
        t.blockQuarters = blockBeats;
        return t;
    }

    /** The next bar line, on the bar grid that starts at the host's bar
        start, that lies more than two blocks ahead: a launch there can
        still be prepared in time. 0 when the transport does not run or its
        position is unknown. One arithmetic with the stack's launches. */
    double nextBarBoundary() const noexcept { return toStackTransport().nextBarBoundary(); }

    /** The next beat, as nextBarBoundary but on the beat grid, which always
        starts at 0: a bar start off the beat grid does not move the beats. */
    double nextBeatBoundary() const noexcept { return toStackTransport().nextBeatBoundary(); }

private:
    double denominatorOrOne() const noexcept { return denominator < 2 ? 1.0 : (double) denominator; }
};
