// The window's collection counts over a real library in a temporary data
// root: the one-time large-library prompt, a rating that recounts only the
// static group, one pass at open that the list's first read does not undo,
// counts that follow a scan's batch while the scan settles, and membership
// builds that drop stale requests and refresh the list of the collection
// they built.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "library/database/rules/FlexibleCollectionSignature.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include "support/InstrumentedWaits.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/folders/counts/CollectionCountCache.h"
#include "ui/folders/counts/CountForeground.h"
#include "ui/inspector/output/OutputChoice.h"

#include <sqlite3.h>

#include <atomic>

#include <gtest/gtest.h>

namespace
{
using corvane::test::pumpUntil;

// A count pass over half a million files takes tens of seconds on a loaded
// machine (minutes in an instrumented build); the wait only bounds how long
// a broken pass hangs the run.
constexpr int passWaitMs = 300000 * corvane::test::instrumentedWaitFactor;

juce::String libraryPath() { return getLibraryDatabaseFile (getAppDataRoot()).getFullPathName(); }

/** Files `first` to `last` below /lib/f1, the first `basses` of the library
    classified as bass; their genre and time signature are filled, so the
    start-up backfill has nothing to read. */
void addFiles (int first, int last, int basses = 0)
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (libraryPath()));
    db.withConnection ([&] (sqlite3* c) {
        const auto sql = "INSERT OR IGNORE INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
                         "VALUES (1, '/lib/f1', 'f1', 0, 1);"
                         "WITH RECURSIVE n(i) AS (SELECT " + juce::String (first) + " UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + juce::String (last) + ") "
                         "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, midi_classification, "
                         "genre, time_signature) "
                         "SELECT 'f' || i || '.mid', '/lib/f1/f' || i || '.mid', 1, 0, CASE WHEN i <= " + juce::String (basses)
                         + " THEN 'bass' END, '', '4/4' FROM n;";
        char* error = nullptr;
        EXPECT_EQ (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free (error);
    });
}

/** `count` files below /lib/f1, `basses` of them classified as bass. */
void makeLibrary (int count, int basses = 0) { addFiles (1, count, basses); }

/** The window's clock: the real one until a test fixes it. */
struct WindowClock
{
    std::atomic<double> fixedMs { -1.0 };
    double now() const
    {
        const auto fixed = fixedMs.load();
        return fixed >= 0.0 ? fixed : juce::Time::getMillisecondCounterHiRes();
    }
};

int openDialogs (juce::Component& window)
{
    int n = 0;
    for (auto* child : window.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            n += dialog->getMessageLabel().getText().contains ("Counting files for collections") ? 1 : 0;
    return n;
}

class CollectionCountsWindow : public ::testing::Test
{
protected:
    void openLibrary (int files, int basses = 0)
    {
        CorvaneLog::ensureLogger();
        makeLibrary (files, basses);
        processor = std::make_unique<CorvaneMasterProcessor>();
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/v.json"));
        processor->library().initLibraryDatabase();
        EXPECT_TRUE (pumpUntil ([&] { return startupLog.count ("backfill: done") == 1; },
                               120000 * corvane::test::instrumentedWaitFactor));
        corvane::test::deliverPendingMessages();
    }

    ~CollectionCountsWindow() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    void openWindow()
    {
        CorvaneBrowseEditor::Seams seams;
        seams.clockMs = [this] { return clock.now(); };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    }

    /** Stores the smart collection of the files classified as bass, which is
        answered from its built membership. */
    FlexibleCollection storeBassCollection()
    {
        FlexibleCollection basses;
        basses.id = "basses";
        basses.use_search_terms = false;
        basses.ai_classification_types.add ("bass");
        processor->library().getFlexibleCollections()[basses.id] = basses;
        return basses;
    }

    bool waitForStaticCounts()
    {
        return pumpUntil ([&] {
            return editor->counts().getCollectionCountCache().isValid (CollectionCountCache::Group::staticGroup)
                && ! editor->counts().isCountPassRunning();
        }, passWaitMs);
    }

    WindowClock clock;
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};
} // namespace

