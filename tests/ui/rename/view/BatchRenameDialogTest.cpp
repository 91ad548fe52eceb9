/*
 * Tests BatchRenameDialog without a window: layout numbers, the selection row, a complete run, the
 * stored widths, the preview list and the delivery of inputs. RecordingHost stands between the
 * dialog and the work, keeping the callbacks it is given so that a test can call progress,
 * completion or deliver at a chosen moment. Buttons, divider and list are driven through their
 * callbacks, and painted results are read from an image made by render. Bounds are mostly 1440 by
 * 700, from which the expected pixel positions follow.
 */
#include "ui/rename/view/BatchRenameDialog.h"

#include "ui/rename/support/RenameTestRows.h"

#include <gtest/gtest.h>

namespace batch_rename_dialog_test
{
// Keeps the run's callbacks so the test decides when progress and the
// result arrive.
struct RecordingHost final : BatchRenameHost
{
    std::vector<BatchRenameRunner::Item> items;
    BatchRenameRunner::Progress progress;
    BatchRenameRunner::Completion completion;
    int starts = 0, stops = 0;

    // Nothing runs here. The dialog stays in its running phase until the test calls completion
    // itself, and starts tells whether a run was requested at all.
    void startRun (std::vector<BatchRenameRunner::Item> runItems, BatchRenameRunner::Progress onProgress,
                   BatchRenameRunner::Completion onDone) override
    {
        ++starts;
        items = std::move (runItems);
        progress = std::move (onProgress);
        completion = std::move (onDone);
    }
    void stopRun() override { ++stops; }

