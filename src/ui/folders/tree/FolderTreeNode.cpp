/*
 * Fills a tree of folders on demand: opening a node queues a disk listing on the probe pool, and
 * the answer returns to the message thread, where it builds the children or is merged into those
 * already there. childrenBuilt, listingPending and listingToken carry a node from unbuilt through
 * waiting to built and tell a late answer from the current one. Clicks, menu choices and selection
 * changes become host calls, with the selection gathered afresh from the top item. The free
 * functions at the end search the tree, reopen nodes after a rebuild and apply online checks by
 * resetting the nodes concerned.
 */
#include "ui/folders/tree/FolderTreeNode.h"

#include "ui/folders/tree/CorvaneFolderTree.h"

#include "platform/files/PathPrefix.h"
#include "ui/folders/probes/OtherVolume.h"
#include "ui/folders/probes/RootPresenceCheck.h"
#include "ui/folders/tree/FolderTreeRules.h"
#include "ui/widgets/painters/TextFitting.h"

#include <map>

namespace
{
// The row shown under a node while its listing is on the pool.
class FolderPlaceholderItem final : public juce::TreeViewItem
{
public:
    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return FolderTreeNode::rowHeight; }
    bool canBeSelected() const override { return false; }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        g.setColour (juce::Colour (0xff8a8a8a).withAlpha (0.6f));
        g.setFont (juce::Font (11.0f, juce::Font::italic));
        g.drawText (TRANS ("Loading") + juce::String::fromUTF8 ("\xe2\x80\xa6"), 9, 0, juce::jmax (0, width - 18), height,
                    juce::Justification::centredLeft, true);
    }
};

void logFolderEvent (const juce::String& line)
{
    juce::Logger::writeToLog ("ui-folder: " + line);
}

// Climbs to the item without a parent, from which the whole selection can be gathered. Null in
// gives null out.
juce::TreeViewItem* topItem (juce::TreeViewItem* item)
{
    while (item != nullptr && item->getParentItem() != nullptr)
        item = item->getParentItem();
    return item;
}

