/*
 * Follows drags over the folder rows, works out which folder would take the files and whether they
 * are copied or moved, and hands the drop to callbacks. Three routes share one hover state: file
 * drags from outside, drags carrying a payload of the window, and a timer that polls the pointer
 * between beginInternalFileDrag and endInternalFileDrag. They pick the folder with
 * dropFolderPathAtY and the mode with decideDropIsMove, and resetDropState clears up after them.
 * Hovering reuses the last disk answer, while a drop asks the disk again.
 */
#include "ui/folders/tree/CorvaneFolderTree.h"

#include "foundation/CorvaneLog.h"
#include "ui/folders/drop/FolderDrop.h"
#include "ui/folders/tree/FolderTreeNode.h"

namespace
{
// An internal drag's pointer is followed at about 30 frames a second.
constexpr int internalDragPollMs = 33;

juce::String orNone (const juce::String& path) { return path.isNotEmpty() ? path : juce::String ("<none>"); }
} // namespace

CorvaneFolderTree::CorvaneFolderTree()
{
    // Added hidden: fileDragEnter shows it for a drag without MIDI files, and resetDropState hides
    // it.
    addChildComponent (dropOverlay);
    // The true asks for the events of nested children too. Without it the chip hover would miss
    // the pointer over the row components, whose events do not reach the tree's own mouseMove.
    addMouseListener (&missingChipHoverListener, true);
}

CorvaneFolderTree::~CorvaneFolderTree()
{
    stopTimer();
    removeMouseListener (&missingChipHoverListener);
    onFilesDropped = nullptr;
    getWatchedRoots = nullptr;
    onMouseActivity = nullptr;
}

//==============================================================================
bool CorvaneFolderTree::isHoverTarget (const juce::String& path) const
{
    return dropHoverActive && hoverTargetPath.isNotEmpty() && hoverTargetPath == path;
}

// Fetched at first need and kept until the drag state is cleared. The separate flag lets an empty
// list count as loaded, so having no watched roots does not mean asking again on every move.
const juce::StringArray& CorvaneFolderTree::getWatchedRootsCached()
{
    if (! watchedRootsCacheLoaded)
    {
        watchedRootsCache = getWatchedRoots != nullptr ? getWatchedRoots() : juce::StringArray();
        watchedRootsCacheLoaded = true;
    }
    return watchedRootsCache;
}

bool CorvaneFolderTree::decideDropIsMove (const juce::StringArray& files)
{
    const bool shift = isShiftHeld != nullptr ? isShiftHeld()
                                              : juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    // Without Shift the answer is copy before the roots are fetched, so a plain drag does not call
    // getWatchedRoots.
    if (! shift || getWatchedRoots == nullptr)
        return false;
    return FolderDrop::dropMovesFiles (true, true, getWatchedRootsCached(), files);
}

void CorvaneFolderTree::setMoveFlag (bool move)
{
    // Runs on each move and timer tick, so an unchanged flag must not repaint the whole tree.
    if (move == dropIsMove)
        return;
    dropIsMove = move;
    repaint();
}

bool CorvaneFolderTree::folderExists (const juce::String& path) const
{
    // juce::File expects an absolute path. The empty path of a drop below the rows ends here as
    // well, as no folder.
    if (! juce::File::isAbsolutePath (path))
        return false;
    return isFolderOnDisk != nullptr ? isFolderOnDisk (path) : juce::File (path).isDirectory();
}

bool CorvaneFolderTree::hoveredFolderExists (const juce::String& path)
{
    if (path.isEmpty())
        return false;
    // One answer is kept, for the last path: hovering A, A, B, A costs three tests. A folder
    // deleted while the pointer rests on its row goes unnoticed here, but the drop handlers call
    // folderExists directly.
    if (path != lastTestedPath)
    {
        lastTestedPath = path;
        lastTestedWasDir = folderExists (path);
    }
    return lastTestedWasDir;
}

bool CorvaneFolderTree::holdsAnyFolder (const juce::StringArray& files) const
{
    if (isFolderOnDisk == nullptr)
        return FolderDrop::containsAnyDirectory (files);
    for (const auto& f : files)
        if (folderExists (f))
            return true;
    return false;
}

