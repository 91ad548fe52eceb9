// Plug-in entry of Corvane Radude (standalone and VST3).

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    CorvaneLog::ensureLogger();
    return new CorvaneMasterProcessor();
}
