#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using corvane::platform::ProcessInfo;

TEST (ProcessInfo, currentProcessIsAliveAndStartedRecently)
{
    const auto self = ProcessInfo::currentProcessId();
    EXPECT_TRUE (ProcessInfo::isProcessAlive (self));

    const auto started = ProcessInfo::currentProcessCreationTimeMs();
    const auto now = juce::Time::currentTimeMillis();
    EXPECT_LE (started, now + 20);
    EXPECT_GT (started, now - 3600 * 1000);

    // A child started now is younger than this process.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        for (;;)
            ::pause();
    const auto childStarted = ProcessInfo::creationTimeMs ((juce::uint32) child);
    EXPECT_GE (childStarted, started);
    EXPECT_NEAR ((double) childStarted, (double) juce::Time::currentTimeMillis(), 2000.0);
    ::kill (child, SIGKILL);
    ::waitpid (child, nullptr, 0);
    EXPECT_TRUE (ProcessInfo::isSameProcessInstance (self, started));
    EXPECT_FALSE (ProcessInfo::isSameProcessInstance (self, started - 60 * 1000));
}

TEST (ProcessInfo, idZeroAndOutOfRangeIdsAreNeverAlive)
{
    EXPECT_FALSE (ProcessInfo::isProcessAlive (0));
    EXPECT_FALSE (ProcessInfo::isProcessAlive (0xffffffffu));
    EXPECT_EQ (ProcessInfo::creationTimeMs (0), 0);
}

TEST (ProcessInfo, aZombieCountsAsEndedAndAReapedChildIsGone)
{
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        ::_exit (0);

    // Wait until the child has exited but leave it unreaped.
    siginfo_t info {};
    ASSERT_EQ (::waitid (P_PID, (id_t) child, &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE (ProcessInfo::isProcessAlive ((juce::uint32) child));

    ::waitpid (child, nullptr, 0);
    EXPECT_FALSE (ProcessInfo::isProcessAlive ((juce::uint32) child));
}
