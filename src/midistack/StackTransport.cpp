/*
 * Finds the quarter-note position where a waiting launch may start by rounding the position plus
 * look-ahead up to the next grid line. Bars and beats differ only in grid length and origin and
 * share one calculation.
 */
#include "midistack/StackTransport.h"

#include <cmath>

namespace
{
constexpr double lookAheadSlack = 0.0001;

double boundaryOnGrid (const StackTransport& t, double length, double origin) noexcept
{
    // Written as a negation so that a NaN length is caught as well.
    if (! (length > 0.0) || ! std::isfinite (origin))
        return 0.0;
    // With length 4, origin 0 and blocks of 0.02, position 6.5 gives 8, but 7.97 looks ahead to
    // 8.0101 and gives 12.
    const double boundary = std::ceil ((2.0 * t.blockQuarters + lookAheadSlack + (t.ppqPosition - origin)) / length) * length + origin;
    return std::isfinite (boundary) ? boundary : 0.0;
}

int effectiveDenominator (int denominator) noexcept
{
    return denominator > 1 ? denominator : 1;
}
} // namespace

bool StackTransport::isMeasurable() const noexcept
{
    return playing && ppqKnown && std::isfinite (ppqPosition) && std::isfinite (blockQuarters) && std::isfinite (bpm);
}

double StackTransport::nextBarBoundary() const noexcept
{
    if (! isMeasurable())
        return 0.0;
    // 6/8 gives 6 x 4 / 8 = 3 quarter notes.
    const double length = timeSignatureKnown ? timeSignatureNumerator * 4.0 / effectiveDenominator (timeSignatureDenominator)
                                             : 4.0;
    if (! (length > 0.0))
        return 0.0;
    const double origin = barStartKnown ? barStartPpq : std::floor (ppqPosition / length) * length;
    return boundaryOnGrid (*this, length, origin);
}

double StackTransport::nextBeatBoundary() const noexcept
{
    if (! isMeasurable())
        return 0.0;
    const double length = timeSignatureKnown ? 4.0 / effectiveDenominator (timeSignatureDenominator) : 1.0;
    if (! (length > 0.0))
        return 0.0;
    return boundaryOnGrid (*this, length, std::floor (ppqPosition / length) * length);
}
