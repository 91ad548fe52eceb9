#pragma once

// The rows of the sidebar's collections list and how they paint and react.
//
// Rows, top to bottom: four fixed collections (All Files, Favorites, Recent,
// Unrated), then one header per group in the stored group order
// ("browseCollGroupOrder"), each followed by its items while the group is
// expanded: the twelve key roots, the three tempo buckets, the enabled
// genres, the enabled smart collections. The expanded flags and the By Key
// chips ("maj", "min") persist in the settings; the hover row, the chip under
// the mouse and the selected row do not.
//
// Message thread only. The model reaches the window through the std::function
// members below, so it runs (and is tested) without a window: the window
// fills them, and an empty one reads as "nothing" (no genres, no count, no
// active collection).
//
// Rows are rebuilt by rebuildRows (the window's general rebuild), by
// toggleGroup, moveGroup and the chips; each of those but rebuildRows itself
// then calls onRowsChanged so the window updates the list box and the
// section header's count.

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/folders/collections/CollectionGroups.h"
#include "ui/widgets/painters/TextFitting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

class CollectionsListModel : public juce::ListBoxModel
{
public:
    enum class RowType { fixed = 0, header = 1, item = 2 };

    struct Row
    {
        RowType type = RowType::fixed;
        juce::String label;
        ActiveCollection collection;   // what a click activates; All Files for a header
        int group = 0;                 // the header's or item's group; 0 for fixed rows
        juce::String icon;             // smart collections only
        juce::uint32 colour = 0;       // smart collections only
    };

    /** What a row's context menu asks of the window. */
    enum class MenuAction { openInNewTab, pin, edit, rename, remove, clearRecent, openGenreWizard };

    /** The chips of the group headers, as the mouse can be over them: the By
        Key header's two mode chips and the By Genre header's editor chip. */
    enum class HeaderChip { none = 0, major = 1, minor = 2, genreEditor = 3 };

    static constexpr int numFixedRows = 4;
    static constexpr int rowHeight = 21;

    explicit CollectionsListModel (CorvaneSettings settings);

    //==========================================================================
    // Filled by the window.
    std::function<juce::StringArray()> getEnabledGenres;
    std::function<std::vector<FlexibleCollection>()> getEnabledSmartCollections;
    std::function<const std::vector<ActiveCollection>&()> getActiveCollections;
    /** A folder of the tree is part of the scope (counts are drawn dimmed). */
    std::function<bool()> isFolderSelected;
    /** The count of a collection key; nullopt while it is not known ("..."). */
    std::function<std::optional<int> (const juce::String& key)> getCount;
    /** The window is changing list selections itself: selection callbacks are ignored. */
    std::function<bool()> isSelectionSuppressed;
    /** A collection row was clicked; additive when Ctrl/Cmd was held. */
    std::function<void (const ActiveCollection&, bool additive)> onCollectionClicked;
    /** The model never calls this; pinned collection chips use it. */
    std::function<void (const ActiveCollection&)> onCollectionChosen;
    std::function<void (const Row&)> onRowDoubleClicked;
    std::function<void (const Row&, MenuAction)> onMenuAction;
    /** Whether the window can carry out a menu action yet; menus leave out
        the others. Unset: all can. */
    std::function<bool (MenuAction)> isMenuActionAvailable;
    /** The same for one row, asked after isMenuActionAvailable agreed; unset: yes. */
    std::function<bool (const Row&, MenuAction)> isRowMenuActionAvailable;
    /** A By Key chip switched; the mode is already saved and the rows rebuilt. */
    std::function<void()> onKeyModeChanged;
    /** The Smart Collections group was just expanded: its counts are due. */
    std::function<void()> onSmartCollectionsExpanded;
    std::function<void()> onRowsChanged;
    std::function<void()> onHideSelectionHighlights;
    /** The By Genre header's editor chip was pressed. */
    std::function<void()> onOpenGenreEditor;

    //==========================================================================
    void rebuildRows();
    const std::vector<Row>& getRows() const noexcept { return rows; }
    const Row* getRow (int row) const noexcept;

    const CollectionGroups::Order& getGroupOrder() const noexcept { return groupOrder; }
    /** Moves a group to an insert position among the groups; saves and
        rebuilds only when the order changes. */
    void moveGroup (int group, int position);
    void toggleGroup (int group);
    void setGroupExpanded (int group, bool expanded);
    bool isGroupExpanded (int group) const;
    /** A header's row key ("CollGroup:" + name) toggled to `expanded`; any
        other key changes nothing. */
    void setGroupExpandedByKey (const juce::String& rowKey, bool expanded);

