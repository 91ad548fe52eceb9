// A Radude processor and a Receiver processor in one process, meeting in the
// session registry of the test home: adoption, clip hand-off and fall-back.

#include "ReceiverTestSupport.h"

#include "audition/AuditionClipFile.h"
#include "foundation/CorvaneSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace corvane::test::receiver;

namespace receiver_handoff_test
{
AuditionClip barClip()
{
    AuditionClip clip;
    clip.lengthBeats = 4.0;
    clip.dbId = 12;
    clip.launchMode = AuditionClip::Bar;
    clip.events.push_back ({ 0.0, juce::MidiMessage::noteOn (5, 72, (juce::uint8) 80) });
    clip.events.push_back ({ 2.0, juce::MidiMessage::noteOff (5, 72, (juce::uint8) 0) });
    return clip;
}

// The Receiver's poll thread runs every 50 ms; on a loaded machine it can be
// held off for far longer, so a wait gives up only after a generous limit.
constexpr int waitLimitMs = 20000;

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 5)
    {
        if (condition())
            return true;
        juce::Thread::sleep (5);
    }
    return false;
}

struct RadudeWithReceiver : ::testing::Test
{
    void SetUp() override
    {
        rx = preparedReceiver();
        ASSERT_GE (rx->getSlot(), 0);
        radude = std::make_unique<CorvaneMasterProcessor>();
        radude->routing().runAdoptionTick();
        ASSERT_GE (radude->routing().getBoundReceiverCount(), 1);
        radude->audition().setAuditionOutputTarget (1, false);
        radude->routing().setAuditionReceiverUuid (rx->getUuid());
        ASSERT_FALSE (radude->routing().isAuditionReceiverOffline());
        runBlock (*rx, 512);   // absorbs the bind's new epoch
    }

    void TearDown() override
    {
        radude.reset();
        rx.reset();
    }

    juce::int64 loadedGeneration()
    {
        return radude->registry().getSessionRegistry()->getCommandGenerationsRealTime (rx->getSlot()).loaded;
    }

    std::unique_ptr<CorvaneReceiverProcessor> rx;
    std::unique_ptr<CorvaneMasterProcessor> radude;
};

TEST_F (RadudeWithReceiver, AStagedClipIsLoadedAtTheNextPollActivatedAndPlayedByTheReceiver)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    const auto passesBeforeStaging = rx->getHeartbeatPasses();
    ASSERT_TRUE (radude->routing().stageClipOnReceiver (barClip(), false));
    EXPECT_TRUE (radude->routing().isReceiverClipEngaged());

    const auto generation = radude->routing().getStagedReceiverGeneration();
    const auto file = CorvaneReceiverProcessor::clipFolder().getChildFile (
        "audition-follow-" + juce::String::toHexString ((juce::int64) generation) + ".cvac");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (log.contains ("[REC-DIAG][LOCAL-TX] staged commandGen=" + juce::String (generation) + " slot="
                               + juce::String (rx->getSlot())));
    EXPECT_TRUE (log.contains ("dbId=12 keepEngaged=0 events=2"));

    ASSERT_TRUE (waitUntil ([&] { return loadedGeneration() == (juce::int64) generation; }, waitLimitMs));
    // The pass running while the clip was staged may have polled before it;
    // the next one (every 50 ms) loads it.
    EXPECT_LE (rx->getPassOfLatestLoad() - passesBeforeStaging, 2) << "loaded by the first poll after staging";

    // Host stopped: a bar clip is activated as soon as it is loaded.
    radude->routing().activateReceiverClip (false);
    EXPECT_TRUE (log.contains ("[REC-DIAG][LOCAL-TX] activated commandGen=" + juce::String (generation) + " slot="
                               + juce::String (rx->getSlot()) + " playing=0"));

    FakePlayHead head;
    rx->setPlayHead (&head);
    bool heard = false;
    double ppq = 16.0;
    for (int block = 0; block < 400 && ! heard; ++block, ppq += 512.0 / 48000.0 * 2.0)
    {
        head.set (true, ppq);
        for (const auto& m : messagesOf (runBlock (*rx, 512)))
            heard = heard || (m.isNoteOn() && m.getNoteNumber() == 72 && m.getChannel() == 5);
    }
    EXPECT_TRUE (heard);
    rx->setPlayHead (nullptr);

    // Stopping publishes a stop command; the engagement ends when the
    // Receiver has acknowledged it, and the clip file is gone at once.
    radude->routing().stopReceiverClip();
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (radude->routing().isReceiverClipEngaged());
    ASSERT_TRUE (waitUntil ([&] { return rx->getLoadedGeneration() > (juce::int64) generation; }, waitLimitMs));
    ASSERT_TRUE (waitUntil ([&] { radude->routing().activateReceiverClip (false); return ! radude->routing().isReceiverClipEngaged(); }, waitLimitMs));
    EXPECT_TRUE (log.contains ("engaged-cleared stopGen=" + juce::String (rx->getLoadedGeneration()) + " acked=1 targetGone=0"));
}

