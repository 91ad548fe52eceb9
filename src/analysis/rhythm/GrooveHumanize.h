#pragma once

// The humanise offset of one note: a reproducible jitter of at most a
// sixty-fourth note either way (30 ticks at 480 ticks per quarter and 100 %),
// computed from the groove's seed and the note alone. Any thread.

#include "analysis/rhythm/GrooveSettings.h"
#include "foundation/music/GrooveJitter.h"

/** The offset in ticks. The settings' random amount is clamped to 0..100; at 0
    the result is exactly 0. Notes that share channel, key and start differ
    only through their duplicate index. */
double grooveHumanizeOffset (const GrooveNote& note, const GrooveSettings& settings, int ticksPerQuarter) noexcept;
