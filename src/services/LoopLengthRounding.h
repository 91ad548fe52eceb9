#pragma once

// Rounding a clip's natural length to whole bars, so that every clip loops on
// a bar line. A length a hair short of a bar count (an export that ends on
// the last note-off, a quantised tail) keeps that count; anything else is
// rounded up. Short drum loops may be half a bar.
//
// Header-only and pure: the stack's loop computation, the legacy importer and
// the online services round with the same rule.

#include <cmath>
#include <cstdint>

struct LoopLengthRounding
{
    double length = 0.0;         // the length the rounding started from
    double roundedLength = 0.0;  // the loop length, in the input's unit
    std::int32_t bars = 0;       // whole bars, at least 1
    bool changed = false;        // the rounded length differs from the input
};

/** lengthTicks and barTicks in the same unit; allowHalfBar lets a clip of at
    most half a bar loop on half a bar (the stack allows it on the drum row). */
inline LoopLengthRounding roundLoopLengthToBars (double lengthTicks, double barTicks, bool allowHalfBar) noexcept
{
    LoopLengthRounding result;
    result.length = lengthTicks;
    if (! (lengthTicks > 0.0) || ! (barTicks > 0.0))
    {
        result.roundedLength = barTicks;
        result.bars = 1;
        return result;
    }

    const double naturalBars = lengthTicks / barTicks;
    const double nearest = std::round (naturalBars);
    double bars = 0.0;
    if (nearest >= 1.0 && std::abs (naturalBars - nearest) <= 0.05)
        bars = nearest;
    else if (allowHalfBar && naturalBars <= 0.5)
        bars = 0.5;
    else
        bars = std::ceil (naturalBars);

    result.roundedLength = bars * barTicks;
    // Capped so an absurd length cannot overflow the count.
    result.bars = (std::int32_t) std::fmin (2147483647.0, std::fmax (1.0, std::ceil (bars)));
    result.changed = std::abs (bars - naturalBars) > 1e-6;
    return result;
}
