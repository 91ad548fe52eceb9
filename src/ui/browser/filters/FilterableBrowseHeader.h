#pragma once

// The file table's header. A press on the funnel at the right end of a
// filterable column's caption opens that column's filter instead of sorting
// or dragging the column, and the right-click menu offers auto-sizing one or
// all columns. The zone it reacts to is the one CorvaneLookAndFeel draws the
// funnel in; painting, sorting, resizing and dragging stay the toolkit's.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FilterableBrowseHeader : public juce::TableHeaderComponent
{
public:
    static constexpr int autoSizeColumnItemId = 260269891;
    static constexpr int autoSizeAllItemId = 260269892;

    using FilterClicked = std::function<void (int columnId, juce::Rectangle<int> screenArea)>;

    FilterableBrowseHeader (FilterClicked onFilterClicked, std::function<void (int)> onAutoSizeColumn,
                            std::function<void()> onAutoSizeAll);
    ~FilterableBrowseHeader() override;

    /** The visible column under x (header coordinates), 0 for none. */
    int columnIdAtX (int x) const;

    /** Whether a left press at (x, y) lands on a filterable column's funnel. */
    bool isFilterPress (int x, int y) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void addMenuItems (juce::PopupMenu&, int columnIdClicked) override;
    void reactToMenuItem (int menuReturnId, int columnIdClicked) override;

private:
    // The right edge of a visible column, or -1.
    int rightEdgeOf (int columnId) const;

    FilterClicked onFilterClicked;
    std::function<void (int)> onAutoSizeColumn;
    std::function<void()> onAutoSizeAll;
    // A filter press swallows the drag or release of the same gesture.
    bool swallowMouse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterableBrowseHeader)
};
