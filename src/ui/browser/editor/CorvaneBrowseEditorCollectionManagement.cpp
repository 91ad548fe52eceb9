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

void CorvaneBrowseEditor::saveSmartCollection (const juce::String& openedId, const juce::String& savedId,
                                               bool openedForNew)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = processor->library();
    const auto exists = [&library] (const juce::String& id) {
        return id.isNotEmpty() && library.getFlexibleCollection (id) != nullptr;
    };
    const bool savedExists = exists (savedId);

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
    }

    const auto isSmart = [] (const ActiveCollection& c) { return c.kind == ActiveCollection::flexible; };
    auto opened = activeCollections.end();
    if (openedId.isNotEmpty())
        opened = std::find_if (activeCollections.begin(), activeCollections.end(),
                               [&] (const ActiveCollection& c) { return isSmart (c) && c.param == openedId; });

    if (openedForNew && savedExists)
    {
        activeCollections = { ActiveCollection { ActiveCollection::flexible, savedId, 0 } };
        folderScope.clear();
        selectedFileId = 0;
        selectedByPlay = false;
        clearFolderTreeSelection();
    }
    else if (opened != activeCollections.end() && ! exists (openedId))
    {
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
