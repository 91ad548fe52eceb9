/*
 * Adds up visible column widths to tell which caption a press hits and whether it lands on the
 * filter funnel. A funnel press goes from mouseDown to the filter callback and skips the toolkit's
 * header; swallowMouse carries that choice on to the later mouse events. The two auto-size menu
 * items likewise go to callbacks, and other presses and items reach the base class.
 */
#include "ui/browser/filters/FilterableBrowseHeader.h"

#include "ui/browser/look/CorvaneLookAndFeel.h"

FilterableBrowseHeader::FilterableBrowseHeader (FilterClicked filterClicked, std::function<void (int)> autoSizeColumn,
                                                std::function<void()> autoSizeAll)
    : onFilterClicked (std::move (filterClicked)),
      onAutoSizeColumn (std::move (autoSizeColumn)),
      onAutoSizeAll (std::move (autoSizeAll))
{
}

FilterableBrowseHeader::~FilterableBrowseHeader() = default;

int FilterableBrowseHeader::columnIdAtX (int x) const
{
    // A negative x would otherwise pass the test below for the first column.
    if (x < 0)
        return 0;
    int right = 0;
    const int shown = getNumColumns (true);
    for (int i = 0; i < shown; ++i)
    {
        const int id = getColumnIdOfIndex (i, true);
        right += getColumnWidth (id);
        // Strictly greater, so a boundary pixel belongs to the column on its right: with widths
        // 100 and 50, x = 100 gives the second column and x = 150 gives 0.
        if (right > x)
            return id;
    }
    return 0;
}

int FilterableBrowseHeader::rightEdgeOf (int columnId) const
{
    int right = 0;
    const int shown = getNumColumns (true);
    for (int i = 0; i < shown; ++i)
    {
        const int id = getColumnIdOfIndex (i, true);
        right += getColumnWidth (id);
        if (id == columnId)
            return right;
    }
    return -1;
}

bool FilterableBrowseHeader::isFilterPress (int x, int y) const
{
    const int id = columnIdAtX (x);
    if (id == 0 || ! CorvaneLookAndFeel::isFilterableColumn (id))
        return false;
    const int right = rightEdgeOf (id);
    // Both ends count: a column ending at 100 reacts from 82 to 94.
    return x >= right - 18 && x <= right - 6 && y >= 0 && y <= getHeight();
}

void FilterableBrowseHeader::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() && isFilterPress (e.x, e.y))
    {
        swallowMouse = true;
        const int id = columnIdAtX (e.x);
        const int right = rightEdgeOf (id);
        const auto area = localAreaToGlobal (juce::Rectangle<int> (right - 20, 0, 20, getHeight()));
        if (onFilterClicked)
            onFilterClicked (id, area);
        return;
    }
    juce::TableHeaderComponent::mouseDown (e);
}

void FilterableBrowseHeader::mouseDrag (const juce::MouseEvent& e)
{
    if (swallowMouse)
    {
        swallowMouse = false;
        return;
    }
    juce::TableHeaderComponent::mouseDrag (e);
}

void FilterableBrowseHeader::mouseUp (const juce::MouseEvent& e)
{
    // The toolkit sorts on the release of a click, so passing this one on would sort the column
    // besides opening its filter.
    if (swallowMouse)
    {
        swallowMouse = false;
        return;
    }
    juce::TableHeaderComponent::mouseUp (e);
}

void FilterableBrowseHeader::addMenuItems (juce::PopupMenu& menu, int columnIdClicked)
{
    menu.addItem (autoSizeColumnItemId, TRANS ("Auto-size this column"), columnIdClicked != 0);
    menu.addItem (autoSizeAllItemId, TRANS ("Auto-size all columns"), getNumColumns (true) > 0);
    menu.addSeparator();
    juce::TableHeaderComponent::addMenuItems (menu, columnIdClicked);
}

void FilterableBrowseHeader::reactToMenuItem (int menuReturnId, int columnIdClicked)
{
    // The toolkit's own entries use column ids as item ids, so these two constants must stay
    // different from every column id.
    if (menuReturnId == autoSizeColumnItemId)
    {
        if (onAutoSizeColumn)
            onAutoSizeColumn (columnIdClicked);
        return;
    }
    if (menuReturnId == autoSizeAllItemId)
    {
        if (onAutoSizeAll)
            onAutoSizeAll();
        return;
    }
    juce::TableHeaderComponent::reactToMenuItem (menuReturnId, columnIdClicked);
}
