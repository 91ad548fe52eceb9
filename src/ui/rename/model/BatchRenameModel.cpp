/*
 * Takes a batch from loading through preview and running to finished, and turns library rows and
 * options into the rows and texts on show. A change edits the inputs and asks for a new preview:
 * small batches are built on the spot, large ones on the worker. Builds are numbered by
 * requestedBuild, and a finished one is dropped if a newer has been asked for. beginRun turns the
 * previewed names into items and notes which row each came from; showResult uses those notes to
 * mark the outcome. onChanged follows each step that alters what is shown.
 */
#include "ui/rename/model/BatchRenameModel.h"

#include "analysis/plans/RenameOptionsJson.h"

#include <iterator>
#include <optional>
#include <unordered_set>

namespace
{
// Counts are put in after translation, so that a translation may move them.
juce::String withNumbers (const juce::String& translated, int d, int n = 0, int r = 0)
{
    // With d 0, n 120 and r 87, "%r of %n files will be renamed" becomes "87 of 120 files will be
    // renamed". The inserted digits hold no percent sign, so a later replacement cannot hit an
    // earlier one; a count left out would show as 0.
    return translated.replace ("%d", juce::String (d)).replace ("%n", juce::String (n)).replace ("%r", juce::String (r));
}

juce::String fileNameOf (const juce::String& path)
{
    // Expects forward slashes: "/lib/kicks/a.wav" gives "a.wav", and folderOf gives "/lib/kicks".
    // Without a slash both return the whole text.
    return path.fromLastOccurrenceOf ("/", false, false);
}

juce::String folderOf (const juce::String& path)
{
    return path.upToLastOccurrenceOf ("/", false, false);
}

/** The texts rows show, translated once for a whole batch rather than once
    for every row. */
struct RowTexts
{
    RowTexts()
        : excluded (juce::translate ("Excluded")), editedByHand (juce::translate ("Edited by hand")),
          unchanged (juce::translate ("Unchanged"))
    {
        for (int note = 0; note < (int) std::size (remarks); ++note)
            remarks[note] = BatchRenameModel::remarkText (note);
        for (int state = 0; state < (int) std::size (conflicts); ++state)
            conflicts[state] = BatchRenameModel::conflictText (state);
    }

    juce::String remark (int note) const
    {
        // Numbers within the table are looked up; any other goes straight to remarkText, so an
        // unexpected value cannot read past the array.
        return note >= 0 && note < (int) std::size (remarks) ? remarks[note] : BatchRenameModel::remarkText (note);
    }
    juce::String conflict (int state) const
    {
        return state >= 0 && state < (int) std::size (conflicts) ? conflicts[state] : BatchRenameModel::conflictText (state);
    }

    juce::String excluded, editedByHand, unchanged;
    juce::String remarks[16], conflicts[16];
};

BatchRenamePreviewRow makeRow (const RenameInputs::Row& input, const CorvaneRename::NamePart& entry, const RowTexts& texts)
{
    BatchRenamePreviewRow row;
    row.oldName = fileNameOf (input.path);
    row.newName = entry.text;
    row.included = input.included;

    // The order of the tests decides what a row shows. Exclusion comes first, then a conflict,
    // which therefore also shows on a typed name; a typed name hides the notes about generated
    // parts.
    if (entry.state == RenamePlanStatus::excluded)
    {
        row.kind = BatchRenamePreviewRow::excluded;
        // The list draws its own text for an excluded row; here the new name is set to the current
        // one, so the row holds no name that will not be used.
        row.newName = row.oldName;
        row.remark = texts.excluded;
    }
    else if (RenamePlanStatus::isConflict (entry.state))
    {
        row.kind = BatchRenamePreviewRow::conflict;
        row.remark = texts.conflict (entry.state);
    }
    else if (input.customName.isNotEmpty())
    {
        row.remark = texts.editedByHand;
    }
    else if (entry.state == RenamePlanStatus::willRename)
    {
        juce::StringArray notes;
        for (auto note : entry.notes)
            notes.add (texts.remark ((int) note));
        if (! notes.isEmpty())
        {
            // Several notes share one remark, such as "No key, No BPM". Without notes the row
            // stays plain and its remark empty.
            row.kind = BatchRenamePreviewRow::note;
            row.remark = notes.joinIntoString (", ");
        }
    }
    else
    {
        row.remark = texts.unchanged;
    }
    return row;
}
} // namespace

