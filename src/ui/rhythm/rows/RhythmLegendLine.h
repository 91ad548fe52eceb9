#pragma once

// The colour key of the marks in the rows' pictures: Kept, Added, Ghost and
// the companion parts, each a dot and its name, from the left for as long as
// entries fit. Paint only; it ignores the mouse.

#include <juce_gui_basics/juce_gui_basics.h>

class RhythmLegendLine : public juce::Component
{
public:
    RhythmLegendLine();
    void paint (juce::Graphics& g) override;
};
