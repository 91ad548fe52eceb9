#pragma once

// When background counting and membership builds give way to the user:
// while a library scan runs and for 12 s after its last activity, and while
// the file list works or was active within 600 ms. Deferred work resumes
// after 2,500 ms of foreground quiet. The large-library prompt offers to
// switch counting off once a library passes 500,000 files.
//
// Pure functions over a snapshot the window takes; any thread.

#include <juce_core/juce_core.h>

#include <optional>

namespace CountForeground
{
constexpr juce::int64 scanSettleMs = 12000;
constexpr double listBusyMs = 600.0;
constexpr double resumeIdleMs = 2500.0;
constexpr juce::int32 largeLibraryFiles = 500000;

struct Snapshot
{
    bool scanning = false;
    juce::int64 nowWallMs = 0;
    juce::int64 lastScanActivityWallMs = 0;   // 0 before any scan activity
    bool listEngineRunning = false;
    double nowMs = 0.0;                       // high-resolution clock
    double lastListActivityMs = 0.0;          // 0 before any list activity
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

/** Why counting must wait now ("scan active/settling" or "foreground
    file-list busy"), or nothing when it may run. */
inline std::optional<juce::String> deferralReason (const Snapshot& s)
{
    if (isScanActiveOrSettling (s))
        return juce::String ("scan active/settling");
    if (isFileListBusy (s))
        return juce::String ("foreground file-list busy");
    return std::nullopt;
}

/** Deferred work may resume: no scan active or settling, the list engine
    idle and 2,500 ms since the list's last activity. */
inline bool isIdleForResume (const Snapshot& s)
{
    return ! isScanActiveOrSettling (s) && ! s.listEngineRunning
        && (s.lastListActivityMs <= 0.0 || s.nowMs - s.lastListActivityMs >= resumeIdleMs);
}

/** Above 500,000 files with both counts on, once per settings file. */
inline bool shouldOfferLargeLibraryPrompt (juce::int32 totalFiles, bool collectionCountsOn, bool folderCountsOn,
                                           bool tipShown)
{
    return totalFiles > largeLibraryFiles && collectionCountsOn && folderCountsOn && ! tipShown;
}
} // namespace CountForeground
