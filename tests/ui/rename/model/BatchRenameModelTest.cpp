/*
 * Tests the model behind the rename dialog: from inputs to preview, through user changes, to a run
 * and its outcome. Up to 300 rows a preview is built on the spot; above that, selection commands
 * wait on a delay and the build goes to a worker that delivers it later. The fixture replaces both
 * with versions the test steps by hand, so it can stop between request, build and delivery. For a
 * large batch a test must therefore advance the delay where one applies and then finish the worker
 * before it reads the new preview.
 */
#include "ui/rename/model/BatchRenameModel.h"

#include "analysis/plans/RenameOptionsJson.h"

#include "support/PumpUntil.h"
#include "ui/rename/support/RenameTestRows.h"

#include <gtest/gtest.h>

namespace batch_rename_model_test
{
// A delay on a clock the test moves.
struct SteppedDelay final : BatchRenameRebuildDelay
{
    // A deadline of -1 means that nothing is waiting; the clock starts at 0 and moves only through
    // advance.
    int now = 0, deadline = -1, starts = 0;
    std::function<void()> due;

    void start (int milliseconds, std::function<void()> callback) override
    {
        // Starting again replaces both the deadline and the callback, so repeated starts push the
        // one pending call further out instead of adding another.
        deadline = now + milliseconds;
        due = std::move (callback);
        ++starts;
    }
    // The old callback stays stored but cannot fire, as advance calls it only with a deadline set.
    void stop() override { deadline = -1; }
    bool isPending() const override { return deadline >= 0; }
    void advance (int milliseconds)
    {
        now += milliseconds;
        if (deadline >= 0 && now >= deadline)
        {
            // Cleared before the call, so the callback sees no pending wait and may start a new
            // one without having it wiped afterwards.
            deadline = -1;
            due();
        }
    }
};

// Holds each large batch's build until the test runs it, on its own thread.
struct HeldWorker final : BatchRenamePreviewWorker
{
    // Each pair is a build and the delivery that belongs to it, in the order they were asked for.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs;

    void run (std::function<void()> build, std::function<void()> deliver) override
    {
        // Runs neither part, so after a request the model stays in the state between asking and
        // receiving.
        jobs.emplace_back (std::move (build), std::move (deliver));
    }
    /** The held builds in order, then their deliveries, as the worker and
        the message loop would run them. */
    void finish()
    {
        // Taken out before anything runs: a build or delivery that asks for another one adds it to
        // the fresh list, for the next finish, and not to the one being walked.
        auto taken = std::move (jobs);
        jobs.clear();
        // All builds run before the first delivery. With two jobs the order is build 1, build 2,
        // deliver 1, deliver 2, so an outdated build is already superseded when its turn comes.
        for (auto& job : taken)
            job.first();
        for (auto& job : taken)
            job.second();
    }
};

using corvane::test::rename::takeRow;
using corvane::test::rename::takeRows;

struct Fixture
{
    // initialCount is the number of files known before the inputs arrive; 0 stands for a folder
    // still being loaded.
    explicit Fixture (int initialCount = 0)
    {
        auto ownedDelay = std::make_unique<SteppedDelay>();
        auto ownedWorker = std::make_unique<HeldWorker>();
        // The raw pointers are taken before ownership moves into the model, and they are good only
        // as long as the model lives.
        delay = ownedDelay.get();
        worker = ownedWorker.get();
        model = std::make_unique<BatchRenameModel> (initialCount, std::move (ownedDelay), std::move (ownedWorker));
    }

