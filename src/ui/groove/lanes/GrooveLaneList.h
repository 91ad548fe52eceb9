#pragma once

// The Groove panel's "Moves" list: one lane per note number of the source
// file, each with a strength slider from 0 % (the groove leaves those notes
// where they are) to 100 % (it moves them fully). A 29 px header with the
// collapse chevron, the title and "All" / "None"; 26 px rows in a viewport
// that keeps the mouse wheel; a 52 px hint at the bottom. Collapsed, only
// the header shows.
//
// The list stores neither the strengths nor where the lanes come from: it
// reads and writes strengths through getStrength / setStrength and reports
// edits through onStrengthsChanged, so the panel owns the 128 values. It
// remembers only the user's own value per note for the double-click cycle
// own value -> 100 % -> 0 % -> own value. A missing callback makes its
// action do nothing. Message thread only.

#include "ui/groove/GreedyViewport.h"
#include "ui/widgets/controls/AnimatedChevron.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

struct GrooveLane
{
    int note = 0;           // 0..127
    juce::String name;      // may be empty; drum files only
    juce::Colour colour;    // alpha 0: the default text colour
};

class GrooveLaneList : public juce::Component
{
public:
    /** The rows, drawn and edited with the mouse. */
    class RowCanvas : public juce::Component, public juce::TooltipClient
    {
    public:
        explicit RowCanvas (GrooveLaneList& ownerList) : owner (ownerList) {}
        ~RowCanvas() override;

        /** The columns of a row at a canvas width. */
        struct Columns
        {
            int labelX = 20, labelWidth = 0;
            int nameX = 0, nameWidth = 0;
            int trackX = 0, trackWidth = 0;
            int valueX = 0, valueWidth = 0;
        };
        static Columns columnsFor (int width, bool showNames);

        /** The row whose label or value lies under the point, else -1. */
        int labelOrValueRowAt (juce::Point<int> p) const;
        juce::Rectangle<int> trackBounds (int row) const;
        int getHoverRow() const noexcept { return hoverRow; }

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        juce::String getTooltip() override;

    private:
        /** Sets the pressed row's strength from the mouse; true when it changed. */
        bool setFromMouse (const juce::MouseEvent& e);
        void repaintRow (int row);

        GrooveLaneList& owner;
        int hoverRow = -1;
    };

    GrooveLaneList();
    ~GrooveLaneList() override;

    std::function<int (int note)> getStrength;
    std::function<void (int note, int strength)> setStrength;
    std::function<void()> onStrengthsChanged;
    /** A lane's note when its slider is pressed, -1 on release. */
    std::function<void (int note)> onLaneSelected;
    std::function<void (bool collapsed)> onCollapsedChanged;

    std::vector<GrooveLane> lanes;
    std::map<int, int> rememberedStrengths;
    bool showNames = false;
    bool transformsActive = false;
    bool collapsed = false;

    /** Lanes from the highest note down; forgets the remembered values. */
    void setLanes (std::vector<GrooveLane> newLanes, bool namesShown);
    void setTransformsActive (bool active);
    /** 29 collapsed, else 81 + 26 per lane up to eleven lanes. */
    int getPreferredHeight() const;

    /** The hint under the rows, as painted. */
    juce::String hintText() const;
    /** Notes 0..127 whose strength is not 100 and that no lane plays. */
    int countUnmatchedStrengths() const;

    juce::Rectangle<int> getAllButtonBounds() const noexcept { return allButton; }
    juce::Rectangle<int> getNoneButtonBounds() const noexcept { return noneButton; }
    int getHoverButton() const noexcept { return hoverButton; }
    RowCanvas& getCanvas() noexcept { return canvas; }
    GreedyViewport& getViewport() noexcept { return viewport; }
    const AnimatedChevron& getChevron() const noexcept { return chevron; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int strengthOf (int note) const;
    void setAll (int strength);
    void setHoverButton (int button);

    int hoverButton = -1;
    juce::Rectangle<int> allButton, noneButton;
    AnimatedChevron chevron;
    RowCanvas canvas;
    GreedyViewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveLaneList)
};
