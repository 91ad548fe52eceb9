// The table model's user actions, wired to the window's file operations.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/browser/filelist/FileTableModel.h"

void CorvaneBrowseEditor::installFileTableCallbacks (FileTableModel&)
{
    // The file operations behind the eighteen callbacks are wired here by the
    // file-table handlers; a model without them shows rows and does nothing
    // on clicks.
}
