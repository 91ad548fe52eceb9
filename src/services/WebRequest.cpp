/*
 * Runs one blocking HTTP exchange that another thread can cut short. The request publishes a
 * pointer to its stack-held stream under the mutex, connects, checks the status and then reads the
 * body in chunks. Aborting sets a flag under the same mutex and cancels the stream if one is
 * published. Every exit after publishing clears the pointer first, because the stream dies with
 * the call.
 */
#include "services/WebRequest.h"

WebRequest::Response WebRequest::perform (const juce::URL& url, const Options& options)
{
    Response response;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + options.overallDeadlineMs;

    const auto target = options.post ? url.withPOSTData (options.postBody) : url;
    juce::WebInputStream stream (target, options.post);
    stream.withConnectionTimeout (options.connectTimeoutMs)
          .withNumRedirectsToFollow (0);
    if (options.extraHeaders.isNotEmpty())
        stream.withExtraHeaders (options.extraHeaders);

    {
        // Testing the flag and publishing the stream share one lock hold: an abort either came
        // earlier and is seen here, or comes later and finds a stream to cancel.
        std::lock_guard<std::mutex> guard (lock);
        if (aborted)
            return response;
        active = &stream;
    }

    const auto release = [this]
    {
        std::lock_guard<std::mutex> guard (lock);
        active = nullptr;
    };

    const bool opened = stream.connect (nullptr);
    if (! opened || isAborted())
    {
        release();
        return {};
    }

    // curl opens a stream even when nothing answered; only a status line
    // makes a response.
    response.status = stream.getStatusCode();
    if (response.status <= 0)
    {
        release();
        return {};
    }
    response.connected = true;

    if (options.readBody)
    {
        juce::MemoryOutputStream out (response.body, false);
        char buffer[4096];
        // Reaching the cap or the deadline keeps the bytes read so far.
        while (! stream.isExhausted() && ! isAborted()
               && out.getDataSize() < options.maxBodyBytes
               && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            // With a cap of 65536 and 65000 bytes held, this asks for 536. The loop condition
            // keeps the subtraction above zero.
            const auto wanted = (int) juce::jmin (sizeof (buffer), options.maxBodyBytes - out.getDataSize());
            const int got = stream.read (buffer, wanted);
            if (got <= 0)
                break;
            out.write (buffer, (size_t) got);
        }
        // Trims the block, which grows ahead of need, to the bytes written.
        out.flush();
    }

    release();
    // An abort during the read discards the partial body and the status.
    if (isAborted())
        return {};
    return response;
}

void WebRequest::abort()
{
    std::lock_guard<std::mutex> guard (lock);
    aborted = true;
    if (active != nullptr)
        active->cancel();
}

bool WebRequest::isAborted() const
{
    std::lock_guard<std::mutex> guard (lock);
    return aborted;
}
