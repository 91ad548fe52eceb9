/*
 * Draws the before/after table and turns mouse and keyboard input into callbacks, without changing
 * a row itself. Header and rows take their columns from one computation, the header shifted by the
 * list box's position, so cells, band and dividers line up. A divider drag runs from mouseDown
 * through mouseDrag to mouseUp and writes one of the two stored widths, which are read afresh at
 * the next paint. An inline edit is open while editingRow is 0 or more: beginEdit lays the editor
 * over the row, commitEdit closes it and reports a changed text.
 */
#include "ui/rename/list/BatchRenamePreviewList.h"

namespace
{
const juce::Colour listBand (0xff2e2214), listBandEdge (0xff6a4410), listLines (0xff3a3a3a), listAccent (0xffff8c00),
    listMainText (0xffe8e8e8), listGrey (0xff8a8a8a), listDimmed (0x998a8a8a), listRed (0xffe04040),
    listAmber (0xffffc24b), listGreen (0xff4caf50), listDark (0xff141414), listCheck (0xff3d85c6);

// A plain char literal given to juce::String has to be ASCII, so these UTF-8 bytes go through
// CharPointer_UTF8.
const juce::String checkMark = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93"));
const juce::String rightArrow = juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92"));

// Takes an int because the row stores its kind as one; plain, excluded and any unknown value fall
// to grey.
juce::Colour statusColourOf (int kind)
{
    switch (kind)
    {
        case BatchRenamePreviewRow::conflict:
        case BatchRenamePreviewRow::notRenamed: return listRed;
        case BatchRenamePreviewRow::note: return listAmber;
        case BatchRenamePreviewRow::renamed: return listGreen;
        default: return listGrey;
    }
}
} // namespace

BatchRenamePreviewList::BatchRenamePreviewList()
{
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    // Transparent, so that the new-name band which paint draws on this component shows through
    // behind the rows.
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.setOutlineThickness (0);
    listBox.getViewport()->setSingleStepSizes (rowHeight, rowHeight);
    addAndMakeVisible (listBox);

    editor.setFont (juce::Font (12.0f, juce::Font::plain));
    editor.onReturnKey = [this] { commitEdit (true); };
    editor.onEscapeKey = [this] { commitEdit (false); };
    // Clicking elsewhere keeps the typed text, as Return does; only Escape drops it.
    editor.onFocusLost = [this] { commitEdit (true); };
    // Added after the list box, so it lies on top of it, and hidden until beginEdit shows it.
    addChildComponent (editor);
}

BatchRenamePreviewList::~BatchRenamePreviewList()
{
    // The list box holds a bare pointer to this object as its model, so it is cleared before the
    // members go.
    listBox.setModel (nullptr);
}

void BatchRenamePreviewList::setRows (std::vector<Row> newRows)
{
    rows = std::move (newRows);
    // updateContent picks up a changed number of rows; the repaint covers rows whose content
    // changed while their number stayed the same.
    listBox.updateContent();
    listBox.repaint();
}

void BatchRenamePreviewList::setColumnWidths (int oldWidth, int noteWidth)
{
    // Stored as given, without limits: compute trims them to the width at hand, so a wide setting
    // comes back when the window grows again.
    oldColumnWidth = oldWidth;
    noteColumnWidth = noteWidth;
    columnsChanged();
}

void BatchRenamePreviewList::columnsChanged()
{
    listBox.repaint();
    repaint();
}

void BatchRenamePreviewList::setEditable (bool shouldBeEditable)
{
    editable = shouldBeEditable;
    if (! editable)
        commitEdit (false);
}

void BatchRenamePreviewList::showResultHeaders()
{
    resultHeaders = true;
    repaint();
}

int BatchRenamePreviewList::visibleRowWidth() const
{
    return listBox.getVisibleRowWidth();
}

BatchRenamePreviewColumns BatchRenamePreviewList::rowColumns (int width, int height) const
{
    return BatchRenamePreviewColumns::compute (width, height, oldColumnWidth, noteColumnWidth);
}

BatchRenamePreviewColumns BatchRenamePreviewList::headerColumns() const
{
    // Uses the row width without the scroll bar, as the rows do; with the full width the header's
    // dividers would stand off from the columns below.
    auto c = rowColumns (visibleRowWidth(), headerHeight);
    const int dx = listBox.getX();
    // The pointers lead into c itself, so the shift changes the copy that is returned.
    for (auto* r : { &c.check, &c.oldName, &c.arrow, &c.newName, &c.note })
        *r = r->translated (dx, 0);
    return c;
}