// A note held for four seconds of live stream: blocks without events still
// tell the Receiver that the Radude streams, so it does not take the quiet
// for a Radude that went away and end the note after a fifth of a second.
TEST_F (RadudeWithReceiver, ALiveNoteHeldThroughTheReceiverLastsItsFullLength)
{
    radude->prepareToPlay (48000.0, 512);
    auto radudeBlock = [this]
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 16);
        radude->processBlock (audio, midi);
    };
    radudeBlock();   // the audition target's first block
    ASSERT_TRUE (radude->audition().pushLiveEvent (0x90, 60, 100));

    int noteOns = 0, endings = 0;
    const int fourSeconds = 48000 * 4 / 512;
    for (int block = 0; block < fourSeconds; ++block)
    {
        radudeBlock();
        for (const auto& m : messagesOf (runBlock (*rx, 512)))
        {
            noteOns += m.isNoteOn() && m.getNoteNumber() == 60 ? 1 : 0;
            endings += (m.isNoteOff() && m.getNoteNumber() == 60) || m.isAllNotesOff() ? 1 : 0;
        }
    }
    EXPECT_EQ (noteOns, 1);
    EXPECT_EQ (endings, 0) << "the held note was cut before its end";

    ASSERT_TRUE (radude->audition().pushLiveEvent (0x80, 60, 0));
    radudeBlock();
    int noteOffs = 0;
    // Written in this cycle, the note-off plays in the Receiver's next block.
    for (int block = 0; block < 2; ++block)
        for (const auto& m : messagesOf (runBlock (*rx, 512)))
            noteOffs += m.isNoteOff() && m.getNoteNumber() == 60 ? 1 : 0;
    EXPECT_EQ (noteOffs, 1);
}

TEST_F (RadudeWithReceiver, TwoStagingsInARowGetIncreasingGenerationsAndTheOlderFileGoes)
{
    ASSERT_TRUE (radude->routing().stageClipOnReceiver (barClip(), false));
    const auto first = radude->routing().getStagedReceiverGeneration();
    const auto firstFile = CorvaneReceiverProcessor::clipFolder().getChildFile (auditionClipFileName (first));
    ASSERT_TRUE (radude->routing().stageClipOnReceiver (barClip(), true));
    const auto second = radude->routing().getStagedReceiverGeneration();
    EXPECT_GT (second, first);
    EXPECT_FALSE (firstFile.exists());
    EXPECT_TRUE (CorvaneReceiverProcessor::clipFolder().getChildFile (auditionClipFileName (second)).existsAsFile());
    radude->routing().stopReceiverClip();
}

