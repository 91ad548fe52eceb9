#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests of the online services:
// nothing a test sends leaves the machine. It listens on a free port, serves
// one connection at a time, records every request and answers from a script
// of replies (then from the default reply). A reply may be delayed, may
// redirect, or may close the connection without an answer. A client that
// closes its connection during a delay ends it and is counted, so tests see
// that a request was given up rather than waited for.

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::test
{
class LocalHttpServer final
{
public:
    struct Reply
    {
        Reply (int statusCode = 200, juce::String replyBody = {}, int delay = 0, juce::String redirectTo = {},
               bool closeOnly = false)
            : status (statusCode), body (std::move (replyBody)), delayMs (delay), location (std::move (redirectTo)),
              closeWithoutAnswer (closeOnly)
        {
        }

        int status = 200;
        juce::String body;
        int delayMs = 0;                 // before the answer; stop() or the client's hang-up ends it early
        juce::String location;           // a Location header when not empty
        bool closeWithoutAnswer = false;
    };

    struct Request
    {
        juce::String method;
        juce::String target;             // path and query, as sent
        juce::StringPairArray headers;   // names in lower case
        juce::MemoryBlock body;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    LocalHttpServer (const LocalHttpServer&) = delete;
    LocalHttpServer& operator= (const LocalHttpServer&) = delete;

    /** "http://127.0.0.1:<port>" followed by the path. */
    juce::String url (const juce::String& path) const;

    void setDefaultReply (Reply reply);
    void addReply (Reply reply);

    std::vector<Request> requests() const;

    /** Waits until at least n requests have arrived; false on time-out. */
    bool waitForRequests (size_t n, int timeoutMs) const;

    /** Waits until the clients have hung up on at least n delayed replies
        (closed the connection before the answer); false on time-out. A
        client that gives up a request shows here, one that waits for the
        answer does not. */
    bool waitForAbandonedReplies (int n, int timeoutMs) const;
    int abandonedReplies() const { return abandoned.load(); }

    void stop();

    /** An address on which nothing listens. */
    static juce::String closedPortUrl (const juce::String& path);

private:
    void serve();
    void handle (juce::StreamingSocket& connection);
    bool delayUnlessStoppedOrHungUp (int ms, juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> abandoned { 0 };
    mutable std::mutex lock;
    std::deque<Reply> script;
    Reply defaultReply;
    std::vector<Request> received;
    std::thread thread;
};
} // namespace corvane::test