void BatchRenamePreviewList::resized()
{
    // The list starts 4 px below the header and ends 4 px above the bottom: at height 400 it runs
    // from 44 for 400 - 40 - 8 = 352 px, to 396.
    listBox.setBounds (listInset, headerHeight + 4, juce::jmax (0, getWidth() - 2 * listInset),
                       juce::jmax (0, juce::jmax (0, getHeight() - headerHeight) - listInset));
}

void BatchRenamePreviewList::paintHeaderCell (juce::Graphics& g, juce::Rectangle<int> cell, juce::Colour colour,
                                              const juce::String& title, const juce::String& subtitle)
{
    if (cell.isEmpty())
        return;
    const auto text = cell.withTrimmedLeft (4).withTrimmedRight (4);
    g.setColour (colour);
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    if (resultHeaders)
    {
        g.drawText (title, text, juce::Justification::centredLeft, true);
        return;
    }
    // In the 40 px header the title sits at the bottom of 6 to 21 and the subtitle at the top of
    // 21 to 34, so the two lines meet at the split.
    const int split = juce::jmin (21, cell.getHeight());
    g.drawText (title, text.getX(), cell.getY() + 6, text.getWidth(), juce::jmax (0, split - 6),
                juce::Justification::bottomLeft, true);
    g.setColour (listGrey);
    g.setFont (juce::Font (10.0f, juce::Font::plain));
    g.drawText (subtitle, text.getX(), cell.getY() + split, text.getWidth(), cell.getHeight() - split - 6,
                juce::Justification::topLeft, true);
}

void BatchRenamePreviewList::paint (juce::Graphics& g)
{
    const auto c = headerColumns();

    // The new-name band runs down behind every row that paints no tint.
    g.setColour (listBand);
    g.fillRect (c.newName.getX(), 0, c.newName.getWidth(), getHeight());
    g.setColour (listBandEdge);
    g.fillRect (c.newName.getX(), 0, 1, getHeight());

    if (getWidth() > 0)
    {
        g.setColour (listLines);
        g.fillRect (0, headerHeight - 1, getWidth(), 1);
    }

    paintHeaderCell (g, c.oldName, listMainText, resultHeaders ? juce::translate ("Before") : juce::translate ("Now"),
                     juce::translate ("current file name"));
    if (! c.arrow.isEmpty())
    {
        g.setColour (listAccent);
        g.setFont (juce::Font (12.0f, juce::Font::plain));
        g.drawText (rightArrow, c.arrow, juce::Justification::centred, false);
    }
    paintHeaderCell (g, c.newName.withTrimmedLeft (6), listAccent,
                     resultHeaders ? juce::translate ("After") : juce::translate ("After renaming"),
                     juce::translate ("how the file will be named"));
    paintHeaderCell (g, c.note.withTrimmedLeft (6), listMainText, juce::translate ("Remarks"),
                     juce::translate ("hover for details"));

    if (hoverDivider != 0)
    {
        // The line is 2 px wide, centred on the column edge, and stops above the header's bottom
        // line.
        const int x = hoverDivider == 1 ? c.newName.getX() : c.note.getX();
        g.setColour (listAccent);
        g.fillRect (x - 1, 0, 2, headerHeight - 1);
    }
}

int BatchRenamePreviewList::getNumRows()
{
    return (int) rows.size();
}

