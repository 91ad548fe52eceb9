// Plug-in entry of Corvane Radude (standalone and VST3).

#include "audition/output/JackDeviceFallback.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/browser/editor/BrowseEditorInstaller.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <csignal>

namespace
{
juce::AudioDeviceManager* standaloneDevices()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? &holder->deviceManager : nullptr;
}

/** The standalone's JACK watch, deleted by JUCE's shutdown while the
    message loop still exists. */
struct JackDeviceWatchUntilShutdown final : public juce::DeletedAtShutdown
{
    JackDeviceFallback::Watch watch { standaloneDevices };
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    CorvaneLog::ensureLogger();
    // The standalone wrapper's holder owns the program's audio devices; in
    // the plug-in there is none and the settings show no device choice.
    BrowseEditorInstaller::install (standaloneDevices);
    auto* processor = new CorvaneMasterProcessor();
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        // Only the program's own device runs it: without one nothing sounds,
        // and every state of the window says so. Before the holder exists
        // nothing is known yet, and nothing is claimed.
        processor->audition().setAudioDeviceCheck ([] {
            auto* devices = standaloneDevices();
            return devices != nullptr ? JackDeviceFallback::describeDevice (*devices) : SoundBlock {};
        });
        // The program's own process: a JACK server that stops must not end
        // it through a write of libjack's to the server's socket.
        std::signal (SIGPIPE, SIG_IGN);
        // The holder opens its devices once this returns; where a JACK server
        // holds the sound card none of ALSA's opens, and without a device
        // nothing of the processor runs. Looked at once the holder is done,
        // then every two seconds, so that a JACK server started (or started
        // again) later is taken too.
        juce::MessageManager::callAsync ([] {
            if (auto* devices = standaloneDevices())
                JackDeviceFallback::openJackIfNothingIsOpen (*devices);
            new JackDeviceWatchUntilShutdown();
        });
    }
    return processor;
}