BatchRenameModel::BatchRenameModel (int initialFileCount, std::unique_ptr<BatchRenameRebuildDelay> rebuildDelay,
                                    std::unique_ptr<BatchRenamePreviewWorker> previewWorker)
    : delay (rebuildDelay != nullptr ? std::move (rebuildDelay) : std::make_unique<TimerRebuildDelay>()),
      worker (previewWorker != nullptr ? std::move (previewWorker) : std::make_unique<ThreadPreviewWorker>()),
      fileCount (initialFileCount),
      statusText (juce::translate ("Loading file info..."))
{
}

BatchRenameModel::~BatchRenameModel()
{
    // A completion that comes later holds its own share of this flag and returns before it touches
    // the model that is gone.
    alive->store (false);
    // The build under way ends before what it was given goes.
    worker.reset();
}

BatchRenameModel::BuiltPreview BatchRenameModel::buildPreview (const RenameInputs& source,
                                                               const CorvaneRename::Options& options)
{
    // Works from its arguments alone and reads no member, which is what lets launchBuild call it
    // on the worker.
    BuiltPreview built;
    built.preview = CorvaneRename::buildPreviewNames (source, options);
    const RowTexts texts;
    built.rows.reserve (built.preview.names.size());
    // Names and input rows belong together by index; the double bound keeps to the part both have.
    for (size_t i = 0; i < built.preview.names.size() && i < source.rows.size(); ++i)
        built.rows.push_back (makeRow (source.rows[i], built.preview.names[i], texts));
    built.sureCount = CorvaneRename::countSureRenames (source.rows, built.preview);
    built.remarkCount = CorvaneRename::countRowsWithRemarks (built.preview);
    return built;
}

void BatchRenameModel::setOptionsSource (OptionsSource source)
{
    optionsSource = std::move (source);
}

CorvaneRename::Options BatchRenameModel::currentOptions() const
{
    // Asked anew for each build, so a preview follows the current settings without being told what
    // changed.
    return optionsSource ? optionsSource() : CorvaneRename::defaultFileInfoOptions();
}

void BatchRenameModel::changed()
{
    if (onChanged)
        onChanged();
}

void BatchRenameModel::setInputs (RenameInputs newInputs)
{
    // The rows arrive once; a late second delivery must not replace the rows
    // a run is marking.
    if (phase != Phase::loading)
        return;
    inputs = std::make_shared<RenameInputs> (std::move (newInputs));
    fileCount = (int) inputs->rows.size();
    updateFolderLabel();

    if (inputs->loaded && ! inputs->rows.empty())
    {
        // Set before the call, because rebuildPreview does nothing outside the preview phase.
        phase = Phase::preview;
        rebuildPreview();
        return;
    }

    // Nothing can be renamed, so the model goes straight to finished: an empty folder is reported
    // in grey, a failed read in red.
    phase = Phase::finished;
    if (inputs->loaded)
    {
        statusText = juce::translate ("No library files in this folder.");
        detailText = {};
        statusColour = greyText;
    }
    else
    {
        statusText = juce::translate ("Could not read the library.");
        detailText = juce::translate ("Details are in the log.");
        statusColour = redText;
    }
    changed();
}

