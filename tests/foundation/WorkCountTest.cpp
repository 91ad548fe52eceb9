// The step count that the growth tests compare: counted only on the thread
// that installed it, by every count installed there, and not at all without
// one.

#include "foundation/WorkCount.h"

#include <gtest/gtest.h>

#include <thread>

namespace WorkCountTest
{
TEST (WorkCount, CountsTheStepsOfItsOwnThreadWhileItLives)
{
    corvane::WorkCount::add (5);   // nobody counts: nothing happens

    corvane::WorkCount outer;
    corvane::WorkCount::add();
    {
        corvane::WorkCount inner;
        corvane::WorkCount::add (3);
        EXPECT_EQ (inner.steps(), 3u);
    }
    corvane::WorkCount::add (2);
    EXPECT_EQ (outer.steps(), 6u) << "the outer count sees the steps counted inside the inner one";

    std::thread other ([] { corvane::WorkCount::add (100); });
    other.join();
    EXPECT_EQ (outer.steps(), 6u) << "another thread's steps are its own";

    outer.reset();
    corvane::WorkCount::add();
    EXPECT_EQ (outer.steps(), 1u);
}
} // namespace WorkCountTest
