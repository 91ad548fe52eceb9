// A library audition that goes to a Receiver in step with the host: the
// processor hands the clip over in the Receiver's slot with its speed and
// loop region, the follow tick activates it once the Receiver has loaded it,
// the stops of the audition take it back, and a Receiver that disappears
// stops the audition. The Receiver is played by a second registry handle
// that claims a slot and answers its commands by hand.

#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/RecordingStackSeam.h"
#include "master/routing/MasterRouting.h"

#include "audition/AuditionClip.h"
#include "audition/AuditionClipFile.h"
#include "master/remote/MasterRemote.h"
#include "platform/NamedLock.h"
#include "registry/SessionRegistry.h"
#include "support/PausedChildProcess.h"
#include "support/RecordedLockWaits.h"
#include "support/TestEnvironment.h"

namespace MasterRoutingAuditionTest
{
using namespace corvane::test::master;

// The same id serves the claim, the reads and the acknowledgements, and the case with a second
// Master claims with it again, so there the Receiver keeps its identity while its owner changes.
constexpr auto instanceId = "rx-instance";

struct FakeReceiver
{
    // Declared before claim because members are initialised in declaration order and the claim is
    // made through this handle.
    SessionRegistry registry { SessionRegistry::defaultRegistryFile(), {} };
    SessionRegistry::ReceiverClaimResult claim = registry.claimReceiverSlot ("Audition Rx", {}, {}, instanceId);

    // Several tests release the slot early to make the Receiver vanish, so this often runs a
    // second time for the same slot and uuid and has to be harmless then.
    ~FakeReceiver() { release(); }
    void release() { registry.releaseReceiverSlot (claim.slot, claim.uuid); }

    /** The command staged for this Receiver, when there is one. */
    bool pending (juce::int64& generation, LocalCommand& command)
    {
        // Reading does not acknowledge. A test can inspect the staged command and still have a
        // Receiver that has not loaded it.
        return registry.readPendingCommand (claim.slot, claim.uuid, instanceId, 0, generation, command);
    }

    /** Reads and acknowledges the staged command, as a Receiver that loaded it. */
    juce::int64 load()
    {
        juce::int64 generation = 0;
        LocalCommand command;
        // The order of the two calls matters: pending() fills in the generation that the
        // acknowledgement needs. Zero stands for "nothing loaded", which is why the callers assert
        // a non-zero result first.
        if (! pending (generation, command) || ! registry.acknowledgeCommand (claim.slot, claim.uuid, instanceId, generation))
            return 0;
        return generation;
    }

    // Tests watch the active generation here: it stays 0 while a clip is merely loaded and takes
    // the clip's generation once the follow tick activates it.
    SessionRegistry::CommandGenerations generations() const { return registry.getCommandGenerationsRealTime (claim.slot); }
};

struct Rig
{
    // The first member, so it is set up before anything that writes settings, library or registry
    // files and torn down after all of it.
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<FakeReceiver> rx;
    juce::File file = home.home().getChildFile ("midi/line.mid");
    juce::int64 id = 0;
    int lastBlockCount = 0;
    double lastBlockTime = 0.0;
    // The follow code reads its time from here through the clock installed in the constructor.
    // Only blockThenTick() moves it, so no result depends on how fast the test runs.
    double now = 100.0;

