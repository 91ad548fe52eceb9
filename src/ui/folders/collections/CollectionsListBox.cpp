/*
 * Translates mouse and drag positions into rows, header chips and group positions, and leaves
 * their meaning to the model. Hover and drag go through contentOffset(), which turns a list y into
 * a y within the scrolled rows. During a drag dropInsertIndex holds the group position under the
 * mouse, or -1, and paintOverChildren() draws the line from it. A drop only reports to
 * onGroupDropped; the order is not changed here. The model must outlive the list, whose destructor
 * still calls it.
 */
#include "ui/folders/collections/CollectionsListBox.h"

CollectionsListBox::CollectionsListBox (CollectionsListModel& modelToShow)
    : juce::ListBox ("Collections", &modelToShow), model (modelToShow)
{
    setRowHeight (CollectionsListModel::rowHeight);
    // Rows then react when the button is released, so a press that becomes a drag of a header does
    // not also fold its group.
    setRowSelectedOnMouseDown (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    setOutlineThickness (1);
    addMouseListener (&hoverListener, true);
    model.setListBox (this);
}

CollectionsListBox::~CollectionsListBox()
{
    removeMouseListener (&hoverListener);
    // The model keeps a plain pointer to this list, which would otherwise dangle.
    model.setListBox (nullptr);
}

int CollectionsListBox::contentOffset() const
{
    const auto* view = getViewport();
    return view != nullptr ? view->getViewPositionY() - view->getY() : 0;
}

int CollectionsListBox::rowUnder (int y) const
{
    const int offset = y + contentOffset();
    // Tested before the division, which rounds toward zero and would count a small negative offset
    // as row 0.
    if (offset < 0)
        return -1;
    const int row = offset / getRowHeight();
    return row < model.getNumRows() ? row : -1;
}

int CollectionsListBox::boundaryRowAt (int x, int y) const
{
    if (x >= getWidth())
        return -1;
    // Adding half a row rounds to the nearest boundary: with 24 px rows and no scrolling, y 30
    // gives 42 / 24 = 1 and y 40 gives 52 / 24 = 2.
    const int boundary = (y + contentOffset() + getRowHeight() / 2) / getRowHeight();
    return juce::jlimit (0, model.getNumRows(), boundary);
}

int CollectionsListBox::dropPositionToGroupIndex (int x, int y) const
{
    return model.groupInsertIndexAtBoundary (boundaryRowAt (x, y));
}

void CollectionsListBox::updateHover (const juce::MouseEvent& event, bool exited)
{
    const auto local = event.getEventRelativeTo (this).getPosition();
    const int row = exited || local.x < 0 || local.x >= getWidth() ? -1 : rowUnder (local.y);
    if (onHoverRowChanged)
        onHoverRowChanged (row);
    if (exited)
    {
        if (model.setChipHover (CollectionsListModel::HeaderChip::none))
            repaint();
        return;
    }
    updateChipHover (event);
}

void CollectionsListBox::updateChipHover (const juce::MouseEvent& event)
{
    const auto local = event.getEventRelativeTo (this).getPosition();
    auto chip = CollectionsListModel::HeaderChip::none;
    const int row = local.x >= 0 && local.x < getWidth() ? rowUnder (local.y) : -1;
    if (row >= 0)
    {
        // The model's chip rectangles are relative to the row, so the row's position is
        // subtracted.
        const auto rowBounds = getRowPosition (row, true);
        chip = model.chipAt (row, local - rowBounds.getPosition(), rowBounds.getWidth(), getRowHeight());
    }
    if (model.setChipHover (chip))
        repaint();
}

bool CollectionsListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString().startsWith (CollectionGroups::dragPrefix);
}

void CollectionsListBox::setDropInsertIndex (int index)
{
    dropInsertIndex = index;
    repaint();
}

void CollectionsListBox::itemDragEnter (const SourceDetails& details)
{
    setDropInsertIndex (dropPositionToGroupIndex (details.localPosition.x, details.localPosition.y));
}

void CollectionsListBox::itemDragMove (const SourceDetails& details)
{
    setDropInsertIndex (dropPositionToGroupIndex (details.localPosition.x, details.localPosition.y));
}

void CollectionsListBox::itemDragExit (const SourceDetails&)
{
    setDropInsertIndex (-1);
}

void CollectionsListBox::itemDropped (const SourceDetails& details)
{
    const int index = dropPositionToGroupIndex (details.localPosition.x, details.localPosition.y);
    setDropInsertIndex (-1);
    if (index >= 0 && onGroupDropped)
        onGroupDropped (details.description.toString(), index);
}

void CollectionsListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (dropInsertIndex < 0)
        return;
    const int rows = model.getNumRows();
    const int row = model.groupIndexToRow (dropInsertIndex);
    if (row < 0 || rows == 0)
        return;
    g.setColour (juce::Colour (0xffff8c00));
    // The line straddles the boundary, one pixel above it and one below. Position 4 maps to one
    // past the last row and so draws at the end of the content.
    g.fillRect (0, juce::jmin (row, rows) * getRowHeight() - contentOffset() - 1, getWidth(), 2);
}