void BatchRenameModel::updateFolderLabel()
{
    // Rows of one folder mostly come together: a row in the previous row's
    // folder makes no text of its own.
    juce::StringArray folders;
    std::unordered_set<juce::String> seen;
    const juce::String* previous = nullptr;
    for (const auto& row : inputs->rows)
    {
        if (previous != nullptr && inSameFolder (*previous, row.path))
            continue;
        previous = &row.path;
        // The set catches a folder that comes back later. For rows in a, a, b, a the second is
        // skipped above and the fourth here, giving "2 folders".
        if (auto folder = folderOf (row.path); seen.insert (folder).second)
            folders.add (std::move (folder));
    }

    if (folders.isEmpty())
        folderLabel = {};
    else if (folders.size() == 1)
        folderLabel = juce::translate ("Folder:") + " " + fileNameOf (folders[0]);
    else
        folderLabel = withNumbers (juce::translate ("%d folders"), folders.size());
}

void BatchRenameModel::requestPreview()
{
    if (phase != Phase::preview)
        return;

    if (isLargeBatch())
    {
        // The phase is tested again when the delay ends, since rebuildPreview does that itself.
        delay->start (rebuildDelayMs, [this] { rebuildPreview(); });
        markPreviewPending();
    }
    else
        rebuildPreview();
}

void BatchRenameModel::rebuildPreview()
{
    if (phase != Phase::preview)
        return;

    // This build covers the change that was waiting too; left running, the delay would start a
    // second one for the same state.
    delay->stop();
    if (isLargeBatch())
    {
        launchBuild();
        return;
    }
    // A small batch is finished before this returns, so requested and shown get the same number at
    // once.
    shownBuild = ++requestedBuild;
    ++*buildsRun;
    showBuilt (buildPreview (*inputs, currentOptions()));
}

void BatchRenameModel::launchBuild()
{
    const int generation = ++requestedBuild;
    // The worker compares against this shared number, while the completion compares with
    // requestedBuild. If build 6 is requested while 5 is waiting, 5 is skipped; if 5 is already
    // being built, its result is dropped.
    latestBuild->store (generation);
    // The build reads the rows the model holds; an edit made before it is
    // done copies them first (editInputs).
    std::shared_ptr<const RenameInputs> input = inputs;
    // A copy taken now, so settings changed during the build do not reach it; they need a build of
    // their own.
    auto options = std::make_shared<const CorvaneRename::Options> (currentOptions());
    // Stays empty when the job skips its build, which the completion has to tell from a finished
    // preview.
    auto built = std::make_shared<std::optional<BuiltPreview>>();

    // The job also carries the preview retired last. It does not read it, only keeps it until the
    // job itself is freed; the exchange leaves the member null, so it is handed over once.
    worker->run (
        [input, options, built, latest = latestBuild, runs = buildsRun, generation,
         retired = std::exchange (retiredPreview, nullptr)] {
            // A newer change has asked for its own build: this one would
            // only be dropped.
            if (latest->load() != generation)
                return;
            ++*runs;
            *built = buildPreview (*input, *options);
        },
        [this, flag = alive, built, generation] {
            // The alive flag must be tested first, as the other conditions read members. The phase
            // test keeps a late build from replacing rows that a run is using.
            if (! flag->load() || generation != requestedBuild || phase != Phase::preview || ! built->has_value())
                return;
            shownBuild = generation;
            showBuilt (std::move (**built));
        });
    markPreviewPending();
}

RenameInputs& BatchRenameModel::editInputs()
{
    // More than one owner means a build may be reading these rows on the worker. All edits have to
    // go through here, and a reference obtained this way must not be written to after a new build
    // has been launched, because that build shares the same rows.
    if (inputs.use_count() > 1)
        inputs = std::make_shared<RenameInputs> (*inputs);
    return *inputs;
}

void BatchRenameModel::markPreviewPending()
{
    // Rows and counts of the last preview stay on show; only the detail line says that they are
    // being renewed.
    detailText = juce::translate ("Updating the preview...");
    statusColour = greyText;
    changed();
}