// Takes the folder icon's origin as a and b. The dark disc goes first so that the drum stands
// clear of the icon's outline beneath it.
void paintDrumBadge (juce::Graphics& g, float a, float b)
{
    g.setColour (juce::Colour (0xff141414));
    g.fillEllipse (a - 2.2f, b + 4.0f, 11.0f, 11.0f);

    juce::Path shell;
    shell.startNewSubPath (a - 0.1f, b + 7.9f);
    shell.lineTo (a - 0.1f, b + 11.1f);
    shell.cubicTo (a - 0.1f, b + 13.1f, a + 6.7f, b + 13.1f, a + 6.7f, b + 11.1f);
    shell.lineTo (a + 6.7f, b + 7.9f);
    // The fill needs a closed shape, while the later stroke uses the open one, so no line is drawn
    // across the top of the shell, where the ellipse is.
    auto closedShell = shell;
    closedShell.closeSubPath();
    g.setColour (juce::Colour (0xffcc3333));
    g.fillPath (closedShell);

    g.setColour (juce::Colour (0xffe86060));
    g.fillEllipse (a - 0.1f, b + 6.4f, 6.8f, 3.0f);
    g.setColour (juce::Colour (0xff7a1f1f));
    g.drawEllipse (a - 0.1f, b + 6.4f, 6.8f, 3.0f, 0.6f);
    g.strokePath (shell, juce::PathStrokeType (0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

//==============================================================================
struct FolderTreeNode::Listing
{
    bool exists = false;
    std::vector<ChildFolder> children;
};

// The host is kept by reference and called for as long as the node lives, so it has to outlive the
// tree.
FolderTreeNode::FolderTreeNode (Kind k, juce::String p, FolderTreeHost& h)
    : kind (k), path (std::move (p)), host (h)
{
}

FolderTreeNode::~FolderTreeNode()
{
    // Expires the weak pointers held by listing jobs and queued answers before the rest of the
    // node is torn down, so an answer arriving later does not touch it.
    alive.reset();
}

juce::String FolderTreeNode::getFolderName() const
{
    return displayName.isNotEmpty() ? displayName : lastPathComponent (path);
}

//==============================================================================
bool FolderTreeNode::mightContainSubItems()
{
    if (isRootKind())
        return true;
    // hasSubfolders means something only once subfoldersProbed is set, either by the parent's
    // listing or by this node's own.
    if (subfoldersProbed)
        return hasSubfolders;
    if (isNetworkFolder)
        return true;

    // The parent's listing answers whether there is anything below; until
    // then (or when this node's own listing is dropped) the arrow shows.
    return true;
}

void FolderTreeNode::itemOpennessChanged (bool isNowOpen)
{
    logFolderEvent (juce::String (isNowOpen ? "expand" : "collapse") + " item='" + getFolderName() + "'");
    const FolderOpTiming timing (host.getFolderOpTimingSlot(), isNowOpen ? "expand" : "collapse", getFolderName());

    if (isNowOpen)
    {
        // The first opening builds the children, and a later one looks for changes on the disk.
        // During a rebuild of the tree that second look is skipped, since nodes are then opened by
        // code and not by the user.
        if (! childrenBuilt)
            buildChildren();
        else if (! host.isTreeRebuilding())
            syncChildren();
    }

    host.folderOpennessChanged (path, isNowOpen);
}

//==============================================================================
void FolderTreeNode::buildChildren()
{
    // Makes repeated calls harmless: a built node stays as it is, and a waiting one does not queue
    // a second job.
    if (childrenBuilt || listingPending)
        return;

    // Without a path there is no folder to list. The node counts as built with whatever children
    // it has, so that waiting callbacks still run.
    if (path.isEmpty())
    {
        finishBuild();
        return;
    }

    requestListing (false);
}

// Compares the children shown with the present state and applies just the difference, so that
// nodes which stay keep their open state and selection. It needs a finished first build to compare
// with.
void FolderTreeNode::syncChildren()
{
    if (! childrenBuilt || listingPending)
        return;
    if (path.isEmpty() && folderId < 1)
        return;

    if (! isNetworkFolder)
    {
        requestListing (true);
        return;
    }

    // A network folder is never re-listed: held-back children appear once the
    // library holds files under them, and none is removed.
    if (deferredChildPaths.isEmpty())
        return;

    // The children already shown go into the list first. applyListing takes the list as the full
    // set of children, so one left out here would be removed.
    juce::StringArray desired;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeNode*> (getSubItem (i)))
            desired.add (child->path);

    bool appended = false;
    // Runs backwards because remove() shifts the later entries down.
    for (int i = deferredChildPaths.size(); --i >= 0;)
    {
        if (host.hasFilesUnderPath (deferredChildPaths[i]))
        {
            desired.add (deferredChildPaths[i]);
            deferredChildPaths.remove (i);
            appended = true;
        }
    }
    if (! appended)
        return;

    // Held-back paths were added at the end, so the list is sorted again by folder name to give
    // the new children their place among the old ones.
    std::stable_sort (desired.begin(), desired.end(),
                      [] (const juce::String& a, const juce::String& b) { return compareFolderNames (a, b) < 0; });

    // Dressed up as a disk listing so that the merge code can be shared, although the disk was not
    // read.
    Listing listing;
    listing.exists = true;
    for (const auto& p : desired)
        listing.children.push_back ({ p, false });
    applyListing (listing, true);
}

void FolderTreeNode::resetChildren()
{
    clearSubItems();
    // Makes the answer of a listing still under way stale. With that, listingPending can be
    // cleared at once and a fresh request made without waiting for the old job.
    ++listingToken;
    listingPending = false;
    childrenBuilt = false;
    subfoldersProbed = false;
    hasSubfolders = false;
    // An open node is listed again straight away, and a closed one when it is next opened. The
    // flags above have to be cleared first, or buildChildren would return early. Callbacks still
    // in builtCallbacks stay there and run after the new build.
    if (isOpen())
        buildChildren();
    repaintItem();
}

// Runs the callback at once on a built node, otherwise at the end of the next build that finishes.
// If the pool refuses the listing, the callback stays queued until a later attempt succeeds.
void FolderTreeNode::whenChildrenBuilt (std::function<void()> callback)
{
    if (childrenBuilt)
        callback();
    else
        builtCallbacks.push_back (std::move (callback));
}

void FolderTreeNode::requestListing (bool isSync)
{
    // The answer counts only if this number is still current. If a job holds 4, a reset moves the
    // token to 5 and the next request to 6, so the answer with 4 is dropped on arrival.
    const auto token = ++listingToken;
    listingPending = true;
    // A network folder's children are not looked into: each look is a trip
    // to the share.
    const bool probeChildren = ! isNetworkFolder;

    // A re-sync shows no placeholder, because the old children stay visible while the disk is
    // read.
    if (! isSync && getNumSubItems() == 0)
        addSubItem (new FolderPlaceholderItem());

    if (alive == nullptr)
        alive = std::make_shared<bool> (true);
    // The job carries the raw node pointer without using it on the pool thread. It works on copies
    // of the path and the flags, and the pointer is followed only on the message thread, after
    // this weak pointer has been checked.
    std::weak_ptr<bool> weak = alive;
    // Held as a shared pointer by the job, so the lister lives until the job is done even if the
    // window lets go of it first.
    auto lister = host.getFolderLister();
    const bool added = host.getProbePool().tryAddJob ([this, weak, lister, token, isSync, probeChildren, folder = path]
                                                      {
                                                          Listing listing;
                                                          try
                                                          {
                                                              listing.exists = lister->isExistingDirectory (folder);
                                                              if (listing.exists)
                                                                  listing.children = lister->listChildFolders (folder, probeChildren);
                                                          }
                                                          catch (...)
                                                          {
                                                              // exists may already be true when listing the
                                                              // children throws. Starting over keeps a half-filled
                                                              // result from being passed on.
                                                              listing = {};
                                                          }
                                                          juce::MessageManager::callAsync ([this, weak, token, isSync, listing = std::move (listing)]
                                                                                           {
                                                                                               // The order of the two tests matters: listingToken
                                                                                               // belongs to the node, so it may be read only once
                                                                                               // the node is known to be alive.
                                                                                               if (! weak.expired() && listingToken == token)
                                                                                                   applyListing (listing, isSync);
                                                                                           });
                                                      });
    if (! added)
    {
        // A full pool means stuck disks: leave the node unbuilt so that the
        // next expansion asks again.
        juce::Logger::writeToLog ("Folder listing dropped (job cap reached): " + path);
        // Left set, this flag would make buildChildren and syncChildren return early until the
        // node is reset.
        listingPending = false;
        removePlaceholder();
    }
}

void FolderTreeNode::removePlaceholder()
{
    // Runs backwards because a removal shifts the items after it. Deleting the placeholder is left
    // to the tree item.
    for (int i = getNumSubItems(); --i >= 0;)
        if (dynamic_cast<FolderPlaceholderItem*> (getSubItem (i)) != nullptr)
            removeSubItem (i, true);
}

// Takes an answer on the message thread. Both ways first choose the paths to show. A first build
// then appends them all, while a sync works out removals and insertions against the present
// children and leaves the others alone.
void FolderTreeNode::applyListing (const Listing& listing, bool isSync)
{
    listingPending = false;
    auto& timingSlot = host.getFolderOpTimingSlot();
    const FolderOpTiming timing (timingSlot, isSync ? "sync" : "children", getFolderName());
    // Has to come before the children are read and the sync is planned: the plan's indices are
    // used as item positions, and a placeholder among the items would shift them.
    removePlaceholder();

    juce::StringArray current;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeNode*> (getSubItem (i)))
            current.add (child->path);

    // Which listed children show: all of them with empty folders shown;
    // otherwise the ones shown already, the ones the library has files
    // under, and the ones that hold MIDI files or folders (a network folder
    // holds those back instead of testing them on the disk).
    const bool showEmpty = host.showEmptyFolders();
    // A first build fills the held-back list from scratch. A sync must keep it, since it still
    // names folders waiting for their first library file.
    if (! isSync && isNetworkFolder)
        deferredChildPaths.clear();

    juce::StringArray desired;
    {
        const FolderOpPhaseTimer emptyProbe (timingSlot, FolderOpTiming::Phase::emptyprobe);
        for (const auto& child : listing.children)
        {
            // The tests run in order. With empty folders hidden, a network child with library
            // files under it shows and one without is held back. A local child without library
            // files shows only if it does not look empty. A child already shown stays, even if its
            // files have gone since.
            if (showEmpty || current.contains (child.path) || host.hasFilesUnderPath (child.path))
                desired.add (child.path);
            else if (isNetworkFolder && ! isSync)
                deferredChildPaths.add (child.path);
            else if (! child.looksEmpty)
                desired.add (child.path);
        }
    }

    if (! isSync)
    {
        juce::StringArray pathsNeedingCounts;
        juce::StringArray drumPaths;
        if (listing.exists)
        {
            const FolderOpPhaseTimer drumLookup (timingSlot, FolderOpTiming::Phase::drumdb);
            drumPaths = host.getDrumSubfolderPaths (folderId);
        }
        // The index -1 appends, so the children take the order of the listing.
        for (const auto& childPath : desired)
            addChildNode (childPath, drumPaths, -1, pathsNeedingCounts);
        // Done before finishBuild, whose callbacks may open these children and start their own
        // listings.
        applyChildArrows (listing);

        subfoldersProbed = true;
        // Follows what is shown, not what is on the disk: with three subfolders listed and all
        // three left out, the node loses its arrow.
        hasSubfolders = ! desired.isEmpty();
        // Paths are collected while the nodes are added, so the host gets one request for the
        // whole batch.
        if (! pathsNeedingCounts.isEmpty())
            host.requestFolderCounts (pathsNeedingCounts);
        finishBuild();
        return;
    }

    // The plan's indices refer to the children in their current order, so nothing may be added or
    // removed between collecting that list and carrying out the plan.
    const auto plan = FolderTreeRules::planChildSync (current, desired);
    if (plan.isEmpty())
    {
        // Even with the same children, folders may have appeared or gone one level further down,
        // which changes the arrows.
        applyChildArrows (listing);
        return;
    }

    bool selectionAffected = false;
    // Each index is applied to the list as the previous removals left it, so the plan's order must
    // be kept.
    for (auto index : plan.removals)
    {
        if (auto* child = getSubItem (index))
            selectionAffected = selectionAffected || hasSelectionInSubtree (*child);
        removeSubItem (index, true);
    }

    juce::StringArray pathsNeedingCounts;
    // Filled at the first insertion, so a sync that just removes folders does without the lookup,
    // and one with several insertions does it once.
    std::optional<juce::StringArray> drumPaths;
    for (const auto& [index, childPath] : plan.insertions)
    {
        if (! drumPaths)
        {
            const FolderOpPhaseTimer drumLookup (timingSlot, FolderOpTiming::Phase::drumdb);
            drumPaths = host.getDrumSubfolderPaths (folderId);
        }
        // Insertions come after the removals, and their indices count positions in the list as it
        // stands at that moment.
        addChildNode (childPath, *drumPaths, index, pathsNeedingCounts);
    }
    applyChildArrows (listing);

    subfoldersProbed = true;
    hasSubfolders = getNumSubItems() > 0;
    if (! pathsNeedingCounts.isEmpty())
        host.requestFolderCounts (pathsNeedingCounts);
    logFolderEvent ("sync '" + lastPathComponent (path) + "' +" + juce::String ((int) plan.insertions.size())
                    + " -" + juce::String ((int) plan.removals.size()));
    treeHasChanged();
    if (! plan.insertions.empty())
        host.folderChildrenAdded (*this);

    // A selected folder went away with its node, so the window is given the selection that is
    // left. No click caused this, so the modifier keys are not consulted.
    if (selectionAffected)
        if (auto* root = topItem (this))
            host.folderSelectionChanged (selectedFolderScope (*root), false);
}

// Creates a subfolder node and hands its ownership to this item. index is its position among the
// children, and -1 puts it last. The path joins pathsNeedingCounts if counts are on and its count
// is unknown.
void FolderTreeNode::addChildNode (const juce::String& childPath, const juce::StringArray& drumPaths, int index,
                                   juce::StringArray& pathsNeedingCounts)
{
    auto* child = new FolderTreeNode (Kind::subfolder, childPath, host);
    // A subfolder carries the id of its watched root, not one of its own. Drum marks are stored
    // under that id together with the path.
    child->folderId = folderId;
    // A mark on a parent covers everything below it. Otherwise the folder counts as drums if it
    // lies under one of the marked paths.
    child->isDrum = isDrum || corvane::platform::isPathInsideAny (childPath, drumPaths);
    child->displayName = lastPathComponent (childPath);
    child->isNetworkFolder = isNetworkFolder;
    child->isOnOtherVolume = isOnOtherVolume;
    if (host.areFolderCountsOn() && host.folderCountFor (childPath) < 0)
        pathsNeedingCounts.add (childPath);
    addSubItem (child, index);
}

// Passes on what the listing found below each child, so the arrows are right before the children
// are opened. Children missing from the listing keep what they had.
void FolderTreeNode::applyChildArrows (const Listing& listing)
{
    // The listing did not look below a network folder's children, so its hasSubfolders says
    // nothing here, and taking it over could hide arrows wrongly.
    if (isNetworkFolder)
        return;

    std::map<juce::String, bool> below;
    for (const auto& child : listing.children)
        below[child.path] = child.hasSubfolders;

    // A child that has built its own children knows its arrow from them, which takes hidden empty
    // folders into account. The parent's coarser answer must not replace that.
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeNode*> (getSubItem (i)); child != nullptr && ! child->childrenBuilt)
            if (const auto found = below.find (child->path); found != below.end())
            {
                child->subfoldersProbed = true;
                child->hasSubfolders = found->second;
            }
}

