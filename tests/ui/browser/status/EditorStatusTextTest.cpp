// The status bar's text: playing, Receiver warnings, scan progress with its
// remaining-time estimate, notices and modifier tips.

#include "ui/browser/status/EditorStatusText.h"

#include <gtest/gtest.h>

namespace
{
// Checks the wording of the status line by filling an EditorStatusSnapshot, passing it to
// EditorStatusComposer::compose and comparing the text, notice and progress that come back. Time
// enters through the snapshot's `nowMs`, so elapsed and remaining times are exact numbers. The
// composer remembers when a scan phase began and at which count, so the order of compose calls
// inside a test matters, and each test has a composer of its own. The separator's middle dot is
// built from its code point and does not depend on the source encoding.
const juce::String sep = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";

// A snapshot with default values except for the clock, so a test sets just what it is about. The
// clock starts at 1000 and not at 0: elapsed time has to be a difference, and `nowMs` itself would
// not pass for it.
EditorStatusSnapshot idle()
{
    EditorStatusSnapshot s;
    s.nowMs = 1000;
    return s;
}
} // namespace

TEST (EditorStatusText, CountsAndTimesAreWrittenCompactly)
{
    // The unit follows from the raw number, before rounding. 999999 is still below a million and
    // is therefore written as "1000.0K", not "1.0M".
    const std::pair<juce::int64, const char*> counts[] { { 999, "999" }, { 1000, "1.0K" }, { 1234, "1.2K" },
                                                         { 999999, "1000.0K" }, { 1000000, "1.0M" }, { 2500000, "2.5M" } };
    for (const auto& [n, text] : counts)
        EXPECT_EQ (formatCompactCount (n), text) << n;

    // The limits belong to the smaller unit: 60 is still seconds and 3600 still minutes. 0 gives
    // an empty text.
    const std::pair<juce::int64, const char*> remaining[] { { 0, "" }, { 45, "45 s" }, { 60, "60 s" }, { 61, "1 min" },
                                                            { 3600, "60 min" }, { 3661, "1 h 1 min" } };
    for (const auto& [seconds, text] : remaining)
        EXPECT_EQ (formatRemainingTime (seconds), text) << seconds;

    // 187000 ms are 187 s, or 3 min 7 s. Minutes run on past 59 instead of turning into hours.
    EXPECT_EQ (formatElapsedTime (187000), "03:07");
    EXPECT_EQ (formatElapsedTime (6000000), "100:00");
}

TEST (EditorStatusText, AReceiverTargetWithoutReceiversShowsOnlyTheWarningWhileNothingPlays)
{
    EditorStatusComposer composer;
    auto s = idle();
    s.outputIsReceiver = true;
    s.receiverCount = 0;
    // A scan is running as well, but the missing Receiver hides it. Playback, below, is put after
    // the warning instead.
    s.scanning = true;
    s.scanTotal = 10;
    s.scanDone = 3;
    EXPECT_EQ (composer.compose (s).text, "No Receiver plugins connected");

    s.scanning = false;
    s.previewPlaying = true;
    s.previewName = "Groove.mid";
    EXPECT_EQ (composer.compose (s).text, "No Receiver plugins connected" + sep + "Playing: Groove.mid");

    s.receiverCount = 2;
    s.receiverOffline = true;
    EXPECT_EQ (composer.compose (s).text, "Receiver is offline" + sep + "Playing: Groove.mid");
}

TEST (EditorStatusText, AScanShowsStepCountsElapsedAndRemainingTime)
{
    EditorStatusComposer composer;
    auto s = idle();
    s.scanning = true;
    s.scanTotal = 100;
    s.scanPhase = 0;
    s.scanDone = 10;   // the estimate's anchor
    // The first call fixes both the phase's start time and the count to measure from. Nothing has
    // been done since then, so there is no rate and no estimate.
    auto status = composer.compose (s);
    EXPECT_EQ (status.text, "Step 1/2: Scanning" + sep + "10/100 (10%)" + sep + "00:00 elapsed");
    EXPECT_DOUBLE_EQ (status.progress, 0.1);

    s.nowMs += 61000;   // 10 files in 61 s: 80 more take 488 s
    // The rate counts from the anchor of 10, so 10 files took 61 s and 488 s come out as 8 min.
    // Counting all 20 files would halve the estimate.
    s.scanDone = 20;
    EXPECT_EQ (composer.compose (s).text,
               "Step 1/2: Scanning" + sep + "20/100 (20%)" + sep + "01:01 elapsed" + sep + "approx. 8 min remaining");

    // A new phase restarts the clock and the estimate.
    s.scanPhase = 1;
    // `nowMs` is the same as before, so "00:00" comes from the phase change alone. 5000 of 12000
    // are 41.7 %, shown as 42.
    s.scanDone = 5000;
    s.scanTotal = 12000;
    EXPECT_EQ (composer.compose (s).text,
               "Step 2/2: Building galaxy layout" + sep + "5.0K/12.0K (42%)" + sep + "00:00 elapsed");

    // This phase has neither a step number nor counts, even though the snapshot carries 4 of 6.
    s.scanPhase = 2;
    s.scanDone = 4;
    s.scanTotal = 6;
    EXPECT_EQ (composer.compose (s).text, "Rebuilding indexes..." + sep + "00:00 elapsed");
}