    juce::String folder;
    InputsDelivery deliver;
    // Keeps only the latest delivery; a test that needs an earlier one must copy it before the
    // next loadFolder.
    void loadFolder (const juce::String& folderPath, InputsDelivery delivery) override
    {
        folder = folderPath;
        deliver = std::move (delivery);
    }
};

// Paints the component and its children without a peer. The image starts out transparent, so a
// half transparent colour painted on it can be read back with its alpha.
juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

const juce::KeyPress escape (juce::KeyPress::escapeKey);

// The panel is the dialog less 20 pixels at the sides and 16 above and below: 1440 - 40 = 1400 and
// 700 - 32 = 668. The 8 pixel divider is centred on the column's edge: 20 + 392 - 4 = 408.
TEST (BatchRenameDialog, LayoutAfterResizedAndDividerDrag)
{
    BatchRenameDialog dialog (0, nullptr);
    dialog.setBounds (0, 0, 1440, 700);
    EXPECT_EQ (dialog.getLayout().panel, juce::Rectangle<int> (20, 16, 1400, 668));
    EXPECT_EQ (dialog.getLayout().leftWidth, 392);
    EXPECT_EQ (dialog.getDivider().getBounds(), juce::Rectangle<int> (408, 60, 8, 568));

    auto* start = dialog.findButton ("start");
    ASSERT_NE (start, nullptr);
    EXPECT_TRUE (start->isVisible());
    EXPECT_FALSE (start->isEnabled());
    EXPECT_EQ (start->getButtonText(), "Rename Files");
    EXPECT_EQ (start->getRight(), 20 + 1400 - 16) << "footer buttons line up from the panel's right edge";
    // The footer spans 628 to 684, so a button 28 high has 14 pixels above and below it.
    EXPECT_EQ (start->getY(), 628 + 14);
    EXPECT_EQ (start->getHeight(), 28);
    EXPECT_EQ (dialog.findButton ("cancel")->getRight(), start->getX() - 10);
    EXPECT_FALSE (dialog.findButton ("selectAll")->isVisible()) << "no selection row while loading";

    // The drag start comes first because the distance given to onDrag counts from the width at
    // that moment. 392 + 700 would be 1092, which is limited to 980.
    dialog.getDivider().onDragStart();
    dialog.getDivider().onDrag (700);
    EXPECT_EQ (dialog.getLayout().leftWidth, 980);
    EXPECT_EQ (dialog.getDivider().getX(), 20 + 980 - 4);
}

TEST (BatchRenameDialog, SelectionRowFlowsIntoLinesWhenNarrow)
{
    BatchRenameDialog dialog (0, nullptr);
    dialog.setInputs (corvane::test::rename::takeRows (3));
    dialog.setBounds (0, 0, 1440, 700);
    auto* all = dialog.findButton ("selectAll");
    auto* invert = dialog.findButton ("selectInvert");
    ASSERT_TRUE (all->isVisible());
    EXPECT_EQ (all->getY(), invert->getY()) << "one line on a wide panel";
    // A single line takes 32 pixels, the 26 of a button line plus 6; two lines take 58, and the
    // list below moves down with them.
    EXPECT_EQ (dialog.getLayout().selectRow.getHeight(), 32);
    EXPECT_EQ (dialog.findButton ("selectSure")->getButtonText(), "Only sure ones (3)");

    dialog.setBounds (0, 0, 760, 700);   // 720 panel: 300 left, 420 right
    EXPECT_EQ (dialog.getLayout().rightColumn.getWidth(), 420);
    EXPECT_GT (invert->getY(), all->getY()) << "the last button moves to a second line";
    EXPECT_EQ (dialog.getLayout().selectRow.getHeight(), 26 * 2 + 6);
    EXPECT_EQ (dialog.getLayout().list.getY(), dialog.getLayout().selectRow.getBottom());
}

// Follows one run from start to close: 200 rows are started, half reported as done, a stop
// requested, and a partial result delivered.
TEST (BatchRenameDialog, RunProgressAndResult)
{
    RecordingHost host;
    BatchRenameDialog dialog (0, &host);
    std::vector<int> closes;
    dialog.onClose = [&] (int result) { closes.push_back (result); };
    dialog.setBounds (0, 0, 1440, 700);
    dialog.setInputs (corvane::test::rename::takeRows (200));
    ASSERT_TRUE (dialog.findButton ("start")->isEnabled());
    EXPECT_EQ (dialog.findButton ("start")->getButtonText(), "Rename 200 files");

    dialog.startRename();
    ASSERT_EQ (host.starts, 1);
    EXPECT_EQ (host.items.size(), 200u);
    EXPECT_FALSE (dialog.findButton ("cancel")->isVisible());
    ASSERT_TRUE (dialog.findButton ("stop")->isVisible()) << "200 items offer a stop";
    EXPECT_FALSE (dialog.keyPressed (escape)) << "Escape does nothing during a run";

    host.progress (100, 200);
    const auto running = render (dialog);
    // The bar fills half of its track in the accent colour.
    bool sawAccent = false, sawTrack = false;
    // The footer begins at 628 and is 56 high, the bar 6 high and centred in it: 628 + 25 + 3 =
    // 656 is a line through the bar's middle.
    const int barY = 628 + (56 - 6) / 2 + 3;
    // Scans from the panel's inner left edge, 20 + 16, up to the stop button. At 100 of 200 both
    // the fill and the bare track must turn up on the way.
    for (int x = 36; x < dialog.findButton ("stop")->getX(); ++x)
    {
        const auto p = running.getPixelAt (x, barY);
        sawAccent = sawAccent || p == juce::Colour (0xffff8c00);
        sawTrack = sawTrack || p == juce::Colour (0xff141414);
    }
    EXPECT_TRUE (sawAccent);
    EXPECT_TRUE (sawTrack);

    // Stopping is only a request: the host is told once and the button goes dead, but the result
    // view waits for the completion.
    dialog.findButton ("stop")->onClick();
    EXPECT_EQ (host.stops, 1);
    EXPECT_FALSE (dialog.findButton ("stop")->isEnabled());

    BatchRenameRunner::Result result;
    result.items.resize (200);
    // Status 0 counts as renamed, so the first 50 items make up the "50 of 200" in the banner, and
    // the 150 with status 2 do not count.
    for (size_t i = 0; i < 200; ++i)
        result.items[i].status = i < 50 ? 0 : 2;
    host.completion (result);

    EXPECT_EQ (dialog.getTitleText(), "50 files renamed");
    EXPECT_TRUE (dialog.findButton ("close")->isVisible());
    EXPECT_FALSE (dialog.findButton ("stop")->isVisible());
    auto& banner = dialog.getResultBanner();
    EXPECT_TRUE (banner.isVisible());
    EXPECT_EQ (banner.getKind(), 1);
    EXPECT_EQ (banner.getTitle(), "Stopped. 50 of 200 files renamed.");
    // The banner keeps 10 pixels to both edges of the right column: it starts at 20 + 392 + 10 =
    // 422 and ends at 1410, with the panel's edge at 1420.
    EXPECT_EQ (banner.getBounds(), juce::Rectangle<int> (422, 104, 988, 64));

    const auto finished = render (dialog);
    EXPECT_EQ (finished.getPixelAt (422 + 34, 104 + 18), juce::Colour (0xffffc24b)) << "the banner's amber icon";
    EXPECT_EQ (finished.getPixelAt (5, 5), juce::Colour (0x99000000)) << "the window behind is dimmed";
    EXPECT_EQ (finished.getPixelAt (30, 40), juce::Colour (0xff242424)) << "the panel";

    // With a result showing, Escape is handled again and closes with 0, while the close button
    // reports 1. The callback only records the values, so one dialog can be closed both ways.
    EXPECT_TRUE (dialog.keyPressed (escape));
    EXPECT_EQ (closes, (std::vector<int> { 0 }));
    dialog.findButton ("close")->onClick();
    EXPECT_EQ (closes, (std::vector<int> { 0, 1 }));
}

// With a null host startRename goes straight to the result view and renames nothing. The 3 passed
// to the constructor already labels the button before the inputs arrive.
TEST (BatchRenameDialog, WithoutAProgramARunIsRefusedAsBusy)
{
    BatchRenameDialog dialog (3, nullptr);
    dialog.setBounds (0, 0, 1440, 700);
    EXPECT_EQ (dialog.findButton ("start")->getButtonText(), "Rename 3 files");
    dialog.setInputs (corvane::test::rename::takeRows (3));
    dialog.startRename();
    EXPECT_TRUE (dialog.isShowingResult());
    EXPECT_EQ (dialog.getResultBanner().getKind(), 2);
    EXPECT_EQ (dialog.getResultBanner().getTitle(), "Corvane is busy right now (scan or maintenance).");
    EXPECT_EQ (dialog.getTitleText(), "0 files renamed");
}
} // namespace batch_rename_dialog_test

