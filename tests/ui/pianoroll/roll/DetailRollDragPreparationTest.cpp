#include "RollTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "ui/pianoroll/roll/DragOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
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
                                               + (request.loopActive ? "_loop" : "")
                                               + (request.previewRevision >= 0 ? "_r" + juce::String (request.previewRevision) : "")
                                               + ".mid");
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
    roll_test::TempFolder temp;
    juce::File source;
    FakeWriter writer;
    FakeDragOut dragOut;
    std::unique_ptr<Roll> roll;

    Fixture()
        : source (temp.folder.getChildFile ("source.mid")),
          writer (temp.folder.getChildFile ("out"))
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
    }
    DetailPianoRollOverlay& overlay() { return roll->overlay; }

    /** Waits until no job is queued or running and every result it posted has
        been delivered. A job posts its result before it leaves the pool, and
        the message queue is first in, first out: a marker posted once the pool
        is empty runs after all of them. A delivery may queue a new job, which
        may even have run and posted its own result by the time the marker
        is seen, so this repeats until the pool is empty with nothing in
        flight. */
    bool idle()
    {
        for (int round = 0; round < 100; ++round)
        {
            if (! widget_test::pumpUntil ([this] { return overlay().getPreparationJobCount() == 0; }))
                return false;
            auto marker = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([marker] { *marker = true; });
            if (! widget_test::pumpUntil ([&] { return *marker; }))
                return false;
            if (overlay().getPreparationJobCount() == 0 && ! overlay().isPreparationInFlight())
                return true;
        }
        return false;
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
    // Job 1 posts its result before job 2 starts; the marker runs after it.
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == 2; }));
    auto marker = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([marker] { *marker = true; });
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return *marker; }));
    // Job 1's file was made for a state that is gone: not taken.
    EXPECT_FALSE (f.overlay().isPreparedFileValid());
    EXPECT_TRUE (f.overlay().getPreparedDragFile().isEmpty());
    f.writer.release();
    ASSERT_TRUE (f.idle());

    // Job 2 was already on its way for the state shown: none is queued again.
    EXPECT_EQ (f.writer.calls(), 2);
    EXPECT_TRUE (f.overlay().isPreparedFileValid());
    EXPECT_TRUE (f.overlay().getPreparedDragFile().endsWith ("o1_s0_loop.mid"));
    EXPECT_EQ (f.overlay().buildDetailRollRequest().octaveShift, 1);

    // An unchanged request is not prepared again.
    const int calls = f.writer.calls();
    f.overlay().setLoopRegion (0.25, 0.5, true);
    f.overlay().setLoopRegion (0.0, 0.0, false);
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.idle());
    EXPECT_EQ (f.writer.calls(), calls + 1); // only the no-loop state was new
    EXPECT_EQ (f.writer.done(), f.writer.calls());
}

TEST (DetailRollDragPreparation, AStateChangeSeenOnlyAtDeliveryIsPreparedAgain)
{
    // The browser's transforms change (a new preview revision) while a job
    // runs, without telling the roll: the result is stale when it arrives, so
    // the roll asks again for what it shows now.
    Fixture f;
    int revision = 1;
    f.overlay().getPreviewRevision = [&] { return revision; };
    f.writer.hold();
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return f.writer.calls() == 1; }));
    revision = 2;
    f.writer.release();
    ASSERT_TRUE (f.idle());

    ASSERT_EQ (f.writer.calls(), 2);
    {
        std::lock_guard lock (f.writer.mutex);
        EXPECT_EQ (f.writer.requests[1].previewRevision, 2);
    }
    EXPECT_TRUE (f.overlay().isPreparedFileValid());
    EXPECT_TRUE (f.overlay().getPreparedDragFile().endsWith ("o0_s0_loop_r2.mid"));
}

