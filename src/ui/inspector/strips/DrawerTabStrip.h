#pragma once

// The head of the tool drawer: the ten drawer tools as a two-by-five grid of
// cards (dragged to reorder, clicked to open), as a single row of icon tabs
// when the strip is short, or as a narrow rail of icons when the drawer is
// collapsed (a click there opens the tool and expands the drawer). The strip
// keeps no tool state: its owner answers which tool is open, the order and
// whether each live transform is on, and hears clicks, moves and the collapse
// toggle. Message thread only; the on and status callbacks run during paint.
//
//     strip.getActiveTool = [&] { return activeTab; };
//     strip.onToolClicked = [&] (int id) { openTool (id); };
//     strip.onToolMoved = [&] (int from, int to) { moveTool (from, to); };

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class DrawerTabStrip : public juce::Component,
                       public juce::TooltipClient
{
public:
    enum class Layout { rail, row, grid };

    /** Display order when the owner gives none. */
    static constexpr std::array<int, 10> defaultOrder { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };

    std::function<int()> getActiveTool;
    std::function<std::array<int, 10>()> getTabOrder;
    std::function<void (int)> onToolClicked;
    std::function<void (int, int)> onToolMoved;   // display positions: pressed, dropped on
    std::function<void()> onToggleCollapsed;
    std::function<juce::String()> getKeyShiftStatus, getChordFitStatus, getDrumMapStatus, getGrooveStatus;
    std::function<bool()> isKeyShiftOn, isChordFitOn, isDrumMapOn, isGrooveOn;

    DrawerTabStrip();

    void setCollapsed (bool shouldBeCollapsed);
    /** A rectangle of the strip another component covers (the owner's
        chevron in the top-left corner): card names keep clear of it. */
    void setCoveredArea (juce::Rectangle<int> area);
    bool isCollapsed() const noexcept { return collapsed; }

    /** Rail when collapsed, else the row up to 69 px high, the grid from 70. */
    static Layout layoutFor (bool collapsed, int height);

    /** The rectangle of a display position in a strip of this size; empty
        when the position does not exist there (too small). */
    static juce::Rectangle<int> positionBounds (bool collapsed, int width, int height, int position);
    juce::Rectangle<int> positionBounds (int position) const { return positionBounds (collapsed, getWidth(), getHeight(), position); }

    int tabIndexAt (juce::Point<int> point) const;
    /** Grid only: the card under the point, else the card with the nearest centre. */
    int dropIndexAt (juce::Point<int> point) const;

    int toolIdAt (int position) const;
    int activeTool() const;
    bool isToolOn (int id) const;
    juce::String toolStatusText (int id) const;

    int getHoverIndex() const noexcept { return hoverIndex; }
    bool isDragging() const noexcept { return dragging; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    /** The tooltip for a mouse at this point: name, the status in the card
        grid only, the group's line and the description. */
    juce::String tooltipAt (juce::Point<int> point) const;

private:
    void setHover (int index);
    void paintToolCard (juce::Graphics&, juce::Rectangle<int> card, int id, bool active, bool dragSource, bool hovered,
                        const juce::String& status) const;

    bool collapsed = false;
    juce::Rectangle<int> coveredArea;
    int hoverIndex = -1;
    int pressedIndex = -1;
    int dropIndex = -1;
    bool dragging = false;
    juce::Point<float> mouseDownPos, dragPos, grabOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawerTabStrip)
};
