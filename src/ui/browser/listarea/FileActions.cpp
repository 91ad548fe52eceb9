// FileActions: the actions of the file menus. The right-click menu of the
// file table is built fresh for each click from copies of the rows; its
// answer, the transpose steps and batches, Set Type and reveal act on the
// processor and the other parts from here.
// Message thread only.
//
// Every answer that arrives later (a menu, a confirmation, a library edit's
// completion) holds a weak reference to the window and a copy of
// destroyedFlag and does nothing once the window is closing.

#include "ui/browser/listarea/FileActions.h"

#include "master/stack/MasterStack.h"
#include "platform/files/FreeSpace.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/inspector/actions/LowDiskWarning.h"
#include "ui/inspector/actions/SetTypeMenu.h"
#include "ui/inspector/actions/TransposeActions.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/status/WindowStatusBar.h"

FileActions::FileActions (WindowContext& context) : ctx (context) {}

FileActions::~FileActions() = default;

//==============================================================================
// The context menu.

std::vector<FileMenuEntry> FileActions::fileMenuEntriesOf (const std::vector<CorvaneDatabase::BrowseRow>& rows) const
{
    std::vector<FileMenuEntry> entries;
    entries.reserve (rows.size());
    for (const auto& row : rows)
        entries.push_back ({ row.id, row.filePath, row.fileName, row.classification, row.genre, row.tempo });
    return entries;
}
void FileActions::showFileContextMenu (std::vector<CorvaneDatabase::BrowseRow> rows,
                                               juce::Point<int> screenPosition, bool fromGalaxy)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto entries = fileMenuEntriesOf (rows);
    if (entries.empty())
        return;

    const auto& first = entries.front();
    FileMenuContext context;
    context.lookAndFeel = &ctx.lookAndFeel;
    context.firstFileExists = first.path.isNotEmpty() && juce::File::isAbsolutePath (first.path)
                           && juce::File (first.path).existsAsFile();
    context.genres = ctx.counts().enabledGenreNames();
    context.fromGalaxy = fromGalaxy;
    if (entries.size() == 1 && first.libraryId >= 1)
    {
        context.stackRows = ctx.processor.stack().getStackRowLabels();
        context.offersTransformedCopy = renderTransformedCopy (first.libraryId, first.path, 0, 0).transformsActive;
    }

    auto menu = buildFileContextMenu (entries, context);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }),
                        guardedWindowHook (ctx, [entries, genres = context.genres] (WindowContext& editor, int result) {
                                             editor.fileActions().handleFileMenuResult (result, entries, genres);
                                         }));
}
void FileActions::handleFileMenuResult (int result, const std::vector<FileMenuEntry>& entries,
                                                const juce::StringArray& genres)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load() || entries.empty())
        return;
    using Kind = FileMenuAction::Kind;
    const auto action = resolveFileMenuResult (result, (int) entries.size(), genres.size());
    const auto& first = entries.front();
    std::vector<juce::int64> ids;
    for (const auto& e : entries)
        ids.push_back (e.libraryId);

    const auto genreDone = guardedWindowHook (ctx, [] (WindowContext& editor, bool ok, const juce::String& error) {
                                                if (! ok && error.isNotEmpty())
                                                    editor.fileActions().showFileActionNotice (TRANS ("Genre Failed"), error);
                                            });
    switch (action.kind)
    {
        case Kind::showInFileManager: revealPathInFileManagerOrSay (first.path, &ctx.window); break;
        case Kind::copyPath: juce::SystemClipboard::copyTextToClipboard (first.path); break;
        case Kind::findSimilar: ctx.fileList().createFindSimilarList (first.libraryId, action.value); break;
        case Kind::createRandomSet: ctx.fileList().createRandomSetList (first.libraryId); break;
        case Kind::useAsChordFitReference: ctx.transforms().useAsChordFitReference (first.path); break;
        case Kind::sendToStackRow: ctx.processor.stack().loadLibraryFileIntoStackRow (action.value, first.libraryId); break;
        case Kind::splitTracksIntoStack: ctx.variationTools().splitTracksIntoStack (first.libraryId); break;
        case Kind::sendRandomSetToStack: ctx.fileList().askSendRandomSetToMidiStack(); break;
        case Kind::clearGenre: ctx.processor.library().edits().clearFilesGenre (ids, genreDone); break;
        case Kind::setGenre: ctx.processor.library().edits().setFilesGenre (ids, genres[action.value], genreDone); break;
        case Kind::transpose: confirmTransposeFolder (ids, action.value, {}); break;
        case Kind::saveTransformedCopy: ctx.folderOps().saveChangedCopies (ids); break;
        case Kind::renameWithRules: ctx.overlays().renameSelectedFiles (entries); break;
        case Kind::deleteFiles: ctx.overlays().confirmDeleteFiles (entries); break;
        case Kind::renameFile: ctx.overlays().showRenameFileDialog (first); break;
        case Kind::changeBpm: ctx.overlays().showChangeBpmDialog (entries); break;
        case Kind::changeKey: ctx.overlays().showChangeKeyDialog (entries); break;
        case Kind::setType: ctx.overlays().showFileTypeOverlay (entries, true); break;
        case Kind::goToFolder: ctx.galaxy().revealFileInList (first.libraryId); break;
        case Kind::findSimilarInGalaxy: ctx.galaxy().highlightSimilarFiles (first.libraryId); break;
        case Kind::none: break;
    }
}
void FileActions::showFileActionNotice (const juce::String& title, const juce::String& text)
{
    ctx.overlays().showMessageOverlay (title, text);
}

