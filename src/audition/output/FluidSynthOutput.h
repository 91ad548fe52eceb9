#pragma once

// FluidSynthOutput: the built-in synthesiser as the system synthesiser's
// output on Linux. It lists the system's MIDI outputs and, when the GM
// SoundFont is installed, the built-in synthesiser under
// SystemSynthEngine::synthDeviceName. Opening that entry starts FluidSynth
// where the user's audio goes: into the JACK server when one runs (a studio
// set-up, a DAW holding the sound card, PipeWire's JACK), else into ALSA's
// default output, which PipeWire or PulseAudio serve on a desktop. When
// neither opens, open fails with both reasons in the log and in
// describeFailure, and the engine reports the synthesiser as found but not
// opening.
//
// Only the engine's worker thread calls it; the audio renders on JACK's
// process thread or the ALSA device's thread.

#include "audition/output/FluidSynthRenderer.h"
#include "audition/output/JackSynthClient.h"
#include "audition/output/SystemSynthEngine.h"

#include <juce_audio_devices/juce_audio_devices.h>

class FluidSynthOutput final : public SystemSynthEngine::Output,
                               private juce::AudioIODeviceCallback
{
public:
    static constexpr const char* synthIdentifier = "corvane-fluidsynth-gm";

    /** Which ways out open tries, in this order (tests take one away). */
    struct Routes
    {
        bool jack = true;
        bool alsaDefault = true;
    };

    explicit FluidSynthOutput (juce::File soundFont = FluidSynthRenderer::defaultSoundFont());
    FluidSynthOutput (juce::File soundFont, Routes routes);
    ~FluidSynthOutput() override;

    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override;
    bool open (const juce::String& identifier) override;
    /** False too once the JACK server that played it went away. */
    bool isOpen() const override;
    void send (const juce::MidiMessage& message) override;
    void close() override;
    SoundBlock describeFailure() const override { return failure; }
    SoundBlock failureKnownBeforeOpen() const override;

private:
    bool openJack (juce::String& why);
    bool openAlsaDefault (juce::String& why);
    bool prepareRenderer (double sampleRate, int blockSize);

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    juce::AudioIODeviceType* audioType();

    juce::File soundFont;
    Routes routes;
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> device;
    JackSynthClient jack;
    FluidSynthRenderer renderer;
    juce::HeapBlock<float> scratch;
    int scratchSize = 0;
    SoundBlock failure { SoundBlock::Cause::noSynthOutput, false, {} };
};
