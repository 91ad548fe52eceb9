#include "platform/ProcessInfo.h"
#include "platform/files/SharedMappedFile.h"

#include "support/PausedChildProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using corvane::platform::ProcessInfo;
using corvane::test::PausedChildProcess;

TEST (ProcessInfo, currentProcessIsAliveAndStartedRecently)
{
    const auto self = ProcessInfo::currentProcessId();
    EXPECT_TRUE (ProcessInfo::isProcessAlive (self));

    const auto started = ProcessInfo::currentProcessCreationTimeMs();
    const auto now = juce::Time::currentTimeMillis();
    EXPECT_LE (started, now + 20);
    EXPECT_GT (started, now - 3600 * 1000);

    // A child started now is younger than this process, and its start lies
    // between the clock readings taken around its start (give or take the
    // rounding of the boot time), however long starting it took.
    const auto beforeChild = juce::Time::currentTimeMillis();
    PausedChildProcess child;
    ASSERT_TRUE (child.started());
    const auto afterChild = juce::Time::currentTimeMillis();
    const auto childStarted = ProcessInfo::creationTimeMs ((juce::uint32) child.getPid());
    EXPECT_GE (childStarted, started);
    EXPECT_GE (childStarted, beforeChild - 2000);
    EXPECT_LE (childStarted, afterChild + 2000);
    child.end();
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

TEST (ProcessInfo, startTicksAreStableAndLaterForALaterProcess)
{
    const auto self = ProcessInfo::currentProcessId();
    const auto ticks = ProcessInfo::startTicksSinceBoot (self);
    EXPECT_GT (ticks, 0u);
    EXPECT_EQ (ProcessInfo::startTicksSinceBoot (self), ticks);
    EXPECT_EQ (ProcessInfo::startTicksSinceBoot (0), 0u);

    juce::Thread::sleep (20);
    PausedChildProcess child;
    ASSERT_TRUE (child.started());
    const auto childPid = (juce::uint32) child.getPid();
    EXPECT_GT (ProcessInfo::startTicksSinceBoot (childPid), ticks);
    child.end();
    EXPECT_EQ (ProcessInfo::startTicksSinceBoot (childPid), 0u);
}

TEST (ProcessInfo, processesMappingAFileAreFoundUntilTheyUnmapOrEnd)
{
    auto file = corvane::test::processTestHome().getNonexistentChildFile ("mapped-by", ".dat");
    juce::String error;
    auto mapping = corvane::platform::SharedMappedFile::createFresh (file, 8192, error);
    ASSERT_NE (mapping, nullptr) << error;
    const auto identity = mapping->identity();
    const auto self = ProcessInfo::currentProcessId();

    auto contains = [] (const std::vector<juce::uint32>& pids, juce::uint32 pid)
    { return std::find (pids.begin(), pids.end(), pid) != pids.end(); };

    // A forked child inherits the mapping.
    PausedChildProcess child;
    ASSERT_TRUE (child.started());
    const auto childPid = (juce::uint32) child.getPid();

    auto mappers = ProcessInfo::processesMappingFile (identity);
    EXPECT_TRUE (contains (mappers, self));
    EXPECT_TRUE (contains (mappers, childPid));

    mapping.reset();
    child.end();
    mappers = ProcessInfo::processesMappingFile (identity);
    EXPECT_FALSE (contains (mappers, self));
    EXPECT_FALSE (contains (mappers, childPid));

    // Another file's identity is never reported.
    EXPECT_TRUE (ProcessInfo::processesMappingFile ({ identity.device, identity.inode + 1000003 }).empty());
}

TEST (PausedChildProcess, holdsNoneOfTheParentsDescriptors)
{
    // A child that kept the write end of one of this process's pipes would
    // keep its reader from ever seeing the end (as a test child's input does
    // when its parent closes it), and one that kept a locked file open would
    // hold the lock: the paused child keeps only what it opens itself.
    int ends[2];
    ASSERT_EQ (::pipe2 (ends, O_CLOEXEC), 0);
    PausedChildProcess child;
    ASSERT_TRUE (child.started());
    ::close (ends[1]);

    pollfd readable { ends[0], POLLIN, 0 };
    ASSERT_EQ (::poll (&readable, 1, 2000), 1) << "the child still holds the pipe's write end";
    char byte = 0;
    EXPECT_EQ (::read (ends[0], &byte, 1), 0);
    ::close (ends[0]);
}
