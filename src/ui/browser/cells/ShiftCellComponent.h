#pragma once

// What the Octave (column 17) and Semitone (column 19) cells share: a value
// between -limit and +limit shown as "0", "+n" or "-n", with an up and a
// down chevron beside it. A step changes the shown value and reports the new
// one through onChange (with the row's library id; nothing for an
// unavailable row); the editor stores it and writes it back into the rows,
// and the next refresh shows what was stored. Message thread only.

#include "ui/browser/filelist/FileTableModel.h"

#include <functional>

class FileTableModel::ShiftCellComponent : public juce::Component
{
public:
    /** A small chevron pointing up or down, brighter under the pointer. */
    class ChevronButton : public juce::Button
    {
    public:
        enum class Direction { down, up };

        explicit ChevronButton (Direction);
        ~ChevronButton() override;

        Direction getDirection() const noexcept { return direction; }
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        Direction direction;
    };

    ~ShiftCellComponent() override;

    /** Stores the row index and names the buttons after it. */
    void setRow (int rowIndex);
    /** Shows the value clamped to the range; nothing changes when it is shown already. */
    void setValue (int value);
    /** One step up (+1) or down (-1); nothing at the end of the range. */
    void step (int direction);

    int getRowIndex() const noexcept { return rowIndex; }
    int getValue() const noexcept { return value; }
    int getLimit() const noexcept { return limit; }
    juce::String getShownText() const { return label.getText(); }
    ChevronButton& getUpButton() noexcept { return upButton; }
    ChevronButton& getDownButton() noexcept { return downButton; }

    juce::int64 fileId = 0;
    /** A copy of the model's onOctaveChanged or onSemitoneChanged. */
    std::function<void (juce::int64, int)> onChange;

    void resized() override;

protected:
    /** name: "Octave" or "Semitone", used in the buttons' accessible titles. */
    ShiftCellComponent (int limit, const juce::String& name);

private:
    void showValue();

    const int limit;
    const juce::String name;
    int rowIndex = -1;
    int value = 0;
    ChevronButton downButton { ChevronButton::Direction::down };
    ChevronButton upButton { ChevronButton::Direction::up };
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShiftCellComponent)
};
