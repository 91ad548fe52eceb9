// Plug-in entry of Corvane Radude (standalone and VST3).

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/BrowseEditorInstaller.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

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
    return new CorvaneMasterProcessor();
}
