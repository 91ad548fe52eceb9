// The edit pattern (entry, worker, completion) shown with a small test edit,
// and the library backfill with its quiesce wait.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/RegistryHandle.h"

#include "library/service/LibraryBackfill.h"
#include "registry/SessionRegistry.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace LibraryEditsTest
{
using namespace corvane::test::master;

/** Sets the rating of one file; changed when a row matched. */
LibraryEdits::LibraryEdit ratingEdit (juce::int64 id, int rating, std::function<void()> duringWork = {})
{
    LibraryEdits::LibraryEdit edit;
    edit.name = "testEdit";
    edit.openFailedLog = "test edit worker DB open failed: ";
    edit.postFailedLog = "test edit completion scheduling failed";
    edit.event.category = CorvaneActivity::Category::Library;
    edit.event.name = "file.test.set";
    edit.event.detail = "Test edit";
    // The arguments are copied into the lambda because the edit is returned and its work runs
    // later on a worker, when this call has ended.
    edit.work = [id, rating, duringWork] (CorvaneDatabase& db) {
        // Calling an empty std::function throws, so the default argument has to be tested first.
        if (duringWork != nullptr)
            duringWork();
        LibraryEdits::LibraryEdit::Outcome outcome;
        // An id without a row updates nothing, so the count is 0 and changed is false; the case
        // with id 404 relies on this.
        outcome.changed = db.updateFileRating (id, rating) == 1;
        return outcome;
    };
    return edit;
}

juce::int64 storedSeq()
{
    // COALESCE turns a missing row into 0, so a library whose number was never written still gives
    // a baseline to compare with.
    return scalarOnLibrary ("SELECT COALESCE((SELECT CAST(value AS INTEGER) FROM app_config "
                            "WHERE key = 'library_content_seq'), 0)");
}

TEST (LibraryEditJobs, aCallFromAnotherThreadIsLoggedAndNeverCompletes)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ActivityNames events;
    LibraryLogCapture log;
    int completions = 0;

    std::thread ([&] { p->library().edits().launchLibraryEdit (ratingEdit (1, 3), [&] (bool, const juce::String&) { ++completions; }); })
        .join();
    // The condition stays false, so messages are pumped for the full time and a wrongly posted
    // completion gets the chance to show up before the counts are checked.
    pumpUntil ([] { return false; }, 200);

    EXPECT_EQ (log.count ("testEdit skipped: not on message thread"), 1);
    EXPECT_EQ (completions, 0);
    EXPECT_EQ (events.count ("file.test.set"), 0);
}

TEST (LibraryEditJobs, onlyAnEditThatChangedRowsTellsOtherReaders)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    auto& registry = p->registry().ensureSessionRegistry();
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, rating, date_added) VALUES (4, 'a.mid', '/m/a.mid', 0, 0)"));
    ActivityNames events;

    struct Case { juce::int64 id; int seqStep; };
    // File 404 has no row, so its edit succeeds with changed false and moves neither number; file
    // 4 goes from rating 0 to 5 and moves both by one.
    for (const auto& c : { Case { 404, 0 }, Case { 4, 1 } })
    {
        const auto seq0 = storedSeq();
        const auto counter0 = registry.getLibraryChangeCounter();
        std::vector<std::pair<bool, juce::String>> calls;
        p->library().edits().launchLibraryEdit (ratingEdit (c.id, 5), [&] (bool ok, const juce::String& m) { calls.emplace_back (ok, m); });
        EXPECT_TRUE (calls.empty()) << "the completion never runs inside the entry";
        ASSERT_TRUE (pumpUntil ([&] { return ! calls.empty(); })) << c.id;

        ASSERT_EQ (calls.size(), 1u);
        EXPECT_TRUE (calls[0].first);
        EXPECT_EQ (calls[0].second, juce::String());
        EXPECT_EQ (storedSeq(), seq0 + c.seqStep) << c.id;
        EXPECT_EQ (registry.getLibraryChangeCounter(), counter0 + (juce::uint32) c.seqStep) << c.id;
    }
    // Both launches are recorded as activity, even the one that changed nothing; it is the
    // sequence number and the registry counter that depend on changed.
    EXPECT_EQ (events.count ("file.test.set"), 2);
    EXPECT_EQ (scalarOnLibrary ("SELECT rating FROM midi_files WHERE id = 4"), 5);
}

TEST (LibraryEditJobs, aWorkerStillRunningAtShutdownCommitsButPostsNothing)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, rating, date_added) VALUES (4, 'a.mid', '/m/a.mid', 0, 0)"));

    std::atomic<bool> started { false }, release { false }, finished { false };
    int completions = 0;
    // The work blocks until release is set, which holds the worker inside the edit while the
    // processor is destroyed. Its lambda refers to locals of this test, so they must outlive the
    // worker.
    p->library().edits().launchLibraryEdit (ratingEdit (4, 2, [&] {
                              started = true;
                              while (! release.load())
                                  std::this_thread::sleep_for (std::chrono::milliseconds (2));
                          }),
                          [&] (bool, const juce::String&) { ++completions; });
    // Shutdown has to begin with the work already running; without this wait the processor could
    // go away before the worker reached the edit.
    ASSERT_TRUE (pumpUntil ([&] { return started.load(); }));

    // The destructor sets the shutdown flag and then waits for the worker.
    std::thread releaser ([&] {
        // The reset below blocks its thread until the worker ends, so the release must come from
        // another thread. The delay lets the destructor start first.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        release = true;
    });
    p.reset();
    finished = true;
    releaser.join();

    pumpUntil ([] { return false; }, 200);
    EXPECT_TRUE (finished.load());
    EXPECT_EQ (completions, 0);
    // The rating went from 0 to 2, so the write reached the library although its completion was
    // dropped.
    EXPECT_EQ (scalarOnLibrary ("SELECT rating FROM midi_files WHERE id = 4"), 2);
}