namespace batch_rename_dialog_test
{
TEST (BatchRenameDialog, SavedStateCarriesTheLeftWidthOver)
{
    struct Case { const char* json; int leftColumn; };
    // 500 is used as it is and 4000 is limited to 980 for this panel. A fraction, a negative
    // number and a value that is not an object fall back to the default 392.
    for (const auto& c : { Case { R"({"leftWidth": 500})", 500 }, Case { R"({"leftWidth": 4000})", 980 },
                           Case { R"({"leftWidth": 350.5})", 392 }, Case { R"({"leftWidth": -5})", 392 },
                           Case { R"("leftWidth")", 392 } })
    {
        BatchRenameDialog dialog (0, nullptr);
        dialog.restoreState (juce::JSON::parse (juce::String (c.json)));
        dialog.setBounds (0, 0, 1440, 700);
        EXPECT_EQ (dialog.getLayout().leftWidth, c.leftColumn) << c.json;
    }

    BatchRenameDialog dialog (0, nullptr);
    dialog.restoreState (juce::JSON::parse (R"({"card": "oneName", "oneName": " Fusion ", "leftWidth": 4000})"));
    dialog.setBounds (0, 0, 1440, 700);
    // The drag begins at the width on screen, 980, and not at the stored 4000: 980 - 80 = 900.
    // Counted from 4000 it would be 3920, and the divider would seem stuck at its limit.
    dialog.getDivider().onDragStart();
    dialog.getDivider().onDrag (-80);
    const auto saved = dialog.saveState();
    EXPECT_EQ ((int) saved["leftWidth"], 900) << "a drag from the limited width";
    EXPECT_EQ (saved["card"].toString(), "oneName");
    EXPECT_EQ (saved["oneName"].toString(), "Fusion");
}
} // namespace batch_rename_dialog_test