void FolderTreeNode::finishBuild()
{
    childrenBuilt = true;
    treeHasChanged();
    // Moved out before the calls, so that a callback which resets or queries the node cannot
    // disturb the loop. childrenBuilt is already true, so a callback registered meanwhile runs at
    // once.
    auto callbacks = std::move (builtCallbacks);
    builtCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
    host.folderChildrenAdded (*this);
}

//==============================================================================
void FolderTreeNode::toggleDrumMark()
{
    const bool marked = ! isDrum;
    if (kind == Kind::watchedRoot)
        host.setWatchedFolderIsDrum (folderId, marked);
    else if (isDrum)
        host.removeDrumSubfolderPath (folderId, path);
    else
        host.addDrumSubfolderPath (folderId, path);
    isDrum = marked;

    auto drumPaths = host.getDrumSubfolderPaths (folderId);
    // The list is corrected by hand, so the flags below come out right whether or not the host's
    // answer already reflects the change.
    if (marked)
        drumPaths.addIfNotAlreadyThere (path);
    else
        drumPaths.removeString (path);

    propagateDrumFlag (marked, drumPaths);
    repaintItem();
    if (auto* view = getOwnerView())
        view->repaint();
}

// Recomputes the flags of the loaded descendants. If /a is unmarked while /a/b has a mark of its
// own, /a/b and what lies under it stay marked and the other folders lose the flag. Nodes not
// built yet get theirs in addChildNode.
void FolderTreeNode::propagateDrumFlag (bool parentIsDrum, const juce::StringArray& drumPaths)
{
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        if (auto* child = dynamic_cast<FolderTreeNode*> (getSubItem (i)))
        {
            const bool flag = parentIsDrum || corvane::platform::isPathInsideAny (child->path, drumPaths);
            if (flag != child->isDrum)
            {
                child->isDrum = flag;
                child->repaintItem();
            }
            // Goes on even where the child's flag did not change, since a deeper node may still
            // differ.
            child->propagateDrumFlag (flag, drumPaths);
        }
    }
}

