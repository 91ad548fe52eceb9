/*
 * Runs the file analysis directly on a file that cannot be parsed, once with the closing flag set
 * and once without, to tell a stopped load from a failed one.
 */
#include "ui/analysis/tab/job/FileAnalysisJob.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace file_analysis_job_test
{
TEST (FileAnalysisJob, AStoppedLoadPostsNothing)
{
    corvane::test::ScopedTestHome home;   // removes the file however the test ends
    const auto file = home.home().getChildFile ("unreadable.mid");
    ASSERT_TRUE (file.replaceWithText ("MThd"));
    std::atomic<bool> closing { true };
    EXPECT_FALSE (FileAnalysisJob::run (file, closing).has_value());
    closing = false;
    const auto unreadable = FileAnalysisJob::run (file, closing);
    // A failed read still has an outcome, marked invalid.
    ASSERT_TRUE (unreadable.has_value());
    EXPECT_FALSE (unreadable->report.valid);
    EXPECT_TRUE (unreadable->chords.empty());
    EXPECT_DOUBLE_EQ (unreadable->barBeats, 4.0);
}
} // namespace file_analysis_job_test
