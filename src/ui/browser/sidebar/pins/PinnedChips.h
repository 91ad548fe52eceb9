#pragma once

// PinnedChips: the pinned folders and collections above the folder tree.
// It owns the chips bar, the pins as "browsePinnedItems" keeps them, the key
// of the chip that stands for the current choice, and whether pinned
// subfolders still exist on the disk (tested on the shared probe pool, which
// it takes with the first subfolder pin). A chip's click goes through the
// sidebar's folder selection or the collections section's choice; the
// sidebar places the bar at the top of its column. Message thread only,
// except the presence tests, whose answers post back.

#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/folders/pins/MenuActions.h"
#include "ui/folders/pins/PinnedBrowseChipsBar.h"
#include "ui/folders/pins/PinnedFolderPresence.h"
#include "ui/folders/pins/PinnedItems.h"
#include "ui/folders/probes/FolderProbePool.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PinnedChips
{
public:
    using PinnedItem = PinnedBrowseItem;

    explicit PinnedChips (WindowContext& context);
    ~PinnedChips();

    // The bar and its chips.
    void buildPinnedChipsBar();
    /** The chips from the pins; a changed height lays the window out again. */
    void rebuildPinnedChips();
    /** A chip's click: its collection, or its folder as the only selection. */
    void openPinnedItem (const PinnedBrowseChipsBar::Chip& chip);
    /** A folder selection emptied outside applyFolderSelection: no chip
        stands for the choice any more. */
    void endPinnedChoice();

    // Pinning and unpinning ("Pin to top" in the tree's and the collections
    // list's menus, the pin menu, a chip's unpin).
    /** Both add the pin unless it is there, save the list and rebuild the chips. */
    void pinCollection (const ActiveCollection& collection);
    void pinFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path);
    /** Removes every pin with the chip's key, saves and rebuilds. */
    void unpinItem (const PinnedBrowseChipsBar::Chip& chip);
    void savePinnedItems();
    /** Reads the pins again from the settings (a folder move rewrites their
        paths there) and rebuilds the chips. */
    void reloadPinnedItems();

    // The pin menu.
    /** The bar's "+": a menu of what can be pinned now. */
    void openPinMenu();
    /** The menu entries the pin menu would show now. */
    std::vector<PinnedItems::MenuEntry> currentPinMenuEntries();
    /** The pin menu of those entries, each numbered item bound in `actions`. */
    juce::PopupMenu buildPinMenu (MenuActions& actions);
    /** What one entry of the pin menu does when chosen. */
    void runPinMenuEntry (const PinnedItems::MenuEntry& entry);

    const std::vector<PinnedItem>& getPinnedItems() const noexcept { return pinnedItems; }
    const juce::String& getActivePinnedKey() const noexcept { return activePinnedKey; }
    PinnedBrowseChipsBar& getPinnedChipsBar() noexcept { return pinnedChipsBar; }

    // A folder or collection chosen elsewhere (the sidebar's folder
    // selection, a click in the collections list) clears activePinnedKey,
    // as no chip stands for that choice; a genre's rename renames the keys
    // of its pins in pinnedItems and saves them.
    juce::String activePinnedKey;

    std::vector<PinnedItem> pinnedItems;

private:
    WindowContext& ctx;

    void openPinnedCollection (const ActiveCollection& collection, const PinnedBrowseChipsBar::Chip& chip);
    void addPin (const PinnedItem& item);
    /** Deselects the tree and the list and hides the sliding highlights: the
        active chip shows the choice. */
    void showChoiceOnChipOnly();

    PinnedBrowseChipsBar pinnedChipsBar;
    PinnedFolderPresence pinnedFolderPresence;
    std::shared_ptr<FolderProbePool> pinnedProbePool;

    JUCE_DECLARE_NON_COPYABLE (PinnedChips)
};
