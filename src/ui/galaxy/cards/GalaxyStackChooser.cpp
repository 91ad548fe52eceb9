/*
 * Shows the files of a shared map spot as a scrolling list and turns mouse and key input into
 * callbacks. setItems stores the items and makes the list box refresh, which asks getNumRows and
 * refreshComponentForRow for its rows; these hold just an index and look their item up through
 * itemAt at each use, so they survive a change of items. A press sets two flags that the following
 * drag and release read to tell menu, drag-out and choice apart.
 */
#include "ui/galaxy/cards/GalaxyStackChooser.h"

#include "ui/galaxy/cards/GalaxyRatingStars.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <utility>

GalaxyStackChooser::GalaxyStackChooser()
    : list ("GalaxyStackChooser", this)
{
    setWantsKeyboardFocus (true);
    list.setRowHeight (rowHeight);
    list.updateContent();
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);
}

GalaxyStackChooser::~GalaxyStackChooser() = default;

void GalaxyStackChooser::setItems (std::vector<Item> newItems)
{
    items = std::move (newItems);
    list.updateContent();
    list.scrollToEnsureRowIsOnscreen (0);
    // Twelve items give 9 * 34 + 32 = 338 pixels and the rest scroll; none still leaves room for
    // one row.
    const int rows = juce::jlimit (1, maxVisibleRows, (int) items.size());
    setBounds (getX(), getY(), width, rows * rowHeight + chromeHeight);
    // Going from 9 to 12 items leaves the size as it was, yet the count in the header changes.
    repaint();
}

int GalaxyStackChooser::preferredHeight() const
{
    if (items.empty())
        return rowHeight + chromeHeight;
    return std::min ((int) items.size(), maxVisibleRows) * rowHeight + chromeHeight;
}

// The pointer goes into the vector and is valid until the next setItems.
const GalaxyStackChooser::Item* GalaxyStackChooser::itemAt (int row) const
{
    if (row < 0 || (size_t) row >= items.size())
        return nullptr;
    return &items[(size_t) row];
}

juce::String GalaxyStackChooser::starText (int rating)
{
    return galaxyStarText (rating);
}

void GalaxyStackChooser::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (0xf21b1b22));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 7.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 7.0f, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    g.setFont (makeUiFont (12.0f, juce::Font::bold));
    g.drawText (juce::String ((int) items.size()) + " " + juce::translate ("files here"), 10, 4, getWidth() - 20, 20,
                juce::Justification::centredLeft, true);
}

bool GalaxyStackChooser::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown())
    {
        if (onDismiss)
            onDismiss();
        return true;
    }
    return false;
}

void GalaxyStackChooser::resized()
{
    // For three rows h is 134: below = 130 and top = 24, so the list starts at 26 and is 106 high.
    // Small heights shrink to an empty list instead of a negative size.
    const int h = getHeight();
    const int below = h < 5 ? 0 : h - 4;
    const int top = std::min (below, 24);
    list.setBounds (4, top + 2, std::max (getWidth() - 8, 0), std::max (below - top, 0));
}

int GalaxyStackChooser::getNumRows()
{
    return (int) items.size();
}

void GalaxyStackChooser::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
}

// The list box hands over `existing` here: it must be returned or deleted, or it leaks. Deleting
// null does nothing.
juce::Component* GalaxyStackChooser::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    if (itemAt (rowNumber) == nullptr)
    {
        delete existing;
        return nullptr;
    }

    auto* rowComponent = dynamic_cast<RowComponent*> (existing);
    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new RowComponent (*this);
    }
    rowComponent->setRow (rowNumber);
    // A reused row may keep its index while its item has changed, so it is redrawn regardless.
    rowComponent->repaint();
    return rowComponent;
}

//==============================================================================
GalaxyStackChooser::RowComponent::RowComponent (GalaxyStackChooser& owner)
    : chooser (owner)
{
}

void GalaxyStackChooser::RowComponent::setRow (int newRow)
{
    row = newRow;
}

void GalaxyStackChooser::RowComponent::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (getLocalBounds());
    }

    const auto* item = chooser.itemAt (row);
    if (item == nullptr)
        return;

    const int w = getWidth();
    const auto left = juce::Justification::centredLeft;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawText (item->name, 8, 3, w - 16, 16, left, true);

    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0xcc));
    g.setFont (makeUiFont (10.5f, juce::Font::plain));
    // Ends at w - 72, where the stars begin, so the two do not overlap.
    g.drawText (item->detail, 8, 19, w - 80, 12, left, true);

    if (item->rating > 0)
    {
        g.setColour (juce::Colour (0xfff39c12));
        g.drawText (starText (item->rating), w - 72, 19, 64, 12, juce::Justification::centredRight, false);
    }
}

void GalaxyStackChooser::RowComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GalaxyStackChooser::RowComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GalaxyStackChooser::RowComponent::mouseDown (const juce::MouseEvent& e)
{
    // Both flags are set before any return, so nothing from an earlier press carries over.
    pressWasRight = e.mods.isRightButtonDown();
    dragFired = false;

    const auto* item = chooser.itemAt (row);
    if (item == nullptr || ! pressWasRight)
        return;
    if (chooser.onFileContextMenu)
        chooser.onFileContextMenu (item->fileId, e.getMouseDownScreenPosition());
}

void GalaxyStackChooser::RowComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (dragFired || pressWasRight || ! e.mods.isLeftButtonDown())
        return;
    // The distance is from the press, and exactly 5 is not enough: (3, 4) does nothing, (4, 4) is
    // about 5.7 and drags.
    if (e.position.getDistanceFrom (e.mouseDownPosition) <= dragOutThresholdPixels)
        return;

    const auto* item = chooser.itemAt (row);
    if (item == nullptr)
        return;
    // Set before the callback, so a move that arrives while it runs cannot start a second drag.
    dragFired = true;
    if (chooser.onDragFile)
        chooser.onDragFile (item->fileId);
}

void GalaxyStackChooser::RowComponent::mouseUp (const juce::MouseEvent& e)
{
    // JUCE reports the released button in the release's modifiers; the
    // press's own flag also covers a release whose modifiers were cleared.
    const bool endedDrag = dragFired;
    const bool right = pressWasRight || e.mods.isRightButtonDown();
    // Cleared before the callback below, with `endedDrag` and `right` keeping what this release
    // needs.
    dragFired = false;
    pressWasRight = false;
    if (endedDrag || right)
        return;

    const auto* item = chooser.itemAt (row);
    if (item != nullptr && chooser.onFileChosen)
        chooser.onFileChosen (item->fileId);
}
