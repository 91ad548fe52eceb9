#pragma once

// AdapterGridLearn: the grid's learn operations over the processor's MIDI
// controller adapter. It keeps nothing of its own: every call goes to the
// adapter, which holds the learn state and the mappings. Message thread.

#include "ui/midistack/grid/MidiStackGridHost.h"

namespace corvane::controller
{
class MidiInputAdapter;
}

class AdapterGridLearn final : public GridLearnAdapter
{
public:
    explicit AdapterGridLearn (corvane::controller::MidiInputAdapter& adapterToUse) : adapter (adapterToUse) {}

    GridLearnState copyLearnState() override;
    juce::String getMappingLabel (int action, int row, int column) override;
    bool isLedOutputOpen() override;
    void refreshLedFeedback() override;
    void addListener (const void* owner, std::function<void()> learnStateChanged,
                      std::function<void()> learnModeChanged) override;
    void removeListener (const void* owner) override;
    void setLearnMode (bool on) override;
    void startLearn (int action, int row, int column) override;
    void cancelArmedLearn() override;
    void removeMappingsFor (int action, int row, int column) override;
    void saveMappings() override;

private:
    corvane::controller::MidiInputAdapter& adapter;
};
