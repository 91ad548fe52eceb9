#pragma once

// The Radude's side of remote control: whether it listens for loopback
// commands, with which identity, and the life of its LoopbackCommandServer.
//
// The processor owns one of these for its lifetime, makes the auth token once
// in its constructor (makeAuthToken) and calls startLoopbackServer as the last
// step of its construction. Remote control is off unless the settings key
// "remoteControlEnabled" is on. Each start within one lifetime publishes a new
// discovery file with the same owner and auth tokens. Destroy this early in
// the processor's destructor: the server's dispatchers point at the
// processor. Message thread only.

#include "remote/LoopbackCommandServer.h"
#include "remote/RemoteControlTarget.h"

#include <juce_core/juce_core.h>

#include <memory>

class LoopbackRemoteControl
{
public:
    /** runtimeFolder empty: the data root's "runtime" folder. Reads the
        setting once. */
    LoopbackRemoteControl (RemoteControlTarget& target, juce::String ownerToken, juce::String authToken,
                           juce::String wrapperName, juce::File runtimeFolder = {});
    ~LoopbackRemoteControl();

    /** 64 lower-case hexadecimal digits from the kernel's generator, empty
        when it fails (the server then never starts). */
    static juce::String makeAuthToken();

    /** Starts the server when remote control is on and none runs. */
    void startLoopbackServer();

    /** Stores and persists the flag, then starts or destroys the server. */
    void setRemoteControlEnabled (bool enabled);

    bool getRemoteControlEnabled() const noexcept { return remoteControlEnabled; }
    int getLoopbackPort() const;
    bool isLoopbackListening() const;
    juce::File getDiscoveryFile() const;

private:
    RemoteControlTarget& target;
    const juce::String ownerToken;
    const juce::String authToken;
    const juce::String wrapperName;
    const juce::File runtimeFolder;
    bool remoteControlEnabled = false;
    std::unique_ptr<LoopbackCommandServer> loopbackServer;
};