void BatchRenameModel::showBuilt (BuiltPreview built)
{
    ++rebuildCount;
    if (isLargeBatch())
    {
        // A hundred thousand names and rows take a while to free: the next
        // build lets them go on the worker.
        auto old = std::make_shared<BuiltPreview>();
        old->preview = std::move (previewBuild);
        old->rows = std::move (rows);
        retiredPreview = std::move (old);
    }
    previewBuild = std::move (built.preview);
    rows = std::move (built.rows);
    // Goes up whenever the shown rows change, and not when only a text does, as in setProgress.
    ++rowsVersion;
    sureCount = built.sureCount;
    remarkCount = built.remarkCount;
    updateSummary();
    // A change made while this was built is still on its way.
    if (isRebuildPending())
    {
        // Comes after updateSummary, which has just written its own detail text and colour.
        detailText = juce::translate ("Updating the preview...");
        statusColour = greyText;
    }
    changed();
}

void BatchRenameModel::updateSummary()
{
    statusText = withNumbers (juce::translate ("%r of %n files will be renamed"), 0, fileCount, previewBuild.renameCount);

    // Conflicts take the detail line even if other files could be renamed: with 87 of 120 to
    // rename and 2 blocked, the status still says 87 while the detail asks to fix the 2.
    if (previewBuild.blockedCount <= 0)
    {
        if (previewBuild.renameCount != 0)
        {
            detailText = juce::translate ("Files are renamed on disk.");
            statusColour = greenText;
        }
        else
        {
            detailText = juce::translate ("Nothing to rename.");
            statusColour = greyText;
        }
    }
    else if (previewBuild.blockedCount == 1)
    {
        detailText = juce::translate ("1 conflict. Fix or exclude it to continue.");
        statusColour = redText;
    }
    else
    {
        detailText = withNumbers (juce::translate ("%d conflicts. Fix or exclude them to continue."), previewBuild.blockedCount);
        statusColour = redText;
    }
}

void BatchRenameModel::applySelectionCommand (CorvaneRename::SelectionCommand command)
{
    if (phase != Phase::preview)
        return;

    // Which rows are sure is read from the preview, and the one at hand is out of date while a
    // newer is on its way.
    if (command == CorvaneRename::SelectionCommand::sure && isRebuildPending())
        return;

    // Worked out before editInputs, from the ticks as they stand and the preview on show.
    const auto flags = CorvaneRename::selectionForCommand (command, inputs->rows, previewBuild);
    auto& edited = editInputs();
    for (size_t i = 0; i < edited.rows.size() && i < flags.size(); ++i)
        edited.rows[i].included = flags[i];
    // The ticks show at once; the names follow with the preview.
    for (size_t i = 0; i < rows.size() && i < flags.size(); ++i)
        rows[i].included = flags[i];
    ++rowsVersion;
    requestPreview();
}

void BatchRenameModel::toggleRow (int row)
{
    if (phase != Phase::preview || row < 0 || row >= (int) inputs->rows.size())
        return;

    auto& input = editInputs().rows[(size_t) row];
    input.included = ! input.included;
    // In a large batch the inputs exist before the first preview does, so there may be no shown
    // row to update yet.
    if ((size_t) row < rows.size())
    {
        rows[(size_t) row].included = input.included;
        ++rowsVersion;
    }
    rebuildPreview();
}

void BatchRenameModel::setCustomName (int row, const juce::String& typed)
{
    if (phase != Phase::preview || row < 0 || row >= (int) inputs->rows.size())
        return;

    auto& input = editInputs().rows[(size_t) row];
    // Cleared first, so that buildItemName does not see the name typed before and returns what the
    // options generate.
    input.customName = {};
    const auto generated = CorvaneRename::buildItemName (*inputs, row, currentOptions());
    const auto trimmed = typed.trim();
    // Typing the generated name, give or take outer blanks, puts the row back on automatic, and it
    // follows later option changes again. An empty text has the same effect, as an empty
    // customName means none.
    if (trimmed != generated)
        input.customName = trimmed;
    rebuildPreview();
}

