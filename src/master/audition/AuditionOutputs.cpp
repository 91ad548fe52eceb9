// AuditionOutputs: making, opening and releasing the synthesiser and the
// preview device, the device choice and the synthesiser's master volume.

#include "master/audition/AuditionOutputs.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/MidiBootstrap.h"
#include "foundation/ScopedTimingLog.h"

AuditionOutputs::AuditionOutputs() = default;
AuditionOutputs::~AuditionOutputs() = default;

void AuditionOutputs::close()
{
    systemSynth.reset();
    previewSink.reset();
}

void AuditionOutputs::initAuditionOutputs()
{
    previewSink = std::make_unique<MidiOutputSink>();
    systemSynth = std::make_unique<SystemSynthEngine>();
    systemSynth->setMasterVolume (synthMasterVolume.load());
    previewSink->restoreRememberedDevice();
}

void AuditionOutputs::prepareAuditionOutputs()
{
    // Only a synthesiser something played through opens again: in a DAW a
    // Radude that sends to Receivers or to its track must not take the
    // machine's audio output; the first audition, stack row or preview note
    // for the synthesiser opens it (the audition waits for its warm-up).
    if (systemSynth->wasOpenRequested())
        systemSynth->requestReopen();
}

void AuditionOutputs::releaseAuditionOutputs()
{
    ScopedTimingLog timing ("MasterProcessor releaseResources internalGm");
    systemSynth->release();
}

juce::Array<juce::MidiDeviceInfo> AuditionOutputs::listMidiOutputDevices()
{
    if (! MidiBootstrap::isReady())
    {
        MidiBootstrap::ensure();
        return {};
    }
    return juce::MidiOutput::getAvailableDevices();
}

bool AuditionOutputs::isMidiServiceReady()
{
    if (MidiBootstrap::isReady())
        return true;
    MidiBootstrap::ensure();
    return false;
}

void AuditionOutputs::selectPreviewDevice (const juce::String& identifier, const juce::String& name)
{
    previewSink->selectDevice (identifier, name);
    previewSink->saveSelectedDevice();
}

void AuditionOutputs::clearPreviewDevice()
{
    previewSink->selectNone();
    previewSink->saveSelectedDevice();
}

float AuditionOutputs::loadSynthMasterVolume() const
{
    return CorvaneSettings().getSynthMasterVolume();
}

void AuditionOutputs::setSynthMasterVolume (float volume)
{
    const float v = juce::jlimit (0.0f, 1.0f, volume);
    CorvaneSettings().setSynthMasterVolume (v);
    synthMasterVolume = v;
    systemSynth->setMasterVolume (v);
}

void AuditionOutputs::replaceSystemSynth (std::unique_ptr<SystemSynthEngine> engine)
{
    if (engine == nullptr)
        return;
    engine->setMasterVolume (synthMasterVolume.load());
    systemSynth = std::move (engine);
}

void AuditionOutputs::replacePreviewSink (std::unique_ptr<MidiOutputSink> sink)
{
    if (sink != nullptr)
        previewSink = std::move (sink);
}

void AuditionOutputs::resetSystemSynthScheduler()
{
    if (previewSink->isOpen())
        return;
    systemSynth->requestOpen();
    systemSynth->requestProgramRefresh (true);
}
