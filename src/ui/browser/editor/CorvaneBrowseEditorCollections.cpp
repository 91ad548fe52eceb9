// The window's side of the collections: choosing a collection (alone or
// added with Ctrl/Cmd), remembering the choice and the folder selection for
// the next start, and the hooks that connect the sidebar's collections list
// to the window's state.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/scope/ActiveCollections.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

// Changes the active set first, then the folder scope, the stored choice and the file list, each
// of which depends on the step before. A plain choice drops the folder scope, while an additive
// one keeps it: with a folder selected, a plain click on House leaves House alone, a Ctrl/Cmd
// click keeps the folder as well.
void CorvaneBrowseEditor::selectCollection (const ActiveCollection& collection, bool additive)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ActiveCollections::toggle (activeCollections, collection,
                               additive ? ActiveCollections::AddToActive::yes : ActiveCollections::AddToActive::no);
    if (collectionsListModel != nullptr)
        collectionsListModel->showPrimaryActiveCollection();
    if (! additive)
        folderScope.clear();
    if (! additive)
        clearFolderTreeSelection();
    if (collectionsListBox != nullptr)
        collectionsListBox->repaint();
    // Has to follow the clearing of the scope, or the folders just dropped would be stored for the
    // next start.
    persistFolderAndCollectionSelection();

    // The selected file belongs to the previous list, so it is forgotten before the new one is
    // queried.
    selectedFileId = 0;
    selectedByPlay = false;
    clearSpecialList();
    refreshFiles();   // publishes the smart collection and renames the tab
    updateFolderButtons();

    // The kind is that of the primary collection alone, while the name covers all active ones.
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.select", "Selected collection",
                             { "kind", "name" },
                             { juce::String (primaryActiveCollection().kind), describeActiveCollections() });
}

// With House and Techno active the text is "House AND Techno", the joining word being translated.
// With nothing active it names whatever primaryActiveCollection() answers for an empty set.
juce::String CorvaneBrowseEditor::describeActiveCollections()
{
    if (activeCollections.empty())
        return collectionDisplayName (primaryActiveCollection());
    juce::StringArray names;
    for (const auto& collection : activeCollections)
        names.add (collectionDisplayName (collection));
    return names.joinIntoString (juce::translate (" AND "));
}

// Turns the folder scope into plain paths, watched folders first and path prefixes after them.
// Given ids 3 and 9, a watched folder 3 at "/Loops" and the prefix "/Beats/Kicks", the result is
// "/Loops", "/Beats/Kicks"; id 9 matches no watched folder and is left out.
juce::StringArray CorvaneBrowseEditor::selectedFolderPaths()
{
    juce::StringArray paths;
    // The watched folders are only fetched when there are ids to resolve.
    if (! folderScope.folderIds.empty())
    {
        const auto watched = processor->library().getWatchedFolders();
        for (auto id : folderScope.folderIds)
        {
            auto it = std::find_if (watched.begin(), watched.end(), [id] (const auto& f) { return f.id == id; });
            if (it != watched.end())
                paths.add (it->folderPath);
        }
    }
    for (const auto& path : folderScope.pathPrefixes)
        paths.add (path);
    return paths;
}

// Stores every selected folder but only the front collection, so of three active ones the first is
// remembered. An empty set clears the stored entry, otherwise an old choice would return at the
// next start.
void CorvaneBrowseEditor::persistFolderAndCollectionSelection()
{
    BrowseSettings::setBrowseFolderSelectedPaths (settings, selectedFolderPaths());
    if (activeCollections.empty())
        BrowseSettings::clearLastBrowseCollection (settings);
    else
        BrowseSettings::setLastBrowseCollection (settings, activeCollections.front());
}

// Until the collections list is wired, the mode is 0.
int CorvaneBrowseEditor::currentKeyRootMode() const
{
    return collectionsListModel != nullptr ? collectionsListModel->getKeyRootMode() : 0;
}