//==============================================================================
// Transpose.

void FileActions::showTransposeMenu (juce::PopupMenu& parent)
{
    addTransposeMenu (parent, &ctx.lookAndFeel);
}
void FileActions::confirmTransposeFolder (std::vector<juce::int64> ids, int typeNumber,
                                                  const juce::String& folderName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ids = libraryIdsOnly (ids);
    const auto type = transposeTypeOfMenuId (firstTransposeMenuId + typeNumber);
    if (ids.empty() || ! type.has_value())
        return;

    if (ids.size() == 1 && folderName.isEmpty())
    {
        if (! isTransposeReset (*type))
        {
            const auto step = transposeStepOf (*type);
            stepPitchShift (ids.front(), step.octaveDelta, step.semitoneDelta);
        }
        else if (ctx.fileList().getActiveModel() != nullptr)
        {
            if (transposeCoalescer != nullptr)
                transposeCoalescer->forget (ids.front());
            ctx.table().changeFileShift (*ctx.fileList().getActiveModel(), ids.front(), 0, *type == TransposeType::resetOctave);
        }
        return;
    }

    if ((int) ids.size() < transposeConfirmationThreshold)
    {
        runTransposeAction (ids, typeNumber);
        return;
    }

    std::optional<int> atLimit;
    if (! isTransposeReset (*type) && ctx.processor.library().isOpen())
    {
        const auto step = transposeStepOf (*type);
        atLimit = ctx.processor.library().edits().countFilesAtOffsetLimit (ids, step.octaveDelta, step.semitoneDelta);
    }
    const auto question = makeTransposeQuestion (*type, (int) ids.size(), folderName, atLimit);
    showConfirmDialog (&ctx.window, question.title, question.message, question.confirmText, question.cancelText,
                       guardedWindowHook (ctx, [ids, typeNumber] (WindowContext& editor, bool yes) {
                           if (yes)
                               editor.fileActions().runTransposeAction (ids, typeNumber);
                       }));
}
void FileActions::runTransposeAction (const std::vector<juce::int64>& ids, int typeNumber)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto type = transposeTypeOfMenuId (firstTransposeMenuId + typeNumber);
    if (ids.empty() || ! type.has_value())
        return;
    // The batch decides for every file in it; a step still waiting would
    // otherwise overwrite its result.
    if (transposeCoalescer != nullptr)
        transposeCoalescer->cancelIfPendingIn (ids);

    auto done = guardedWindowHook (ctx, [ids] (WindowContext& editor, int changed) {
        if (changed < 0)
            editor.fileActions().showFileActionNotice (TRANS ("Transpose"), TRANS ("The pitch could not be changed. Please try again."));
        else if (changed > 0)
            editor.fileActions().applyTransposeResult (ids);
    });
    auto& edits = ctx.processor.library().edits();
    if (isTransposeReset (*type))
    {
        edits.resetTranspose (ids, *type == TransposeType::resetOctave, std::move (done));
    }
    else
    {
        const auto step = transposeStepOf (*type);
        edits.shiftTranspose (ids, step.octaveDelta, step.semitoneDelta, std::move (done));
    }
}
void FileActions::applyTransposeResult (const std::vector<juce::int64>& ids)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.fileList().getActiveModel() == nullptr)
        return;
    const auto contains = [&ids] (juce::int64 id) { return id > 0 && std::find (ids.begin(), ids.end(), id) != ids.end(); };
    const auto state = ctx.processor.audition().getPlaybackState();
    const auto playing = state.active && contains (state.dbId) ? state.dbId : (juce::int64) 0;
    const auto selected = contains (ctx.fileList().getSelectedFileId()) ? ctx.fileList().getSelectedFileId() : (juce::int64) 0;
    if (playing == 0 && selected == 0)
        return;

    std::vector<juce::int64> affected;
    for (auto id : { playing, selected })
        if (id != 0 && std::find (affected.begin(), affected.end(), id) == affected.end())
            affected.push_back (id);
    for (const auto& fresh : ctx.processor.library().getBrowseRowsByIds (affected))
        for (auto* model : ctx.table().allTableModels())
            for (int row : model->findRowsForFile (fresh.id))
                if (auto* r = model->getRow (row))
                {
                    r->octaveOffset = fresh.octaveOffset;
                    r->semitoneOffset = fresh.semitoneOffset;
                }
    ctx.table().getFileTable().repaint();
    ctx.audition().followPitchShiftOf (affected);
}
void FileActions::stepPitchShift (juce::int64 id, int octaveDelta, int semitoneDelta)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.fileList().getActiveModel() == nullptr || id <= 0 || (octaveDelta == 0 && semitoneDelta == 0))
        return;
    if (transposeCoalescer == nullptr)
        transposeCoalescer = std::make_unique<TransposeCoalescer> (
            [this] (juce::int64 fileId, TransposeCoalescer::Which which, int value) {
                if (ctx.fileList().getActiveModel() != nullptr)
                    ctx.table().changeFileShift (*ctx.fileList().getActiveModel(), fileId, value, which == TransposeCoalescer::Which::octave);
            },
            [flag = ctx.destroyedFlag] { return flag->load(); });

    const auto rows = ctx.fileList().getActiveModel()->findRowsForFile (id);
    const auto* shown = rows.empty() ? nullptr : ctx.fileList().getActiveModel()->getRow (rows.front());
    bool changed = false;
    const auto stepOne = [&] (TransposeCoalescer::Which which, int delta, int lo, int hi, int tableValue) {
        if (delta == 0)
            return;
        const int base = transposeCoalescer->pendingValue (id, which).value_or (juce::jlimit (lo, hi, tableValue));
        const int next = juce::jlimit (lo, hi, base + delta);
        if (next == base)
            return;   // a step beyond the limit is dropped
        for (auto* model : ctx.table().allTableModels())
            for (int row : model->findRowsForFile (id))
                if (auto* r = model->getRow (row))
                    (which == TransposeCoalescer::Which::octave ? r->octaveOffset : r->semitoneOffset) = next;
        transposeCoalescer->schedule (id, which, next);
        changed = true;
    };
    stepOne (TransposeCoalescer::Which::octave, octaveDelta, minOctaveShift, maxOctaveShift,
             shown != nullptr ? shown->octaveOffset : 0);
    stepOne (TransposeCoalescer::Which::semitone, semitoneDelta, minSemitoneShift, maxSemitoneShift,
             shown != nullptr ? shown->semitoneOffset : 0);
    if (changed)
        ctx.table().getFileTable().repaint();
}

