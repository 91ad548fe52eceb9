/*
 * Exercises the pass that finds which library files lie in the current scope and which match the
 * search, together with the scheduler that starts passes and the caption that names the scope.
 * Test inputs become a request through requestFor. The request then goes through a scheduler,
 * which numbers it and hands back a job, or through jobFor, which builds a generation 1 job by
 * hand. runGalaxyScopePass runs the job against a small library on disk, found by its path. The
 * scheduler's changesFor then turns the result into changes to apply, or into nothing when a newer
 * request has replaced it.
 */
#include "ui/galaxy/host/GalaxyScopePass.h"

#include "library/database/LibraryRows.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace GalaxyScopePassTest
{
using namespace corvane::test;
using Kind = GalaxyScopePassOutcome::Kind;
using Ids = std::set<std::int64_t>;

// A library of five files, closed once built, so that a test may take it
// out of WAL and lock it:
//   /lib/Keys:  "Dream Pad" (120 BPM), "Low Bass" (90), "Wash" (120)
//   /lib/Drums: "Dream Beat" (120), "Kick" (90)
struct ScopeLibrary
{
    explicit ScopeLibrary (int extraKeysFiles = 0)
    {
        path = freshLibraryPath();
        // A local of the constructor, so no connection of the fixture outlives it; a test that
        // changes the journal mode or takes an exclusive lock depends on that.
        CorvaneDatabase db;
        EXPECT_TRUE (db.open (path)) << db.getLastError();
        const auto keys = db.addWatchedFolder ("/lib/Keys", "Keys");
        const auto drums = db.addWatchedFolder ("/lib/Drums", "Drums");
        for (const auto* name : { "Dream Pad", "Low Bass", "Wash" })
            ids[name] = addFile (db, juce::String ("/lib/Keys/") + name + ".mid", keys);
        for (const auto* name : { "Dream Beat", "Kick" })
            ids[name] = addFile (db, juce::String ("/lib/Drums/") + name + ".mid", drums);
        // Names are compared without ".mid"; a stored name with the extension would fall through
        // to 120 and the 90 BPM case would find nothing. This runs before the bulk insert below,
        // so the extra files get no tempo from it.
        execOn (db, "UPDATE midi_files SET tempo = CASE WHEN file_name IN ('Low Bass', 'Kick') THEN 90 ELSE 120 END");
        // The guard matters because the recursive query yields its first row whatever the limit:
        // with 0 it would still insert x00001 into /lib/Keys and spoil the expected folder scope.
        // With 20000 it adds x00001 to x20000. These files are not entered in ids.
        if (extraKeysFiles > 0)
            execOn (db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                            + std::to_string (extraKeysFiles)
                            + ") INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added) "
                              "SELECT printf('x%05d', i), printf('/lib/Keys/x%05d.mid', i), "
                            + std::to_string (keys) + ", 0 FROM n");
    }

    // An unknown name throws from at() instead of passing as a missing id. An empty list gives an
    // empty set, which is what cases without a scope or a search compare against.
    Ids idsOf (const std::vector<const char*>& names) const
    {
        Ids set;
        for (const auto* name : names)
            set.insert (ids.at (name));
        return set;
    }

    juce::String path;
    std::map<juce::String, juce::int64> ids;
};

// Tests fill this by position, as in { true, "dream", 0 }, so the order of the fields must stay as
// it is.
struct Inputs
{
    bool keysFolder = false;
    juce::String search;
    int exactTempo = 0;   // 0: no column filter
};

GalaxyScopeQueries requestFor (const Inputs& in)
{
    GalaxyScopeInputs inputs;
    if (in.keysFolder)
        inputs.scopeQuery.pathPrefixes.add ("/lib/Keys");
    // The text is set in two places, on the inputs and on the query itself; the tests read it back
    // from searchQuery.text.
    inputs.searchText = in.search;
    inputs.searchQuery.text = in.search;
    if (in.exactTempo > 0)
    {
        inputs.columnFilters.tempo.type = 1;
        inputs.columnFilters.tempo.exact = in.exactTempo;
    }
    return makeGalaxyScopeQueries (inputs);
}

// Bypasses the scheduler, so it must supply what the scheduler would: a generation, which the
// expected log lines name as gen 1, and a lowered cancel flag.
GalaxyScopePassJob jobFor (const ScopeLibrary& library, GalaxyScopeQueries request)
{
    GalaxyScopePassJob job;
    job.libraryPath = library.path;
    job.request = std::move (request);
    job.request.generation = 1;
    job.cancel = std::make_shared<std::atomic<bool>> (false);
    return job;
}

TEST (GalaxyScopeScheduler, ThreeSchedulesDuringAPassCauseExactlyOneRerunWithTheThirdRequest)
{
    GalaxyScopeScheduler scheduler;
    auto first = scheduler.schedule (requestFor ({ true, "", 0 }));
    ASSERT_TRUE (first.start.has_value());
    EXPECT_FALSE (first.applyNow.has_value());
    EXPECT_EQ (1, first.start->request.generation);
    // Keeps a share of the first flag, so the test can watch it being raised and later check that
    // the rerun got a different one.
    const auto firstCancel = first.start->cancel;
    EXPECT_FALSE (firstCancel->load());

    // These requests take generations 2, 3 and 4. Each replaces the one waiting before it, so only
    // "d" is left when the pass finishes.
    for (const auto* search : { "b", "c", "d" })
    {
        const auto queued = scheduler.schedule (requestFor ({ true, search, 0 }));
        EXPECT_FALSE (queued.start.has_value()) << search;
        EXPECT_FALSE (queued.applyNow.has_value()) << search;
        EXPECT_TRUE (firstCancel->load()) << "the running pass is told to stop";
    }

    // The first pass still delivers; its result belongs to an old request.
    GalaxyScopeResult firstResult;
    firstResult.generation = 1;
    firstResult.hasScope = true;
    EXPECT_FALSE (scheduler.changesFor (firstResult, true).has_value());

    auto rerun = scheduler.passFinished();
    ASSERT_TRUE (rerun.has_value());
    // Generations count calls to schedule, not passes: this is the second pass, yet it carries
    // number 4.
    EXPECT_EQ (4, rerun->request.generation);
    EXPECT_EQ (juce::String ("d"), rerun->request.searchQuery.text);
    // The rerun needs a flag of its own, since the first is already raised and would stop it too.
    EXPECT_NE (firstCancel, rerun->cancel);
    EXPECT_FALSE (rerun->cancel->load());
    // Handing out the rerun keeps the scheduler busy; it becomes idle only when passFinished is
    // called again and finds nothing waiting.
    EXPECT_TRUE (scheduler.isPassRunning());

    EXPECT_FALSE (scheduler.passFinished().has_value()) << "one rerun, not three";
    EXPECT_FALSE (scheduler.isPassRunning());

    GalaxyScopeResult newest;
    newest.generation = 4;
    newest.hasScope = true;
    EXPECT_TRUE (scheduler.changesFor (newest, true).has_value());
    EXPECT_FALSE (scheduler.changesFor (newest, false).has_value()) << "the list is shown: nothing applied";
}

TEST (GalaxyScopeScheduler, NothingToScopeResetsAtOnceAndLeavesNoPassToRun)
{
    GalaxyScopeScheduler scheduler;
    auto running = scheduler.schedule (requestFor ({ true, "", 0 }));
    ASSERT_TRUE (running.start.has_value());
    EXPECT_FALSE (scheduler.schedule (requestFor ({ false, "a", 0 })).start.has_value());

    // With no folder, search or tempo there is nothing to query, so the answer is a set of changes
    // to apply now, with every flag off, instead of a job.
    const auto cleared = scheduler.schedule (requestFor ({}));
    ASSERT_TRUE (cleared.applyNow.has_value());
    EXPECT_FALSE (cleared.start.has_value());
    EXPECT_FALSE (cleared.applyNow->setScope);
    EXPECT_FALSE (cleared.applyNow->setIdFilter);
    EXPECT_FALSE (cleared.applyNow->showCaption);
    EXPECT_TRUE (running.start->cancel->load());

    // The search request queued before the clearing is dropped with it.
    EXPECT_FALSE (scheduler.passFinished().has_value());
    // The clearing took a number as well (1 running, 2 queued, 3 cleared), so a late result of the
    // first pass no longer carries the current generation.
    EXPECT_EQ (3, scheduler.getGeneration());
}

TEST (GalaxyScopePass, EachSetReachesTheRendererSetOfItsOwnKind)
{
    struct Case
    {
        const char* name;
        Inputs inputs;
        std::vector<const char*> scope;    // expected scope set
        std::vector<const char*> search;   // expected id filter
    };
    // Folder and column filter narrow the scope together, while the search covers the whole
    // library. "dream" therefore finds Dream Beat in /lib/Drums even with /lib/Keys chosen, and 90
    // BPM within /lib/Keys leaves only Low Bass, because Kick lies in the other folder.
    const Case cases[] = {
        { "folder and search", { true, "dream", 0 }, { "Dream Pad", "Low Bass", "Wash" }, { "Dream Pad", "Dream Beat" } },
        { "search alone", { false, "dream", 0 }, {}, { "Dream Pad", "Dream Beat" } },
        { "a column filter alone is a scope", { false, "", 120 }, { "Dream Pad", "Wash", "Dream Beat" }, {} },
        { "folder and column filter", { true, "", 90 }, { "Low Bass" }, {} },
    };

    const ScopeLibrary library;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new scheduler for each case starts again at generation 1, which the expected log lines
        // rely on.
        GalaxyScopeScheduler scheduler;
        auto scheduled = scheduler.schedule (requestFor (c.inputs));
        ASSERT_TRUE (scheduled.start.has_value());
        auto job = std::move (*scheduled.start);
        // The scheduler was never told of a library, so the path is filled in before the job runs.
        job.libraryPath = library.path;
        double now = 100.0;
        job.clock = [&now] { return now; };

        ScopedLogCapture log;
        auto outcome = runGalaxyScopePass (job);
        ASSERT_EQ (Kind::result, outcome.kind);
        const bool hasScope = c.scope.size() > 0;
        const bool hasSearch = c.search.size() > 0;
        EXPECT_TRUE (log.contains ("galaxy scope: pass start (gen 1, scope " + juce::String (hasScope ? 1 : 0)
                                   + ", search " + juce::String (hasSearch ? 1 : 0) + ", filters "
                                   + juce::String (c.inputs.exactTempo > 0 ? 1 : 0) + ")"));

        const auto changes = scheduler.changesFor (outcome.result, true);
        ASSERT_TRUE (changes.has_value());
        EXPECT_EQ (hasScope, changes->setScope);
        EXPECT_EQ (library.idsOf (c.scope), changes->scopeIds);
        EXPECT_EQ (hasScope, changes->showCaption);
        EXPECT_EQ ((int) c.scope.size(), changes->captionCount);
        EXPECT_EQ (hasSearch, changes->setIdFilter);
        EXPECT_EQ (library.idsOf (c.search), changes->filterIds);

        // The clock reads this variable by reference. It stood at 100.0 during the pass, so moving
        // it to 112.5 gives the logged 12.5 ms.
        now = 112.5;
        logGalaxyScopePassDone (outcome.result, job.clock);
        EXPECT_TRUE (log.contains ("galaxy scope: pass done (gen 1) total 12.5 ms"));
    }
}

