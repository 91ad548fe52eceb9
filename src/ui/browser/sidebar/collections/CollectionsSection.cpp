// CollectionsSection: choosing a collection (alone or added with Ctrl/Cmd),
// remembering the choice and the folder selection for the next start,
// building the collections list and the collapsed rail, and the hooks that
// connect the list to the other parts' state. Message thread only.

#include "ui/browser/sidebar/collections/CollectionsSection.h"

#include "ui/folders/scope/ActiveCollections.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"

// Keeps the active collections, the list that shows them and the remembered choice in agreement.
// buildCollectionsList sets everything up: it restores the saved choice, connects the model's
// hooks and then starts the watcher defined here. After that a click runs through a hook into
// selectCollection, menu actions go on to the editing part, and a genre change comes back through
// the watcher as a rebuild of the list. The list can be missing, so the methods that may run
// without it test the model or box for null first.
class CollectionsGenresWatcher final : public GenreManager::Listener
{
public:
    // onChange must hold a function: genresChanged calls it untested, and an empty std::function
    // throws. The manager must outlive the watcher, whose destructor still calls it.
    CollectionsGenresWatcher (GenreManager& g, std::function<void()> onChange)
        : genres (g), changed (std::move (onChange))
    {
        // Registered in the constructor body, when `changed` is already set, so a notification
        // always finds its callback.
        genres.addListener (this);
    }
    ~CollectionsGenresWatcher() override { genres.removeListener (this); }

    void genresChanged() override { changed(); }

private:
    GenreManager& genres;
    std::function<void()> changed;
};

CollectionsSection::CollectionsSection (WindowContext& context) : ctx (context) {}

CollectionsSection::~CollectionsSection() = default;

