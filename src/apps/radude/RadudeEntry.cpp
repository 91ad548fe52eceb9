// Plug-in entry of Corvane Radude (standalone and VST3).

#include "apps/shell/ShellProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new corvane::ShellProcessor (corvane::ShellProcessor::Kind::radude);
}
