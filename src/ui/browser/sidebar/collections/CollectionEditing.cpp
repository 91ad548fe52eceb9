// CollectionEditing: opening the genre editor and the smart-collection
// editor over the window, the bookkeeping after the smart-collection editor
// stored a collection, and renaming and deleting genres and smart
// collections from the collections list. Genre changes go through the
// processor's genre save, which also rewrites the files' genre tags in the
// background; smart collections change in the processor's store, which is
// then saved. Message thread only.

#include "ui/browser/sidebar/collections/CollectionEditing.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/library/FlexibleCollectionStore.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModal.h"
#include "ui/folders/collections/manage/CollectionNameRules.h"
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/inspector/actions/overlays/PinFolderToGenreOverlay.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"

// Carries menu choices and editor results into the stored genres and smart collections, and keeps
// the window's own state in step with them. A rename or delete starts in a dialog, whose callback
// finds this object again through the window and calls the matching method with a name or an id.
// That method changes the store, adjusts the active entries the change affects and rebuilds the
// collections list. A slot that is already filled stops a second dialog of the same kind, so at
// most one callback of each kind is waiting.
CollectionEditing::CollectionEditing (WindowContext& context) : ctx (context) {}

CollectionEditing::~CollectionEditing() = default;

// Runs as the editor's onSaved hook. The store decides what happened: an opened id that is no
// longer found means the collection got another id or is gone. One of three branches then adjusts
// the active entries, and the shared tail persists and refreshes.
void CollectionEditing::saveSmartCollection (const juce::String& openedId, const juce::String& savedId,
                                               bool openedForNew)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // The empty id of a new collection answers false without a lookup.
    const auto exists = [&library] (const juce::String& id) {
        return id.isNotEmpty() && library.getFlexibleCollection (id) != nullptr;
    };
    const bool savedExists = exists (savedId);

    juce::StringArray keys, values;
    // Without a stored collection there is no name to read, so the event is recorded with empty
    // key and value lists.
    if (savedExists)
    {
        keys.add ("name");
        values.add (library.getFlexibleCollection (savedId)->name);
    }
    CorvaneActivity::record (CorvaneActivity::Category::Collection,
                             openedForNew ? "collection.create" : "collection.edit",
                             openedForNew ? "Created smart collection" : "Edited smart collection", keys, values);

    if (savedExists)
    {
        // The counts' flag and the stored setting are set here as well, so they hold even while no
        // list model exists.
        ctx.counts().flexibleGroupExpanded = true;
        BrowseSettings::setCollFlexibleExpanded (ctx.settings, true);
        // The list keeps its own open groups: open the smart collections there
        // too, or the saved one would sit in a closed group.
        if (ctx.collections().getCollectionsListModel() != nullptr)
            ctx.collections().getCollectionsListModel()->setGroupExpanded (CollectionGroups::flexible, true);
    }

    const auto isSmart = [] (const ActiveCollection& c) { return c.kind == ActiveCollection::flexible; };
    // From here on end() means "not active", which is also the result for an empty openedId. The
    // iterator is used in the branches below, so nothing in between may add or remove active
    // entries.
    auto opened = ctx.fileList().activeCollections.end();
    if (openedId.isNotEmpty())
        opened = std::find_if (ctx.fileList().activeCollections.begin(), ctx.fileList().activeCollections.end(),
                               [&] (const ActiveCollection& c) { return isSmart (c) && c.param == openedId; });

    if (openedForNew && savedExists)
    {
        // A created collection replaces the whole choice. The folder scope, the selected file, the
        // tree selection and the pinned choice belong to the previous one, so they go with it.
        ctx.fileList().activeCollections = { ActiveCollection { ActiveCollection::flexible, savedId, 0 } };
        ctx.fileList().folderScope.clear();
        ctx.fileList().selectedFileId = 0;
        ctx.fileList().selectedByPlay = false;
        ctx.sidebar().clearFolderTreeSelection();
        ctx.pins().endPinnedChoice();
    }
    else if (opened != ctx.fileList().activeCollections.end() && ! exists (openedId))
    {
        // The opened entry names a collection the store no longer has. If "a" was opened and "b"
        // is stored now, the entry becomes "b" in the same position and the other active entries
        // keep theirs; if nothing is stored, the entry is dropped.
        if (savedExists)
            opened->param = savedId;
        else
            ctx.fileList().activeCollections.erase (opened);
    }
    else
    {
        // Reached when the opened collection was not active or still exists. An active smart entry
        // whose id the store cannot find is dropped; genre entries never match, because the kind
        // is tested before the lookup.
        auto gone = std::find_if (ctx.fileList().activeCollections.begin(), ctx.fileList().activeCollections.end(),
                                  [&] (const ActiveCollection& c) { return isSmart (c) && ! exists (c.param); });
        if (gone != ctx.fileList().activeCollections.end())
            ctx.fileList().activeCollections.erase (gone);
    }

    // These four steps read the result of the branches above: persisting writes the first active
    // entry, so it must not run before the entries are final.
    ctx.collections().persistFolderAndCollectionSelection();
    ctx.collections().rebuildCollectionsModel();
    ctx.fileList().refreshFiles();
    ctx.sidebar().updateFolderButtons();
}
// The callback keeps a copy of the name and a window reference, not this object. If the window is
// gone when the answer comes, the reference is null and nothing is deleted.
void CollectionEditing::confirmDeleteGenreCollection (const juce::String& genreName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.overlays().confirmOverlaySlot != nullptr)
        return;
    ctx.overlays().showConfirmOverlay ("Delete Genre", CollectionNameRules::deleteGenreMessage (genreName), "Delete",
                        [safe = WindowRef (ctx), genreName] {
                            if (safe != nullptr)
                                safe->collectionEditing().deleteGenreCollection (genreName);
                        });
}
// The save takes the complete list of genres that remain, so the deletion is a filtered copy of
// the catalogue. Names are compared exactly; with a name that matches nothing, the list stays
// whole and the save still runs.
void CollectionEditing::deleteGenreCollection (const juce::String& genreName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    std::vector<GenreManager::Genre> kept;
    for (const auto& genre : library.getGenreManager().getGenres())
        if (genre.name != genreName)
            kept.push_back (genre);

    // The active entry is dropped ahead of the save, so a list rebuild prompted by the genre
    // change finds no active entry for a genre that is gone.
    auto active = std::find_if (ctx.fileList().activeCollections.begin(), ctx.fileList().activeCollections.end(), [&] (const ActiveCollection& c) {
        return c.kind == ActiveCollection::genre && c.param == genreName;
    });
    if (active != ctx.fileList().activeCollections.end())
    {
        // Only deleting an active genre changes the choice. For an inactive one the remembered
        // collection and the selected file stay as they are.
        ctx.fileList().activeCollections.erase (active);
        ctx.collections().persistFolderAndCollectionSelection();
        ctx.fileList().selectedFileId = 0;
        ctx.fileList().selectedByPlay = false;
    }

    // The remaining genres are passed as both the new and the previous list, so no index looks
    // renamed. With A, B and C and B deleted, passing the full old list would pair B with C at
    // index 1 and read as a rename of B to C. The third argument alone names what was removed.
    library.saveGenresFromEditor (kept, kept, { genreName }, nullptr);
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.delete", "Deleted genre collection",
                             { "kind", "name" }, { "genre", genreName });
    ctx.collections().rebuildCollectionsModel();
    ctx.fileList().refreshFiles();
    ctx.sidebar().updateFolderButtons();
}
// A genre has no id here, only its name, so each place that stores the name has to follow: the
// active entries, the remembered choice, the pins and the catalogue itself.
void CollectionEditing::renameGenreCollection (const juce::String& oldName, const juce::String& newName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // A copy, not a reference: the save needs the old and the new list side by side.
    const auto before = library.getGenreManager().getGenres();
    auto after = before;
    // The entry is changed where it stands and never moved, because the save pairs the two lists
    // by index. Renaming Techno to Tekno turns House, Techno into House, Tekno, and the pair at
    // index 1 shows the rename.
    auto renamed = std::find_if (after.begin(), after.end(), [&] (const auto& genre) { return genre.name == oldName; });
    if (renamed != after.end())
        renamed->name = newName;

    // An entry left on the old name would ask for a genre the catalogue no longer has. The entries
    // are changed in place, so their order and the primary collection stay the same.
    for (auto& collection : ctx.fileList().activeCollections)
        if (collection.kind == ActiveCollection::genre && collection.param == oldName)
            collection.param = newName;
    // The remembered choice names the genre too.
    ctx.collections().persistFolderAndCollectionSelection();
    // So does a pinned genre's key: the chip follows the rename.
    bool pinsRenamed = false;
    // A pinned genre is keyed by its name behind a prefix, so "genre:Techno" becomes
    // "genre:Tekno". The pins are written once after the loop, and only if one of them changed.
    for (auto& item : ctx.pins().pinnedItems)
        if (item.kind == "builtIn" && item.id == "genre:" + oldName)
        {
            item.id = "genre:" + newName;
            pinsRenamed = true;
        }
    if (pinsRenamed)
        ctx.pins().savePinnedItems();

    // The old name missing at an index whose entry carries the new name is
    // what makes the save a rename of the files' tags.
    library.saveGenresFromEditor (after, before, {}, nullptr);
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.rename", "Renamed genre collection",
                             { "kind", "name" }, { "genre", newName });
    // The rebuild also rebuilds the pinned chips, which is how a renamed pin becomes visible.
    ctx.collections().rebuildCollectionsModel();
}
// One dialog serves both kinds. A genre is found by currentName and its id is ignored; a smart
// collection is found by id, and currentName only fills the field. The name rules are applied to
// genres alone, because smart collections are told apart by id.
void CollectionEditing::showCollectionRenameOverlay (const juce::String& id, const juce::String& currentName, bool genre)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.overlays().textInputOverlaySlot != nullptr)
        return;
    // The check keeps the manager and not a list of names, so it compares with the genres that
    // exist when it runs, not with those from when the dialog opened.
    auto* genres = &ctx.processor.library().getGenreManager();
    // Blank or unchanged names pass the check; the submit then closes the
    // dialog without a change.
    auto check = [genres, currentName, genre] (const juce::String& text) -> juce::String {
        // The submit handler trims in the same way, so the name that was checked is the name that
        // is stored.
        const auto name = text.trim();
        if (! genre || name.isEmpty() || name == currentName)
            return {};
        return CollectionNameRules::genreRenameError (genres->getGenreNames(), currentName, name);
    };
    auto overlay = std::make_unique<FileTextInputOverlay> (genre ? TRANS ("Rename Genre") : TRANS ("Rename Collection"),
                                                           juce::String(), currentName, TRANS ("OK"), std::move (check),
                                                           false, juce::String());
    // The handler is stored inside the overlay it has to close, so it refers to it through a
    // SafePointer, which does not own it. The id and names are copies, because the parameters end
    // with this call.
    overlay->onSubmit = [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                         self = juce::Component::SafePointer<FileTextInputOverlay> (overlay.get()), id, currentName,
                         genre] (const juce::String& text) {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        const auto name = text.trim();
        if (name.isEmpty() || name == currentName)
        {
            // The result 0 marks a submit that changed nothing; a rename leaves with 1.
            self->exitModalState (0);
            return;
        }
        self->exitModalState (1);
        if (genre)
            safe->collectionEditing().renameGenreCollection (currentName, name);
        else
            safe->collectionEditing().renameSmartCollection (id, name);
    };
    // The field is fetched before the move, after which `overlay` is null. Only ownership moves,
    // so the reference to the field stays valid.
    auto* field = &overlay->getTextField();
    ctx.overlays().showOverlayInSlot (ctx.overlays().textInputOverlaySlot, std::move (overlay));
    // JUCE gives keyboard focus only to a component that is showing, so this has to follow
    // showOverlayInSlot.
    field->grabKeyboardFocus();
    field->selectAll();
}
void CollectionEditing::renameSmartCollection (const juce::String& id, const juce::String& newName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // The pointer leads into the store, so the new name is written in place and the save
    // afterwards picks it up. Active entries hold the id and need no change.
    auto* collection = id.isNotEmpty() ? library.getFlexibleCollection (id) : nullptr;
    // A collection that was deleted while the dialog was open ends here, before anything is saved
    // or recorded.
    if (collection == nullptr)
        return;
    collection->name = newName;
    library.saveFlexibleCollections();
    ctx.collections().rebuildCollectionsModel();
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.rename", "Renamed smart collection",
                             { "kind", "name" }, { "smart", newName });
}
// The stored name is read only for the question. The callback carries the id, and
// deleteSmartCollection looks the collection up again, since the store can change before the
// answer comes.
void CollectionEditing::confirmDeleteSmartCollection (const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.overlays().confirmOverlaySlot != nullptr || id.isEmpty() || FlexibleCollection::isBuiltInId (id))
        return;
    const auto* collection = ctx.processor.library().getFlexibleCollection (id);
    if (collection == nullptr)
        return;
    ctx.overlays().showConfirmOverlay (TRANS ("Delete Collection"), CollectionNameRules::deleteSmartCollectionMessage (collection->name),
                        TRANS ("Delete"), [safe = WindowRef (ctx), id] {
                            if (safe != nullptr)
                                safe->collectionEditing().deleteSmartCollection (id);
                        });
}
void CollectionEditing::deleteSmartCollection (const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // The same conditions as before the question are tested again, so the method also holds when
    // it is called without one.
    if (id.isEmpty() || FlexibleCollection::isBuiltInId (id))
        return;
    const auto* collection = library.getFlexibleCollection (id);
    if (collection == nullptr)
        return;
    // Copied before the removal, because `collection` points at the entry that is about to go and
    // the event at the end still needs the name.
    const auto name = collection->name;
    FlexibleCollectionStore::remove (library.getFlexibleCollections(), id);
    library.saveFlexibleCollections();

    auto active = std::find_if (ctx.fileList().activeCollections.begin(), ctx.fileList().activeCollections.end(), [&] (const ActiveCollection& c) {
        return c.kind == ActiveCollection::flexible && c.param == id;
    });
    if (active != ctx.fileList().activeCollections.end())
    {
        // The choice and the selected file are reset only if the deleted collection was active;
        // the rebuild and refresh below run either way.
        ctx.fileList().activeCollections.erase (active);
        ctx.collections().persistFolderAndCollectionSelection();
        ctx.fileList().selectedFileId = 0;
        ctx.fileList().selectedByPlay = false;
    }

    ctx.collections().rebuildCollectionsModel();
    ctx.fileList().refreshFiles();
    ctx.sidebar().updateFolderButtons();
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.delete", "Deleted smart collection",
                             { "kind", "name" }, { "smart", name });
}
// A primary collection of another kind is left alone. Built-in and empty ids are turned away by
// confirmDeleteSmartCollection.
void CollectionEditing::deletePrimarySmartCollection()
{
    const auto& primary = ctx.fileList().primaryActiveCollection();
    if (primary.kind == ActiveCollection::flexible)
        confirmDeleteSmartCollection (primary.param);
}
// Null means that an editor was open already, not that opening failed. The callers act only on a
// panel they have just opened, so a second request does not change the selection in an open
// editor. The slot owns the panel; the returned pointer is borrowed.
GenreEditorPanel* CollectionEditing::showGenreEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (genreEditorSlot != nullptr)
        return nullptr;
    auto panel = std::make_unique<GenreEditorPanel> (ctx.processor.library().getGenreManager(), ctx.processor);
    auto* shown = panel.get();
    // The lambda captures nothing and receives the window when it is called, so the panel holds no
    // pointer to this object. The galaxy is refreshed too, because its genre colours come from the
    // edited genres.
    shown->onGenresSaved = guardedWindowHook (ctx, [] (WindowContext& editor) {
        editor.collections().rebuildCollectionsModel();
        editor.galaxy().refreshGenreColours();
        editor.fileList().refreshFiles();
        editor.sidebar().updateFolderButtons();
    });
    ctx.overlays().showOverlayInSlot (genreEditorSlot, std::move (panel));
    return shown;
}
void CollectionEditing::openGenreWizard()
{
    if (auto* panel = showGenreEditor())
        panel->openWizard();
}
void CollectionEditing::editCollection (const juce::String& genreName)
{
    auto* panel = showGenreEditor();
    if (panel != nullptr && genreName.isNotEmpty())
    {
        panel->selectGenreByName (genreName);
        // A negative index means that no row is selected, so there is nothing to scroll to.
        if (panel->selectedIndex >= 0)
            panel->genreList.scrollToEnsureRowIsOnscreen (panel->selectedIndex);
    }
}
GenreEditorPanel* CollectionEditing::getGenreEditorPanel() const noexcept
{
    // The slot is typed as a plain component. An empty slot gives null here, because dynamic_cast
    // passes null through.
    return dynamic_cast<GenreEditorPanel*> (genreEditorSlot.get());
}
// Works in a fixed order: settle which id to edit, build the modal, set its hooks, show it, and
// only then choose the collection in it. An editedId that is still empty after the first step
// means a new collection.
void CollectionEditing::openSmartCollectionEditor (const juce::String& collectionId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (smartCollectionEditorSlot != nullptr)
        return;
    auto& library = ctx.processor.library();

    // An id that no longer exists opens a new collection; only an empty id
    // falls back to the active smart collection.
    juce::String editedId;
    if (collectionId.isNotEmpty())
    {
        if (library.getFlexibleCollection (collectionId) != nullptr)
            editedId = collectionId;
    }
    else
    {
        const auto& primary = ctx.fileList().primaryActiveCollection();
        // Both tests are needed: the primary entry can be of another kind, and a smart entry can
        // name an id the store no longer has.
        if (primary.kind == ActiveCollection::flexible && library.getFlexibleCollection (primary.param) != nullptr)
            editedId = primary.param;
    }

    // The editor is given the whole list, not one collection, and the persist hook below hands a
    // whole list back to replace the stored one.
    auto modal = std::make_unique<SmartCollectionEditorModal> (FlexibleCollectionStore::getAll (library.getFlexibleCollections()),
                                                               BrowseSettings::getLastSmartCollectionId (ctx.settings),
                                                               BrowseSettings::getTooltipsEnabled (ctx.settings));
    auto* shown = modal.get();
    shown->libraryDatabasePath = library.getLibraryDatabaseFile().getFullPathName();
    auto& model = shown->getModel();
    // The hooks are set before the modal is shown or a collection is chosen, so the model finds
    // them in place from its first action on.
    model.persist = guardedWindowHook (ctx, [] (WindowContext& editor, const std::vector<FlexibleCollection>& list) {
                                           auto& lib = editor.processor.library();
                                           FlexibleCollectionStore::setAll (lib.getFlexibleCollections(), list);
                                           lib.saveFlexibleCollections();
                                       });
    model.rememberLastId = guardedWindowHook (ctx, [] (WindowContext& editor, const juce::String& id) {
        BrowseSettings::setLastSmartCollectionId (editor.settings, id);
    });
    // `created` arrives as openedForNew, which makes saveSmartCollection show the new collection
    // alone.
    shown->onSaved = guardedWindowHook (
        ctx,
        [] (WindowContext& editor, const juce::String& openedId, const juce::String& savedId, bool created) {
            editor.collectionEditing().saveSmartCollection (openedId, savedId, created);
        });

    // The move leaves `modal` null; the calls after it use the borrowed pointer.
    ctx.overlays().showOverlayInSlot (smartCollectionEditorSlot, std::move (modal));
    if (editedId.isNotEmpty())
        shown->selectCollectionById (editedId);
    else
        shown->addNewCollection();
}
SmartCollectionEditorModal* CollectionEditing::getSmartCollectionEditor() const noexcept
{
    return dynamic_cast<SmartCollectionEditorModal*> (smartCollectionEditorSlot.get());
}