TEST_F (CollectionCountsWindow, ALibraryAbove500000FilesOffersToSwitchCountingOffOnce)
{
    // 500,000 files offer nothing (the threshold's own test); a library just
    // above it is slow to build, so the window sees only that one.
    openLibrary (500001);
    // The prompt follows the static counts. The stored smart collections
    // would each be matched file by file, half a million times, which is
    // most of this test's time (and under ThreadSanitizer more than any
    // wait): the library keeps none.
    processor->library().getFlexibleCollections().clear();
    openWindow();

    editor->counts().setFlexibleGroupExpanded (true);
    ASSERT_TRUE (waitForStaticCounts());
    EXPECT_EQ (editor->counts().collectionCountFor ("static:all"), 500001);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (openDialogs (*editor), 1);
    EXPECT_TRUE (BrowseSettings::getLargeLibraryCountTipShown (settings));

    // Counted again (a rating): the prompt is not offered a second time.
    corvane::test::ScopedLogCapture log;
    editor->counts().onFileEditStored();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("collection counts: pass done") == 1; }, passWaitMs));
    ASSERT_TRUE (waitForStaticCounts());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (openDialogs (*editor), 1);
}

TEST_F (CollectionCountsWindow, RatingAFileRecountsOnlyTheStaticGroup)
{
    openLibrary (30);
    corvane::test::ScopedLogCapture log;
    openWindow();   // the list it builds asks for the first pass
    editor->counts().setFlexibleGroupExpanded (false);
    ASSERT_TRUE (waitForStaticCounts());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (log.count ("collection counts: pass start (gen 1, static 1, keyGenre 1, "), 1);
    EXPECT_EQ (log.count ("collection counts: pass start ("), 1) << "opening the window counts once";
    EXPECT_EQ (editor->counts().collectionCountFor ("static:all"), 30);

    editor->counts().onFileEditStored();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("collection counts: pass done (gen 2)") == 1; }, 60000));
    EXPECT_EQ (log.count ("collection counts: pass start (gen 2, static 1, keyGenre 0, flexible 0)"), 1);
    EXPECT_EQ (log.count ("collection counts: key+genre "), 1) << "keys and genres were counted once";
}

TEST_F (CollectionCountsWindow, TheFirstListReadOfTheWindowDoesNotUndoItsCountPass)
{
    openLibrary (30);
    corvane::test::ScopedLogCapture log;
    openWindow();

    // The list's first read reports itself slow, as it does on a large
    // library: counting must not have started under it only to give way.
    auto* engine = editor->fileList().getActiveEngine();
    ASSERT_TRUE (engine != nullptr && engine->isRunning() && engine->onPassSlow != nullptr);
    engine->onPassSlow();
    ASSERT_TRUE (waitForStaticCounts());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (log.count ("collection counts: YIELDED"), 0);
    EXPECT_EQ (log.count ("collection counts: pass start ("), 1) << "opening the window counts once";
    EXPECT_EQ (editor->counts().collectionCountFor ("static:all"), 30);
}

TEST_F (CollectionCountsWindow, CountsFollowAScanBatchWhileTheScanSettles)
{
    openLibrary (30);
    clock.fixedMs = 10000.0;
    openWindow();
    ASSERT_TRUE (waitForStaticCounts());
    ASSERT_EQ (editor->counts().collectionCountFor ("static:unrated"), 30);

    // A scan stores a batch of five files and tells the window.
    auto& library = processor->library();
    const auto counterBefore = library.getRegistryLibraryChangeCounter();
    library.setLastScanActivityForTesting (juce::Time::currentTimeMillis());
    addFiles (31, 35);
    corvane::test::ScopedLogCapture log;
    clock.fixedMs = 10100.0;
    library.notifyLibraryChanged (false);
    ASSERT_NE (library.getRegistryLibraryChangeCounter(), counterBefore);
    EXPECT_EQ (log.count ("collection counts: refresh DEFERRED (scan active/settling)"), 1)
        << "a pass right after the last one keeps its distance";
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->fileList().getActiveEngine()->isRunning(); }, 60000));

    // The window's clock moves on in steps while the scan goes on, up to a
    // second after the batch: the count starts on the way.
    double startedAt = -1.0;
    for (double t = 10200.0; t <= 11100.0 && startedAt < 0.0; t += 100.0)
    {
        clock.fixedMs = t;
        library.setLastScanActivityForTesting (juce::Time::currentTimeMillis());
        editor->counts().resumeDeferredCountWork();
        corvane::test::deliverPendingMessages();
        if (editor->counts().isCountPassRunning() || ! editor->counts().isCountPassDeferred())
            startedAt = t;
    }
    ASSERT_GE (startedAt, 0.0) << "counting waited for the scan to settle";
    EXPECT_EQ (log.count ("collection counts: refresh RESUMED"), 1);
    ASSERT_TRUE (waitForStaticCounts());
    EXPECT_EQ (editor->counts().collectionCountFor ("static:all"), 35);
    EXPECT_EQ (editor->counts().collectionCountFor ("static:unrated"), 35);
}

