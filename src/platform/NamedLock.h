#pragma once

// A cross-process mutex known by name, the Linux stand-in for a named mutex.
//
// Each acquisition opens the lock file afresh and takes flock(LOCK_EX) on
// that new descriptor. flock belongs to the open file description, so two
// NamedLock objects of one name exclude each other even inside one process,
// and the kernel releases the lock when its holder dies. Waiting is done by
// polling, which keeps time-outs exact and needs no signals.
//
// A NamedLock object is owned by one thread at a time (callers that share one
// guard it themselves); it is not recursive.

#include <juce_core/juce_core.h>

#include <functional>

namespace corvane::platform
{
class NamedLock
{
public:
    /** Any text is accepted; characters that cannot appear in a file name are
        replaced, so "Global\\Name" and "Global/Name" share one lock file. */
    explicit NamedLock (juce::String name);
    /** A lock whose file is given rather than derived from a name: for a lock
        kept beside the file it guards, so that every process reaching that
        file reaches the same lock whatever its runtime folder. */
    NamedLock (juce::String name, juce::File lockFile);
    ~NamedLock();

    NamedLock (const NamedLock&) = delete;
    NamedLock& operator= (const NamedLock&) = delete;

    /** Takes the lock. timeoutMs 0 tries once, a negative value waits without
        limit. Returns true when the lock is held (also when already held by
        this object). */
    bool tryLock (int timeoutMs);

    /** Releases the lock if this object holds it. */
    void unlock();

    bool isHeld() const noexcept { return descriptor >= 0; }
    const juce::String& getName() const noexcept { return name; }

    /** The file behind the lock (in the runtime folder's "locks" folder
        unless it was given). */
    juce::File getLockFile() const;

    /** The clock and the pause that tryLock's waits use on one thread: the
        steady clock and a real sleep unless a ScopedWaitTiming replaces them
        there. Tests record the pauses a wait made (and that it gave up at
        its time-out) instead of timing it on a machine whose load they do not
        control. */
    struct WaitTiming
    {
        std::function<double()> nowMs;
        std::function<void (int milliseconds)> pause;
    };

    class ScopedWaitTiming
    {
    public:
        explicit ScopedWaitTiming (WaitTiming timingForThisThread);
        ~ScopedWaitTiming();

        ScopedWaitTiming (const ScopedWaitTiming&) = delete;
        ScopedWaitTiming& operator= (const ScopedWaitTiming&) = delete;

    private:
        WaitTiming timing;
        const WaitTiming* previous;
    };

private:
    juce::String name;
    juce::File givenLockFile;
    int descriptor = -1;
};

/** Holds a NamedLock for a scope when it could be taken within the time-out. */
class ScopedNamedLock
{
public:
    ScopedNamedLock (NamedLock& lockToTake, int timeoutMs) : lock (lockToTake), locked (lock.tryLock (timeoutMs)) {}
    ~ScopedNamedLock()
    {
        if (locked)
            lock.unlock();
    }

    ScopedNamedLock (const ScopedNamedLock&) = delete;
    ScopedNamedLock& operator= (const ScopedNamedLock&) = delete;

    bool isLocked() const noexcept { return locked; }

private:
    NamedLock& lock;
    bool locked;
};
} // namespace corvane::platform