std::vector<BatchRenameRunner::Item> BatchRenameModel::beginRun()
{
    std::vector<BatchRenameRunner::Item> items;
    // The names that run are those of the latest change: a preview still on
    // its way starts nothing (the start button waits for it too).
    if (! canStart())
        return items;

    delay->stop();
    runRowIndex.clear();
    for (size_t i = 0; i < previewBuild.names.size() && i < inputs->rows.size(); ++i)
    {
        // Excluded, unchanged and conflicting rows are left out. If rows 0 and 2 of three are to
        // be renamed, runRowIndex becomes { 0, 2 }, and item k belongs to row runRowIndex[k].
        if (previewBuild.names[i].state != RenamePlanStatus::willRename)
            continue;
        items.push_back ({ inputs->rows[i].id, inputs->rows[i].path, previewBuild.names[i].text });
        runRowIndex.push_back (i);
    }

    // From here on toggles, typed names, selection commands and preview requests return at once,
    // so the row indexes just noted stay valid until the result.
    phase = Phase::running;
    runTotal = (int) items.size();
    runDone = 0;
    statusText = withNumbers (juce::translate ("Renaming... %d of %n files"), 0, runTotal);
    detailText = {};
    changed();
    return items;
}

void BatchRenameModel::requestStop()
{
    // Changes the text alone: the phase stays running until showResult is called, since the
    // current block still finishes.
    detailText = juce::translate ("Stopping after the current block...");
    changed();
}

void BatchRenameModel::setProgress (int done, int total)
{
    runDone = done;
    statusText = withNumbers (juce::translate ("Renaming... %d of %n files"), done, total);
    changed();
}

int BatchRenameModel::showResult (const BatchRenameRunner::Result& result)
{
    int renamed = 0;
    // Status 0 is the only one that counts as renamed.
    for (const auto& item : result.items)
        renamed += item.status == 0 ? 1 : 0;

    runDone = renamed;
    // Grey holds for every outcome but a real error; being busy is not shown as one.
    statusColour = greyText;

    if (result.error == "busy")
    {
        statusText = juce::translate ("Corvane is busy right now (scan or maintenance).");
        detailText = juce::translate ("Nothing was renamed. Try again in a moment.");
    }
    else if (result.error.isNotEmpty())
    {
        statusText = withNumbers (juce::translate ("Renaming stopped with an error. %d of %n files renamed."), renamed, runTotal);
        detailText = juce::translate ("Details are in the log.");
        statusColour = redText;
    }
    else if (renamed >= runTotal)
    {
        statusText = withNumbers (juce::translate ("%d of %n files renamed."), renamed, runTotal);
        detailText = juce::translate ("The files now have their new names on disk.");
    }
    else
    {
        statusText = withNumbers (juce::translate ("Stopped. %d of %n files renamed."), renamed, runTotal);
        detailText = juce::translate ("The rest keep their old names.");
    }

    phase = Phase::finished;

    // The returned kind is 0 when all were renamed, 1 for a part and 2 for an error or none at
    // all. An error goes first, so 4 of 10 with an error gives 2, and without one 1.
    int kind = 1;
    if (result.error.isNotEmpty())
        kind = 2;
    else if (renamed == runTotal)
        kind = 0;
    else if (renamed <= 0)
        kind = 2;

    const RowTexts texts;
    // First all rows go back to what the plan says, then those that took part in the run are
    // marked below; excluded and unchanged rows so keep their remarks.
    for (size_t i = 0; i < previewBuild.names.size() && i < inputs->rows.size() && i < rows.size(); ++i)
        rows[i] = makeRow (inputs->rows[i], previewBuild.names[i], texts);
    const auto renamedText = juce::translate ("Renamed"), notRenamedText = juce::translate ("Not renamed");
    for (size_t k = 0; k < runRowIndex.size(); ++k)
    {
        if (runRowIndex[k] >= rows.size())
            continue;
        auto& row = rows[runRowIndex[k]];
        // Results are matched by position, so they must come in the order of the items. After a
        // stop there may be fewer: with rows { 0, 2 } and a single success, row 0 is renamed and
        // row 2 is not.
        const bool done = k < result.items.size() && result.items[k].status == 0;
        row.kind = done ? BatchRenamePreviewRow::renamed : BatchRenamePreviewRow::notRenamed;
        row.remark = done ? renamedText : notRenamedText;
    }
    ++rowsVersion;

    changed();
    return kind;
}

