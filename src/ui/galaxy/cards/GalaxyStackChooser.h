#pragma once

// The small list that floats over the Galaxy map when the user clicks a spot
// several library files share: one row per file with its name, details and
// rating. A plain left click on a row chooses the file, a right press asks
// for its context menu, and a left drag of more than 5 pixels drags it out.
//
// The browser's Galaxy host creates it once as a child of the map, sets the
// four callbacks and, at each group click, fills it with setItems, moves it
// next to the click, shows it and gives it the keyboard focus. The chooser
// never hides or deletes itself: Escape and the row callbacks tell the host,
// which decides. Rows are components (RowComponent) bound to the chooser by
// their row index. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class GalaxyStackChooser : public juce::Component,
                           public juce::ListBoxModel
{
public:
    struct Item
    {
        std::int64_t fileId = 0;
        juce::String name;     // the row's first line
        juce::String detail;   // the second line
        std::int32_t rating = 0;  // 0..5
        juce::String path;     // not shown
    };

    static constexpr int width = 264;
    static constexpr int rowHeight = 34;
    static constexpr int maxVisibleRows = 9;
    /** The header above the list and the frame below it. */
    static constexpr int chromeHeight = 32;
    /** A drag that moves the pointer further than this from the press drags the file out. */
    static constexpr float dragOutThresholdPixels = 5.0f;

    GalaxyStackChooser();
    ~GalaxyStackChooser() override;

    /** A plain left click on a row. */
    std::function<void (std::int64_t fileId)> onFileChosen;
    /** A right-button press on a row, with the press position in screen coordinates. */
    std::function<void (std::int64_t fileId, juce::Point<int> screenPosition)> onFileContextMenu;
    /** A left drag that left the press by more than 5 pixels; once per press. */
    std::function<void (std::int64_t fileId)> onDragFile;
    /** Escape without shift, ctrl or alt. */
    std::function<void()> onDismiss;

    /** Replaces the rows, scrolls to the first and resizes to 264 wide and
        one row per item (1..9 rows) plus the header, keeping the top-left corner. */
    void setItems (std::vector<Item> newItems);

    /** The height setItems gives the current items: min (count, 9) rows plus
        the header; 66 (one empty row) for none. */
    int preferredHeight() const;

    /** The row's item, or nullptr for a row outside the items. */
    const Item* itemAt (int row) const;

    /** Five stars, "★" for each of the first `rating` places and "☆" for
        the rest; empty for 0 or less. */
    static juce::String starText (int rating);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    int getNumRows() override;
    /** Rows are components; the list box asks this to draw nothing. */
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int rowWidth, int rowHeightInPixels, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;

    /** The list box, for the host's focus and for tests. */
    juce::ListBox& getList() noexcept { return list; }

    //==============================================================================
    /** One row: hover background, name and detail lines, stars at the right.
        It fires the chooser's row callbacks with its item's file id; a row
        outside the items does nothing. */
    class RowComponent : public juce::Component
    {
    public:
        explicit RowComponent (GalaxyStackChooser& owner);

        void setRow (int newRow);
        int getRow() const noexcept { return row; }
        bool isHovered() const noexcept { return hovered; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        GalaxyStackChooser& chooser;
        int row = -1;
        bool hovered = false;
        // The press in progress: a right press never chooses, and a drag
        // fires once and then keeps the release from choosing.
        bool pressWasRight = false;
        bool dragFired = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowComponent)
    };

private:
    // Destroyed in reverse: the list (and its row components) first, then
    // the items, then the callbacks above.
    std::vector<Item> items;
    juce::ListBox list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalaxyStackChooser)
};
