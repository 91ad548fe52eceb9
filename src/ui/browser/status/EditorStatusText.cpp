/*
 * Turns one snapshot of the window's state into the status bar's line, notice and progress value.
 * compose first writes what the scanner or the backfill does, then lets weaker or stronger texts
 * take over: the selected file's info replaces an idle line, a playing text replaces the scan
 * details, a Receiver warning goes in front or stands alone, and modifier tips come before
 * everything. The helpers and formatters keep no state. Elapsed and remaining times are measured
 * between calls, so the same composer has to be fed throughout a scan.
 */
#include "ui/browser/status/EditorStatusText.h"

#include <cmath>

namespace
{
// Made from the code point of the middle dot, as juce::String expects plain ASCII in a narrow
// literal.
const juce::String statusDot = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";

/** The playing text and the playing cell's length in bars (0 = none). */
juce::String statusPlayingText (const EditorStatusSnapshot& s, double& cellBars)
{
    // Zero first, so that each return without a playing cell leaves 0 and compose skips the
    // comparison with the selection.
    cellBars = 0.0;
    if (s.stackRow >= 0 && s.stackColumn >= 0)
    {
        cellBars = s.stackCellBars;
        // Indexes count from 0 and are shown from 1: row 0 without a name and column 2 give
        // "Playing: 1, slot 3". A preview running beside the row is only mentioned, without its
        // name.
        auto text = TRANS ("Playing: {row}, slot {col}")
                        .replace ("{row}", s.stackRowName.isNotEmpty() ? s.stackRowName : juce::String (s.stackRow + 1))
                        .replace ("{col}", juce::String (s.stackColumn + 1));
        if (s.previewPlaying)
            text << " " << TRANS ("+ preview");
        return text;
    }
    if (s.previewPlaying)
        return s.previewName.isNotEmpty() ? TRANS ("Playing: {name}").replace ("{name}", s.previewName)
                                          : TRANS ("Playing");
    if (s.previewWaiting)
        return TRANS ("Waiting for the next bar");
    return {};
}

juce::String statusReceiverWarning (const EditorStatusSnapshot& s)
{
    if (! s.outputIsReceiver)
        return {};
    // The first matching state wins: with no Receiver connected, a missing selection or an offline
    // Receiver is not reported.
    if (s.receiverCount <= 0)
        return TRANS ("No Receiver plugins connected");
    if (s.noReceiverSelected)
        return TRANS ("No receiver selected");
    if (s.receiverOffline)
        return TRANS ("Receiver is offline");
    return {};
}

// Rounds to the nearest percent, so 997 of 1000 already reads 100. The clamp holds a count that
// overshoots its total, such as 12 of 10, at 100.
int statusPercent (double fraction) { return juce::jlimit (0, 100, (int) std::lround (100.0 * fraction)); }

juce::String statusNoticeText (const EditorStatusSnapshot& s)
{
    // One notice at a time: a missing file hides a shortened cell, and both hide the short notice.
    if (s.fileNotFound)
        return TRANS ("File not found: %s").replace ("%s", s.fileNotFoundPath);
    if (s.cellShortened)
        return TRANS ("Cell shortened: it has {total} notes, only the first {max} play.")
            .replace ("{total}", juce::String (s.cellShortenedNotes))
            .replace ("{max}", juce::String (cellNoteLimit));
    return s.shortNotice;
}
} // namespace

juce::String selectedFileNoticeText (bool folderOnline, int noteCount, const juce::String& timeSignature)
{
    if (! folderOnline)
        return TRANS ("Folder is not reachable");
    // The limit itself is allowed: 4096 notes give no notice, 4097 do. This comes before the
    // metre, so a file that is too long and also not in 4/4 reports its notes.
    if (noteCount > cellNoteLimit)
        return TRANS ("Has {total} notes - only the first {max} play in a cell.")
            .replace ("{total}", juce::String (noteCount))
            .replace ("{max}", juce::String (cellNoteLimit));
    // Has to precede the 4/4 test: an empty signature differs from "4/4" too and would be shown as
    // a time signature without a value.
    if (timeSignature.isEmpty())
        return TRANS ("Not analysed yet");
    if (timeSignature != "4/4")
        return TRANS ("Time signature {sig}").replace ("{sig}", timeSignature);
    return {};
}

