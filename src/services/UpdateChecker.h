#pragma once

// Asks the update service whether a newer version than the running one
// (ProgramVersion.h) exists.
//
// checkAsync starts one worker thread that fetches the JSON version file and
// hands an UpdateChecker::Result to the callback on the message thread. At
// most one check runs per checker: a new check, cancel() and the destructor
// first abort and join the previous one. Cancelling raises the check's own
// flag (shared with its worker and with the message it posts) and aborts the
// request in flight, so a cancelled check never calls back and joining takes
// well under a second even while the server stalls.
//
// The checker logs and shows nothing: its owners decide what a failure means.

#include "services/WebRequest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class UpdateChecker final
{
public:
    struct Result
    {
        bool updateAvailable = false;
        juce::String latestVersion;   // the service's "version" text, also when not newer
        juce::String error;           // empty on success
    };

    using Callback = std::function<void (const Result&)>;

    /** How long a check waits: for the connection, which also ends an
        answer that does not start within it, and for the whole exchange, so
        that a server that trickles bytes cannot keep the worker alive for
        longer. */
    struct Limits
    {
        int connectMs;
        int deadlineMs;
    };
    static constexpr Limits defaultLimits { 10000, 30000 };

    /** The version file's address (the build's update host by default) and
        the check's limits. Tests pass a local server's address, and limits
        past their own waits where they check that a check is hung up on
        rather than timed out. */
    explicit UpdateChecker (juce::String versionFileUrl = {}, Limits limits = defaultLimits);
    ~UpdateChecker();

    UpdateChecker (const UpdateChecker&) = delete;
    UpdateChecker& operator= (const UpdateChecker&) = delete;

    /** Message thread. Cancels a running check, then starts a new one. */
    void checkAsync (Callback onResult);

    /** Raises the current check's flag, aborts its request, joins its worker
        and installs a fresh flag; its result is never delivered. */
    void cancel();

    /** Decides a received version text, as the worker does after the fetch. */
    static Result evaluateResponse (const juce::String& body);

    /** True when a version text (components split at ".", read from their
        leading digits, at least two of them) is newer than the running version. */
    static bool isNewerThanRunning (const juce::String& version);

    static constexpr size_t maxResponseBytes = 65536;

private:
    static void runCheck (juce::String versionFileUrl, Limits limits, Callback onResult,
                          std::shared_ptr<std::atomic<bool>> cancelled,
                          std::shared_ptr<WebRequest> request);

    juce::String versionFileUrl;
    Limits limits = defaultLimits;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<WebRequest> request;
    std::thread worker;
};