namespace batch_rename_dialog_test
{
TEST (BatchRenameDialog, PreviewListFollowsTheModel)
{
    RecordingHost host;
    BatchRenameDialog dialog (0, &host);
    dialog.restoreState (juce::JSON::parse (R"({"previewNoteWidth": 120})"));
    dialog.setBounds (0, 0, 1440, 700);
    dialog.setInputs (corvane::test::rename::takeRows (3));

    auto& list = dialog.getPreviewList();
    EXPECT_EQ (list.getBounds(), dialog.getLayout().list);
    ASSERT_EQ (list.getRows().size(), 3u);
    EXPECT_EQ (list.getRows()[0].oldName, "Take 0.mid");
    EXPECT_EQ (list.getNoteColumnWidth(), 120);
    // -1 marks a column width that was not stored, and saveState writes it back unchanged.
    EXPECT_EQ (list.getOldColumnWidth(), -1);

    // The list's callbacks take a row index and not an id: 1 means the second row, whose id is 2.
    list.onRowToggle (1);
    EXPECT_EQ (list.getRows()[1].kind, BatchRenamePreviewRow::excluded) << "a tick rebuilds the rows at once";
    EXPECT_EQ (dialog.findButton ("start")->getButtonText(), "Rename 2 files");

    list.onNameEdited (0, "My Ideas 003.mid");
    EXPECT_EQ (list.getRows()[0].newName, "My Ideas 003.mid");
    EXPECT_EQ (list.getRows()[0].remark, "Edited by hand");

    dialog.startRename();
    EXPECT_FALSE (list.isEditable());
    BatchRenameRunner::Result result;
    // The result has one item for each file in the run, not for each row of the list. Row 1 is
    // excluded, so items[0] belongs to row 0 and items[1] to row 2.
    result.items.resize (2);
    result.items[0].status = 0;
    result.items[1].status = 2;
    host.completion (result);
    EXPECT_EQ (list.getRows()[0].kind, BatchRenamePreviewRow::renamed);
    EXPECT_EQ (list.getRows()[0].remark, "Renamed");
    EXPECT_EQ (list.getRows()[1].kind, BatchRenamePreviewRow::excluded);
    EXPECT_EQ (list.getRows()[2].kind, BatchRenamePreviewRow::notRenamed);

    const auto saved = dialog.saveState();
    EXPECT_EQ ((int) saved["previewNoteWidth"], 120);
    EXPECT_EQ ((int) saved["previewOldWidth"], -1);
}
} // namespace batch_rename_dialog_test

namespace batch_rename_dialog_test
{
// A delivery is tied to the dialog that asked for it, since the host may call it after that dialog
// has been destroyed.
TEST (BatchRenameDialog, InputsArriveThroughTheHostOnlyWhileTheDialogExists)
{
    RecordingHost host;
    BatchRenameHost::InputsDelivery late;
    {
        BatchRenameDialog dialog (0, &host);
        dialog.setBounds (0, 0, 1440, 700);
        dialog.loadFolder ("/music/Songs");
        EXPECT_EQ (host.folder, "/music/Songs");
        EXPECT_EQ (dialog.getModel().getPhase(), BatchRenameModel::Phase::loading);
        host.deliver (corvane::test::rename::takeRows (2));
        EXPECT_EQ (dialog.getModel().getPhase(), BatchRenameModel::Phase::preview);
        EXPECT_EQ (dialog.getPreviewList().getRows().size(), 2u);

        dialog.loadFolder ("/music/Other");
        // Copied out of the host because the next loadFolder overwrites deliver; the copy outlives
        // the dialog, which ends with this block.
        late = host.deliver;
    }

    // The next dialog on the same host hears only its own delivery: the one
    // made for the dialog that has gone is dropped.
    BatchRenameDialog next (0, &host);
    next.setBounds (0, 0, 1440, 700);
    next.loadFolder ("/music/Next");
    // Must neither touch the destroyed dialog nor fill the new one, which goes on loading until
    // its own delivery brings three rows.
    late (corvane::test::rename::takeRows (2));
    EXPECT_EQ (next.getModel().getPhase(), BatchRenameModel::Phase::loading);
    EXPECT_TRUE (next.getPreviewList().getRows().empty());
    host.deliver (corvane::test::rename::takeRows (3));
    EXPECT_EQ (next.getPreviewList().getRows().size(), 3u);
}
} // namespace batch_rename_dialog_test
