#pragma once

// What the batch rename dialog shows and decides, without a component: the
// phase, the loaded rows and their preview, each row as the list draws it,
// the counts, the title, button and status texts, the selection commands,
// names typed by hand, the left column's width and the run's progress and
// outcome. The dialog feeds it the current options and user actions and
// redraws when onChanged fires. Message thread only.
//
//     BatchRenameModel model (0);
//     model.setOptionsSource ([&] { return dialog.getCurrentOptions(); });
//     model.setInputs (std::move (inputs));   // builds the first preview
//     model.applySelectionCommand (CorvaneRename::SelectionCommand::sure);

#include "analysis/plans/RenameNameBuilder.h"
#include "master/library/BatchRenameRunner.h"
#include "ui/rename/list/BatchRenamePreviewRow.h"
#include "ui/rename/model/BatchRenameRebuildDelay.h"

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

    /** Batches above this many rows wait before rebuilding. */
    static constexpr int immediateRebuildRows = 300;
    static constexpr int rebuildDelayMs = 150;
    /** Runs this long offer a stop button. */
    static constexpr int stoppableRunItems = 200;

    static constexpr juce::uint32 greyText = 0xff8a8a8a, greenText = 0xff4caf50, redText = 0xffe04040;

    /** fileCount: the files chosen, 0 when a folder is loaded. A null delay
        uses a message-thread timer. */
    explicit BatchRenameModel (int fileCount, std::unique_ptr<BatchRenameRebuildDelay> delay = {});

    using OptionsSource = std::function<CorvaneRename::Options()>;
    /** Where rebuilds read the options; default file-info options without one. */
    void setOptionsSource (OptionsSource source);

    /** Fired after every rebuild and every change of texts or phase. */
    std::function<void()> onChanged;

    void setInputs (RenameInputs newInputs);

    /** After a change of card, options, info order or selection: at once up
        to immediateRebuildRows rows, else after the delay. */
    void requestPreview();
    void rebuildPreview();

    void applySelectionCommand (CorvaneRename::SelectionCommand command);
    /** Flips a row's tick and rebuilds at once. */
    void toggleRow (int row);
    /** A typed name, trimmed; the generated name or blanks clear it. Rebuilds at once. */
    void setCustomName (int row, const juce::String& typed);

    /** The run's items in row order (rows that get a new name), or none
        when nothing may run; moves to the running phase. */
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
    bool canStart() const noexcept { return phase == Phase::preview && previewBuild.canRename; }
    bool offersStop() const noexcept { return phase == Phase::running && runTotal >= stoppableRunItems; }

    int getFileCount() const noexcept { return fileCount; }
    int getSureCount() const noexcept { return sureCount; }
    int getRemarkCount() const noexcept { return remarkCount; }
    int getRunTotal() const noexcept { return runTotal; }
    int getRunDone() const noexcept { return runDone; }
    int getRebuildCount() const noexcept { return rebuildCount; }
    bool isRebuildPending() const { return delay->isPending(); }

    const RenameInputs& getInputs() const noexcept { return inputs; }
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

private:
    CorvaneRename::Options currentOptions() const;
    BatchRenamePreviewRow makeRow (size_t index) const;
    void updateFolderLabel();
    void updateSummary();
    void changed();

    std::unique_ptr<BatchRenameRebuildDelay> delay;
    OptionsSource optionsSource;
    int fileCount = 0;
    juce::String folderLabel;
    Phase phase = Phase::loading;
    RenameInputs inputs;
    CorvaneRename::PreviewBuild previewBuild;
    std::vector<BatchRenamePreviewRow> rows;
    int leftWidth = 0, dragStartLeftWidth = 0;
    int runTotal = 0, runDone = 0;
    std::vector<size_t> runRowIndex;
    juce::String statusText, detailText;
    juce::uint32 statusColour = greyText;
    int sureCount = 0, remarkCount = 0, rebuildCount = 0;
};
