#pragma once

// ColumnFilterBar: the column filters of the active tab. It owns the
// filters in force and the chips bar that shows and removes them, and it
// installs the file table's header, whose funnels open a column's popup in a
// call-out and whose menu sizes columns to their content. Every change, from
// a popup's Apply or Clear or a chip, goes through one step: chips and header
// marks again, the filters and the tabs saved, the list refreshed (the file
// list area). The file list area's tabs put their own filters in on a switch.
// Message thread only; a popup's Apply and Clear do nothing once the window
// is closing.

#include "ui/browser/editor/WindowContext.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "ui/browser/filters/ColumnFilterChipsBar.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ColumnFilterBar
{
public:
    explicit ColumnFilterBar (WindowContext& context);
    ~ColumnFilterBar();

    void buildColumnFilterControls();

    // Applying a change.
    /** Rebuilds the chips and marks, saves "browseColumnFilters" and the
        tabs, refreshes the list and records the change. */
    void onColumnFiltersChanged();
    /** The chips and marks of the filters now in force, without a refresh. */
    void showColumnFilterState();
    /** The header marks the columns whose filter is active. */
    void refreshColumnFilterIndicators();
    void removeColumnFilterByKind (int kind);
    void clearAllColumnFilters();

    // The popups: the header's funnels, the eight popups and their Apply and Clear.
    /** The column's popup in a call-out box at the area; other columns open nothing. */
    void showColumnFilterPopup (int columnId, juce::Rectangle<int> screenArea);
    /** The popup for a column, wired to apply to this window; null for a
        column without a filter. */
    std::unique_ptr<juce::Component> createColumnFilterPopup (int columnId);

    const BrowseColumnFilters& getColumnFilters() const noexcept { return columnFilters; }
    ColumnFilterChipsBar& getColumnFilterChips() noexcept { return columnFilterChips; }
    CorvaneLookAndFeel& getEditorLookAndFeel() noexcept { return ctx.lookAndFeel; }

    // The file list area writes the filters directly: the saved ones when the
    // window opens, and the entering tab's own on a switch.
    BrowseColumnFilters columnFilters;

private:
    WindowContext& ctx;

    void autoSizeColumn (int columnId);

    ColumnFilterChipsBar columnFilterChips;

    JUCE_DECLARE_NON_COPYABLE (ColumnFilterBar)
};
