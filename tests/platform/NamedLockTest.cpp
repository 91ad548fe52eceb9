/*
 * Checks that a named lock excludes other holders in the same process and in another one, and that
 * it is freed by unlocking, by the end of a scope or by the death of its holder. The lock rests on
 * a file: names that lead to the same file share one lock, so each test opens two objects on one
 * name or file and lets them compete. A time-out of 0 makes a single attempt, which keeps most
 * checks free of waiting.
 */
#include "platform/NamedLock.h"

#include "support/PausedChildProcess.h"
#include "support/RecordedLockWaits.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using corvane::platform::NamedLock;
using corvane::platform::ScopedNamedLock;

TEST (NamedLock, twoHoldersInOneProcessExcludeEachOther)
{
    NamedLock first ("CorvaneTest_same"), second ("CorvaneTest_same"), other ("CorvaneTest_other");

    ASSERT_TRUE (first.tryLock (0));
    EXPECT_FALSE (second.tryLock (0));
    EXPECT_TRUE (other.tryLock (0));

    first.unlock();
    EXPECT_TRUE (second.tryLock (0));
    EXPECT_FALSE (first.isHeld());
}

TEST (NamedLock, timedWaitGivesUpAfterItsTimeoutAndSucceedsOnceReleased)
{
    NamedLock holder ("CorvaneTest_timed"), waiter ("CorvaneTest_timed");
    ASSERT_TRUE (holder.tryLock (0));

    {
        corvane::test::RecordedLockWaits waits;
        EXPECT_FALSE (waiter.tryLock (120));
        EXPECT_TRUE (waits.gaveUpAfter (120));
        waits.clear();
        EXPECT_FALSE (waiter.tryLock (0));
        EXPECT_TRUE (waits.recordedPauses().empty()) << "a time-out of 0 tries once";
    }

    // The waiter must notice the release during its wait, well before its 5000 ms are over.
    std::thread releaser ([&] { juce::Thread::sleep (50); holder.unlock(); });
    EXPECT_TRUE (waiter.tryLock (5000));
    releaser.join();
}

TEST (NamedLock, namesWithPathSeparatorsShareOneLockFileInsideTheLockFolder)
{
    // Both separators are replaced alike, so neither name can lead out of the lock folder.
    NamedLock backslash ("Global\\CorvaneTest_sep"), slash ("Global/CorvaneTest_sep");
    EXPECT_EQ (backslash.getLockFile(), slash.getLockFile());
    EXPECT_EQ (backslash.getLockFile().getParentDirectory().getFileName(), "locks");

    ASSERT_TRUE (backslash.tryLock (0));
    EXPECT_FALSE (slash.tryLock (0));
}

TEST (NamedLock, aGivenLockFileIsUsedWhateverTheName)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("data").getChildFile ("store.json.lock");
    NamedLock first ("one", file), second ("two", file);
    EXPECT_EQ (first.getLockFile(), file);

    ASSERT_TRUE (first.tryLock (0));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (second.tryLock (0)) << "one file, one lock";
}

TEST (NamedLock, isReleasedWhenItsHolderProcessDies)
{
    NamedLock lock ("CorvaneTest_death");
    const auto path = lock.getLockFile();
    ASSERT_TRUE (lock.tryLock (0)); // creates the folder and file
    // The child could not take the lock while this object still held it.
    lock.unlock();

    corvane::test::PausedChildProcess holder (path);
    ASSERT_TRUE (holder.holdsLock());
    EXPECT_FALSE (lock.tryLock (50));

    // Nobody calls unlock for the child; its end alone has to free the lock.
    holder.end();
    EXPECT_TRUE (lock.tryLock (1000));
}

TEST (ScopedNamedLock, holdsTheLockForItsScopeOnly)
{
    NamedLock lock ("CorvaneTest_scoped"), probe ("CorvaneTest_scoped");
    {
        ScopedNamedLock scoped (lock, 0);
        ASSERT_TRUE (scoped.isLocked());
        EXPECT_FALSE (probe.tryLock (0));
    }
    // The probe succeeds only if the scope's end released the lock.
    EXPECT_TRUE (probe.tryLock (0));
}
