#include "platform/LoopbackSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane::platform
{
namespace loopback_socket_detail
{
sockaddr_in loopbackAddress (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port and address go in network byte order; port 0 lets the system choose a free one.
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}
} // namespace loopback_socket_detail

LoopbackSocket::~LoopbackSocket() { close(); }

bool LoopbackSocket::listenOnLoopback()
{
    close();
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    auto address = loopback_socket_detail::loopbackAddress (0);
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, SOMAXCONN) != 0)
    {
        ::close (fd);
        return false;
    }
    descriptor = fd;
    return true;
}

int LoopbackSocket::getBoundPort() const
{
    const int fd = descriptor.load();
    if (fd < 0)
        return 0;
    // After binding to port 0, only the kernel knows the number it chose, so it is asked for here.
    sockaddr_in address {};
    socklen_t length = sizeof (address);
    if (::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return 0;
    return (int) ntohs (address.sin_port);
}

std::unique_ptr<LoopbackSocket> LoopbackSocket::accept()
{
    for (;;)
    {
        const int fd = descriptor.load();
        if (fd < 0)
            return nullptr;
        const int client = ::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            return std::unique_ptr<LoopbackSocket> (new LoopbackSocket (client));
        // An interrupted call or a client that gave up while queued concerns one attempt, so the
        // loop goes on. A listener that was shut down gives another error and ends it with null.
        if (errno != EINTR && errno != ECONNABORTED)
            return nullptr;
    }
}

bool LoopbackSocket::connect (int port, int timeoutMs)
{
    close();
    if (port < 1 || port > 65535)
        return false;
    // A non-blocking socket lets connect return at once with EINPROGRESS, so that the wait can be
    // given a time-out.
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;

    auto address = loopback_socket_detail::loopbackAddress (port);
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        if (errno != EINPROGRESS)
        {
            ::close (fd);
            return false;
        }
        pollfd entry { fd, POLLOUT, 0 };
        int ready = 0;
        do
            ready = ::poll (&entry, 1, juce::jmax (0, timeoutMs));
        while (ready < 0 && errno == EINTR);

        int error = 0;
        socklen_t length = sizeof (error);
        // Becoming writable only means that the attempt has ended; SO_ERROR tells whether it
        // succeeded or was, say, refused. A time-out leaves ready at 0 and takes the same way out.
        if (ready != 1 || ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        {
            ::close (fd);
            return false;
        }
    }
    // Without this, a small message could be held back until the peer has acknowledged an earlier
    // one.
    const int one = 1;
    ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof (one));
    descriptor = fd;
    return true;
}

LoopbackSocket::Readiness LoopbackSocket::waitFor (short events, int timeoutMs) const
{
    const int fd = descriptor.load();
    if (fd < 0)
        return Readiness::failed;
    // poll takes a negative time-out as no limit, so the clamp below turns it into a single look.
    pollfd entry { fd, events, 0 };
    int ready = 0;
    do
        ready = ::poll (&entry, 1, juce::jmax (0, timeoutMs));
    while (ready < 0 && errno == EINTR);

    if (ready < 0)
        return Readiness::failed;
    if (ready == 0)
        return Readiness::notYet;
    // A closed peer makes the socket readable (the read then returns 0);
    // an error or invalid descriptor is a failure straight away.
    if ((entry.revents & (POLLERR | POLLNVAL)) != 0)
        return Readiness::failed;
    // A hang-up counts as ready, so the caller goes on to read or write and learns of the end from
    // that call.
    if ((entry.revents & events) != 0 || (entry.revents & POLLHUP) != 0)
        return Readiness::ready;
    return Readiness::notYet;
}

LoopbackSocket::Readiness LoopbackSocket::waitUntilReadable (int timeoutMs) const { return waitFor (POLLIN, timeoutMs); }
LoopbackSocket::Readiness LoopbackSocket::waitUntilWritable (int timeoutMs) const { return waitFor (POLLOUT, timeoutMs); }

int LoopbackSocket::readAvailable (void* dest, int maxBytes)
{
    const int fd = descriptor.load();
    // A request for 0 bytes is refused because recv would answer 0, which callers take as a closed
    // peer.
    if (fd < 0 || maxBytes <= 0)
        return -1;
    for (;;)
    {
        const auto got = ::recv (fd, dest, (size_t) maxBytes, MSG_DONTWAIT);
        if (got >= 0)
            return (int) got;
        if (errno != EINTR)
            return -1;
    }
}

int LoopbackSocket::writeAvailable (const void* source, int numBytes)
{
    const int fd = descriptor.load();
    if (fd < 0)
        return -1;
    for (;;)
    {
        // MSG_DONTWAIT is given per call because an accepted socket, unlike a connected one, is in
        // blocking mode.
        const auto sent = ::send (fd, source, (size_t) numBytes, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent >= 0)
            return (int) sent;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

// False may come after part of the data has gone out, and how much is not reported, so the same
// data cannot simply be sent again on this connection.
bool LoopbackSocket::writeAll (const void* source, int numBytes, int timeoutMs)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto* bytes = static_cast<const char*> (source);
    int done = 0;
    while (done < numBytes)
    {
        const int left = (int) (timeoutMs - (juce::Time::getMillisecondCounterHiRes() - start));
        if (left <= 0)
            return false;
        // Slices bring the loop back to its deadline: with 450 ms left and a full socket, the
        // waits are about 200, 200 and 50 ms.
        const auto readiness = waitUntilWritable (juce::jmin (left, 200));
        if (readiness == Readiness::failed)
            return false;
        if (readiness == Readiness::notYet)
            continue;
        const int sent = writeAvailable (bytes + done, numBytes - done);
        if (sent < 0)
            return false;
        done += sent;
    }
    return true;
}

void LoopbackSocket::shutdownBothWays()
{
    const int fd = descriptor.load();
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
}

void LoopbackSocket::closeAfterDraining (int lingerMs)
{
    const int fd = descriptor.load();
    if (fd >= 0)
    {
        ::shutdown (fd, SHUT_WR);
        const auto until = juce::Time::getMillisecondCounterHiRes() + lingerMs;
        char sink[4096];
        for (;;)
        {
            const int left = (int) (until - juce::Time::getMillisecondCounterHiRes());
            if (left <= 0 || waitUntilReadable (juce::jmin (left, 50)) == Readiness::failed)
                break;
            // recv is called directly because readAvailable answers -1 both for an error and for
            // nothing there, and only the error may end this loop.
            const auto got = ::recv (fd, sink, sizeof (sink), MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                break;
        }
    }
    close();
}

void LoopbackSocket::close()
{
    // The exchange clears the field before closing, so a second close finds -1 and cannot close a
    // number the system has since given to another file.
    const int fd = descriptor.exchange (-1);
    if (fd >= 0)
        ::close (fd);
}
} // namespace corvane::platform