//==============================================================================
juce::String FolderTreeNode::getCountText() const
{
    if (! host.areFolderCountsOn() || path.isEmpty())
        return {};
    if (const auto count = host.folderCountFor (path); count >= 0)
        return juce::String (count);
    // "..." promises a number; a count nobody is working on shows nothing.
    return host.isFolderCountPending (path) ? juce::String ("...") : juce::String();
}

void FolderTreeNode::paintItem (juce::Graphics& g, int width, int height)
{
    const bool isRowSelected = isSelected();
    const auto* tree = dynamic_cast<const CorvaneFolderTree*> (getOwnerView());
    // True only if the tree was found, which is why the later branches on isDropTarget use the
    // tree pointer without testing it.
    const bool isDropTarget = tree != nullptr && tree->isHoverTarget (path);
    const auto dropColour = juce::Colour (tree != nullptr && tree->isDropMove() ? 0xffe6a03c : 0xffff8c00);

    if (isRowSelected)
        g.fillAll (juce::Colour (0x1fff8c00));
    if (isDropTarget)
        g.fillAll (dropColour.withAlpha (tree->isDropMove() ? 0.14f : 0.1f));
    if (height >= 1)
    {
        g.setColour (juce::Colour (0x06ffffff));
        g.fillRect (0, height - 1, width, 1);
    }

    // Nine pixels stay free on either side, and the parts shrink in turn as the row narrows. At
    // width 200 the icon gets 18 of the 182 left, the gap 5, and 159 remain from x 32 to 191. At
    // width 20 the icon gets 2 and the rest is 0. getMissingChipBounds repeats this arithmetic, so
    // both must change together.
    const int iconWidth = juce::jmin (juce::jmax (width - 18, 0), 18);
    paintFolderIcon (g, { 9, 0, iconWidth, height }, isRowSelected);
    int rest = juce::jmax (width - 18, 0) - iconWidth;
    const int gap = juce::jmin (rest, 5);
    const int textX = 9 + iconWidth + gap;
    rest -= gap;

    int nameWidth = rest;
    // The chip takes the place of the count. While files are dragged over the row it gives way to
    // the Move or Copy label, which needs the same space.
    if (kind == Kind::watchedRoot && ! isOnline && ! isDropTarget)
    {
        const juce::Font chipFont (10.5f);
        const auto label = TRANS ("Missing");
        const auto chipArea = getMissingChipBounds (width, height);
        const int chipWidth = chipArea.getWidth();
        const bool hovered = tree != nullptr && folderId > 0 && tree->getHoveredMissingChipFolderId() == folderId;
        const auto chip = juce::Rectangle<float> ((float) chipArea.getX(), (float) (height - 15) / 2.0f, (float) chipWidth, 15.0f);
        g.setColour (juce::Colour (hovered ? 0xff373737 : 0xff242424));
        g.fillRoundedRectangle (chip, 7.5f);
        g.setColour (juce::Colour (0xff3a3a3a).withAlpha (hovered ? 0.95f : 0.72f));
        g.drawRoundedRectangle (chip, 7.5f, 1.0f);
        g.setColour (juce::Colour (0xff8a8a8a).withAlpha (hovered ? 0.85f : 0.6f));
        g.setFont (chipFont);
        g.drawText (label, textX + rest - chipWidth, 0, chipWidth, height, juce::Justification::centred, false);
        nameWidth = rest - chipWidth;
    }
    else
    {
        // The column is reserved even when there is no count, so names are cut at the same point
        // before and after the counts arrive. At width 200 it starts at x 135 and leaves 103 for
        // the name.
        const int column = juce::jmin (rest, 56);
        const int columnX = textX + rest - column;
        nameWidth = rest - column;
        if (isDropTarget)
        {
            g.setColour (dropColour.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle ((float) columnX + 1.0f, 3.0f, (float) juce::jmax (column - 2, 0), (float) juce::jmax (height - 6, 0), 3.0f);
            g.setColour (dropColour);
            g.setFont (juce::Font (10.0f));
            g.drawText (tree->isDropMove() ? TRANS ("Move") : TRANS ("Copy"), columnX + 3, 0, juce::jmax (column - 6, 0), height,
                        juce::Justification::centredRight, false);
        }
        else if (const auto text = getCountText(); text.isNotEmpty())
        {
            g.setFont (juce::Font (10.5f));
            g.setColour (isRowSelected ? juce::Colour (0xffffb45a) : juce::Colour (0xc78a8a8a));
            g.drawText (text, columnX, 0, column, height, juce::Justification::centredRight, false);
        }
    }

    // Cut in the middle: sibling folders often share a long start and
    // differ at the end ("songs-rock", "songs-jazz"). The row's tooltip
    // holds the whole path.
    const juce::Font nameFont (12.0f, isRowSelected ? juce::Font::bold : juce::Font::plain);
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffe8e8e8).withAlpha (isRowSelected || isDropTarget ? 1.0f : 0.9f));
    g.drawText (fitTextWithMiddleEllipsis (getFolderName(), nameFont, juce::jmax (0, nameWidth)), textX, 0,
                juce::jmax (0, nameWidth), height, juce::Justification::centredLeft, false);

    if (isDropTarget)
    {
        g.setColour (juce::Colour (0xa6ff8c00));
        g.drawRect (2, 1, juce::jmax (width - 4, 0), juce::jmax (height - 2, 0), 1);
    }
}