TEST_F (CollectionCountsWindow, CountingWaitsWhileAScanSettlesAndAStaleQueuedBuildIsDropped)
{
    openLibrary (20, 4);
    const auto basses = storeBassCollection();
    clock.fixedMs = 5000.0;
    openWindow();
    ASSERT_TRUE (waitForStaticCounts());

    // A scan runs: a count asked for right after a pass waits its turn.
    corvane::test::ScopedLogCapture log;
    processor->library().setLastScanActivityForTesting (juce::Time::currentTimeMillis());
    clock.fixedMs = 5100.0;
    editor->counts().onFileEditStored();
    EXPECT_EQ (log.count ("collection counts: refresh DEFERRED (scan active/settling)"), 1);
    EXPECT_TRUE (editor->counts().isCountPassDeferred());

    // A request made for an older library content is dropped when its turn comes.
    clock.fixedMs = -1.0;
    processor->library().setLastScanActivityForTesting (0);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->counts().isCountPassDeferred() && editor->counts().isFileListBusy() == false; }, 60000));
    editor->counts().queueMembershipBuild (99, basses, "signature of an older library", false);
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("membership build: dropped stale queued build (ref 99)") == 1; }, 60000));
}

TEST_F (CollectionCountsWindow, ASmartCollectionThatNeedsItsMembershipListsItsFilesAfterTheBuild)
{
    openLibrary (20, 4);
    const auto basses = storeBassCollection();
    // Smart Collections closed: nothing counts them or builds their
    // memberships before the collection is the one listed.
    BrowseSettings::setCollFlexibleExpanded (settings, false);
    openWindow();
    ASSERT_TRUE (waitForStaticCounts());

    ActiveCollection chosen;
    chosen.kind = ActiveCollection::flexible;
    chosen.param = basses.id;
    editor->fileList().openCollectionInNewTab (chosen);
    const auto listed = [&] {
        auto* model = editor->fileList().getActiveModel();
        return model != nullptr && model->totalRows == 4 && ! editor->fileList().getActiveEngine()->isRunning();
    };
    ASSERT_TRUE (pumpUntil (listed, 60000));

    // Counting the opened group finds the memberships missing and builds
    // them one after another; the build of the listed collection lists it
    // again, now from the membership. One turn of the message loop can
    // deliver the ends of several builds.
    corvane::test::ScopedLogCapture log;
    editor->counts().setFlexibleGroupExpanded (true);
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("membership build: done (ref "); }, 60000));
    EXPECT_TRUE (pumpUntil ([&] { return log.count ("file-list query: membership HIT") > 0 && listed(); }, 60000))
        << "the build's end lists the collection again";
    EXPECT_EQ (editor->fileList().getActiveModel()->totalRows, 4);

    CorvaneDatabase db;
    ASSERT_TRUE (db.open (libraryPath()));
    const auto stored = processor->library().getFlexibleCollection (basses.id);
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (db.countMembershipDirect (*stored, makeFlexibleCollectionSignature (
                                                      processor->library().getLastLibraryContentSeq(), basses.id, *stored)),
               4);
}

TEST_F (CollectionCountsWindow, ARequestForTheBuildInProgressIsNotQueuedAgain)
{
    openLibrary (20, 4);
    const auto basses = storeBassCollection();
    auto& library = processor->library();
    openWindow();
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->counts().isFileListBusy(); }));

    // The build's job waits behind this one, so it stays in progress. The
    // job shares the event: it may still be waking after the test's end.
    const auto release = std::make_shared<juce::WaitableEvent>();
    editor->getPool (CorvaneBrowseEditor::Pool::membership).addJob ([release] { release->wait (60000); });
    const auto* stored = library.getFlexibleCollection (basses.id);
    const auto signature = makeFlexibleCollectionSignature (library.getLastLibraryContentSeq(), basses.id, *stored);
    editor->counts().queueMembershipBuild (5, *stored, signature, false);
    ASSERT_TRUE (editor->counts().isMembershipBuildRunning());

    editor->counts().queueMembershipBuild (5, *stored, signature, true);
    EXPECT_TRUE (editor->counts().getMembershipBuildQueue().isEmpty());
    editor->counts().queueMembershipBuild (5, *stored, signature + "x", false);
    EXPECT_EQ (editor->counts().getMembershipBuildQueue().size(), 1u) << "another signature is another build";
    release->signal();
}
