#pragma once

// A row of info chips that the user switches on and off with a click and
// reorders by dragging. The chips are style-2 PillToggles that take no mouse
// events of their own: the row decides whether a press was a click or a drag
// (4 px, rounded), flows the chips in lines of 22 px with a 6 px gap and
// 28 px line pitch, and, while a chip is dragged, leaves a gap where it will
// land. A chip may carry a component owned elsewhere (the word stem field),
// placed 2 px right of it and moved with it.
//
// States: idle (pressedIndex -1), pressed (a chip index, not dragging) and
// dragging; mouseDown enters pressed, the first drag of 4 px or more enters
// dragging, mouseUp returns to idle after a toggle or a move. Message thread
// only.
//
//     BatchRenameChipRow row ({ InfoPart::type, InfoPart::bpm });
//     row.onChipToggled = [] (CorvaneRename::InfoPart part, bool on) { ... };
//     row.onOrderChanged = [] (const std::vector<CorvaneRename::InfoPart>& order) { ... };

#include "analysis/plans/RenameOptions.h"
#include "ui/widgets/controls/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BatchRenameChipRow final : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int chipHeight = 22, lineStep = 28, chipGap = 6, dragThreshold = 4;
    static constexpr int attachedWidth = 130, attachedGap = 2;

    struct Chip
    {
        CorvaneRename::InfoPart part = CorvaneRename::InfoPart::wordStem;
        std::unique_ptr<PillToggle> toggle;
        juce::Component::SafePointer<juce::Component> attached;   // owned elsewhere
    };

    /** One chip per part, in that order, each labelled with chipLabel. */
    explicit BatchRenameChipRow (const std::vector<CorvaneRename::InfoPart>& parts);
    ~BatchRenameChipRow() override;

    /** A chip was clicked: its part and its new state. */
    std::function<void (CorvaneRename::InfoPart part, bool on)> onChipToggled;
    /** A drag ended: every chip's part in the new display order. */
    std::function<void (const std::vector<CorvaneRename::InfoPart>& order)> onOrderChanged;

    /** The translated text of a part's chip; empty for a value outside the eight. */
    static juce::String chipLabel (CorvaneRename::InfoPart part);

    /** Boxes for the given widths in order: a new line starts when a box
        would pass the available width (never for the first of a line, so a
        box wider than the row takes a line of its own, unshrunk). */
    static std::vector<juce::Rectangle<int>> flowLayout (const std::vector<int>& widths, int availableWidth);

    /** The state of the first chip of the part; false when there is none. */
    bool isPartEnabled (CorvaneRename::InfoPart part) const;
    /** Sets every chip of the part without a callback. */
    void setPartEnabled (CorvaneRename::InfoPart part, bool on);

    /** Orders the chips by their parts' positions in the order (parts it
        lacks go last, keeping their sequence). No callback. */
    void setVisibleOrder (const std::vector<CorvaneRename::InfoPart>& order);
    std::vector<CorvaneRename::InfoPart> getDisplayOrder() const;

    /** Places the component right of every Word stem chip, as a visible
        child of this row; it must outlive the row or be removed first. */
    void attachToWordStemChip (juce::Component& component);

    /** The flowed height at a width: the bottom of the last box, 22 without chips. */
    int getHeightForWidth (int width) const;

    /** The first chip whose toggle contains the point (an attached component
        does not count); -1 for none. */
    int chipAt (juce::Point<int> position) const;
    /** Where a chip dropped at the point would go among the others. */
    int dropIndexAt (juce::Point<int> position) const;

    const std::vector<Chip>& getChips() const noexcept { return chips; }
    int getPressedIndex() const noexcept { return pressedIndex; }
    int getHoverIndex() const noexcept { return hoverIndex; }
    int getDropIndex() const noexcept { return dropIndex; }
    bool isDragging() const noexcept { return dragging; }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    int chipWidth (const Chip& chip) const;
    std::vector<size_t> layoutOrder() const;
    void layoutChips();
    void finishDrag();
    void cancelPress();
    void setHoverIndex (int index);

    std::vector<Chip> chips;
    int pressedIndex = -1;
    int hoverIndex = -1;
    bool dragging = false;
    int dropIndex = -1;
    juce::Point<int> grabOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameChipRow)
};
