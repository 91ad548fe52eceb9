#pragma once

// The groove panel's picture of the current groove: one bar per step, moved
// sideways by the step's timing offset and as tall as its velocity factor,
// both scaled by the panel's amounts, orange when pushed late, blue when
// pulled early, grey on the grid. The panel owns the strip, sets the template
// and the grid, and passes its amounts. Message thread only.

#include "analysis/rhythm/GrooveTemplate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class GrooveProfileStrip : public juce::Component
{
public:
    /** Step length code: 0 eighth, 1 sixteenth, 2 eighth triplet, 3 thirty-second, 4 sixteenth triplet. */
    int gridBase = 1;

    /** The groove shown; empty when none is loaded. Repaint after changing it. */
    std::optional<GrooveTemplate> profile;

    ~GrooveProfileStrip() override;

    /** Shows a valid template on its own grid (gridBase follows it); an
        invalid one clears the strip. Repaints. */
    void setProfile (const GrooveTemplate& groove);
    /** Shows nothing. Repaints. */
    void clearProfile();

    /** Percent, clamped to 0..130. */
    void setTimingAmount (int percent);
    int getTimingAmount() const noexcept { return timingAmount; }

    /** Percent, clamped to 0..100. */
    void setVelocityAmount (int percent);
    int getVelocityAmount() const noexcept { return velocityAmount; }

    /** The bar of step i as painted: x range and height. */
    struct Bar
    {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
        juce::Colour colour;
    };
    std::vector<Bar> layOutBars() const;

    void paint (juce::Graphics& g) override;

private:
    int timingAmount = 100;
    int velocityAmount = 100;
};
