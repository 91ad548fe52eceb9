#pragma once

// Delivers one message from the feedback dialog to the maker's feedback
// service, optionally with the ends of "plugin.log" and "activity.log".
//
// send() starts one worker thread; its FeedbackSender::Result comes back on
// the message thread. At most one send runs per sender: a new send, cancel()
// and the destructor raise the running send's flag, abort its request and
// join its worker, which returns well within a second even while the server
// stalls. A cancelled send logs nothing and never calls back.
//
// Redirects are not followed: the message, its key and the log tails go only
// to the address given, and a 3xx answer is a failure ("HTTP 302"). A build
// without a feedback key sends nothing and reports "no connection".

#include "services/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class FeedbackSender final
{
public:
    struct Form
    {
        juce::String message;
        juce::String replyEmail;
        juce::String appVersion;    // "v2.2.6"
        juce::String os;
        juce::String dawWrapper;
        bool includeLog = false;
    };

    struct Result
    {
        bool ok = false;
        juce::String error;         // "HTTP <status>" or "no connection"; empty when ok
    };

    /** Where the message goes, with which key, and which log files it may
        attach (empty files: the process's own logs). An empty key sends
        nothing. */
    struct Endpoint
    {
        juce::String url;
        juce::String key;
        juce::File pluginLog;
        juce::File activityLog;
    };

    using Callback = std::function<void (const Result&)>;

    /** The build's feedback service and key. */
    FeedbackSender();
    explicit FeedbackSender (Endpoint endpoint);
    ~FeedbackSender();

    FeedbackSender (const FeedbackSender&) = delete;
    FeedbackSender& operator= (const FeedbackSender&) = delete;

    /** Message thread. Cancels a running send, then starts this one. */
    void send (Form form, Callback onResult);

    /** Raises the running send's flag, aborts its request, joins its worker
        and installs a fresh flag. */
    void cancel();

    /** The end of a text file, at most maxBytes, starting with a whole line:
        the whole file when it fits; else the last maxBytes bytes after their
        first line feed (empty when they hold none, or only as their last
        byte). Empty for a missing or unreadable file. */
    static juce::String readFileTail (const juce::File& file, juce::int64 maxBytes);

    /** The request body, keys in their fixed order. */
    static juce::String buildBody (const Form& form, const juce::String& logTail, const juce::String& activityTail);

    static constexpr juce::int64 maxLogBytes = 150000;
    static constexpr juce::int64 maxActivityBytes = 60000;
    static constexpr int connectTimeoutMs = 15000;

private:
    static void run (Endpoint endpoint, Form form, Callback onResult,
                     std::shared_ptr<std::atomic<bool>> cancelled, std::shared_ptr<WebRequest> request);

    Endpoint endpoint;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<WebRequest> request;
    std::thread worker;
};
