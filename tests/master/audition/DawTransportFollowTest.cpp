// Following the host transport: the tick's view of a playing host, what a
// START or STOP edge starts and stops through the stack seam, the log lines
// of each case, and the takeover of stack rows that run on the Radude's own
// clock when the host starts.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/RecordingStackSeam.h"
#include "master/routing/MasterRouting.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

namespace DawTransportFollowTest
{
using namespace corvane::test::master;

// A processor with a fake host, a recording stack and a clock moved by hand. The order of the
// members matters: they are destroyed from the last to the first, so the processor goes before the
// play head it points to and before the temporary home its settings live in.
struct Rig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    RecordingStackSeam* stack = nullptr;
    // The follow clock reads this through a lambda that holds the rig's address, so time passes
    // only when a test adds to it, and a rig must stay where it was built.
    double now = 100.0;   // seconds
    // What the ticks remember of the last audio block. The caller keeps it and hands it to each
    // tick, so one rig must use the same pair throughout.
    int lastBlockCount = 0;
    double lastBlockTime = 0.0;

    Rig (bool sync, bool follow, int source)
    {
        // The switches are written before the processor exists, so that it starts up with them
        // already in the settings.
        writeSettings ([&] (CorvaneSettings& s)
        {
            s.setDawSyncEnabled (sync);
            s.setAutoFollowDAWTransport (follow);
        });
        // Settled: the library's start-up workers log, and a log capture
        // must not swap the process logger under them.
        processor = makeSettledLibraryProcessor();
        installSilentSynth (*processor);
        auto seam = std::make_unique<RecordingStackSeam>();
        // The plain pointer is taken before ownership moves into the processor. It is good only as
        // long as the processor keeps this seam.
        stack = seam.get();
        processor->audition().follow().setStackSeam (std::move (seam));
        processor->audition().follow().setFollowClock ([this] { return now; });
        processor->audition().follow().setTransportFollowSource (source);
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (44100.0, 512);
    }
    ~Rig() { processor->setPlayHead (nullptr); }

    /** One audio block with the host in the given state, then `seconds`
        later one follow tick. */
    void blockThenTick (bool playing, double ppq, double seconds = 0.1)
    {
        // The order is fixed: the host's state first, then a block in which the processor can read
        // it, then the time, then the tick that looks at the result. A tick without a new block
        // would see the previous state.
        playHead.set (playing, ppq);
        runBlock (*processor);
        now += seconds;
        tick();
    }

    void tick() { processor->audition().follow().onDawTransportChange (lastBlockCount, lastBlockTime); }

    juce::String prefix() const { return processor->audition().follow().autoFollowLogPrefix(); }
};

constexpr int midiStack = 1, browser = 2;

TEST (AuditionFollow, thePrefixNamesTheSessionKey)
{
    Rig rig (true, true, browser);
    EXPECT_EQ (rig.prefix(), "Auto-follow[" + rig.processor->routing().getSessionKey().substring (0, 8) + "]: ");
    // 12 characters for "Auto-follow[", 8 of the key and 3 for "]: ". The length also proves that
    // the session key has at least 8 characters, as substring would quietly return fewer.
    EXPECT_EQ (rig.prefix().length(), 23);
}

