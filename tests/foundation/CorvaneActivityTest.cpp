/*
 * Drives the activity recorder through record() and checks both places an event ends up: a
 * formatted line in the log file and a call to the registered sinks. Most tests open a temporary
 * home, record a few events, detach their sinks and then compare the log text or the events the
 * sinks kept. Context and the sink list outlive a single test, so whatever a test sets there it
 * also has to undo. Sinks are registered by pointer to a local object and are removed before any
 * ASSERT that could return early.
 */
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

using namespace CorvaneActivity;

namespace
{
// Keeps names and times at matching indexes. It doesn't override mayUpload(), and the search test
// relies on such a sink receiving the whole event.
struct RecordingSink final : Sink
{
    void onEvent (const Event& event, juce::int64 timeMs) override
    {
        // Events can arrive from several threads at once, and the JUCE arrays need the lock. It is
        // still held while onCall runs; juce::CriticalSection is re-entrant, so a callback that
        // records another event can come back in here on the same thread.
        const juce::ScopedLock sl (lock);
        // Stored before onCall, so an event recorded from inside the callback lands after the one
        // that caused it.
        names.add (event.name);
        times.add (timeMs);
        if (onCall)
            onCall (event);
    }

    juce::CriticalSection lock;
    juce::StringArray names;
    juce::Array<juce::int64> times;
    std::function<void (const Event&)> onCall;
};

/** The lines of "activity.log" without their time stamps. */
juce::StringArray recordedLines()
{
    juce::StringArray lines;
    lines.addLines (getActivityLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    juce::StringArray rest;
    for (auto& line : lines)
    {
        // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE (std::regex_search (line.toStdString(), std::regex (R"(^\d\d:\d\d:\d\d\.\d\d\d )"))) << line;
        // The stamp "hh:mm:ss.mmm" has 12 characters and the space after it makes 13.
        rest.add (line.substring (13));
    }
    return rest;
}

// A destructor clears the context even when a failed ASSERT leaves the test early; otherwise later
// tests would find the prefix in their lines.
struct ContextReset
{
    ~ContextReset() { setContext ({}); }
};
} // namespace

TEST (CorvaneActivity, linesCarryContextCategoryNameDetailAndParametersOnlyWhenPresent)
{
    corvane::test::ScopedTestHome home;
    ContextReset reset;

    // Recorded before setContext, so the line starts directly with its category.
    record ({ Category::Library, "scan.start", {}, {}, {} });
    // 12 lies outside the named categories 0 to 9 and must come out as "Unknown", with the line
    // still written.
    record ({ static_cast<Category> (12), "odd.event", {}, {}, {} });
    setContext ("VST3/1a2b3c4d");
    // Three keys but two values: the unmatched key is kept and written as "page=".
    record ({ Category::Browse, "search.run", "Ran search", { "query", "scope", "page" }, { "drums", "all" } });
    record ({ Category::MidiStack, "midistack.cell.play", {}, { "cell" }, { "3" } });

    EXPECT_EQ (getActivityLogFile(), getPluginLogFile().getSiblingFile ("activity.log"));
    const auto lines = recordedLines();
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "[Library] scan.start");
    EXPECT_EQ (lines[1], "[Unknown] odd.event");
    EXPECT_EQ (lines[2], "[VST3/1a2b3c4d] [Browse] search.run - Ran search {query=drums, scope=all, page=}");
    EXPECT_EQ (lines[3], "[VST3/1a2b3c4d] [MidiStack] midistack.cell.play {cell=3}");
}