TEST (LibraryBackfillJob, anUpToDateLibraryLogsZeroFilesAndSendsNoNotice)
{
    corvane::test::ScopedTestHome home;
    {
        // The inner scope destroys the processor again, which leaves the library file on disk for
        // the job to open by path.
        auto p = makeSettledLibraryProcessor();   // creates the library file
    }
    LibraryLogCapture log;
    auto state = std::make_shared<LibraryBackfill::State>();
    int notices = 0;
    LibraryBackfill::Job job;
    job.shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    job.databasePath = libraryPath();
    job.state = state;
    job.onFilesUpdated = [&] { ++notices; };
    // The job runs on the test's own thread and has finished when this returns; the pump after it
    // lets a posted notice arrive before notices is checked.
    LibraryBackfill::run (std::move (job));
    pumpUntil ([] { return false; }, 100);

    const auto lines = log.lines();
    const auto it = std::find_if (lines.begin(), lines.end(), [] (const juce::String& l) { return l.contains ("backfill: done"); });
    ASSERT_NE (it, lines.end());
    // The stars stand for the timings, which differ from run to run, while the three counts at the
    // end must match exactly.
    EXPECT_TRUE (it->matchesWildcard ("backfill: done total=*ms genres=*ms rhythm=*ms signatures=*ms keys=*ms files=0 rekeyed=0 cancelled=0", false))
        << it->toStdString();
    EXPECT_EQ (notices, 0);
    EXPECT_FALSE (state->running.load());
}

TEST (LibraryBackfillJob, aBackfillThatCannotOpenItsLibraryClearsRunning)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("not-a-file.db");
    // A directory at the database path exists but cannot be opened by SQLite, which forces the
    // open failure.
    ASSERT_TRUE (folder.createDirectory());
    LibraryLogCapture log;
    auto state = std::make_shared<LibraryBackfill::State>();
    state->cancelRequested = true;
    LibraryBackfill::Job job;
    job.shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    job.databasePath = folder.getFullPathName();
    job.state = state;
    LibraryBackfill::run (std::move (job));
    EXPECT_EQ (log.count ("DB-open backfill worker DB open failed: " + folder.getFullPathName()), 1);
    EXPECT_FALSE (state->running.load());
    EXPECT_FALSE (state->cancelRequested.load()) << "a new backfill clears an old request";
}

TEST (LibraryBackfillJob, theQuiesceWaitAsksTheBackfillToStopAndWaitsForIt)
{
    LibraryLogCapture log;
    LibraryBackfill::State state;
    // Nothing is running, so the wait succeeds at its first poll with 0 ms logged, yet it still
    // leaves the stop request set.
    EXPECT_TRUE (LibraryBackfill::waitForQuiesce (state));
    EXPECT_EQ (log.count ("backfill quiesced after 0 ms"), 1);
    EXPECT_TRUE (state.cancelRequested.load());

    // A job that stops only at the wait's third poll: it takes the first two
    // requests back, so each one it sees was set by a poll of its own, and
    // stops once the third is set. However slowly either thread runs, the
    // wait has polled three times (slept twice) before it can see the job
    // stopped, and the time it logs is its polls, not a clock reading.
    state.running = true;
    // The wait above left the request set, and the job would otherwise count that old one as its
    // first.
    state.cancelRequested = false;
    std::thread job ([&] {
        for (int taken = 0; taken < 2;)
            if (state.cancelRequested.exchange (false))
                ++taken;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        while (! state.cancelRequested.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        state.running = false;
    });
    EXPECT_TRUE (LibraryBackfill::waitForQuiesce (state));
    job.join();
    const auto lines = log.lines();
    ASSERT_FALSE (lines.empty());
    const int ms = lines.back().fromFirstOccurrenceOf ("after ", false, false).getIntValue();
    // Polls come at 0, 50 and 100 ms, so a job that stops after the third request gives at least
    // 100, in whole steps of 50.
    EXPECT_GE (ms, 100) << "logged before its third poll of 50 ms";
    EXPECT_EQ (ms % 50, 0);
    EXPECT_TRUE (state.cancelRequested.load()) << "the request stays set once the job has stopped";

    // A job that never stops: the wait gives up.
    state.running = true;
    // No thread clears running this time; the small values 10 and 50 keep the wait short, and the
    // logged time equals the limit.
    EXPECT_FALSE (LibraryBackfill::waitForQuiesce (state, 10, 50));
    EXPECT_EQ (log.count ("backfill quiesce TIMEOUT after 50 ms (still running)"), 1);
}
} // namespace LibraryEditsTest