TEST (GalaxyScopePass, ACopiedRequestReadsOnlyItsOwnFiltersAndSmartCollection)
{
    const ScopeLibrary library;
    auto washOrDream = std::make_unique<FlexibleCollection>();
    washOrDream->id = "wd";
    washOrDream->search_terms = { "wash", "dream" };

    GalaxyScopeInputs inputs;
    inputs.scopeQuery.pathPrefixes.add ("/lib/Keys");
    inputs.scopeQuery.flexibleCollection = washOrDream.get();
    inputs.hasActiveCollections = true;
    inputs.columnFilters.tempo.type = 1;
    inputs.columnFilters.tempo.exact = 120;
    auto original = makeGalaxyScopeQueries (inputs);
    // Even the request as made, never copied, reads only its own records.
    EXPECT_EQ (&original.columnFilters, original.scopeQuery.columnFilters);
    EXPECT_EQ (original.smartCollection.get(), original.scopeQuery.flexibleCollection);
    EXPECT_NE (washOrDream.get(), original.scopeQuery.flexibleCollection);

    GalaxyScopeScheduler scheduler;
    // Scheduling from a named request leaves the original usable, so the changes below can show
    // whether the job still refers to it.
    auto job = std::move (*scheduler.schedule (original).start);
    job.libraryPath = library.path;

    // What the copy was made from changes or goes before the pass runs.
    original.columnFilters.tempo.exact = 90;
    washOrDream->search_terms = { "kick" };

    const auto outcome = runGalaxyScopePass (job);
    ASSERT_EQ (Kind::result, outcome.kind);
    // Within /lib/Keys at 120 BPM, "wash" or "dream" matches these two. Had the job read the
    // changed records, it would have looked there for "kick" at 90 BPM and found nothing.
    EXPECT_EQ (library.idsOf ({ "Dream Pad", "Wash" }), outcome.result.scopeIds);
}