// A clip note that is sounding when the host stops, or when the host
// prepares the plug-in again, is ended at once: with nobody to stop the clip
// it would otherwise hang until the next clip or transport run.
// prepareToPlay drops the clip, and with it the note-offs it still owed: the
// next block has to end the notes that were sounding.
TEST_F (RadudeWithReceiver, PreparingAgainEndsTheClipsSoundingNoteInTheNextBlock)
{
    ASSERT_TRUE (radude->routing().stageClipOnReceiver (barClip(), false));
    const auto generation = radude->routing().getStagedReceiverGeneration();
    ASSERT_TRUE (waitUntil ([&] { return loadedGeneration() == (juce::int64) generation; }, waitLimitMs));
    radude->routing().activateReceiverClip (false);

    FakePlayHead head;
    rx->setPlayHead (&head);
    const double quartersPerBlock = 512.0 / 48000.0 * 2.0;
    double ppq = 16.0;
    bool sounding = false;
    for (int block = 0; block < 400 && ! sounding; ++block, ppq += quartersPerBlock)
    {
        head.set (true, ppq);
        for (const auto& m : messagesOf (runBlock (*rx, 512)))
            sounding = sounding || (m.isNoteOn() && m.getNoteNumber() == 72 && m.getChannel() == 5);
    }
    ASSERT_TRUE (sounding);

    rx->prepareToPlay (48000.0, 512);

    // Long enough for the clip's own note-off (two beats) had the clip kept playing.
    std::vector<int> offBlocks;
    for (int block = 0; block < 200; ++block, ppq += quartersPerBlock)
    {
        head.set (true, ppq);
        for (const auto& m : messagesOf (runBlock (*rx, 512)))
        {
            EXPECT_FALSE (m.isNoteOn()) << "block " << block;
            if (m.isNoteOff())
            {
                EXPECT_EQ (m.getChannel(), 5);
                EXPECT_EQ (m.getNoteNumber(), 72);
                offBlocks.push_back (block);
            }
        }
    }
    EXPECT_EQ (offBlocks, std::vector<int> { 0 });
    rx->setPlayHead (nullptr);
    radude->routing().stopReceiverClip();
}

TEST (RadudeHandOff, AReceiverThatNeverLoadsTheClipIsGivenLiveEventsAfterTheBoundedWait)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    auto& registry = radude->registry().ensureSessionRegistry();

    // A Receiver slot whose owner never polls (a hung plug-in).
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    const auto claim = other.claimReceiverSlot ("Hung", {}, {}, "hung-instance");
    ASSERT_GE (claim.slot, 0);
    radude->routing().runAdoptionTick();
    radude->audition().setAuditionOutputTarget (1, false);
    radude->routing().setAuditionReceiverUuid (claim.uuid);
    ASSERT_FALSE (radude->routing().isAuditionReceiverOffline());

    ASSERT_TRUE (radude->routing().stageClipOnReceiver (barClip(), false));
    const auto generation = radude->routing().getStagedReceiverGeneration();
    radude->routing().activateReceiverClip (false);
    EXPECT_TRUE (radude->routing().isReceiverClipEngaged()) << "still waiting";

    juce::Thread::sleep (MasterRouting::receiverLoadTimeoutMs + 50);
    radude->routing().activateReceiverClip (false);
    radude->routing().activateReceiverClip (false);
    EXPECT_FALSE (radude->routing().isReceiverClipEngaged());
    EXPECT_EQ (log.count ("[REC-DIAG][LOCAL-TX] loadTimeout commandGen=" + juce::String (generation)), 1);
    EXPECT_EQ (radude->routing().getStagedReceiverGeneration(), 0u);
    EXPECT_GT (registry.getCommandGenerationsRealTime (claim.slot).staged, (juce::int64) generation) << "a stop was staged";

    other.releaseReceiverSlot (claim.slot, claim.uuid);
}

