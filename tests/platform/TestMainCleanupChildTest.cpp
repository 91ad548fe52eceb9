// A test that leaves behind what a test process must not: a child that a
// fork made and that never reaches an exec. Disabled; the script test of the
// test main (tests/scripts/test-homes-test.sh) runs it and checks that the
// child is gone when the process has ended.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

TEST (TestMainCleanupChild, DISABLED_LeavesAChildThatNeverExecs)
{
    const auto child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        for (;;)
            ::pause();   // as a child stuck before its exec would stay
    }
    std::printf ("child:%d\n", (int) child);
    std::fflush (stdout);
}
