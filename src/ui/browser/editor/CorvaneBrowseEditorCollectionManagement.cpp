// Renaming and deleting genres and smart collections from the collections
// list, and the window's bookkeeping after the smart-collection editor
// stored a collection. Genre changes go through the processor's genre save,
// which also rewrites the files' genre tags in the background; smart
// collections change in the processor's store, which is then saved.
// Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionGroups.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/manage/CollectionNameRules.h"
#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"

// Brings the window in line with the store after the editor closes. openedId is the collection the
// editor was opened on, savedId the one it stored, and the two can differ; either may have no
// entry in the store, so both are looked up and not assumed. The active choice is settled first,
// and only then stored, listed and queried, because those last steps read it.
void CorvaneBrowseEditor::saveSmartCollection (const juce::String& openedId, const juce::String& savedId,
                                               bool openedForNew)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    // An empty id counts as absent without asking the library.
    const auto exists = [&library] (const juce::String& id) {
        return id.isNotEmpty() && library.getFlexibleCollection (id) != nullptr;
    };
    const bool savedExists = exists (savedId);

    // With no stored collection the lists stay empty, and the activity is recorded without a name.
    juce::StringArray keys, values;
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
        flexibleGroupExpanded = true;
        BrowseSettings::setCollFlexibleExpanded (settings, true);
        // The list keeps its own open groups: open the smart collections there
        // too, or the saved one would sit in a closed group.
        if (collectionsListModel != nullptr)
            collectionsListModel->setGroupExpanded (CollectionGroups::flexible, true);
    }

    // The kind is tested along with the param, because a genre's param is its name and could equal
    // a smart collection's id.
    const auto isSmart = [] (const ActiveCollection& c) { return c.kind == ActiveCollection::flexible; };
    // The iterator stays valid up to the branches below since nothing changes the vector before
    // them. The first branch replaces the whole vector, so the iterator must not be used after it.
    auto opened = activeCollections.end();
    if (openedId.isNotEmpty())
        opened = std::find_if (activeCollections.begin(), activeCollections.end(),
                               [&] (const ActiveCollection& c) { return isSmart (c) && c.param == openedId; });

    // Three cases. A new collection that was stored becomes the only choice. An active collection
    // whose id is gone is replaced or dropped. Otherwise, as after an edit that kept its id, the
    // choice stays unless an active smart collection is missing from the store.
    if (openedForNew && savedExists)
    {
        // Folder scope, file selection and pinned choice go together with the old collections, so
        // that nothing from the earlier choice narrows or marks the list of the new one.
        activeCollections = { ActiveCollection { ActiveCollection::flexible, savedId, 0 } };
        folderScope.clear();
        selectedFileId = 0;
        selectedByPlay = false;
        clearFolderTreeSelection();
        endPinnedChoice();
    }
    else if (opened != activeCollections.end() && ! exists (openedId))
    {
        // The id is swapped in place, so the entry keeps its position among the active
        // collections: with House, "a" and opened "a" saved as "b", the result is House, "b".
        // Position matters because the front entry is the one remembered for the next start.
        if (savedExists)
            opened->param = savedId;
        else
            activeCollections.erase (opened);
    }
    else
    {
        auto gone = std::find_if (activeCollections.begin(), activeCollections.end(),
                                  [&] (const ActiveCollection& c) { return isSmart (c) && ! exists (c.param); });
        if (gone != activeCollections.end())
            activeCollections.erase (gone);
    }

    persistFolderAndCollectionSelection();
    rebuildCollectionsModel();
    refreshFiles();
    updateFolderButtons();
}

//==============================================================================
// Genres

void CorvaneBrowseEditor::confirmDeleteGenreCollection (const juce::String& genreName)
{
    // One confirmation at a time: while the slot is taken, a second request is dropped, not
    // queued.
    JUCE_ASSERT_MESSAGE_THREAD
    if (confirmOverlaySlot != nullptr)
        return;
    showConfirmOverlay ("Delete Genre", CollectionNameRules::deleteGenreMessage (genreName), "Delete",
                        [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), genreName] {
                            // The answer comes later, when the window may be closed, hence the
                            // weak reference and the name captured by value.
                            if (safe != nullptr)
                                safe->deleteGenreCollection (genreName);
                        });
}

