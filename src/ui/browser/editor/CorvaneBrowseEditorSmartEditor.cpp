// The smart-collection editor as the window opens it: from the Collections
// header's "+", from a smart row's "Edit..." or double click. The editor lies
// over the whole window in its own slot, modal; ending its modal state
// empties the slot. Saves and deletes write the processor's store and the
// remembered id, then the window's own bookkeeping follows.
#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModal.h"

void CorvaneBrowseEditor::openSmartCollectionEditor (const juce::String& collectionId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (smartCollectionEditorSlot != nullptr)
        return;
    auto& library = processor->library();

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
        const auto& primary = primaryActiveCollection();
        if (primary.kind == ActiveCollection::flexible && library.getFlexibleCollection (primary.param) != nullptr)
            editedId = primary.param;
    }

    auto modal = std::make_unique<SmartCollectionEditorModal> (FlexibleCollectionStore::getAll (library.getFlexibleCollections()),
                                                               BrowseSettings::getLastSmartCollectionId (settings),
                                                               BrowseSettings::getTooltipsEnabled (settings));
    auto* shown = modal.get();
    shown->libraryDatabasePath = library.getLibraryDatabaseFile().getFullPathName();
    auto& model = shown->getModel();
    model.persist = guardedEditorHook (*this, destroyedFlag,
                                       [] (CorvaneBrowseEditor& editor, const std::vector<FlexibleCollection>& list) {
                                           auto& lib = editor.processor->library();
                                           FlexibleCollectionStore::setAll (lib.getFlexibleCollections(), list);
                                           lib.saveFlexibleCollections();
                                       });
    model.rememberLastId = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor, const juce::String& id) {
        BrowseSettings::setLastSmartCollectionId (editor.settings, id);
    });
    shown->onSaved = guardedEditorHook (
        *this, destroyedFlag,
        [] (CorvaneBrowseEditor& editor, const juce::String& openedId, const juce::String& savedId, bool created) {
            editor.saveSmartCollection (openedId, savedId, created);
        });

    showOverlayInSlot (&CorvaneBrowseEditor::smartCollectionEditorSlot, std::move (modal));
    if (editedId.isNotEmpty())
        shown->selectCollectionById (editedId);
    else
        shown->addNewCollection();
}

SmartCollectionEditorModal* CorvaneBrowseEditor::getSmartCollectionEditor() const noexcept
{
    return dynamic_cast<SmartCollectionEditorModal*> (smartCollectionEditorSlot.get());
}
