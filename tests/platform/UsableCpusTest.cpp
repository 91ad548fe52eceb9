#include "platform/UsableCpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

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

        size_t first = 0;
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

TEST (UsableCpus, aThreadKeptToSomeCoresCountsThoseOnly)
{
    // A thread that taskset (or a container) keeps to some of the cores sees
    // those only; the mask is set on a thread of the test's own.
    cpu_set_t all;
    CPU_ZERO (&all);
    ASSERT_EQ (::sched_getaffinity (0, sizeof (all), &all), 0);
    EXPECT_EQ (usableCpuCount(), CPU_COUNT (&all));

    std::vector<size_t> allowed;
    for (size_t cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
        if (CPU_ISSET (cpu, &all))
            allowed.push_back (cpu);
    for (size_t keep = 1; keep <= allowed.size(); ++keep)
    {
        int seen = 0;
        std::thread pinned ([&]
        {
            cpu_set_t some;
            CPU_ZERO (&some);
            for (size_t i = 0; i < keep; ++i)
                CPU_SET (allowed[i], &some);
            if (::sched_setaffinity (0, sizeof (some), &some) == 0)
                seen = usableCpuCount();
        });
        pinned.join();
        EXPECT_EQ (seen, (int) keep);
    }
}
