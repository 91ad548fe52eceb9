#include "ui/browser/filelist/FileListQueryEngine.h"

#include "support/LogCapture.h"
#include "support/PoolBlocker.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace
{
using corvane::test::pumpUntil;
using Rows = FileListQueryEngine::Rows;

/** A library of `count` files in watched folder 1 plus `extra` in folder 2;
    every third file of folder 1 has the genre "House". */
juce::File makeLibrary (int count, int extra = 0)
{
    // Installed first, as the programs do before any thread of theirs logs:
    // installed by the first line of one pass thread, it would race another
    // reading JUCE's logger pointer.
    CorvaneLog::ensureLogger();
    static int serial = 0;
    auto file = corvane::test::processTestHome()
                    .getChildFile ("filelist-" + juce::String (++serial) + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)))
                    .getChildFile ("db")
                    .getChildFile ("Corvane_Library.db");
    CorvaneDatabase db;
    EXPECT_TRUE (db.open (file.getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
        for (int f = 1; f <= 2; ++f)
            sqlite3_exec (c, ("INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) VALUES ("
                              + std::to_string (f) + ", '/lib/f" + std::to_string (f) + "', 'f', 0, " + std::to_string (f) + ")").c_str(),
                          nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "INSERT INTO midi_files (file_name, file_path, watched_folder_id, genre, date_added) VALUES (?,?,?,?,0)",
                            -1, &s, nullptr);
        for (int i = 0; i < count + extra; ++i)
        {
            const int folder = i < count ? 1 : 2;
            char name[32];
            std::snprintf (name, sizeof (name), "file %05d", i);
            const auto path = "/lib/f" + std::to_string (folder) + "/" + name + ".mid";
            sqlite3_reset (s);
            sqlite3_bind_text (s, 1, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (s, 2, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int (s, 3, folder);
            sqlite3_bind_text (s, 4, folder == 1 && i % 3 == 0 ? "House" : "", -1, SQLITE_STATIC);
            EXPECT_EQ (sqlite3_step (s), SQLITE_DONE) << sqlite3_errmsg (c);
        }
        sqlite3_finalize (s);
        EXPECT_EQ (sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    });
    return file;
}

class FakeHost final : public FileListQueryHost
{
public:
    explicit FakeHost (juce::File f) : file (std::move (f)) {}
    juce::File getLibraryDatabaseFile() const override { return file; }
    bool isLibraryScanning() const override { return false; }
    juce::int64 getLastLibraryContentSeq() const override { return 1; }
    juce::uint32 getRegistryLibraryChangeCounter() const override { return 0; }
    void noteForegroundActivity() override { ++foregroundStamps; }

    juce::File file;
    int foregroundStamps = 0;
};

/** What an engine told its owner, in order. */
struct Recorder
{
    struct PassDone
    {
        int generation;
        juce::int64 total;
        size_t rows;
    };
    juce::StringArray events;
    std::vector<PassDone> passes;
    std::vector<std::pair<int, juce::int64>> provisional;   // generation, lower bound
    size_t provisionalRows = 0;
    std::vector<juce::int64> provisionalIds;
    std::map<int, size_t> pagesLoaded;
    std::vector<int> pagesFailed;
    int idle = 0;
    std::vector<bool> busy;

    void attach (FileListQueryEngine& e)
    {
        e.onPassDone = [this] (int g, juce::int64 total, juce::int64, juce::int64, juce::int64, juce::int64, double, Rows rows) {
            events.add ("done");
            passes.push_back ({ g, total, rows.size() });
        };
        e.onProvisionalPage = [this] (int g, juce::int64 lowerBound, Rows rows) {
            events.add ("provisional");
            provisional.emplace_back (g, lowerBound);
            provisionalRows = rows.size();
            provisionalIds.clear();
            for (auto& r : rows)
                provisionalIds.push_back (r.id);
        };
        e.onPageLoaded = [this] (int page, Rows rows) { pagesLoaded[page] = rows.size(); };
        e.onPageFailed = [this] (int page) { pagesFailed.push_back (page); };
        e.onPassIdle = [this] { events.add ("idle"); ++idle; };
        e.onPassBusy = [this] (bool willRetry) { events.add ("busy"); busy.push_back (willRetry); };
    }
};

/** One result tab: its flags, its engine and what the engine said. */
struct Tab
{
    Tab (FileListQueryPools& pools, FakeHost& host, FileListQueryEngine::Flag quiesced = nullptr)
        : engine (pools, host, closed, quiesced != nullptr ? quiesced : std::make_shared<std::atomic<bool>> (false))
    {
        recorder.attach (engine);
    }
    ~Tab()
    {
        closed->store (true);
        engine.interruptRunning();
    }

    void refresh (BrowseQuery q = {})
    {
        engine.setQuery (std::move (q), {}, false);
        engine.cancel();
        engine.requestRefresh();
    }

    bool waitIdle (int count = 1) { return pumpUntil ([&] { return recorder.idle >= count; }); }

    FileListQueryEngine::Flag closed = std::make_shared<std::atomic<bool>> (false);
    FileListQueryEngine engine;
    Recorder recorder;
};

using corvane::test::PoolBlocker;

/** Occupies a pool thread until the pool asks its jobs to stop (a drain). */
struct StoppableBlocker final : juce::ThreadPoolJob
{
    StoppableBlocker() : juce::ThreadPoolJob ("blocker") {}
    JobStatus runJob() override
    {
        while (! shouldExit())
            juce::Thread::sleep (1);
        return jobHasFinished;
    }
    static void occupy (juce::ThreadPool& pool)
    {
        for (int i = 0; i < pool.getNumThreads(); ++i)
            pool.addJob (new StoppableBlocker(), true);
        pumpUntil ([&] { return pool.getNumJobs() == pool.getNumThreads() && pool.isJobRunning (pool.getJob (pool.getNumThreads() - 1)); });
    }
};

/** Another connection that takes the library file for itself, as a second
    process would, until released. Taken before any reader has it open. */
struct LibraryLock
{
    explicit LibraryLock (const juce::File& file)
    {
        EXPECT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &holder), SQLITE_OK);
        EXPECT_EQ (sqlite3_exec (holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM midi_files;",
                                 nullptr, nullptr, nullptr),
                   SQLITE_OK);
    }
    ~LibraryLock() { release(); }

    void release()
    {
        if (holder == nullptr)
            return;
        sqlite3_exec (holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close (holder);
        holder = nullptr;
    }
    bool isHeld() const { return holder != nullptr; }

    sqlite3* holder = nullptr;
};
} // namespace