// Drops the cached roots and disk answer along with the hover, so the next drag asks afresh. The
// timer, pendingDragFiles and internalDragActive are left alone; those belong to
// endInternalFileDrag.
void CorvaneFolderTree::resetDropState()
{
    dropOverlay.setVisible (false);
    dropHoverActive = false;
    hoverTargetPath.clear();
    lastTestedPath.clear();
    lastTestedWasDir = false;
    dropIsMove = false;
    watchedRootsCache.clear();
    watchedRootsCacheLoaded = false;
    repaint();
}

void CorvaneFolderTree::setHoverTargetPath (const juce::String& path)
{
    if (path == hoverTargetPath)
        return;
    // A folder that is gone counts as no target, hence the second comparison: going from empty
    // space to such a row leaves the target empty and needs no repaint.
    const auto target = hoveredFolderExists (path) ? path : juce::String();
    if (target == hoverTargetPath)
        return;
    hoverTargetPath = target;
    repaint();
}

juce::String CorvaneFolderTree::folderPathAtY (int y) const
{
    if (auto* node = dynamic_cast<FolderTreeNode*> (getItemAt (y)))
        return node->path;
    return {};
}

// The walk starts at the row itself and stops at the first parent that is not a FolderTreeNode, so
// an offline root refuses its own row and the rows at every depth below it.
juce::String CorvaneFolderTree::dropFolderPathAtY (int y) const
{
    auto* node = dynamic_cast<FolderTreeNode*> (getItemAt (y));
    // A row under a watched root already known to be offline takes no drop,
    // and the disk is not asked about it: it is often a dead mount.
    for (auto* n = node; n != nullptr; n = dynamic_cast<FolderTreeNode*> (n->getParentItem()))
        if (n->kind == FolderTreeNode::Kind::watchedRoot && ! n->isOnline)
            return {};
    return node != nullptr ? node->path : juce::String();
}

//==============================================================================
void CorvaneFolderTree::beginInternalFileDrag (const juce::StringArray& midiPaths)
{
    pendingDragFiles = midiPaths;
    lastTestedPath.clear();
    internalDragActive = true;
    // Lets isHoverTarget answer true and keeps paint from drawing the dashed box.
    dropHoverActive = true;
    startTimer (internalDragPollMs);
}

void CorvaneFolderTree::endInternalFileDrag()
{
    // With no internal drag running the state stays untouched, so a stray call cannot wipe the
    // hover of a file drag from outside.
    if (! internalDragActive)
        return;
    internalDragActive = false;
    stopTimer();
    pendingDragFiles.clear();
    watchedRootsCache.clear();
    watchedRootsCacheLoaded = false;
    resetDropState();
}

void CorvaneFolderTree::trackInternalDragAt (juce::Point<int> position)
{
    if (getLocalBounds().contains (position))
    {
        // Read again at each step, so pressing Shift with the pointer at rest still switches
        // between copy and move.
        setMoveFlag (decideDropIsMove (pendingDragFiles));
        setHoverTargetPath (dropFolderPathAtY (position.y));
        // Scrolls when the pointer is within 20 pixels of an edge, by at most 10 pixels a step, so
        // rows out of view can be reached.
        getViewport()->autoScroll (position.x, position.y, 20, 10);
    }
    else
    {
        // Leaving the tree clears the target but not the drag, so a row lights up again when the
        // pointer comes back.
        setHoverTargetPath ({});
    }
}

void CorvaneFolderTree::timerCallback()
{
    if (! internalDragActive)
    {
        stopTimer();
        return;
    }
    // The buttons are not looked at: the drag's end stops the tracking.
    trackInternalDragAt (getLocalPoint (nullptr, juce::Desktop::getMousePosition()));
}

//==============================================================================
void CorvaneFolderTree::updateMissingChipHover (juce::Point<int> position)
{
    // Zero stands for no chip, whether the pointer is on another part of a row or below the rows.
    juce::int64 id = 0;
    if (auto* node = dynamic_cast<FolderTreeNode*> (getItemAt (position.y)))
        if (node->isOverMissingChip (position))
            id = node->folderId;
    if (id == hoveredMissingChipFolderId)
        return;
    hoveredMissingChipFolderId = id;
    repaint();
}

