/*
 * Takes an exclusive flock by trying without blocking and pausing between tries until the
 * deadline. The open descriptor is the only record that the lock is held: tryLock stores it and
 * unlock resets it to -1. Clock and pause go through a per-thread pointer that ScopedWaitTiming
 * swaps.
 */
#include "platform/NamedLock.h"

#include "platform/files/OwnerOnly.h"
#include "platform/XdgFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvane::platform
{
namespace
{
constexpr int pollIntervalMs = 2;

thread_local const NamedLock::WaitTiming* threadWaitTiming = nullptr;

double waitClockMs()
{
    return threadWaitTiming != nullptr ? threadWaitTiming->nowMs() : juce::Time::getMillisecondCounterHiRes();
}

void pauseBetweenAttempts (int ms)
{
    if (threadWaitTiming != nullptr)
        threadWaitTiming->pause (ms);
    else
        juce::Thread::sleep (ms);
}

juce::String fileNameFor (const juce::String& name)
{
    // "a:b" and "a_b" both become "a_b.lock" and so exclude each other; an empty name becomes
    // "_.lock".
    auto safe = name.replaceCharacters ("/\\:*?\"<>|", "_________");
    if (safe.isEmpty() || safe == "." || safe == "..")
        safe = "_" + safe;
    return safe + ".lock";
}
} // namespace

NamedLock::NamedLock (juce::String lockName) : name (std::move (lockName)) {}

NamedLock::NamedLock (juce::String lockName, juce::File lockFile)
    : name (std::move (lockName)), givenLockFile (std::move (lockFile))
{
}

NamedLock::~NamedLock() { unlock(); }

NamedLock::ScopedWaitTiming::ScopedWaitTiming (WaitTiming timingForThisThread)
    : timing (std::move (timingForThisThread)), previous (threadWaitTiming)
{
    jassert (timing.nowMs != nullptr && timing.pause != nullptr);
    // The pointer leads into this object, so nested scopes must end in reverse order, on the
    // thread that made them.
    threadWaitTiming = &timing;
}

NamedLock::ScopedWaitTiming::~ScopedWaitTiming() { threadWaitTiming = previous; }

juce::File NamedLock::getLockFile() const
{
    if (givenLockFile != juce::File())
        return givenLockFile;
    return XdgFolders::runtimeFolder().getChildFile ("locks").getChildFile (fileNameFor (name));
}

bool NamedLock::tryLock (int timeoutMs)
{
    if (isHeld())
        return true;

    auto file = getLockFile();
    if (! file.getParentDirectory().isDirectory())
        OwnerOnly::createFolder (file.getParentDirectory());

    const auto deadline = waitClockMs() + juce::jmax (0, timeoutMs);
    for (;;)
    {
        // A fresh open file description per attempt: flock on a descriptor we
        // already hold would succeed trivially.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;

        int rc;
        do
            rc = ::flock (fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);

        if (rc == 0)
        {
            descriptor = fd;
            return true;
        }

        // Read before close, which may overwrite errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close (fd);
        if (! busy)
            return false;

        // Checked after the attempt, so a time-out of 0 still tries once. With 5 ms and exact
        // pauses, the tries fall at 0, 2, 4 and 6 ms.
        if (timeoutMs >= 0 && waitClockMs() >= deadline)
            return false;
        pauseBetweenAttempts (pollIntervalMs);
    }
}

// The lock file stays on disk: if it were deleted, one process could hold the old file while
// another locks a new one of the same name.
void NamedLock::unlock()
{
    if (descriptor < 0)
        return;
    ::flock (descriptor, LOCK_UN);
    ::close (descriptor);
    descriptor = -1;
}
} // namespace corvane::platform