TEST (FileListQueryEngine, morePagesThanOneGiveAProvisionalPageThenTheCount)
{
    FakeHost host (makeLibrary (500, 1));
    FileListQueryPools pools;
    Tab tab (pools, host);

    tab.refresh();
    ASSERT_TRUE (tab.waitIdle());
    const int gen = tab.engine.getGeneration();
    ASSERT_EQ (tab.recorder.provisional.size(), 1u);
    EXPECT_EQ (tab.recorder.provisional[0], std::make_pair (gen, (juce::int64) 501));
    EXPECT_EQ (tab.recorder.provisionalRows, 500u);
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 501);
    EXPECT_EQ (tab.recorder.passes[0].rows, 0u);
    EXPECT_EQ (tab.recorder.events, juce::StringArray ({ "provisional", "done", "idle" }));

    // Exactly one page: no provisional page, the rows come with the result.
    BrowseQuery onePage;
    onePage.folderIds = { 1 };
    tab.refresh (onePage);
    ASSERT_TRUE (tab.waitIdle (2));
    EXPECT_EQ (tab.recorder.provisional.size(), 1u);
    ASSERT_EQ (tab.recorder.passes.size(), 2u);
    EXPECT_EQ (tab.recorder.passes[1].total, 500);
    EXPECT_EQ (tab.recorder.passes[1].rows, 500u);

    tab.engine.requestPage (1);
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesLoaded.count (1) > 0; }));
    EXPECT_EQ (tab.recorder.pagesLoaded[1], 0u);
    EXPECT_EQ (host.foregroundStamps, 1);
}