TEST (CorvaneActivity, categoryNamesAreTheFixedWords)
{
    // The position in this list is the enum's numeric value, so reordering the categories breaks
    // the test.
    const char* names[] = { "Library", "Browse", "Playback", "Transform", "MidiStack",
                            "Collection", "Galaxy", "Controller", "Settings", "System" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (categoryName (static_cast<Category> (i)), names[i]);
    // -1 and 10 are the nearest values on either side of the range.
    EXPECT_EQ (categoryName (static_cast<Category> (-1)), "Unknown");
    EXPECT_EQ (categoryName (static_cast<Category> (10)), "Unknown");
}

TEST (CorvaneActivity, aFileLargerThanTheLimitIsDeletedBeforeTheNextLineWithoutAHeader)
{
    // The limit itself is still allowed: at exactly that size the line is appended and the file
    // grows, one byte more and the file is replaced.
    for (std::uintmax_t size : { (std::uintmax_t) activityLogSizeLimitBytes, (std::uintmax_t) activityLogSizeLimitBytes + 1 })
    {
        corvane::test::ScopedTestHome home;
        const auto file = getActivityLogFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.create().wasOk());
        // resize_file needs an existing file, hence the create() above, and fills the new length
        // with zero bytes.
        std::filesystem::resize_file (file.getFullPathName().toStdString(), size);

        record ({ Category::System, "scan.finish", {}, {}, {} });

        // An exact match on one line shows that the old content is gone and nothing was written
        // ahead of the event.
        if (size > (std::uintmax_t) activityLogSizeLimitBytes)
            EXPECT_EQ (recordedLines(), juce::StringArray ("[System] scan.finish"));
        else
            EXPECT_GT (file.getSize(), (juce::int64) size);
    }
}

TEST (CorvaneActivity, everyEventReachesEverySinkOnceInRegistrationOrder)
{
    corvane::test::ScopedTestHome home;
    RecordingSink first, second;
    juce::StringArray order;
    first.onCall = [&] (const Event&) { order.add ("first"); };
    second.onCall = [&] (const Event&) { order.add ("second"); };

    addSink (&first);
    addSink (&second);
    // Adding a sink again must not make it receive events twice, and a null sink must be ignored.
    addSink (&first);
    addSink (nullptr);

    const auto before = juce::Time::currentTimeMillis();
    record ({ Category::Playback, "file.play.gm", {}, {}, {} });
    const auto after = juce::Time::currentTimeMillis();

    removeSink (&first);
    record ({ Category::Playback, "file.stop", {}, {}, {} });
    removeSink (&second);
    record ({ Category::Playback, "file.play.direct", {}, {}, {} });

    EXPECT_EQ (first.names, juce::StringArray ("file.play.gm"));
    EXPECT_EQ (second.names, juce::StringArray ("file.play.gm", "file.stop"));
    // The first event reaches both sinks, the second just the remaining one, the third none.
    EXPECT_EQ (order, juce::StringArray ("first", "second", "second"));
    EXPECT_GE (first.times[0], before);
    EXPECT_LE (first.times[0], after);
    // The log gets its line whether or not a sink is registered.
    EXPECT_EQ (recordedLines().size(), 3);
}

TEST (CorvaneActivity, theSearchTextStaysInTheLogAndOutOfSinksThatMayUpload)
{
    struct UploadingSink final : Sink
    {
        void onEvent (const Event& event, juce::int64) override { seen.push_back (event); }
        bool mayUpload() const override { return true; }
        std::vector<Event> seen;
    };

    corvane::test::ScopedTestHome home;
    UploadingSink uploading;
    RecordingSink local;
    juce::StringArray localKeys;
    local.onCall = [&] (const Event& e) { localKeys.addArray (e.keys); };
    addSink (&uploading);
    addSink (&local);

    record (Category::Browse, "search.run", "Ran search", { "query", "scope" }, { "secret kick", "all" });
    removeSink (&uploading);
    removeSink (&local);

    ASSERT_EQ (uploading.seen.size(), 1u);
    EXPECT_EQ (uploading.seen[0].name, "search.run");
    // The key and its value have to go together; dropping just "query" would pair "scope" with
    // "secret kick".
    EXPECT_EQ (uploading.seen[0].keys, juce::StringArray ("scope"));
    EXPECT_EQ (uploading.seen[0].values, juce::StringArray ("all"));
    EXPECT_EQ (localKeys, juce::StringArray ("query", "scope")) << "a local sink sees the whole event";
    EXPECT_TRUE (getActivityLogFile().loadFileAsString().contains ("query=secret kick"));
}

