/*
 * Answers commands on a loopback socket, with one thread accepting connections and one more for
 * each connection. Starting binds the port, launches the accept thread and then writes a discovery
 * file with the port and tokens. Each connection registers its socket, has its request handled and
 * closes. The threads share the stopping flag, the connection list under connectionsMutex and the
 * open sockets under clientMutex. Stopping raises the flag first, then wakes whatever may be
 * waiting, and joins the accept thread before the connection threads.
 */
#include "remote/LoopbackCommandServer.h"

#include "foundation/StrictJson.h"
#include "platform/files/DurableFile.h"
#include "platform/files/OwnerOnly.h"

#include <cmath>
#include <cstring>

namespace
{
// Keeps the full token out of the thread name and the file name.
juce::String ownerPrefix (const juce::String& ownerToken) { return ownerToken.substring (0, 8); }
} // namespace

// The base class is initialised before the members, so the thread name is built from
// ownerTokenToUse before that string is moved away.
LoopbackCommandServer::LoopbackCommandServer (juce::int64 pidToUse, juce::String ownerTokenToUse,
                                              juce::String authTokenToUse, juce::String wrapperName,
                                              juce::File runtimeFolderToUse, Dispatchers dispatchersToUse)
    : juce::Thread (makeLoopbackThreadName (pidToUse, ownerTokenToUse)),
      pid (pidToUse),
      ownerToken (std::move (ownerTokenToUse)),
      authToken (std::move (authTokenToUse)),
      wrapper (std::move (wrapperName)),
      runtimeFolder (std::move (runtimeFolderToUse)),
      dispatchers (std::move (dispatchersToUse)),
      shutdownFlag (std::make_shared<std::atomic<bool>> (false))
{
}

// The threads use this object's members, so they must be joined before those are destroyed. After
// an explicit stop this does nothing.
LoopbackCommandServer::~LoopbackCommandServer() { stop(); }

juce::String LoopbackCommandServer::makeLoopbackThreadName (juce::int64 pidValue, const juce::String& token)
{
    return "Corvane Loopback " + juce::String (pidValue) + "-" + ownerPrefix (token);
}

bool LoopbackCommandServer::start()
{
    if (! listener.listenOnLoopback())
        return false;

    port = listener.getBoundPort();
    if (port.load() < 1)
    {
        listener.close();
        port = 0;
        return false;
    }

    startThread();
    if (! isThreadRunning())
    {
        listener.close();
        return false;
    }

    // Comes last so that a client that finds the file meets a running accept thread. On failure
    // the thread is already up and has to be woken and joined before the listener is closed.
    if (! writeDiscoveryFile())
    {
        stopping = true;
        signalThreadShouldExit();
        connectionsChanged.notify_all();
        wakeListener();
        listener.shutdownBothWays();
        waitForThreadToExit (-1);
        joinConnections (false);
        listener.close();
        return false;
    }

    listening = true;
    return true;
}

//==============================================================================
void LoopbackCommandServer::run()
{
    while (! threadShouldExit() && ! stopping.load())
    {
        {
            std::unique_lock<std::mutex> lock (connectionsMutex);
            // At the limit no further connection is accepted until one ends; stopping is part of
            // the condition so that a full server can still shut down.
            connectionsChanged.wait (lock, [this] { return activeConnections < maxConnections || stopping.load(); });
        }
        // Called outside the block above because joinConnections locks the same mutex. Joining
        // here keeps finished threads from piling up.
        joinConnections (true);
        if (stopping.load())
            break;

        std::shared_ptr<Socket> client (listener.accept());
        if (client == nullptr || stopping.load())
            break;  // listener gone, or the wake-up connection of stop

        auto finished = std::make_shared<std::atomic<bool>> (false);
        // Held while the thread is created and stored: the new thread needs this mutex to report
        // its end, so its entry is in the list by then.
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        ++activeConnections;
        connections.push_back ({ std::thread ([this, client, finished] {
                                     serveConnection (*client);
                                     {
                                         const std::lock_guard<std::mutex> inner (connectionsMutex);
                                         --activeConnections;
                                         finished->store (true);
                                     }
                                     connectionsChanged.notify_all();
                                 }),
                                 finished });
    }
    listening = false;
}

// Entries are moved out under the lock but joined after it is released. A connection thread takes
// the same mutex to finish, so joining with it held would deadlock.
void LoopbackCommandServer::joinConnections (bool finishedOnly)
{
    std::vector<Connection> toJoin;
    {
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        for (auto it = connections.begin(); it != connections.end();)
        {
            if (! finishedOnly || it->finished->load())
            {
                toJoin.push_back (std::move (*it));
                it = connections.erase (it);
            }
            else
                ++it;
        }
    }
    for (auto& connection : toJoin)
        if (connection.thread.joinable())
            connection.thread.join();
}

void LoopbackCommandServer::serveConnection (Socket& client)
{
    {
        const std::lock_guard<std::mutex> lock (clientMutex);
        // stop sets the flag before it takes clientMutex. A socket is therefore either registered
        // in time for stop to shut it down, or turned away here.
        if (stopping.load())
            return;
        currentClients.insert (&client);
    }
    handleRequest (client);
    {
        const std::lock_guard<std::mutex> lock (clientMutex);
        // Removed before the socket is closed, so stop cannot reach it through the set afterwards.
        currentClients.erase (&client);
    }
    if (stopping.load())
        client.close();
    else
        client.closeAfterDraining (250);
}