// Takes a position in the tree view's coordinates, unlike itemClicked, whose event is relative to
// the row already.
bool FolderTreeNode::isOverMissingChip (juce::Point<int> treePosition) const
{
    if (getOwnerView() == nullptr || kind != Kind::watchedRoot || isOnline || folderId < 1)
        return false;
    // The row's own coordinates (the row's position already allows for the scroll).
    const auto row = getItemPosition (true);
    const auto chip = getMissingChipBounds (row.getWidth(), row.getHeight());
    return chip.getWidth() > 0 && chip.getHeight() > 0 && chip.contains (treePosition - row.getPosition());
}

juce::Rectangle<int> FolderTreeNode::getMissingChipBounds (int width, int height) const
{
    // An empty rectangle contains no point, so callers may test a click against it without
    // checking first that the root is offline.
    if (kind != Kind::watchedRoot || isOnline)
        return {};
    const int iconWidth = juce::jmin (juce::jmax (width - 18, 0), 18);
    int rest = juce::jmax (width - 18, 0) - iconWidth;
    const int gap = juce::jmin (rest, 5);
    const int textX = 9 + iconWidth + gap;
    rest -= gap;
    const juce::Font chipFont (10.5f);
    // At least 24 pixels are kept for the name, and the chip shrinks before that. At width 80 the
    // rest is 39, so the chip gets at most 15 and spans x 56 to 71. On very narrow rows it ends at
    // width 0.
    const int chipWidth = juce::jmax (0, juce::jmin ((int) std::ceil (chipFont.getStringWidthFloat (TRANS ("Missing"))) + 16,
                                                     rest - 24));
    return { textX + rest - chipWidth, 0, chipWidth, height };
}

