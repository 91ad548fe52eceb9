// The audition state every audition shares: output target, speed and custom
// tempo, the tempo the audio callback plays at, launch quantisation and its
// launch points, and the diagnostics that the state query writes out.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"

#include "audition/AuditionClip.h"
#include "foundation/CorvaneActivity.h"
#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

namespace MasterAuditionControlTest
{
using namespace corvane::test::master;

// The state query's own lines: the synthesiser's worker may log its opening
// at any moment, from its own thread.
template <typename Capture>
std::vector<juce::String> flushLines (const Capture& log)
{
    // A filtered copy for tests that count lines exactly; a synthesiser line arriving at the wrong
    // moment would otherwise make them fail now and then.
    std::vector<juce::String> lines;
    for (const auto& line : log.lines())
        if (! line.startsWith ("[SystemSynth]"))
            lines.push_back (line);
    return lines;
}

// JUCE tells a standalone application by its application factory being set;
// the processor reads that at construction.
struct ScopedStandaloneApp
{
    // Has to be declared before the processor is built. The factory returns null, which is enough,
    // as only its being set counts. The destructor clears it so that the next test runs as a
    // plugin again.
    ScopedStandaloneApp() { juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; }; }
    ~ScopedStandaloneApp() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

/** Remembers the tempo of every block it renders. */
class TempoRecordingPlayer final : public AuditionPlayer
{
public:
    // The third argument is the tempo the audio callback settled on for this block, which is what
    // the tests want to see. Nothing is written to the MIDI buffer, so the output stays silent.
    void renderBlock (juce::MidiBuffer&, int, double tempo, double, const AuditionClock&, bool) noexcept override
    {
        tempos.push_back (tempo);
    }
    // The state is whatever the test last put there. Neither rendering nor a stop changes it, so a
    // test sets playing, active and the positions itself.
    AuditionPlayerState getPlaybackState() const noexcept override { return state; }

    std::vector<double> tempos;
    AuditionPlayerState state;
};

// A plugin processor with the recording player in place of the real one. The home and the play
// head are declared before the processor and so outlive it. The player pointer does not own: it is
// valid until the processor or its player is replaced.
struct Rig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    TempoRecordingPlayer* player = nullptr;

    Rig()
    {
        // Settled: the library's start-up workers log, and a log capture
        // must not swap the process logger under them.
        processor = makeSettledLibraryProcessor();
        installSilentSynth (*processor);
        auto fake = std::make_unique<TempoRecordingPlayer>();
        player = fake.get();
        processor->audition().setAuditionPlayer (std::move (fake));
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (44100.0, 512);
    }
    ~Rig() { processor->setPlayHead (nullptr); }
};

TEST (AuditionControl, speedAndCustomTempoAreClampedAndASpeedClearsTheCustomTempo)
{
    Rig rig;
    auto& p = *rig.processor;

    // The custom tempo is set first so that its return to 0 can be seen when the speed changes.
    // Speeds are held between 0.25 and 4: 0.1 becomes 0.25 and 9 becomes 4.
    p.audition().setCustomTempo (140.0);
    p.audition().setAuditionSpeed (0.1);
    EXPECT_EQ (p.audition().getAuditionSpeed(), 0.25);
    EXPECT_EQ (p.audition().getCustomTempo(), 0.0);
    p.audition().setAuditionSpeed (9.0);
    EXPECT_EQ (p.audition().getAuditionSpeed(), 4.0);

    // Positive values are held between 20 and 1000, while 0 and below mean no custom tempo. So 10
    // is raised to 20, but -5 becomes 0 and not 20.
    const std::pair<double, double> customs[] = { { 10.0, 20.0 }, { 2000.0, 1000.0 }, { -5.0, 0.0 },
                                                  { 0.0, 0.0 },   { 97.5, 97.5 } };
    for (auto [typed, stored] : customs)
    {
        p.audition().setCustomTempo (typed);
        EXPECT_EQ (p.audition().getCustomTempo(), stored) << typed;
    }

    p.audition().setSelectedFileTempo (-3.0);
    EXPECT_EQ (p.audition().getSelectedFileTempo(), 0.0);
}