// Builds the genre list without the named one, takes the genre out of the active choice, then
// hands the save both the list and the removed name. An unknown name leaves the list as it was and
// still goes through the save.
void CorvaneBrowseEditor::deleteGenreCollection (const juce::String& genreName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    std::vector<GenreManager::Genre> kept;
    for (const auto& genre : library.getGenreManager().getGenres())
        if (genre.name != genreName)
            kept.push_back (genre);

    auto active = std::find_if (activeCollections.begin(), activeCollections.end(), [&] (const ActiveCollection& c) {
        return c.kind == ActiveCollection::genre && c.param == genreName;
    });
    // The file selection is cleared only if the genre was part of the active choice; deleting
    // another genre leaves the selected file alone.
    if (active != activeCollections.end())
    {
        activeCollections.erase (active);
        persistFolderAndCollectionSelection();
        selectedFileId = 0;
        selectedByPlay = false;
    }

    // The shortened list is passed as both the new and the previous one, so no index differs and
    // nothing reads as a rename. With House, Techno, Trance and Techno deleted, passing the full
    // list as previous would put Trance at Techno's index, which is the pattern of a rename. The
    // deletion travels in the third argument alone.
    library.saveGenresFromEditor (kept, kept, { genreName }, nullptr);
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.delete", "Deleted genre collection",
                             { "kind", "name" }, { "genre", genreName });
    rebuildCollectionsModel();
    refreshFiles();
    updateFolderButtons();
}

// A genre is identified by its name, so a rename has to reach each place in the window that holds
// the name: the active choice, the remembered choice and the pins. Expects a trimmed name that
// already passed the dialog's check; it does not test for a clash itself.
void CorvaneBrowseEditor::renameGenreCollection (const juce::String& oldName, const juce::String& newName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    const auto before = library.getGenreManager().getGenres();
    // Both lists are copies, and only the name changes in the second. Order and length must stay
    // equal, since the save compares them index by index.
    auto after = before;
    auto renamed = std::find_if (after.begin(), after.end(), [&] (const auto& genre) { return genre.name == oldName; });
    if (renamed != after.end())
        renamed->name = newName;

    for (auto& collection : activeCollections)
        if (collection.kind == ActiveCollection::genre && collection.param == oldName)
            collection.param = newName;
    // The remembered choice names the genre too.
    persistFolderAndCollectionSelection();
    // So does a pinned genre's key: the chip follows the rename.
    bool pinsRenamed = false;
    // Pins hold the genre under a prefixed key: "genre:House" becomes "genre:Deep House". The flag
    // keeps the pins from being saved when none matched.
    for (auto& item : pinnedItems)
        if (item.kind == "builtIn" && item.id == "genre:" + oldName)
        {
            item.id = "genre:" + newName;
            pinsRenamed = true;
        }
    if (pinsRenamed)
        savePinnedItems();

    // The old name missing at an index whose entry carries the new name is
    // what makes the save a rename of the files' tags.
    library.saveGenresFromEditor (after, before, {}, nullptr);
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.rename", "Renamed genre collection",
                             { "kind", "name" }, { "genre", newName });
    rebuildCollectionsModel();
}

//==============================================================================
// The rename dialog

