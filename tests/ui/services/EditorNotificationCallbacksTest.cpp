// The window's answers to a dismissed update notice, a changed Recent
// collection and a rebuilt Galaxy map, against a recording editor.

#include "ui/services/EditorNotificationCallbacks.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>

namespace EditorNotificationCallbacksTest
{
using corvane::test::deliverPendingMessages;

// The editor side of the callbacks without a real window. Four methods append a word to calls, so
// their order can be compared; the others change a field. The fields start at the value a callback
// is expected to change (noticeShown, countsValid and galaxyLoaded are true, reloadPending is
// false), so a test that finds them changed knows the method ran.
struct RecordingEditor final : EditorNotificationHost
{
    juce::StringArray calls;
    juce::String pendingVersion = "2.3.0";
    bool noticeShown = true;
    juce::int64 recentGeneration = 0;
    std::map<juce::String, int> counts { { "static:recent", 4 }, { "static:favourites", 9 } };
    bool countsValid = true;
    std::map<juce::String, int> queryCache;
    bool countsEnabled = true, recentSelected = false;
    bool galaxyLoaded = true, reloadPending = false, scanActive = false, galaxyView = false;
    // Atomic because the interface hands out a reference to it, so the code under test bumps this
    // object directly. It starts at 7, so one reload request reads 8.
    std::atomic<std::int64_t> galaxyGeneration { 7 };

    void clearPendingUpdateVersion() override { pendingVersion.clear(); }
    void closeUpdateNotice() override
    {
        calls.add ("closeNotice");
        noticeShown = false;
    }
    void bumpRecentGeneration() override { ++recentGeneration; }
    void eraseCollectionCount (const juce::String& key) override { counts.erase (key); }
    void invalidateCollectionCounts() override { countsValid = false; }
    void removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate) override
    {
        // An erased map iterator can't be advanced, so the loop continues from the one erase
        // returns and steps forward itself just for the entries it keeps.
        for (auto it = queryCache.begin(); it != queryCache.end();)
            it = predicate (it->first) ? queryCache.erase (it) : std::next (it);
    }
    bool areCollectionCountsEnabled() const override { return countsEnabled; }
    void refreshCollectionCounts() override { calls.add ("refreshCounts"); }
    bool isRecentSelected() const override { return recentSelected; }
    void refreshFiles() override { calls.add ("refreshFiles"); }
    void clearGalaxyLoaded() override { galaxyLoaded = false; }
    std::atomic<std::int64_t>& getGalaxyLoadGeneration() override { return galaxyGeneration; }
    bool isScanActiveOrSettling() const override { return scanActive; }
    void setGalaxyReloadPending() override { reloadPending = true; }
    bool isGalaxyViewShown() const override { return galaxyView; }
    void loadGalaxyAsync() override { calls.add ("loadGalaxy"); }
};

struct Callbacks : ::testing::Test
{
    // createTempFile picks an unused name and creates nothing, so SetUp must make the directory
    // before settings are saved in it.
    juce::File folder = juce::File::createTempFile ("editor-callbacks");
    RecordingEditor editor;
    // Shared with the callbacks, so a test can set it to true after handing it over and so play a
    // window that closes while a message is still queued.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override
    {
        // Messages still queued are delivered while the editor and folder exist; otherwise they
        // would run during a later test.
        deliverPendingMessages();
        folder.deleteRecursively();
    }
};

TEST_F (Callbacks, answeringTheNoticeRemembersTheVersionAndClosesItAfterTheHandler)
{
    EditorNotificationCallbacks callbacks (editor, destroyed, folder);
    callbacks.dismissUpdateNotice ("2.3.0");
    // A new settings object on the same folder reads the value back, so this checks what was
    // stored, not what the callbacks remember.
    EXPECT_EQ (CorvaneSettings (folder).load()["dismissedUpdateVersion"].toString(), "2.3.0");
    EXPECT_TRUE (editor.pendingVersion.isEmpty());
    EXPECT_TRUE (editor.noticeShown);   // the button handler is still running
    deliverPendingMessages();
    EXPECT_FALSE (editor.noticeShown);

    // Closed window: the posted close does nothing.
    editor.noticeShown = true;
    callbacks.dismissUpdateNotice ("2.4.0");
    destroyed->store (true);
    deliverPendingMessages();
    EXPECT_TRUE (editor.noticeShown);
    // The version is stored during the call and just the closing is posted, so the answer survives
    // a window that goes before its messages are delivered.
    EXPECT_EQ (CorvaneSettings (folder).load()["dismissedUpdateVersion"].toString(), "2.4.0");
}