TEST (FileListQueryEngine, aGenreQueryShowsItsFirstPageBeforeItsIdListIsComplete)
{
    // 1503 files, every third "House": 501 matches, one more than a page.
    FakeHost host (makeLibrary (1503));
    FileListQueryPools pools;
    BrowseQuery house;
    house.genre = "House";

    Tab tab (pools, host);
    std::vector<bool> slowExpected;
    tab.engine.onPassStarting = [&] (bool slow) { slowExpected.push_back (slow); };
    tab.refresh (house);
    ASSERT_TRUE (tab.waitIdle());
    EXPECT_EQ (slowExpected, std::vector<bool> { true });
    EXPECT_EQ (tab.recorder.events, juce::StringArray ({ "provisional", "done", "idle" }));
    ASSERT_EQ (tab.recorder.provisional.size(), 1u);
    EXPECT_EQ (tab.recorder.provisional[0].second, 501);
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 501);
    EXPECT_EQ (tab.recorder.passes[0].rows, 0u);

    // The list kept for the pages begins with the rows already shown.
    const auto ids = tab.engine.getIdList();
    ASSERT_NE (ids, nullptr);
    ASSERT_EQ (ids->size(), 501u);
    EXPECT_EQ (std::vector<juce::int64> (ids->begin(), ids->begin() + 500), tab.recorder.provisionalIds);
    tab.engine.requestPage (1);
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesLoaded.count (1) > 0; }));
    EXPECT_EQ (tab.recorder.pagesLoaded[1], 1u);
}

TEST (FileListQueryEngine, aGenreQueryIsResolvedOnceIntoACachedIdList)
{
    FakeHost host (makeLibrary (1500));
    FileListQueryPools pools;
    corvane::test::ScopedLogCapture log;

    BrowseQuery house;
    house.genre = "House";
    {
        // 500 matches: the first page is the whole list, and comes with the
        // result; its ids are the list kept and cached.
        Tab first (pools, host);
        std::vector<bool> slowExpected;
        first.engine.onPassStarting = [&] (bool slow) { slowExpected.push_back (slow); };
        first.refresh (house);
        ASSERT_TRUE (first.waitIdle());
        ASSERT_EQ (first.recorder.passes.size(), 1u);
        EXPECT_EQ (first.recorder.passes[0].total, 500);
        EXPECT_EQ (first.recorder.passes[0].rows, 500u);
        EXPECT_TRUE (first.recorder.provisional.empty());
        EXPECT_EQ (slowExpected, std::vector<bool> { true });
        ASSERT_NE (first.engine.getIdList(), nullptr);
        EXPECT_EQ (first.engine.getIdList()->size(), 500u);

        first.engine.requestPage (0);
        ASSERT_TRUE (pumpUntil ([&] { return first.recorder.pagesLoaded.count (0) > 0; }));
        EXPECT_EQ (first.recorder.pagesLoaded[0], 500u);
    }

    // Another tab with the same query takes the list from the cache: no SQL,
    // so no first page either; every row comes by page.
    Tab second (pools, host);
    second.refresh (house);
    ASSERT_TRUE (second.waitIdle());
    ASSERT_EQ (second.recorder.passes.size(), 1u);
    EXPECT_EQ (second.recorder.passes[0].total, 500);
    EXPECT_EQ (second.recorder.passes[0].rows, 0u);
    EXPECT_TRUE (second.recorder.provisional.empty());

    const auto lines = log.lines();
    auto indexOf = [&] (const juce::String& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].contains (text))
                return (int) i;
        return -1;
    };
    const int miss = indexOf ("file-list query: idcache miss");
    const int hit = indexOf ("file-list query: idcache HIT");
    ASSERT_GE (miss, 0);
    EXPECT_GT (hit, miss);
    // Each pass starts and delivers its total; the line that reports a
    // finished pass is the window's, written once it has installed the result.
    EXPECT_EQ (log.count ("file-list query: pass start (gen 1"), 2);
    EXPECT_EQ (log.count ("pass done"), 0);
}