void BatchRenamePreviewList::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // The list box may ask for rows past the end, for instance to fill the space below the last
    // one.
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) rowNumber];
    const auto c = rowColumns (width, height);
    const int h = height;

    if (row.kind == RowKind::conflict || row.kind == RowKind::note)
    {
        // The tint is opaque and hides the band painted behind the list, so the band is laid over
        // it again at half strength, together with its left edge.
        g.fillAll (juce::Colour (row.kind == RowKind::conflict ? 0xff3a1c1c : 0xff3a321a));
        g.setColour (listBand.withAlpha ((juce::uint8) 0x80));
        g.fillRect (c.newName);
        g.setColour (listBandEdge);
        g.fillRect (c.newName.getX(), 0, 1, h);
    }

    const int boxTop = (h - 14) / 2;
    if (row.included)
    {
        g.setColour (listCheck);
        g.fillRoundedRectangle (6.0f, (float) boxTop, 14.0f, 14.0f, 3.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.drawText (checkMark, 6, boxTop, 14, 14, juce::Justification::centred, false);
    }
    else
    {
        g.setColour (listGrey);
        // A 1 px stroke is centred on its outline, so the half-pixel offset makes the 13 px
        // outline cover the same 14 px square as the filled box.
        g.drawRoundedRectangle (6.5f, (float) boxTop + 0.5f, 13.0f, 13.0f, 3.0f, 1.0f);
    }

    const bool excluded = row.kind == RowKind::excluded;
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.setColour (excluded ? listDimmed : listGrey);
    g.drawText (row.oldName, c.oldName.getX() + 4, 0, juce::jmax (0, c.oldName.getWidth() - 4), h,
                juce::Justification::centredLeft, true);
    g.setColour (excluded ? listDimmed : listAccent);
    g.drawText (rightArrow, c.arrow, juce::Justification::centred, false);

    const bool red = row.kind == RowKind::conflict || row.kind == RowKind::notRenamed;
    // Red goes before dimmed, and what is neither is white, including rows with a note: their
    // warning shows in the tint and the remark.
    g.setColour (red ? listRed : excluded ? listDimmed : juce::Colours::white);
    g.drawText (excluded ? juce::translate ("stays as it is") : row.newName, c.newName.getX() + 6, 0,
                juce::jmax (0, juce::jmax (0, c.newName.getWidth() - 6) - 2), h, juce::Justification::centredLeft, true);

    if (row.remark.isEmpty() || c.note.getWidth() <= 0 || c.note.getHeight() <= 0)
        return;

    const auto status = statusColourOf (row.kind);
    const int x0 = c.note.getX() + 6;
    const int avail = juce::jmax (0, c.note.getWidth() - 6);
    const int iw = juce::jmin (14, avail);
    // With 14 px or more available the icon starts at x0. In a narrower column it is centred on
    // what there is: 8 px gives (8 - 14) / 2 = -3.
    const juce::Rectangle<int> icon (x0 + (iw - 14) / 2, (h - 14) / 2, 14, 14);
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    if (row.kind == RowKind::renamed)
    {
        g.setColour (status);
        g.fillEllipse (icon.toFloat());
        g.setColour (listDark);
        g.drawText (checkMark, icon, juce::Justification::centred, false);
    }
    else
    {
        g.setColour (status);
        g.drawEllipse (icon.toFloat().reduced (0.75f), 1.5f);
        // Conflicts, files that were not renamed and notes get an exclamation mark; plain and
        // excluded rows get an "i".
        const bool warning = row.kind == RowKind::note || red;
        g.drawText (warning ? "!" : "i", icon, juce::Justification::centred, false);
    }

    g.setColour (status);
    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.drawText (row.remark, x0 + iw + 6, 0, juce::jmax (0, juce::jmax (0, avail - iw - 6) - 4), h,
                juce::Justification::centredLeft, true);
}

void BatchRenamePreviewList::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // The whole 24 px column counts, not just the drawn box. The tick itself changes only when the
    // owner hands back new rows.
    if (editable && event.x < BatchRenamePreviewColumns::checkWidth && onRowToggle)
        onRowToggle (row);
}

void BatchRenamePreviewList::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    // An excluded row shows a fixed text in place of its new name, so there is nothing to edit.
    if (! editable || row < 0 || row >= (int) rows.size() || rows[(size_t) row].kind == RowKind::excluded)
        return;
    // event.x counts from the row's left edge, so the row columns apply here, not the shifted
    // header ones.
    const auto column = rowColumns (visibleRowWidth(), rowHeight).newName;
    if (event.x >= column.getX() && event.x < column.getX() + juce::jmax (0, column.getWidth()))
        beginEdit (row);
}

juce::String BatchRenamePreviewList::getTooltipForRow (int row)
{
    // Gives the whole remark, which the column may have cut short.
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].remark : juce::String();
}

