/*
 * Exercises LoopRegionStore against a JSON file in a folder made for the running test. Changes go
 * in through setRegion, removeRegion and moveRegions or by writing the JSON first. They are read
 * back through getRegion for what is in memory, savedMembers for what reached the disk and
 * isTimerRunning for whether a save is pending. A store loads when it is constructed and writes a
 * pending change when it is destroyed, so the inner scopes matter: a check placed after one sees
 * the result of the destructor. Timing is tested by calling timerCallback directly, by a clock the
 * test moves, and once with the real timer.
 */
#include "ui/browser/filelist/LoopRegionStore.h"

#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace loop_region_store_test
{
using Range = std::optional<std::pair<float, float>>;

// Holds paths only and no store, so a test decides itself what is on disk before a store loads and
// when its destructor runs.
class LoopRegionStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The UUID gives a fresh folder, so a store can't load regions left behind by another test
        // or an earlier run.
        root = corvane::test::processTestHome().getChildFile ("loop-regions-" + juce::Uuid().toString());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE (root.createDirectory().wasOk());
        // Only the path is set here. The file does not exist until a test or a store writes it,
        // which the checks for "nothing written" depend on.
        file = getLoopRegionsFile (root);
    }

    // Stores local to a test body are gone by now, so their final save still finds the folder and
    // can't recreate it after the deletion.
    void TearDown() override { root.deleteRecursively(); }

    // ASSERT_TRUE returns from this helper only: a failed write marks the test as failed, but the
    // calling test carries on.
    void writeFile (const juce::String& json) const { ASSERT_TRUE (file.replaceWithText (json)); }

    /** The saved file's members as path -> [start, end, timestamp]. */
    juce::NamedValueSet savedMembers() const
    {
        const auto parsed = juce::JSON::parse (file.loadFileAsString());
        // The properties are returned as a copy, because the parsed object dies at the end of this
        // method.
        if (auto* object = parsed.getDynamicObject())
            return object->getProperties();
        // The ASSERT macros need a void function, so a value-returning helper records the failure
        // and returns an empty set instead.
        ADD_FAILURE() << "the saved file is not a JSON object";
        return {};
    }

    // savedMembers and writeFile use `file`, so a test that saves elsewhere points it at the other
    // path first.
    juce::File root, file;
};

void expectRange (const Range& actual, const Range& expected, const juce::String& what)
{
    // Fatal on purpose: it leaves the helper when only one side holds a range, before the empty
    // one would be dereferenced below.
    ASSERT_EQ (actual.has_value(), expected.has_value()) << what;
    if (expected)
    {
        EXPECT_FLOAT_EQ (actual->first, expected->first) << what;
        EXPECT_FLOAT_EQ (actual->second, expected->second) << what;
    }
}

