/*
 * Fills a real temporary folder step by step and asks firstFreeReportFile for a name in between,
 * so each expected name follows from the entries made before it.
 */
#include "tools/analysis/ReportFileNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ReportFileNamesTest
{
TEST (ReportFileNames, ATakenNameGetsTheNextFreeCounterAndALinkCountsAsTaken)
{
    const auto folder = juce::File::createTempFile ("reports");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (firstFreeReportFile (folder, "Report", ".html"), folder.getChildFile ("Report.html"));

    ASSERT_TRUE (folder.getChildFile ("Report.html").replaceWithText ("first"));
    // A folder takes the name just as a file does, so counter 2 is skipped.
    ASSERT_TRUE (folder.getChildFile ("Report_2.html").createDirectory());
    // A dangling link: writing through it would create a file elsewhere.
    ASSERT_EQ (::symlink ("/nonexistent/target", folder.getChildFile ("Report_3.html").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (firstFreeReportFile (folder, "Report", ".html"), folder.getChildFile ("Report_4.html"));
    // Names are compared with their extension: three taken .html names leave Report.txt free.
    EXPECT_EQ (firstFreeReportFile (folder, "Report", ".txt"), folder.getChildFile ("Report.txt"));
    folder.deleteRecursively();
}
} // namespace ReportFileNamesTest
