#pragma once

// What a remote command reports back to the loopback server: success or an
// error text, the audition route where the command has one, and a payload
// object where the command returns data (get_state, stack_load). A result
// that is not ready yet (the project's saved state or its Receiver is still
// on its way, the built-in synthesiser is still opening) is asked again by
// the server for a bounded time before its text goes out as the failure.

#include <juce_core/juce_core.h>

struct RemoteAuditionResult
{
    bool ok = false;
    juce::String error;
    juce::String route;
    juce::var state;
    bool notReady = false;

    static RemoteAuditionResult success()
    {
        RemoteAuditionResult result;
        result.ok = true;
        return result;
    }

    static RemoteAuditionResult failure (const juce::String& message)
    {
        RemoteAuditionResult result;
        result.error = message;
        return result;
    }

    static RemoteAuditionResult notReadyYet (const juce::String& message)
    {
        auto result = failure (message);
        result.notReady = true;
        return result;
    }
};