TEST (FileListQueryEngine, aCancelledPassEndsWithOnlyItsIdleNotice)
{
    FakeHost host (makeLibrary (600));
    FileListQueryPools pools;
    Tab tab (pools, host);

    tab.refresh();
    tab.engine.cancel();
    ASSERT_TRUE (tab.waitIdle());
    EXPECT_EQ (tab.recorder.events, juce::StringArray ({ "idle" }));
    EXPECT_FALSE (tab.engine.isRunning());
}

TEST (FileListQueryEngine, whileQuiescedNeitherPassesNorPagesStart)
{
    FakeHost host (makeLibrary (10));
    FileListQueryPools pools;
    auto quiesced = std::make_shared<std::atomic<bool>> (true);
    Tab tab (pools, host, quiesced);
    bool starting = false;
    tab.engine.onPassStarting = [&] (bool) { starting = true; };

    tab.refresh();
    tab.engine.requestPage (0);
    EXPECT_FALSE (tab.engine.isRunning());
    EXPECT_FALSE (starting);
    EXPECT_EQ (pools.getPassPool().getNumJobs(), 0);
    EXPECT_EQ (pools.getPagePool().getNumJobs(), 0);
    EXPECT_EQ (host.foregroundStamps, 0);

    // Resumed: the refresh that could not start is owed.
    quiesced->store (false);
    EXPECT_TRUE (tab.engine.resumeAfterInterrupt());
}

TEST (FileListQueryEngine, aPageAskedForWhileQuiescedLoadsAtResume)
{
    FakeHost host (makeLibrary (1200));
    FileListQueryPools pools;
    auto quiesced = std::make_shared<std::atomic<bool>> (false);
    Tab tab (pools, host, quiesced);
    tab.refresh();
    ASSERT_TRUE (tab.waitIdle());

    // The table paints during the swap and counts page 1 as requested.
    quiesced->store (true);
    tab.engine.requestPage (1);
    EXPECT_EQ (pools.getPagePool().getNumJobs(), 0);

    quiesced->store (false);
    EXPECT_FALSE (tab.engine.resumeAfterInterrupt());
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesLoaded.count (1) > 0; }));
    EXPECT_EQ (tab.recorder.pagesLoaded[1], 500u);
}

TEST (FileListQueryEngine, anInterruptedTabShownAgainLoadsItsPages)
{
    FakeHost host (makeLibrary (1200));
    FileListQueryPools pools;
    Tab tab (pools, host);

    // The pass and the page are interrupted before they can run (a tab
    // switch away); a page free to run could load before the interrupt.
    {
        PoolBlocker blocked (pools.getPassPool(), FileListQueryPools::passThreads);
        PoolBlocker pagesBlocked (pools.getPagePool(), FileListQueryPools::pageThreads);
        tab.refresh();
        tab.engine.requestPage (0);
        tab.engine.interruptRunning();
    }
    ASSERT_TRUE (tab.waitIdle());
    ASSERT_TRUE (pumpUntil ([&] { return ! tab.recorder.pagesFailed.empty(); }));
    EXPECT_TRUE (tab.recorder.passes.empty());
    EXPECT_TRUE (tab.engine.isLastPassUnfinished());

    // Without a fresh page flag every later page would fail the same way.
    tab.engine.requestPage (1);
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesFailed.size() == 2; }));

    // Shown again: the owner learns the pass did not finish, and pages load.
    EXPECT_TRUE (tab.engine.resumeAfterInterrupt());
    tab.engine.requestPage (1);
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesLoaded.count (1) > 0; }));
    EXPECT_EQ (tab.recorder.pagesLoaded[1], 500u);

    tab.engine.requestRefresh();
    ASSERT_TRUE (tab.waitIdle (2));
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 1200);
    EXPECT_FALSE (tab.engine.resumeAfterInterrupt());
}

