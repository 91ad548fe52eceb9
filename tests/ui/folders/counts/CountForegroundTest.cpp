// When counting waits for the user, when it resumes, and the large-library
// prompt's threshold.

#include "ui/folders/counts/CountForeground.h"

#include <gtest/gtest.h>

using namespace CountForeground;

namespace
{
// A snapshot with no activity set. Scan times are compared with `nowWallMs` and file-list times
// with `nowMs`, so a case must subtract from the matching clock. Both start high enough that going
// back some seconds stays above zero.
Snapshot quiet()
{
    Snapshot s;
    s.nowWallMs = 1'000'000'000;
    s.nowMs = 100'000.0;
    return s;
}
} // namespace

TEST (CountForeground, ScansAndTheFileListDeferCountingForTheirSettleTimes)
{
    struct Case { const char* what; std::function<void (Snapshot&)> set; const char* reason; bool resume; };
    // The limits are tested one millisecond to either side. A scan holds counting back until
    // 12,000 ms have passed. The list has two limits: from 600 ms there is no reason to defer, but
    // resuming waits until 2,500 ms. When both are busy, the scan is the reason given.
    const Case cases[] = {
        { "nothing happened yet", [] (Snapshot&) {}, "", true },
        { "a scan runs", [] (Snapshot& s) { s.scanning = true; }, "scan active/settling", false },
        { "scan activity 11,999 ms ago", [] (Snapshot& s) { s.lastScanActivityWallMs = s.nowWallMs - 11999; }, "scan active/settling", false },
        { "scan activity 12,000 ms ago", [] (Snapshot& s) { s.lastScanActivityWallMs = s.nowWallMs - 12000; }, "", true },
        { "list engine running", [] (Snapshot& s) { s.listEngineRunning = true; }, "foreground file-list busy", false },
        { "list active 599 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 599; }, "foreground file-list busy", false },
        { "list active 600 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 600; }, "", false },
        { "list active 2,499 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 2499; }, "", false },
        { "list active 2,500 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 2500; }, "", true },
        { "scan and list", [] (Snapshot& s) { s.scanning = s.listEngineRunning = true; }, "scan active/settling", false },
    };
    for (auto& c : cases)
    {
        // A fresh snapshot for each case, so no setting leaks into the next one.
        auto s = quiet();
        c.set (s);
        EXPECT_EQ (deferralReason (s).value_or (""), c.reason) << c.what;
        EXPECT_EQ (isIdleForResume (s), c.resume) << c.what;
    }
}

TEST (CountForeground, CollectionCountsKeepTheirDistanceDuringAScanInsteadOfWaitingForItToSettle)
{
    struct Case { const char* what; std::function<void (Snapshot&)> set; const char* reason; bool resume; bool resumeYielded; };
    // `agoMs` is the time since the last pass ended and `ran` is how long that pass took.
    const auto lastPass = [] (Snapshot& s, double agoMs, double ran) {
        s.lastCountPassEndMs = s.nowMs - agoMs;
        s.lastCountPassMs = ran;
    };
    // During a scan the gap between passes depends on the last pass: 400 ms after one of 10 ms,
    // but 900 ms after one of 900 ms. Without a scan no gap is kept. The last case sets the list's
    // activity far in the past to show that a running engine defers counting regardless.
    const Case cases[] = {
        { "a scan runs, no pass yet", [] (Snapshot& s) { s.scanning = true; }, "", true, true },
        { "a scan runs, a short pass 399 ms ago", [&] (Snapshot& s) { s.scanning = true; lastPass (s, 399, 10); },
          "scan active/settling", false, false },
        { "a scan runs, a short pass 400 ms ago", [&] (Snapshot& s) { s.scanning = true; lastPass (s, 400, 10); }, "", true, true },
        { "a scan settles, a 900 ms pass 899 ms ago",
          [&] (Snapshot& s) { s.lastScanActivityWallMs = s.nowWallMs - 100; lastPass (s, 899, 900); }, "scan active/settling", false, false },
        { "a scan settles, a 900 ms pass 900 ms ago",
          [&] (Snapshot& s) { s.lastScanActivityWallMs = s.nowWallMs - 100; lastPass (s, 900, 900); }, "", true, true },
        { "no scan, a pass 1 ms ago", [&] (Snapshot& s) { lastPass (s, 1, 10); }, "", true, true },
        { "list active 599 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 599; }, "foreground file-list busy", false, false },
        { "list active 600 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 600; }, "", true, false },
        { "list active 2,500 ms ago", [] (Snapshot& s) { s.lastListActivityMs = s.nowMs - 2500; }, "", true, true },
        { "list engine running", [] (Snapshot& s) { s.listEngineRunning = true; s.lastListActivityMs = 1.0; },
          "foreground file-list busy", false, false },
    };
    for (auto& c : cases)
    {
        auto s = quiet();
        c.set (s);
        EXPECT_EQ (countDeferralReason (s).value_or (""), c.reason) << c.what;
        EXPECT_EQ (mayResumeCounting (s, false), c.resume) << c.what;
        // After yielding, the longer list limit applies: 600 ms of quiet is enough for an ordinary
        // resume, but a pass that gave way waits for 2,500 ms.
        EXPECT_EQ (mayResumeCounting (s, true), c.resumeYielded) << c.what << " (after giving way to a slow read)";
    }
}

TEST (CountForeground, TheLargeLibraryPromptNeedsMoreThan500000FilesBothCountsOnAndNoEarlierPrompt)
{
    // The limit itself is not enough: 500,000 files give no prompt and one more does. Each later
    // line changes one flag of this accepted case.
    EXPECT_TRUE (shouldOfferLargeLibraryPrompt (500001, true, true, false));
    EXPECT_FALSE (shouldOfferLargeLibraryPrompt (500000, true, true, false));
    EXPECT_FALSE (shouldOfferLargeLibraryPrompt (500001, true, true, true));
    EXPECT_FALSE (shouldOfferLargeLibraryPrompt (500001, true, false, false));
    EXPECT_FALSE (shouldOfferLargeLibraryPrompt (500001, false, true, false));
}
