/*
 * Keeps one clamped number and the two chevrons that move it. Clicks go through step, which
 * changes the value, redraws and then reports; values from the table come in through setValue,
 * which redraws but never reports, so a refresh cannot come back as an edit. Both end in
 * showValue, which keeps the text and the buttons' enabled states in line with the value.
 */
#include "ui/browser/cells/ShiftCellComponent.h"

#include <algorithm>

//==============================================================================
FileTableModel::ShiftCellComponent::ChevronButton::ChevronButton (Direction d) : juce::Button ({}), direction (d)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

FileTableModel::ShiftCellComponent::ChevronButton::~ChevronButton() = default;

void FileTableModel::ShiftCellComponent::ChevronButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The chevron keeps 5 px free at the sides and 4 px above and below: a 20 x 12 button gives a
    // width of 10 and a bottom at 8. In smaller buttons the size stops at zero instead of going
    // negative.
    const float f = (float) std::max (0, getWidth() - 10);
    const float bottom = (float) (std::max (0, getHeight() - 8) + 4);
    const float tipY = direction == Direction::up ? 4.0f : bottom;
    const float endY = direction == Direction::up ? bottom : 4.0f;

    juce::Path chevron;
    chevron.startNewSubPath (5.0f, endY);
    chevron.lineTo (5.0f + f / 2.0f, tipY);
    chevron.lineTo (5.0f + f, endY);

    juce::uint8 alpha = 217;
    if (! isEnabled())
        alpha = 76;
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        alpha = 255;
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
FileTableModel::ShiftCellComponent::ShiftCellComponent (int limitToUse, const juce::String& nameToUse) : limit (limitToUse), name (nameToUse)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font (12.0f, juce::Font::bold));
    addAndMakeVisible (downButton);
    addAndMakeVisible (upButton);
    addAndMakeVisible (label);
    upButton.onClick = [this] { step (1); };
    downButton.onClick = [this] { step (-1); };
    // Needed for a new cell: setValue (0) returns early because value is 0 already, so the label
    // would stay empty.
    showValue();
}

FileTableModel::ShiftCellComponent::~ShiftCellComponent() = default;

void FileTableModel::ShiftCellComponent::setRow (int newRowIndex)
{
    rowIndex = newRowIndex;
    const juce::String rowText = ", row " + juce::String (newRowIndex + 1);
    upButton.setTitle (name + " up" + rowText);
    downButton.setTitle (name + " down" + rowText);
}

void FileTableModel::ShiftCellComponent::setValue (int newValue)
{
    // With a limit of 4, a 7 is shown as 4.
    newValue = juce::jlimit (-limit, limit, newValue);
    if (newValue == value)
        return;
    value = newValue;
    showValue();
}

void FileTableModel::ShiftCellComponent::step (int direction)
{
    // Only the sign of direction counts, so step (3) also moves by one.
    if ((direction > 0 && value >= limit) || (direction < 0 && value <= -limit) || direction == 0)
        return;
    value += direction > 0 ? 1 : -1;
    showValue();
    if (onChange && fileId > 0)
    {
        // The handler refreshes the table, which may replace this cell.
        const auto notify = onChange;
        notify (fileId, value);
    }
}

void FileTableModel::ShiftCellComponent::showValue()
{
    label.setText (value > 0 ? "+" + juce::String (value) : juce::String (value), juce::dontSendNotification);
    downButton.setEnabled (value > -limit);
    upButton.setEnabled (value < limit);
}

void FileTableModel::ShiftCellComponent::resized()
{
    // The buttons share a 20 px column on the right; in a narrower cell the label shrinks to
    // nothing. Halving rounds down, so a height of 25 gives two buttons of 12.
    const int buttonsX = std::max (0, getWidth() - 20);
    label.setBounds (0, 0, buttonsX, getHeight());
    upButton.setBounds (buttonsX, 0, 20, getHeight() / 2);
    downButton.setBounds (buttonsX, getHeight() / 2, 20, getHeight() / 2);
}