juce::String auditionRefusalNoticeText (AuditionRefusal refusal)
{
    // The same words as the status line's warning, which stays while the
    // Receiver does: the notice adds that a request just went unheard.
    juce::String reason;
    switch (refusal)
    {
        case AuditionRefusal::noReceiverConnected: reason = TRANS ("No Receiver plugins connected"); break;
        case AuditionRefusal::noReceiverSelected:  reason = TRANS ("No receiver selected"); break;
        case AuditionRefusal::receiverOffline:     reason = TRANS ("Receiver is offline"); break;
        case AuditionRefusal::none:
        case AuditionRefusal::notStarted:
        case AuditionRefusal::noPlayableEvents:
        case AuditionRefusal::noAudioDevice:       // its own words: soundBlockMessage
        default:                                   return {};
    }
    // reason is filled here, because every case that sets none has returned.
    return TRANS ("Not played: ") + reason;
}

juce::String formatCompactCount (juce::int64 n)
{
    if (n < 1000)
        return juce::String (n);
    // One decimal from a thousand up: 1500 gives "1.5K" and 2340000 gives "2.3M".
    if (n < 1000000)
        return juce::String ((double) n / 1000.0, 1) + "K";
    return juce::String ((double) n / 1000000.0, 1) + "M";
}

juce::String formatRemainingTime (juce::int64 r)
{
    if (r <= 0)
        return {};
    // The bounds belong to the smaller unit and divisions drop the rest: 60 gives "60 s", 119
    // gives "1 min", 3600 gives "60 min" and 3661 gives "1 h 1 min".
    if (r <= 60)
        return juce::String (r) + " s";
    if (r <= 3600)
        return juce::String (r / 60) + " min";
    return juce::String (r / 3600) + " h " + juce::String ((r % 3600) / 60) + " min";
}

