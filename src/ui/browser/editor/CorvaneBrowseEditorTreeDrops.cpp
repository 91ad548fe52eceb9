// CorvaneBrowseEditor: MIDI files dropped on a folder of the tree. The tree
// decides where the drop lands and whether it copies or moves; the window
// hands it the watched roots, follows drags started in the file list, turns
// their payload into paths and library ids, and places the files.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/browser/drag/DragPayload.h"
#include "ui/folders/tree/CorvaneFolderTree.h"

// Null comes back both when there is no folder tree and when the component is some other type,
// since a pointer dynamic_cast yields null in either case. Callers test the result before using
// it.
CorvaneFolderTree* CorvaneBrowseEditor::getFolderDropTree() const noexcept
{
    return dynamic_cast<CorvaneFolderTree*> (getFolderTree());
}

// The callbacks stored here capture this, so the tree must not call them once the editor is gone.
// The payload lookup is the exception: it captures nothing.
void CorvaneBrowseEditor::wireFolderTreeDrops (CorvaneFolderTree& tree)
{
    tree.onFilesDropped = [this] (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                                  const juce::String& target, bool move) {
        return importDroppedFiles (paths, ids, target, move);
    };
    tree.getWatchedRoots = [this] { return getWatchedRootPaths(); };
    tree.onMouseActivity = [this] { hideSelectionHighlights(); };
    tree.midiPathsOfPayload = [] (const juce::var& description) { return dragPayloadMidiPaths (description); };
    tree.onPayloadDropped = [this] (const juce::DragAndDropTarget::SourceDetails& details, const juce::String& folder) {
        dropMidiPayloadOnFolder (details, folder);
    };
}

void CorvaneBrowseEditor::dropMidiPayloadOnFolder (const juce::DragAndDropTarget::SourceDetails& details,
                                                   const juce::String& folder)
{
    auto* tree = getFolderDropTree();
    // The absolute-path test stands before the directory test because juce::File expects a full
    // path.
    if (tree == nullptr || ! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
        return;

    const auto& description = details.description;
    // A payload that is not an object, or whose "paths" is missing or not an array, gives null
    // here and the drop is ignored.
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    if (paths == nullptr)
        return;
    juce::StringArray midiPaths;
    std::vector<juce::int64> ids;
    for (int i = 0; i < paths->size(); ++i)
    {
        const auto path = (*paths)[i].toString();
        if (! isMidiFilePath (path))
            continue;
        midiPaths.add (path);
        // The id is looked up by i, the place in the unfiltered payload. If the second of three
        // paths is not MIDI, the third becomes entry 1 of midiPaths but still takes the id at
        // index 2, so both lists stay parallel.
        ids.push_back (dragPayloadIdAt (description, i));
    }
    if (midiPaths.isEmpty() || tree->onFilesDropped == nullptr)
        return;
    // Copy or move is decided on the filtered paths only, then the drop takes the same callback as
    // other file drops and ends in importDroppedFiles.
    tree->onFilesDropped (midiPaths, ids, folder, tree->decideDropIsMove (midiPaths));
}

void CorvaneBrowseEditor::armFolderTreeForDrag (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! dragSourceHasMidiFiles (details.description))
        return;
    if (auto* tree = getFolderDropTree())
        tree->beginInternalFileDrag (dragPayloadMidiPaths (details.description));
}

void CorvaneBrowseEditor::disarmFolderTreeDrag()
{
    // Once the flag is set the editor is being torn down, so this returns before it looks up the
    // tree.
    if (destroyedFlag != nullptr && destroyedFlag->load())
        return;
    if (auto* tree = getFolderDropTree())
        tree->endInternalFileDrag();
}