TEST (RadudeHandOff, TheAuditionReceiverIsFoundAgainByNameWhenItReturnsUnderANewUuid)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->registry().ensureSessionRegistry();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});

    const auto first = other.claimReceiverSlot ("Keys", {}, {}, "first-instance");
    radude->routing().runAdoptionTick();
    radude->audition().setAuditionOutputTarget (1, false);
    radude->routing().setAuditionReceiverUuid (first.uuid);
    ASSERT_FALSE (radude->routing().isAuditionReceiverOffline());

    other.releaseReceiverSlot (first.slot, first.uuid);
    const auto second = other.claimReceiverSlot ("Keys", {}, {}, "second-instance");
    radude->routing().runAdoptionTick();
    EXPECT_EQ (radude->routing().getAuditionReceiverUuid(), second.uuid) << "adopted and healed in one tick";
    EXPECT_TRUE (log.contains ("Audition self-heal: name=Keys " + first.uuid + " -> " + second.uuid));
    EXPECT_TRUE (log.contains ("[AuditionTarget] unresolved uuid=" + second.uuid.substring (0, 8) + " name=\"Keys\" slot="
                               + juce::String (second.slot) + " healed=1"));
    radude->routing().runAdoptionTick();
    EXPECT_TRUE (log.contains ("[AuditionTarget] resolved uuid=" + second.uuid.substring (0, 8)));

    // Two Receivers with the name: no heal.
    const auto twin = other.claimReceiverSlot ("Keys", {}, {}, "twin-instance");
    other.releaseReceiverSlot (second.slot, second.uuid);
    const auto third = other.claimReceiverSlot ("Keys", {}, {}, "third-instance");
    radude->routing().runAdoptionTick();
    radude->routing().runAdoptionTick();
    EXPECT_EQ (radude->routing().getAuditionReceiverUuid(), second.uuid);
    EXPECT_TRUE (radude->routing().isAuditionReceiverOffline());

    other.releaseReceiverSlot (twin.slot, twin.uuid);
    other.releaseReceiverSlot (third.slot, third.uuid);
}
// A host that reopens a project starts the Receiver under a fresh uuid and
// gives it its saved one a moment later: the passing registration may stand
// in for it by its name, but the saved uuid is taken back whenever it is
// live, and a clip staged on the stand-in is stopped there.
TEST (RadudeHandOff, AReopenedReceiverTakesItsSavedUuidBackFromItsPassingRegistration)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    auto& registry = radude->registry().ensureSessionRegistry();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    auto& routing = radude->routing();

    const auto saved = other.claimReceiverSlot ("Receiver 1", {}, {}, "saved-instance");
    routing.runAdoptionTick();
    radude->audition().setAuditionOutputTarget (1, false);
    routing.setAuditionReceiverUuid (saved.uuid);
    ASSERT_FALSE (routing.isAuditionReceiverOffline());

    other.releaseReceiverSlot (saved.slot, saved.uuid);
    const auto passing = other.claimReceiverSlot ("Receiver 1", {}, {}, "reopened-instance");
    routing.runAdoptionTick();
    ASSERT_EQ (routing.getAuditionReceiverUuid(), passing.uuid) << "it stands in by its name";
    ASSERT_TRUE (routing.stageClipOnReceiver (barClip(), false));
    const auto staged = (juce::int64) routing.getStagedReceiverGeneration();

    const auto back = other.claimReceiverSlot ("Receiver 2", saved.uuid, {}, "reopened-instance");
    ASSERT_EQ (back.uuid, saved.uuid);
    routing.runAdoptionTick();
    EXPECT_EQ (routing.getAuditionReceiverUuid(), saved.uuid);
    EXPECT_FALSE (routing.isAuditionReceiverOffline());
    EXPECT_TRUE (log.contains ("Audition self-heal: name=Receiver 2 " + passing.uuid + " -> " + saved.uuid));
    EXPECT_EQ (routing.getStagedReceiverGeneration(), 0u);
    EXPECT_GT (registry.getCommandGenerationsRealTime (passing.slot).staged, staged) << "a stop was staged on the stand-in";

    // The passing registration lapses; the saved Receiver stays.
    other.releaseReceiverSlot (passing.slot, passing.uuid);
    routing.runAdoptionTick();
    EXPECT_EQ (routing.getAuditionReceiverUuid(), saved.uuid);
    EXPECT_FALSE (routing.isAuditionReceiverOffline());

    other.releaseReceiverSlot (back.slot, back.uuid);
}

