// Plug-in entry of Corvane Radude (standalone and VST3).

#include "audition/output/JackDeviceFallback.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/BrowseEditorInstaller.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <csignal>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    CorvaneLog::ensureLogger();
    // The standalone wrapper's holder owns the program's audio devices; in
    // the plug-in there is none and the settings show no device choice.
    BrowseEditorInstaller::install ([]() -> juce::AudioDeviceManager* {
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            return &holder->deviceManager;
        return nullptr;
    });
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        // The program's own process: a JACK server that stops must not end
        // it through a write of libjack's to the server's socket.
        std::signal (SIGPIPE, SIG_IGN);
        // The holder opens its devices once this returns; where a JACK server
        // holds the sound card none of ALSA's opens, and without a device
        // nothing of the processor runs.
        juce::MessageManager::callAsync ([] {
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
                JackDeviceFallback::openJackIfNothingIsOpen (holder->deviceManager);
        });
    }
    return new CorvaneMasterProcessor();
}