TEST (AuditionControl, theAudioCallbackPlaysAtTheResolvedTempo)
{
    struct Case
    {
        const char* what;
        int target;
        double custom, speed, expected;
    };
    // Host at 100 BPM. The custom tempo counts only on the synthesiser, and
    // then without the speed.
    const Case cases[] = {
        { "synth, custom 90, speed 2", 0, 90.0, 2.0, 90.0 },
        { "synth, no custom, speed 2", 0, 0.0, 2.0, 200.0 },
        { "Receiver, custom 90, speed 2", 1, 90.0, 2.0, 200.0 },
        { "direct, speed 0.5", 2, 0.0, 0.5, 50.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        p.audition().setAuditionOutputTarget (c.target, false);
        p.audition().setAuditionSpeed (c.speed);
        // Must come after the speed, because setting the speed clears the custom tempo.
        p.audition().setCustomTempo (c.custom);
        rig.playHead.set (true, 0.0, 100.0);
        runBlock (p);
        ASSERT_FALSE (rig.player->tempos.empty());
        // The tempo handed to the player and the one the query returns must agree. For a host at
        // 100, speed 2 gives 200 and speed 0.5 gives 50, while the custom 90 on the synthesiser
        // stays 90.
        EXPECT_DOUBLE_EQ (rig.player->tempos.back(), c.expected) << c.what;
        EXPECT_DOUBLE_EQ (p.audition().getAuditionTempo(), c.expected) << c.what;
        EXPECT_EQ (p.audition().getLastHostTempo(), 100.0);
    }
}

TEST (AuditionControl, theHostTempoIsKeptWhenTheHostStopsReportingOne)
{
    Rig rig;
    auto& p = *rig.processor;
    EXPECT_DOUBLE_EQ (p.audition().getAuditionTempo(), 120.0);   // nothing seen yet
    rig.playHead.set (true, 0.0, 90.0);
    runBlock (p);
    // The host now gives no position at all, and its tempo goes with it. The last known 90 has to
    // stand, not the starting value of 120.
    rig.playHead.hasPosition = false;
    runBlock (p);
    EXPECT_EQ (p.audition().getLastHostTempo(), 90.0);
    EXPECT_DOUBLE_EQ (rig.player->tempos.back(), 90.0);
}

TEST (AuditionControl, theStandaloneApplicationPlaysTheSelectedFileAtItsOwnTempo)
{
    // Declared before the rig, whose constructor builds the processor.
    ScopedStandaloneApp standalone;
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setSelectedFileTempo (100.0);
    p.audition().setAuditionSpeed (0.5);
    // The selected file's 100 at half speed.
    EXPECT_DOUBLE_EQ (p.audition().getAuditionTempo(), 50.0);

    // The setting off, or a custom tempo typed: the selected file's tempo no
    // longer counts.
    p.audition().setAuditionUsesFileTempo (false);
    // With the file's tempo out of the running, the default of 120 at half speed remains. The next
    // line reads the switch through a fresh settings object, which shows that it was saved.
    EXPECT_DOUBLE_EQ (p.audition().getAuditionTempo(), 60.0);
    EXPECT_FALSE (CorvaneSettings().getAuditionUsesFileTempo());
    p.audition().setAuditionUsesFileTempo (true);
    // A typed tempo is taken as it is; it is not scaled by the speed. Setting it leaves the
    // file-tempo switch on, which is why the line below says mode=on and yet file=0.0.
    p.audition().setCustomTempo (130.0);
    EXPECT_DOUBLE_EQ (p.audition().getAuditionTempo(), 130.0);

    corvane::test::ScopedLogCapture log;
    p.audition().logAuditionTempo ("file");
    EXPECT_TRUE (log.contains ("audition tempo (file): file=0.0 mode=on custom=130.0 speed=0.50 resolved=130.0"));
}

TEST (AuditionControl, aToolsPreviewPlaysAtItsOwnFilesTempoElseAtTheSelectedFiles)
{
    ScopedStandaloneApp standalone;
    struct Case
    {
        const char* what;
        double ownTempo, selectedTempo, expected;
    };
    // No host in the standalone application: 120 when no file says a tempo.
    const Case cases[] = {
        { "the file's own tempo wins over the selection's", 97.0, 60.0, 97.0 },
        { "a file that says none plays at the selection's", 0.0, 60.0, 60.0 },
        { "neither says one", 0.0, 0.0, 120.0 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        const auto file = rig.home.home().getChildFile ("part.mid");
        // An own tempo of 0 stands for a file that names none.
        ASSERT_TRUE (corvane::test::writeBeatsFileAtTempo (file, 8, c.ownTempo));
        p.audition().setSelectedFileTempo (c.selectedTempo);

        corvane::test::ScopedLogCapture log;
        ASSERT_TRUE (p.audition().auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, -1.0,
                                                false, 0, nullptr));
        EXPECT_TRUE (log.contains ("audition tempo (file): file=" + juce::String (c.ownTempo > 0.0 ? c.ownTempo : c.selectedTempo, 1)
                                   + " mode=on custom=0.0 speed=1.00 resolved=" + juce::String (c.expected, 1)))
            << c.what;
        // The recording player does not start by itself when a clip is handed over, so the test
        // marks it as playing before the block.
        rig.player->state.playing = true;
        runBlock (p);
        ASSERT_FALSE (rig.player->tempos.empty());
        // A tempo event holds whole microseconds a quarter: 97 BPM is 96.99995.
        EXPECT_NEAR (rig.player->tempos.back(), c.expected, 1.0e-3) << c.what;

        // What is shown for another file is that file's, whatever plays.
        EXPECT_NEAR (p.audition().getAuditionTempo(), c.expected, 1.0e-3) << c.what;
        // The query takes the tempo of the file being shown, 125, and ignores the one that is
        // playing. The speed scales it to 62.5, and a typed tempo replaces it altogether.
        EXPECT_DOUBLE_EQ (p.audition().getTempoForFile (125.0), 125.0) << c.what;
        p.audition().setAuditionSpeed (0.5);
        EXPECT_DOUBLE_EQ (p.audition().getTempoForFile (125.0), 62.5) << c.what;
        EXPECT_DOUBLE_EQ (p.audition().getTempoForFile (0.0), 60.0) << c.what << ": no tempo: 120 at half speed";
        p.audition().setCustomTempo (130.0);
        EXPECT_DOUBLE_EQ (p.audition().getTempoForFile (125.0), 130.0) << c.what << ": a typed tempo wins";
    }
}

TEST (AuditionControl, thePluginLogsNoTempoLine)
{
    // Without ScopedStandaloneApp the rig is a plugin, where the same call has to stay silent.
    Rig rig;
    corvane::test::ScopedLogCapture log;
    rig.processor->audition().logAuditionTempo ("library");
    EXPECT_FALSE (log.contains ("audition tempo"));
}

TEST (AuditionControl, theStandaloneApplicationHasNoDirectTarget)
{
    ScopedStandaloneApp standalone;
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (1, true);
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 1);
    // Target 2 falls back to 0, the synthesiser, and the fallback is what gets saved. Starting
    // from 1 shows that the call did not merely leave the old target in place.
    p.audition().setAuditionOutputTarget (2, true);
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 0);
    EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), 0);
}

