/*
 * Fetches the version file on a worker thread and delivers the verdict on the message thread.
 * checkAsync gives the static runCheck copies of what it needs, with the flag and the request as
 * shared pointers, so the worker never reaches into the checker itself. evaluateResponse and
 * isNewerThanRunning decide the received text without network or threads.
 */
#include "services/UpdateChecker.h"

#include "foundation/BoundedJson.h"
#include "foundation/ProgramVersion.h"
#include "foundation/StaticConstants.h"

#include <juce_events/juce_events.h>

#include <limits>

namespace
{
/** The component's leading digits as a number, held at the int range: the
    answer comes from outside, and getIntValue wraps, so 4294967298 read as
    2 and a far newer version as an older one. */
int leadingNumber (const juce::String& component)
{
    // The clamp works because the step is done in 64 bits: 2147483647 * 10 + 9 still fits.
    // "3-beta" gives 3, and a component without leading digits gives 0.
    constexpr juce::int64 largest = std::numeric_limits<int>::max();
    juce::int64 value = 0;
    for (auto p = component.getCharPointer(); *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (largest, value * 10 + (juce::int64) (*p - '0'));
    return (int) value;
}
} // namespace

UpdateChecker::UpdateChecker (juce::String url, Limits checkLimits)
    : versionFileUrl (url.isNotEmpty() ? std::move (url) : juce::String (updateVersionUrl)),
      limits (checkLimits)
{
}

UpdateChecker::~UpdateChecker()
{
    cancel();
}

void UpdateChecker::checkAsync (Callback onResult)
{
    // Must come first: assigning to a std::thread that is still joinable terminates the program.
    // It also installs the fresh flag that the new worker receives below.
    cancel();
    request = std::make_shared<WebRequest>();
    worker = std::thread (runCheck, versionFileUrl, limits, std::move (onResult), cancelled, request);
}

void UpdateChecker::cancel()
{
    // Raised before the abort, so that a worker whose request returns early already finds the flag
    // set.
    cancelled->store (true);
    if (request != nullptr)
        request->abort();
    if (worker.joinable())
        worker.join();
    request.reset();
    cancelled = std::make_shared<std::atomic<bool>> (false);
}

bool UpdateChecker::isNewerThanRunning (const juce::String& version)
{
    juce::StringArray components;
    components.addTokens (version, ".", {});
    if (components.size() < 2)
        return false;

    const int major = leadingNumber (components[0]);
    const int minor = leadingNumber (components[1]);
    const int patch = components.size() > 2 ? leadingNumber (components[2]) : 0;

    // The first component that differs decides. Against a running 1.9.5, "2.0" is newer by its
    // major number and "1.8.9" older by its minor one; a missing patch counts as 0.
    if (major != programVersionMajor)
        return major > programVersionMajor;
    if (minor != programVersionMinor)
        return minor > programVersionMinor;
    return patch > programVersionPatch;
}

UpdateChecker::Result UpdateChecker::evaluateResponse (const juce::String& body)
{
    Result result;
    if (body.isEmpty())
    {
        result.error = "Empty response from update server";
        return result;
    }

    const auto parsed = BoundedJson::parse (body);
    auto* object = parsed.getDynamicObject();
    if (! parsed.isObject() || object == nullptr || ! object->hasProperty ("version"))
    {
        result.error = "Invalid response from update server";
        return result;
    }

    // A version given as a JSON number is turned into text: 2 becomes "2", which has one component
    // and so is not newer, but is no error either.
    result.latestVersion = object->getProperty ("version").toString();
    if (result.latestVersion.isEmpty())
    {
        result.error = "Invalid version in server response";
        return result;
    }

    result.updateAvailable = isNewerThanRunning (result.latestVersion);
    return result;
}

void UpdateChecker::runCheck (juce::String versionFileUrl, Limits limits, Callback onResult,
                              std::shared_ptr<std::atomic<bool>> cancelled,
                              std::shared_ptr<WebRequest> request)
{
    // The time stamp keeps caches between us and the service from answering.
    const juce::URL url (versionFileUrl + "?t=" + juce::String (juce::Time::currentTimeMillis()));

    WebRequest::Options options;
    options.connectTimeoutMs = limits.connectMs;
    options.overallDeadlineMs = limits.deadlineMs;
    options.maxBodyBytes = maxResponseBytes;

    const auto response = request->perform (url, options);
    if (cancelled->load())
        return;

    Result result;
    if (! response.connected)
        result.error = "Could not connect to update server";
    else
        result = evaluateResponse (response.body.toString());

    juce::MessageManager::callAsync ([onResult = std::move (onResult), result, cancelled]
    {
        // Tested again because cancel() may run after this message was queued. The captured
        // pointer keeps the flag alive even when the checker is gone.
        if (! cancelled->load() && onResult)
            onResult (result);
    });
}