    bool getKeyShowMajor() const noexcept { return keyShowMajor; }
    bool getKeyShowMinor() const noexcept { return keyShowMinor; }
    /** 0 all modes, 1 major, 2 minor, from the chips. */
    int getKeyRootMode() const noexcept;
    void toggleKeyModeFilter (bool major);

    /** The first collection row whose key equals the collection's, or -1. */
    int indexOfCollection (const ActiveCollection& collection) const;
    int nonHeaderRowCount() const;
    /** The header row of the group at `position` of the order, or -1. */
    int headerRowOfGroupAt (int position) const;
    /** The group insert position of a drop at row boundary `boundaryRow`
        (-1 outside the list): the groups whose header lies above it (at
        least above the fixed rows). */
    int groupInsertIndexAtBoundary (int boundaryRow) const;
    /** The row on whose top edge a group insert position is drawn; the row
        count for the end. */
    int groupIndexToRow (int position) const;

    /** The chip under a point in a By Key header's own coordinates. */
    static HeaderChip keyChipAt (juce::Point<int> position, int width, int height);
    /** The chip under a point of header row `row`, in the row's own coordinates. */
    HeaderChip chipAt (int row, juce::Point<int> position, int width, int height) const;

    /** The section header above the list has no room for its "Genres"
        button at a narrow sidebar: the By Genre header row then carries the
        same action as a chip, so the genre editor stays one click away.
        True when the value changed (the list then repaints). */
    bool setGenreEditorChipShown (bool shown);
    bool isGenreEditorChipShown() const noexcept { return genreEditorChipShown; }
    /** The editor chip's rectangle in a By Genre header's own coordinates. */
    static juce::Rectangle<int> genreEditorChipArea (int width, int height);
    HeaderChip getChipHover() const noexcept { return chipHover; }
    /** True when the value changed (the list then repaints). */
    bool setChipHover (HeaderChip chip);
    int getHoverRow() const noexcept { return hoverRow; }
    bool setHoverRow (int row);

    bool areCountsShown() const noexcept { return countsShown; }
    void setCountsShown (bool shown) { countsShown = shown; }

    int getSelectedRow() const noexcept { return selectedRow; }
    /** The list box whose selection the model keeps on the primary row. */
    void setListBox (juce::ListBox* box) noexcept { listBox = box; }
    /** Selects the list's selected row, or nothing when that is no
        collection row. */
    void reselectPrimaryRow();
    /** The primary active collection's row becomes the selected row (none
        when no collection is active), and the list shows it. */
    void showPrimaryActiveCollection();

    /** The entries of a row's context menu: item ids and texts as the user
        sees them, 0 for a separator. Empty for a row without a menu. */
    std::vector<std::pair<int, juce::String>> menuItemsFor (int row) const;
    /** What a menu item id means on that row; nullopt for none. */
    std::optional<MenuAction> menuActionFor (int row, int itemId) const;

    //==========================================================================
    // juce::ListBoxModel
    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    juce::String getTooltipForRow (int row) override;

    /** A click on a row with the left button (menu = false) or the popup
        button, at `position` in the row's coordinates. */
    void handleRowClick (int row, juce::Point<int> position, int rowWidth, bool menu, bool additive);

    static void paintHeaderChip (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, bool on,
                                 bool hovered);

    /** Where a group header's upper-cased name is drawn (right of its
        chevron, left of its chips), in the row's own coordinates. */
    juce::Rectangle<int> headerLabelArea (int group, int width, int height) const;
    /** A header's upper-cased name laid out for `width`: squeezed to at
        most 80 % before it is cut (not whole then). */
    static FittedText fitHeaderLabel (const juce::String& label, int width);

private:
    bool isActive (const ActiveCollection& collection) const;
    bool isPrimary (const ActiveCollection& collection) const;
    void afterRowsChanged();
    int primaryRow() const;
    std::vector<std::pair<int, juce::String>> allMenuItemsFor (int row) const;
    std::optional<MenuAction> actionOf (int row, int itemId) const;
    void paintHeader (juce::Graphics&, const Row&, int width, int height);
    void paintCollection (juce::Graphics&, int rowIndex, const Row&, int width, int height, bool rowIsSelected);
    void showMenu (int row);

    CorvaneSettings settings;
    std::vector<Row> rows;
    CollectionGroups::Order groupOrder;
    std::array<bool, CollectionGroups::numGroups> expanded {};
    bool keyShowMajor = false, keyShowMinor = false;
    bool countsShown = true;
    HeaderChip chipHover = HeaderChip::none;
    bool genreEditorChipShown = false;
    int hoverRow = -1;
    int selectedRow = -1;
    bool reselecting = false;
    juce::ListBox* listBox = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CollectionsListModel)
};
