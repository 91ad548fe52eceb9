#include "RollTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "ui/pianoroll/roll/DragOut.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace detail_roll_drag_test
{
using roll_test::Roll;

// Writes one small file per request into a folder; lets only `allowed`
// writes finish, so a test decides when each job ends.
struct FakeWriter
{
    juce::File folder;
    std::mutex mutex;
    std::condition_variable changed;
    int allowed = 1 << 30;
    std::vector<DetailRollRequest> requests;
    int finished = 0;

    explicit FakeWriter (const juce::File& f) : folder (f) { folder.createDirectory(); }

    juce::String write (const DetailRollRequest& request)
    {
        std::unique_lock lock (mutex);
        requests.push_back (request);
        changed.notify_all();
        changed.wait (lock, [this] { return finished < allowed; });
        const auto file = folder.getChildFile ("o" + juce::String (request.octaveShift) + "_s" + juce::String (request.semitoneShift)
                                               + (request.loopActive ? "_loop" : "") + ".mid");
        file.replaceWithText ("x");
        ++finished;
        return file.getFullPathName();
    }
    void allow (int count)
    {
        std::lock_guard lock (mutex);
        allowed = count;
        changed.notify_all();
    }
    void hold() { allow (finished); }
    void release() { allow (1 << 30); }
    int calls() { std::lock_guard lock (mutex); return (int) requests.size(); }
    int done() { std::lock_guard lock (mutex); return finished; }
};

struct FakeDragOut : DragOut
{
    std::vector<juce::StringArray> drags;
    bool dragFiles (const juce::StringArray& paths, juce::Component*) override
    {
        drags.push_back (paths);
        return true;
    }
};

struct DragEvents : CorvaneActivity::Sink
{
    std::mutex mutex;
    juce::StringArray surfaces;
    DragEvents() { CorvaneActivity::addSink (this); }
    ~DragEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        if (e.name != "file.export.drag")
            return;
        std::lock_guard lock (mutex);
        surfaces.add (e.values[e.keys.indexOf ("surface")] + "/" + e.values[e.keys.indexOf ("count")]);
    }
};

struct Fixture
{
    juce::TemporaryFile temp;
    juce::File source;
    FakeWriter writer;
    FakeDragOut dragOut;
    std::unique_ptr<Roll> roll;

    Fixture()
        : source (temp.getFile().getSiblingFile ("drag_source_" + juce::String (juce::Random::getSystemRandom().nextInt64()) + ".mid")),
          writer (source.getSiblingFile (source.getFileNameWithoutExtension() + "_out"))
    {
        source.replaceWithText ("MThd");
        roll = std::make_unique<Roll> (roll_test::thirtyTwoBeats(), source.getFullPathName());
        roll->overlay.setDragFileWriter ([this] (const DetailRollRequest& r) { return writer.write (r); });
        roll->overlay.setDragOut (dragOut);
    }
    ~Fixture()
    {
        writer.release();
        roll.reset();
        source.deleteFile();
        writer.folder.deleteRecursively();
    }
    DetailPianoRollOverlay& overlay() { return roll->overlay; }
    bool settled()
    {
        return widget_test::pumpUntil ([this] { return ! overlay().isPreparationInFlight(); }, 5000);
    }
};

TEST (DetailRollDragPreparation, AStaleResultIsDroppedAndTheCurrentOneKept)
{
    Fixture f;
    f.writer.hold();
    f.overlay().setLoopRegion (0.25, 0.5, true); // job 1
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == 1; }));
    f.overlay().keyPressed (juce::KeyPress ('+')); // job 2, queued behind job 1
    f.writer.allow (1);
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == 2; }));
    widget_test::pumpMessages (50);
    // Job 1's file was made for a state that is gone: not taken.
    EXPECT_FALSE (f.overlay().isPreparedFileValid());
    EXPECT_TRUE (f.overlay().getPreparedDragFile().isEmpty());
    f.writer.release();
    ASSERT_TRUE (f.settled());

    EXPECT_TRUE (f.overlay().isPreparedFileValid());
    EXPECT_TRUE (f.overlay().getPreparedDragFile().endsWith ("o1_s0_loop.mid"));
    EXPECT_EQ (f.overlay().buildDetailRollRequest().octaveShift, 1);

    // An unchanged request is not prepared again.
    const int calls = f.writer.calls();
    f.overlay().setLoopRegion (0.25, 0.5, true);
    f.overlay().setLoopRegion (0.0, 0.0, false);
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.settled());
    EXPECT_EQ (f.writer.calls(), calls + 1); // only the no-loop state was new
}