TEST_F (LoopRegionStoreTest, SetRegionClampsAndTreatsTheWholeFileAsNoRegion)
{
    struct Case
    {
        float start, end;
        // Empty means the call removed the region that was there before.
        Range stored;
        // False only for the NaN rows, where the call must be ignored: the earlier region stays
        // and no save is scheduled.
        bool changes = true;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Both bounds are clamped to 0..1, then the end is raised to the start if it lies before it:
    // 0.6 .. 0.4 becomes 0.6 .. 0.6, and 1.5 .. 0.2 becomes 1.0 .. 1.0. A start up to 0.001
    // together with an end from 0.999 counts as the whole file. One of them alone is not enough,
    // so 0.0005 .. 0.99 is stored.
    const Case cases[] = {
        { 0.0005f, 0.9995f, std::nullopt },
        { 0.001f, 0.999f, std::nullopt },
        { -1.0f, 2.0f, std::nullopt },
        { 0.0005f, 0.99f, std::make_pair (0.0005f, 0.99f) },
        { 0.0011f, 0.999f, std::make_pair (0.0011f, 0.999f) },
        { 0.6f, 0.4f, std::make_pair (0.6f, 0.6f) },
        { -0.5f, 0.3f, std::make_pair (0.0f, 0.3f) },
        { 0.25f, 1.5f, std::make_pair (0.25f, 1.0f) },
        { 1.5f, 0.2f, std::make_pair (1.0f, 1.0f) },
        { -inf, 0.4f, std::make_pair (0.0f, 0.4f) },
        { 0.3f, inf, std::make_pair (0.3f, 1.0f) },
        { nan, 0.4f, std::make_pair (0.2f, 0.5f), false },
        { 0.3f, nan, std::make_pair (0.2f, 0.5f), false },
    };

    LoopRegionStore store (file);
    for (const auto& c : cases)
    {
        const auto what = juce::String (c.start) + " .. " + juce::String (c.end);
        // Starting from a known region lets a removal be told from an ignored call: the first
        // leaves nothing, the second leaves 0.2 .. 0.5.
        store.setRegion ("/lib/a.mid", 0.2f, 0.5f);
        // The setup call has scheduled a save itself. Without this stop the timer check below
        // would pass whatever the second call did.
        store.stopTimer();

        store.setRegion ("/lib/a.mid", c.start, c.end);
        expectRange (store.getRegion ("/lib/a.mid"), c.stored, what);
        EXPECT_EQ (store.isTimerRunning(), c.changes) << what << ": a change, stored or removed, schedules a save";
    }
    // The last case leaves a region under the lower-case path, so an empty result here shows that
    // the two names are kept apart.
    expectRange (store.getRegion ("/lib/A.mid"), std::nullopt, "paths are case-sensitive");
}

TEST_F (LoopRegionStoreTest, NothingToRemoveSchedulesNoSave)
{
    {
        LoopRegionStore store (file);
        store.removeRegion ("/lib/none.mid");
        // The whole-file range acts as a removal, and here there is nothing to remove.
        store.setRegion ("/lib/none.mid", 0.0f, 1.0f);
        store.moveRegions ({ { "/lib/none.mid", "/lib/other.mid" } });
        EXPECT_FALSE (store.isTimerRunning());
    }
    EXPECT_FALSE (file.exists()) << "a clean store writes nothing when destroyed";
}

TEST_F (LoopRegionStoreTest, LoadKeepsValidMembersAndSkipsTheRest)
{
    // Bounds are clamped before they are compared: -0.5 .. 0.3 loads as 0.0 .. 0.3, while 1.5 ..
    // 0.3 still has its start after its end and is skipped. An empty range, a NaN bound, a single
    // element or a value that is no array costs only its own member.
    writeFile (R"({
        "/lib/short.mid": [0.2, 0.5],
        "/lib/reversed.mid": [1.5, 0.3],
        "/lib/early.mid": [-0.5, 0.3],
        "/lib/extra.mid": [0.1, 0.2, 1700000000.9, "ignored"],
        "/lib/huge.mid": [0.1, 0.2, 1e300],
        "/lib/empty.mid": [0.5, 0.5],
        "/lib/one.mid": [0.4],
        "/lib/text.mid": "0.1, 0.2",
        "/lib/spelled.mid": ["0.25", "0.75"],
        "/lib/nan-start.mid": ["nan", 0.5],
        "/lib/nan-end.mid": [0.1, "NaN"],
        "/lib/Short.mid": [0.6, 0.7, 5]
    })");

    LoopRegionStore store (file);
    EXPECT_FALSE (store.isTimerRunning()) << "loading changes nothing on disk";

    const std::pair<const char*, Range> expected[] = {
        { "/lib/short.mid", std::make_pair (0.2f, 0.5f) },  { "/lib/reversed.mid", std::nullopt },
        { "/lib/early.mid", std::make_pair (0.0f, 0.3f) },  { "/lib/extra.mid", std::make_pair (0.1f, 0.2f) },
        { "/lib/huge.mid", std::make_pair (0.1f, 0.2f) },   { "/lib/empty.mid", std::nullopt },
        { "/lib/one.mid", std::nullopt },                   { "/lib/text.mid", std::nullopt },
        { "/lib/Short.mid", std::make_pair (0.6f, 0.7f) },  { "/lib/spelled.mid", std::make_pair (0.25f, 0.75f) },
        { "/lib/nan-start.mid", std::nullopt },              { "/lib/nan-end.mid", std::nullopt },
    };
    for (const auto& [path, range] : expected)
        expectRange (store.getRegion (path), range, path);

    // The timestamps show in what a save writes back.
    ASSERT_TRUE (store.save());
    const auto members = savedMembers();
    // Twelve members went in and six are valid. The explicit save rewrites the file although no
    // change was pending, and the skipped members are gone from it.
    EXPECT_EQ (members.size(), 6);
    EXPECT_EQ ((double) members["/lib/short.mid"][2], 0.0) << "two elements load as timestamp 0";
    EXPECT_EQ ((double) members["/lib/extra.mid"][2], 1700000000.0) << "truncated to whole seconds";
    EXPECT_EQ ((double) members["/lib/Short.mid"][2], 5.0);
    // The largest 64-bit signed value is about 9.22e18, so a clamped 1e300 passes, while a wrapped
    // or negative result would not.
    EXPECT_GT ((double) members["/lib/huge.mid"][2], 9.0e18) << "held at the 64-bit range";
}