// Takes the library out of WAL, so that another connection's exclusive
// lock shuts readers out; every connection must be closed.
void useRollbackJournal (const ScopeLibrary& library)
{
    // The connection is a temporary that ends with this statement, while the journal mode stays
    // recorded in the file for later connections.
    RawDb (library.path, false).exec ("PRAGMA journal_mode=DELETE");
}

TEST (GalaxyScopePass, AFailedQueryAbortsThePassAndNamesTheQueryThatFailed)
{
    struct Case
    {
        const char* name;
        Inputs inputs;
        bool locked;
        const char* line;   // the specific line; the message follows in the abort line too
        const char* message;
    };
    // One character over the limit, so the query is refused without any lock being involved.
    const auto longSearch = juce::String::repeatedString ("x", BrowseQuery::maxSearchTextLength + 1);
    const Case cases[] = {
        { "locked while reading the scope", { true, "dream", 0 }, true, "DB error while reading scope ids", "database is locked" },
        { "locked while reading filtered ids", { true, "", 120 }, true, "DB error while reading filtered scope ids", "database is locked" },
        { "locked while reading the search", { false, "dream", 0 }, true, "DB error while reading search ids", "database is locked" },
        { "a search the library refuses", { true, longSearch, 0 }, false, "DB error while reading search ids",
          "search text too long (more than 1000 characters)" },
    };

    const ScopeLibrary library;
    useRollbackJournal (library);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto job = jobFor (library, requestFor (c.inputs));
        // Declared outside the callback so that the lock lasts through the queries of the pass and
        // not just until the callback returns.
        std::unique_ptr<RawDb> holder;
        if (c.locked)
            job.connectionOpened = [&] (CorvaneDatabase& db) {
                db.execSqlLogged ("PRAGMA busy_timeout=0");   // fail at once instead of after the wait
                holder = std::make_unique<RawDb> (library.path, false);
                holder->exec ("BEGIN EXCLUSIVE");
            };

        ScopedLogCapture log;
        const auto outcome = runGalaxyScopePass (job);
        // Releases the lock before the next case opens the same library; the case without a lock
        // has no holder.
        if (holder != nullptr)
            holder->exec ("COMMIT");

        EXPECT_EQ (Kind::aborted, outcome.kind);
        EXPECT_TRUE (log.contains ("galaxy scope: " + juce::String (c.line) + " (gen 1, error " + c.message + ")"));
        EXPECT_TRUE (log.contains ("galaxy scope: pass aborted after DB error (gen 1, error " + juce::String (c.message) + ")"));
        EXPECT_FALSE (log.contains ("cancelled"));
        // The first case has both a scope and a search under the lock, so a second line would
        // appear here if the search were still tried.
        EXPECT_EQ (1, log.count ("DB error while reading")) << "a failed scope query skips the search";
    }
}