TEST (FileListQueryEngine, aLockedLibraryIsRetriedAndGivesRowsOnceReleased)
{
    const auto file = makeLibrary (20);
    FakeHost host (file);
    FileListQueryPools pools;
    Tab tab (pools, host);

    // Another connection takes the file for itself.
    sqlite3* holder = nullptr;
    ASSERT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &holder), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM midi_files;",
                             nullptr, nullptr, nullptr),
               SQLITE_OK);

    tab.refresh();
    ASSERT_TRUE (pumpUntil ([&] { return ! tab.recorder.busy.empty(); }, 60000));
    EXPECT_TRUE (tab.recorder.busy[0]);
    EXPECT_TRUE (tab.recorder.passes.empty());   // the owner keeps its rows meanwhile

    sqlite3_exec (holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close (holder);

    ASSERT_TRUE (tab.waitIdle());
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 20);
    EXPECT_EQ (tab.recorder.events.indexOf ("done"), tab.recorder.events.size() - 2);
}

TEST (FileListQueryEngine, aPassAndAPageADrainRemovedBeforeTheyRanStillEndAndTheTabLoadsAfterResume)
{
    FakeHost host (makeLibrary (1200));
    FileListQueryPools pools;
    auto quiesced = std::make_shared<std::atomic<bool>> (false);
    Tab tab (pools, host, quiesced);

    // The swap barrier comes while the pass and a page still wait in their pools.
    StoppableBlocker::occupy (pools.getPassPool());
    StoppableBlocker::occupy (pools.getPagePool());
    tab.refresh();
    tab.engine.requestPage (0);
    quiesced->store (true);
    pools.interruptEngines();
    EXPECT_TRUE (pools.drain());

    ASSERT_TRUE (tab.waitIdle());
    EXPECT_FALSE (tab.engine.isRunning());
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesFailed == std::vector<int> { 0 }; }));
    EXPECT_TRUE (tab.recorder.passes.empty());

    // Resumed: the unfinished pass is run again, as a refresh would.
    quiesced->store (false);
    ASSERT_TRUE (tab.engine.resumeAfterInterrupt());
    tab.refresh();
    ASSERT_TRUE (tab.waitIdle (2));
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 1200);
}

TEST (FileListQueryEngine, aPassKeepsRetryingWhileTheLibraryStaysLockedAndACancelEndsTheRetries)
{
    const auto file = makeLibrary (20);
    FakeHost host (file);
    FileListQueryPools pools;
    Tab tab (pools, host);

    // Locked for more attempts than a pass used to make before giving up.
    {
        LibraryLock lock (file);
        tab.refresh();
        ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.busy.size() >= 5 || tab.recorder.idle > 0; }, 60000));
        EXPECT_EQ (tab.recorder.idle, 0);
        EXPECT_EQ (tab.recorder.busy, std::vector<bool> (tab.recorder.busy.size(), true));
        EXPECT_TRUE (tab.recorder.passes.empty());
        EXPECT_TRUE (tab.engine.isRunning());
    }
    ASSERT_TRUE (tab.waitIdle());
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 20);
    EXPECT_EQ (tab.recorder.events.indexOf ("done"), tab.recorder.events.size() - 2);

    // Cancelled while it waits for the lock: only its idle notice follows.
    // The lock is taken as before, while no connection of the window holds
    // the file (the pass handed its connection back to the pools).
    pools.closePageConnection();
    LibraryLock lock (file);
    tab.refresh();
    const auto busyBefore = tab.recorder.busy.size();
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.busy.size() > busyBefore; }, 60000));
    const int mark = tab.recorder.events.size();
    tab.engine.cancel();
    ASSERT_TRUE (tab.waitIdle (2));
    EXPECT_TRUE (lock.isHeld());
    EXPECT_EQ (juce::StringArray (tab.recorder.events.begin() + mark, tab.recorder.events.size() - mark), juce::StringArray ({ "idle" }));
    EXPECT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_FALSE (tab.engine.isRunning());
}

TEST (FileListQueryEngine, passesWaitingForALockedLibraryLeaveThePassThreadsToOtherTabs)
{
    const auto lockedFile = makeLibrary (20);
    FakeHost lockedHost (lockedFile);
    FakeHost freeHost (makeLibrary (30));
    FileListQueryPools pools;
    Tab first (pools, lockedHost), second (pools, lockedHost), other (pools, freeHost);

    // As many retrying passes as there are pass threads.
    LibraryLock lock (lockedFile);
    first.refresh();
    second.refresh();
    ASSERT_TRUE (pumpUntil ([&] { return ! first.recorder.busy.empty() && ! second.recorder.busy.empty(); }, 60000));

    other.refresh();
    ASSERT_TRUE (other.waitIdle());
    ASSERT_EQ (other.recorder.passes.size(), 1u);
    EXPECT_EQ (other.recorder.passes[0].total, 30);
    // The locked tabs were still waiting for their lock meanwhile.
    EXPECT_EQ (first.recorder.idle + second.recorder.idle, 0);
    EXPECT_TRUE (lock.isHeld());
}

