#pragma once

// The inspector's four live-transform chips, in the order Key Shift, Chord
// Fit, Groove, DrumMap: their on/off states as the window knows them, the key
// shift's target badge, a click that flips one and reports it, and their
// tooltips and paint. The states live in hidden toggles, so a chip keeps
// the look of the window's other switches' states. Message thread only.

#include "ui/inspector/panel/InspectorContext.h"
#include "ui/inspector/panel/InspectorLayout.h"
#include "ui/widgets/controls/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InspectorTransformChips
{
public:
    static constexpr int numChips = 4;

    explicit InspectorTransformChips (InspectorContext& context);

    /** The chip's short label ("KeyShift", ...), as painted and measured. */
    static const char* getLabel (int chip);
    static juce::Path makeIconPath (int chip, juce::Rectangle<float> bounds);

    /** The states as the window knows them (no callbacks). */
    void setStates (bool keyShift, bool chordFit, bool groove, bool drumMap);
    void setKeyShiftTarget (bool active, const juce::String& targetKey);
    bool isOn (int chip) const;
    bool isAnyOn() const;
    /** A click on a chip: flips it and reports the new state. */
    void toggle (int chip);
    juce::String getTooltip (int chip) const;

    /** The toggles only hold the states: they never show. */
    void hideToggles();
    void paintFull (juce::Graphics& g, const InspectorLayout& l, int hoverChip) const;
    void paintCollapsed (juce::Graphics& g, const CollapsedLayout& l, int hoverChip) const;

private:
    PillToggle& toggleOf (int chip);
    const PillToggle& toggleOf (int chip) const;

    InspectorContext& ctx;
    PillToggle drumMapToggle, grooveToggle, chordFitToggle, keyShiftToggle;
    bool keyShiftActive = false;
    juce::String keyShiftTargetKey;

    JUCE_DECLARE_NON_COPYABLE (InspectorTransformChips)
};
