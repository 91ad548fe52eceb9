#pragma once

// A TCP stream socket on the loopback address (127.0.0.1), Linux side.
//
// Only what the local command link needs: a listener on a port the system
// chooses, accepting, connecting with a time-out, and non-blocking reads and
// writes guarded by short readiness waits, so every caller can look at its own
// deadline and stop flag between slices. Writes never raise SIGPIPE.
//
// An object is used by one thread at a time, except shutdownBothWays, which
// any thread may call to end another thread's wait on the same socket.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace corvane::platform
{
class LoopbackSocket
{
public:
    LoopbackSocket() = default;
    ~LoopbackSocket();

    LoopbackSocket (const LoopbackSocket&) = delete;
    LoopbackSocket& operator= (const LoopbackSocket&) = delete;

    /** Binds 127.0.0.1 on a port the system picks and listens with the
        system's largest backlog. */
    bool listenOnLoopback();

    /** The bound (listener) port, 0 when none. */
    int getBoundPort() const;

    /** Blocks until a client connects; null when the listener was shut down
        or failed. */
    std::unique_ptr<LoopbackSocket> accept();

    /** Connects to 127.0.0.1:port, waiting at most timeoutMs. */
    bool connect (int port, int timeoutMs);

    enum class Readiness
    {
        ready,
        notYet,
        failed
    };

    /** Waits at most timeoutMs until the socket can be read (or written). */
    Readiness waitUntilReadable (int timeoutMs) const;
    Readiness waitUntilWritable (int timeoutMs) const;

    /** Reads what is there without blocking, up to maxBytes: the count read,
        0 when the peer closed, -1 on an error or when nothing is there. */
    int readAvailable (void* dest, int maxBytes);

    /** Writes what the socket takes without blocking: the count written, or
        -1 on an error (0 when the socket is full). */
    int writeAvailable (const void* source, int numBytes);

    /** Writes everything, waiting as needed, until timeoutMs has passed. */
    bool writeAll (const void* source, int numBytes, int timeoutMs);

    bool isOpen() const noexcept { return descriptor.load() >= 0; }

    /** Ends reads, writes and a blocked accept on this socket from any
        thread; the descriptor stays valid until close. */
    void shutdownBothWays();

    void close();

    /** Sends the end of the stream, then reads and drops what the peer still
        sends for at most lingerMs before closing. Closing with unread input
        would make the kernel reset the connection, and the peer could lose a
        reply it had not read yet. */
    void closeAfterDraining (int lingerMs);

private:
    explicit LoopbackSocket (int acceptedDescriptor) : descriptor (acceptedDescriptor) {}
    Readiness waitFor (short events, int timeoutMs) const;

    std::atomic<int> descriptor { -1 };
};
} // namespace corvane::platform
