/*
 * Runs the work of a legacy import on temporary folders and checks its outcome, its log lines and
 * its recorded events. The fixture lays out a legacy and a target folder and replaces just the
 * database import, so the file items are really copied while the database answer is chosen by the
 * test. The outcome log is tested with outcomes made by hand, and the job class with a simple
 * counter, so neither needs those folders.
 */
#include "services/LegacyImportJob.h"

#include "foundation/CorvaneActivity.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace LegacyImportJobTest
{
using corvane::test::ScopedLogCapture;

// Registers itself for its own lifetime, so events are collected from construction to destruction.
// The lock guards the names because an event may be reported from another thread than the one that
// reads them.
struct EventLog final : CorvaneActivity::Sink
{
    EventLog() { CorvaneActivity::addSink (this); }
    ~EventLog() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        std::lock_guard<std::mutex> guard (lock);
        names.add (event.name);
    }
    // Returns a copy made under the lock, so the caller can compare it while events still come in.
    juce::StringArray recorded()
    {
        std::lock_guard<std::mutex> guard (lock);
        return names;
    }
    std::mutex lock;
    juce::StringArray names;
};

// databaseImports counts over the whole test and is not reset between runs, so the later checks
// for 1 mean that no further import took place.
struct LegacyImportWork : ::testing::Test
{
    juce::File base = juce::File::createTempFile ("legacy-import");
    juce::File legacy = base.getChildFile ("roaming/Corvane");
    juce::File target = base.getChildFile ("local/Corvane");
    int databaseImports = 0;

    void SetUp() override
    {
        ASSERT_TRUE (legacy.createDirectory());
        ASSERT_TRUE (target.createDirectory());
    }
    void TearDown() override { base.deleteRecursively(); }

    // The answer is captured by value because the function outlives this call. The two path checks
    // run inside the replacement, so every database import in these tests also verifies its source
    // and destination.
    LegacyImportContext context (std::pair<int, juce::String> databaseAnswer = { 0, "imported" })
    {
        auto c = makeLegacyImportContext (legacy, target, false);
        c.importDatabase = [this, databaseAnswer] (const juce::String& source, const juce::String& destination,
                                                   const std::function<void (juce::int64, juce::int64, int)>&,
                                                   const std::atomic<bool>&)
        {
            ++databaseImports;
            EXPECT_EQ (source, legacy.getChildFile ("db/Corvane_Library.db").getFullPathName());
            EXPECT_EQ (destination, target.getChildFile ("db/Corvane_Library.db").getFullPathName());
            return databaseAnswer;
        };
        return c;
    }

    // An ASSERT in a helper leaves only the helper: the test goes on after a failed write, with
    // the failure recorded.
    void write (const juce::String& relative, const juce::String& text)
    {
        const auto file = legacy.getChildFile (relative);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }
};

TEST_F (LegacyImportWork, decidesTheDatabaseOutcomeFromCancelFileItemsAndThePlan)
{
    // No legacy database: nothing to import, and that is a success.
    write ("loop_regions.json", "{}");
    // Just one legacy file exists at this point, which is why exactly one item is expected.
    auto outcome = runLegacyImportWork (context());
    EXPECT_EQ (outcome.dbStatus, 0);
    EXPECT_EQ (outcome.dbMessage, "");
    EXPECT_EQ (databaseImports, 0);
    ASSERT_EQ (outcome.items.size(), 1u);

    // With one, the safe import's answer is the outcome.
    write ("db/Corvane_Library.db", "SQLite format 3");
    // Status and message pass through unchanged: { 3, "need 2 GB" } goes in and comes out.
    outcome = runLegacyImportWork (context ({ 3, "need 2 GB" }));
    EXPECT_EQ (outcome.dbStatus, 3);
    EXPECT_EQ (outcome.dbMessage, "need 2 GB");
    EXPECT_EQ (databaseImports, 1);

    // Cancelled before the database: the files still run, the database does not.
    auto cancelled = context();
    // Set before the work starts, so the flag is already up when the database's turn comes.
    cancelled.cancel->store (true);
    outcome = runLegacyImportWork (cancelled);
    EXPECT_EQ (outcome.dbStatus, 1);
    EXPECT_EQ (outcome.dbMessage, "cancelled");
    EXPECT_EQ (databaseImports, 1);
    EXPECT_FALSE (outcome.items.empty());

    // A failed file item keeps the library as it is.
    write ("midi_mappings.json", "{}");
    // A non-empty folder now stands where the file should go, so it cannot be replaced.
    ASSERT_TRUE (target.getChildFile ("midi_mappings.json/keep").createDirectory());
    auto failing = context();
    // Needed to make the item fail. Without overwrite an existing target is skipped, and a skip
    // does not hold back the database.
    failing.overwrite = true;
    outcome = runLegacyImportWork (failing);
    EXPECT_EQ (outcome.dbStatus, 2);
    EXPECT_EQ (outcome.dbMessage, "file migration failed");
    EXPECT_EQ (databaseImports, 1);
}

