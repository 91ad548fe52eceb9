/*
 * Forwards the grid's learn calls to the MIDI controller adapter and turns its learn state into
 * the grid's own type; the adapter is held by reference, so it has to outlive this object.
 */
#include "ui/midistack/grid/AdapterGridLearn.h"

#include "controller/adapter/MidiInputAdapter.h"

GridLearnState AdapterGridLearn::copyLearnState()
{
    // One copy is taken and all five fields are read from it, so they belong to the same moment;
    // the casts to int keep the adapter's own types out of the grid.
    const auto s = adapter.getLearnState();
    return { s.learnMode, s.armed, (int) s.action, (int) s.row, (int) s.col };
}

juce::String AdapterGridLearn::getMappingLabel (int action, int row, int column)
{
    return adapter.getMappingLabel (action, row, column);
}

bool AdapterGridLearn::isLedOutputOpen() { return adapter.isLedOutputOpen(); }
void AdapterGridLearn::refreshLedFeedback() { adapter.refreshPadLeds(); }

void AdapterGridLearn::addListener (const void* owner, std::function<void()> learnStateChanged,
                                    std::function<void()> learnModeChanged)
{
    adapter.addListener (owner, std::move (learnStateChanged), std::move (learnModeChanged));
}

void AdapterGridLearn::removeListener (const void* owner) { adapter.removeListener (owner); }
void AdapterGridLearn::setLearnMode (bool on) { adapter.setLearnMode (on); }
void AdapterGridLearn::startLearn (int action, int row, int column) { adapter.startLearn (action, row, column); }
void AdapterGridLearn::cancelArmedLearn() { adapter.cancelLearn(); }

void AdapterGridLearn::removeMappingsFor (int action, int row, int column)
{
    adapter.removeMappingsFor (action, row, column);
}

void AdapterGridLearn::saveMappings() { adapter.saveMappings(); }