TEST_F (LoopRegionStoreTest, UnreadableFilesLeaveTheStoreEmpty)
{
    // The last three are refused by the JSON reader: nesting past its limit,
    // a number past a double's range, an exponent JUCE would overflow.
    const auto deep = R"({"/lib/a.mid": [0.2, 0.5], "x": )" + juce::String::repeatedString ("[", 100000);
    // The array and the plain string are valid JSON but have no object at the root. The last three
    // begin with a well-formed region for a.mid, so an empty result also shows that nothing is
    // kept from the part before the fault.
    for (const juce::String& text : { juce::String (" "), juce::String ("not json"), juce::String ("[[0.2, 0.5]]"),
                                     juce::String ("\"/lib/a.mid\""), deep,
                                     R"({"/lib/a.mid": [0.2, 0.5, )" + juce::String::repeatedString ("9", 310) + "]}",
                                     juce::String (R"({"/lib/a.mid": [0.2, 0.5e9999999999]})") })
    {
        writeFile (text);
        LoopRegionStore store (file);
        // The label is cut to 40 characters because the nested text holds 100000 brackets.
        expectRange (store.getRegion ("/lib/a.mid"), std::nullopt, text.substring (0, 40));
        EXPECT_FALSE (store.isTimerRunning()) << text.substring (0, 40);
    }

    file.deleteFile();
    ASSERT_TRUE (file.createDirectory().wasOk());
    LoopRegionStore inPlaceOfAFolder (file);
    expectRange (inPlaceOfAFolder.getRegion ("/lib/a.mid"), std::nullopt, "a folder by the file's name");
}