// Twenty reopens of a saved project: each time the host starts the Receiver
// under a fresh uuid and hands it its saved one 200 to 900 ms later, while the
// restored Radude checks every 500 ms from a phase of its own; the passing
// registration takes the saved name, the Receiver's default name follows its
// slot, and the passing one lapses after ten seconds. Every reopen ends on
// the saved Receiver.
TEST (RadudeHandOff, TwentyReopensOfASavedProjectNeverLoseTheAuditionReceiver)
{
    std::unique_ptr<SessionRegistry> receivers;
    juce::MemoryBlock savedState;
    juce::String savedUuid;
    {
        auto radude = std::make_unique<CorvaneMasterProcessor>();
        radude->registry().ensureSessionRegistry();
        receivers = std::make_unique<SessionRegistry> (SessionRegistry::defaultRegistryFile(), juce::String());
        auto& other = *receivers;
        const auto rx = other.claimReceiverSlot ("Receiver 1", {}, {}, "saved-instance");
        radude->routing().runAdoptionTick();
        radude->audition().setAuditionOutputTarget (1, false);
        radude->routing().setAuditionReceiverUuid (rx.uuid);
        radude->getStateInformation (savedState);
        savedUuid = rx.uuid;
        other.releaseReceiverSlot (rx.slot, rx.uuid);
    }

    auto& other = *receivers;
    int lost = 0;
    for (int reopen = 0; reopen < 20; ++reopen)
    {
        const int handOverMs = 200 + reopen * 35;       // 200 .. 865
        const int firstCheckMs = (reopen * 150) % 500;  // 0 .. 450
        const auto instance = "reopened-" + juce::String (reopen);

        auto radude = std::make_unique<CorvaneMasterProcessor>();
        juce::int64 now = 1'000'000;
        radude->setWallClock ([&now] { return now; });
        radude->registry().ensureSessionRegistry();
        radude->setStateInformation (savedState.getData(), (int) savedState.getSize());
        auto& routing = radude->routing();

        const auto passing = other.claimReceiverSlot ("Receiver 1", {}, {}, instance);
        SessionRegistry::ReceiverClaimResult back;
        for (int t = 0; t <= 12'000; t += 5)
        {
            now = 1'000'000 + t;
            if (t == handOverMs)
                back = other.claimReceiverSlot ("Receiver 2", savedUuid, {}, instance);   // named by its new slot
            if (t == 10'000)
                other.releaseReceiverSlot (passing.slot, passing.uuid);
            if (t >= firstCheckMs && (t - firstCheckMs) % 500 == 0)
                routing.runAdoptionTick();
        }
        ASSERT_EQ (back.uuid, savedUuid);
        const bool kept = routing.getAuditionReceiverUuid() == savedUuid && ! routing.isAuditionReceiverOffline();
        lost += kept ? 0 : 1;
        EXPECT_TRUE (kept) << "reopen " << reopen << ": hand-over at " << handOverMs << " ms, first check at "
                           << firstCheckMs << " ms";
        other.releaseReceiverSlot (back.slot, back.uuid);
    }
    EXPECT_EQ (lost, 0);
}

TEST (RadudeHandOff, WithAuditionsGoingElsewhereTheReceiverIsNotLookedUpButItsStatusIsStillLogged)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->registry().ensureSessionRegistry();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});

    const auto rx = other.claimReceiverSlot ("Pad", {}, {}, "pad-instance");
    radude->routing().runAdoptionTick();
    radude->audition().setAuditionOutputTarget (1, false);
    radude->routing().setAuditionReceiverUuid (rx.uuid);
    radude->routing().runAdoptionTick();
    const auto prefix = "[AuditionTarget] resolved uuid=" + rx.uuid.substring (0, 8);
    EXPECT_TRUE (log.contains (prefix + " name=\"Pad\" slot=" + juce::String (rx.slot) + " healed=0 | slots: "));

    // Auditions go to another output: the gone Receiver is not looked up
    // (it does not turn offline), and the status line says so once.
    radude->audition().setAuditionOutputTarget (0, false);
    other.releaseReceiverSlot (rx.slot, rx.uuid);
    radude->routing().runAdoptionTick();
    radude->routing().runAdoptionTick();
    EXPECT_FALSE (radude->routing().isAuditionReceiverOffline());
    EXPECT_EQ (log.count ("[AuditionTarget] unresolved uuid=" + rx.uuid.substring (0, 8) + " name=\"\" slot=-1 healed=0 | slots: "), 1);
}
TEST (RadudeRouting, AReceiverIsAdoptedOnItsRoutesRowAndTheRoutingFollowsItsSlot)
{
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->registry().ensureSessionRegistry();
    radude->routing().ensureMasterSlotAndHeartbeat();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    auto& img = *other.image();

    // Routes remembered before the Receivers come up.
    const auto seven = juce::Uuid().toString();
    const auto refused = juce::Uuid().toString();
    EXPECT_TRUE (radude->routing().routeReceiverToRow (seven, 7));
    EXPECT_FALSE (radude->routing().routeReceiverToRow (refused, -5));
    EXPECT_FALSE (radude->routing().routeReceiverToRow ("", 1));
    EXPECT_FALSE (radude->routing().routeReceiverToRow (seven, 16));

    const auto a = other.claimReceiverSlot ("Bass", seven, {}, "a-instance");
    const auto b = other.claimReceiverSlot ("Lead", refused, {}, "b-instance");
    radude->routing().runAdoptionTick();
    EXPECT_EQ (img.receivers[a.slot].assignedRow, 7);
    EXPECT_EQ (img.receivers[b.slot].assignedRow, -1);
    EXPECT_EQ (radude->routing().getBoundReceiverCount(), 2);

    // Routing a bound Receiver writes its slot; a row has one Receiver.
    EXPECT_TRUE (radude->routing().setStackRowReceiver (2, seven));
    EXPECT_EQ (img.receivers[a.slot].assignedRow, 2);
    EXPECT_EQ (radude->routing().getReceiverRoutingCopy()[seven].name, "Bass");
    EXPECT_TRUE (radude->routing().setStackRowReceiver (2, refused));
    EXPECT_EQ (img.receivers[a.slot].assignedRow, -1);
    EXPECT_EQ (img.receivers[b.slot].assignedRow, 2);

    // The synthesiser takes the row and remembers its Receiver; the row's
    // Receiver comes back by uuid, or by a unique name.
    EXPECT_TRUE (radude->routing().setStackRowToGm (2));
    EXPECT_TRUE (radude->routing().isRowGmTarget (2));
    EXPECT_EQ (img.receivers[b.slot].assignedRow, -1);
    EXPECT_EQ (radude->routing().rememberedRowReceiver (2), refused);
    EXPECT_TRUE (radude->routing().setStackRowReceiver (2, radude->routing().rememberedRowReceiver (2)));
    EXPECT_FALSE (radude->routing().isRowGmTarget (2));
    EXPECT_TRUE (radude->routing().takeRowTargetChanged (2));
    EXPECT_FALSE (radude->routing().takeRowTargetChanged (2));
    EXPECT_EQ (radude->routing().rememberedRowReceiver (2), "") << "routing it cleared the memory";

    // The remote choice of the audition Receiver accepts only live, bound ones.
    EXPECT_FALSE (radude->routing().selectAuditionReceiver ("not-live"));
    EXPECT_TRUE (radude->routing().selectAuditionReceiver (" " + seven + " "));
    EXPECT_EQ (radude->routing().getAuditionReceiverUuid(), seven);
    EXPECT_EQ (radude->routing().getAuditionReceiverName(), "Bass");
    EXPECT_TRUE (radude->routing().selectAuditionReceiver (""));
    EXPECT_EQ (radude->routing().getAuditionReceiverUuid(), "");

    other.releaseReceiverSlot (a.slot, a.uuid);
    other.releaseReceiverSlot (b.slot, b.uuid);
}
TEST (RadudeConflict, ASecondRadudeIsAnsweredOncePerAppearanceLastingFourSeconds)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    CorvaneSettings().setMasterConflictWarnDismissed();
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    auto clock = std::make_shared<juce::int64> (1'000'000);
    radude->setWallClock ([clock] { return *clock; });
    radude->registry().ensureSessionRegistry();
    radude->routing().ensureMasterSlotAndHeartbeat();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    const juce::String silenced = "MasterConflictWarn: second live master detected -> silenced by user setting";

    auto appearFor = [&] (juce::int64 lifetimeMs)
    {
        const auto second = other.claimMasterSlot ({}, "second-radude");
        for (juce::int64 t = 0; t <= lifetimeMs; t += 100)
        {
            radude->routing().MasterConflictWarn();
            *clock += 100;
        }
        other.releaseMasterSlot (second.slot, "second-radude");
        radude->routing().MasterConflictWarn();
    };

    appearFor (3'900);
    EXPECT_EQ (log.count (silenced), 0);
    appearFor (10'000);
    EXPECT_EQ (log.count (silenced), 1);
    appearFor (4'000);
    EXPECT_EQ (log.count (silenced), 2);
    EXPECT_EQ (log.count ("showing warning"), 0);
}
TEST (RadudeRouting, ARoutedReceiverBackUnderANewUuidGetsItsRowBackUnlessItsNameIsAmbiguous)
{
    CorvaneLog::ensureLogger();   // its first use would replace the capture
    corvane::test::ScopedLogCapture log;
    auto radude = std::make_unique<CorvaneMasterProcessor>();
    radude->registry().ensureSessionRegistry();
    radude->routing().ensureMasterSlotAndHeartbeat();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    auto& img = *other.image();

    const auto bass = other.claimReceiverSlot ("Bass", {}, {}, "bass-1");
    radude->routing().runAdoptionTick();
    ASSERT_TRUE (radude->routing().setStackRowReceiver (1, bass.uuid));
    other.releaseReceiverSlot (bass.slot, bass.uuid);

    // Two Receivers named "Bass": nobody can tell which one it was.
    const auto twinA = other.claimReceiverSlot ("Bass", {}, {}, "bass-2");
    const auto twinB = other.claimReceiverSlot ("Bass", {}, {}, "bass-3");
    radude->routing().runAdoptionTick();
    EXPECT_EQ (log.count ("Routing self-heal"), 0);
    EXPECT_EQ (img.receivers[twinA.slot].assignedRow, -1);
    EXPECT_EQ (img.receivers[twinB.slot].assignedRow, -1);

    other.releaseReceiverSlot (twinB.slot, twinB.uuid);
    radude->routing().runAdoptionTick();
    EXPECT_EQ (log.count ("Routing self-heal: row=1 name=Bass " + bass.uuid + " -> " + twinA.uuid), 1);
    EXPECT_EQ (img.receivers[twinA.slot].assignedRow, 1);
    const auto routing = radude->routing().getReceiverRoutingCopy();
    EXPECT_EQ (routing.at (twinA.uuid).row, 1);
    EXPECT_EQ (routing.at (bass.uuid).row, -1) << "the old uuid no longer plays the row";

    other.releaseReceiverSlot (twinA.slot, twinA.uuid);
}
} // namespace receiver_handoff_test