void FolderTreeNode::paintFolderIcon (juce::Graphics& g, juce::Rectangle<int> area, bool isRowSelected) const
{
    const bool offlineRoot = kind == Kind::watchedRoot && ! isOnline;
    // Being offline outranks the selection colour, and the selection outranks the blue of the
    // generations folder.
    auto colour = isRowSelected ? juce::Colour (0xffff8c00) : juce::Colour (0xb88a8a8a);
    if (offlineRoot)
        colour = juce::Colour (0x738a8a8a);
    else if (isGenerationsFolder && ! isRowSelected)
        colour = juce::Colour (0xff3d85c6);

    // The icon is centred in whole pixels and then moved by half a pixel to set the thin lines on
    // pixel centres. An area 18 wide at x 9 gives 9 + 1 + 0.5 = 10.5.
    const float x0 = (float) (area.getX() + (area.getWidth() - 15) / 2) + 0.5f;
    const float y0 = (float) (area.getY() + (area.getHeight() - 12) / 2) + 0.5f;
    juce::Path outline;
    outline.startNewSubPath (x0 + 1, y0 + 3.5f);
    outline.lineTo (x0 + 5, y0 + 3.5f);
    outline.lineTo (x0 + 6.8f, y0 + 1.5f);
    outline.lineTo (x0 + 13, y0 + 1.5f);
    outline.lineTo (x0 + 13, y0 + 10);
    outline.lineTo (x0 + 1, y0 + 10);
    outline.closeSubPath();
    g.setColour (colour);
    g.strokePath (outline, juce::PathStrokeType (1.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // A plug on folders that live on another volume than "/".
    if (isOnOtherVolume)
    {
        // A dark disc covers the corner of the folder's outline first, so the small plug drawn on
        // it stays readable.
        g.setColour (juce::Colour (0xff141414));
        g.fillEllipse (x0 + 12.3f - 4.6f, y0 + 2.4f - 4.6f, 9.2f, 9.2f);
        g.setColour (offlineRoot ? juce::Colour (0x738a8a8a) : juce::Colour (0xffd4a017));
        g.drawRoundedRectangle (x0 + 9.9f, y0 + 1.6f, 4.8f, 3.6f, 0.6f, 1.0f);
        g.drawLine (x0 + 11.2f, y0 + 1.4f, x0 + 11.2f, y0 - 0.4f, 1.0f);
        g.drawLine (x0 + 13.4f, y0 + 1.4f, x0 + 13.4f, y0 - 0.4f, 1.0f);
    }

    // Painted last, so that it lies over the outline.
    if (isDrum)
        paintDrumBadge (g, x0, y0);
}

//==============================================================================
void FolderTreeNode::itemClicked (const juce::MouseEvent& e)
{
    // A plain click matters here only on the chip of an offline root. Selecting the row is the
    // tree view's own work.
    if (! e.mods.isPopupMenu())
    {
        const auto area = getItemPosition (true);
        if (folderId > 0 && getMissingChipBounds (area.getWidth(), area.getHeight()).contains (e.getPosition()))
            host.relocateFolder (folderId, path);
        return;
    }

    auto* root = topItem (this);
    auto* view = getOwnerView();
    if (root == nullptr || view == nullptr)
        return;

    // The answer acts on the genres the menu showed, whatever changed since.
    juce::Component::SafePointer<juce::TreeView> safeView (view);
    const auto genres = host.getEnabledGenreNames();
    buildContextMenu (genres).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (view).withMousePosition(),
                                             [safeView, nodePath = path, genres] (int result)
                                             {
                                                 if (result == 0 || safeView == nullptr)
                                                     return;
                                                 if (auto* node = findFolderNodeByPath (safeView->getRootItem(), nodePath))
                                                     node->handleMenuResult (result, genres);
                                             });
}

namespace
{
// Shared by building the menu and reading its answer, so both agree on where the genre ids end.
// Genres past the limit are not offered.
int offeredGenreCount (const juce::StringArray& genres)
{
    return juce::jmin (genres.size(), (int) FolderTreeNode::maxOfferedGenres);
}
} // namespace

juce::PopupMenu FolderTreeNode::buildContextMenu() const
{
    return buildContextMenu (host.getEnabledGenreNames());
}

juce::PopupMenu FolderTreeNode::buildContextMenu (const juce::StringArray& genres) const
{
    juce::PopupMenu menu;
    menu.addItem (51, TRANS ("Open in new tab"));
    menu.addSeparator();
    menu.addItem (50, TRANS ("Pin to top"));
    menu.addSeparator();
    menu.addItem (1, TRANS ("Scan This Folder"));
    menu.addItem (2, TRANS ("Open in File Manager"));
    menu.addItem (3, TRANS ("Copy path to clipboard"));
    // Moving and removing need a root with a stored id, which is a positive number.
    if (kind == Kind::watchedRoot && folderId > 0)
    {
        menu.addItem (6, TRANS ("Change Location..."));
        // Worked out while the menu is built, so that the label tells how many folders the choice
        // would remove.
        const auto ids = rootIdsToRemove();
        menu.addItem (4, ids.size() > 1 ? TRANS ("Remove %d Folders").replace ("%d", juce::String ((int) ids.size()))
                                        : TRANS ("Remove Folder"));
    }
    if (folderId >= 0)
    {
        menu.addSeparator();
        // Id 4 means the drum mark on a subfolder but removal on a watched root, whose drum item
        // is 5. handleMenuResult depends on the same split.
        menu.addItem (kind == Kind::subfolder ? 4 : 5, isDrum ? TRANS ("Unmark as Drums") : TRANS ("Mark as Drums"));
    }
    menu.addSeparator();
    menu.addItem (setTypeItem, TRANS ("Set Type..."));
    menu.addItem (renameFilesItem, TRANS ("Rename files in folder..."));
    menu.addItem (exportFolderItem, TRANS ("Export Folder with Transformations..."));

    juce::PopupMenu setGenre, pinToGenre;
    // The id holds the genre's position in the list, so the answer must be read with the very list
    // used here.
    for (int i = 0; i < offeredGenreCount (genres); ++i)
    {
        setGenre.addItem (firstGenreItem + i, genres[i]);
        pinToGenre.addItem (firstPinGenreItem + i, genres[i]);
    }
    setGenre.addSeparator();
    setGenre.addItem (clearGenreItem, TRANS ("Clear Genre"));
    menu.addSubMenu (TRANS ("Set Genre"), setGenre);
    menu.addSubMenu (TRANS ("Pin folder to Genre"), pinToGenre);
    host.addTransposeMenu (menu);
    return menu;
}

// Used for both the menu label and the removal. With roots 3, 5 and 8 selected, a click on 5 gives
// all three, while a click on an unselected 9 gives just 9.
std::vector<juce::int64> FolderTreeNode::rootIdsToRemove() const
{
    // A selected root speaks for every selected root; an unselected one for itself.
    if (isSelected())
        if (auto* root = topItem (const_cast<FolderTreeNode*> (this)))
        {
            const auto ids = selectedFolderScope (*root).folderIds;
            if (std::find (ids.begin(), ids.end(), folderId) != ids.end())
                return ids;
        }
    return { folderId };
}

void FolderTreeNode::handleMenuResult (int itemId)
{
    // Reads the genre ids against the list as it is now. A caller that showed a menu earlier
    // should pass that menu's list to the other overload.
    handleMenuResult (itemId, host.getEnabledGenreNames());
}

void FolderTreeNode::handleMenuResult (int itemId, const juce::StringArray& offeredGenres)
{
    const int genreCount = offeredGenreCount (offeredGenres);
    // With three genres offered, firstGenreItem + 2 picks index 2 and firstGenreItem + 3 falls
    // outside. The bound also keeps the array access in range.
    if (itemId >= firstGenreItem && itemId < firstGenreItem + genreCount)
    {
        host.actOnFolderFiles (path, getFolderName(),
                               { FolderFilesAction::Kind::setGenre, offeredGenres[itemId - firstGenreItem] });
        return;
    }
    if (itemId >= firstPinGenreItem && itemId < firstPinGenreItem + genreCount)
    {
        host.pinFolderToGenre (path, offeredGenres[itemId - firstPinGenreItem]);
        return;
    }
    if (itemId >= firstTransposeItem && itemId < firstTransposeItem + numTransposeItems)
    {
        // The item's distance from firstTransposeItem is passed on as the action's number, so the
        // order of the host's submenu decides what it means.
        host.actOnFolderFiles (path, getFolderName(),
                               { FolderFilesAction::Kind::transpose, {}, itemId - firstTransposeItem });
        return;
    }

    // Settled before the switch, because id 4 on a subfolder would otherwise end up in the branch
    // for removing roots.
    const bool drumItem = (itemId == 5 && kind != Kind::subfolder) || (itemId == 4 && kind == Kind::subfolder);
    if (drumItem)
    {
        toggleDrumMark();
        return;
    }

    switch (itemId)
    {
        case 51:
        {
            // A watched root is opened by its id, a subfolder by its path prefix, as in the
            // selection scope.
            FolderScope scope;
            if (kind == Kind::watchedRoot && folderId != 0)
                scope.addFolderId (folderId);
            else if (path.isNotEmpty())
                scope.addPathPrefix (path);
            host.openFoldersInNewTab (scope, getFolderName());
            break;
        }
        case 1: host.scanFolder (path, folderId); break;
        case 2: host.revealFolder (path); break;
        case 3: juce::SystemClipboard::copyTextToClipboard (path); break;
        case 50: host.pinFolder (*this); break;
        case 4:
            if (kind == Kind::watchedRoot && folderId > 0)
                host.removeFolders (rootIdsToRemove());
            break;
        case 6:
            if (kind == Kind::watchedRoot && folderId > 0)
                host.relocateFolder (folderId, path);
            break;
        case setTypeItem: host.actOnFolderFiles (path, getFolderName(), { FolderFilesAction::Kind::setType, {}, 0 }); break;
        case clearGenreItem: host.actOnFolderFiles (path, getFolderName(), { FolderFilesAction::Kind::clearGenre, {}, 0 }); break;
        case renameFilesItem: host.renameFilesInFolder (path); break;
        case exportFolderItem: host.exportFolder (path); break;
        default: break;
    }
}

void FolderTreeNode::itemDoubleClicked (const juce::MouseEvent&)
{
    // A double-click neither opens nor closes a node; on a network root it
    // asks whether the share is reachable again.
    if (kind == Kind::watchedRoot && isNetworkFolder)
        host.startNetworkFolderProbe (path, folderId);
}

void FolderTreeNode::itemSelectionChanged (bool isNowSelected)
{
    // The window turns callbacks off while it changes the selection itself, and then no scope is
    // sent.
    if (host.areSelectionCallbacksSuppressed())
        return;

    logFolderEvent (juce::String (isNowSelected ? "select" : "deselect") + " item='" + getFolderName() + "'");
    // One click can deselect several items and select another, with a call for each. Every call
    // sends the complete selection, so the last one leaves the window with the right scope.
    if (auto* root = topItem (this))
        host.folderSelectionChanged (selectedFolderScope (*root),
                                     juce::ModifierKeys::getCurrentModifiers().isCommandDown());
}

juce::String FolderTreeNode::getTooltip()
{
    // The tooltip window asks again as the pointer moves, so the chip's own
    // text shows only over the chip and the path everywhere else on the row.
    const auto* tree = dynamic_cast<const CorvaneFolderTree*> (getOwnerView());
    if (tree != nullptr && folderId > 0 && tree->getHoveredMissingChipFolderId() == folderId)
        return TRANS ("Find this folder again");
    return path;
}

juce::var FolderTreeNode::getDragSourceDescription()
{
    // Other nodes return a void value, and the tree view then starts no drag for them.
    if (kind == Kind::watchedRoot && folderId > 0)
        return juce::String (dragPrefix) + juce::String (folderId);
    return {};
}

bool FolderTreeNode::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    // Only the item without a parent accepts the drop, so a root can be put between other roots
    // but not into a folder.
    return getParentItem() == nullptr && details.description.toString().startsWith (dragPrefix);
}

