/*
 * Checks the cache that loads note patterns on a background thread and hands them to the message
 * thread. Tests request patterns by id, path and stamp, pump messages until results arrive, and
 * then look at what the cache holds. A loader with a gate can hold a load in the middle, so that a
 * newer request, a clear or the destructor can be made to overlap it. Its counters, changed on the
 * loading thread, are atomic, while the ready count changes in the cache's callback.
 */
#include "ui/browser/data/NotePatternCache.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace note_pattern_cache_test
{
using widget_test::pumpMessages;
using widget_test::pumpUntil;

// Pitches repeat every 12 notes, so the range never exceeds an octave: 5 notes from 60 span 60 to
// 64, and 400 notes span 60 to 71. With a count of 0 the pattern keeps its default range and
// length.
NotePattern patternWithNotes (int count, int firstNote = 60)
{
    NotePattern p;
    for (int i = 0; i < count; ++i)
        p.notes.push_back ({ (double) i, 1.0, firstNote + (i % 12), 100, 0 });
    if (count > 0)
    {
        p.lowestNote = firstNote;
        p.highestNote = firstNote + std::min (count, 12) - 1;
        p.lengthBeats = (double) count;
    }
    return p;
}

// A loader whose loads wait until the test lets them finish; the file name
// ("<notes>.mid") says how many notes the pattern gets.
struct GatedLoader
{
    std::atomic<int> started { 0 }, finished { 0 };
    std::atomic<bool> gated { false };
    // The event is reset by hand, so one signal lets all waiting loads through and stays set until
    // hold resets it.
    juce::WaitableEvent gate { true };

    NotePatternCache::Loader loader()
    {
        return [this] (const juce::File& f)
        {
            ++started;
            if (gated)
                gate.wait (-1);
            auto p = patternWithNotes (f.getFileNameWithoutExtension().getIntValue(), 60 + started.load());
            ++finished;
            return p;
        };
    }

    void hold()
    {
        gated = true;
        gate.reset();
    }

    void release()
    {
        // The flag is cleared before the signal, so later loads skip the gate. A load that has
        // read the flag but is not yet waiting still gets through, because the signal stays set.
        gated = false;
        gate.signal();
    }
};

struct CacheFixture : ::testing::Test
{
    // The cache's loader points into this object, so it is declared before the cache and outlives
    // it.
    GatedLoader loads;
    int readyCalls = 0;
    std::unique_ptr<NotePatternCache> cache;

    void SetUp() override { makeCache (NotePatternCache::defaultMaxNotes); }

    void makeCache (size_t maxNotes)
    {
        cache = std::make_unique<NotePatternCache> (loads.loader(), maxNotes);
        cache->onPatternReady = [this] { ++readyCalls; };
    }

    // Equal counters mean that no load is running, not that none is queued, so tests first wait
    // for a sign that the load has started. The extra 30 ms of pumping then delivers posted
    // results. On a timeout the pumping is skipped and false is returned.
    bool settle (int timeoutMs = 5000)
    {
        return pumpUntil ([this] { return loads.started == loads.finished; }, timeoutMs)
               && (pumpMessages (30), true);
    }

    // Opens the gate before the members are destroyed. The cache's destructor waits for a running
    // load, so a test that stopped early with the gate closed would otherwise hang here.
    ~CacheFixture() override { loads.release(); }
};

TEST_F (CacheFixture, IgnoresRequestsWithoutIdOrPath)
{
    // An id of 0 and an empty path each make a request void: no entry is created and no load is
    // started.
    cache->request (0, "/x/5.mid", 1);
    cache->request (7, "", 1);
    pumpMessages (30);
    EXPECT_EQ (cache->getNumEntries(), 0u);
    EXPECT_EQ (loads.started, 0);
}

TEST_F (CacheFixture, OneJobPerIdAndStampAndTheResultIsShared)
{
    // The closed gate makes sure that the second request arrives before the first load can finish.
    // The third one comes after the result is ready, and neither may start another load.
    loads.hold();
    cache->request (1, "/x/5.mid", 10);
    cache->request (1, "/x/5.mid", 10);
    EXPECT_TRUE (cache->isLoading (1));
    EXPECT_EQ (cache->getReady (1), nullptr);
    loads.release();
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (1) != nullptr; }));
    cache->request (1, "/x/5.mid", 10);
    pumpMessages (30);
    EXPECT_EQ (loads.started, 1);
    EXPECT_EQ (readyCalls, 1);
    EXPECT_FALSE (cache->isLoading (1));
    EXPECT_EQ (cache->getReady (1)->notes.size(), 5u);
}

TEST_F (CacheFixture, ANewStampMidLoadDropsTheOldResult)
{
    loads.hold();
    cache->request (1, "/x/5.mid", 10);
    // Waits until the old file is really being read. Otherwise the newer request might replace a
    // job that had not begun, and only one load would be seen.
    ASSERT_TRUE (pumpUntil ([&] { return loads.started == 1; }));
    cache->request (1, "/x/7.mid", 11); // the file changed while it was being read
    EXPECT_TRUE (cache->isLoading (1));
    loads.release();
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (1) != nullptr; }));
    settle();
    EXPECT_EQ (loads.started, 2);
    // Seven notes prove that the pattern came from the second path. The first load gave five and
    // must not be stored, whichever way its result arrives.
    EXPECT_EQ (cache->getReady (1)->notes.size(), 7u);
    EXPECT_EQ (readyCalls, 1) << "the overtaken result is dropped silently";
}

