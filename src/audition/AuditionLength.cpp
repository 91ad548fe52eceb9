/*
 * Rounds lengths up and start fractions down to whole units.
 */
#include "audition/AuditionLength.h"

#include <algorithm>
#include <cmath>

double roundUpToMultiple (double length, double unit)
{
    // Written as negated comparisons so that NaN also gives 0.
    if (! (length > 0.0) || ! (unit > 0.0))
        return 0.0;
    return std::max (unit, std::ceil (length / unit) * unit);
}

double roundUpToMultipleOr (double length, double fallback, double unit)
{
    return roundUpToMultiple (length > 0.0 ? length : fallback, unit);
}

double snapNormalizedPosition (double fraction, double total, double unit)
{
    if (! (total > 0.0) || ! (unit > 0.0) || total / unit < 1.0)
        return 0.0;
    const double n = total / unit;
    const double f = std::clamp (fraction, 0.0, 1.0);
    // With total 16, unit 4 and fraction 0.6, floor (4 x 0.6) / 4 gives 0.5.
    return std::clamp (std::floor (n * f) / n, 0.0, 1.0);
}