    explicit Rig (bool standalone = false)
    {
        // Written before the processor is made, so it meets both settings from its first moment
        // on.
        writeSettings ([] (CorvaneSettings& s)
        {
            s.setDawSyncEnabled (true);
            s.setAutoFollowDAWTransport (true);
        });
        // JUCE takes the program for a standalone application when this static pointer is set. The
        // function itself need not produce an application, so it returns null.
        if (standalone)
            juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        processor = makeSettledLibraryProcessor();
        // The pointer is shared by the whole test program and must not reach the next test. The
        // ticks therefore run with it cleared, and the standalone test relies on what the
        // processor learned while it was being made.
        juce::JUCEApplicationBase::createInstance = nullptr;
        installSilentSynth (*processor);
        processor->audition().follow().setStackSeam (std::make_unique<RecordingStackSeam>());
        // Captures this Rig, so the processor must not outlive it; the destructor drops the
        // processor explicitly.
        processor->audition().follow().setFollowClock ([this] { return now; });
        processor->audition().follow().setTransportFollowSource (DawTransportFollow::followBrowser);
        processor->setPlayHead (&playHead);
        processor->prepareToPlay (44100.0, 512);

        rx = std::make_unique<FakeReceiver>();
        EXPECT_GE (rx->claim.slot, 0);
        // Run by hand after the claim, so that the processor has met the new slot before its uuid
        // is chosen below. The check on isAuditionReceiverOffline() confirms that the choice found
        // a live Receiver.
        processor->routing().runAdoptionTick();
        // Target 1 sends auditions to the chosen Receiver. Later tests use 0 for local playback
        // and 2 as some other target.
        processor->audition().setAuditionOutputTarget (1, false);
        processor->routing().setAuditionReceiverUuid (rx->claim.uuid);
        EXPECT_FALSE (processor->routing().isAuditionReceiverOffline());

        writeBeatsFile (file, 8, 1, 40);
        const auto sql = "INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('line.mid', '"
                         + file.getFullPathName() + "', 0)";
        EXPECT_TRUE (execOnLibrary (sql.toRawUTF8()));
        // The row just inserted has the highest id, so this is the clip the tests audition through
        // the library.
        id = scalarOnLibrary ("SELECT max(id) FROM midi_files");
    }

    ~Rig()
    {
        // Left to themselves, members would go in reverse order, the Receiver before the
        // processor. These steps turn that round: the play head is detached, the processor goes
        // while the slot is still claimed, and only then does the Receiver release it.
        processor->setPlayHead (nullptr);
        processor.reset();
        rx.reset();
    }

    /** One block with the host in the given state, then a follow tick. */
    void blockThenTick (bool playing)
    {
        // The host state is set first, the block lets the processor read it, and the clock moves
        // on before the tick looks at the result. Ticking before the block would judge the state
        // of the previous call.
        playHead.set (playing, 0.0);
        runBlock (*processor);
        now += 0.1;
        processor->audition().follow().onDawTransportChange (lastBlockCount, lastBlockTime);
    }