TEST_F (CacheFixture, ClearMidLoadDropsTheResultAndALaterRequestLoadsAgain)
{
    loads.hold();
    cache->request (1, "/x/5.mid", 10);
    ASSERT_TRUE (pumpUntil ([&] { return loads.started == 1; }));
    cache->clear();
    loads.release();
    ASSERT_TRUE (settle());
    EXPECT_EQ (cache->getReady (1), nullptr);
    EXPECT_FALSE (cache->isLoading (1));
    EXPECT_EQ (readyCalls, 0);

    cache->request (1, "/x/5.mid", 10);
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (1) != nullptr; }));
    EXPECT_EQ (loads.started, 2);
}

TEST_F (CacheFixture, AnEmptyFileIsNeitherLoadingNorReadyButStillNotifies)
{
    // The name 0.mid makes the loader return a pattern without notes. The callback must still
    // come, so that a listener learns that the wait is over.
    cache->request (3, "/x/0.mid", 1);
    ASSERT_TRUE (pumpUntil ([&] { return readyCalls == 1; }));
    EXPECT_FALSE (cache->isLoading (3));
    EXPECT_EQ (cache->getReady (3), nullptr);
    cache->request (3, "/x/0.mid", 1);
    pumpMessages (30);
    EXPECT_EQ (loads.started, 1) << "an empty result is remembered, not read again";
}

TEST_F (CacheFixture, DestructionMidLoadWaitsAndThePostedResultDoesNothing)
{
    loads.hold();
    cache->request (1, "/x/5.mid", 10);
    ASSERT_TRUE (pumpUntil ([&] { return loads.started == 1; }));
    // The reset below blocks the test thread until the load ends, so another thread has to open
    // the gate. The delay of 100 ms gives the destructor time to begin waiting.
    std::thread releaser ([&]
                          {
                              juce::Thread::sleep (100);
                              loads.release();
                          });
    cache.reset();
    EXPECT_EQ (loads.finished, 1) << "the destructor returns only after the running load";
    releaser.join();
    pumpMessages (50); // a posted result, if any, must find the cache gone
    EXPECT_EQ (readyCalls, 0);
}

TEST_F (CacheFixture, EvictsLeastRecentlyRequestedPatternsPastTheBound)
{
    // Two patterns of 400 notes fit into the bound of 1000. A third makes 1200, so one has to go
    // and 800 remain.
    makeCache (1000);
    cache->request (1, "/x/400.mid", 1);
    cache->request (2, "/x/400.mid", 1);
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (2) != nullptr; }));
    const auto heldByPainter = cache->getReady (1);
    ASSERT_NE (heldByPainter, nullptr);

    cache->request (1, "/x/400.mid", 1); // 1 is now more recent than 2
    cache->request (3, "/x/400.mid", 1);
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (3) != nullptr; }));
    EXPECT_EQ (cache->getReady (2), nullptr) << "the least recently requested pattern goes";
    EXPECT_NE (cache->getReady (1), nullptr);
    EXPECT_EQ (cache->getNotesHeld(), 800u);

    // Pattern 1 was last requested before pattern 3, so it goes now. The getReady calls in between
    // did not make it more recent; only requests count.
    cache->request (4, "/x/400.mid", 1);
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (4) != nullptr; }));
    EXPECT_EQ (cache->getReady (1), nullptr);
    EXPECT_EQ (heldByPainter->notes.size(), 400u) << "a pattern a painter holds outlives its eviction";

    cache->request (2, "/x/400.mid", 1);
    ASSERT_TRUE (pumpUntil ([&] { return cache->getReady (2) != nullptr; })) << "an evicted pattern loads again";
}

TEST_F (CacheFixture, TheBoundHoldsAfterTenThousandRequests)
{
    makeCache (5000);
    for (juce::int64 id = 1; id <= 10000; ++id)
    {
        // Patterns have 10 to 16 notes, so several hundred of the ten thousand can be held at
        // once.
        cache->request (id, "/x/" + juce::String (10 + id % 7) + ".mid", 1);
        if (id % 500 == 0)
        {
            ASSERT_TRUE (pumpUntil ([&] { return ! cache->isLoading (id); }, 20000));
            EXPECT_LE (cache->getNotesHeld(), 5000u);
        }
    }
    ASSERT_TRUE (pumpUntil ([&] { return ! cache->isLoading (10000); }, 20000));
    EXPECT_LE (cache->getNotesHeld(), 5000u);
    // Eviction stops once the total is within the bound. Before the last removal it was above
    // 5000, and one pattern has at most 16 notes, so more than 4984 must remain.
    EXPECT_GT (cache->getNotesHeld(), 5000u - 16u);
    EXPECT_NE (cache->getReady (10000), nullptr);
    EXPECT_EQ (cache->getReady (1), nullptr);
}
} // namespace note_pattern_cache_test