TEST (AuditionFollow, aHostStartWithNothingPlayingStartsTheFirstApplicableSource)
{
    struct Case
    {
        const char* what;
        int source;
        bool prearmedScene, loadedCells, editorHook;
        const char* line;
        int playAllCalls;
    };
    // The first three rows show the order of preference: each takes away what won in the row
    // before. With the editor hook gone the pre-armed scene wins, and without that the loaded
    // cells do, the one case that calls playStackAll.
    const Case cases[] = {
        { "editor starts it", midiStack, true, true, true, "Started playback via editor context", 0 },
        { "pre-armed scene", midiStack, true, true, false, "Committed pre-armed MidiStack scene (DAW started)", 0 },
        { "stack with cells", midiStack, false, true, false, "Started playback (DAW started)", 1 },
        { "browser source, no scene", browser, false, true, false, "nothing to start", 0 },
        { "stack without cells", midiStack, false, false, false, "nothing to start", 0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (true, true, c.source);
        rig.stack->prearmedScene = c.prearmedScene;
        rig.stack->loadedCells = c.loadedCells;
        if (c.editorHook)
            rig.processor->audition().follow().editorStartHook = [] { return true; };
        corvane::test::ScopedLogCapture log;
        rig.blockThenTick (true, 0.0);
        EXPECT_TRUE (log.contains ("[REC-DIAG][FOLLOW] transition=START raw=1 local=0 action=start")) << c.what;
        EXPECT_TRUE (log.contains ("[REC-DIAG][FOLLOW] browserCommit=0")) << c.what;
        EXPECT_TRUE (log.contains (rig.prefix() + c.line)) << c.what;
        EXPECT_EQ (rig.stack->count ("playStackAll"), c.playAllCalls) << c.what;

        // Later ticks of the same run start nothing more.
        log.clear();
        // The host is still playing, so there is no new edge to act on.
        rig.blockThenTick (true, 0.2);
        EXPECT_FALSE (log.contains ("transition=")) << c.what;
    }
}

TEST (AuditionFollow, theBrowserHookThatStartedItsAuditionKeepsTheProcessorFromStarting)
{
    Rig rig (true, true, midiStack);
    // Loaded cells would lead to a playStackAll call if the hook's answer were ignored. Without
    // them the counts of 0 below would prove nothing.
    rig.stack->loadedCells = true;
    int hookCalls = 0;
    rig.processor->audition().follow().browserStartHook = [&hookCalls] { ++hookCalls; return true; };
    corvane::test::ScopedLogCapture log;
    rig.blockThenTick (true, 0.0);
    EXPECT_EQ (hookCalls, 1);
    EXPECT_TRUE (log.contains ("[REC-DIAG][FOLLOW] browserCommit=1"));
    EXPECT_EQ (rig.stack->count ("playStackAll"), 0);
    EXPECT_EQ (rig.stack->count ("commitPrearmedStackScene"), 0);
}

TEST (AuditionFollow, aHostStopStopsEverythingAfterTheHoldButAShortStopDoesNot)
{
    Rig rig (true, true, midiStack);
    // The start is played through before the capture begins, so the log holds only what the stops
    // cause.
    rig.blockThenTick (true, 0.0);
    corvane::test::ScopedLogCapture log;

    // 0.2 s stopped, then playing again: no STOP edge.
    rig.blockThenTick (false, 0.5);
    rig.blockThenTick (false, 0.5);
    rig.blockThenTick (true, 0.5);
    EXPECT_FALSE (log.contains ("transition=STOP"));
    EXPECT_EQ (rig.stack->count ("stopStack"), 0);

    // Four stopped ticks outlast the hold. The count of 1 shows both that the edge came and that
    // the ticks after it did not repeat it.
    rig.blockThenTick (false, 1.0);
    rig.blockThenTick (false, 1.0);
    rig.blockThenTick (false, 1.0);
    rig.blockThenTick (false, 1.0);
    EXPECT_EQ (log.count ("transition=STOP"), 1);
    EXPECT_TRUE (log.contains ("[REC-DIAG][FOLLOW] transition=STOP raw=0 local=0 action=stop target=midistack"));
    EXPECT_TRUE (log.contains (rig.prefix() + "Stopped playback (DAW stopped)"));
    // The order counts: the stack is stopped first and only then armed again for the next host
    // start. Other recorded calls are filtered out, so the test does not depend on them.
    const std::vector<std::string> expected { "stopStack", "refreshStackPrearm" };
    std::vector<std::string> stopCalls;
    for (const auto& c : rig.stack->calls)
        if (c == "stopStack" || c == "refreshStackPrearm")
            stopCalls.push_back (c);
    EXPECT_EQ (stopCalls, expected);
}

TEST (AuditionFollow, anAudioCallbackThatStopsCountsAsAStoppedHost)
{
    Rig rig (true, true, browser);
    rig.blockThenTick (true, 0.0);
    corvane::test::ScopedLogCapture log;
    // The last snapshot still says playing, but no block arrives any more.
    for (int i = 0; i < 6; ++i)
    {
        // Only the clock and the tick move on. Without runBlock the processor gets no new block
        // for 0.6 s, which has to be taken for a stop although the last known state was playing.
        rig.now += 0.1;
        rig.tick();
    }
    EXPECT_EQ (log.count ("transition=STOP"), 1);
    EXPECT_TRUE (log.contains ("Stopped playback (DAW stopped)"));
}

TEST (AuditionFollow, anEdgeWithASwitchOffSaysWhichAndActsOnNothing)
{
    {
        // Synced but not following: the edge is still detected and logged, with action=none, and
        // the line names the switch that is off. The second half turns the switches round and
        // checks a stop.
        Rig rig (true, false, browser);
        corvane::test::ScopedLogCapture log;
        rig.blockThenTick (true, 0.0);
        EXPECT_TRUE (log.contains (rig.prefix() + "DAW started but auto-follow disabled in settings"));
        EXPECT_TRUE (log.contains ("transition=START raw=1 local=0 action=none target=browser"));
        EXPECT_FALSE (log.contains ("nothing to start"));
    }
    {
        Rig rig (false, true, midiStack);
        rig.blockThenTick (true, 0.0);
        corvane::test::ScopedLogCapture log;
        for (int i = 0; i < 4; ++i)
            rig.blockThenTick (false, 1.0);
        EXPECT_TRUE (log.contains (rig.prefix() + "DAW stopped but 'Sync to DAW' master toggle is OFF"));
        EXPECT_EQ (rig.stack->count ("stopStack"), 0);
    }
}

TEST (AuditionFollow, releasingResourcesMakesAPlayingHostANewStart)
{
    Rig rig (true, true, browser);
    rig.blockThenTick (true, 0.0);
    corvane::test::ScopedLogCapture log;
    // The control step: a further block of the same run is no new start, so the single START
    // counted below comes from releaseResources.
    rig.blockThenTick (true, 0.2);
    EXPECT_FALSE (log.contains ("transition=START"));
    rig.processor->releaseResources();
    rig.blockThenTick (true, 0.4);
    EXPECT_EQ (log.count ("transition=START"), 1);
}

TEST (AuditionFollow, theStandaloneApplicationNeverFollows)
{
    corvane::test::ScopedTestHome home;
    // Only the fact that a factory is set matters, not what it returns. It is global, so it is
    // cleared as soon as the processor has been built; otherwise later tests would run as a
    // standalone application too.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    auto p = makeSettledLibraryProcessor();
    juce::JUCEApplicationBase::createInstance = nullptr;
    installSilentSynth (*p);
    FakePlayHead head;
    p->setPlayHead (&head);
    p->prepareToPlay (44100.0, 512);
    head.set (true, 0.0);
    runBlock (*p);
    corvane::test::ScopedLogCapture log;
    int count = 0;
    double time = 0.0;
    p->audition().follow().onDawTransportChange (count, time);
    EXPECT_TRUE (log.lines().empty());
    // The tick returns without noting the block that was just rendered.
    EXPECT_EQ (time, 0.0);
    // The play head was declared after the processor and is destroyed before it, so the pointer
    // has to be cleared by hand.
    p->setPlayHead (nullptr);
}

//==============================================================================
// Rows 0 and 2 play under an "all" launch on the Radude's own clock.
void runStackOnOwnClock (RecordingStackSeam& stack)
{
    // The three numbers are scope, row and column, and they come back unchanged in the recorded
    // arm. A row's status is whether it plays and at which position; rows 1 and 3 are left silent.
    stack.scope = { 3, 0, 1 };
    stack.status.rows[0] = { true, 2.5 };
    stack.status.rows[2] = { true, 0.0 };
}

TEST (StackTakeover, rowsRunningOnTheOwnClockAreRelaunchedAtTheNextHostBar)
{
    Rig rig (true, true, midiStack);
    runStackOnOwnClock (*rig.stack);
    rig.processor->audition().setPlaybackQuantization (MasterAudition::quantizeBar);
    rig.processor->audition().setAuditionOutputTarget (1, false);
    corvane::test::ScopedLogCapture log;

    // In 4/4 with bars counted from 0, the first bar line after 5.3 is 8.0, the launch point
    // expected throughout this test.
    rig.blockThenTick (true, 5.3);

    // Rows on the own clock count as local playback, so the host's start starts nothing new. The
    // takeover relaunches what is already running instead.
    EXPECT_TRUE (log.contains ("transition=START raw=1 local=1 action=none"));
    EXPECT_FALSE (log.contains ("nothing to start"));
    ASSERT_EQ (rig.stack->arms.size(), 1u);
    const auto& arm = rig.stack->arms[0];
    EXPECT_EQ (arm.scope, 3);
    EXPECT_EQ (arm.row, 0);
    EXPECT_EQ (arm.column, 1);
    EXPECT_DOUBLE_EQ (arm.launchPpq, 8.0);
    EXPECT_EQ (arm.rows, (std::array<bool, 4> { true, false, true, false }));

    // One arm covers the whole scope, then each playing row publishes its own clip in row order
    // with its own serial. Row 0 keeps its place: it relaunches at 8.0 from position 2.5.
    ASSERT_EQ (rig.stack->publishes.size(), 2u);
    const auto& first = rig.stack->publishes[0];
    const auto& second = rig.stack->publishes[1];
    EXPECT_EQ (first.row, 0);
    EXPECT_EQ (second.row, 2);
    EXPECT_EQ (first.serial, 101u);
    EXPECT_EQ (second.serial, 102u);
    EXPECT_DOUBLE_EQ (first.clipLaunchPosition, 8.0);
    EXPECT_FALSE (first.preArmed);
    EXPECT_DOUBLE_EQ (first.position.startPosition, 2.5);
    EXPECT_DOUBLE_EQ (first.position.launchPosition, 8.0);
    // Row 2 had no play position yet: the clip's own value stands.
    EXPECT_DOUBLE_EQ (second.position.startPosition, -1.0);
    EXPECT_TRUE (log.contains ("[StackTakeover] scope=All rows=2 launchPpq=8.000 out=Receiver"));
    // Arming, publishing and clearing the request all happen within the one tick, as a launch
    // point was known at once.
    EXPECT_FALSE (rig.processor->audition().follow().hasPendingStackTakeover());
}

TEST (StackTakeover, theHostsBarStartMovesTheBarsButNotTheBeats)
{
    // A host whose bar started at 1.5 (after a bar of odd length), playing
    // at 2.2: the next bar is 1.5 + 4, the next beat the beat grid's 3.
    struct Case { const char* what; int quantisation; double launchPpq; };
    const Case cases[] = {
        { "beat", MasterAudition::quantizeBeat, 3.0 },
        { "bar", MasterAudition::quantizeBar, 5.5 },
    };
    for (const auto& c : cases)
    {
        Rig rig (true, true, midiStack);
        runStackOnOwnClock (*rig.stack);
        rig.processor->audition().setPlaybackQuantization (c.quantisation);
        rig.playHead.set (true, 2.2);
        // blockThenTick cannot be used here, because the bar start has to be added after set() and
        // before the block is rendered.
        rig.playHead.info.setPpqPositionOfLastBarStart (1.5);
        runBlock (*rig.processor);
        rig.now += 0.1;
        rig.tick();
        ASSERT_EQ (rig.stack->arms.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ (rig.stack->arms[0].launchPpq, c.launchPpq) << c.what;
        ASSERT_FALSE (rig.stack->publishes.empty()) << c.what;
        EXPECT_DOUBLE_EQ (rig.stack->publishes[0].clipLaunchPosition, c.launchPpq) << c.what;
    }
}

TEST (StackTakeover, aTakeoverIsDroppedWhenAnythingChangesFirst)
{
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> change;
        const char* reason;
    };
    // Each row changes one thing while the takeover waits, and the reason in the log must name
    // just that. The last one moves the clock by 2.5 s, and the usual 0.1 s before the tick comes
    // on top.
    const Case cases[] = {
        { "host stops", [] (Rig& r) { r.playHead.set (false, 6.0); }, "DAW stopped again" },
        { "source changed", [] (Rig& r) { r.processor->audition().follow().setTransportFollowSource (browser); }, "follow source changed" },
        { "user launched", [] (Rig& r) { r.stack->playGeneration = 2; }, "user took over by hand" },
        { "no host clock in time", [] (Rig& r) { r.now += 2.5; }, "timed out waiting for the host clock" },
    };
    for (const auto& c : cases)
    {
        Rig rig (true, true, midiStack);
        runStackOnOwnClock (*rig.stack);
        // Playing, but without a position: no launch point yet, so it waits.
        rig.playHead.hasPosition = true;
        rig.playHead.info = {};
        rig.playHead.info.setIsPlaying (true);
        runBlock (*rig.processor);
        rig.now += 0.1;
        rig.tick();
        ASSERT_TRUE (rig.processor->audition().follow().hasPendingStackTakeover()) << c.what;

        corvane::test::ScopedLogCapture log;
        c.change (rig);
        // The takeover sees a stopped host at once, before the hold ends.
        runBlock (*rig.processor);
        rig.now += 0.1;
        rig.tick();
        EXPECT_TRUE (log.contains ("[StackTakeover] dropped: " + juce::String (c.reason))) << c.what;
        EXPECT_FALSE (rig.processor->audition().follow().hasPendingStackTakeover()) << c.what;
        // A dropped takeover must not have armed anything on the way out.
        EXPECT_TRUE (rig.stack->arms.empty()) << c.what;
    }
}

TEST (StackTakeover, nothingIsCapturedWithoutPlayingRowsOrOutsideTheStackSource)
{
    struct Case
    {
        const char* what;
        int source;
        bool rowsPlaying;
    };
    const Case cases[] = { { "no row plays", midiStack, false }, { "browser source", browser, true } };
    for (const auto& c : cases)
    {
        Rig rig (true, true, c.source);
        rig.stack->scope = { 3, 0, 0 };
        rig.stack->status.rows[1] = { c.rowsPlaying, 1.0 };
        // Playing without a position on purpose: a takeover that was captured by mistake would
        // have no launch point and would stay pending. With a position it could launch within the
        // same tick, and the check below would pass for the wrong reason.
        rig.playHead.hasPosition = true;
        rig.playHead.info = {};
        rig.playHead.info.setIsPlaying (true);
        runBlock (*rig.processor);
        rig.now += 0.1;
        rig.tick();
        EXPECT_FALSE (rig.processor->audition().follow().hasPendingStackTakeover()) << c.what;
    }
}

TEST (AuditionFollow, readingTheSwitchesAgainActsOnlyWhenOneChanged)
{
    struct Case
    {
        const char* what;
        bool sync, follow;
        bool stillWaiting;
        int rearms;
    };
    const Case cases[] = {
        { "both as they were", true, true, true, 0 },
        { "sync switched off elsewhere", false, true, false, 1 },
        { "follow switched off elsewhere", true, false, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig (true, true, browser);
        auto& audition = rig.processor->audition();
        audition.setAuditionOutputTarget (2, false);
        const auto f = rig.home.home().getChildFile ("midi").getChildFile ("song.mid");
        writeBeatsFile (f, 8);
        const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, tempo, date_added) VALUES ('"
                         + f.getFileName() + "', '" + f.getFullPathName() + "', 'bass', 0, 0)";
        ASSERT_TRUE (execOnLibrary (sql.toRawUTF8()));
        const auto id = scalarOnLibrary ("SELECT max(id) FROM midi_files");
        // A block with a stopped host comes first, so that the audition prepared next is held for
        // the host's start instead of playing right away.
        rig.playHead.set (false, 0.0);
        runBlock (*rig.processor);
        audition.prestageAudition (id, nullptr, 0.0);
        ASSERT_TRUE (audition.isPrearmedAudition (id)) << "the audition waits for the host's start";

        // Written straight to the settings, past the processor, as another instance would do it.
        // The processor learns of the change through the refresh below.
        writeSettings ([&c] (CorvaneSettings& s) {
            s.setDawSyncEnabled (c.sync);
            s.setAutoFollowDAWTransport (c.follow);
        });
        audition.follow().refreshDawFollowSettings();
        // With nothing changed, the waiting audition must survive and the stack must not be armed
        // again. Switching off either setting drops the audition and refreshes the stack once.
        EXPECT_EQ (audition.isPrearmedAudition (id), c.stillWaiting);
        EXPECT_EQ (rig.stack->count ("refreshStackPrearm"), c.rearms);
        EXPECT_EQ (audition.follow().getDawSyncEnabled(), c.sync);
        EXPECT_EQ (audition.follow().getAutoFollowDawTransport(), c.follow);
    }
}
} // namespace DawTransportFollowTest