void BatchRenamePreviewList::beginEdit (int row)
{
    // An edit still open on another row is reported first. Its callback may replace the rows,
    // which is why the index is tested only afterwards.
    commitEdit (true);
    if (row < 0 || row >= (int) rows.size())
        return;

    editingRow = row;
    editor.setText (rows[(size_t) row].newName, juce::dontSendNotification);
    auto* viewport = listBox.getViewport();
    const auto column = rowColumns (viewport->getViewWidth(), rowHeight).newName;
    // The editor is a child of this component, not of the list box, so the offsets are added up
    // and the scroll position taken off. With the list at 44, the viewport at 0 in it and scrolled
    // by 140, row 10 gives 44 + 280 - 140 + 2 = 186.
    editor.setBounds (listBox.getX() + viewport->getX() + column.getX(),
                      listBox.getY() + viewport->getY() + row * rowHeight - viewport->getViewPositionY() + 2,
                      juce::jmax (0, column.getWidth()), juce::jmax (0, rowHeight - 4));
    editor.setVisible (true);
    editor.toFront (false);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void BatchRenamePreviewList::commitEdit (bool apply)
{
    if (editingRow < 0)
        return;

    // The state is cleared and the editor hidden before the report, so the
    // callback may replace the rows and the focus loss finds no open edit.
    const int row = editingRow;
    editingRow = -1;
    const auto text = editor.getText();
    editor.setVisible (false);

    // setRows leaves an edit open, so the row may be gone by now, and the text is compared with
    // the name the row has now. An unchanged text is not reported, so opening and leaving the
    // editor does not turn a generated name into a typed one.
    if (apply && onNameEdited && row < (int) rows.size() && text != rows[(size_t) row].newName)
        onNameEdited (row, text);
}

int BatchRenamePreviewList::dividerAt (juce::Point<int> position) const
{
    if (position.y >= headerHeight)
        return 0;
    const auto c = headerColumns();
    // The grab zone is 4 px to either side. Where both edges are within reach, the new-name edge
    // wins.
    if (std::abs (position.x - c.newName.getX()) <= 4)
        return 1;
    // A remarks column squeezed to nothing offers no divider.
    if (c.note.getWidth() > 0 && c.note.getHeight() > 0 && std::abs (position.x - c.note.getX()) <= 4)
        return 2;
    return 0;
}

void BatchRenamePreviewList::setHover (int divider)
{
    // mouseMove calls this for every movement, so an unchanged divider costs no repaint; a change
    // redraws the header strip alone.
    if (divider == hoverDivider)
        return;
    hoverDivider = divider;
    setMouseCursor (divider != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    if (getWidth() > 0 && getHeight() > 0)
        repaint (0, 0, getWidth(), juce::jmin (getHeight(), headerHeight));
}

void BatchRenamePreviewList::mouseMove (const juce::MouseEvent& event)
{
    setHover (dividerAt (event.getPosition()));
}

void BatchRenamePreviewList::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer may leave the component; the highlight then stays until mouseUp
    // looks again.
    if (dragDivider == 0)
        setHover (0);
}

void BatchRenamePreviewList::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
    {
        dragDivider = 0;
        return;
    }
    dragDivider = dividerAt (event.getPosition());
    if (dragDivider == 0)
        return;
    // The editor's bounds are set once, in beginEdit, and would not follow the moving columns, so
    // the edit is closed first.
    commitEdit (true);
    const auto c = headerColumns();
    // The drag starts from the width as drawn, since the stored one may be -1 for automatic or
    // larger than what fits.
    dragStartWidth = dragDivider == 1 ? c.oldName.getWidth() : c.note.getWidth();
}

void BatchRenamePreviewList::mouseDrag (const juce::MouseEvent& event)
{
    if (dragDivider == 0)
        return;
    // Measured from the press, not from the last event, so pointer travel beyond a limit has to be
    // undone before the column moves again.
    const int dx = juce::roundToInt (event.position.x - event.mouseDownPosition.x);
    const int room = visibleRowWidth() - BatchRenamePreviewColumns::fixedWidth;
    if (dragDivider == 1)
    {
        const int wanted = dragStartWidth + dx;
        // At row width 900 room is 694: a start of 227 dragged by -200 gives 27 and is raised to
        // 60. The remarks are not counted here; compute narrows them when the current name grows,
        // so at 600 they keep 94.
        oldColumnWidth = wanted < minDraggedWidth ? minDraggedWidth : juce::jmin (wanted, juce::jmax (room, minDraggedWidth));
    }
    else
    {
        // Dragging left widens the remarks column.
        const int wanted = dragStartWidth - dx;
        // The remarks may take only what the current name leaves: 694 - 227 = 467 in the same
        // example. The inner jmax keeps the upper limit from falling below 60 in a narrow window.
        const int oldWidth = headerColumns().oldName.getWidth();
        noteColumnWidth = wanted < minDraggedWidth ? minDraggedWidth
                                                   : juce::jmin (wanted, juce::jmax (room - oldWidth, minDraggedWidth));
    }
    columnsChanged();
}

void BatchRenamePreviewList::mouseUp (const juce::MouseEvent& event)
{
    dragDivider = 0;
    setHover (dividerAt (event.getPosition()));
}

void BatchRenamePreviewList::mouseDoubleClick (const juce::MouseEvent& event)
{
    const int divider = dividerAt (event.getPosition());
    if (divider == 1)
        oldColumnWidth = -1;
    else if (divider == 2)
        noteColumnWidth = -1;
    else
        return;
    columnsChanged();
}