void CorvaneBrowseEditor::showCollectionRenameOverlay (const juce::String& id, const juce::String& currentName, bool genre)
{
    // Serves both kinds: a genre is known by currentName and comes with an empty id, a smart
    // collection is found by its id. The check holds a plain pointer to the genre manager, so the
    // library has to outlive the overlay.
    JUCE_ASSERT_MESSAGE_THREAD
    if (textInputOverlaySlot != nullptr)
        return;
    auto* genres = &processor->library().getGenreManager();
    // Blank or unchanged names pass the check; the submit then closes the
    // dialog without a change.
    auto check = [genres, currentName, genre] (const juce::String& text) -> juce::String {
        // Trimming here matches the submit below, so both judge the same text: " House " for House
        // counts as unchanged.
        const auto name = text.trim();
        if (! genre || name.isEmpty() || name == currentName)
            return {};
        // The names are fetched at each check, so a genre added while the dialog is open is taken
        // into account.
        return CollectionNameRules::genreRenameError (genres->getGenreNames(), currentName, name);
    };
    auto overlay = std::make_unique<FileTextInputOverlay> (genre ? TRANS ("Rename Genre") : TRANS ("Rename Collection"),
                                                           juce::String(), currentName, TRANS ("OK"), std::move (check),
                                                           false, juce::String());
    overlay->onSubmit = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                         self = juce::Component::SafePointer<FileTextInputOverlay> (overlay.get()), id, currentName,
                         genre] (const juce::String& text) {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        const auto name = text.trim();
        if (name.isEmpty() || name == currentName)
        {
            self->exitModalState (0);
            return;
        }
        // JUCE delivers the end of a modal state asynchronously, so the closure's captured id and
        // names can still be used after this call.
        self->exitModalState (1);
        if (genre)
            safe->renameGenreCollection (currentName, name);
        else
            safe->renameSmartCollection (id, name);
    };
    // Taken before the move, which leaves the local pointer empty; the overlay itself stays where
    // it is, so the field pointer remains good.
    auto* field = &overlay->getTextField();
    showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
    // Focus can only be taken once the overlay is on screen, so this follows the showing. With all
    // text selected, typing replaces the old name.
    field->grabKeyboardFocus();
    field->selectAll();
}

//==============================================================================
// Smart collections

void CorvaneBrowseEditor::renameSmartCollection (const juce::String& id, const juce::String& newName)
{
    // The id stays the same, so active entries, which refer to the collection by id, need no
    // update as they do for a genre. The lookup is repeated here because the collection may have
    // gone while the dialog was open.
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    auto* collection = id.isNotEmpty() ? library.getFlexibleCollection (id) : nullptr;
    if (collection == nullptr)
        return;
    collection->name = newName;
    library.saveFlexibleCollections();
    rebuildCollectionsModel();
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.rename", "Renamed smart collection",
                             { "kind", "name" }, { "smart", newName });
}

void CorvaneBrowseEditor::confirmDeleteSmartCollection (const juce::String& id)
{
    // Built-in collections cannot be deleted, and an id the store does not know raises no
    // question.
    JUCE_ASSERT_MESSAGE_THREAD
    if (confirmOverlaySlot != nullptr || id.isEmpty() || FlexibleCollection::isBuiltInId (id))
        return;
    const auto* collection = processor->library().getFlexibleCollection (id);
    if (collection == nullptr)
        return;
    showConfirmOverlay (TRANS ("Delete Collection"), CollectionNameRules::deleteSmartCollectionMessage (collection->name),
                        TRANS ("Delete"), [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), id] {
                            // The closure carries the id and not the collection pointer, which may
                            // no longer be valid when the user answers.
                            if (safe != nullptr)
                                safe->deleteSmartCollection (id);
                        });
}

void CorvaneBrowseEditor::deleteSmartCollection (const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    // The same tests as before the question, since the store can change until the answer comes.
    if (id.isEmpty() || FlexibleCollection::isBuiltInId (id))
        return;
    const auto* collection = library.getFlexibleCollection (id);
    if (collection == nullptr)
        return;
    // Copied before the removal, after which the pointer must not be used; the activity record at
    // the end needs the name.
    const auto name = collection->name;
    FlexibleCollectionStore::remove (library.getFlexibleCollections(), id);
    library.saveFlexibleCollections();

    auto active = std::find_if (activeCollections.begin(), activeCollections.end(), [&] (const ActiveCollection& c) {
        return c.kind == ActiveCollection::flexible && c.param == id;
    });
    // As with genres, the remembered choice and the file selection change only if the deleted
    // collection was active.
    if (active != activeCollections.end())
    {
        activeCollections.erase (active);
        persistFolderAndCollectionSelection();
        selectedFileId = 0;
        selectedByPlay = false;
    }

    rebuildCollectionsModel();
    refreshFiles();
    updateFolderButtons();
    CorvaneActivity::record (CorvaneActivity::Category::Collection, "collection.delete", "Deleted smart collection",
                             { "kind", "name" }, { "smart", name });
}

void CorvaneBrowseEditor::deletePrimarySmartCollection()
{
    // Only the primary collection is considered, however many are active. If it is not a smart
    // collection nothing happens; the confirmation turns away empty and built-in ids.
    const auto& primary = primaryActiveCollection();
    if (primary.kind == ActiveCollection::flexible)
        confirmDeleteSmartCollection (primary.param);
}
