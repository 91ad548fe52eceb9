#pragma once

// CollectionsSection: the sidebar's collections. It owns the collections
// list (its model and the box that shows it), the collapsed sidebar's rail
// and the watcher that rebuilds the rows when the genres change, and it
// chooses collections: the file list's active collections change, the
// choice and the folder selection are saved for the next start. The sidebar
// places the list and the rail; the counts give the rows their numbers; the
// genre and smart-collection editing answers the rows' menus. Message thread
// only.

#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/ActiveCollection.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/LeftCollapsedRail.h"

class CollectionsGenresWatcher;
class CollectionsListBox;
class CollectionsListModel;
class LeftCollapsedRail;

#include <juce_gui_basics/juce_gui_basics.h>

class CollectionsSection
{
public:
    explicit CollectionsSection (WindowContext& context);
    ~CollectionsSection();

    // Building the list and keeping its rows.
    void buildCollectionsList();
    /** Connects the sidebar's collections list and its box to the window:
        the list reads the other parts' state, its clicks and menus act on
        them, and the list's selection stays on the primary collection.
        Both must live as long as the window. */
    void wireCollectionsList (class CollectionsListModel& model, class CollectionsListBox& box);
    /** The list's rows again from the enabled genres and smart collections,
        keeping the active collection selected; counts the rows when
        counting is on. */
    void rebuildCollectionsModel();
    void repaintCollectionCounts();

    // Choosing collections and remembering the choice.
    /** A collection chosen in the collections list (additive while Ctrl/Cmd
        is held), on a pinned chip or by another caller: the active
        collections change as ActiveCollections::toggle says, a plain choice
        also ends the folder selection, and the choice is remembered and
        shown in the file list and the tab's caption. */
    void selectCollection (const ActiveCollection& collection, bool additive);
    /** "browseFolderSelectedPaths" (selectedFolderPaths) and
        "lastBrowseCollection" (the primary collection only; removed with none). */
    void persistFolderAndCollectionSelection();

    /** The active collections' names joined by " AND "; "All Files" with none. */
    juce::String describeActiveCollections();
    /** The watched path of each selected root (ids no longer watched are
        skipped), then the selected subfolders. */
    juce::StringArray selectedFolderPaths();
    /** The By Key chips' mode (0 all, 1 major, 2 minor); 0 without a list. */
    int currentKeyRootMode() const;
    class CollectionsListModel* getCollectionsListModel() const noexcept { return collectionsListModel; }
    class CollectionsListBox* getCollectionsListBox() const noexcept { return collectionsListBox; }
    class LeftCollapsedRail* getLeftCollapsedRail() const noexcept { return leftCollapsedRail.get(); }

    // The list as wireCollectionsList connected it (the one built here, or a
    // test's); null before. The sidebar, the pins, the folder operations and
    // the prompts read them directly as well as through the getters.
    class CollectionsListModel* collectionsListModel = nullptr;
    class CollectionsListBox* collectionsListBox = nullptr;

private:
    WindowContext& ctx;

    /** Asks before the processor forgets the play history. */
    void confirmClearRecent();
    /** The Collections header's count: the rows that are no group headers. */
    void updateCollectionsHeaderCount (bool animate);
    /** Without saved tabs, the collection chosen last becomes the active
        one again; a remembered collection that no longer exists is forgotten. */
    void restoreLastBrowseCollection();

    // The model outlives the box that shows it.
    std::unique_ptr<class CollectionsListModel> ownedCollectionsListModel;
    std::unique_ptr<class CollectionsListBox> ownedCollectionsListBox;
    std::unique_ptr<class LeftCollapsedRail> leftCollapsedRail;
    /** Rebuilds the rows when the genres are edited; leaves the genre
        manager when the window goes. */
    std::shared_ptr<class CollectionsGenresWatcher> genresWatcher;

    JUCE_DECLARE_NON_COPYABLE (CollectionsSection)
};
