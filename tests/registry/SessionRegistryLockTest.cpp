#include "RegistryTestSupport.h"

#include "platform/NamedLock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

using namespace corvane::test::registry;

namespace
{
constexpr const char* timeoutLine = "SessionRegistry lock timeout after 2000ms - operation skipped, retrying next tick";
constexpr const char* recoveredLine = "SessionRegistry lock recovered";

// Another process that holds the registry's cross-process lock until it is
// killed. The child only makes system calls, so forking a threaded test
// process is safe.
class LockHoldingProcess
{
public:
    explicit LockHoldingProcess (const juce::String& lockName)
    {
        const auto lockFile = corvane::platform::NamedLock (lockName).getLockFile();
        lockFile.getParentDirectory().createDirectory();
        const std::string path = lockFile.getFullPathName().toStdString();

        int ready[2];
        if (::pipe (ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            const int fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0600);
            const char ok = (fd >= 0 && ::flock (fd, LOCK_EX) == 0) ? '1' : '0';
            ::write (ready[1], &ok, 1);
            for (;;)
                ::pause();
        }
        ::close (ready[1]);
        char ok = '0';
        locked = ::read (ready[0], &ok, 1) == 1 && ok == '1';
        ::close (ready[0]);
    }

    ~LockHoldingProcess() { release(); }

    void release()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            pid = -1;
        }
    }

    bool isLocked() const { return locked; }

private:
    pid_t pid = -1;
    bool locked = false;
};
} // namespace

TEST (SessionRegistryLock, AnOutageLogsOneTimeoutLineAndTheNextSuccessLogsTheRecovery)
{
    const auto file = freshRegistryFile();
    SessionRegistry registry (file, {});
    ASSERT_TRUE (registry.isOpen());

    corvane::test::ScopedLogCapture log;
    {
        LockHoldingProcess holder (registry.getLockName());
        ASSERT_TRUE (holder.isLocked());

        const auto started = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (registry.countOtherLiveMasters ("token"), -1);
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - started, 1990.0);
        EXPECT_EQ (registry.describeSlots ("key"), "registry=lock-timeout");
        EXPECT_EQ (log.count (timeoutLine), 1);
        EXPECT_EQ (log.count (recoveredLine), 0);
    }

    EXPECT_EQ (registry.countOtherLiveMasters ("token"), 0);
    EXPECT_EQ (log.count (recoveredLine), 1);
    EXPECT_EQ (registry.countOtherLiveMasters ("token"), 0);
    EXPECT_EQ (log.lines().size(), 2u) << "nothing is logged while the lock is healthy";
}

TEST (SessionRegistryLock, ATimeoutAtOpenLeavesTheHandleClosedOnlyUntilTheNextLockedOperation)
{
    const auto file = freshRegistryFile();
    const auto lockName = SessionRegistry::defaultLockNameFor (file.getFullPathName());

    corvane::test::ScopedLogCapture log;
    LockHoldingProcess holder (lockName);
    ASSERT_TRUE (holder.isLocked());

    SessionRegistry registry (file, {});
    EXPECT_FALSE (registry.isOpen());
    EXPECT_FALSE (file.exists()) << "nothing is created without the lock";
    EXPECT_EQ (log.count (timeoutLine), 1);

    holder.release();

    // Lock-free accessors never open the file themselves.
    EXPECT_EQ (registry.getLibraryChangeCounter(), 0u);
    EXPECT_FALSE (registry.isOpen());

    const auto claim = registry.claimMasterSlot ({}, "token");
    EXPECT_TRUE (registry.isOpen());
    EXPECT_EQ (claim.status, SessionRegistry::claimedFreeSlot);
    EXPECT_EQ (claim.slot, 0);
    EXPECT_EQ (log.count (recoveredLine), 1);
}