TEST (DetailRollDragPreparation, RequestsDifferInEveryFieldThatChangesTheFile)
{
    DetailRollRequest base;
    base.sourcePath = "/music/a.mid";
    base.loopActive = true;
    base.loopStart = 0.25;
    base.loopEnd = 0.5;
    base.lengthBeats = 32.0;
    base.previewRevision = 3;
    base.drumRequestKey = "drum|ctx|kit|a|1";

    struct Case { const char* name; std::function<void (DetailRollRequest&)> change; bool equal; };
    const Case cases[] {
        { "path", [] (auto& r) { r.sourcePath = "/music/b.mid"; }, false },
        { "octave", [] (auto& r) { r.octaveShift = 1; }, false },
        { "semitone", [] (auto& r) { r.semitoneShift = -1; }, false },
        { "loop flag", [] (auto& r) { r.loopActive = false; }, false },
        { "loop start", [] (auto& r) { r.loopStart = 0.2500001; }, false },
        { "loop end", [] (auto& r) { r.loopEnd = 0.75; }, false },
        { "not a number", [] (auto& r) { r.loopStart = std::nan (""); }, false },
        { "length", [] (auto& r) { r.lengthBeats = 16.0; }, false },
        { "preview revision", [] (auto& r) { r.previewRevision = 4; }, false },
        { "drum request", [] (auto& r) { r.drumRequestKey = "drum|ctx|kit|a|0"; }, false },
        { "render details only", [] (auto& r) { r.renderSpec.outputName = "other"; r.renderSpec.transformsActive = true; }, true },
    };
    for (const auto& c : cases)
    {
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (changed == base, c.equal) << c.name;
        EXPECT_EQ (changed != base, ! c.equal) << c.name;
    }
}

/** A 4-bar, 480-PPQ file with a note on every beat. */
juce::File writeFourBars (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    for (int beat = 0; beat < 16; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + beat % 12, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + beat % 12), beat * 480.0 + 240.0);
    }
    track.addEvent (juce::MidiMessage::endOfTrack(), 16 * 480.0);
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
    return file;
}

TEST (DetailRollDragPreparation, ALoopIsCutAndAFailedCutGivesNothing)
{
    roll_test::TempFolder temp;
    DetailRollRequest request;
    request.sourcePath = writeFourBars (temp.folder.getChildFile ("four.mid")).getFullPathName();
    request.renderSpec.sourcePath = request.sourcePath;
    request.loopActive = true;
    request.loopStart = 0.25;
    request.loopEnd = 0.5;
    request.lengthBeats = 16.0;

    const juce::File cut (prepareDetailRollDragFile (request));
    ASSERT_TRUE (cut.existsAsFile());
    EXPECT_NE (cut.getFullPathName(), request.sourcePath);
    juce::MidiFile midi;
    juce::FileInputStream in (cut);
    ASSERT_TRUE (midi.readFrom (in));
    int notes = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            notes += e->message.isNoteOn() ? 1 : 0;
    EXPECT_EQ (notes, 4); // one bar of the four
    cut.deleteFile();
    cut.getParentDirectory().deleteFile(); // the per-drag folder, when empty

    // A source the cut cannot read: no file rather than the uncut source.
    const auto garbage = temp.folder.getChildFile ("garbage.mid");
    garbage.replaceWithText ("MThd but not MIDI");
    request.sourcePath = request.renderSpec.sourcePath = garbage.getFullPathName();
    EXPECT_TRUE (prepareDetailRollDragFile (request).isEmpty());
}

TEST (DetailRollDragPreparation, DragReusesAMatchingFileElseWritesOnTheSpot)
{
    DragEvents events;
    Fixture f;
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.idle());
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
    EXPECT_TRUE (f.idle());
}

TEST (DetailRollDragPreparation, MissingSourceNeitherPreparesNorDrags)
{
    Fixture f;
    f.source.deleteFile();
    f.roll->overlay.setDragFileWriter ({}); // the real writer
    f.overlay().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (f.idle());
    EXPECT_FALSE (f.overlay().isPreparedFileValid());
    f.overlay().startDragOut();
    EXPECT_TRUE (f.dragOut.drags.empty());
}

// What this sees is the bounded wait: the close returns while the job is
// still held, and the result posted afterwards is harmless. That the result
// is dropped is not visible from outside (the weak reference alone already
// stops it).
TEST (DetailRollDragPreparation, ClosingAHeldJobWaitsOnlyItsBound)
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
