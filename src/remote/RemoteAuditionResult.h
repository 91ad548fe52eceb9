#pragma once

// What a remote command reports back to the loopback server: success or an
// error text, the audition route where the command has one, and a payload
// object where the command returns data (get_state, stack_load).

#include <juce_core/juce_core.h>

struct RemoteAuditionResult
{
    bool ok = false;
    juce::String error;
    juce::String route;
    juce::var state;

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
};
