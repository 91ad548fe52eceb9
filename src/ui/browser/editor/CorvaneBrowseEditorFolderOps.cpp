// Folder operations of the window: files dropped on a folder of the tree,
// exporting a folder with the current transforms, removing watched folders.
#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/pianoroll/folderexport/FolderExportOverlay.h"

// Gives the window's folder operations their bodies. The operations that return a value answer
// with a neutral result (false, 0 or an empty string) whatever they are passed, and the void ones
// return without touching any state. The overlay lookup at the end is the one that reads the
// editor, through folderExportSlot.
struct CorvaneBrowseEditor::BulkExportJob
{
};

bool CorvaneBrowseEditor::importDroppedFiles (const juce::StringArray&, const std::vector<juce::int64>&,
                                              const juce::String&, bool)
{
    return false;
}

juce::int64 CorvaneBrowseEditor::findWatchedFolderIdForPath (const juce::String&)
{
    return 0;
}

juce::String CorvaneBrowseEditor::renderChangedCopy (juce::int64, juce::String&)
{
    return {};
}

void CorvaneBrowseEditor::openFolderExportWithTransformations (const juce::String&) {}
void CorvaneBrowseEditor::chooseFolderExportTarget() {}
void CorvaneBrowseEditor::startBulkExport (const juce::String&) {}
void CorvaneBrowseEditor::removeFolders (const std::vector<juce::int64>&) {}
void CorvaneBrowseEditor::onFolderExportTargetChosen (const juce::File&) {}
void CorvaneBrowseEditor::runBulkExportSlice (std::shared_ptr<BulkExportJob>) {}
void CorvaneBrowseEditor::removeFoldersConfirmed (std::vector<CorvaneDatabase::WatchedFolder>, bool) {}

// Null when the slot is empty or holds a component of another type, so callers must test the
// result. The pointer is borrowed from the slot.
FolderExportOverlay* CorvaneBrowseEditor::getFolderExportOverlay() const noexcept
{
    return dynamic_cast<FolderExportOverlay*> (folderExportSlot.get());
}
