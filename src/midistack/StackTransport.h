#pragma once

// StackTransport: the launch clock (or the host transport) of one audio
// block as the MidiStack engine reads it, and the arithmetic that turns it
// into the next bar or beat a launch waits for.
//
// Positions are quarter notes. A boundary of 0 means "no boundary: start
// now": the clock does not run, its position is unknown, the bar has no
// length, or a value the host sent is not a finite number (a NaN position
// would otherwise make every launch wait for a point that never comes).
//
// The look-ahead of two blocks plus 0.0001 quarter notes makes sure that a
// clip handed over now reaches the audio thread before its launch point: a
// boundary closer than that is skipped for the next one.

struct StackTransport
{
    bool playing = false;
    bool internalClock = false;        // describes the internal clock, not the host
    bool ppqKnown = false;
    double ppqPosition = 0.0;
    bool barStartKnown = false;
    double barStartPpq = 0.0;
    bool timeSignatureKnown = false;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    double bpm = 0.0;
    double blockQuarters = 0.0;        // length of the audio block

    /** The first bar boundary at or after position + two blocks + 0.0001;
        bars start at the host's bar start when it is known. 0 = now. */
    double nextBarBoundary() const noexcept;

    /** The same on the beat grid, which always starts at 0. 0 = now. */
    double nextBeatBoundary() const noexcept;

    /** Playing with a finite, known position and finite tempo and block
        length: the clock can be measured. */
    bool isMeasurable() const noexcept;
};
