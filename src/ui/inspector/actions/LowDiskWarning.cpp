/*
 * Decides whether the low disk space warning is due, words it, picks the folder to measure and
 * lets one caller per process show it.
 */
#include "ui/inspector/actions/LowDiskWarning.h"

#include <atomic>

juce::String formatDiskSpace (juce::int64 freeBytes)
{
    const double megabytes = (double) freeBytes / 1048576.0;
    if (megabytes >= 1024.0)
        return juce::String (megabytes / 1024.0, 1) + " GB";
    return juce::String (megabytes) + " MB";
}

std::optional<juce::String> lowDiskWarningText (juce::int64 freeBytes)
{
    // A negative amount means unknown, so it gives no warning; exactly 2 GiB gives none either.
    if (freeBytes < 0 || freeBytes >= lowDiskThresholdBytes)
        return std::nullopt;
    return TRANS ("This volume has only %FREE% of free disk space left. Scanning large folders into the library "
                  "while the disk is nearly full can corrupt the library database. Free up some space before adding "
                  "or scanning many files.")
        .replace ("%FREE%", formatDiskSpace (freeBytes));
}

bool claimLowDiskWarning()
{
    static std::atomic<bool> shown { false };
    bool expected = false;
    // The exchange succeeds only while the flag is still false, so of several threads calling at
    // once just one gets true.
    return shown.compare_exchange_strong (expected, true);
}

juce::File lowDiskMeasuredFolder (const juce::File& databaseFile)
{
    auto folder = databaseFile.getParentDirectory();
    while (! folder.isDirectory())
    {
        const auto parent = folder.getParentDirectory();
        // A root folder is its own parent, so without this check a path with no existing folder
        // would loop forever.
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}
