#pragma once

// Length arithmetic shared by the clip builder, the audition entry points and
// the user interface: whole units of beats or bars. Pure functions.

/** 0 when length or unit is not positive; else ceil (length / unit) x unit,
    at least one unit. */
double roundUpToMultiple (double length, double unit);

/** roundUpToMultiple of length, or of fallback when length is not positive. */
double roundUpToMultipleOr (double length, double fallback, double unit);

/** Snaps a start fraction down to a whole number of units of a clip `total`
    long: 0 when total or unit is not positive or the clip is shorter than
    one unit; else floor (n x clamp (fraction, 0, 1)) / n with n = total /
    unit, clamped to 0..1. */
double snapNormalizedPosition (double fraction, double total, double unit);