bool LoopbackCommandServer::readExact (Socket& client, void* buffer, int count, double deadlineMs)
{
    auto* bytes = static_cast<char*> (buffer);
    int received = 0;
    while (received < count)
    {
        if (stopping.load())
            return false;
        const auto left = deadlineMs - clock();
        if (left <= 0 || ! client.isOpen())
            return false;

        // Waits in slices of at most 200 ms so that stopping is noticed soon. With 950.2 ms left
        // it waits 200, with 0.4 ms left it waits 1 instead of rounding down to 0.
        const auto readiness = client.waitUntilReadable (juce::jlimit (1, 200, (int) std::ceil (left)));
        if (readiness == Socket::Readiness::failed)
            return false;
        if (readiness == Socket::Readiness::notYet)
            continue;

        const int got = client.readAvailable (bytes + received, count - received);
        if (got <= 0)
            return false;
        received += got;
    }
    return true;
}

bool LoopbackCommandServer::sendFrame (Socket& client, const juce::String& json)
{
    const auto* utf8 = json.toRawUTF8();
    const auto length = (juce::uint32) std::strlen (utf8);

    juce::MemoryBlock frame;
    frame.append ("CVK1", 4);
    // The length goes out lowest byte first and counts UTF-8 bytes, not characters: 300 bytes give
    // 2c 01 00 00 and a frame of 308 bytes.
    const juce::uint8 header[4] = { (juce::uint8) (length & 0xff), (juce::uint8) ((length >> 8) & 0xff),
                                    (juce::uint8) ((length >> 16) & 0xff), (juce::uint8) ((length >> 24) & 0xff) };
    frame.append (header, 4);
    frame.append (utf8, length);

    const auto start = clock();
    const auto* data = static_cast<const char*> (frame.getData());
    size_t sent = 0;
    while (sent < frame.getSize())
    {
        if (stopping.load())
            return false;
        // The limit covers the whole frame, so a peer that reads a few bytes at a time cannot
        // extend it.
        if (clock() - start >= replyWriteLimitMs || ! client.isOpen())
            return false;
        const auto readiness = client.waitUntilWritable (200);
        if (readiness == Socket::Readiness::failed)
            return false;
        if (readiness == Socket::Readiness::notYet)
            continue;
        const int written = client.writeAvailable (data + sent, (int) (frame.getSize() - sent));
        if (written < 0)
            return false;
        sent += (size_t) written;
    }
    return true;
}

//==============================================================================
bool LoopbackCommandServer::writeDiscoveryFile()
{
    using corvane::platform::OwnerOnly;

    // Only the data root's own child: the root must exist already, and the
    // folder must be ours alone (an existing one is narrowed to 0700).
    if (! runtimeFolder.getParentDirectory().isDirectory())
        return false;
    if (runtimeFolder.exists() && ! runtimeFolder.isDirectory())
        return false;
    if (! runtimeFolder.exists() && ! runtimeFolder.createDirectory().wasOk())
        return false;
    if (! OwnerOnly::createFolder (runtimeFolder) || ! OwnerOnly::isPrivateToCurrentUser (runtimeFolder))
        return false;

    auto* object = new juce::DynamicObject();
    // The var takes a counted reference to the raw object and frees it on return.
    const juce::var content (object);
    object->setProperty ("pid", pid);
    object->setProperty ("ownerToken", ownerToken);
    object->setProperty ("authToken", authToken);
    object->setProperty ("port", port.load());
    object->setProperty ("wrapper", wrapper);
    object->setProperty ("schemaVersion", 2);
    const auto text = StrictJson::toSingleLine (content);

    const auto stem = "loopback-" + juce::String (pid) + "-" + ownerPrefix (ownerToken);
    discoveryFile = runtimeFolder.getChildFile (stem + ".json");
    // Written under another name first, so a file ending in .json appears complete.
    const auto temporary = runtimeFolder.getChildFile ("." + stem + ".tmp");

    const auto* utf8 = text.toRawUTF8();
    if (! corvane::platform::DurableFile::writeThenRename (temporary, discoveryFile, utf8, std::strlen (utf8), 0600))
        return false;

    published = true;
    return true;
}

void LoopbackCommandServer::wakeListener()
{
    // Connecting to the own port makes a blocked accept return. stopping must be set beforehand,
    // or run would serve this connection as a client.
    if (port.load() > 0)
    {
        Socket wake;
        wake.connect (port.load(), 250);
    }
}

void LoopbackCommandServer::stop()
{
    if (stopped)
        return;
    stopped = true;

    shutdownFlag->store (true);
    stopping = true;
    signalThreadShouldExit();
    connectionsChanged.notify_all();

    {
        // Ends the wait of any thread blocked on a pending entry; the joins below could otherwise
        // hang on it. The locks are taken in the order pendingMutex, then the entry's own.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        for (auto& pending : currentPending)
        {
            const std::lock_guard<std::mutex> stateLock (pending->mutex);
            pending->cancelled = true;
            pending->done = true;
            pending->condition.notify_all();
        }
    }

    // Deleted before the sockets go down, so new clients stop finding the server first.
    if (published)
        discoveryFile.deleteFile();

    wakeListener();
    listener.shutdownBothWays();

    {
        const std::lock_guard<std::mutex> lock (clientMutex);
        // Shut down but not closed: the connection thread still uses the socket and closes it
        // itself.
        for (auto* client : currentClients)
            client->shutdownBothWays();
    }

    // The accept thread must be gone first, since it could still add a connection after the list
    // had been emptied.
    waitForThreadToExit (-1);
    joinConnections (false);
    listener.close();
    listening = false;
}