void FolderTreeNode::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    const auto description = details.description.toString();
    if (! description.startsWith (dragPrefix))
        return;

    // The id is taken from behind the first colon, so dragPrefix has to end in a colon and contain
    // no other.
    const auto movedId = description.fromFirstOccurrenceOf (":", false, false).getLargeIntValue();
    std::vector<juce::int64> childIds;
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* child = dynamic_cast<FolderTreeNode*> (getSubItem (i));
        // An item that is not a folder node still gets an entry, 0, so that insertIndex keeps
        // pointing at the same place in the list.
        childIds.push_back (child != nullptr ? child->folderId : 0);
    }

    // No order comes back when there is nothing to change. The host call rebuilds the tree, so
    // nothing may use the old child nodes after it.
    if (auto order = FolderTreeRules::reorderRoots (childIds, movedId, insertIndex))
        host.reorderWatchedRoots (*order);
}

//==============================================================================
FolderTreeNode* findFolderNodeByPath (juce::TreeViewItem* start, const juce::String& path)
{
    if (start == nullptr)
        return nullptr;
    if (auto* node = dynamic_cast<FolderTreeNode*> (start); node != nullptr && node->path == path)
        return node;
    for (int i = 0; i < start->getNumSubItems(); ++i)
        if (auto* hit = findFolderNodeByPath (start->getSubItem (i), path))
            return hit;
    return nullptr;
}

