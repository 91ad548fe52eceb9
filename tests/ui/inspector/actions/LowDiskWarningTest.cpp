// The low-disk warning's threshold, amount text and once-per-process rule.

#include "ui/inspector/actions/LowDiskWarning.h"

#include <gtest/gtest.h>

namespace low_disk_warning_test
{
TEST (LowDiskWarning, warnsBelowTwoGibibytesWithTheAmountInMegabytesOrGigabytes)
{
    constexpr juce::int64 mib = 1048576;
    // Exactly 2 GiB is the first amount that does not warn.
    EXPECT_FALSE (lowDiskWarningText (2048 * mib).has_value());
    EXPECT_FALSE (lowDiskWarningText (-1).has_value());   // the free space is unknown

    const auto text = lowDiskWarningText (1536 * mib);
    ASSERT_TRUE (text.has_value());
    EXPECT_TRUE (text->startsWith ("This volume has only 1.5 GB of free disk space left.")) << *text;
    EXPECT_EQ (formatDiskSpace (700 * mib), "700 MB");
    EXPECT_EQ (formatDiskSpace (1024 * mib), "1.0 GB");
    // 2047.5 / 1024 is about 1.9995, which one decimal rounds up to 2.0, though the amount is
    // still below the limit.
    EXPECT_EQ (formatDiskSpace (2047 * mib + mib / 2), "2.0 GB");
}

TEST (LowDiskWarning, onlyTheFirstClaimInTheProcessShows)
{
    // The claim lasts for the whole process, so this holds only while nothing else run in the same
    // process has claimed it before.
    const bool first = claimLowDiskWarning();
    EXPECT_TRUE (first);
    EXPECT_FALSE (claimLowDiskWarning());
}

TEST (LowDiskWarning, measuresTheNearestExistingFolderOfTheDatabase)
{
    const auto root = juce::File::createTempFile ("lowdisk");
    // createTempFile only picks an unused name; the folder exists from here on.
    ASSERT_TRUE (root.createDirectory());
    // The db folder does not exist yet, so the search climbs to root; once created, db itself is
    // the answer.
    EXPECT_EQ (lowDiskMeasuredFolder (root.getChildFile ("db/Corvane_Library.db")), root);
    ASSERT_TRUE (root.getChildFile ("db").createDirectory());
    EXPECT_EQ (lowDiskMeasuredFolder (root.getChildFile ("db/Corvane_Library.db")), root.getChildFile ("db"));
    root.deleteRecursively();
}
} // namespace low_disk_warning_test
