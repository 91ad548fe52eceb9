// Plug-in entry of Corvane Receiver and Corvane Receiver Instrument: one
// processor, registered twice.

#include "apps/shell/ShellProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
#if CORVANE_RECEIVER_INSTRUMENT
    return new corvane::ShellProcessor (corvane::ShellProcessor::Kind::receiverInstrument);
#else
    return new corvane::ShellProcessor (corvane::ShellProcessor::Kind::receiver);
#endif
}