TEST_F (LoopRegionStoreTest, SaveWritesCrLfJsonThatLoadsBack)
{
    const auto nested = getLoopRegionsFile (root.getChildFile ("not/yet"));
    // Whole seconds, like the saved timestamps. In milliseconds the lower bound could not be
    // compared with them.
    const auto before = juce::Time::currentTimeMillis() / 1000;
    {
        LoopRegionStore store (nested);
        store.setRegion ("/lib/third.mid", 1.0f / 3.0f, 0.75f);
        store.setRegion ("/lib/space name.mid", 0.25f, 0.5f);
        ASSERT_TRUE (store.save()) << "the parent folder is created";
    }
    const auto after = juce::Time::currentTimeMillis() / 1000;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (nested.loadFileAsData (bytes));
    const auto raw = bytes.toString();
    EXPECT_TRUE (raw.contains ("\r\n"));
    // With the CR LF pairs taken out, a line feed that remains must have stood alone.
    EXPECT_FALSE (raw.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    file = nested;
    const auto members = savedMembers();
    ASSERT_EQ (members.size(), 2);
    const auto& third = members["/lib/third.mid"];
    ASSERT_EQ (third.size(), 3);
    // Compared exactly, not with a float tolerance: the decimal text must read back as the very
    // double that the 32-bit third widens to.
    EXPECT_EQ ((double) third[0], (double) (1.0f / 3.0f)) << "written from the 32-bit value";
    EXPECT_GE ((double) third[2], (double) before);
    EXPECT_LE ((double) third[2], (double) after);

    {
        LoopRegionStore reloaded (nested);
        expectRange (reloaded.getRegion ("/lib/third.mid"), std::make_pair (1.0f / 3.0f, 0.75f), "third");
        expectRange (reloaded.getRegion ("/lib/space name.mid"), std::make_pair (0.25f, 0.5f), "space name");
        reloaded.setRegion ("/lib/third.mid", 0.5f, 0.75f);
        ASSERT_TRUE (reloaded.save());
        // Deleted while the store is alive, so that a needless write by the destructor would bring
        // the file back and show below.
        ASSERT_TRUE (nested.deleteFile());
    }
    EXPECT_FALSE (nested.exists()) << "a successful save leaves nothing for the destructor";
}

TEST_F (LoopRegionStoreTest, ARegionWithoutAPathCostsNoOtherRegion)
{
    // A member named "" is one the JSON reader refuses, and with it the whole
    // file; the region of a file without a path must not cost the others.
    {
        LoopRegionStore store (file);
        store.setRegion ("/lib/kept.mid", 0.1f, 0.4f);
        store.setRegion ("", 0.2f, 0.3f);
        store.moveRegions ({ { "/lib/kept.mid", "/lib/moved.mid" } });
        store.setRegion ("/lib/unnamed.mid", 0.5f, 0.6f);
        // A move is the second way an empty name could reach the saved file, besides setRegion
        // above.
        store.moveRegions ({ { "/lib/unnamed.mid", "" } });
        ASSERT_TRUE (store.save());
    }

    LoopRegionStore reloaded (file);
    expectRange (reloaded.getRegion ("/lib/moved.mid"), std::make_pair (0.1f, 0.4f), "a named region");
    expectRange (reloaded.getRegion (""), std::nullopt, "the region without a path");
}

TEST_F (LoopRegionStoreTest, PathsBeyondTheBasicPlaneLoadBackUnderTheSameName)
{
    // The JSON writer escapes such a character as two UTF-16 halves, which
    // its reader does not join again.
    const juce::String paths[] = {
        juce::String (juce::CharPointer_UTF8 ("/lib/\xf0\x9f\x8e\xb9 keys.mid")),
        juce::String (juce::CharPointer_UTF8 ("/lib/\xf0\x9d\x84\x9e\xf0\x9d\x84\x9e/clef.mid")),
        juce::String (juce::CharPointer_UTF8 ("/lib/caf\xc3\xa9 \xe2\x99\xaa.mid")),
    };
    {
        // No explicit save: the destructor writes the file at the end of this scope. The second
        // path has two such characters side by side, so four halves in a row must be joined two by
        // two.
        LoopRegionStore store (file);
        for (const auto& path : paths)
            store.setRegion (path, 0.25f, 0.5f);
    }

    LoopRegionStore reloaded (file);
    for (const auto& path : paths)
        expectRange (reloaded.getRegion (path), std::make_pair (0.25f, 0.5f), path);
}

TEST_F (LoopRegionStoreTest, AHalfPairInAHandEditedNameStaysAsWritten)
{
    // Only a high half followed by a low half is one character; a lone half
    // is kept, so two such names never fold into one.
    writeFile (R"({ "/lib/\ud83c.mid": [0.1, 0.2], "/lib/\udfb9\ud83c.mid": [0.3, 0.4] })");
    LoopRegionStore store (file);
    ASSERT_TRUE (store.save());
    // If lone halves were dropped, both names would become "/lib/.mid" and one region would be
    // lost.
    EXPECT_EQ (savedMembers().size(), 2);
}

TEST_F (LoopRegionStoreTest, ADegenerateRegionIsNotRestored)
{
    {
        LoopRegionStore store (file);
        // Held in memory as 0.6 .. 0.6, the clamped form, which has no length and so does not come
        // back after a reload.
        store.setRegion ("/lib/point.mid", 0.6f, 0.4f);
        store.setRegion ("/lib/kept.mid", 0.1f, 0.4f);
    }
    LoopRegionStore reloaded (file);
    expectRange (reloaded.getRegion ("/lib/point.mid"), std::nullopt, "start is not before end");
    expectRange (reloaded.getRegion ("/lib/kept.mid"), std::make_pair (0.1f, 0.4f), "saved by the destructor");
}

TEST_F (LoopRegionStoreTest, SaveKeepsTheFiveHundredNewest)
{
    // Exactly at the limit, where nothing may be evicted, and one past it.
    for (const int count : { 500, 501 })
    {
        // Timestamps 1001..count+1000 in an order unrelated to the names.
        auto* object = new juce::DynamicObject();
        // The var shares ownership of the object, which keeps the raw pointer valid through the
        // loop and frees it afterwards.
        const juce::var json (object);
        for (int i = 0; i < count; ++i)
        {
            // 7 has no common factor with 500 or 501, so i * 7 % count takes each value from 0 to
            // count - 1 once. With 500, i = 1 gives 1008 and i = 72 gives 504 % 500 = 4, so 1005.
            const int stamp = 1001 + (i * 7) % count;
            object->setProperty ("/lib/" + juce::String (stamp) + ".mid", juce::Array<juce::var> { 0.1, 0.2, stamp });
        }
        writeFile (juce::JSON::toString (json));

        corvane::test::ScopedLogCapture log;
        LoopRegionStore store (file);
        ASSERT_TRUE (store.save());

        const auto members = savedMembers();
        EXPECT_EQ (members.size(), 500) << count;
        EXPECT_EQ (log.count ("LoopRegionStore: Evicted to 500 entries"), count > 500 ? 1 : 0) << count;
        // With 501 members the stamps run from 1001 to 1501. Dropping 1001 leaves exactly 500, so
        // 1002 must survive.
        EXPECT_EQ (members.contains ("/lib/1001.mid"), count == 500) << "the oldest goes first";
        EXPECT_TRUE (members.contains ("/lib/1002.mid")) << count;
        EXPECT_TRUE (members.contains ("/lib/" + juce::String (1000 + count) + ".mid")) << count;
    }
}

TEST_F (LoopRegionStoreTest, MoveRegionsFollowsChainsWithTheirTimestamps)
{
    writeFile (R"({ "/lib/a.mid": [0.1, 0.2, 100], "/lib/b.mid": [0.3, 0.4, 200], "/lib/z.mid": [0.5, 0.6, 300] })");
    LoopRegionStore store (file);

    // The moves act as if made at the same moment. Done one after another, a's region would
    // overwrite b's and then travel on to c. A source without a region must not clear its target,
    // so z keeps its own.
    store.moveRegions ({ { "/lib/a.mid", "/lib/b.mid" },
                         { "/lib/b.mid", "/lib/c.mid" },
                         { "/lib/missing.mid", "/lib/z.mid" } });
    EXPECT_TRUE (store.isTimerRunning());

    const std::pair<const char*, Range> expected[] = {
        { "/lib/a.mid", std::nullopt },
        { "/lib/b.mid", std::make_pair (0.1f, 0.2f) },
        { "/lib/c.mid", std::make_pair (0.3f, 0.4f) },
        { "/lib/z.mid", std::make_pair (0.5f, 0.6f) },
    };
    for (const auto& [path, range] : expected)
        expectRange (store.getRegion (path), range, path);

    ASSERT_TRUE (store.save());
    const auto members = savedMembers();
    // The old timestamps travel with the regions. A fresh stamp would make a renamed file look
    // newly edited when the oldest are evicted.
    EXPECT_EQ ((double) members["/lib/b.mid"][2], 100.0);
    EXPECT_EQ ((double) members["/lib/c.mid"][2], 200.0);
}

TEST_F (LoopRegionStoreTest, FailedSavesAreLoggedRetriedAndReportedAtTheEnd)
{
    struct Obstacle
    {
        const char* name;
        juce::File target;
        std::function<void()> block, unblock;
    };
    // A local copy, so that the [=] lambdas capture the path itself and not the fixture through
    // `this`.
    const auto byFolder = file;
    const auto byPlainFile = getLoopRegionsFile (root.getChildFile ("plain"));
    const Obstacle obstacles[] = {
        { "a folder where the file belongs", byFolder,
          [=] { byFolder.deleteRecursively(); ASSERT_TRUE (byFolder.createDirectory().wasOk()); },
          [=] { byFolder.deleteRecursively(); } },
        { "a plain file where its folder belongs", byPlainFile,
          [=] { byPlainFile.getParentDirectory().deleteRecursively();
                // With a plain file at the parent's path, the folder that save needs can't be
                // created.
                ASSERT_TRUE (byPlainFile.getParentDirectory().replaceWithText ("in the way")); },
          [=] { byPlainFile.getParentDirectory().deleteFile(); } },
    };

    for (const auto& obstacle : obstacles)
    {
        const auto& target = obstacle.target;
        corvane::test::ScopedLogCapture log;
        obstacle.block();
        {
            LoopRegionStore store (target);
            store.setRegion ("/lib/a.mid", 0.2f, 0.5f);

            EXPECT_FALSE (store.save()) << obstacle.name;
            EXPECT_EQ (log.count ("LoopRegionStore: Failed to save " + target.getFullPathName()), 1) << obstacle.name;

            // Called directly to avoid waiting for the timer. The failed save above has kept the
            // change pending, so this attempts the write again and fails a second time.
            store.timerCallback();
            EXPECT_TRUE (store.isTimerRunning()) << obstacle.name << ": a failed delayed save is tried again";

            obstacle.unblock();
            store.timerCallback();
            EXPECT_FALSE (store.isTimerRunning()) << obstacle.name;
            EXPECT_TRUE (target.existsAsFile()) << obstacle.name;
        }
        // The explicit save and the first callback failed; the second callback ran after the
        // obstacle was gone and succeeded.
        EXPECT_EQ (log.count ("LoopRegionStore: Failed to save "), 2) << obstacle.name;
        EXPECT_EQ (log.count ("LoopRegionStore: Final save failed"), 0) << obstacle.name << ": nothing left to save";

        // The obstacle returns for a store whose only attempt to save is the one in its
        // destructor.
        obstacle.block();
        {
            LoopRegionStore store (target);
            store.setRegion ("/lib/b.mid", 0.2f, 0.5f);
        }
        EXPECT_EQ (log.count ("LoopRegionStore: Final save failed"), 1) << obstacle.name;
        obstacle.unblock();
    }
}

/** The store's quiet period counted on a clock that only the test moves:
    a restart sets the period's end, and moving the clock to or past it runs
    the store's timer callback, as its timer would, once for every period
    that ran out until the store stops counting. */
struct QuietPeriodOnTestClock
{
    double now = 0.0;
    // Empty while the store is not counting.
    std::optional<double> periodEnds;
    int periodMs = 0;

    // The callbacks hold a pointer to this clock, so it must outlive the store: declare it first.
    LoopRegionStore::QuietPeriod seam()
    {
        return { [this] (int ms)
                 {
                     periodMs = ms;
                     periodEnds = now + ms;
                 },
                 [this] { periodEnds.reset(); } };
    }

    void advance (LoopRegionStore& store, double ms)
    {
        now += ms;
        // A long step can cover several periods: with 2000 ms started at 0, a jump to 4500 runs
        // the callback for 2000 and 4000 and leaves 6000 as the next end. A period of 0 would
        // never get past `now`, hence the last condition.
        while (periodEnds && *periodEnds <= now && periodMs > 0)
        {
            // Set before the callback, which may stop or restart the period. Set afterwards, it
            // would undo that stop and the loop would go on.
            periodEnds = *periodEnds + periodMs;
            store.timerCallback();
        }
    }
};

TEST_F (LoopRegionStoreTest, TenQuickChangesProduceOneWriteAfterTheLast)
{
    {
        // A drag: a change every 90 ms. Until two seconds have passed on the
        // test's clock since the last change nothing is written, then once.
        QuietPeriodOnTestClock clock;
        LoopRegionStore store (file, clock.seam());
        for (int i = 0; i < 10; ++i)
        {
            store.setRegion ("/lib/drag.mid", 0.1f + 0.01f * (float) i, 0.5f);
            clock.advance (store, 90.0);
            ASSERT_FALSE (file.exists()) << "written during the burst, after change " << i;
        }

        // The loop already moved the clock 90 ms past the last change, so this step ends at 1999
        // ms of quiet, one short of the limit.
        clock.advance (store, 2000.0 - 90.0 - 1.0);
        ASSERT_FALSE (file.exists()) << "written before two quiet seconds after the last change";
        clock.advance (store, 1.0);
        ASSERT_TRUE (file.exists()) << "not written once two quiet seconds had passed";
        EXPECT_FALSE (clock.periodEnds.has_value()) << "a second write is pending";
        EXPECT_FALSE (store.isTimerRunning()) << "the store's own timer ran beside the test's clock";

        const auto members = savedMembers();
        ASSERT_EQ (members.size(), 1);
        EXPECT_FLOAT_EQ ((float) (double) members["/lib/drag.mid"][0], 0.19f) << "the write holds the last change";

        // With the file removed, a late second write would show by creating it again.
        ASSERT_TRUE (file.deleteFile());
        clock.advance (store, 60000.0);
        EXPECT_FALSE (file.exists()) << "written again without a change";
    }

    // Without a test's clock the store's own timer ends the period and
    // writes on the message thread.
    LoopRegionStore store (file);
    store.setRegion ("/lib/drag.mid", 0.3f, 0.5f);
    EXPECT_TRUE (store.isTimerRunning());
    // The real timer's callback arrives through the message loop, so the test has to keep that
    // loop running while it waits.
    ASSERT_TRUE (corvane::test::pumpUntil ([this] { return file.exists(); }));
    EXPECT_FALSE (store.isTimerRunning()) << "no second write is pending";
    EXPECT_FLOAT_EQ ((float) (double) savedMembers()["/lib/drag.mid"][0], 0.3f);
}
} // namespace loop_region_store_test