TEST (DetailRollDragPreparation, DragReusesAMatchingFileElseWritesOnTheSpot)
{
    DragEvents events;
    Fixture f;
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.settled());
    const auto prepared = f.overlay().getPreparedDragFile();
    ASSERT_TRUE (prepared.endsWith ("o0_s0_loop.mid"));
    const int calls = f.writer.calls();

    f.overlay().startDragOut();
    ASSERT_EQ (f.dragOut.drags.size(), 1u);
    EXPECT_EQ (f.dragOut.drags[0], juce::StringArray (prepared));
    EXPECT_EQ (f.writer.calls(), calls);

    // A step whose preparation has not come back yet: the drag writes now.
    f.writer.hold();
    f.overlay().keyPressed (juce::KeyPress ('-', juce::ModifierKeys::shiftModifier, '_'));
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == calls + 1; }));
    f.writer.release();
    f.overlay().startDragOut();
    ASSERT_EQ (f.dragOut.drags.size(), 2u);
    EXPECT_TRUE (f.dragOut.drags[1][0].endsWith ("o0_s-1_loop.mid"));
    EXPECT_EQ (f.writer.calls(), calls + 2);

    juce::StringArray surfaces;
    {
        std::lock_guard lock (events.mutex);
        surfaces = events.surfaces;
    }
    EXPECT_EQ (surfaces, juce::StringArray ({ "detailroll/1", "detailroll/1" }));
    f.settled();
}

TEST (DetailRollDragPreparation, MissingSourceNeitherPreparesNorDrags)
{
    Fixture f;
    f.source.deleteFile();
    f.roll->overlay.setDragFileWriter ({}); // the real writer
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.settled());
    EXPECT_FALSE (f.overlay().isPreparedFileValid());
    f.overlay().startDragOut();
    EXPECT_TRUE (f.dragOut.drags.empty());
}

TEST (DetailRollDragPreparation, ClosingWhileAJobRunsDropsItsResult)
{
    Fixture f;
    f.writer.hold();
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == 1; }));
    f.roll.reset(); // returns although the job still runs (bounded wait)
    EXPECT_EQ (f.writer.done(), 0);
    f.writer.release();
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.done() == 1; }));
    widget_test::pumpMessages (50); // the posted result meets the raised flag
}

TEST (DetailRollDragPreparation, WholeFileLoopRequestsTheWholeFile)
{
    Roll roll;
    const auto none = roll.overlay.buildDetailRollRequest();
    roll.overlay.setLoopRegion (0.00005, 0.99995, true);
    EXPECT_TRUE (roll.overlay.buildDetailRollRequest() == none);
    roll.overlay.setLoopRegion (0.25, 0.5, true);
    EXPECT_FALSE (roll.overlay.buildDetailRollRequest() == none);

    // In library mode the browser's render request carries the saved shift: the roll asks for 0, 0.
    std::vector<std::pair<int, int>> asked;
    roll.overlay.makeDragRenderSpec = [&] (juce::int64, juce::String path, int o, int s) {
        asked.emplace_back (o, s);
        MidiDragExport::DragRenderSpec render;
        render.sourcePath = path;
        return render;
    };
    roll.overlay.keyPressed (juce::KeyPress ('+'));
    roll.overlay.buildDetailRollRequest();
    roll.overlay.libraryFileId = 3;
    roll.overlay.onLibraryTranspose = [] (int, int) {};
    roll.overlay.buildDetailRollRequest();
    ASSERT_GE (asked.size(), 2u);
    EXPECT_EQ (asked[asked.size() - 2], std::make_pair (1, 0));
    EXPECT_EQ (asked.back(), std::make_pair (0, 0));
}
} // namespace detail_roll_drag_test
