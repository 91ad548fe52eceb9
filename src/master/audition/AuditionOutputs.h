#pragma once

// AuditionOutputs: the two outputs an audition may reach besides the host
// and the Receivers: the built-in General MIDI synthesiser and the preview
// MIDI device, with the synthesiser's master volume and the MIDI service
// behind the device list.
//
// Built by the processor's constructor (the sink, then the synthesiser) and
// destroyed in the reverse order. Message thread, but the two outputs' own
// real-time entries, which the audio thread calls through the audition.

#include "audition/output/MidiOutputSink.h"
#include "audition/output/SystemSynthEngine.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

class AuditionOutputs
{
public:
    AuditionOutputs();
    ~AuditionOutputs();

    /** Makes the preview sink and the synthesiser and reopens the device the
        user chose last. */
    void initAuditionOutputs();
    /** prepareToPlay: the synthesiser opens again when something asked it
        to open before. */
    void prepareAuditionOutputs();
    /** releaseResources: the synthesiser lets go of its device. */
    void releaseAuditionOutputs();
    /** The processor's destructor: the synthesiser, then the preview sink. */
    void close();

    SystemSynthEngine& getSystemSynth() noexcept { return *systemSynth; }
    MidiOutputSink& getPreviewSink() noexcept { return *previewSink; }
    /** Null until initAuditionOutputs made them. */
    SystemSynthEngine* systemSynthOrNull() noexcept { return systemSynth.get(); }
    const SystemSynthEngine* systemSynthOrNull() const noexcept { return systemSynth.get(); }
    MidiOutputSink* previewSinkOrNull() noexcept { return previewSink.get(); }
    const MidiOutputSink* previewSinkOrNull() const noexcept { return previewSink.get(); }

    // The built-in synthesiser.
    bool isSystemSynthOpen() const noexcept { return systemSynth->isOpen(); }
    /** Replaces the synthesiser (tests: a fake output; before prepareToPlay). */
    void replaceSystemSynth (std::unique_ptr<SystemSynthEngine> engine);
    /** Replaces the preview device (tests: a fake device; before prepareToPlay). */
    void replacePreviewSink (std::unique_ptr<MidiOutputSink> sink);
    /** Before drum previews: reopens the synthesiser unless a preview device plays. */
    void resetSystemSynthScheduler();
    float loadSynthMasterVolume() const;
    void setSynthMasterVolume (float volume);
    float getSynthMasterVolume() const noexcept { return synthMasterVolume.load(); }
    /** The volume read from the settings when the processor starts. */
    void restoreSynthMasterVolume (float volume) { synthMasterVolume = juce::jlimit (0.0f, 1.0f, volume); }

    // The preview MIDI device.
    void selectPreviewDevice (const juce::String& identifier, const juce::String& name);
    void clearPreviewDevice();
    void startPreviewTestNote() { previewSink->startTestNote(); }
    void stopPreviewTestNote() { previewSink->stopTestNote(); }
    bool isPreviewDeviceOpen() const noexcept { return previewSink->isOpen(); }
    int getPreviewDeviceStatus() const noexcept { return previewSink->getStatus(); }
    juce::String getPreviewDeviceName() const { return previewSink->getOpenDeviceName(); }
    juce::String getPreviewDeviceId() const { return previewSink->getSelectedId(); }
    juce::String getPreviewDeviceSelectedName() const { return previewSink->getSelectedName(); }

    // The MIDI service (any thread): before JUCE's MIDI service exists these
    // request it and answer an empty list / false.
    juce::Array<juce::MidiDeviceInfo> listMidiOutputDevices();
    bool isMidiServiceReady();

private:
    std::unique_ptr<MidiOutputSink> previewSink;
    std::unique_ptr<SystemSynthEngine> systemSynth;
    std::atomic<float> synthMasterVolume { 0.5f };

    JUCE_DECLARE_NON_COPYABLE (AuditionOutputs)
};
