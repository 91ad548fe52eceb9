// FileEditFanOut: a file's new rating, notes or type, shown in every view at once.

#include "ui/browser/listarea/FileEditFanOut.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/cells/NotesCell.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"

#include <algorithm>
#include <map>

namespace
{
using NotesCell = FileTableModel::NotesCell;

/** The Comments cells on screen that show the file. A commit may replace
    cells, so each is held by a safe pointer. */
std::vector<juce::Component::SafePointer<NotesCell>> notesCellsShowing (WindowContext& ctx, juce::int64 fileId)
{
    std::vector<juce::Component::SafePointer<NotesCell>> cells;
    auto* model = ctx.fileList().getActiveModel();
    if (model == nullptr)
        return cells;
    auto& table = ctx.table().getFileTable();
    for (int row : model->findRowsForFile (fileId))
        if (auto* cell = dynamic_cast<NotesCell*> (table.getCellComponent (BrowseTableColumns::comments, row)))
            if (cell->getFileId() == fileId)
                cells.emplace_back (cell);
    return cells;
}

bool inspectorShows (InspectorPanel& inspector, juce::int64 fileId)
{
    return inspector.hasShownFile() && inspector.getFile().id == fileId;
}
} // namespace

void FileEditFanOut::commitRating (const std::vector<juce::int64>& fileIds, int stars)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto ids = LibraryEdits::distinctFileIds (fileIds);
    if (ids.empty())
        return;
    auto& edits = ctx.processor.library().edits();
    if (ids.size() == 1)
        edits.setFileRating (ids.front(), stars);
    else
        edits.setFilesRating (ids, stars);
    for (auto id : ids)
        showRating (id, stars);
    ctx.table().getFileTable().repaint();
}

void FileEditFanOut::showRating (juce::int64 fileId, int stars)
{
    // The library answers only ratings it takes; any other would stay forever.
    if (stars >= 0 && stars <= 5)
        ctx.table().getPendingEdits().ratings.set (fileId, stars);
    for (auto* model : ctx.table().allTableModels())
        for (int row : model->findRowsForFile (fileId))
            if (auto* r = model->getRow (row))
                r->rating = stars;
    if (auto* galaxy = ctx.galaxy().getGalaxyRenderer())
        galaxy->setPointRating (fileId, stars);
    if (auto& inspector = ctx.inspector().getInspector(); inspectorShows (inspector, fileId))
        inspector.setRating (stars);
}

void FileEditFanOut::commitNotes (juce::int64 fileId, const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (fileId <= 0)
        return;
    const auto cut = text.substring (0, NotesCell::maxCharacters);
    commitTypingElsewhere (fileId);
    ctx.table().getPendingEdits().notes.set (fileId, cut);
    ctx.processor.library().edits().updateFileDescription (fileId, cut);
    showNotes (fileId, cut);
}

void FileEditFanOut::commitTypingElsewhere (juce::int64 fileId)
{
    // The view this edit came from holds exactly what it sent, so only the
    // others can commit here; each such commit comes back through
    // commitNotes and is shown everywhere before this edit is.
    for (auto& cell : notesCellsShowing (ctx, fileId))
        if (cell != nullptr)
            cell->commit();
    if (auto& inspector = ctx.inspector().getInspector(); inspectorShows (inspector, fileId))
        inspector.commitNotes();
}

void FileEditFanOut::showNotes (juce::int64 fileId, const juce::String& text)
{
    for (auto* model : ctx.table().allTableModels())
        model->setNotesForFile (fileId, text);
    // The cells and the inspector keep their own copy of the text: without
    // it they would show the old notes and send them back with the next edit.
    for (auto& cell : notesCellsShowing (ctx, fileId))
        if (cell != nullptr)
            cell->setNotes (text);
    if (auto& inspector = ctx.inspector().getInspector(); inspectorShows (inspector, fileId))
        inspector.setNotesText (text);
    ctx.table().getFileTable().repaint();
}

void FileEditFanOut::showStoredTypes (const std::vector<std::pair<juce::int64, juce::String>>& stored)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (stored.empty())
        return;
    const std::map<juce::int64, juce::String> types (stored.begin(), stored.end());
    auto& pending = ctx.table().getPendingEdits().types;
    for (const auto& [id, type] : types)
        pending.set (id, type);
    for (auto* model : ctx.table().allTableModels())
        model->applyFileTypes (types);
    ctx.table().getFileTable().repaint();

    // The inspector and the tools (Variations takes the type for the stack
    // row a result goes to) were given the selected file's old record.
    if (types.count (ctx.fileList().getSelectedFileId()) != 0)
        ctx.fileList().updateSelectedFileInfo();
}
