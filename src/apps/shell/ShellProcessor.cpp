/*
 * Gives a host a silent stereo instrument or effect that hands its MIDI on, with a fixed-size
 * window showing its name. The kind given at construction picks that name, and nothing changes
 * afterwards.
 */
#include "apps/shell/ShellProcessor.h"

#include "foundation/CorvaneLog.h"

namespace corvane
{
namespace
{
juce::String nameOf (ShellProcessor::Kind kind)
{
    switch (kind)
    {
        case ShellProcessor::Kind::radude:             return "Corvane Radude";
        case ShellProcessor::Kind::receiver:           return "Corvane Receiver";
        case ShellProcessor::Kind::receiverInstrument: return "Corvane Receiver Instrument";
    }
    // Reached only by a value outside the enumerators; the name is then empty.
    return {};
}

class ShellEditor final : public juce::AudioProcessorEditor
{
public:
    explicit ShellEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (640, 400); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1e1f24));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawFittedText (processor.getName(), getLocalBounds(), juce::Justification::centred, 1);
    }
};
} // namespace

juce::AudioProcessor::BusesProperties ShellProcessor::outputBus()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// The bus layout goes to the base constructor before any member exists, which is why outputBus is
// static.
ShellProcessor::ShellProcessor (Kind k) : juce::AudioProcessor (outputBus()), kind (k), name (nameOf (k))
{
    CorvaneLog::ensureLogger();
}

void ShellProcessor::prepareToPlay (double, int) {}

// Accepts one layout alone: no main input and a stereo main output. Mono, or any input, is
// refused.
bool ShellProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void ShellProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&)
{
    // MIDI passes through untouched; there is no audio of our own.
    audio.clear();
}

// The caller takes ownership of the editor, which refers back to this processor and must be
// deleted before it.
juce::AudioProcessorEditor* ShellProcessor::createEditor() { return new ShellEditor (*this); }
} // namespace corvane