TEST (EditorStatusText, AScanThatFinishesOneAnExitCutShortSaysSoUntilItsLayout)
{
    EditorStatusComposer composer;
    auto s = idle();
    s.scanning = true;
    s.scanFinishesInterrupted = true;
    EXPECT_EQ (composer.compose (s).text, "Resuming interrupted scan...") << "before the first count";

    // 2040 / 4977 is 40.99 %, shown as 41, and both counts are shortened to one decimal.
    s.scanTotal = 4977;
    s.scanDone = 2040;
    EXPECT_EQ (composer.compose (s).text,
               "Step 1/2: Resuming interrupted scan" + sep + "2.0K/5.0K (41%)" + sep + "00:00 elapsed");

    // The flag is still set, but the layout phase keeps its usual text: the wording about resuming
    // belongs to the scan phase.
    s.scanPhase = 1;
    EXPECT_EQ (composer.compose (s).text, "Step 2/2: Building galaxy layout" + sep + "2.0K/5.0K (41%)" + sep + "00:00 elapsed");
}

TEST (EditorStatusText, PlayingTextsCombineWithTheScanAndTheSelection)
{
    EditorStatusComposer composer;
    auto s = idle();
    // Row and column count from 0 and are shown from 1: row 1 reads "2" and column 2 reads "slot
    // 3". The selection of 8 bars is four times the cell's 2, which earns the remark.
    s.stackRow = 1;
    s.stackColumn = 2;
    s.stackCellBars = 2.0;
    s.previewPlaying = true;
    s.selectionBars = 8.0;
    EXPECT_EQ (composer.compose (s).text, "Playing: 2, slot 3 + preview" + sep + "selection: 8 bars against 2");

    // A row name replaces the number. While something plays, the scan shrinks to its percentage: 1
    // of 4 is 25 %.
    s.stackRowName = "Bass";
    s.selectionBars = 3.0;   // within half and double of the cell: no remark
    s.scanning = true;
    s.scanTotal = 4;
    s.scanDone = 1;
    EXPECT_EQ (composer.compose (s).text, "Playing: Bass, slot 3 + preview" + sep + "Scan 25%");

    auto waiting = idle();
    waiting.previewWaiting = true;
    EXPECT_EQ (composer.compose (waiting).text, "Waiting for the next bar");
}

TEST (EditorStatusText, IdleTextsNoticesAndTips)
{
    EditorStatusComposer composer;
    auto s = idle();
    EXPECT_EQ (composer.compose (s).text, "Ready");
    // A progress of -1 stands for no progress to show, as opposed to 0 for a job that has just
    // begun.
    EXPECT_DOUBLE_EQ (composer.compose (s).progress, -1.0);

    s.tableEmpty = true;
    s.filterOrSearchActive = true;
    s.selectedInfo = "info";
    EXPECT_EQ (composer.compose (s).text, "No matches - a filter is active");
    // An empty table says "No matches" once loading has ended. While rows may still come, the
    // selected file's info is shown.
    s.tableLoading = true;
    EXPECT_EQ (composer.compose (s).text, "info");

    s.backfillRunning = true;
    // More done than the total is cut to the total, so that the text stays at 100 % and the
    // progress at 1.0.
    s.backfillDone = 30;
    s.backfillTotal = 20;
    const auto backfill = composer.compose (s);
    EXPECT_EQ (backfill.text, "Updating time signatures" + sep + "20/20 (100%)");
    EXPECT_DOUBLE_EQ (backfill.progress, 1.0);

    s = idle();
    // The notices are ranked: the shortened cell wins over the short notice, and the missing file,
    // set next, wins over both.
    s.cellShortened = true;
    s.cellShortenedNotes = 5000;
    s.shortNotice = "Saved";
    EXPECT_EQ (composer.compose (s).notice, "Cell shortened: it has 5000 notes, only the first 4096 play.");
    s.fileNotFound = true;
    s.fileNotFoundPath = "/x/a.mid";
    EXPECT_EQ (composer.compose (s).notice, "File not found: /x/a.mid");

    s = idle();
    s.shiftDown = true;
    EXPECT_EQ (composer.compose (s).text, "Ready") << "tips need the mouse over a window in front";
    s.tipsApply = true;
    EXPECT_EQ (composer.compose (s).text, "Shift + Play = preview as drums" + sep + "Shift + Type = change category" + sep
                                              + "Shift + drag into a folder = move instead of copy" + sep + "Ready");
}