TEST_F (LegacyImportWork, waitsForTheBackfillAndGoesOnWhenItDoesNotStop)
{
    ScopedLogCapture log;
    auto c = context();
    bool asked = false;
    // Returning false says that the backfill did not stop. The import then logs this and carries
    // on, so the answer is not a veto.
    c.quiesceBackfill = [&asked] { asked = true; return false; };
    runLegacyImportWork (c);
    EXPECT_TRUE (asked);
    EXPECT_TRUE (log.contains ("legacy import: backfill did not quiesce in time -- proceeding "
                               "(rhythm reclaim deferred to next launch)"));
}

// The events column shows the rule: success and cancel record nothing, a failed database records
// one event, and a message about integrity adds a second.
TEST (LegacyImportOutcomeLog, writesOneLinePerItemAndRecordsFailuresOnlyForAFailedDatabase)
{
    struct Case
    {
        int status;
        const char* message;
        juce::StringArray events;
    };
    const Case cases[] = {
        { 0, "imported", {} },
        { 2, "file migration failed", { "error.legacy_import_failed" } },
        { 2, "Integrity check failed", { "error.legacy_import_failed", "error.db_integrity_failed" } },
        { 1, "cancelled", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        ScopedLogCapture log;
        // Made anew for each case, so the recorded names belong to that case alone.
        EventLog events;
        LegacyImportOutcome outcome;
        outcome.dbStatus = c.status;
        outcome.dbMessage = c.message;
        outcome.overwrite = true;
        // One item with a message and one without: the empty message must leave out the
        // parentheses altogether, which the check for "migrated (" confirms.
        outcome.items = { { LegacyMigration::loopRegions, LegacyMigration::skippedExists, "target already exists" },
                          { LegacyMigration::midiPresets, LegacyMigration::migrated, "" } };
        logLegacyImportOutcome (outcome);

        EXPECT_TRUE (log.contains ("legacy import result: loop -> skipped (target already exists)"));
        EXPECT_TRUE (log.contains ("legacy import result: presets -> migrated"));
        EXPECT_FALSE (log.contains ("presets -> migrated ("));
        EXPECT_TRUE (log.contains ("legacy import: db status=" + juce::String (c.status) + " (" + c.message + ")"));
        EXPECT_TRUE (log.contains ("legacy import: finished (overwrite=1)"));
        EXPECT_EQ (events.recorded(), c.events);
    }
}

TEST (LegacyImportJob, runsItsWorkOnceOnThePool)
{
    juce::ThreadPool pool (1);
    std::atomic<int> runs { 0 };
    auto* job = new LegacyImportJob ([&runs] { ++runs; });
    // Read before the job is handed over, since the pool may delete it as soon as it has run.
    EXPECT_EQ (job->getJobName(), "LegacyImport");
    // With true the pool owns the job and deletes it. From here on the pointer only identifies the
    // job to wait for and must not be dereferenced.
    pool.addJob (job, true);
    ASSERT_TRUE (pool.waitForJobToFinish (job, 5000));
    EXPECT_EQ (runs.load(), 1);
}
} // namespace LegacyImportJobTest
