/*
 * Shows the name parts as a row of chips that wraps onto new lines, where a click switches a chip
 * and a drag moves it. The order of the chips vector is the order on screen, and during a drag it
 * stays as it was: layoutOrder() only previews the new place, and finishDrag() makes it real on
 * release. A press runs from mouseDown() through mouseDrag() to mouseUp(), tied together by
 * pressedIndex, which is -1 when no chip is held. Clicks and finished drags are reported only
 * after that state has been cleared.
 */
#include "ui/rename/cards/BatchRenameChipRow.h"

#include <algorithm>

using CorvaneRename::InfoPart;

BatchRenameChipRow::BatchRenameChipRow (const std::vector<InfoPart>& parts)
{
    for (auto part : parts)
    {
        Chip chip;
        chip.part = part;
        // The toggles live on the heap, so they stay at the same address when the vector grows or
        // is sorted; setVisibleOrder() relies on that to find a pressed chip again.
        chip.toggle = std::make_unique<PillToggle> (chipLabel (part), PillToggle::chip);
        // The row tells a click from a drag, so the chips must not see the
        // press; nor the space bar, which would switch a chip unreported.
        chip.toggle->setInterceptsMouseClicks (false, false);
        chip.toggle->setWantsKeyboardFocus (false);
        addAndMakeVisible (*chip.toggle);
        chips.push_back (std::move (chip));
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (juce::translate ("Click to switch on or off, drag to change the order"));
}

BatchRenameChipRow::~BatchRenameChipRow() = default;

juce::String BatchRenameChipRow::chipLabel (InfoPart part)
{
    switch (part)
    {
        case InfoPart::wordStem: return juce::translate ("Word stem");
        case InfoPart::keepOldName: return juce::translate ("Keep old name");
        case InfoPart::type: return juce::translate ("Type");
        case InfoPart::bpm: return juce::translate ("BPM");
        case InfoPart::key: return juce::translate ("Key");
        case InfoPart::bars: return juce::translate ("Bars");
        case InfoPart::genre: return juce::translate ("Genre");
        case InfoPart::folder: return juce::translate ("Folder");
    }
    return {};
}

// Fills lines from left to right. Supposing a gap of 6, widths of 60, 50 and 40 in 120 px give x =
// 0 and 66, and the third chip, which would start at 122, opens a new line.
std::vector<juce::Rectangle<int>> BatchRenameChipRow::flowLayout (const std::vector<int>& widths, int availableWidth)
{
    std::vector<juce::Rectangle<int>> boxes;
    boxes.reserve (widths.size());
    int x = 0, y = 0;
    for (int width : widths)
    {
        // The first chip of a line stays there even when it is too wide, as a new line would give
        // it no more room.
        if (x > 0 && x + width > availableWidth)
        {
            x = 0;
            y += lineStep;
        }
        boxes.emplace_back (x, y, width, chipHeight);
        x += width + chipGap;
    }
    return boxes;
}

bool BatchRenameChipRow::isPartEnabled (InfoPart part) const
{
    for (const auto& chip : chips)
        if (chip.part == part)
            return chip.toggle->getToggleState();
    return false;
}

// Does not call onChipToggled, which is kept for clicks by the user.
void BatchRenameChipRow::setPartEnabled (InfoPart part, bool on)
{
    for (auto& chip : chips)
    {
        if (chip.part != part)
            continue;
        chip.toggle->setOn (on, true);
        chip.toggle->repaint();
    }
}

void BatchRenameChipRow::setVisibleOrder (const std::vector<InfoPart>& order)
{
    // A part missing from the order ranks behind all the others, and the stable sort keeps such
    // chips in their present sequence. Chips type, bpm, key with the order key, bpm become key,
    // bpm, type.
    const auto rank = [&order] (InfoPart part) {
        return (size_t) std::distance (order.begin(), std::find (order.begin(), order.end(), part));
    };

    // A press in progress follows its chip to the chip's new place.
    const PillToggle* pressed = pressedIndex >= 0 ? chips[(size_t) pressedIndex].toggle.get() : nullptr;
    std::stable_sort (chips.begin(), chips.end(),
                      [&rank] (const Chip& a, const Chip& b) { return rank (a.part) < rank (b.part); });
    if (pressed != nullptr)
        for (size_t i = 0; i < chips.size(); ++i)
            if (chips[i].toggle.get() == pressed)
                pressedIndex = (int) i;

    // The old hover index may now stand for another chip, so it is dropped until the mouse moves
    // again.
    setHoverIndex (-1);
    layoutChips();
}

std::vector<InfoPart> BatchRenameChipRow::getDisplayOrder() const
{
    std::vector<InfoPart> order;
    order.reserve (chips.size());
    for (const auto& chip : chips)
        order.push_back (chip.part);
    return order;
}

// The row keeps a plain pointer and does not own the component, which must therefore stay alive
// for as long as the row lays out its chips.
void BatchRenameChipRow::attachToWordStemChip (juce::Component& component)
{
    for (auto& chip : chips)
        if (chip.part == InfoPart::wordStem)
            chip.attached = &component;
    addAndMakeVisible (component);
    layoutChips();
}

// Chip and attached field count as one width, so a line break cannot part them.
int BatchRenameChipRow::chipWidth (const Chip& chip) const
{
    return chip.toggle->getIdealWidth() + (chip.attached != nullptr ? attachedGap + attachedWidth : 0);
}

// Computed from the chips alone, without touching their bounds, so an owner can ask before it
// sizes the row. An empty row still takes one line.
int BatchRenameChipRow::getHeightForWidth (int width) const
{
    std::vector<int> widths;
    for (const auto& chip : chips)
        widths.push_back (chipWidth (chip));
    const auto boxes = flowLayout (widths, width);
    return boxes.empty() ? chipHeight : boxes.back().getBottom();
}

int BatchRenameChipRow::chipAt (juce::Point<int> position) const
{
    for (size_t i = 0; i < chips.size(); ++i)
        if (chips[i].toggle->getBounds().contains (position))
            return (int) i;
    return -1;
}

// Counts the chips that would come before the mouse if the pressed one were taken out. With boxes
// at 0 to 60 and 66 to 116 on one line, x = 80 is past the middle of the first (30) but not of the
// second (91), which gives 1.
int BatchRenameChipRow::dropIndexAt (juce::Point<int> position) const
{
    std::vector<int> widths;
    for (size_t i = 0; i < chips.size(); ++i)
        if ((int) i != pressedIndex)
            widths.push_back (chipWidth (chips[i]));

    int index = 0;
    for (const auto& box : flowLayout (widths, getWidth()))
    {
        // Chips on lines above count whatever their x. The 3 px let a mouse slightly above or
        // below a line still belong to it.
        const bool lineAbove = box.getBottom() + 3 <= position.y;
        const bool sameLine = box.getY() - 3 <= position.y && position.y < box.getBottom() + 3;
        if (lineAbove || (sameLine && box.getX() + box.getWidth() / 2 < position.x))
            ++index;
    }
    return index;
}

// Gives indices into chips in the sequence to be drawn. With four chips, chip 0 pressed and a drop
// index of 2, the rest is 1, 2, 3 and the result 1, 2, 0, 3.
std::vector<size_t> BatchRenameChipRow::layoutOrder() const
{
    std::vector<size_t> order;
    for (size_t i = 0; i < chips.size(); ++i)
        if (! (dragging && (int) i == pressedIndex))
            order.push_back (i);
    if (dragging && pressedIndex >= 0)
    {
        const auto at = (size_t) juce::jlimit (0, (int) order.size(), dropIndex);
        order.insert (order.begin() + (std::ptrdiff_t) at, (size_t) pressedIndex);
    }
    return order;
}

void BatchRenameChipRow::layoutChips()
{
    const auto order = layoutOrder();
    std::vector<int> widths;
    for (auto index : order)
        widths.push_back (chipWidth (chips[index]));
    const auto boxes = flowLayout (widths, getWidth());

    for (size_t k = 0; k < order.size(); ++k)
    {
        if (dragging && (int) order[k] == pressedIndex)
            continue;   // it follows the mouse; its box is the gap
        auto& chip = chips[order[k]];
        const int ideal = chip.toggle->getIdealWidth();
        chip.toggle->setBounds (boxes[k].getX(), boxes[k].getY(), juce::jmax (0, ideal), chipHeight);
        if (chip.attached != nullptr)
            chip.attached->setBounds (boxes[k].getX() + ideal + attachedGap, boxes[k].getY(), attachedWidth, chipHeight);
    }
}

void BatchRenameChipRow::resized()
{
    layoutChips();
}

void BatchRenameChipRow::setHoverIndex (int index)
{
    if (hoverIndex == index)
        return;
    hoverIndex = index;
    repaint();
}

void BatchRenameChipRow::mouseDown (const juce::MouseEvent& event)
{
    dragging = false;
    pressedIndex = isEnabled() ? chipAt (event.getPosition()) : -1;
    // Remembers where inside the chip the press fell, so the chip does not jump to the mouse when
    // the drag starts.
    if (pressedIndex >= 0)
        grabOffset = event.getPosition() - chips[(size_t) pressedIndex].toggle->getPosition();
}

void BatchRenameChipRow::mouseDrag (const juce::MouseEvent& event)
{
    if (pressedIndex < 0)
        return;
    // Small movements still count as a click. Once the drag has begun, moving back near the start
    // does not end it.
    if (! dragging && event.getDistanceFromDragStart() < dragThreshold)
        return;

    dragging = true;
    setHoverIndex (-1);
    // Has to be known before layoutChips() below, which opens the gap at this place.
    dropIndex = dropIndexAt (event.getPosition());

    auto& chip = chips[(size_t) pressedIndex];
    const auto topLeft = event.getPosition() - grabOffset;
    chip.toggle->setTopLeftPosition (topLeft);
    chip.toggle->toFront (false);
    if (chip.attached != nullptr)
    {
        chip.attached->setBounds (chip.toggle->getRight() + attachedGap, topLeft.y, attachedWidth, chip.toggle->getHeight());
        chip.attached->toFront (false);
    }
    layoutChips();
}

void BatchRenameChipRow::mouseUp (const juce::MouseEvent&)
{
    if (pressedIndex < 0)
        return;
    if (dragging)
    {
        finishDrag();
        return;
    }

    auto& chip = chips[(size_t) pressedIndex];
    const bool on = ! chip.toggle->getToggleState();
    chip.toggle->setOn (on, false);
    // The press is over before the callback runs, so an owner that changes the order from there
    // finds no chip held.
    pressedIndex = -1;
    if (onChipToggled)
        onChipToggled (chip.part, on);
}

void BatchRenameChipRow::finishDrag()
{
    auto moved = std::move (chips[(size_t) pressedIndex]);
    // The chip is taken out before the place is used, because dropIndex counts only the other
    // chips.
    chips.erase (chips.begin() + pressedIndex);
    const int at = juce::jlimit (0, (int) chips.size(), dropIndex);
    chips.insert (chips.begin() + at, std::move (moved));
    // Cleared before the layout, which would otherwise skip the dropped chip and leave it under
    // the mouse.
    dragging = false;
    pressedIndex = -1;
    layoutChips();
    if (onOrderChanged)
        onOrderChanged (getDisplayOrder());
}

// A row switched off in the middle of a press forgets it, so a dragged chip
// does not stay where the mouse left it.
void BatchRenameChipRow::cancelPress()
{
    const bool wasDragging = dragging;
    dragging = false;
    pressedIndex = -1;
    // The vector was not changed during the drag, so a plain layout puts the chip back in its old
    // place.
    if (wasDragging)
        layoutChips();
}

void BatchRenameChipRow::enablementChanged()
{
    if (! isEnabled())
    {
        // Later drag and release events of the same press then find pressedIndex at -1 and do
        // nothing.
        cancelPress();
        setHoverIndex (-1);
    }
    setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void BatchRenameChipRow::mouseMove (const juce::MouseEvent& event)
{
    setHoverIndex (isEnabled() ? chipAt (event.getPosition()) : -1);
}

void BatchRenameChipRow::mouseExit (const juce::MouseEvent&)
{
    setHoverIndex (-1);
}

// The chips are child components and would cover anything drawn in paint(), so the highlight goes
// on top of them.
void BatchRenameChipRow::paintOverChildren (juce::Graphics& g)
{
    if (! isEnabled() || hoverIndex < 0 || hoverIndex >= (int) chips.size())
        return;
    const auto b = chips[(size_t) hoverIndex].toggle->getBounds();
    // Half a pixel in on each side puts the 1 px outline on whole pixels: a chip of 80 x 24 would
    // give an area of 79 x 23 and a radius of 11.5.
    const juce::Rectangle<float> area ((float) b.getX() + 0.5f, (float) b.getY() + 0.5f, (float) juce::jmax (0, b.getWidth() - 1),
                                       (float) juce::jmax (0, b.getHeight() - 1));
    const float radius = (float) (b.getHeight() - 1) / 2.0f;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
    g.fillRoundedRectangle (area, radius);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (area, radius, 1.0f);
}
