#pragma once

// The two-segment switch above the browser's centre view: "List" (0) and
// "Galaxy" (1). It keeps no state of its own: it asks its owner for the
// active side and reports a press on a side. Message thread only.
//
// The Galaxy side is shown but answers no press until a Galaxy view exists
// (setGalaxyAvailable).
//
//     strip.getActiveIndex = [&] { return centerTab; };
//     strip.onTabSelected = [&] (int index) { setCenterView (index); };

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CenterTabStrip : public juce::Component
{
public:
    std::function<int()> getActiveIndex;
    std::function<void (int)> onTabSelected;

    CenterTabStrip();

    /** The label of a side: "List" or "Galaxy". */
    static juce::String getTabLabel (int index);

    /** The width a side needs: its label in the bold 11 px UI font, rounded
        up, + 39 (two 10 px margins, the 13 px glyph and a 6 px gap). The owner
        makes the strip 16 + both widths + 2 wide. */
    static int getTabWidth (int index);

    /** A side's rectangle at the current size. */
    juce::Rectangle<int> getTabBounds (int index) const;

    void setGalaxyAvailable (bool available);
    bool isGalaxyAvailable() const noexcept { return galaxyAvailable; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    int activeIndex() const;

    bool galaxyAvailable = false;
};
