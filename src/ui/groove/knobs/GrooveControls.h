#pragma once

// The Groove panel's controls as data, and the arithmetic of its layout: the
// five knobs, the base-grid segments, the seed text, the knob grid, the
// heights of the scrolled page and the header rows. Pure functions; the texts
// are translated when asked for, so message thread in practice.

#include "analysis/rhythm/GrooveTemplate.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** One knob of the panel, in the order of the panel's knob array. */
struct GrooveKnobSpec
{
    juce::String label;
    int minValue = 0;
    int maxValue = 100;
    int defaultValue = 0;
    juce::Colour colour;
    juce::String tooltip;
};

/** Indices into the knob array. */
enum GrooveKnob
{
    swingKnob = 0,
    timingKnob = 1,
    velocityKnob = 2,
    humanizeKnob = 3,
    quantizeKnob = 4,
    grooveKnobCount = 5
};

/** Swing, Timing, Velocity, Humanize, Quantize with translated texts. */
std::array<GrooveKnobSpec, grooveKnobCount> grooveKnobSpecs();

/** A knob's value text: the number and "%". */
juce::String grooveKnobValueText (int value);

/** The base-grid segments left to right: "1/8", "1/16", "1/32", "1/8T",
    "1/16T" with the grid ids 0, 1, 3, 2, 4. */
struct GrooveGridSegment
{
    const char* label;
    GrooveGrid grid;
};
const std::array<GrooveGridSegment, 5>& grooveGridSegments();

/** The segment label of a grid id; empty outside 0..4. */
juce::String grooveGridLabel (GrooveGrid grid);

/** Steps in one bar of 4/4: 8, 16, 12, 32, 24 for ids 0..4, else 16. */
int grooveStepsPerBar (GrooveGrid grid);

/** The seed line's digits: the low 16 bits as four upper-case hexadecimal digits. */
juce::String grooveSeedDigits (juce::int64 seed);

namespace GrooveLayout
{
/** Knob columns for a content width: (width + 12) / 96, limited to 1..3. */
int knobColumns (int contentWidth);

/** Knob rows for the three visible knobs. */
int knobRows (int columns);

/** 88 per row less 12, and 20 more for the seed line while Humanize is on. */
int knobAreaHeight (int columns, bool humanizeOn);

/** The lane list's height: 29 collapsed, else 81 + 26 per lane up to 11. */
int laneListHeight (bool collapsed, int laneCount);

/** The drop zone's height: 40 when collapsed while holding a donor, else 116. */
int dropZoneHeight (bool collapsed, bool hasDonor);

struct ContentInputs
{
    int width = 0;
    int laneListHeight = 29;
    bool previewCollapsed = false;
    bool humanizeOn = false;
    int dropZoneHeight = 116;
};

/** The scrolled page's height for its content. */
int contentHeight (const ContentInputs& in);

/** Where each child of the page goes, top to bottom. */
struct ContentLayout
{
    juce::Rectangle<int> laneList, previewHeader, thumbnail;
    std::array<juce::Rectangle<int>, 3> knobs;   // Swing, Humanize, Quantize
    juce::Rectangle<int> seed, libraryRow, presetsButton, dropZone, libraryViewport;
};
ContentLayout layOutContent (const ContentInputs& in, int height);

struct HeaderInputs
{
    int width = 0, height = 0;
    int toggleWidth = 0, resetWidth = 0, rerollWidth = 0;
};

/** The header rows above the page: toggle, "Base" label, the five segments,
    Reset and Re-roll, and where the page's viewport starts. */
struct HeaderLayout
{
    juce::Rectangle<int> helpButton, toggle, baseLabel;
    std::array<juce::Rectangle<int>, 5> segments;
    juce::Rectangle<int> reset, reroll;
    juce::Rectangle<int> viewport;
};
HeaderLayout layOutHeader (const HeaderInputs& in);

/** Splits a row into five segments: each a fifth, the last takes the rest. */
std::array<juce::Rectangle<int>, 5> splitSegments (juce::Rectangle<int> row);
} // namespace GrooveLayout