bool hasSelectionInSubtree (const juce::TreeViewItem& node)
{
    if (node.isSelected())
        return true;
    for (int i = 0; i < node.getNumSubItems(); ++i)
        if (hasSelectionInSubtree (*node.getSubItem (i)))
            return true;
    return false;
}

namespace
{
// Adds roots by id and subfolders by path. It also looks below a selected node, so a root and a
// subfolder inside it can both be in the scope.
void collectSelection (juce::TreeViewItem& item, FolderScope& scope)
{
    if (auto* node = dynamic_cast<FolderTreeNode*> (&item); node != nullptr && node->isSelected())
    {
        if (node->kind == FolderTreeNode::Kind::watchedRoot && node->folderId > 0)
            scope.addFolderId (node->folderId);
        else if (node->kind == FolderTreeNode::Kind::subfolder && node->path.isNotEmpty())
            scope.addPathPrefix (node->path);
    }
    for (int i = 0; i < item.getNumSubItems(); ++i)
        collectSelection (*item.getSubItem (i), scope);
}
} // namespace

FolderScope selectedFolderScope (juce::TreeViewItem& root)
{
    FolderScope scope;
    collectSelection (root, scope);
    return scope;
}

// Reopens folders level by level, each level waiting for the listing of the one above. A path
// counts only if its parents are open too: with /m and /m/a/b in the list but not /m/a, only /m is
// opened.
void restoreExpandedNodes (FolderTreeNode& node, const juce::StringArray& openPaths,
                           const std::function<void (std::function<void()>)>& whileRebuilding)
{
    if (node.path.isEmpty() || ! openPaths.contains (node.path))
        return;

    // The lambda refers to the node itself, so whileRebuilding has to run it while the node
    // exists. Opening starts the listing on which the callback below waits.
    whileRebuilding ([&node] { node.setOpen (true); });
    auto* target = &node;
    // The raw pointer is good here, because the callback is kept in the node it points to and goes
    // away with it. The paths and the wrapper function are copied, as the caller's may be gone
    // when the listing arrives.
    node.whenChildrenBuilt ([target, openPaths, whileRebuilding]
                            {
                                for (int i = 0; i < target->getNumSubItems(); ++i)
                                    if (auto* child = dynamic_cast<FolderTreeNode*> (target->getSubItem (i)))
                                        restoreExpandedNodes (*child, openPaths, whileRebuilding);
                            });
}

// Applies the results of a presence check to the top-level nodes and returns how many changed
// state.
int applyRootPresence (juce::TreeViewItem& invisibleRoot, const std::vector<PresenceEntry>& entries,
                       FolderTreeHost& host, const std::function<bool (const juce::String&)>& hasNetworkProbeInFlight)
{
    int changed = 0;
    for (const auto& entry : entries)
    {
        // The running network probe will bring its own answer for this root, so the general check
        // does not interfere. An empty function skips nothing.
        if (hasNetworkProbeInFlight && hasNetworkProbeInFlight (entry.path))
            continue;

        for (int i = 0; i < invisibleRoot.getNumSubItems(); ++i)
        {
            auto* node = dynamic_cast<FolderTreeNode*> (invisibleRoot.getSubItem (i));
            // Both id and path must match, so a result from before a root was moved is ignored. An
            // unchanged state is skipped too, which spares the node a needless reset.
            if (node == nullptr || node->folderId != entry.folderId || node->path != entry.path || node->isOnline == entry.present)
                continue;

            node->isOnline = entry.present;
            host.setWatchedFolderOnline (entry.folderId, entry.present);
            // The children belong to the old state, so they are dropped. An open node is listed
            // again at once.
            node->resetChildren();
            juce::Logger::writeToLog ((entry.present ? "Watched root back: " : "Watched root missing: ") + entry.path);
            ++changed;
            break;
        }
    }

    if (changed > 0)
        if (auto* view = invisibleRoot.getOwnerView())
            view->repaint();
    return changed;
}

// Returns true only when an ordinary probe, not a reconnect check, finds the folder offline, even
// if it was marked so before. Online results, reconnect checks and nodes that no longer match give
// false.
bool applyNetworkProbeResult (juce::TreeViewItem& invisibleRoot, const juce::String& path, juce::int64 folderId,
                              bool online, bool isReconnectCheck, FolderTreeHost& host)
{
    auto* node = findFolderNodeByPath (&invisibleRoot, path);
    if (node == nullptr || node->folderId != folderId)
        return false;

    auto* view = invisibleRoot.getOwnerView();
    if (online)
    {
        // Read before the flag is overwritten, since the thumbnails are to be dropped only on a
        // real change from offline to online.
        const bool wasOffline = ! node->isOnline;
        node->isOnline = true;
        if (folderId > 0)
            host.setWatchedFolderOnline (folderId, true);
        // Done even if the node was online already, so a successful probe also refreshes the
        // listing.
        node->resetChildren();
        // Thumbnails of its files failed to load while it was away.
        if (wasOffline)
            host.clearThumbnails();
        if (isReconnectCheck && view != nullptr)
            view->repaint();
        juce::Logger::writeToLog ((isReconnectCheck ? "Network folder reconnect succeeded: " : "Network folder online: ") + path);
        return false;
    }

    // A reconnect check that fails leaves the node as it was, children included.
    if (isReconnectCheck)
    {
        juce::Logger::writeToLog ("Network folder reconnect check still offline: " + path);
        return false;
    }

    // The reset and the stored state are needed on the first failure only. Further failures change
    // nothing but still return true.
    if (node->isOnline)
    {
        node->isOnline = false;
        if (folderId > 0)
            host.setWatchedFolderOnline (folderId, false);
        node->resetChildren();
        if (view != nullptr)
            view->repaint();
        juce::Logger::writeToLog ("Network folder marked offline: " + path);
    }
    return true;
}