    /** A library audition that waits for the host's next start. */
    void prestage() { processor->audition().prestageAudition (id, nullptr, 0.0); }
};

TEST (ReceiverAudition, aPrestagedAuditionIsHandedOverWithItsSpeedAndLoopRegion)
{
    // Speed and region are set before the clip is staged, because the command carries them to the
    // Receiver. The stopped block in between gives the processor a host that stands still, ready
    // for a launch at its next start.
    Rig rig;
    auto& p = *rig.processor;
    p.audition().setAuditionSpeed (2.0);
    p.audition().setAuditionLoopRegion (0.25, 0.75);
    rig.blockThenTick (false);
    rig.prestage();

    EXPECT_TRUE (p.routing().isReceiverClipEngaged());
    juce::int64 generation = 0;
    LocalCommand command;
    ASSERT_TRUE (rig.rx->pending (generation, command));
    // Both sides must name the same generation: the Receiver acknowledges by this number, and the
    // processor follows its clip by it.
    EXPECT_EQ (generation, (juce::int64) p.routing().getStagedReceiverGeneration());
    EXPECT_EQ (command.kind, LocalCommand::loadAndPlay);
    EXPECT_EQ (command.launchMode, LocalCommand::TransportStart);
    EXPECT_EQ (command.libraryId, rig.id);
    EXPECT_TRUE (juce::File (command.clipPath).existsAsFile());
    EXPECT_DOUBLE_EQ (command.speed, 2.0);
    EXPECT_EQ (command.loopRegionEnabled, 1);
    EXPECT_DOUBLE_EQ (command.regionStart, 0.25);
    EXPECT_DOUBLE_EQ (command.regionEnd, 0.75);

    // Without a region the whole clip loops.
    p.audition().resetAuditionLoopRegion();
    // Staged afresh so that the pending command is one made after the region was dropped. The flag
    // is then 0 and the bounds are the full range from 0 to 1, not the old 0.25 to 0.75.
    rig.prestage();
    ASSERT_TRUE (rig.rx->pending (generation, command));
    EXPECT_EQ (command.loopRegionEnabled, 0);
    EXPECT_DOUBLE_EQ (command.regionStart, 0.0);
    EXPECT_DOUBLE_EQ (command.regionEnd, 1.0);
}

TEST (ReceiverAudition, theFollowTickActivatesALoadedTransportStartClipOnlyWhileTheHostStands)
{
    Rig rig;
    auto& p = *rig.processor;
    rig.blockThenTick (false);
    rig.prestage();
    // Loading only acknowledges the clip. Making it active is left to the processor's follow tick,
    // which the rest of the test drives.
    const auto generation = rig.rx->load();
    ASSERT_NE (generation, 0);
    ASSERT_EQ (generation, (juce::int64) p.routing().getStagedReceiverGeneration());

    // Armed while the host plays, it would start in the middle of the song.
    rig.blockThenTick (true);
    // A second playing tick shows that the clip is held back for as long as the host runs, not
    // just on the tick that saw it start.
    rig.blockThenTick (true);
    EXPECT_EQ (rig.rx->generations().active, 0);

    rig.blockThenTick (false);
    EXPECT_EQ (rig.rx->generations().active, generation);
}

TEST (ReceiverAudition, theStandaloneApplicationNeverActivatesAStagedClip)
{
    Rig rig (true);
    auto& p = *rig.processor;
    // Launched directly with TransportStart instead of through prestage(), so a clip is staged
    // although the processor believes it runs standalone.
    p.audition().auditionLibraryFile (rig.id, nullptr, 0.0, true, AuditionClip::TransportStart, false, false, false);
    const auto generation = rig.rx->load();
    ASSERT_NE (generation, 0) << "the clip is staged and loaded all the same";
    // A stopped host with a loaded clip is the very state in which one tick activates it in the
    // test above. Three ticks without effect show that standalone mode makes the difference.
    for (int i = 0; i < 3; ++i)
        rig.blockThenTick (false);
    EXPECT_EQ (rig.rx->generations().active, 0);
}

TEST (ReceiverAudition, whatEndsTheAuditionTakesTheStagedClipBack)
{
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> act;
    };
    const Case cases[] = {
        { "stop", [] (Rig& r) { r.processor->audition().stopPlayback(); } },
        { "file audition", [] (Rig& r) {
              r.processor->audition().auditionFile (r.file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false,
                                         AuditionClip::Bar, 0.0, false, 0, nullptr);
          } },
        { "library audition played at once", [] (Rig& r) {
              r.processor->audition().auditionLibraryFile (r.id, nullptr, 0.0, true, AuditionClip::Immediate, true, false, false);
          } },
        { "another output target", [] (Rig& r) { r.processor->audition().setAuditionOutputTarget (2, false); } },
    };
    for (const auto& c : cases)
    {
        // Each case gets a fresh home, processor and Receiver, so no generation or clip file is
        // left over from the case before.
        Rig rig;
        auto& p = *rig.processor;
        rig.blockThenTick (false);
        rig.prestage();
        const auto staged = (juce::int64) p.routing().getStagedReceiverGeneration();
        ASSERT_NE (staged, 0) << c.what;
        // The clip's file name is derived from its generation, so the path has to be worked out
        // before the act resets the staged generation to 0.
        const auto file = getRuntimeFolder (getAppDataRoot()).getChildFile (auditionClipFileName ((juce::uint64) staged));
        ASSERT_TRUE (file.existsAsFile()) << c.what;

        c.act (rig);
        EXPECT_EQ (p.routing().getStagedReceiverGeneration(), 0u) << c.what;
        EXPECT_FALSE (file.exists()) << c.what;
        juce::int64 generation = 0;
        LocalCommand command;
        // Taking a clip back is itself a command: a stop replaces the load in the slot. Its
        // generation must be higher than the staged one, or the Receiver could not tell it from
        // the command it already had.
        ASSERT_TRUE (rig.rx->pending (generation, command)) << c.what;
        EXPECT_GT (generation, staged) << c.what;
        EXPECT_EQ (command.kind, LocalCommand::stop) << c.what;
    }
}

