#pragma once

// The step strip in the bottom 12 px of the drum-map table's header: 32 bars
// over the "Sequencer View" column, the playhead's step in orange. It takes
// no mouse clicks; the panel keeps it aligned with the column and sets the
// step. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class DrumMapSequencerStrip : public juce::Component
{
public:
    int columnX = 0;        // the "Sequencer View" column, in the table's coordinates
    int columnWidth = 0;
    int playheadStep = -1;  // -1: none
    int lastLoggedStep = -1;
    double axisBeats = 0.0; // the length the 32 steps cover
    double beatsPerBar = 4.0;

    DrumMapSequencerStrip();

    void paint (juce::Graphics& g) override;
};
