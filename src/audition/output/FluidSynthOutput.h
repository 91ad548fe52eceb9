#pragma once

// FluidSynthOutput: the built-in synthesiser as the system synthesiser's
// output on Linux. It lists the system's MIDI outputs and, when the GM
// SoundFont is installed and an audio output device exists, the built-in
// synthesiser under SystemSynthEngine::synthDeviceName; opening that entry
// starts FluidSynth on an audio device of its own. With no audio device
// (a build machine) the entry is not listed, so the engine reports it as
// not found.
//
// Only the engine's worker thread calls it; the audio device's callback
// renders on the device's thread.

#include "audition/output/FluidSynthRenderer.h"
#include "audition/output/SystemSynthEngine.h"

#include <juce_audio_devices/juce_audio_devices.h>

class FluidSynthOutput final : public SystemSynthEngine::Output,
                               private juce::AudioIODeviceCallback
{
public:
    static constexpr const char* synthIdentifier = "corvane-fluidsynth-gm";

    explicit FluidSynthOutput (juce::File soundFont = FluidSynthRenderer::defaultSoundFont());
    ~FluidSynthOutput() override;

    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override;
    bool open (const juce::String& identifier) override;
    bool isOpen() const override { return device != nullptr; }
    void send (const juce::MidiMessage& message) override;
    void close() override;

private:
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override;
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    juce::AudioIODeviceType* audioType();

    juce::File soundFont;
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> device;
    FluidSynthRenderer renderer;
    juce::HeapBlock<float> scratch;
    int scratchSize = 0;
};