void CorvaneFolderTree::MissingChipHoverListener::mouseMove (const juce::MouseEvent& e)
{
    // The event may come from a row component and carry its coordinates, while getItemAt and the
    // chip test work in the tree's.
    tree.updateMissingChipHover (e.getEventRelativeTo (&tree).getPosition());
}

void CorvaneFolderTree::MissingChipHoverListener::mouseExit (const juce::MouseEvent&)
{
    tree.updateMissingChipHover ({ -1, -1 });
}

void CorvaneFolderTree::mouseMove (const juce::MouseEvent&)
{
    if (onMouseActivity != nullptr)
        onMouseActivity();
}

void CorvaneFolderTree::mouseExit (const juce::MouseEvent&)
{
    if (onMouseActivity != nullptr)
        onMouseActivity();
}

void CorvaneFolderTree::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::TreeView::mouseWheelMove (e, wheel);
    if (onMouseActivity != nullptr)
        onMouseActivity();
}

//==============================================================================
void CorvaneFolderTree::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));
    auto* rowsViewport = getViewport();
    if (dropHoverActive || rowsViewport == nullptr || rowsViewport->getViewedComponent() == nullptr)
        return;

    // Where the rows end in the viewport's coordinates: rows 320 high, scrolled down by 30, end at
    // 290.
    const int rowsBottom = rowsViewport->getViewedComponent()->getHeight() - rowsViewport->getViewPositionY();
    const int freeBelow = rowsViewport->getHeight() - rowsBottom;
    if (freeBelow <= 55)
        return;

    // The box keeps 8 pixels free above and below and grows to 80 at most. With 80 free it is 64
    // high; with 200 free, 96 - 16 = 80.
    const int boxHeight = juce::jmax (juce::jmin (freeBelow, 96) - 16, 0);
    const int boxWidth = juce::jmax (rowsViewport->getWidth() - 16, 0);
    const juce::Rectangle<float> box (8.0f, (float) (rowsBottom + 8), (float) boxWidth, (float) boxHeight);

    juce::Path outline;
    outline.addRoundedRectangle (box, 6.0f);
    const float dashes[] = { 6.0f, 4.0f };
    juce::Path dashed;
    // The dashed stroke comes out as the outlines of the dashes, 6 on and 4 off, which is why it
    // is filled and not stroked.
    juce::PathStrokeType (1.5f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillPath (dashed);

    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    g.drawText (TRANS ("Drop folder(s) here"), box, juce::Justification::centred, true);
}

void CorvaneFolderTree::resized()
{
    juce::TreeView::resized();
    dropOverlay.setBounds (getLocalBounds());
}

//==============================================================================
bool CorvaneFolderTree::isInterestedInFileDrag (const juce::StringArray& files)
{
    CorvaneLog::log ("[FolderDrop] offered files=" + juce::String (files.size())
                     + " first=" + (files.isEmpty() ? juce::String ("<none>") : files[0]));
    if (files != lastOfferedFiles)
    {
        lastOfferedFiles = files;
        lastOfferHadFolder = holdsAnyFolder (files);
    }
    // A folder in the drag is the window's: it may become a watched folder.
    return ! lastOfferHadFolder;
}

void CorvaneFolderTree::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    CorvaneLog::log ("[FolderDrop] enter at (" + juce::String (x) + "," + juce::String (y) + ") files="
                     + juce::String (files.size()) + " payload=" + files.joinIntoString (" | "));
    // Must come before dropHoverActive is set, as it would switch it off again.
    resetDropState();
    if (! FolderDrop::midiFilesAmong (files).isEmpty())
    {
        dropHoverActive = true;
        CorvaneLog::log ("[FolderDrop] enter classified=midi-files");
        // Treats the entry as a first move, so the row is lit before the pointer moves on.
        fileDragMove (files, x, y);
        return;
    }
    CorvaneLog::log ("[FolderDrop] enter classified=non-midi-files");
    dropOverlay.setBounds (getLocalBounds());
    // The offer has just tested these files for folders (and a folder would
    // have sent the drag to the window); only a list never offered is tested.
    const bool holdsFolder = files == lastOfferedFiles ? lastOfferHadFolder : holdsAnyFolder (files);
    dropOverlay.show (FolderDrop::overlayTextFor ({}, holdsFolder));
}