    SteppedDelay* delay = nullptr;
    HeldWorker* worker = nullptr;
    std::unique_ptr<BatchRenameModel> model;
};

TEST (BatchRenameModel, LargeBatchesRebuildAfterTheLastChangeSmallOnesAtOnce)
{
    // The two sides of the limit: 300 rows still count as small, 301 as large.
    for (int count : { 300, 301 })
    {
        SCOPED_TRACE (count);
        Fixture f;
        f.model->setInputs (takeRows (count));
        ASSERT_EQ (f.model->getPhase(), BatchRenameModel::Phase::preview);
        // Does nothing for 300 rows, whose preview was built inside setInputs. For 301 it brings
        // the first one, which did not have to wait for the delay.
        f.worker->finish();
        EXPECT_EQ (f.model->getRebuildCount(), 1) << "the first preview is built when the inputs arrive";

        f.model->applySelectionCommand (CorvaneRename::SelectionCommand::none);
        if (count == 300)
        {
            EXPECT_EQ (f.model->getRebuildCount(), 2);
            EXPECT_FALSE (f.model->isRebuildPending());
            EXPECT_TRUE (f.worker->jobs.empty()) << "a small batch is built where it is asked for";
            EXPECT_EQ (f.model->getPreview().renameCount, 0);
            continue;
        }

        // The change is noted but not built: the count stays at 1 until the delay has run out and
        // the worker has delivered.
        EXPECT_EQ (f.model->getRebuildCount(), 1);
        f.delay->advance (100);
        // The first wait would have ended at 150. Restarted at 100 it ends at 250, so after 149
        // more the clock shows 249 and nothing has been asked for yet.
        f.model->applySelectionCommand (CorvaneRename::SelectionCommand::all);   // restarts the wait
        f.delay->advance (149);
        EXPECT_TRUE (f.worker->jobs.empty()) << "one millisecond short of the wait";
        f.delay->advance (1);
        ASSERT_EQ (f.worker->jobs.size(), 1u) << "a burst costs one rebuild";
        f.worker->finish();
        EXPECT_EQ (f.model->getRebuildCount(), 2);
        // Only the last command of the burst shows: "none" came first, yet all rows are included.
        EXPECT_EQ (f.model->getPreview().renameCount, count);

        // A tick or a typed name does not wait, whatever the size.
        f.model->toggleRow (0);
        // The job is queued although the clock has not moved since the tick.
        ASSERT_EQ (f.worker->jobs.size(), 1u);
        f.worker->finish();
        EXPECT_EQ (f.model->getRebuildCount(), 3);
        EXPECT_EQ (f.model->getPreview().renameCount, count - 1);
    }
}

TEST (BatchRenameModel, ALargeBatchIsBuiltBesideTheMessageThreadAndShownWhenItArrives)
{
    // The model's own worker: nothing of the build may land before the
    // message loop runs again.
    BatchRenameModel model (0, std::make_unique<SteppedDelay>());
    // 2000 rows are well above the limit, so the build is handed to the worker even for this first
    // preview.
    model.setInputs (takeRows (2000));
    EXPECT_EQ (model.getPhase(), BatchRenameModel::Phase::preview);
    EXPECT_EQ (model.getRebuildCount(), 0) << "the preview was built inside setInputs";
    EXPECT_TRUE (model.getRows().empty());
    EXPECT_TRUE (model.isRebuildPending());
    EXPECT_EQ (model.getDetailText(), "Updating the preview...");
    EXPECT_FALSE (model.canStart());
    // A refused start returns no items and leaves the phase alone, so the same model can start
    // later.
    EXPECT_TRUE (model.beginRun().empty());
    EXPECT_EQ (model.getPhase(), BatchRenameModel::Phase::preview);

    // The delivery comes through the message loop, which therefore has to run here; the rebuild
    // count goes up only when the preview has landed.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return model.getRebuildCount() == 1; }));
    EXPECT_FALSE (model.isRebuildPending());
    EXPECT_EQ (model.getRows().size(), 2000u);
    EXPECT_EQ (model.getPreview().renameCount, 2000);
    EXPECT_EQ (model.getDetailText(), "Files are renamed on disk.");
    EXPECT_TRUE (model.canStart());
}

TEST (BatchRenameModel, ChangesWhileABuildIsOnItsWayShowOnlyTheLatest)
{
    Fixture f;
    // Large enough for the worker, so the changes below can pile up before any of them is shown.
    f.model->setInputs (takeRows (400));
    f.worker->finish();
    ASSERT_EQ (f.model->getRebuildCount(), 1);
    const auto sureBefore = f.model->getSureCount();
    ASSERT_GT (sureBefore, 0);

    // A tick shows at once; its names follow with the build.
    f.model->toggleRow (0);
    // The tick is written to the inputs and the row at once, while the kind of the row comes from
    // the preview and stays as it was.
    EXPECT_FALSE (f.model->getRows()[0].included);
    EXPECT_EQ (f.model->getRows()[0].kind, BatchRenamePreviewRow::plain) << "the old preview still shows";
    f.model->setCustomName (1, "Mine");
    f.model->applySelectionCommand (CorvaneRename::SelectionCommand::sure);
    EXPECT_FALSE (f.model->getInputs().rows[0].included) << "which rows are sure waits for the preview";
    // The tick and the typed name each asked for a build. The selection command added none,
    // neither as a job nor on the delay's way to one.
    ASSERT_EQ (f.worker->jobs.size(), 2u);
    EXPECT_EQ (f.model->getDetailText(), "Updating the preview...");

    f.worker->finish();
    // Two builds in all: the first preview and the latest request. The job for the tick alone
    // notices that a newer one exists and returns without building.
    EXPECT_EQ (f.model->getPreviewBuildsRun(), 2) << "the stale build is skipped, not made and dropped";
    EXPECT_EQ (f.model->getRebuildCount(), 2);
    EXPECT_FALSE (f.model->isRebuildPending());
    EXPECT_EQ (f.model->getRows()[0].kind, BatchRenamePreviewRow::excluded);
    EXPECT_EQ (f.model->getRows()[1].newName, "Mine.mid");
    // 400 rows less the unticked row 0. Row 1 is still in with its typed name, so the "sure"
    // command given during the wait had no effect; it would have left that row out.
    EXPECT_EQ (f.model->getPreview().renameCount, 399);
    EXPECT_LT (f.model->getSureCount(), sureBefore) << "a typed name is never sure";
}

TEST (BatchRenameModel, ARunNeverStartsFromAPreviewStillOnItsWay)
{
    // Above 300 rows a change waits for its preview; a start meanwhile
    // must not run the names of the one before.
    Fixture f;
    // Brings the batch to a known preview with nothing pending. The steps after it leave just the
    // first row ticked.
    f.model->setInputs (takeRows (301));
    f.worker->finish();
    f.model->applySelectionCommand (CorvaneRename::SelectionCommand::none);
    f.delay->advance (150);
    f.worker->finish();
    f.model->toggleRow (0);
    f.worker->finish();
    // Inverting turns the one ticked row into the other 300, but the preview still lists the one.
    // A start taken from it would rename exactly the file the user has just left out.
    f.model->applySelectionCommand (CorvaneRename::SelectionCommand::invert);
    ASSERT_TRUE (f.model->isRebuildPending());
    ASSERT_EQ (f.model->getPreview().renameCount, 1) << "the preview still shows the row ticked before";

    EXPECT_FALSE (f.model->canStart());
    EXPECT_TRUE (f.model->beginRun().empty());
    EXPECT_EQ (f.model->getPhase(), BatchRenameModel::Phase::preview);
    // The delay is over and the build is queued with the worker, which is a second kind of
    // waiting; a start has to be refused in both.
    f.delay->advance (150);
    EXPECT_TRUE (f.model->beginRun().empty()) << "asked for, not yet delivered";
    f.worker->finish();

    const auto items = f.model->beginRun();
    EXPECT_EQ (items.size(), 300u);
    // The ids count from 1, so id 1 is row 0.
    for (const auto& item : items)
        EXPECT_NE (item.dbId, 1) << "the first row was inverted out";

    // The rows of a batch arrive once: a late second delivery is dropped.
    f.model->setInputs (takeRows (2));
    // Neither the phase nor the 301 rows change, so the running batch keeps the inputs it was
    // started with.
    EXPECT_EQ (f.model->getPhase(), BatchRenameModel::Phase::running);
    EXPECT_EQ (f.model->getInputs().rows.size(), 301u);
}

TEST (BatchRenameModel, RowsShowTheirPlanAndTypedNames)
{
    Fixture f;
    auto inputs = takeRows (5);
    const auto options = CorvaneRename::defaultFileInfoOptions();
    // Row 1 already carries the name it would get; row 2 is left out; row 3
    // cannot be written; row 4 has no metadata.
    const auto generated = CorvaneRename::buildItemName (inputs, 1, options);
    // The folder's list of names and the row's path have to agree, as both describe the same file
    // on disk.
    inputs.namesByFolder["/music/Songs"].set (1, generated);
    inputs.rows[1].path = "/music/Songs/" + generated;
    inputs.rows[2].included = false;
    inputs.rows[3].readOnly = true;
    // All four pieces of metadata are emptied, so the remark starts with the type and goes on with
    // further missing parts.
    inputs.rows[4].info.types = {};
    inputs.rows[4].info.key = {};
    inputs.rows[4].info.bpm = 0;
    inputs.rows[4].info.bars = 0;
    f.model->setInputs (std::move (inputs));

    const auto& rows = f.model->getRows();
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0].kind, BatchRenamePreviewRow::plain);
    EXPECT_EQ (rows[0].remark, "");
    EXPECT_NE (rows[0].newName, rows[0].oldName);
    EXPECT_EQ (rows[1].remark, "Unchanged");
    EXPECT_EQ (rows[2].kind, BatchRenamePreviewRow::excluded);
    EXPECT_EQ (rows[2].newName, "Take 2.mid") << "an excluded row shows its old name twice";
    EXPECT_EQ (rows[2].remark, "Excluded");
    EXPECT_FALSE (rows[2].included);
    EXPECT_EQ (rows[3].kind, BatchRenamePreviewRow::conflict);
    EXPECT_EQ (rows[3].remark, "File is read-only");
    EXPECT_NE (rows[3].newName, "Take 3.mid") << "a conflicting row keeps its new name";
    EXPECT_EQ (rows[4].kind, BatchRenamePreviewRow::note);
    EXPECT_TRUE (rows[4].remark.startsWith ("No type, ")) << rows[4].remark;
    // Only row 4 counts as having a remark to look at; unchanged, excluded and conflicting rows
    // are not included in this number.
    EXPECT_EQ (f.model->getRemarkCount(), 1);

    // Rows 0 and 4 are renamed. Row 1 keeps its name, row 2 is left out and row 3 is blocked.
    EXPECT_EQ (f.model->getStatusText(), "2 of 5 files will be renamed");
    EXPECT_EQ (f.model->getDetailText(), "1 conflict. Fix or exclude it to continue.");
    EXPECT_EQ (f.model->getStatusColour(), BatchRenameModel::redText);
    // One conflict blocks the whole start, although two other files could be renamed.
    EXPECT_FALSE (f.model->canStart());

    // A typed name wins over the remarks; the generated name or blanks clear it.
    f.model->setCustomName (4, "  My Ideas 003.mid ");
    // Blanks around a typed name are trimmed here; the list passes the text on exactly as typed.
    EXPECT_EQ (f.model->getInputs().rows[4].customName, "My Ideas 003.mid");
    EXPECT_EQ (f.model->getRows()[4].remark, "Edited by hand");
    EXPECT_EQ (f.model->getRows()[4].newName, "My Ideas 003.mid");
    f.model->setCustomName (4, "   ");
    EXPECT_TRUE (f.model->getInputs().rows[4].customName.isEmpty());
    // After trimming this equals the generated name, so nothing is stored. Row 0 keeps its empty
    // remark and goes on following the options instead of being fixed to today's name.
    f.model->setCustomName (0, " " + f.model->getRows()[0].newName);
    EXPECT_TRUE (f.model->getInputs().rows[0].customName.isEmpty());
    EXPECT_EQ (f.model->getRows()[0].remark, "");
}

