#pragma once

// JackSynthClient: the built-in synthesiser as a JACK client, for machines
// where a JACK server runs (a studio set-up, a DAW holding the sound card,
// PipeWire's JACK). It never starts a server: with none running, open fails
// at once and the synthesiser takes ALSA's default output instead.
//
// open registers the client and its two output ports; start activates it
// and connects the ports to the server's first two playback ports. The
// render function runs on JACK's process thread from start until close.
// A server that goes away (jackd stopped, the DAW closed) ends the client:
// isRunning turns false and the owner closes and reopens elsewhere.
//
// One thread (the synthesiser's worker) calls open, start and close.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

struct _jack_client;
struct _jack_port;

class JackSynthClient
{
public:
    /** Fills both channels with numSamples frames (JACK's process thread). */
    using Render = std::function<void (float* left, float* right, int numSamples)>;

    /** What why() says when no JACK server answers. */
    static constexpr const char* noServerText = "no server running";

    JackSynthClient() = default;
    ~JackSynthClient();

    /** Connects to the running server (JACK_DEFAULT_SERVER, else "default")
        as clientName; false, with why() set, when no server answers or the
        client or its ports cannot be made. */
    bool open (const juce::String& clientName);
    /** Activates the client with render and connects its ports to the
        server's playback ports; false, closed, when activation fails. */
    bool start (Render render);
    void close();

    bool isOpen() const noexcept { return client != nullptr; }
    /** Open and not ended by its server. */
    bool isRunning() const noexcept { return client != nullptr && ! serverGone.load(); }
    double sampleRate() const noexcept { return rate; }
    /** The client's name as the server gave it (another Radude's synthesiser
        may hold the first choice). */
    juce::String clientName() const { return name; }
    /** The playback ports start connected the client to, in order. */
    const juce::StringArray& connectedPorts() const noexcept { return connections; }
    /** Why the last open or start failed. */
    const juce::String& why() const noexcept { return failure; }

private:
    static int process (unsigned int frames, void* self);
    static void shutdown (void* self);

    _jack_client* client = nullptr;
    _jack_port* left = nullptr;
    _jack_port* right = nullptr;
    Render render;
    std::atomic<bool> serverGone { false };
    double rate = 0.0;
    juce::String name, failure;
    juce::StringArray connections;

    JUCE_DECLARE_NON_COPYABLE (JackSynthClient)
};
