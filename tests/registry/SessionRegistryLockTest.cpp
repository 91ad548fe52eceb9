/*
 * Checks what registry operations return and log while another process holds the cross-process
 * lock, and how they resume afterwards. A paused child process holds the lock file, and captured
 * log lines show that an outage is reported once and its end once. One test starts the outage
 * after the registry has opened, the other before it is constructed.
 */
#include "RegistryTestSupport.h"

#include "platform/NamedLock.h"
#include "support/LogCapture.h"
#include "support/PausedChildProcess.h"
#include "support/RecordedLockWaits.h"

#include <gtest/gtest.h>

using corvane::test::PausedChildProcess;
using namespace corvane::test::registry;

namespace
{
// Matched against the captured log, so both texts must follow the registry's wording.
constexpr const char* timeoutLine = "SessionRegistry lock timeout after 2000ms - operation skipped, retrying next tick";
constexpr const char* recoveredLine = "SessionRegistry lock recovered";

/** The file behind the registry's cross-process lock, for another process to
    hold. */
juce::File lockFileOf (const juce::String& lockName)
{
    return corvane::platform::NamedLock (lockName).getLockFile();
}
} // namespace

TEST (SessionRegistryLock, AnOutageLogsOneTimeoutLineAndTheNextSuccessLogsTheRecovery)
{
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {});
    ASSERT_TRUE (registry.isOpen());

    corvane::test::ScopedLogCapture log;
    {
        PausedChildProcess holder (lockFileOf (registry.getLockName()));
        ASSERT_TRUE (holder.holdsLock());

        {
            corvane::test::RecordedLockWaits waits;
            // -1 means the lock was not obtained; 0 would claim that no other Radude is alive.
            EXPECT_EQ (registry.countOtherLiveMasters ("token"), -1);
            EXPECT_TRUE (waits.gaveUpAfter (SessionRegistry::lockTimeoutMs));
        }
        // A second operation times out in the same outage, yet the timeout count below stays at 1.
        EXPECT_EQ (registry.describeSlots ("key"), "registry=lock-timeout");
        EXPECT_EQ (log.count (timeoutLine), 1);
        EXPECT_EQ (log.count (recoveredLine), 0);
    }

    // The holder went out of scope above, so the lock is free again.
    EXPECT_EQ (registry.countOtherLiveMasters ("token"), 0);
    EXPECT_EQ (log.count (recoveredLine), 1);
    EXPECT_EQ (registry.countOtherLiveMasters ("token"), 0);
    EXPECT_EQ (log.lines().size(), 2u) << "nothing is logged while the lock is healthy";
}

TEST (SessionRegistryLock, ATimeoutAtOpenLeavesTheHandleClosedOnlyUntilTheNextLockedOperation)
{
    const auto file = freshRegistryFile();
    // Derived from the path because no registry exists yet to ask, and the child must hold the
    // lock before the constructor runs.
    const auto lockName = SessionRegistry::defaultLockNameFor (file.getFullPathName());

    corvane::test::ScopedLogCapture log;
    PausedChildProcess holder (lockFileOf (lockName));
    ASSERT_TRUE (holder.holdsLock());

    SessionRegistry registry (file, {});
    EXPECT_FALSE (registry.isOpen());
    EXPECT_FALSE (file.exists()) << "nothing is created without the lock";
    EXPECT_EQ (log.count (timeoutLine), 1);

    holder.end();

    // Lock-free accessors never open the file themselves.
    EXPECT_EQ (registry.getLibraryChangeCounter(), 0u);
    EXPECT_FALSE (registry.isOpen());

    // The first locked operation after the outage opens the file, then claims slot 0 in it.
    const auto claim = registry.claimMasterSlot ({}, "token");
    EXPECT_TRUE (registry.isOpen());
    EXPECT_EQ (claim.status, SessionRegistry::claimedFreeSlot);
    EXPECT_EQ (claim.slot, 0);
    EXPECT_EQ (log.count (recoveredLine), 1);
}