TEST (BatchRenameModel, SummaryAndLabelsFollowTheInputs)
{
    {
        // Without a count the button text has no number, as "0 files" would be wrong while
        // loading.
        Fixture f (0);
        EXPECT_EQ (f.model->getStartText(), "Rename Files") << "a folder is still loading";
        EXPECT_EQ (f.model->getStatusText(), "Loading file info...");
        EXPECT_FALSE (f.model->canStart());
    }
    {
        Fixture f (3);
        EXPECT_EQ (f.model->getStartText(), "Rename 3 files");
    }
    {
        Fixture f;
        auto inputs = takeRows (2);
        // A row from another folder, which makes the label count folders instead of naming one.
        inputs.rows.push_back (takeRow ("/music/Other", 7));
        f.model->setInputs (std::move (inputs));
        EXPECT_EQ (f.model->getFolderLabel(), "2 folders");
        EXPECT_EQ (f.model->getDetailText(), "Files are renamed on disk.");
        EXPECT_EQ (f.model->getStatusColour(), BatchRenameModel::greenText);
        EXPECT_TRUE (f.model->canStart());
        EXPECT_EQ (f.model->getStartText(), "Rename 3 files");
        EXPECT_EQ (f.model->getSureButtonText(), "Only sure ones (3)");

        // Two blocking rows, then nothing left to rename.
        f.model->setCustomName (0, "Same.mid");
        f.model->setCustomName (1, "Same.mid");
        EXPECT_EQ (f.model->getDetailText(), "2 conflicts. Fix or exclude them to continue.");
        EXPECT_EQ (f.model->getSureButtonText(), "Only sure ones (1)");
        // Excluding the rows also removes their conflicts: the detail now says there is nothing to
        // rename, and the colour goes from red to grey.
        f.model->applySelectionCommand (CorvaneRename::SelectionCommand::none);
        EXPECT_EQ (f.model->getDetailText(), "Nothing to rename.");
        EXPECT_EQ (f.model->getStatusColour(), BatchRenameModel::greyText);
        EXPECT_EQ (f.model->getStartText(), "Rename 0 files");
        EXPECT_FALSE (f.model->canStart());
    }
    {
        Fixture f;
        f.model->setInputs (takeRows (1));
        EXPECT_EQ (f.model->getFolderLabel(), "Folder: Songs");
        EXPECT_EQ (f.model->getStartText(), "Rename 1 file");
    }

    struct Failure { bool loaded; const char* status; const char* detail; juce::uint32 colour; };
    // Both inputs have no rows; the loaded flag alone separates an empty folder, in grey, from a
    // failed read, in red.
    for (const auto& c : { Failure { true, "No library files in this folder.", "", BatchRenameModel::greyText },
                           Failure { false, "Could not read the library.", "Details are in the log.", BatchRenameModel::redText } })
    {
        Fixture f;
        RenameInputs inputs;
        inputs.loaded = c.loaded;
        f.model->setInputs (inputs);
        // With nothing to preview the model goes straight to the finished phase, but without a run
        // there is no result to show, so the two must be asked separately.
        EXPECT_EQ (f.model->getPhase(), BatchRenameModel::Phase::finished);
        EXPECT_EQ (f.model->getStatusText(), c.status);
        EXPECT_EQ (f.model->getDetailText(), c.detail);
        EXPECT_EQ (f.model->getStatusColour(), c.colour);
        EXPECT_FALSE (f.model->isShowingResult());
        EXPECT_TRUE (f.model->beginRun().empty());
    }
}

