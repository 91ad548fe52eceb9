#pragma once

// The list box of the sidebar's collections: it shows a CollectionsListModel,
// tracks the row and the By Key chip under the mouse, and takes dragged group
// headers ("CollGroup:<name>"), drawing a 2-px line where the group would go.
// The drag itself starts in juce::ListBox from the model's description; the
// window is the drag-and-drop container. Message thread only.

#include "ui/folders/collections/CollectionsListModel.h"

class CollectionsListBox : public juce::ListBox,
                           public juce::DragAndDropTarget
{
public:
    explicit CollectionsListBox (CollectionsListModel& model);
    ~CollectionsListBox() override;

    /** The row under the mouse changed (-1 for none); the window stores it in
        the model and repaints. */
    std::function<void (int row)> onHoverRowChanged;
    /** A header was dropped: its description and the group insert position. */
    std::function<void (const juce::String& description, int position)> onGroupDropped;

    /** The row boundary nearest to y (list coordinates), 0..rows; -1 when x
        lies outside the list's width. */
    int boundaryRowAt (int x, int y) const;
    /** The group insert position of a drop at (x, y) in list coordinates. */
    int dropPositionToGroupIndex (int x, int y) const;
    /** The row under y (list coordinates), -1 beyond the last row. */
    int rowUnder (int y) const;
    int getDropInsertIndex() const noexcept { return dropInsertIndex; }

    /** Moves and exits over the list and its rows: the hover row and the By
        Key chip under the mouse. */
    struct RowHoverListener : public juce::MouseListener
    {
        explicit RowHoverListener (CollectionsListBox& o) : owner (o) {}
        void mouseMove (const juce::MouseEvent& e) override { owner.updateHover (e, false); }
        void mouseExit (const juce::MouseEvent& e) override { owner.updateHover (e, true); }
        CollectionsListBox& owner;
    };
    void updateChipHover (const juce::MouseEvent&);

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void paintOverChildren (juce::Graphics&) override;

private:
    /** How far the rows' content is scrolled past the list's own top: the
        viewport's scroll position less its place in the list. */
    int contentOffset() const;
    void updateHover (const juce::MouseEvent&, bool exited);
    void setDropInsertIndex (int index);

    CollectionsListModel& model;
    RowHoverListener hoverListener { *this };
    int dropInsertIndex = -1;
};