TEST_F (Callbacks, theNoticeCloseIsDroppedWhenTheCallbacksWentFirst)
{
    auto callbacks = std::make_unique<EditorNotificationCallbacks> (editor, destroyed, folder);
    callbacks->dismissUpdateNotice ("2.3.0");
    // The destroyed flag stays false here, so the lifetime of the callbacks alone has to stop the
    // posted close. The editor itself is still alive and would record "closeNotice".
    callbacks.reset();
    deliverPendingMessages();
    EXPECT_TRUE (editor.calls.isEmpty());
}

TEST (EditorNotificationCallbacks, onlyQueriesFilteringByRecentAreRecentFiltered)
{
    struct Case { const char* key; bool recent; };
    // A key counts as filtered when it contains "\nrecent=" but not "\nrecent=0\n". So
    // "\nrecent=05\n" counts, because a 5 stands where the newline would have to be, and
    // "recent=1\n" does not, because no newline comes before it.
    const Case cases[] = {
        { "text=a\nrecent=1\nsort=2", true },
        { "text=a\nrecent=30", true },
        { "text=a\nrecent=0\nsort=2", false },
        { "text=a\nrecent=0", true },          // only "\nrecent=0\n" marks an unfiltered query
        { "text=a\nrecent=05\n", true },
        { "recent=1\n", false },               // the key's fields each start on a new line
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorNotificationCallbacks::isRecentFilteredQuery (c.key), c.recent) << c.key;
}

TEST_F (Callbacks, aRecentChangeDropsRecentCountsAndResultsAndRefreshesWhatShowsRecent)
{
    struct Case { bool countsEnabled, recentSelected; juce::StringArray calls; };
    const Case cases[] = {
        { true, true, { "refreshCounts", "refreshFiles" } },
        { true, false, { "refreshCounts" } },
        { false, true, { "refreshFiles" } },
        { false, false, {} },
    };
    for (const auto& c : cases)
    {
        RecordingEditor e;
        e.countsEnabled = c.countsEnabled;
        e.recentSelected = c.recentSelected;
        // One key for each outcome: recent=1 is dropped, recent=0 is kept as unfiltered, and the
        // key without a recent field is kept too, which leaves two of three.
        e.queryCache = { { "q\nrecent=1\n", 1 }, { "q\nrecent=0\n", 2 }, { "q\nfolder=3\n", 3 } };
        EditorNotificationCallbacks callbacks (e, destroyed, folder);
        callbacks.onRecentCollectionChanged();

        // The generation, the counts and the cache change in all four cases; countsEnabled and
        // recentSelected decide just which refreshes follow. The list comparison also fixes their
        // order, counts before files.
        EXPECT_EQ (e.recentGeneration, 1);
        EXPECT_EQ (e.counts.count ("static:recent"), 0u);
        EXPECT_EQ (e.counts.count ("static:favourites"), 1u);
        EXPECT_FALSE (e.countsValid);
        EXPECT_EQ (e.queryCache.size(), 2u);
        EXPECT_EQ (e.queryCache.count ("q\nrecent=1\n"), 0u);
        EXPECT_EQ (e.calls, c.calls);
    }
}

TEST_F (Callbacks, aGalaxyRebuildReloadsOnlyTheShownMapAndWaitsForAScanToSettle)
{
    struct Case { const char* name; bool scanActive, galaxyView, pending; juce::StringArray calls; };
    // The first case sets both scanActive and galaxyView, which shows that the scan wins: the
    // reload is left pending although the map is on screen. In list view nothing is loaded or left
    // pending, and the cleared loaded flag is the one sign that the map is out of date.
    const Case cases[] = {
        { "during a scan", true, true, true, {} },
        { "list view", false, false, false, {} },
        { "galaxy view", false, true, false, { "loadGalaxy" } },
    };
    for (const auto& c : cases)
    {
        RecordingEditor e;
        e.scanActive = c.scanActive;
        e.galaxyView = c.galaxyView;
        EditorNotificationCallbacks callbacks (e, destroyed, folder);
        callbacks.requestGalaxyReload();
        EXPECT_FALSE (e.galaxyLoaded) << c.name;
        // The generation rises from 7 to 8 even when no load starts.
        EXPECT_EQ (e.galaxyGeneration.load(), 8) << c.name;
        EXPECT_EQ (e.reloadPending, c.pending) << c.name;
        EXPECT_EQ (e.calls, c.calls) << c.name;
    }
}
} // namespace EditorNotificationCallbacksTest