//==============================================================================
// Set Type from the type cell.

void FileActions::showSetTypeMenu (std::vector<CorvaneDatabase::BrowseRow> rows, const juce::String& typeText,
                                           juce::Rectangle<int> bounds)
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<juce::int64> ids;
    for (const auto& row : rows)
        if (row.id > 0)
            ids.push_back (row.id);
    if (ids.empty())
        return;

    auto menu = buildSetTypeMenu (typeText, &ctx.lookAndFeel);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea (bounds),
        guardedWindowHook (ctx, [ids] (WindowContext& editor, int result) {
            const auto text = typeTextOfSetTypeResult (result);
            if (! text.has_value())
                return;
            std::vector<LibraryEdits::FileTypeUpdate> pairs;
            for (auto id : ids)
                pairs.emplace_back (id, *text);
            editor.overlays().setExpectingFileTexts (true);
            editor.processor.library().edits().updateFileTypes (
                pairs, guardedWindowHook (editor,
                                        [] (WindowContext& e, bool ok, const juce::String& error) {
                                            if (ok)
                                                return;
                                            e.overlays().setExpectingFileTexts (false);
                                            if (error.isNotEmpty())
                                                e.fileActions().showFileActionNotice (TRANS ("Set Type Failed"), error);
                                        }));
        }));
}

//==============================================================================
// The low-disk warning at the end of the start-up prompts.

void FileActions::checkLowDiskSpaceNow()
{
    if (ctx.destroyedFlag->load() || ! ctx.window.isShowing())
        return;
    auto* top = ctx.window.getTopLevelComponent();
    if (top == nullptr || top->getPeer() == nullptr)
        return;
    const auto folder = lowDiskMeasuredFolder (ctx.processor.library().getLibraryDatabaseFile());
    const auto text = lowDiskWarningText (corvane::platform::FreeSpace::bytesAvailable (folder));
    if (text.has_value() && claimLowDiskWarning())
        showMessageDialog (&ctx.window, TRANS ("Low Disk Space"), *text);
}

//==============================================================================
// Shutdown.

void FileActions::flushTransposeSteps()
{
    if (transposeCoalescer != nullptr)
    {
        transposeCoalescer->flush();
        transposeCoalescer.reset();
    }
}