int BatchRenameModel::leftPanelWidth (int panelWidth) const
{
    const int share = panelWidth * 40 / 100;
    // A share under 300 px is raised at once: a panel of 700 would give 280.
    if (leftWidth <= 0 && share < 300)
        return 300;
    const int wanted = leftWidth > 0 ? leftWidth : juce::jmin (share, 392);
    // The right side keeps 420 px as long as the left has its 300. At 1200 the automatic width is
    // 392, at 900 it is 360, and a dragged 600 is cut to 480 there. The stored width is left
    // alone, so it returns when the panel grows.
    return juce::jmax (300, juce::jmin (panelWidth - 420, wanted));
}

void BatchRenameModel::beginDividerDrag (int panelWidth)
{
    // Starts from the width on show, as leftWidth may be unset or larger than what fits.
    dragStartLeftWidth = leftPanelWidth (panelWidth);
}

void BatchRenameModel::dragDivider (int dx, int panelWidth)
{
    // dx counts from the start of the drag: 360 + 200 in a panel of 900 gives 480. The result is
    // at least 300, so dragging ends the automatic width.
    leftWidth = juce::jmax (300, juce::jmin (dragStartLeftWidth + dx, panelWidth - 420));
}

juce::String BatchRenameModel::renameButtonText (int count)
{
    return count == 1 ? juce::translate ("Rename 1 file") : withNumbers (juce::translate ("Rename %d files"), count);
}

juce::String BatchRenameModel::getTitleText() const
{
    // After a run the title counts the files that were renamed; before it, all files in the batch.
    if (isShowingResult())
        return runDone == 1 ? juce::translate ("1 file renamed") : withNumbers (juce::translate ("%d files renamed"), runDone);
    return fileCount <= 0 ? juce::translate ("Rename Files") : renameButtonText (fileCount);
}

juce::String BatchRenameModel::getStartText() const
{
    // While loading there is no preview to count from, so the button borrows the title; later it
    // counts only the files that will be renamed.
    return phase == Phase::loading ? getTitleText() : renameButtonText (previewBuild.renameCount);
}

juce::String BatchRenameModel::getSureButtonText() const
{
    return withNumbers (juce::translate ("Only sure ones (%d)"), sureCount);
}

juce::String BatchRenameModel::remarkText (int note)
{
    // The cases are the values of the notes that makeRow casts to int, so the two must keep the
    // same numbering. A value without a case gives an empty text.
    switch (note)
    {
        case 0: return juce::translate ("No type");
        case 1: return juce::translate ("Drums: no key");
        case 2: return juce::translate ("Key unclear");
        case 3: return juce::translate ("No key");
        case 4: return juce::translate ("BPM 120 left out");
        case 5: return juce::translate ("No BPM");
        case 6: return juce::translate ("No bars");
        case 7: return juce::translate ("Drums: key unsure");
        case 8: return juce::translate ("BPM 120 unsure");
        case 9: return juce::translate ("Key unsure, left out");
        case 10: return juce::translate ("Key unsure");
        default: return {};
    }
}

juce::String BatchRenameModel::conflictText (int state)
{
    // States that are no conflict also end up here when RowTexts fills its table; they get an
    // empty text, and makeRow does not ask for them.
    switch (state)
    {
        case RenamePlanStatus::nameExists: return juce::translate ("Name already exists");
        case RenamePlanStatus::nameUsedTwice: return juce::translate ("Name used twice");
        case RenamePlanStatus::emptyName: return juce::translate ("Empty name");
        case RenamePlanStatus::nameTooLong: return juce::translate ("Name too long");
        case RenamePlanStatus::fileReadOnly: return juce::translate ("File is read-only");
        case RenamePlanStatus::fileMissing: return juce::translate ("File missing");
        default: return {};
    }
}
