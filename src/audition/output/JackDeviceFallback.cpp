#include "audition/output/JackDeviceFallback.h"

#include "foundation/CorvaneLog.h"

bool JackDeviceFallback::openJackIfNothingIsOpen (juce::AudioDeviceManager& manager)
{
    if (manager.getCurrentAudioDevice() != nullptr)
        return true;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != "JACK")
            continue;
        // JUCE's JACK type opens its probe client with JackNoStartServer.
        type->scanForDevices();
        if (type->getDeviceNames (false).isEmpty())
            return false;
        manager.setCurrentAudioDeviceType (type->getTypeName(), true);
        if (auto* device = manager.getCurrentAudioDevice())
        {
            CorvaneLog::log ("[Audio] No audio device was open; playing through JACK: " + device->getName() + " at "
                             + juce::String (device->getCurrentSampleRate(), 0) + " Hz");
            return true;
        }
        CorvaneLog::log ("[Audio] No audio device was open, and the JACK server's would not open either");
        return false;
    }
    return false;
}
