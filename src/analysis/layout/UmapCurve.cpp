/*
 * Fits the two curve parameters by sampling the target once and then repeating damped
 * least-squares steps. Each outer iteration builds the 2 x 2 normal equations at the current a and
 * b, and the inner loop raises the damping until a step does not increase the cost. Both the
 * damping and the best cost carry over between iterations.
 */
#include "analysis/layout/UmapCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::layout
{
namespace detail
{
    struct CurveSamples
    {
        std::vector<double> x, target;
    };

    // Dividing by count - 1 places the last sample exactly at the end of the range. With spread 1
    // and minDist 0.1, the target at x = 1.1 is exp(-1), about 0.37.
    CurveSamples makeCurveSamples (double spread, double minDist)
    {
        constexpr int count = 300;
        CurveSamples samples;
        samples.x.resize (count);
        samples.target.resize (count);
        const double end = spread * 3.0;
        for (int i = 0; i < count; ++i)
        {
            const double x = end * (double) i / (double) (count - 1);
            samples.x[(size_t) i] = x;
            samples.target[(size_t) i] = x < minDist ? 1.0 : std::exp (-(x - minDist) / spread);
        }
        return samples;
    }

    double sumOfSquares (const CurveSamples& samples, double a, double b)
    {
        double sum = 0.0;
        for (size_t i = 0; i < samples.x.size(); ++i)
        {
            const double x = samples.x[i];
            // At x = 0 the curve is taken as 1 directly, since a trial step may make b negative
            // and the power would then be infinite.
            const double f = x > 0.0 ? 1.0 / (1.0 + a * std::pow (x, 2.0 * b)) : 1.0;
            const double r = f - samples.target[i];
            sum += r * r;
        }
        return sum;
    }
} // namespace detail

UmapCurve fitUmapCurve (double spread, double minDist)
{
    const auto samples = detail::makeCurveSamples (spread, minDist);

    double a = 1.0, b = 1.0;
    double cost = detail::sumOfSquares (samples, a, b);
    // A small lambda gives nearly a full Gauss-Newton step; a large one gives a short step down
    // the gradient.
    double lambda = 1.0e-3;

    for (int iteration = 0; iteration < 1000; ++iteration)
    {
        // Normal equations of the linearised problem: J^T J and J^T r.
        double jaa = 0.0, jab = 0.0, jbb = 0.0, ga = 0.0, gb = 0.0;
        for (size_t i = 0; i < samples.x.size(); ++i)
        {
            const double x = samples.x[i];
            if (x <= 0.0)
                continue;   // f(0) = 1 whatever a and b are: no gradient
            const double p = std::pow (x, 2.0 * b);
            const double denominator = 1.0 + a * p;
            const double f = 1.0 / denominator;
            const double r = f - samples.target[i];
            // The partial derivatives of 1 / (1 + a * p); the one for b uses dp/db = 2 * ln(x) *
            // p.
            const double dfda = -p / (denominator * denominator);
            const double dfdb = -a * p * 2.0 * std::log (x) / (denominator * denominator);
            jaa += dfda * dfda;
            jab += dfda * dfdb;
            jbb += dfdb * dfdb;
            ga += dfda * r;
            gb += dfdb * r;
        }

        bool improved = false;
        while (lambda < 1.0e12)
        {
            // Only the diagonal is damped, in proportion to itself, so the step adapts to the
            // different scales of a and b.
            const double maa = jaa * (1.0 + lambda), mbb = jbb * (1.0 + lambda);
            const double det = maa * mbb - jab * jab;
            // A singular or overflowing system has no usable solution, so more damping is tried
            // instead.
            if (det == 0.0 || ! std::isfinite (det))
            {
                lambda *= 10.0;
                continue;
            }
            // Cramer's rule for the damped matrix times (da, db) = -(ga, gb).
            const double da = -(mbb * ga - jab * gb) / det;
            const double db = -(maa * gb - jab * ga) / det;
            const double candidate = detail::sumOfSquares (samples, a + da, b + db);
            // A NaN or infinite cost is rejected like a worse one. Equal cost is accepted, and the
            // test on the gain below then ends the fit.
            if (std::isfinite (candidate) && candidate <= cost)
            {
                // Convergence is judged against a and b as they were before the step, so this must
                // precede their update.
                const bool converged = std::abs (da) <= 1.0e-12 * (std::abs (a) + 1.0e-12)
                                    && std::abs (db) <= 1.0e-12 * (std::abs (b) + 1.0e-12);
                const double previousCost = cost;
                a += da;
                b += db;
                cost = candidate;
                lambda = std::max (lambda / 10.0, 1.0e-12);
                // A converged or negligible step is still kept; it only stops further iterations.
                improved = ! converged && previousCost - cost > 1.0e-15 * previousCost;
                break;
            }
            lambda *= 10.0;
        }

        // This is also reached when lambda hits its limit without an acceptable step; a and b then
        // keep their last accepted values.
        if (! improved)
            break;
    }

    return { a, b };
}
} // namespace corvane::layout