void CorvaneFolderTree::fileDragMove (const juce::StringArray& files, int, int y)
{
    // A drag without MIDI files left this false on entry, so its moves end here and the overlay
    // stays up.
    if (! dropHoverActive)
        return;
    setMoveFlag (decideDropIsMove (FolderDrop::midiFilesAmong (files)));
    setHoverTargetPath (dropFolderPathAtY (y));
}

void CorvaneFolderTree::fileDragExit (const juce::StringArray& files)
{
    CorvaneLog::log ("[FolderDrop] exit files=" + juce::String (files.size()));
    // Forgetting the list makes the next drag test the disk again, even with the same files.
    lastOfferedFiles.clear();
    resetDropState();
}

void CorvaneFolderTree::filesDropped (const juce::StringArray& files, int x, int y)
{
    CorvaneLog::log ("[FolderDrop] dropped at (" + juce::String (x) + "," + juce::String (y) + ") files="
                     + juce::String (files.size()) + " payload=" + files.joinIntoString (" | "));
    lastOfferedFiles.clear();
    const auto midi = FolderDrop::midiFilesAmong (files);
    if (midi.isEmpty())
    {
        CorvaneLog::log ("[FolderDrop] dropped classified=non-midi-files ignored");
    }
    else
    {
        // The folder and the mode are worked out afresh from the drop position and the Shift key,
        // not taken from the hover.
        const auto target = dropFolderPathAtY (y);
        const bool targetExists = folderExists (target);
        CorvaneLog::log ("[FolderDrop] dropped classified=midi-files accepted=" + juce::String (midi.size())
                         + " target=" + orNone (targetExists ? target : juce::String()));
        if (targetExists && onFilesDropped != nullptr)
        {
            const bool move = decideDropIsMove (midi);
            onFilesDropped (midi, {}, target, move);
        }
    }
    // Reached by ignored drops too, so neither the overlay nor a lit row is left behind.
    resetDropState();
}

//==============================================================================
juce::StringArray CorvaneFolderTree::payloadMidiPaths (const SourceDetails& details) const
{
    // An empty result tells the drag handlers below to pass the drag to juce::TreeView; with no
    // callback set, every drag goes that way.
    return midiPathsOfPayload != nullptr ? midiPathsOfPayload (details.description) : juce::StringArray();
}

bool CorvaneFolderTree::isInterestedInDragSource (const SourceDetails& details)
{
    if (payloadMidiPaths (details).isEmpty())
        return juce::TreeView::isInterestedInDragSource (details);
    // While the button is down the file list's drag may still leave the
    // window for another program; the tree takes it once it is let go.
    const bool held = isLeftButtonHeld != nullptr ? isLeftButtonHeld()
                                                  : juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown();
    return ! held;
}

void CorvaneFolderTree::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void CorvaneFolderTree::itemDragMove (const SourceDetails& details)
{
    const auto midi = payloadMidiPaths (details);
    if (midi.isEmpty())
    {
        juce::TreeView::itemDragMove (details);
        return;
    }
    dropHoverActive = true;
    const auto atPosition = dropFolderPathAtY (details.localPosition.y);
    const auto target = hoveredFolderExists (atPosition) ? atPosition : juce::String();
    const bool move = decideDropIsMove (midi);
    // Both values are compared and set together, so a change of row and mode at once asks for a
    // single repaint.
    if (target != hoverTargetPath || move != dropIsMove)
    {
        hoverTargetPath = target;
        dropIsMove = move;
        repaint();
    }
    getViewport()->autoScroll (details.localPosition.x, details.localPosition.y, 20, 10);
}

void CorvaneFolderTree::itemDragExit (const SourceDetails& details)
{
    if (payloadMidiPaths (details).isEmpty())
        juce::TreeView::itemDragExit (details);
    else
        resetDropState();
}

void CorvaneFolderTree::itemDropped (const SourceDetails& details)
{
    if (payloadMidiPaths (details).isEmpty())
    {
        juce::TreeView::itemDropped (details);
        return;
    }
    const auto target = dropFolderPathAtY (details.localPosition.y);
    if (folderExists (target) && onPayloadDropped != nullptr)
        onPayloadDropped (details, target);
    // An internal drag also has a timer and pending files to clear; endInternalFileDrag does that
    // and resets the hover itself.
    if (internalDragActive)
        endInternalFileDrag();
    else
        resetDropState();
}