juce::String formatElapsedTime (juce::int64 ms)
{
    // A negative span, as after a clock set back, counts as 0. Minutes do not roll over into
    // hours: 3725000 ms gives "62:05".
    const auto seconds = juce::jmax ((juce::int64) 0, ms / 1000);
    return juce::String (seconds / 60).paddedLeft ('0', 2) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String maintenanceStageText (int stage)
{
    // compose passes scanDone as the stage while the scan phase is 2; a number outside 0 to 5 gets
    // the general text.
    switch (stage)
    {
        case 0: return TRANS ("Checking database integrity...");
        case 1: return TRANS ("Analyzing tables...");
        case 2: return TRANS ("Removing duplicate entries...");
        case 3: return TRANS ("Updating folder online status...");
        case 4: return TRANS ("Rebuilding indexes...");
        case 5: return TRANS ("Compacting database (this may take a while)...");
        default: return TRANS ("Optimize");
    }
}

EditorStatus EditorStatusComposer::compose (const EditorStatusSnapshot& s)
{
    EditorStatus out;
    double cellBars = 0.0;
    auto p = statusPlayingText (s, cellBars);
    const auto r = statusReceiverWarning (s);

    juce::String status;
    // Stays -1 unless a total is known. Besides the bar, it decides below whether a playing text
    // gets a "Scan" percentage.
    double d = -1.0;
    if (s.scanning && s.scanTotal >= 1)
    {
        // A new phase restarts the clock and drops the estimate, since the speed of one phase says
        // nothing about the next. The elapsed time is therefore that of the phase, not of the
        // whole scan.
        if (s.scanPhase != scanPhase)
        {
            scanPhase = s.scanPhase;
            scanPhaseStartMs = s.nowMs;
            etaStartMs = -1;
            etaStartDone = -1;
        }
        const auto elapsed = formatElapsedTime (s.nowMs - scanPhaseStartMs) + " " + TRANS ("elapsed");
        if (s.scanPhase == 2)
        {
            // In this phase scanDone is a stage number, not a count of files, so neither a count
            // nor a remaining time is shown.
            status = maintenanceStageText (s.scanDone) + statusDot + elapsed;
        }
        else
        {
            // The estimate starts at the first snapshot with something done, which keeps the
            // lead-in before it out of the measured speed.
            if (etaStartDone < 0 && s.scanDone >= 1)
            {
                etaStartMs = s.nowMs;
                etaStartDone = s.scanDone;
            }
            const bool galaxy = s.scanPhase == 1;
            status = TRANS ("Step") + " " + juce::String (galaxy ? 2 : 1) + "/2: "
                     + (galaxy ? TRANS ("Building galaxy layout")
                               : s.scanFinishesInterrupted ? TRANS ("Resuming interrupted scan") : TRANS ("Scanning"));
            if (s.scanTotal >= 2)
                status << statusDot << formatCompactCount (s.scanDone) << "/" << formatCompactCount (s.scanTotal) << " ("
                       << statusPercent ((double) s.scanDone / s.scanTotal) << "%)";
            status << statusDot << elapsed;
            // Needs progress since the start point, or the division below would be by zero, and
            // work still left to do.
            if (etaStartDone >= 0 && etaStartDone < s.scanDone && s.scanDone < s.scanTotal)
            {
                const juce::int64 seconds = (s.nowMs - etaStartMs) / 1000;
                if (seconds >= 1)
                {
                    // Work left times seconds per item. With 10 done at the start and 110 of 310
                    // done 40 seconds later, 200 * 40 / 100 gives 80 seconds, shown as "1 min".
                    // The cast comes before the product, which could overflow an int. A result of
                    // 0 gives an empty text and is left out.
                    const auto remaining = (juce::int64) (s.scanTotal - s.scanDone) * seconds / (s.scanDone - etaStartDone);
                    const auto text = formatRemainingTime (remaining);
                    if (text.isNotEmpty())
                        status << statusDot << TRANS ("approx. {time} remaining").replace ("{time}", text);
                }
            }
        }
        d = (double) s.scanDone / s.scanTotal;
    }
    else if (s.scanning)
    {
        status = s.scanFinishesInterrupted ? TRANS ("Resuming interrupted scan...") : TRANS ("Scanning...");
    }
    else if (s.backfillRunning)
    {
        if (s.backfillTotal < 1)
        {
            status = TRANS ("Scanning...");
        }
        else
        {
            // Capped so that the shown count and the bar do not pass the total.
            const int shown = juce::jmin (s.backfillDone, s.backfillTotal);
            status = TRANS ("Updating time signatures") + statusDot + formatCompactCount (shown) + "/"
                     + formatCompactCount (s.backfillTotal) + " (" + juce::String (statusPercent ((double) shown / s.backfillTotal)) + "%)";
            d = (double) shown / s.backfillTotal;
        }
    }
    else
    {
        // Forgets the phase when idle, so that a next scan starting in the phase the last one
        // ended in gets a fresh clock.
        scanPhase = -1;
        etaStartMs = -1;
        etaStartDone = -1;
        status = s.folderRemoval.isNotEmpty() ? s.folderRemoval : TRANS ("Ready");
    }

    juce::String selection;
    // cellBars is 0 when no cell plays, so this test also guards the division.
    if (s.selectionBars > 0.0 && cellBars >= 1.0)
    {
        const double ratio = s.selectionBars / cellBars;
        // Mentioned only from a factor of two either way: 8 or 2 bars against a cell of 4 are, 6
        // bars are not.
        if (ratio >= 2.0 || ratio <= 0.5)
            selection = (std::lround (s.selectionBars) == 1 ? TRANS ("selection: {bars} bar against {cell}")
                                                            : TRANS ("selection: {bars} bars against {cell}"))
                            .replace ("{bars}", juce::String ((int) std::lround (s.selectionBars)))
                            .replace ("{cell}", cellBars == std::floor (cellBars) ? juce::String ((int) cellBars)
                                                                                   : juce::String (cellBars));
    }

    // Only an idle line gives way here. An empty table counts as "no matches" once loading has
    // ended, as it may still fill before that.
    if (p.isEmpty() && ! s.scanning && ! s.backfillRunning && s.folderRemoval.isEmpty())
    {
        if (s.tableEmpty && ! s.tableLoading && s.filterOrSearchActive)
            status = TRANS ("No matches - a filter is active");
        else if (s.selectedInfo.isNotEmpty())
            status = s.selectedInfo;
    }
    if (p.isNotEmpty())
    {
        if (selection.isNotEmpty())
            p << statusDot << selection;
        // The playing text takes the place of the scan details, which shrink to a percentage: 30
        // of 120 becomes "Scan 25%". With no total known, nothing of the scan remains.
        status = d >= 0.0
                     ? p + statusDot + TRANS ("Scan {pct}%").replace ("{pct}", juce::String ((int) std::lround (100.0 * d)))
                     : p;
    }
    // While nothing plays, the warning replaces the whole line, scan text included; the progress
    // value still goes out.
    if (r.isNotEmpty())
        status = p.isNotEmpty() ? r + statusDot + status : r;

    if (s.tipsApply)
    {
        // Added last, so the tips stand before any warning. With both keys held, the Shift tips
        // come first.
        juce::StringArray tips;
        if (s.shiftDown)
        {
            tips.add (TRANS ("Shift + Play = preview as drums"));
            tips.add (TRANS ("Shift + Type = change category"));
            tips.add (TRANS ("Shift + drag into a folder = move instead of copy"));
        }
        if (s.ctrlDown)
        {
            tips.add (TRANS ("Cmd + click a collection = add it to the view"));
            tips.add (TRANS ("Cmd + click a folder = keep the collection filter"));
        }
        if (! tips.isEmpty())
            status = tips.joinIntoString (statusDot) + (status.isNotEmpty() ? statusDot + status : juce::String());
    }

    out.text = status;
    out.notice = statusNoticeText (s);
    out.progress = d;
    return out;
}