TEST (ReceiverAudition, aReceiverThatDisappearsStopsTheAudition)
{
    Rig rig;
    auto& p = *rig.processor;
    rig.blockThenTick (false);
    rig.prestage();
    ASSERT_TRUE (p.audition().isPrearmedAudition (rig.id));
    ASSERT_NE (p.routing().getStagedReceiverGeneration(), 0u);
    // A block alone, without a follow tick, is enough for the local player to take up the waiting
    // clip and report it as pending.
    runBlock (p);
    ASSERT_TRUE (p.audition().getPlaybackState().launchPending);

    rig.rx->release();
    // The release only changes the registry. This tick is what notices the missing Receiver and
    // withdraws the staged clip and the prearmed audition.
    p.routing().runAdoptionTick();
    EXPECT_TRUE (p.routing().isAuditionReceiverOffline());
    EXPECT_EQ (p.routing().getStagedReceiverGeneration(), 0u);
    EXPECT_FALSE (p.audition().isPrearmedAudition (rig.id)) << "the host's next start must not commit it";
    EXPECT_FALSE (p.audition().isBrowserPrestaged());
    // The local player acts on the withdrawal in its next block, so its state is read only after
    // one more has run.
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().launchPending) << "the local player dropped the waiting clip too";
}
TEST (ReceiverAudition, anAuditionNoLiveReceiverWouldHearIsRefusedAndReportedAsFailed)
{
    struct Case
    {
        const char* what;
        std::function<void (Rig&)> lose;
        AuditionRefusal refusal;
        const char* remoteError;
    };
    // The last two cases both clear the chosen uuid. What separates "none selected" from "none
    // connected" is whether a Receiver is still bound: the third case leaves it in place, the
    // fourth releases it first.
    const Case cases[] = {
        { "its Receiver was removed", [] (Rig& r) { r.rx->release(); }, AuditionRefusal::receiverOffline, "receiver not live" },
        { "another Radude holds its Receiver", [] (Rig& r) {
              SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
              other.claimMasterSlot ("other-key", "other-token");
              r.rx->registry.claimReceiverSlot ("Audition Rx", r.rx->claim.uuid, "other-key", instanceId);
          }, AuditionRefusal::receiverOffline, "receiver not live" },
        { "none is chosen", [] (Rig& r) { r.processor->routing().setAuditionReceiverUuid ({}); },
          AuditionRefusal::noReceiverSelected, "no receiver selected" },
        { "none is bound", [] (Rig& r) {
              r.rx->release();
              r.processor->routing().setAuditionReceiverUuid ({});
          }, AuditionRefusal::noReceiverConnected, "no receiver connected" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        auto& p = *rig.processor;
        std::vector<AuditionRefusal> told;
        // The callback writes into a local vector that is destroyed before the Rig, so it is
        // cleared again at the end of the loop body.
        p.notifications().onAuditionRefused = [&told] (AuditionRefusal r) { told.push_back (r); };
        ASSERT_TRUE (p.remote().remotePlayFile (rig.file).ok) << c.what << ": heard while the Receiver is there";
        p.audition().stopPlayback();

        // No adoption tick follows the loss, so each start below has to find out for itself that
        // the Receiver is no longer usable.
        c.lose (rig);
        const auto remote = p.remote().remotePlayFile (rig.file);
        EXPECT_FALSE (remote.ok) << c.what;
        EXPECT_EQ (remote.error, c.remoteError) << c.what;
        EXPECT_FALSE (p.audition().auditionFile (rig.file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false,
                                                 AuditionClip::Immediate, 0.0, false, 0, nullptr))
            << c.what;
        EXPECT_EQ (p.audition().getLastRefusal(), c.refusal) << c.what;
        p.audition().auditionLibraryFile (rig.id, nullptr, 0.0, true, AuditionClip::Immediate, true, true, false);
        EXPECT_EQ (p.audition().getLastRefusal(), c.refusal) << c.what;
        rig.prestage();   // nobody asked for it: refused without a word
        EXPECT_EQ (p.audition().getLastRefusal(), c.refusal) << c.what;
        // Three reports for four attempts: the remote call, the file audition and the library
        // audition each tell, and the prestage adds none.
        EXPECT_EQ (told, std::vector<AuditionRefusal> (3, c.refusal)) << c.what;

        // A playing host would launch anything still waiting, so this block and tick bring out a
        // clip that a refused start had left behind.
        rig.blockThenTick (true);
        const auto state = p.audition().getPlaybackState();
        EXPECT_FALSE (state.playing || state.active || state.launchPending) << c.what << ": nothing claims to play";
        EXPECT_EQ (p.routing().getStagedReceiverGeneration(), 0u) << c.what;
        p.notifications().onAuditionRefused = nullptr;
    }
}

TEST (ReceiverAudition, aRegistryAnotherProcessHoldsLeavesTheResolvedReceiverPlayingAfterAShortWait)
{
    Rig rig;
    auto& p = *rig.processor;
    const auto target = p.routing().getAuditionReceiverTarget();
    ASSERT_TRUE (target.isValid());

    {
        // Another process holds the registry's lock file until the end of this scope, so nothing
        // in here can get an answer from the registry.
        corvane::test::PausedChildProcess holder (
            corvane::platform::NamedLock (p.registry().ensureSessionRegistry().getLockName()).getLockFile());
        ASSERT_TRUE (holder.holdsLock());
        corvane::test::RecordedLockWaits waits;

        // Not known is not gone: the audition plays to the Receiver the
        // last tick found, and the start waited far less than the
        // registry's time-out.
        EXPECT_EQ (p.routing().confirmAuditionReceiver(), AuditionRefusal::none);
        EXPECT_LT (waits.pausedMs(), (double) SessionRegistry::lockTimeoutMs);
        EXPECT_TRUE (p.audition().auditionFile (rig.file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false,
                                                AuditionClip::Immediate, 0.0, false, 0, nullptr));
        EXPECT_EQ (p.audition().getLastRefusal(), AuditionRefusal::none);
        EXPECT_EQ (p.remote().remotePlayFile (rig.file).ok, true);
        runBlock (p);
        ASSERT_TRUE (p.audition().getPlaybackState().playing);

        // Nor does a tick that cannot ask drop it.
        p.routing().runAdoptionTick();
        EXPECT_FALSE (p.routing().isAuditionReceiverOffline());
        EXPECT_EQ (p.routing().getAuditionReceiverTarget().slot, target.slot);
        runBlock (p);
        EXPECT_TRUE (p.audition().getPlaybackState().playing) << "the audition was not stopped";
    }

    // Once the registry answers, a Receiver that is gone is gone.
    rig.rx->release();
    // The lock is free again, and the confirmation itself finds the Receiver gone and marks it
    // offline; no adoption tick is needed.
    EXPECT_EQ (p.routing().confirmAuditionReceiver(), AuditionRefusal::receiverOffline);
    EXPECT_TRUE (p.routing().isAuditionReceiverOffline());
}

TEST (ReceiverAudition, whatPlaysOnWhenAuditionsGoToAReceiverNobodyChoseIsStopped)
{
    Rig rig;
    auto& p = *rig.processor;
    // Target 0 plays locally, so the audition starts without a Receiver. The target is then
    // switched to 1 with no Receiver chosen, and the first block shows that the switch alone
    // leaves it playing.
    p.audition().setAuditionOutputTarget (0, false);
    ASSERT_TRUE (p.audition().auditionFile (rig.file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false,
                                            AuditionClip::Immediate, 0.0, false, 0, nullptr));
    p.routing().setAuditionReceiverUuid ({});
    p.audition().setAuditionOutputTarget (1, false);
    runBlock (p);
    ASSERT_TRUE (p.audition().getPlaybackState().playing);

    // The adoption tick finds a playing audition that has no Receiver to go to and stops it; the
    // block after it lets the player carry the stop out.
    p.routing().runAdoptionTick();
    runBlock (p);
    EXPECT_FALSE (p.audition().getPlaybackState().playing);
}
} // namespace MasterRoutingAuditionTest
