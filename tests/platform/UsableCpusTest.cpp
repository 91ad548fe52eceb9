#include "platform/UsableCpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

using corvane::platform::usableCpuCount;

TEST (UsableCpus, CountsTheCpusOfTheAffinityMaskNotOfTheMachine)
{
    // A thread given one CPU (as taskset gives a process a few) counts one,
    // whatever the machine has; given back its mask, it counts that mask.
    std::thread ([] {
        cpu_set_t original;
        CPU_ZERO (&original);
        ASSERT_EQ (sched_getaffinity (0, sizeof original, &original), 0);
        EXPECT_EQ (usableCpuCount(), CPU_COUNT (&original));

        int first = 0;
        while (! CPU_ISSET (first, &original))
            ++first;
        cpu_set_t one;
        CPU_ZERO (&one);
        CPU_SET (first, &one);
        ASSERT_EQ (sched_setaffinity (0, sizeof one, &one), 0);
        EXPECT_EQ (usableCpuCount(), 1);

        ASSERT_EQ (sched_setaffinity (0, sizeof original, &original), 0);
        EXPECT_EQ (usableCpuCount(), CPU_COUNT (&original));
    }).join();
}