// The toggle comes first, and everything after it reads the changed list: the highlighted row, the
// saved choice, the file list and the recorded event.
void CollectionsSection::selectCollection (const ActiveCollection& collection, bool additive)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ActiveCollections::toggle (ctx.fileList().activeCollections, collection,
                               additive ? ActiveCollections::AddToActive::yes : ActiveCollections::AddToActive::no);
    if (collectionsListModel != nullptr)
        collectionsListModel->showPrimaryActiveCollection();
    // A plain choice replaces the folder selection too. With an added collection the folder stays
    // part of the choice, so the scope and the tree's highlight are both kept.
    if (! additive)
        ctx.fileList().folderScope.clear();
    if (! additive)
        ctx.sidebar().clearFolderTreeSelection();
    if (collectionsListBox != nullptr)
        collectionsListBox->repaint();
    // Has to follow the clearing above, because it writes the folder paths as well; called
    // earlier, it would store the folders that were just left.
    persistFolderAndCollectionSelection();

    // The selected file belongs to the previous list, so it is reset before the refresh builds the
    // new one.
    ctx.fileList().selectedFileId = 0;
    ctx.fileList().selectedByPlay = false;
    ctx.fileList().clearSpecialList();
    ctx.fileList().refreshFiles();   // publishes the smart collection and renames the tab
    ctx.sidebar().updateFolderButtons();

    // Recorded last, so it describes the choice as it ended up. The kind is that of the primary
    // collection alone, while the name covers all active ones.
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.select", "Selected collection",
                             { "kind", "name" },
                             { juce::String (ctx.fileList().primaryActiveCollection().kind), describeActiveCollections() });
}
// With nothing active the name of the primary collection stands in, so the text still says what is
// listed. Otherwise the names are joined in list order: House and Techno give "House AND Techno"
// before translation.
juce::String CollectionsSection::describeActiveCollections()
{
    if (ctx.fileList().getActiveCollections().empty())
        return ctx.fileList().collectionDisplayName (ctx.fileList().primaryActiveCollection());
    juce::StringArray names;
    for (const auto& collection : ctx.fileList().getActiveCollections())
        names.add (ctx.fileList().collectionDisplayName (collection));
    return names.joinIntoString (juce::translate (" AND "));
}
// Folder ids are turned into paths and the path prefixes are added behind them. With ids 3 and 9,
// of which only 3 is still watched at /midi/a, and the prefix /midi/b/sub, the result is /midi/a,
// /midi/b/sub.
juce::StringArray CollectionsSection::selectedFolderPaths()
{
    juce::StringArray paths;
    if (! ctx.fileList().getFolderScope().folderIds.empty())
    {
        // Fetched only when there are ids to look up, and without file counts, since only the id
        // and the path are used.
        const auto watched = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
        for (auto id : ctx.fileList().getFolderScope().folderIds)
        {
            auto it = std::find_if (watched.begin(), watched.end(), [id] (const auto& f) { return f.id == id; });
            if (it != watched.end())
                paths.add (it->folderPath);
        }
    }
    for (const auto& path : ctx.fileList().getFolderScope().pathPrefixes)
        paths.add (path);
    return paths;
}
// Only the first active collection is remembered: with House and Techno active, the next start
// opens House. An empty list clears the stored one, which would otherwise come back. The folder
// paths are written on every call, so the folder scope must be up to date beforehand.
void CollectionsSection::persistFolderAndCollectionSelection()
{
    BrowseSettings::setBrowseFolderSelectedPaths (ctx.settings, selectedFolderPaths());
    if (ctx.fileList().getActiveCollections().empty())
        BrowseSettings::clearLastBrowseCollection (ctx.settings);
    else
        BrowseSettings::setLastBrowseCollection (ctx.settings, ctx.fileList().getActiveCollections().front());
}
int CollectionsSection::currentKeyRootMode() const
{
    // Mode 0 stands in while there is no list to ask.
    return collectionsListModel != nullptr ? collectionsListModel->getKeyRootMode() : 0;
}
// Keeps plain pointers to the model and the box, and some hooks capture them by reference, so both
// must live as long as the hooks can be called. buildCollectionsList later wraps two of these
// hooks, so this has to run first.
void CollectionsSection::wireCollectionsList (CollectionsListModel& model, CollectionsListBox& box)
{
    JUCE_ASSERT_MESSAGE_THREAD
    collectionsListModel = &model;
    collectionsListBox = &box;
    using Action = CollectionsListModel::MenuAction;

    model.getEnabledGenres = [this] { return ctx.counts().enabledGenreNames(); };
    model.getEnabledSmartCollections = [this] { return ctx.counts().enabledFlexibleCollections(); };
    // The return type is spelled out so that the reference is passed on; a deduced type would copy
    // the vector on each call.
    model.getActiveCollections = [this]() -> const std::vector<ActiveCollection>& { return ctx.fileList().getActiveCollections(); };
    model.isFolderSelected = [this] { return ! ctx.fileList().getFolderScope().isEmpty(); };
    // A click can add to the choice, and it releases the pinned chip, since the choice no longer
    // comes from a pin. The hook below instead always replaces the choice and reports library
    // activity.
    model.onCollectionClicked = [this] (const ActiveCollection& collection, bool additive) {
        selectCollection (collection, additive);
        ctx.pins().activePinnedKey.clear();
        ctx.pins().rebuildPinnedChips();
    };
    model.onCollectionChosen = [this] (const ActiveCollection& collection) {
        ctx.processor.library().noteLibraryActivity();
        selectCollection (collection, false);
    };
    model.onOpenGenreEditor = [this] { ctx.collectionEditing().openGenreEditor(); };
    model.onKeyModeChanged = [this] {
        // An active key root is queried again with the new mode.
        ctx.fileList().refreshFiles();
    };
    model.onRowsChanged = [&box] {
        box.updateContent();
        box.repaint();
    };
    // This test depends on the action alone; the next one also looks at the row.
    model.isMenuActionAvailable = [] (Action action) {
        return action == Action::openInNewTab || action == Action::clearRecent || action == Action::edit
               || action == Action::openGenreWizard || action == Action::rename || action == Action::remove
               || action == Action::pin;
    };
    // "Edit..." opens the genre editor on a genre and the smart-collection
    // editor on a smart collection that is not built in.
    model.isRowMenuActionAvailable = [] (const CollectionsListModel::Row& row, Action action) {
        // Edit is allowed on genres and on smart collections that are not built in, and the wizard
        // on genres only. Other actions pass for any row.
        if (action == Action::edit && row.group == CollectionGroups::flexible)
            return ! FlexibleCollection::isBuiltInId (row.collection.param);
        return (action != Action::edit && action != Action::openGenreWizard) || row.group == CollectionGroups::genre;
    };
    // The row's group decides how its param is read: for a genre it is the name, for a smart
    // collection the id. That is why renaming a smart collection also passes the label as the text
    // to edit. Combinations without a branch do nothing.
    model.onMenuAction = [this] (const CollectionsListModel::Row& row, Action action) {
        if (action == Action::openInNewTab)
            ctx.fileList().openCollectionInNewTab (row.collection);
        else if (action == Action::clearRecent)
            confirmClearRecent();
        else if (action == Action::edit && row.group == CollectionGroups::genre)
            ctx.collectionEditing().editCollection (row.collection.param);
        else if (action == Action::edit && row.group == CollectionGroups::flexible)
            ctx.collectionEditing().openSmartCollectionEditor (row.collection.param);
        else if (action == Action::openGenreWizard && row.group == CollectionGroups::genre)
            ctx.collectionEditing().openGenreWizard();
        else if (action == Action::rename && row.group == CollectionGroups::genre)
            ctx.collectionEditing().showCollectionRenameOverlay ({}, row.collection.param, true);
        else if (action == Action::rename && row.group == CollectionGroups::flexible)
            ctx.collectionEditing().showCollectionRenameOverlay (row.collection.param, row.label, false);
        else if (action == Action::remove && row.group == CollectionGroups::genre)
            ctx.collectionEditing().confirmDeleteGenreCollection (row.collection.param);
        else if (action == Action::remove && row.group == CollectionGroups::flexible)
            ctx.collectionEditing().confirmDeleteSmartCollection (row.collection.param);
        else if (action == Action::pin)
            ctx.pins().pinCollection (row.collection);
    };
    model.onRowDoubleClicked = [this] (const CollectionsListModel::Row& row) {
        if (row.group == CollectionGroups::genre)
            ctx.collectionEditing().editCollection (row.collection.param);
        else if (row.group == CollectionGroups::flexible)
            ctx.collectionEditing().openSmartCollectionEditor (row.collection.param);
    };

    box.onHoverRowChanged = [&model, &box] (int row) {
        // Repaints only when the hovered row really changed, so moving the mouse within one row
        // costs nothing.
        if (model.setHoverRow (row))
            box.repaint();
    };
    box.onGroupDropped = [&model] (const juce::String& description, int position) {
        // The drag carries only text. A description that belongs to no group gives a negative id,
        // and the drop is ignored.
        const int group = CollectionGroups::idOfDescription (description);
        if (group >= 0)
            model.moveGroup (group, position);
    };

    // The rows are built once the hooks above are set, because the model gets its genres and smart
    // collections through them. The box then takes up the new rows before the active one is shown.
    model.rebuildRows();
    box.updateContent();
    model.showPrimaryActiveCollection();
}
void CollectionsSection::confirmClearRecent()
{
    // The answer comes after this method has returned, so the callback keeps a reference that
    // turns null with the window.
    WindowRef safe (ctx);
    showConfirmDialog (&ctx.window, TRANS ("Clear Recent Files"),
                       TRANS ("This will clear all recently played MIDI files from the 'Recent' collection.\n\n"
                              "Are you sure you want to continue?"),
                       TRANS ("Clear"), TRANS ("Cancel"), [safe] (bool confirmed) {
                           if (confirmed && safe != nullptr)
                               safe->processor.library().clearRecentCollection();
                       });
}
void CollectionsSection::buildCollectionsList()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ownedCollectionsListModel = std::make_unique<CollectionsListModel> (ctx.settings);
    ownedCollectionsListBox = std::make_unique<CollectionsListBox> (*ownedCollectionsListModel);
    auto& model = *ownedCollectionsListModel;
    auto& box = *ownedCollectionsListBox;

    box.setRowHeight (CollectionsListModel::rowHeight);
    box.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    box.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    box.setOutlineThickness (1);
    box.setMultipleSelectionEnabled (false);
    model.setListBox (&box);
    model.setCountsShown (ctx.counts().areCollectionCountsEnabled());
    ctx.content.addAndMakeVisible (box);
    ctx.sidebar().collectionsListView = &box;

    // Must come before the wiring, which ends by showing the primary active collection; restored
    // later, the saved one would not be the row shown.
    restoreLastBrowseCollection();
    wireCollectionsList (model, box);

    model.getCount = [this] (const juce::String& key) { return ctx.counts().collectionCountFor (key); };
    model.onHideSelectionHighlights = [this] { ctx.sidebar().hideSelectionHighlights(); };
    model.onSmartCollectionsExpanded = [this] { ctx.counts().setFlexibleGroupExpanded (true); };

    // The chips change which key files a key root lists and counts.
    model.onKeyModeChanged = [this, listAgain = std::move (model.onKeyModeChanged)] {
        // The cache takes the new key mode before the counts are announced, so they are read for
        // the right mode. The hook set while wiring is kept in listAgain and runs last to list the
        // files again.
        ctx.counts().countCache.applyKeyMode (currentKeyRootMode());
        ctx.counts().onCountsChanged();
        if (listAgain)
            listAgain();
    };
    model.onRowsChanged = [this, updateBox = std::move (model.onRowsChanged)] {
        // The earlier hook runs first, so the box knows the new rows before the header shows their
        // number.
        if (updateBox)
            updateBox();
        updateCollectionsHeaderCount (true);
        // A collapse reaches the counts here; an expand came through
        // onSmartCollectionsExpanded before the rows changed.
        if (auto* m = collectionsListModel;
            m != nullptr && ctx.counts().flexibleGroupExpanded && ! m->isGroupExpanded (CollectionGroups::flexible))
            ctx.counts().setFlexibleGroupExpanded (false);
    };
    // Set directly, as the starting value: the row hook above compares this flag with the model to
    // notice a collapse, so the two must begin equal.
    ctx.counts().flexibleGroupExpanded = model.isGroupExpanded (CollectionGroups::flexible);

    ctx.sidebar().leftScrollWatcher.watch (box.getViewport());

    leftCollapsedRail = std::make_unique<LeftCollapsedRail>();
    leftCollapsedRail->setTooltip (TRANS ("Show folders and collections"));
    leftCollapsedRail->onClick = [this] { ctx.sidebar().setLeftCollapsed (! ctx.sidebar().isLeftCollapsed()); };
    // Added without being made visible, unlike the box above, because the rail takes the list's
    // place only while the sidebar is collapsed.
    ctx.content.addChildComponent (*leftCollapsedRail);
    ctx.sidebar().leftRailView = leftCollapsedRail.get();

    // Started when the model and box exist, since its callback rebuilds them. Dropping the watcher
    // ends the subscription.
    genresWatcher = std::make_shared<CollectionsGenresWatcher> (ctx.processor.library().getGenreManager(),
                                                                [this] { rebuildCollectionsModel(); });

    // The first number appears without animation; later changes pass true.
    updateCollectionsHeaderCount (false);
    ctx.counts().refreshCollectionCounts();
}
void CollectionsSection::restoreLastBrowseCollection()
{
    // Saved tabs carry their own collections.
    if (! BrowseSettings::loadBrowseTabs (ctx.settings).empty())
        return;
    ActiveCollection last;
    if (! BrowseSettings::getLastBrowseCollection (ctx.settings, last))
        return;
    auto& library = ctx.processor.library();
    const auto findSmart = [&library] (const juce::String& id) { return library.getFlexibleCollection (id); };
    // Fails, for example, when the remembered smart collection has been deleted since. The stored
    // choice is then cleared, so the next start does not try it again.
    if (! ActiveCollections::isValid (last, findSmart))
    {
        BrowseSettings::clearLastBrowseCollection (ctx.settings);
        return;
    }
    // Set directly and not through selectCollection, which would also refresh the files and record
    // a selection nobody made.
    ctx.fileList().activeCollections = { last };
    ctx.fileList().selectedFileId = 0;
    // Only the collection is written: the saved folder selection is restored
    // with the tree and must not be overwritten before.
    BrowseSettings::setLastBrowseCollection (ctx.settings, last);
    // The constructor's first refresh lists it.
}
// The common last step after genres or smart collections changed, called by the editing part and
// by the watcher. Before the list is built it does nothing at all, so the pinned chips are not
// rebuilt either.
void CollectionsSection::rebuildCollectionsModel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (collectionsListModel == nullptr || collectionsListBox == nullptr)
        return;
    collectionsListModel->setCountsShown (ctx.counts().areCollectionCountsEnabled());
    // A genre's count is kept from the last pass; only the rows it shows change.
    ctx.counts().countCache.applyGenreCounts (ctx.counts().enabledGenreNames());
    // The order matters: a JUCE list box does not notice changed rows by itself, so updateContent
    // follows the rebuild, and only then can the active row be shown.
    collectionsListModel->rebuildRows();
    collectionsListBox->updateContent();
    collectionsListModel->showPrimaryActiveCollection();
    collectionsListBox->repaint();
    updateCollectionsHeaderCount (true);
    ctx.counts().refreshCollectionCounts();
    ctx.pins().rebuildPinnedChips();
}
void CollectionsSection::repaintCollectionCounts()
{
    // Counts the calls, so it goes up even while there is no list to repaint. The rows stay as
    // they are; only their painting is repeated.
    ++ctx.counts().countsRepaints;
    if (collectionsListBox != nullptr)
        collectionsListBox->repaint();
}
void CollectionsSection::updateCollectionsHeaderCount (bool animate)
{
    // The number leaves out the group headers, so it stands for collections and not for lines in
    // the list.
    if (collectionsListModel != nullptr)
        ctx.sidebar().getCollectionsHeader().setCount (collectionsListModel->nonHeaderRowCount(), animate);
}
