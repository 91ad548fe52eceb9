#pragma once

// When background counting and membership builds give way to the user.
// Membership builds wait while a library scan runs and for 12 s after its
// last activity, and while the file list works or was active within 600 ms;
// they resume after 2,500 ms of foreground quiet. The collection counts are
// what a scan changes, so they keep up with it instead: while it runs or
// settles a pass only keeps its distance from the previous one (at least
// 400 ms, and at least as long as that one took, so counting never takes
// more than half of the count worker's time during a scan). They wait for a
// busy file list like the builds but resume once it has been quiet for
// 600 ms; only a pass that gave way to a slow list read waits the full
// 2,500 ms. The large-library prompt offers to switch counting off once a
// library passes 500,000 files.
//
// Pure functions over a snapshot the window takes; any thread.

#include <juce_core/juce_core.h>

#include <optional>

namespace CountForeground
{
constexpr juce::int64 scanSettleMs = 12000;
constexpr double listBusyMs = 600.0;
constexpr double resumeIdleMs = 2500.0;
constexpr double scanCountGapMs = 400.0;
constexpr juce::int32 largeLibraryFiles = 500000;

struct Snapshot
{
    bool scanning = false;
    juce::int64 nowWallMs = 0;
    juce::int64 lastScanActivityWallMs = 0;   // 0 before any scan activity
    bool listEngineRunning = false;
    double nowMs = 0.0;                       // high-resolution clock
    double lastListActivityMs = 0.0;          // 0 before any list activity
    // The last count pass on the high-resolution clock: when it ended
    // (none before the first) and how long it ran.
    std::optional<double> lastCountPassEndMs;
    double lastCountPassMs = 0.0;
};

inline bool isScanActiveOrSettling (const Snapshot& s)
{
    return s.scanning
        || (s.lastScanActivityWallMs > 0 && s.nowWallMs - s.lastScanActivityWallMs < scanSettleMs);
}

inline bool isFileListBusy (const Snapshot& s)
{
    return s.listEngineRunning || (s.lastListActivityMs > 0.0 && s.nowMs - s.lastListActivityMs < listBusyMs);
}

/** "scan active/settling" when the scan holds the work back, else
    "foreground file-list busy" while the list is busy, else nothing. */
inline std::optional<juce::String> waitReason (bool scanHoldsBack, const Snapshot& s)
{
    if (scanHoldsBack)
        return juce::String ("scan active/settling");
    if (isFileListBusy (s))
        return juce::String ("foreground file-list busy");
    return std::nullopt;
}

/** Why a membership build must wait now, or nothing when it may run. */
inline std::optional<juce::String> deferralReason (const Snapshot& s)
{
    return waitReason (isScanActiveOrSettling (s), s);
}

/** The list engine idle and the list quiet for at least quietMs. */
inline bool isListQuietFor (const Snapshot& s, double quietMs)
{
    return ! s.listEngineRunning && (s.lastListActivityMs <= 0.0 || s.nowMs - s.lastListActivityMs >= quietMs);
}

/** Deferred work may resume: no scan active or settling, the list engine
    idle and 2,500 ms since the list's last activity. */
inline bool isIdleForResume (const Snapshot& s)
{
    return ! isScanActiveOrSettling (s) && isListQuietFor (s, resumeIdleMs);
}

/** During a scan (running or settling) the next count pass keeps its
    distance from the last one. */
inline bool isScanPacingCounts (const Snapshot& s)
{
    return isScanActiveOrSettling (s) && s.lastCountPassEndMs.has_value()
        && s.nowMs < *s.lastCountPassEndMs + juce::jmax (scanCountGapMs, s.lastCountPassMs);
}

/** Why a collection count pass must wait now, or nothing when it may run. */
inline std::optional<juce::String> countDeferralReason (const Snapshot& s)
{
    return waitReason (isScanPacingCounts (s), s);
}

/** A deferred count pass may start: the scan's pace allows it, the list
    engine is idle and the list has been quiet for its busy window, or for
    the full resume time after the pass gave way to a slow read. */
inline bool mayResumeCounting (const Snapshot& s, bool yieldedToList)
{
    return ! isScanPacingCounts (s) && isListQuietFor (s, yieldedToList ? resumeIdleMs : listBusyMs);
}

/** Above 500,000 files with both counts on, once per settings file. */
inline bool shouldOfferLargeLibraryPrompt (juce::int32 totalFiles, bool collectionCountsOn, bool folderCountsOn,
                                           bool tipShown)
{
    return totalFiles > largeLibraryFiles && collectionCountsOn && folderCountsOn && ! tipShown;
}
} // namespace CountForeground
