#pragma once

// A forked copy of this process that does nothing until it is killed: a live
// process other than the test's own, for tests of process liveness, of files
// mapped or locked by another process, and of what happens when that process
// dies. Optionally it first takes an exclusive flock on a file and holds it.
//
// The child makes only system calls after the fork, so forking a threaded
// test process is safe, and it keeps none of the parent's descriptors. It is killed with SIGKILL and reaped by end() or by
// the destructor, so a failed assertion never leaves it behind.

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace corvane::test
{
class PausedChildProcess
{
public:
    /** Forks a child that pauses at once. */
    PausedChildProcess();

    /** Forks a child that takes an exclusive flock on `lockFile` (created when
        missing), then pauses; holdsLock() tells whether it got the lock. */
    explicit PausedChildProcess (const juce::File& lockFile);

    ~PausedChildProcess();

    PausedChildProcess (const PausedChildProcess&) = delete;
    PausedChildProcess& operator= (const PausedChildProcess&) = delete;

    bool started() const { return pid > 0; }
    pid_t getPid() const { return pid; }
    bool holdsLock() const { return locked; }

    /** Kills the child with SIGKILL and reaps it; its id is then free. */
    void end();

private:
    void start (const char* lockPath);

    pid_t pid = -1;
    bool locked = false;
};
} // namespace corvane::test
