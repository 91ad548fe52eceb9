#pragma once

// TransportSnapshot: the host or the effective transport of one audio block,
// as processBlock saw it. The audio thread publishes one per block through a
// triple buffer (midistack/TripleBufferSlot.h); the message thread reads the
// latest.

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
};