// The window keeps plain pointers to both objects, and the hooks capture the window, the model and
// the box by reference or pointer. So all three have to stay alive for as long as a hook can be
// called.
void CorvaneBrowseEditor::wireCollectionsList (CollectionsListModel& model, CollectionsListBox& box)
{
    JUCE_ASSERT_MESSAGE_THREAD
    collectionsListModel = &model;
    collectionsListBox = &box;
    using Action = CollectionsListModel::MenuAction;

    model.getEnabledGenres = [this] { return enabledGenreNames(); };
    model.getEnabledSmartCollections = [this] { return enabledFlexibleCollections(); };
    // The return type is spelled out because a lambda would otherwise return a copy; with it the
    // model reads the window's own vector and sees each change.
    model.getActiveCollections = [this]() -> const std::vector<ActiveCollection>& { return activeCollections; };
    model.isFolderSelected = [this] { return ! folderScope.isEmpty(); };
    // The pinned key is cleared after the selection and the chips are rebuilt last, so they are
    // drawn without an active pin.
    model.onCollectionClicked = [this] (const ActiveCollection& collection, bool additive) {
        selectCollection (collection, additive);
        activePinnedKey.clear();
        rebuildPinnedChips();
    };
    // Unlike a click, this path is never additive, and it notes library activity before the
    // selection starts its query.
    model.onCollectionChosen = [this] (const ActiveCollection& collection) {
        processor->library().noteLibraryActivity();
        selectCollection (collection, false);
    };
    model.onKeyModeChanged = [this] {
        // An active key root is queried again with the new mode.
        refreshFiles();
    };
    model.onRowsChanged = [&box] {
        box.updateContent();
        box.repaint();
    };
    // States which actions this window handles at all; the next hook narrows them by row.
    model.isMenuActionAvailable = [] (Action action) {
        return action == Action::openInNewTab || action == Action::clearRecent || action == Action::edit
               || action == Action::openGenreWizard || action == Action::rename || action == Action::remove
               || action == Action::pin;
    };
    // "Edit..." opens the genre editor on a genre and the smart-collection
    // editor on a smart collection that is not built in.
    model.isRowMenuActionAvailable = [] (const CollectionsListModel::Row& row, Action action) {
        if (action == Action::edit && row.group == CollectionGroups::flexible)
            return ! FlexibleCollection::isBuiltInId (row.collection.param);
        // "Edit" and the genre wizard need a genre row, any other action passes. On a smart
        // collection the wizard gives false and pin gives true.
        return (action != Action::edit && action != Action::openGenreWizard) || row.group == CollectionGroups::genre;
    };
    // For a genre the param is its name, so a rename passes it as the current name with an empty
    // id. For a smart collection the param is its id, and the row's label supplies the current
    // name. A pair of action and group that matches no branch does nothing.
    model.onMenuAction = [this] (const CollectionsListModel::Row& row, Action action) {
        if (action == Action::openInNewTab)
            openCollectionInNewTab (row.collection);
        else if (action == Action::clearRecent)
            confirmClearRecent();
        else if (action == Action::edit && row.group == CollectionGroups::genre)
            editCollection (row.collection.param);
        else if (action == Action::edit && row.group == CollectionGroups::flexible)
            openSmartCollectionEditor (row.collection.param);
        else if (action == Action::openGenreWizard && row.group == CollectionGroups::genre)
            openGenreWizard();
        else if (action == Action::rename && row.group == CollectionGroups::genre)
            showCollectionRenameOverlay ({}, row.collection.param, true);
        else if (action == Action::rename && row.group == CollectionGroups::flexible)
            showCollectionRenameOverlay (row.collection.param, row.label, false);
        else if (action == Action::remove && row.group == CollectionGroups::genre)
            confirmDeleteGenreCollection (row.collection.param);
        else if (action == Action::remove && row.group == CollectionGroups::flexible)
            confirmDeleteSmartCollection (row.collection.param);
        else if (action == Action::pin)
            pinCollection (row.collection);
    };
    model.onRowDoubleClicked = [this] (const CollectionsListModel::Row& row) {
        if (row.group == CollectionGroups::genre)
            editCollection (row.collection.param);
        else if (row.group == CollectionGroups::flexible)
            openSmartCollectionEditor (row.collection.param);
    };

    // Repaints only when the model reports a change, which spares a redraw for each mouse move
    // within one row.
    box.onHoverRowChanged = [&model, &box] (int row) {
        if (model.setHoverRow (row))
            box.repaint();
    };
    // A dropped description that names no group gives a negative id and is ignored; 0 is a valid
    // group.
    box.onGroupDropped = [&model] (const juce::String& description, int position) {
        const int group = CollectionGroups::idOfDescription (description);
        if (group >= 0)
            model.moveGroup (group, position);
    };

    // Runs after the hooks are assigned, so any the rebuild calls are already in place. The box
    // then takes over the new rows before the primary collection is shown in them.
    model.rebuildRows();
    box.updateContent();
    model.showPrimaryActiveCollection();
}

void CorvaneBrowseEditor::confirmClearRecent()
{
    // The answer arrives after this method has returned. Cancelling, or closing the window first,
    // leaves the recent files as they are.
    juce::Component::SafePointer<CorvaneBrowseEditor> safe (this);
    showConfirmDialog (this, TRANS ("Clear Recent Files"),
                       TRANS ("This will clear all recently played MIDI files from the 'Recent' collection.\n\n"
                              "Are you sure you want to continue?"),
                       TRANS ("Clear"), TRANS ("Cancel"), [safe] (bool confirmed) {
                           if (confirmed && safe != nullptr)
                               safe->processor->library().clearRecentCollection();
                       });
}
