// Plug-in entry of Corvane Receiver and Corvane Receiver Instrument: one
// processor, registered twice.

#include "receiver/CorvaneReceiverProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
#if CORVANE_RECEIVER_INSTRUMENT
    return new CorvaneReceiverProcessor (CorvaneReceiverProcessor::Build::receiverInstrument);
#else
    return new CorvaneReceiverProcessor (CorvaneReceiverProcessor::Build::receiver);
#endif
}
