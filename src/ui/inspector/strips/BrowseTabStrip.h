#pragma once

// The strip of result tabs above the file list: one tab per saved browsing
// context, a count badge on the active one, a close cross while there are
// two tabs or more, a "+" button after the last tab, and drag to reorder.
// It holds no model: everything it shows comes from its owner's callbacks
// and every gesture goes back through them. Message thread only.
//
// Gestures. A press on "+" adds a tab, a press on a close area closes that
// tab; a press on a tab only marks it. Dragging 5 px or more away from the
// press sets the insertion index (0 .. number of tabs: before that tab, or
// after the last one), which stays where it was last set when the pointer
// comes back within 5 px. The release either moves the tab (onTabMoved with
// the insertion index) or, when that would leave it where it is, selects it
// (onTabClicked): a tab is selected on release, not on press.
//
// Layout. Tabs are measured by text; the rectangles are kept until the width,
// the height, the active tab or a title or badge changes, since the callbacks
// are asked at every paint and every mouse move.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class BrowseTabStrip : public juce::Component
{
public:
    std::function<int()> getNumTabs;
    std::function<int()> getActiveTab;
    std::function<juce::String (int)> getTabTitle;
    std::function<juce::String (int)> getTabBadge;
    std::function<void (int)> onTabClicked;
    std::function<void (int)> onTabClosed;
    std::function<void()> onAddTab;
    std::function<void (int from, int insertionIndex)> onTabMoved;

    BrowseTabStrip();

    /** The number of tabs (0 without the callback) and the active one,
        clamped to 0 .. count - 1. */
    int numTabs() const;
    int activeTab() const;

    /** The tabs' rectangles; a tab that falls beyond the right edge is empty. */
    const std::vector<juce::Rectangle<int>>& getTabBounds();
    /** The "+" button: 26 px wide, full height, after the last tab. */
    juce::Rectangle<int> getAddButtonBounds();
    /** The close cross's column of a tab; empty while there is only one tab. */
    juce::Rectangle<int> getCloseArea (int index);

    int getHoverIndex() const noexcept { return hoverIndex; }
    bool isAddHovered() const noexcept { return addHover; }
    int getPressedIndex() const noexcept { return pressedIndex; }
    int getDropIndex() const noexcept { return dropIndex; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    struct LayoutKey
    {
        int usableWidth = -1, height = -1, active = -1;
        juce::StringArray titles, badges;
        bool operator== (const LayoutKey&) const;
    };

    void updateHover (juce::Point<int> position);
    juce::Path roundedTopShape (juce::Rectangle<float> tab) const;

    int hoverIndex = -1;
    bool addHover = false;
    int pressedIndex = -1;
    int dropIndex = -1;

    LayoutKey cachedKey;
    std::vector<juce::Rectangle<int>> cachedTabs;
};