void CollectionEditing::askPinFolderToGenre (const juce::String& folderPath, const juce::String& genreName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (pinFolderToGenreSlot != nullptr)
        return;
    auto overlay = std::make_unique<PinFolderToGenreOverlay> (
        "Pin folder '" + folderPath + "' to genre '" + genreName
        + "'?\n\nApply Now reclassifies matching files immediately. Later defers the change until the next scan or Genre save.");
    // The answer handlers live in the overlay, so they may only watch it; a pointer that owned it
    // would keep it alive through its own callbacks.
    const juce::Component::SafePointer<PinFolderToGenreOverlay> self (overlay.get());
    // Posted once more: the pin runs after the button's handler returned.
    const auto answer = [self, safe = WindowRef (ctx), flag = ctx.destroyedFlag, folderPath, genreName] (bool applyNow) {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        // The path, the name and the choice are copied into the posted call, because the overlay
        // and the handlers stored in it may be gone by the time it runs.
        postToWindowIfAlive (*safe.getComponent(), [folderPath, genreName, applyNow] (WindowContext& window) {
            window.processor.library().pinFolderToGenre (folderPath, genreName, applyNow);
        });
    };
    // Both buttons pin the folder and differ only in whether matching files are reclassified at
    // once. Closing the question in another way calls neither.
    overlay->onApplyNow = [answer] { answer (true); };
    overlay->onLater = [answer] { answer (false); };
    ctx.overlays().showOverlayInSlot (pinFolderToGenreSlot, std::move (overlay));
}

PinFolderToGenreOverlay* CollectionEditing::getPinFolderToGenreOverlay() const noexcept
{
    return dynamic_cast<PinFolderToGenreOverlay*> (pinFolderToGenreSlot.get());
}

void CollectionEditing::coverWindow()
{
    // The loop goes over the addresses of the slots, because a unique_ptr cannot be copied into
    // the list. Closed editors have empty slots and are skipped.
    for (auto* slot : { &genreEditorSlot, &smartCollectionEditorSlot, &pinFolderToGenreSlot })
        if (*slot != nullptr)
            (*slot)->setBounds (ctx.window.getLocalBounds());
}
