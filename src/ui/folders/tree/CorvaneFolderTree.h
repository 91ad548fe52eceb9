#pragma once

// The sidebar's folder tree view: the nodes of FolderTreeNode plus what the
// view itself does with drags.
//
// MIDI files dropped on a folder row, from the file manager or from the
// browser's own file list, go to onFilesDropped with the row's folder; the
// row under the pointer is lit and says "Copy" or "Move" (Shift moves files
// that already live in a watched folder). A drag that holds a folder is left
// to the window, which adds dropped folders as watched ones; a drag of other
// files shows a refusal over the tree. Below the rows a dashed box invites
// folder drops. Message thread only.

#include "ui/folders/drop/FolderDropOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class CorvaneFolderTree : public juce::TreeView,
                          private juce::Timer
{
public:
    CorvaneFolderTree();
    ~CorvaneFolderTree() override;

    /** (MIDI file paths, library ids or empty, target folder, move). */
    std::function<bool (const juce::StringArray&, const std::vector<juce::int64>&, const juce::String&, bool)> onFilesDropped;
    /** The watched roots' paths; asked once per drag. */
    std::function<juce::StringArray()> getWatchedRoots;
    /** The pointer moved or wheeled over the tree itself. */
    std::function<void()> onMouseActivity;
    /** The MIDI paths a drag description of the window carries (empty for
        any other description, such as a root being reordered). */
    std::function<juce::StringArray (const juce::var&)> midiPathsOfPayload;
    /** A payload with MIDI paths was let go over an existing folder. */
    std::function<void (const juce::DragAndDropTarget::SourceDetails&, const juce::String&)> onPayloadDropped;
    /** Whether Shift is held now; the keyboard's state unless a test sets it. */
    std::function<bool()> isShiftHeld;
    /** Whether the left button is held now; likewise. */
    std::function<bool()> isLeftButtonHeld;
    /** Whether an absolute path is a folder on disk now; likewise. */
    std::function<bool (const juce::String&)> isFolderOnDisk;

    // Drop state, read by the rows' paint.
    bool isHoverTarget (const juce::String& path) const;
    bool isDropHoverActive() const noexcept { return dropHoverActive; }
    bool isDropMove() const noexcept { return dropIsMove; }
    const juce::String& getHoverTargetPath() const noexcept { return hoverTargetPath; }
    juce::int64 getHoveredMissingChipFolderId() const noexcept { return hoveredMissingChipFolderId; }
    const FolderDropOverlay& getDropOverlay() const noexcept { return dropOverlay; }
    bool isInternalDragActive() const noexcept { return internalDragActive; }

    /** Whether a drop of these files would move them (reads Shift now). */
    bool decideDropIsMove (const juce::StringArray& files);
    void resetDropState();
    void setHoverTargetPath (const juce::String& path);
    /** The folder of the row at y (tree coordinates); empty below the rows. */
    juce::String folderPathAtY (int y) const;

    /** A drag of MIDI files from the file list started / ended. */
    void beginInternalFileDrag (const juce::StringArray& midiPaths);
    void endInternalFileDrag();
    /** One step of the hover tracking of an internal drag, at a point in
        tree coordinates (the timer passes the pointer's position). */
    void trackInternalDragAt (juce::Point<int> position);

    /** The "Missing" chip under a point in tree coordinates, lit. */
    void updateMissingChipHover (juce::Point<int> position);

    // juce::Component
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    class MissingChipHoverListener : public juce::MouseListener
    {
    public:
        explicit MissingChipHoverListener (CorvaneFolderTree& t) : tree (t) {}
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        CorvaneFolderTree& tree;
    };

    void timerCallback() override;
    const juce::StringArray& getWatchedRootsCached();
    juce::StringArray payloadMidiPaths (const SourceDetails&) const;
    void setMoveFlag (bool move);
    bool folderExists (const juce::String& path) const;
    bool hoveredFolderExists (const juce::String& path);
    bool holdsAnyFolder (const juce::StringArray& files) const;
    juce::String dropFolderPathAtY (int y) const;

    MissingChipHoverListener missingChipHoverListener { *this };
    FolderDropOverlay dropOverlay;
    juce::int64 hoveredMissingChipFolderId = 0;
    bool dropHoverActive = false;
    juce::String hoverTargetPath;
    bool dropIsMove = false;
    bool internalDragActive = false;
    juce::StringArray watchedRootsCache;
    bool watchedRootsCacheLoaded = false;
    juce::StringArray pendingDragFiles;
    // The last hovered folder asked about and the disk's answer: the hover is
    // followed on every move and timer tick, and a stat on a dead mount can
    // block, so each row the drag enters costs one.
    juce::String lastTestedPath;
    bool lastTestedWasDir = false;
    // The last file list asked about and whether it held a folder: a drag
    // asks on every move, and the answer cannot change within one drag.
    juce::StringArray lastOfferedFiles;
    bool lastOfferHadFolder = false;

    JUCE_DECLARE_NON_COPYABLE (CorvaneFolderTree)
};
