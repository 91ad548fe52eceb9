/*
 * Posts one message as JSON from a worker thread and hands the verdict to the message thread.
 * send() ends an earlier send through cancel(), then gives run() copies of the endpoint, form and
 * callback, plus shared pointers to the cancel flag and the request. run() touches no member of
 * the sender: it reads the log tails, builds the body, performs the request and queues the
 * callback. The flag is tested before the upload, after it, and once more when the queued callback
 * runs.
 */
#include "services/FeedbackSender.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"

#include <juce_events/juce_events.h>

#ifndef CORVANE_FEEDBACK_URL
 #error "CORVANE_FEEDBACK_URL must name the feedback service"
#endif
#ifndef CORVANE_FEEDBACK_KEY
 #error "CORVANE_FEEDBACK_KEY must be defined (empty disables sending)"
#endif

namespace
{
// Connection plus upload of at most a few hundred kilobytes.
constexpr int feedbackDeadlineMs = 60000;

// A default juce::File means "not given", so a caller that names its own files keeps them and
// run() needs no fallback.
FeedbackSender::Endpoint withDefaultLogs (FeedbackSender::Endpoint endpoint)
{
    if (endpoint.pluginLog == juce::File())
        endpoint.pluginLog = getPluginLogFile();
    if (endpoint.activityLog == juce::File())
        endpoint.activityLog = CorvaneActivity::getActivityLogFile();
    return endpoint;
}
} // namespace

FeedbackSender::FeedbackSender() : FeedbackSender (Endpoint { CORVANE_FEEDBACK_URL, CORVANE_FEEDBACK_KEY, {}, {} }) {}

FeedbackSender::FeedbackSender (Endpoint e) : endpoint (withDefaultLogs (std::move (e))) {}

FeedbackSender::~FeedbackSender()
{
    cancel();
}

void FeedbackSender::send (Form form, Callback onResult)
{
    cancel();
    request = std::make_shared<WebRequest>();
    // The flag is shared because cancel() replaces the member while a queued callback may still
    // hold the old one.
    worker = std::thread (run, endpoint, std::move (form), std::move (onResult), cancelled, request);
}

void FeedbackSender::cancel()
{
    // The flag goes up before the abort, so run() finds it set when perform() returns and leaves
    // without logging a failed send.
    cancelled->store (true);
    if (request != nullptr)
        request->abort();
    if (worker.joinable())
        worker.join();
    request.reset();
    // A new flag instead of lowering the old one: a callback already queued on the message thread
    // holds the old flag and must go on reading true.
    cancelled = std::make_shared<std::atomic<bool>> (false);
}

juce::String FeedbackSender::readFileTail (const juce::File& file, juce::int64 maxBytes)
{
    if (maxBytes <= 0 || ! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};

    const auto size = in.getTotalLength();
    juce::MemoryBlock bytes;
    if (size <= maxBytes)
    {
        in.readIntoMemoryBlock (bytes);
        return bytes.toString();
    }

    if (! in.setPosition (size - maxBytes))
        return {};
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes);

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto count = bytes.getSize();
    // The cut can fall inside a line or a UTF-8 character, so everything up to the first line feed
    // is dropped. For the bytes "ab\ncd" firstLineFeed is 2, and 5 - 2 - 1 = 2 bytes, "cd",
    // remain.
    size_t firstLineFeed = 0;
    while (firstLineFeed < count && data[firstLineFeed] != '\n')
        ++firstLineFeed;
    if (firstLineFeed + 1 >= count)
        return {};

    return juce::String::fromUTF8 (data + firstLineFeed + 1, (int) (count - firstLineFeed - 1));
}

juce::String FeedbackSender::buildBody (const Form& form, const juce::String& logTail, const juce::String& activityTail)
{
    // DynamicObject keeps properties in insertion order, which the service reads.
    auto* object = new juce::DynamicObject();
    // The var now shares ownership of the reference-counted object and frees it on return.
    juce::var body (object);
    object->setProperty ("message", form.message);
    object->setProperty ("replyEmail", form.replyEmail);
    object->setProperty ("appVersion", form.appVersion);
    object->setProperty ("os", form.os);
    object->setProperty ("dawWrapper", form.dawWrapper);
    if (logTail.isNotEmpty())
        object->setProperty ("log", logTail);
    if (activityTail.isNotEmpty())
        object->setProperty ("activityLog", activityTail);
    return juce::JSON::toString (body);
}

void FeedbackSender::run (Endpoint endpoint, Form form, Callback onResult,
                          std::shared_ptr<std::atomic<bool>> cancelled, std::shared_ptr<WebRequest> request)
{
    juce::String logTail, activityTail;
    if (form.includeLog)
    {
        logTail = readFileTail (endpoint.pluginLog, maxLogBytes);
        activityTail = readFileTail (endpoint.activityLog, maxActivityBytes);
    }

    if (cancelled->load())
        return;

    const auto body = buildBody (form, logTail, activityTail);
    const auto utf8 = body.toUTF8();
    // sizeInBytes() counts the terminating null, which must not be posted as part of the JSON.
    const auto bodyBytes = utf8.sizeInBytes() - 1;

    // With an empty key no request is made, and the verdict below is read from this untouched
    // response.
    WebRequest::Response response;
    if (endpoint.key.isNotEmpty())
    {
        WebRequest::Options options;
        options.post = true;
        options.postBody = juce::MemoryBlock (utf8.getAddress(), bodyBytes);
        options.extraHeaders = "Content-Type: application/json\r\nx-corvane-feedback: " + endpoint.key;
        options.connectTimeoutMs = connectTimeoutMs;
        options.overallDeadlineMs = feedbackDeadlineMs;
        options.readBody = false;
        response = request->perform (juce::URL (endpoint.url), options);
    }

    if (cancelled->load())
        return;

    // Only 2xx counts as delivered: 204 is ok, while 302 gives "HTTP 302".
    Result result;
    result.ok = response.connected && response.status >= 200 && response.status <= 299;
    if (! result.ok)
        result.error = response.connected ? "HTTP " + juce::String (response.status) : juce::String ("no connection");

    juce::Logger::writeToLog ("FeedbackSender: send " + juce::String (result.ok ? "ok" : "failed")
                              + " (status=" + juce::String (response.connected ? response.status : 0)
                              + ", log=" + (logTail.isNotEmpty() ? "yes" : "no")
                              + ", activity=" + (activityTail.isNotEmpty() ? "yes" : "no")
                              + ", bytes=" + juce::String ((juce::int64) bodyBytes) + ")");

    // The last test runs on the message thread, as cancel() does, so a callback still waiting in
    // the queue when cancel() is called is dropped.
    juce::MessageManager::callAsync ([onResult = std::move (onResult), result, cancelled]
    {
        if (! cancelled->load() && onResult)
            onResult (result);
    });
}