TEST (AuditionControl, thePluginKeepsTheDirectTargetAndPersistsOnlyWhenAsked)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (1, true);
    // The second argument says whether to save: the running target changes to 2 while the settings
    // keep the 1 from the call before.
    p.audition().setAuditionOutputTarget (2, false);
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 2);
    EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), 1);
    // A number outside the known targets becomes 0, both in use and in the settings.
    p.audition().setAuditionOutputTarget (7, true);
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 0);
    EXPECT_EQ (CorvaneSettings().getUnifiedOutputMode(), 0);
}

TEST (AuditionControl, launchQuantisationLoadsFromTheExactSettingsText)
{
    // The text is matched exactly, capitals included. Anything else, even "Bar" or an empty text,
    // is read as beat, mode 1.
    const std::pair<const char*, int> cases[] = { { "song", 2 }, { "bar", 0 }, { "beat", 1 },
                                                  { "SONG", 1 }, { "", 1 },    { "Bar", 1 } };
    for (auto [text, mode] : cases)
    {
        corvane::test::ScopedTestHome home;
        const auto file = CorvaneSettings().getSettingsFile();
        file.getParentDirectory().createDirectory();
        // The file is written by hand, as the setter could not produce texts such as "SONG". It
        // has to exist before the processor, whose start-up value is checked first and an explicit
        // load after that.
        ASSERT_TRUE (file.replaceWithText ("{\"playbackQuantization\": \"" + juce::String (text) + "\"}"));
        auto p = std::make_unique<CorvaneMasterProcessor>();
        EXPECT_EQ (p->audition().getPlaybackQuantization(), mode) << text;
        EXPECT_EQ (p->audition().loadPlaybackQuantization(), mode) << text;
    }

    Rig rig;
    // An unknown mode is saved as "beat", the same fallback as on loading, so the settings hold
    // one of the three known texts.
    const std::pair<int, const char*> written[] = { { 0, "bar" }, { 2, "song" }, { 1, "beat" }, { 7, "beat" } };
    for (auto [mode, text] : written)
    {
        rig.processor->audition().setPlaybackQuantization (mode);
        EXPECT_EQ (CorvaneSettings().getPlaybackQuantization(), text) << mode;
    }
}