TEST (FileListQueryEngine, aMissingMembershipIsRequestedByTheAttemptThatFindsItAfterABusyStart)
{
    const auto file = makeLibrary (20);
    FlexibleCollection collection;
    collection.id = "in-path";
    collection.search_terms = { "file" };
    collection.search_in_file_path = true;
    ASSERT_TRUE (collection.needsMembershipBuild());
    juce::int64 ref = -1;
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (file.getFullPathName()));
        ref = db.internCollectionKey (collection);
        ASSERT_GT (ref, 0);
    }

    FakeHost host (file);
    FileListQueryPools pools;
    Tab tab (pools, host);
    std::vector<juce::int64> requested;
    tab.engine.onMembershipMissing = [&] (juce::int64 r, FlexibleCollection, juce::String) { requested.push_back (r); };

    BrowseQuery q;
    q.flexibleCollection = &collection;
    {
        // The first attempt cannot even open the library.
        LibraryLock lock (file);
        tab.refresh (q);
        ASSERT_TRUE (pumpUntil ([&] { return ! tab.recorder.busy.empty(); }, 60000));
        EXPECT_TRUE (requested.empty());
    }
    ASSERT_TRUE (tab.waitIdle());
    EXPECT_EQ (requested, std::vector<juce::int64> { ref });
    ASSERT_EQ (tab.recorder.passes.size(), 1u);
    EXPECT_EQ (tab.recorder.passes[0].total, 20);
}

TEST (FileListQueryEngine, aPageThatCannotReachALockedLibraryFailsAndPagesAskedRightAfterWaitForThePause)
{
    const auto file = makeLibrary (20);
    FakeHost host (file);
    FileListQueryPools pools;
    Tab tab (pools, host);

    LibraryLock lock (file);
    tab.engine.requestPage (0);
    ASSERT_TRUE (pumpUntil ([&] { return ! tab.recorder.pagesFailed.empty(); }, 60000));
    EXPECT_EQ (tab.recorder.pagesFailed, std::vector<int> { 0 });

    // A table asks again at its next paint: nothing is queued for the page
    // thread while the pause lasts.
    {
        PoolBlocker blocked (pools.getPagePool(), FileListQueryPools::pageThreads);
        tab.engine.requestPage (0);
        tab.engine.requestPage (1);
        EXPECT_EQ (pools.getPagePool().getNumJobs(), FileListQueryPools::pageThreads);
    }

    // Asked again at every failure, the page loads once the lock is gone.
    tab.engine.onPageFailed = [&] (int page) {
        tab.recorder.pagesFailed.push_back (page);
        tab.engine.requestPage (page);
    };
    lock.release();
    ASSERT_TRUE (pumpUntil ([&] { return tab.recorder.pagesLoaded.count (0) > 0 && tab.recorder.pagesLoaded.count (1) > 0; }, 60000));
    EXPECT_EQ (tab.recorder.pagesLoaded[0], 20u);
    EXPECT_EQ (tab.recorder.pagesLoaded[1], 0u);
}

