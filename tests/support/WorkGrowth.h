#pragma once

// "Linear, not quadratic" as a check of the work done: the steps that the
// code under test counts (foundation/WorkCount.h) are compared between two
// input sizes in one test. Linear work grows by about the size ratio,
// quadratic work by its square; the clock is never read, so a loaded machine
// cannot fail the check and a slow algorithm cannot pass it.
//
//     const auto small = countSteps ([&] { findMotifs (quarter, options); });
//     const auto large = countSteps ([&] { motifs = findMotifs (all, options); });
//     EXPECT_TRUE (growsLinearly (small, large, 4.0, all.size()));

#include "foundation/WorkCount.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace corvane::test
{
template <typename Work>
std::uint64_t countSteps (Work&& work)
{
    corvane::WorkCount count;
    work();
    return count.steps();
}

/** Whether the counted steps grew by at most a quarter more than the input
    (n log n passes at these sizes; n squared gives the ratio squared), and
    at least one step was counted per element of the larger input, so that
    work done outside the counted loops cannot pass for cheap. */
inline ::testing::AssertionResult growsLinearly (std::uint64_t smallSteps, std::uint64_t largeSteps, double sizeRatio,
                                                 std::uint64_t largeElements)
{
    if (smallSteps == 0 || largeSteps < largeElements)
        return ::testing::AssertionFailure() << "too few steps counted: " << smallSteps << " then " << largeSteps
                                             << " for " << largeElements << " elements";
    const auto growth = (double) largeSteps / (double) smallSteps;
    if (growth > sizeRatio * 1.25)
        return ::testing::AssertionFailure() << "the work grew " << growth << " times (" << smallSteps << " to "
                                             << largeSteps << " steps) for " << sizeRatio << " times the input";
    return ::testing::AssertionSuccess() << "the work grew " << growth << " times";
}
} // namespace corvane::test