TEST (AuditionControl, theNextLaunchPointFollowsTheQuantisation)
{
    Rig rig;
    auto& p = *rig.processor;
    EXPECT_EQ (p.audition().nextLaunchPpq(), 0.0);   // no block yet
    // From 5.3 the next beat is 6 and the next bar in 4/4 is 8. Song mode uses the bar as well.
    rig.playHead.set (true, 5.3, 120.0);
    runBlock (p);
    p.audition().setPlaybackQuantization (MasterAudition::quantizeBeat);
    EXPECT_DOUBLE_EQ (p.audition().nextLaunchPpq(), 6.0);
    p.audition().setPlaybackQuantization (MasterAudition::quantizeBar);
    EXPECT_DOUBLE_EQ (p.audition().nextLaunchPpq(), 8.0);
    p.audition().setPlaybackQuantization (MasterAudition::quantizeSong);
    EXPECT_DOUBLE_EQ (p.audition().nextLaunchPpq(), 8.0);
    // A stopped host has no launch point, so the result returns to 0 although the position is
    // still 5.3.
    rig.playHead.set (false, 5.3, 120.0);
    runBlock (p);
    EXPECT_EQ (p.audition().nextLaunchPpq(), 0.0);
}

TEST (AuditionControl, loopingAndTheLoopRegionAreRemembered)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionLooping (false);
    EXPECT_FALSE (p.audition().getAuditionLooping());
    // A region counts as enabled only when its start lies before its end. The reversed one is kept
    // with its values but stays disabled, and the reset goes back to the whole clip, 0 to 1, also
    // disabled.
    p.audition().setAuditionLoopRegion (0.25, 0.75);
    EXPECT_TRUE (p.audition().getAuditionLoopRegion().enabled);
    p.audition().setAuditionLoopRegion (0.75, 0.25);
    EXPECT_FALSE (p.audition().getAuditionLoopRegion().enabled);
    EXPECT_EQ (p.audition().getAuditionLoopRegion().start, 0.75);
    p.audition().resetAuditionLoopRegion();
    const auto region = p.audition().getAuditionLoopRegion();
    EXPECT_EQ (region.start, 0.0);
    EXPECT_EQ (region.end, 1.0);
    EXPECT_FALSE (region.enabled);
}

//==============================================================================
struct StopEvents final : CorvaneActivity::Sink
{
    // Registers for as long as the object lives. The test creates it right before the stop, so
    // events from setting up the processor are not counted.
    StopEvents() { CorvaneActivity::addSink (this); }
    ~StopEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        // Other events pass by unrecorded. Detail and category are those of the latest stop, so
        // they mean something only when count is above 0.
        if (e.name == "file.stop")
        {
            ++count;
            detail = e.detail;
            category = e.category;
        }
    }
    int count = 0;
    juce::String detail;
    CorvaneActivity::Category category = CorvaneActivity::Category::System;
};

