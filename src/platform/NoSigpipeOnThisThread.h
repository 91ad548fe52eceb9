#pragma once

// While one lives, a write of the calling thread to a socket or pipe whose
// far end is gone fails (EPIPE) instead of raising SIGPIPE, whose default
// ends the whole process (the host, for a plug-in). For calls into
// libraries that write to sockets without MSG_NOSIGNAL (libjack writes to
// the JACK server's socket, and a stopped server makes its next call, close
// included, such a write). The signal is directed at the writing thread, so
// blocking it here leaves the process's other threads as they were; one
// raised meanwhile is taken off this thread before the mask comes back.

#include <csignal>

class NoSigpipeOnThisThread
{
public:
    NoSigpipeOnThisThread() noexcept;
    ~NoSigpipeOnThisThread();

    NoSigpipeOnThisThread (const NoSigpipeOnThisThread&) = delete;
    NoSigpipeOnThisThread& operator= (const NoSigpipeOnThisThread&) = delete;

    /** For a thread a library starts and that writes to such sockets all its
        life (libjack's client thread): SIGPIPE stays blocked on it. */
    static void blockForThisThreadsLife() noexcept;

private:
    sigset_t pipe {}, previous {};
    bool wasPending = false;
};