TEST (GalaxyScopePass, ARaisedCancelFlagStopsTheRunningStatementAndEndsThePassCancelled)
{
    // Enough rows that the scope query runs past the connection's first
    // check of the flag, 10000 steps in.
    const ScopeLibrary library (20000);
    auto job = jobFor (library, requestFor ({ true, "dream", 0 }));
    auto cancel = std::make_shared<std::atomic<bool>> (false);
    job.cancel = cancel;
    // Raised only after opening, so the flag has to interrupt a statement already under way.
    job.connectionOpened = [cancel] (CorvaneDatabase&) { cancel->store (true); };

    ScopedLogCapture log;
    const auto outcome = runGalaxyScopePass (job);
    EXPECT_EQ (Kind::cancelled, outcome.kind);
    // The interrupted statement is logged as a failed step, but the pass must report it as a
    // cancellation and not as a database error.
    EXPECT_TRUE (log.contains ("DB browse ids step failed: interrupted"));
    EXPECT_EQ (1, log.count ("galaxy scope: cancelled (gen 1)"));
    EXPECT_FALSE (log.contains ("DB error while reading"));
    EXPECT_FALSE (log.contains ("pass aborted"));
}

TEST (GalaxyScopePass, APassThatCannotRunPostsOnlyItsFinish)
{
    const ScopeLibrary library;
    {
        auto job = jobFor (library, requestFor ({ true, "", 0 }));
        // The parent folder does not exist either; the pass reports a missing file.
        job.libraryPath = juce::File (library.path).getParentDirectory().getChildFile ("missing/Corvane_Library.db").getFullPathName();
        ScopedLogCapture log;
        EXPECT_EQ (Kind::openFailed, runGalaxyScopePass (job).kind);
        EXPECT_TRUE (log.contains ("galaxy scope: DB open failed (gen 1, error database file not found: " + job.libraryPath + ")"));
    }
    {
        auto job = jobFor (library, requestFor ({ true, "", 0 }));
        job.destroyed = std::make_shared<std::atomic<bool>> (true);
        ScopedLogCapture log;
        EXPECT_EQ (Kind::skipped, runGalaxyScopePass (job).kind);
        // A destroyed host ends the pass before even its start line is logged.
        EXPECT_TRUE (log.lines().empty());
    }
}

TEST (GalaxyScopeCaption, NamesFoldersCollectionsOrBothWithTheCount)
{
    struct Case
    {
        bool folders, collections;
        const char* label;
        const char* value;
    };
    const Case cases[] = {
        { true, false, "Folder: ", "Keys" },
        { false, true, "Collection: ", "Favorites" },
        { true, true, "Folder+Collection: ", "Keys AND Favorites" },
        { false, false, "Collection: ", "" },   // column filters alone
    };
    for (const auto& c : cases)
    {
        // Both names are passed in every case, so the two flags alone decide what is shown. The
        // joining text appears only when both are set, and with neither the label falls back to
        // the collection one with an empty value.
        const auto caption = makeGalaxyScopeCaption ("Keys", "Favorites", c.folders, c.collections, 42, " AND ");
        EXPECT_EQ (juce::String (c.label), caption.label) << c.label << c.value;
        EXPECT_EQ (juce::String (c.value), caption.value) << c.label << c.value;
        EXPECT_EQ (juce::String (" (42)"), caption.countText);
    }
}
} // namespace GalaxyScopePassTest
