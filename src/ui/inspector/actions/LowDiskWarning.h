#pragma once

// The one-time warning at start-up that the library's volume is nearly full:
// a scan into a full disk can leave the library database damaged. Shown once
// per process, however many windows open.

#include <juce_core/juce_core.h>

#include <optional>

/** Below this many free bytes (2 GiB) the warning is due. */
constexpr juce::int64 lowDiskThresholdBytes = 2147483648LL;

/** "1.5 GB" from 1024 MiB on (one decimal), else "700 MB". */
juce::String formatDiskSpace (juce::int64 freeBytes);

/** The warning's text for the free bytes, or nothing when no warning is due
    (enough space, or an unknown amount: a negative number). */
std::optional<juce::String> lowDiskWarningText (juce::int64 freeBytes);

/** True for the first caller in the process only (any thread). */
bool claimLowDiskWarning();

/** Where the library's free space is measured: the database file's folder,
    or its nearest existing parent. */
juce::File lowDiskMeasuredFolder (const juce::File& databaseFile);