TEST (CorvaneActivity, folderPathsStayInTheLogAndOutOfSinksThatMayUpload)
{
    struct UploadingSink final : Sink
    {
        void onEvent (const Event& event, juce::int64) override { seen.push_back (event); }
        bool mayUpload() const override { return true; }
        std::vector<Event> seen;
    };

    // The events that name a watched folder or a renamed file, each with the
    // keys an uploading sink may still see.
    const struct
    {
        Event event;
        juce::StringArray sharedKeys, sharedValues;
    } cases[] = {
        { { Category::Library, "folder.add", "Added watched folder", { "path" }, { "/home/ann/Private Beats/" } }, {}, {} },
        { { Category::Library, "folder.remove", "Removed watched folder", { "path", "id" }, { "/home/ann/Private Beats/", "7" } },
          { "id" }, { "7" } },
        { { Category::Library, "scan.start", "Started library scan", { "path" }, { "/home/ann/Private Beats" } }, {}, {} },
        { { Category::Library, "file.rename", "Renamed file", { "oldName", "newName" }, { "Ann demo.mid", "Ann final" } },
          {}, {} },
        { { Category::Browse, "detailroll.open", "Opened detail piano roll", { "file" }, { "Ann demo.mid" } }, {}, {} },
    };

    corvane::test::ScopedTestHome home;
    UploadingSink uploading;
    addSink (&uploading);
    for (const auto& c : cases)
        record (c.event);
    removeSink (&uploading);

    // Stops here on a mismatch, since the loop indexes seen by case number.
    ASSERT_EQ (uploading.seen.size(), std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].event.name.toStdString());
        EXPECT_EQ (uploading.seen[i].name, cases[i].event.name);
        // The detail text is passed on unchanged, so a path placed there instead of in a parameter
        // would reach an uploading sink.
        EXPECT_EQ (uploading.seen[i].detail, cases[i].event.detail);
        EXPECT_EQ (uploading.seen[i].keys, cases[i].sharedKeys);
        EXPECT_EQ (uploading.seen[i].values, cases[i].sharedValues);
    }
    // The log keeps the full parameters, including those withheld from the sink.
    EXPECT_EQ (recordedLines(),
               juce::StringArray ("[Library] folder.add - Added watched folder {path=/home/ann/Private Beats/}",
                                  "[Library] folder.remove - Removed watched folder {path=/home/ann/Private Beats/, id=7}",
                                  "[Library] scan.start - Started library scan {path=/home/ann/Private Beats}",
                                  "[Library] file.rename - Renamed file {oldName=Ann demo.mid, newName=Ann final}",
                                  "[Browse] detailroll.open - Opened detail piano roll {file=Ann demo.mid}"));
}

TEST (CorvaneActivity, aSinkMayRecordAnEventItself)
{
    corvane::test::ScopedTestHome home;
    RecordingSink sink;
    sink.onCall = [] (const Event& e)
    {
        // The name check ends the recursion: "inner" comes back to this sink too and must not
        // record again.
        if (e.name == "outer")
            record ({ Category::System, "inner", {}, {}, {} });
    };
    addSink (&sink);
    record ({ Category::System, "outer", {}, {}, {} });
    removeSink (&sink);

    EXPECT_EQ (sink.names, juce::StringArray ("outer", "inner"));
    // This order requires the outer line to be written before the sinks are called.
    EXPECT_EQ (recordedLines(), juce::StringArray ("[System] outer", "[System] inner"));
}

TEST (CorvaneActivity, eventsFromManyThreadsBecomeWholeLines)
{
    corvane::test::ScopedTestHome home;
    RecordingSink sink;
    addSink (&sink);
    constexpr int threads = 4, perThread = 250;

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([t]
        {
            for (int i = 0; i < perThread; ++i)
                record ({ Category::Galaxy, "galaxy.mode.set", "thread " + juce::String (t), { "i" }, { juce::String (i) } });
        });
    for (auto& w : workers)
        w.join();
    // Only after the joins, so no worker can still be delivering to the sink.
    removeSink (&sink);

    const auto lines = recordedLines();
    ASSERT_EQ (lines.size(), threads * perThread);
    // Next expected "i" per thread, starting at 0. Lines of different threads may interleave, but
    // within one thread they must keep their order.
    std::map<int, int> next;
    // Anchored at both ends, so two lines run together or a torn one fail to match. The thread
    // number is a single digit, which limits the test to ten threads.
    const std::regex shape (R"(^\[Galaxy\] galaxy\.mode\.set - thread (\d) \{i=(\d+)\}$)");
    for (auto& line : lines)
    {
        std::smatch m;
        // A named string, because the smatch points into it.
        const auto text = line.toStdString();
        ASSERT_TRUE (std::regex_match (text, m, shape)) << text;
        EXPECT_EQ (std::stoi (m[2]), next[std::stoi (m[1])]++);
    }
    EXPECT_EQ (sink.names.size(), threads * perThread);
}
