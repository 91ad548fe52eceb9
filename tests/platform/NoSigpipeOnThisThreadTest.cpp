/*
 * Checks that writing to a pipe without a reader fails with EPIPE inside the scope instead of
 * ending the program, and that the thread's signal state is the same afterwards. One test starts
 * with SIGPIPE unblocked, the other with it blocked and already pending.
 */
#include "platform/NoSigpipeOnThisThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <pthread.h>
#include <unistd.h>

namespace NoSigpipeOnThisThreadTest
{
bool sigpipeBlocked()
{
    sigset_t mask;
    // With a null new set the call only reads the mask, whatever the first argument says.
    pthread_sigmask (SIG_SETMASK, nullptr, &mask);
    return sigismember (&mask, SIGPIPE) == 1;
}

bool sigpipePending()
{
    sigset_t pending;
    sigemptyset (&pending);
    sigpending (&pending);
    return sigismember (&pending, SIGPIPE) == 1;
}

/** A pipe whose reading end is closed: a write to it raises SIGPIPE. */
struct BrokenPipe
{
    BrokenPipe()
    {
        EXPECT_EQ (::pipe (ends), 0);
        ::close (ends[0]);
    }
    ~BrokenPipe() { ::close (ends[1]); }
    ssize_t write() { return ::write (ends[1], "x", 1); }
    int ends[2] {};
};

TEST (NoSigpipeOnThisThread, aWriteToAGoneReaderFailsAndTheThreadIsAsBeforeAfterwards)
{
    ASSERT_FALSE (sigpipeBlocked());
    {
        // Without the scope this write would end the test program.
        const NoSigpipeOnThisThread quiet;
        BrokenPipe broken;
        EXPECT_EQ (broken.write(), -1);
        EXPECT_EQ (errno, EPIPE);
        EXPECT_EQ (broken.write(), -1) << "and again";
    }
    EXPECT_FALSE (sigpipeBlocked());
    EXPECT_FALSE (sigpipePending()) << "the signals raised in the scope were taken";
}

TEST (NoSigpipeOnThisThread, aSignalPendingFromBeforeStaysForItsOwner)
{
    // The caller blocks SIGPIPE itself and has one pending already.
    sigset_t pipeOnly, before;
    sigemptyset (&pipeOnly);
    sigaddset (&pipeOnly, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeOnly, &before);
    // Sent to this very thread and blocked there, the signal stays pending instead of ending the
    // program.
    pthread_kill (pthread_self(), SIGPIPE);
    ASSERT_TRUE (sigpipePending());
    {
        const NoSigpipeOnThisThread quiet;
        BrokenPipe broken;
        EXPECT_EQ (broken.write(), -1);
    }
    EXPECT_TRUE (sigpipeBlocked()) << "the caller's own mask is back";
    // The scope may take only signals raised within it, not this older one.
    EXPECT_TRUE (sigpipePending());

    const timespec none { 0, 0 };
    // The zero time-out polls without waiting. The pending signal must be taken before the old
    // mask returns, or unblocking would deliver it.
    EXPECT_EQ (sigtimedwait (&pipeOnly, nullptr, &none), SIGPIPE);
    pthread_sigmask (SIG_SETMASK, &before, nullptr);
}
} // namespace NoSigpipeOnThisThreadTest
