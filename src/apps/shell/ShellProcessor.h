/*
 * Declares a processor whose answers to the host are nearly all constants. Only the name and the
 * MIDI-effect flag depend on the kind, which the constructor fixes for the object's lifetime.
 */
#pragma once

// A pass-through MIDI processor with an empty editor. The Radude and Receiver
// entry points use it until their own processors are linked in.

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
class ShellProcessor final : public juce::AudioProcessor
{
public:
    enum class Kind { radude, receiver, receiverInstrument };

    explicit ShellProcessor (Kind kind);

    const juce::String getName() const override { return name; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    // Only the receiver kind reports itself as a MIDI effect; the other two answer false although
    // they pass MIDI on in the same way.
    bool isMidiEffect() const override { return kind == Kind::receiver; }
    double getTailLengthSeconds() const override { return 0.0; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // One program is reported rather than none, because some hosts cope badly with a count of 0.
    // It carries the processor's name and cannot be changed or renamed.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return name; }
    void changeProgramName (int, const juce::String&) override {}

    // There is nothing to save: the block stays empty, and restoring ignores whatever it is given.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    static BusesProperties outputBus();

    Kind kind;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShellProcessor)
};
} // namespace corvane