TEST (FileListQueryEngine, aFirstPageInNameOrderWalksTheNamesWhenTheMatchesAreDenseForTheLibrarysSize)
{
    // 3000 files, ids in name order: walking the names finds a page sooner
    // than sorting every match from sqrt (501 x 3000) = 1226 matches on,
    // far fewer than the 20,000 the probes stop at.
    const auto file = makeLibrary (3000);
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (file.getFullPathName()));
        db.withConnection ([] (sqlite3* c) {
            ASSERT_EQ (sqlite3_exec (c, "UPDATE midi_files SET midi_classification = CASE WHEN id % 2 = 0 THEN 'bass' "
                                        "WHEN id % 10 = 1 THEN 'lead' ELSE 'pad' END, "
                                        "key = CASE WHEN id % 2 = 0 THEN 'C maj' ELSE 'D min' END",
                                     nullptr, nullptr, nullptr),
                       SQLITE_OK);
        });
    }
    FakeHost host (file);
    FileListQueryPools pools;

    struct Case
    {
        const char* name;
        std::function<void (BrowseQuery&, BrowseColumnFilters&)> set;
        const char* probeLine;
        bool dense;
        int matches;
        int firstId, idStep;
    };
    const Case cases[] = {
        { "a type in half the files", [] (BrowseQuery&, BrowseColumnFilters& f) { f.type.values = { "bass" }; },
          "file-list query: filter density probe 1226 -> hint 1", true, 1500, 2, 2 },
        { "a rare type", [] (BrowseQuery&, BrowseColumnFilters& f) { f.type.values = { "lead" }; },
          "file-list query: filter density probe 300 -> hint 0", false, 300, 1, 10 },
        { "a key root in half the files", [] (BrowseQuery& q, BrowseColumnFilters&) { q.keyRoot = "C"; },
          "file-list query: key density probe 1226 -> hint 1", true, 1500, 2, 2 },
        { "a key filter in half the files", [] (BrowseQuery&, BrowseColumnFilters& f) { f.key.roots = { 0 }; },
          "file-list query: filter density probe 1226 -> hint 1", true, 1500, 2, 2 },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedLogCapture log;
        Tab tab (pools, host);
        BrowseQuery q;
        BrowseColumnFilters filters;
        c.set (q, filters);
        tab.engine.setQuery (q, filters, filters.isAnyActive());
        tab.engine.cancel();
        tab.engine.requestRefresh();
        ASSERT_TRUE (tab.waitIdle()) << c.name;
        EXPECT_EQ (log.count (c.probeLine), 1) << c.name;
        // The hint stays with the tab's query for its later pages.
        EXPECT_EQ (tab.engine.getQuery().denseScopeHint, c.dense) << c.name;

        ASSERT_EQ (tab.recorder.passes.size(), 1u) << c.name;
        EXPECT_EQ (tab.recorder.passes[0].total, c.matches) << c.name;
        // The first page holds the first matches by name, however it was read.
        std::vector<juce::int64> firstPage;
        for (int i = 0; i < std::min (c.matches, 500); ++i)
            firstPage.push_back (c.firstId + i * c.idStep);
        if (c.matches > 500)
        {
            EXPECT_EQ (tab.recorder.provisionalIds, firstPage) << c.name;
        }
        else
        {
            EXPECT_EQ (tab.recorder.passes[0].rows, firstPage.size()) << c.name;
        }
        if (const auto ids = tab.engine.getIdList())
        {
            EXPECT_EQ (std::vector<juce::int64> (ids->begin(), ids->begin() + (long) firstPage.size()), firstPage) << c.name;
        }
    }
}

TEST (FileListQueryEngine, aPassHandsItsConnectionBackForTheNextOne)
{
    FakeHost host (makeLibrary (20));
    FileListQueryPools pools;
    const auto connections = pools.getPassConnections();
    Tab tab (pools, host);

    tab.refresh();
    ASSERT_TRUE (tab.waitIdle());
    EXPECT_EQ (connections->getNumKept(), 1u);
    tab.refresh();
    ASSERT_TRUE (tab.waitIdle (2));
    EXPECT_EQ (connections->getNumKept(), 1u);
    ASSERT_EQ (tab.recorder.passes.size(), 2u);
    EXPECT_EQ (tab.recorder.passes[1].total, 20);

    // The swap barrier lets go of the file; the next pass opens it again.
    EXPECT_TRUE (pools.drain());
    EXPECT_EQ (connections->getNumKept(), 0u);
    tab.refresh();
    ASSERT_TRUE (tab.waitIdle (3));
    EXPECT_EQ (tab.recorder.passes.back().total, 20);
    EXPECT_EQ (connections->getNumKept(), 1u);
}
