#pragma once

// The low-dimensional similarity curve of UMAP, 1 / (1 + a * d^(2b)), and the
// fit of its parameters a and b.
//
// UMAP wants points closer than minDist to count as fully similar and the
// similarity beyond it to fall off as exp(-(d - minDist) / spread). That
// target is not differentiable, so the embedding uses the smooth curve above,
// with a and b chosen by least squares against the target at 300 evenly
// spaced distances from 0 to 3 * spread.

namespace corvane::layout
{
struct UmapCurve
{
    double a = 1.0;
    double b = 1.0;
};

/** Least-squares fit (Levenberg-Marquardt, starting at a = b = 1) of the
    curve to the target defined by spread and minDist. */
UmapCurve fitUmapCurve (double spread, double minDist);
} // namespace corvane::layout
