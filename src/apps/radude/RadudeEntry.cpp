// Plug-in entry of Corvane Radude (standalone and VST3).

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/BrowseEditorInstaller.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    CorvaneLog::ensureLogger();
    BrowseEditorInstaller::install();
    return new CorvaneMasterProcessor();
}