TEST (AuditionControl, stoppingALibraryAuditionIsRecordedAndStoppingAFileAuditionIsNot)
{
    struct Case
    {
        const char* what;
        bool active, playing;
        int events;
    };
    // In the player's state, active marks a library clip, while playing alone is a file clip. That
    // difference decides whether the stop is recorded.
    const Case cases[] = {
        { "library clip playing", true, true, 1 },
        { "file clip playing", false, true, 0 },
        { "nothing playing", false, false, 0 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        rig.player->state.active = c.active;
        rig.player->state.playing = c.playing;
        // An id is set beforehand so that the -1 checked below shows it was cleared. That happens
        // in all three cases, even when nothing was playing.
        p.audition().setCurrentAuditionDbId (42);
        StopEvents events;
        p.audition().stopPlayback();
        EXPECT_EQ (events.count, c.events) << c.what;
        if (c.events > 0)
        {
            EXPECT_EQ (events.detail, "Stopped playback");
            EXPECT_EQ (events.category, CorvaneActivity::Category::Playback);
        }
        EXPECT_EQ (p.audition().getCurrentAuditionDbId(), -1) << c.what;
        EXPECT_EQ (p.audition().getPrearmedDbId(), -1) << c.what;
        EXPECT_FALSE (p.audition().isBrowserPrestaged()) << c.what;
    }
}

TEST (AuditionControl, aStopReachesThePlayer)
{
    corvane::test::ScopedTestHome home;
    // No rig here: this test needs the processor's real player, not the recording one.
    auto p = std::make_unique<CorvaneMasterProcessor>();
    installSilentSynth (*p);
    FakePlayHead head;
    p->setPlayHead (&head);
    p->prepareToPlay (44100.0, 512);
    p->audition().setAuditionOutputTarget (2, false);
    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = 4.0;
    clip->dbId = 7;
    clip->events.push_back ({ 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    clip->events.push_back ({ 1.0, juce::MidiMessage::noteOff (1, 60) });
    p->audition().getAuditionPlayer().startClip (std::move (clip));
    // A block is rendered after the start, and another after the stop, before the state is read,
    // so both requests have passed through the audio callback by then.
    runBlock (*p);
    ASSERT_TRUE (p->audition().getPlaybackState().playing);
    EXPECT_EQ (p->audition().getPlaybackState().dbId, 7);

    p->audition().stopPlayback();
    runBlock (*p);
    const auto state = p->audition().getPlaybackState();
    EXPECT_FALSE (state.playing);
    EXPECT_FALSE (state.active);
    p->setPlayHead (nullptr);
}

TEST (AuditionControl, theStateQueryReportsProgressAndTheFileOnlyForAFileAudition)
{
    Rig rig;
    auto& p = *rig.processor;
    EXPECT_EQ (p.audition().getPlaybackState().progress, 0.0f);   // empty player

    // A reference into the player: each later assignment changes what the next query sees, without
    // a block being rendered.
    auto& s = rig.player->state;
    s.playing = true;
    s.dbId = -1;
    s.positionBeats = 6.0;
    s.lengthBeats = 8.0;
    s.launchPending = true;
    s.launchDbId = 9;
    s.launchMode = 2;
    s.drumRouted = true;
    s.program = 33;
    p.audition().setCurrentAuditionDbId (55);
    auto state = p.audition().getPlaybackState();
    // 6 of 8 beats. With no library clip active, the id set just above, 55, is reported as the
    // file's id.
    EXPECT_FLOAT_EQ (state.progress, 0.75f);
    EXPECT_EQ (state.lengthBeats, 8.0);
    EXPECT_EQ (state.fileDbId, 55);
    EXPECT_TRUE (state.launchPending);
    EXPECT_EQ (state.launchDbId, 9);
    EXPECT_EQ (state.launchMode, 2);
    EXPECT_TRUE (state.drumRouted);
    EXPECT_EQ (state.program, 33);
    EXPECT_EQ (state.receiverOffline, 0);

    // A library clip: the file's id and path are not reported.
    s.dbId = 12;
    s.active = true;
    state = p.audition().getPlaybackState();
    EXPECT_EQ (state.dbId, 12);
    EXPECT_EQ (state.fileDbId, -1);
    EXPECT_TRUE (state.filePath.isEmpty());

    // Past the end (a position read mid-wrap) still reads as at most 1.
    s.positionBeats = 9.0;
    EXPECT_EQ (p.audition().getPlaybackState().progress, 1.0f);
    // A length of 0 gives a progress of 0 instead of a division by zero.
    s.lengthBeats = 0.0;
    EXPECT_EQ (p.audition().getPlaybackState().progress, 0.0f);
}

TEST (AuditionDiagnostics, theWarmupHoldIsReportedOnceWhenALibraryAuditionBecomesActive)
{
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionOutputTarget (0, false);
    corvane::test::ScopedLogCapture log;

    // A file audition held for the synthesiser never reports it.
    rig.player->state.playing = true;
    // Seven blocks are held while only playing is set; this is the 7 that the log line reports
    // later.
    for (int i = 0; i < 7; ++i)
        runBlock (p);
    p.audition().getPlaybackState();
    EXPECT_FALSE (log.contains ("GM warmup"));

    // The same hold, now seen as a library audition. Two queries follow with no further block, so
    // the count of 1 shows that the line is not repeated.
    rig.player->state.active = true;
    rig.player->state.dbId = 3;
    p.audition().getPlaybackState();
    p.audition().getPlaybackState();
    EXPECT_EQ (log.count ("[Audition] GM warmup: clock held 7 block(s) at clip start, then released (beat-0 not lost)"), 1);
}

//==============================================================================
TEST (AuditionDiagnostics, eachChangedGroupIsWrittenOnceAndAnUnchangedOneNever)
{
    Rig rig;
    auto& p = *rig.processor;
    // The diagnostics are handed out as const. The test needs to write them itself to give each
    // counter a known value, hence the cast.
    auto& diag = const_cast<AudioDiagnostics&> (p.audioState().diagnostics);
    auto& rec = p.audition().getAuditionDiagnosticsRecord();
    corvane::test::ScopedLogCapture log;

    // The first query writes out whatever the setup left behind. Only then can the second one
    // prove that unchanged values produce no line.
    p.audition().getPlaybackState();
    log.clear();
    p.audition().getPlaybackState();
    EXPECT_TRUE (log.lines().empty());

    // The values mostly differ from one another, so that a field printed in the wrong place shows
    // up in the text.
    rec.gridActiveRows = 2;
    rec.gridScheduledBlocks = 5;
    rec.gridScheduledEvents = 40;
    rec.gridWarmupHeld = 1;
    rec.clockOutputRoute = 2;
    rec.clockHostPositionValid = true;
    // Printed with three decimals as 12.346. The host positions further down get six, so 1.5234567
    // becomes 1.523457.
    rec.clockFedPpq = 12.34567;
    diag.domainSwitches = 3;
    diag.notesReleasedAtLastSwitch = 9;
    diag.panicCount = 1;
    diag.ghostMopNotes = 4;
    rec.noteTxRingSequence = 77;
    rec.noteTxSlot = 3;
    rec.noteTxEpoch = 8;
    // A note-on status, printed in lower-case hex. Its low digit, 10, is the channel counted from
    // 0 and matches the channel 11 set next.
    rec.noteTxStatus = 0x9A;
    rec.noteTxChannel = 11;
    rec.noteTxNote = 60;
    rec.noteTxVelocity = 100;
    rec.noteTxRawOffset = 17;
    rec.noteTxSourceBlock = 900;
    rec.noteTxSampleRate = 48000.0;
    rec.noteTxHostStartPpq = 1.5;
    rec.noteTxHostEndPpq = 1.5234567;
    rec.noteTxChangeCount = 1;

    p.audition().getPlaybackState();
    EXPECT_TRUE (log.contains ("[GridGM] activeRows=2 scheduledBlocks=5 scheduledEvents=40 warmupHeld=1"));
    EXPECT_TRUE (log.contains ("[GridClock] outTarget=2 systemSynth=0 hasPos=1 hostPlaying=0 hostStopped=1 "
                               "useInternalClock=0 heldWarmup=0 fedPpq=12.346  (outTarget: 0=Direct 1=ViaReceiver "
                               "2=InternalGM)"));
    EXPECT_TRUE (log.contains ("[GridDomainSwitch] count=3 flushedNoteOffs=9"));
    EXPECT_TRUE (log.contains ("[OutputPanic] count=1"));
    EXPECT_TRUE (log.contains ("[GhostMop] launches=0 notesEmitted=4"));
    EXPECT_TRUE (log.contains ("[REC-DIAG][NOTE-TX] ringSeq=77 slot=3 epoch=8 status=0x9a ch=11 note=60 vel=100 "
                               "rawOffset=17 sourceBlock=900 sr=48000.0 hostPpq=1.500000..1.523457"));
    // One line for each of the six groups, and no others.
    EXPECT_EQ (flushLines (log).size(), 6u);

    log.clear();
    p.audition().getPlaybackState();
    EXPECT_TRUE (flushLines (log).empty());

    // A group that changed only in values its trigger does not cover stays quiet.
    rec.gridScheduledEvents = 41;
    diag.notesReleasedAtLastSwitch = 10;
    p.audition().getPlaybackState();
    EXPECT_TRUE (flushLines (log).empty());
}

TEST (AuditionDiagnostics, theTransportStartAlignmentNamesItsOutcome)
{
    // Only status 0 prints the fraction; the other outcomes give a reason, although the fraction
    // is set for them too.
    const std::pair<int, const char*> cases[] = {
        { 0, "[PreviewAlign] transport start -> aligned norm=0.3750" },
        { 1, "[PreviewAlign] transport start -> skipped (nothing sounding)" },
        { 2, "[PreviewAlign] transport start -> skipped (launch armed, anchors itself)" },
        { 3, "[PreviewAlign] transport start -> skipped (audition tempo differs from host)" },
        { 4, "[PreviewAlign] transport start -> skipped (no clip length)" },
    };
    Rig rig;
    auto& p = *rig.processor;
    auto& diag = const_cast<AudioDiagnostics&> (p.audioState().diagnostics);
    corvane::test::ScopedLogCapture log;
    for (auto [status, line] : cases)
    {
        diag.seekStatus = status;
        diag.seekFraction = 0.375;
        // Raising the counter is what announces a new alignment, so it comes last, after the
        // status and the fraction it refers to. Of the two queries below, only the first may write
        // the line.
        diag.seekCounter.fetch_add (1);
        log.clear();
        p.audition().getPlaybackState();
        p.audition().getPlaybackState();
        EXPECT_EQ (log.count ("[PreviewAlign]"), 1) << status;
        EXPECT_TRUE (log.contains (line)) << status;
    }
}

TEST (AuditionDiagnostics, aHostStartWhileALaunchWaitsIsReportedAsArmed)
{
    Rig rig;
    CorvaneSettings settings;
    settings.setDawSyncEnabled (true);
    settings.setAutoFollowDAWTransport (true);
    // The rig's processor was built before the switches were written, so it is replaced by one
    // that starts with them on. This also destroys the recording player, so rig.player must not be
    // used from here on.
    rig.processor = nullptr;
    rig.processor = makeSettledLibraryProcessor();
    installSilentSynth (*rig.processor);
    auto fake = std::make_unique<TempoRecordingPlayer>();
    fake->state.playing = true;
    // A launch that is still waiting sets its own starting point, so the host's start must not
    // move the clip, and the reason is logged.
    fake->state.launchPending = true;
    fake->state.lengthBeats = 8.0;
    rig.processor->audition().setAuditionPlayer (std::move (fake));
    rig.processor->setPlayHead (&rig.playHead);
    rig.processor->prepareToPlay (44100.0, 512);

    corvane::test::ScopedLogCapture log;
    // The start is an edge: a block with the host stopped has to come before the one with it
    // playing.
    rig.playHead.set (false, 0.0);
    runBlock (*rig.processor);
    rig.playHead.set (true, 0.0);
    runBlock (*rig.processor);
    rig.processor->audition().getPlaybackState();
    EXPECT_TRUE (log.contains ("[PreviewAlign] transport start -> skipped (launch armed, anchors itself)"));
}
} // namespace MasterAuditionControlTest
