#pragma once

// The column titles over the Rhythm Transform rows: Preview, Name / Pattern,
// Kept, Save and Stack, placed by the rows' own columns. Paint only.

#include <juce_gui_basics/juce_gui_basics.h>

class RhythmListHeader : public juce::Component
{
public:
    RhythmListHeader();
    void paint (juce::Graphics& g) override;
};
