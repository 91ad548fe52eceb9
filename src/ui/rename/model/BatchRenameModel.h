#pragma once

// What the batch rename dialog shows and decides, without a component: the
// phase, the loaded rows and their preview, each row as the list draws it,
// the counts, the title, button and status texts, the selection commands,
// names typed by hand, the left column's width and the run's progress and
// outcome. The dialog feeds it the current options and user actions and
// redraws when onChanged fires. Message thread only; a large batch's
// preview is built on its worker from a copy of the rows and options, and
// shown when it is delivered, unless a newer change has asked for another.
//
//     BatchRenameModel model (0);
//     model.setOptionsSource ([&] { return dialog.getCurrentOptions(); });
//     model.setInputs (std::move (inputs));   // builds the first preview
//     model.applySelectionCommand (CorvaneRename::SelectionCommand::sure);

#include "analysis/plans/RenameNameBuilder.h"
#include "master/library/BatchRenameRunner.h"
#include "ui/rename/list/BatchRenamePreviewRow.h"
#include "ui/rename/model/BatchRenamePreviewWorker.h"
#include "ui/rename/model/BatchRenameRebuildDelay.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BatchRenameModel
{
public:
    enum class Phase
    {
        loading = 0,   // waiting for the inputs
        preview = 1,   // everything editable
        running = 2,
        finished = 3   // after a run, or when nothing could be loaded
    };

    /** Batches above this many rows wait before rebuilding, and build on
        the worker; smaller ones build at once, where they are asked for. */
    static constexpr int immediateRebuildRows = 300;
    static constexpr int rebuildDelayMs = 150;
    /** Runs this long offer a stop button. */
    static constexpr int stoppableRunItems = 200;

    static constexpr juce::uint32 greyText = 0xff8a8a8a, greenText = 0xff4caf50, redText = 0xffe04040;

    /** fileCount: the files chosen, 0 when a folder is loaded. A null delay
        uses a message-thread timer, a null worker a background thread. */
    explicit BatchRenameModel (int fileCount, std::unique_ptr<BatchRenameRebuildDelay> delay = {},
                               std::unique_ptr<BatchRenamePreviewWorker> worker = {});
    ~BatchRenameModel();

    using OptionsSource = std::function<CorvaneRename::Options()>;
    /** Where rebuilds read the options; default file-info options without one. */
    void setOptionsSource (OptionsSource source);

    /** Fired after every rebuild and every change of texts or phase. */
    std::function<void()> onChanged;

    void setInputs (RenameInputs newInputs);

    /** After a change of card, options, info order or selection: at once up
        to immediateRebuildRows rows, else after the delay. */
    void requestPreview();
    /** Builds the preview now: here for a small batch, on the worker for a
        large one (it shows once delivered). */
    void rebuildPreview();

    /** "Only sure ones" waits for the preview of the latest change: which
        rows are sure depends on it. */
    void applySelectionCommand (CorvaneRename::SelectionCommand command);
    /** Flips a row's tick (its row shows it at once) and rebuilds without
        the wait. */
    void toggleRow (int row);
    /** A typed name, trimmed; the generated name or blanks clear it.
        Rebuilds without the wait. */
    void setCustomName (int row, const juce::String& typed);

    /** The run's items in row order (rows that get a new name), or none
        when nothing may run, which includes a preview still on its way;
        moves to the running phase. */
    std::vector<BatchRenameRunner::Item> beginRun();
    /** The stop was asked for: the status says so until the result. */
    void requestStop();
    void setProgress (int done, int total);
    /** The result banner's kind: 0 all renamed, 1 some, 2 none or failed. */
    int showResult (const BatchRenameRunner::Result& result);

    // The left column: 0 or less is automatic.
    int leftPanelWidth (int panelWidth) const;
    void beginDividerDrag (int panelWidth);
    void dragDivider (int dx, int panelWidth);
    int getLeftWidth() const noexcept { return leftWidth; }
    void setLeftWidth (int width) noexcept { leftWidth = width; }

    Phase getPhase() const noexcept { return phase; }
    bool isEditable() const noexcept { return phase == Phase::loading || phase == Phase::preview; }
    bool isShowingResult() const noexcept { return phase == Phase::finished && runTotal > 0; }
    bool canStart() const { return phase == Phase::preview && previewBuild.canRename && ! isRebuildPending(); }
    bool offersStop() const noexcept { return phase == Phase::running && runTotal >= stoppableRunItems; }

    int getFileCount() const noexcept { return fileCount; }
    int getSureCount() const noexcept { return sureCount; }
    int getRemarkCount() const noexcept { return remarkCount; }
    int getRunTotal() const noexcept { return runTotal; }
    int getRunDone() const noexcept { return runDone; }
    /** Previews shown so far. */
    int getRebuildCount() const noexcept { return rebuildCount; }
    /** The preview shown is not yet the one of the latest change: its wait
        runs, or its build is on the worker. */
    bool isRebuildPending() const { return delay->isPending() || shownBuild != requestedBuild; }
    /** Previews built so far, here or on the worker; a build skipped for a
        newer change does not count. */
    int getPreviewBuildsRun() const noexcept { return buildsRun->load(); }
    /** Rises whenever getRows() changes, so that a view copies them only then. */
    int getRowsVersion() const noexcept { return rowsVersion; }

    const RenameInputs& getInputs() const noexcept { return *inputs; }
    const CorvaneRename::PreviewBuild& getPreview() const noexcept { return previewBuild; }
    const std::vector<BatchRenamePreviewRow>& getRows() const noexcept { return rows; }

    const juce::String& getFolderLabel() const noexcept { return folderLabel; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    const juce::String& getDetailText() const noexcept { return detailText; }
    juce::uint32 getStatusColour() const noexcept { return statusColour; }

    juce::String getTitleText() const;
    /** The "start" button's text. */
    juce::String getStartText() const;
    juce::String getSureButtonText() const;

    static juce::String renameButtonText (int count);
    static juce::String remarkText (int note);
    static juce::String conflictText (int state);

    /** What one build makes: the preview, its rows as the list draws them
        and its counts. A function of its arguments, on any thread. */
    struct BuiltPreview
    {
        CorvaneRename::PreviewBuild preview;
        std::vector<BatchRenamePreviewRow> rows;
        int sureCount = 0, remarkCount = 0;
    };
    static BuiltPreview buildPreview (const RenameInputs& inputs, const CorvaneRename::Options& options);

private:
    CorvaneRename::Options currentOptions() const;
    bool isLargeBatch() const noexcept { return (int) inputs->rows.size() > immediateRebuildRows; }
    /** The rows to change: the model's own, copied first while a build
        still reads them. */
    RenameInputs& editInputs();
    /** A large batch's change is on its way: the start waits, the status says so. */
    void markPreviewPending();
    void launchBuild();
    void showBuilt (BuiltPreview built);
    void updateFolderLabel();
    void updateSummary();
    void changed();

    std::unique_ptr<BatchRenameRebuildDelay> delay;
    std::unique_ptr<BatchRenamePreviewWorker> worker;
    // Cleared first by the destructor: a delivery after it does nothing.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    // The build asked for last, read by the worker to skip stale builds.
    std::shared_ptr<std::atomic<int>> latestBuild = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<std::atomic<int>> buildsRun = std::make_shared<std::atomic<int>> (0);
    // The preview a large batch showed before the current one, freed with
    // the next build's job.
    std::shared_ptr<BuiltPreview> retiredPreview;
    int requestedBuild = 0, shownBuild = 0;
    int rowsVersion = 0;
    OptionsSource optionsSource;
    int fileCount = 0;
    juce::String folderLabel;
    Phase phase = Phase::loading;
    // Shared with the build under way, which reads it without a copy.
    std::shared_ptr<RenameInputs> inputs = std::make_shared<RenameInputs>();
    CorvaneRename::PreviewBuild previewBuild;
    std::vector<BatchRenamePreviewRow> rows;
    int leftWidth = 0, dragStartLeftWidth = 0;
    int runTotal = 0, runDone = 0;
    std::vector<size_t> runRowIndex;
    juce::String statusText, detailText;
    juce::uint32 statusColour = greyText;
    int sureCount = 0, remarkCount = 0, rebuildCount = 0;
};
