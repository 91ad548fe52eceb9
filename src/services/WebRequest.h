#pragma once

// One HTTP request of the online services, made on a worker thread and
// abortable from any other thread.
//
// The owner of a worker keeps the worker's WebRequest and calls abort() before
// joining it: abort tears the connection down (curl stops at its next step,
// well within a second), so a slow or silent server never holds up closing a
// dialog or unloading the plug-in. Redirects are never followed: a 3xx comes
// back as its status, so a request and its headers reach only the host it was
// addressed to. The body is read up to a cap and an overall deadline.

#include <juce_core/juce_core.h>

#include <mutex>

class WebRequest final
{
public:
    struct Options
    {
        bool post = false;
        juce::String extraHeaders;          // "Name: value" lines
        juce::MemoryBlock postBody;
        int connectTimeoutMs = 10000;
        int overallDeadlineMs = 60000;      // connect plus transfer
        bool readBody = true;
        size_t maxBodyBytes = 65536;        // the rest of a longer body is dropped
    };

    struct Response
    {
        bool connected = false;             // a response stream was opened
        int status = 0;                     // 0 without a response
        juce::MemoryBlock body;
    };

    WebRequest() = default;
    WebRequest (const WebRequest&) = delete;
    WebRequest& operator= (const WebRequest&) = delete;

    /** Worker thread. Blocks until the response has been read, the deadline
        has passed or abort() was called (then connected is false). */
    Response perform (const juce::URL& url, const Options& options);

    /** Any thread; sticky: a perform that starts afterwards returns at once. */
    void abort();

    bool isAborted() const;

private:
    mutable std::mutex lock;
    juce::WebInputStream* active = nullptr;
    bool aborted = false;
};
