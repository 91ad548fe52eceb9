#include "audition/output/JackDeviceFallback.h"

#include "foundation/CorvaneLog.h"

#include <algorithm>

namespace
{
constexpr const char* jackTypeName = "JACK";
} // namespace

bool JackDeviceFallback::openJackIfNothingIsOpen (juce::AudioDeviceManager& manager)
{
    // A device its server ended (JUCE's JACK device closes itself then)
    // stays the manager's current one, closed: that counts as nothing open.
    auto* current = manager.getCurrentAudioDevice();
    if (current != nullptr && current->isOpen())
        return true;
    juce::AudioIODeviceType* jack = nullptr;
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == jackTypeName)
            jack = type;
    if (jack == nullptr)
        return false;
    // JUCE's JACK type opens its probe client with JackNoStartServer.
    jack->scanForDevices();
    if (jack->getDeviceNames (false).isEmpty())
        return false;

    if (manager.getCurrentAudioDeviceType() == jackTypeName)
    {
        // The same type again, which the manager does not change to: the
        // device is made anew here, on a new server or on one that was still
        // starting when an earlier look tried it (and left JACK the type).
        auto setup = manager.getAudioDeviceSetup();
        if (setup.outputDeviceName.isEmpty() && setup.inputDeviceName.isEmpty())
            setup.outputDeviceName = jack->getDeviceNames (false)[std::max (0, jack->getDefaultDeviceIndex (false))];
        manager.closeAudioDevice();
        manager.setAudioDeviceSetup (setup, false);
    }
    else
        manager.setCurrentAudioDeviceType (jackTypeName, true);

    if (auto* device = manager.getCurrentAudioDevice(); device != nullptr && device->isOpen())
    {
        CorvaneLog::log ("[Audio] No audio device was open; playing through JACK: " + device->getName() + " at "
                         + juce::String (device->getCurrentSampleRate(), 0) + " Hz");
        return true;
    }
    CorvaneLog::log ("[Audio] No audio device was open, and the JACK server's would not open either");
    return false;
}

SoundBlock JackDeviceFallback::describeDevice (juce::AudioDeviceManager& manager)
{
    // A device its server ended stays current, closed: it runs nothing.
    if (auto* current = manager.getCurrentAudioDevice(); current != nullptr && current->isOpen() && current->isPlaying())
        return {};
    bool hasJack = false, jackServer = false;
    juce::StringArray found;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        const bool any = ! type->getDeviceNames (false).isEmpty();
        if (type->getTypeName() == jackTypeName)
        {
            hasJack = true;
            jackServer = any;
        }
        found.add (type->getTypeName() + ": " + (any ? juce::String ("devices listed, none open") : juce::String ("none")));
    }
    SoundBlock block;
    block.cause = SoundBlock::Cause::noAudioDevice;
    // ALSA lists its configured names whether or not any of them opens: a
    // missing JACK server is the cause the user can act on.
    block.audioServerMissing = hasJack && ! jackServer;
    block.detail = found.joinIntoString ("; ");
    return block;
}

JackDeviceFallback::Watch::Watch (std::function<juce::AudioDeviceManager*()> source, int periodMs)
    : managerSource (std::move (source))
{
    startTimer (periodMs);
}

JackDeviceFallback::Watch::~Watch() { stopTimer(); }

void JackDeviceFallback::Watch::timerCallback()
{
    if (auto* manager = managerSource != nullptr ? managerSource() : nullptr)
        openJackIfNothingIsOpen (*manager);
}