TEST (BatchRenameModel, RunHandsOverRenamedRowsAndShowsTheOutcome)
{
    using Result = BatchRenameRunner::Result;
    // Builds a result list whose first entries carry status 0, which the model shows as renamed,
    // and the rest 2, which it shows as not renamed.
    auto outcomes = [] (int renamed, int total) {
        std::vector<BatchRenameRunner::ItemResult> items ((size_t) total);
        for (int i = 0; i < total; ++i)
            items[(size_t) i].status = i < renamed ? 0 : 2;
        return items;
    };

    struct Case { const char* what; Result result; int kind; const char* status; const char* title; int renamedRows; };
    // The kind follows the number of renamed files: 0 for all of them, 1 for some, 2 for none. The
    // cases stopped early, failed and busy share kind 2 and differ only in their texts and colour.
    const Case cases[] {
        { "all", { outcomes (5, 5), {}, {} }, 0, "5 of 5 files renamed.", "5 files renamed", 5 },
        { "stopped", { outcomes (2, 5), {}, {} }, 1, "Stopped. 2 of 5 files renamed.", "2 files renamed", 2 },
        { "stopped early", { outcomes (0, 5), {}, {} }, 2, "Stopped. 0 of 5 files renamed.", "0 files renamed", 0 },
        { "failed", { outcomes (0, 5), {}, "target exists" }, 2, "Renaming stopped with an error. 0 of 5 files renamed.",
          "0 files renamed", 0 },
        { "busy", { {}, {}, "busy" }, 2, "Corvane is busy right now (scan or maintenance).", "0 files renamed", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Fixture f;
        auto inputs = takeRows (10);
        // Ten rows less these three leave seven; rows 8 and 9 then drop out as unchanged. The run
        // gets the five rows 0, 2, 3, 5 and 7.
        for (int i : { 1, 4, 6 })
            inputs.rows[(size_t) i].included = false;
        f.model->setInputs (std::move (inputs));
        f.model->setCustomName (8, "Take 8.mid");   // typed as it stands: unchanged
        f.model->setCustomName (9, "Take 9.mid");
        ASSERT_EQ (f.model->getPreview().renameCount, 5);

        const auto items = f.model->beginRun();
        ASSERT_EQ (items.size(), 5u);
        // Items are packed without the skipped rows, so item 1 is row 2. The model has to map each
        // outcome back to its row when the result arrives.
        EXPECT_EQ (items[1].oldPath, "/music/Songs/Take 2.mid");
        EXPECT_EQ (items[1].dbId, 3);
        EXPECT_EQ (items[1].newFileName, f.model->getRows()[2].newName);
        EXPECT_EQ (f.model->getStatusText(), "Renaming... 0 of 5 files");
        EXPECT_FALSE (f.model->offersStop()) << "a short run ends on its own";
        EXPECT_FALSE (f.model->isEditable());

        // Reports 7 although five items were handed over, to show that the text takes the total
        // from the report.
        f.model->setProgress (3, 7);
        EXPECT_EQ (f.model->getStatusText(), "Renaming... 3 of 7 files") << "a report shows its own total";

        EXPECT_EQ (f.model->showResult (c.result), c.kind);
        EXPECT_EQ (f.model->getStatusText(), c.status);
        EXPECT_EQ (f.model->getTitleText(), c.title);
        EXPECT_TRUE (f.model->isShowingResult());
        // Red is kept for a real error. A stop by the user and a busy library both stay grey.
        EXPECT_EQ (f.model->getStatusColour(),
                   juce::String (c.result.error).isNotEmpty() && c.result.error != "busy" ? BatchRenameModel::redText
                                                                                         : BatchRenameModel::greyText);

        int renamedRows = 0, notRenamedRows = 0;
        for (const auto& row : f.model->getRows())
        {
            renamedRows += row.kind == BatchRenamePreviewRow::renamed ? 1 : 0;
            notRenamedRows += row.kind == BatchRenamePreviewRow::notRenamed ? 1 : 0;
        }
        EXPECT_EQ (renamedRows, c.renamedRows);
        // In the busy case the result has no entries at all, yet the five rows that were handed
        // over still show as not renamed.
        EXPECT_EQ (notRenamedRows, 5 - c.renamedRows);
        EXPECT_EQ (f.model->getRows()[1].kind, BatchRenamePreviewRow::excluded) << "rows outside the run keep their look";
    }
}

TEST (BatchRenameModel, StopIsOfferedFromTwoHundredItems)
{
    // Both counts are at most 300, so the preview is ready after setInputs and the run can begin
    // without finishing the worker.
    for (int count : { 199, 200 })
    {
        Fixture f;
        f.model->setInputs (takeRows (count));
        EXPECT_EQ ((int) f.model->beginRun().size(), count);
        EXPECT_EQ (f.model->offersStop(), count >= 200) << count;
        // Also called for 199 items, where no stop is offered; the request is shown all the same.
        f.model->requestStop();
        EXPECT_EQ (f.model->getDetailText(), "Stopping after the current block...");
    }
}

TEST (BatchRenameModel, LeftColumnWidth)
{
    BatchRenameModel model (0);
    struct Case { int leftWidth, panel, expected; };
    // A stored width of 0 means automatic: 392 is 28 % of 1400, while a panel of 900 gives 360 and
    // one of 700 only 300. A chosen width is kept if it fits, like 310, and otherwise limited:
    // 4000 becomes 980 in 1400, and 500 becomes 300 in 600.
    for (const auto& c : { Case { 0, 1400, 392 }, Case { 0, 900, 360 }, Case { 0, 700, 300 }, Case { 4000, 1400, 980 },
                           Case { 310, 1400, 310 }, Case { 500, 600, 300 } })
    {
        model.setLeftWidth (c.leftWidth);
        EXPECT_EQ (model.leftPanelWidth (c.panel), c.expected) << c.leftWidth << " in " << c.panel;
    }

    model.setLeftWidth (0);
    // Fixes the starting width for the whole drag. With nothing stored that is the automatic 392
    // for a panel of 1400.
    model.beginDividerDrag (1400);
    model.dragDivider (700, 1400);
    // 392 + 700 = 1092 is cut to 980, and the limited value is what gets stored.
    EXPECT_EQ (model.getLeftWidth(), 980);
    model.dragDivider (-1000, 1400);
    EXPECT_EQ (model.getLeftWidth(), 300);
    // The offset is the total since the drag began: 392 + 20 = 412. Added to the 300 from the step
    // before, it would give 320.
    model.dragDivider (20, 1400);
    EXPECT_EQ (model.getLeftWidth(), 412) << "a drag counts from where it began";
}
} // namespace batch_rename_model_test
