// The processor's construction, its small overrides, the settings it reads
// once, and the Radude slot it claims in the session registry.

#include "master/audition/MasterAudition.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "MasterProcessorTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/MidiBootstrap.h"
#include "registry/SessionRegistry.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

namespace CorvaneMasterProcessorTest
{
using namespace corvane::test::master;

TEST (CorvaneMasterProcessor, answersTheHostsQuestionsAsARadude)
{
    // Declared before the processor because locals are destroyed in reverse order: the test home
    // has to be there while the processor is built and while it is torn down.
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    EXPECT_EQ (p->getName(), "Corvane Radude");
    EXPECT_EQ (p->getProgramName (5), "Corvane Radude");
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);

    using Set = juce::AudioChannelSet;
    // Makes a layout with exactly one input and one output bus. A synth without audio input is
    // expressed as a disabled input set, not as a missing bus.
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p->isBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layout (Set::disabled(), Set::mono())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (p->isBusesLayoutSupported (layout (Set::disabled(), Set::create5point1())));
}

TEST (CorvaneMasterProcessor, makesDistinctKeysAndAHexLoopbackToken)
{
    corvane::test::ScopedTestHome home;
    auto a = std::make_unique<CorvaneMasterProcessor>();
    auto b = std::make_unique<CorvaneMasterProcessor>();
    // containsOnly is also true for an empty string, so the length checks beside it are what rule
    // out a missing key.
    const auto isHex = [] (const juce::String& s) { return s.containsOnly ("0123456789abcdef"); };

    EXPECT_EQ (a->routing().getSessionKey().length(), 32);
    EXPECT_TRUE (isHex (a->routing().getSessionKey()));
    EXPECT_EQ (a->getInstanceToken().length(), 32);
    // The two identifiers of one processor have the same length but are separate values: the
    // session key can be replaced through adoptSessionKey, while the instance token is what the
    // registry is asked about when it looks for a live processor.
    EXPECT_NE (a->routing().getSessionKey(), a->getInstanceToken());
    EXPECT_NE (a->routing().getSessionKey(), b->routing().getSessionKey());
    EXPECT_EQ (a->getLoopbackToken().length(), 64);
    EXPECT_TRUE (isHex (a->getLoopbackToken()));
    EXPECT_NE (a->getLoopbackToken(), b->getLoopbackToken());
}

TEST (CorvaneMasterProcessor, everyLiveProcessorHoldsTheMidiServiceOnce)
{
    corvane::test::ScopedTestHome home;
    // The count belongs to the whole process, so the test compares against the value it finds
    // instead of assuming zero. The inner block destroys both processors before the last check.
    const int before = MidiBootstrap::getHolderCount();
    {
        auto a = std::make_unique<CorvaneMasterProcessor>();
        auto b = std::make_unique<CorvaneMasterProcessor>();
        EXPECT_EQ (MidiBootstrap::getHolderCount(), before + 2);
    }
    EXPECT_EQ (MidiBootstrap::getHolderCount(), before);
}

TEST (CorvaneMasterProcessor, clampsTheStoredSynthVolumeAndMapsTheStoredOutputMode)
{
    struct Case
    {
        float storedVolume;
        float appliedVolume;
        int storedMode;
        int appliedTarget;
    };
    const Case cases[] = {
        { 1.7f, 1.0f, 2, 2 },
        { -0.2f, 0.0f, 1, 2 },    // a new session has chosen no Receiver: the setting's default
        { 0.25f, 0.25f, 7, 2 },   // the settings clamp the stored mode to 0..2 first
        { 0.5f, 0.5f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Home, settings and processor are made anew for each case, so no stored value carries
        // over into the next one.
        corvane::test::ScopedTestHome home;
        CorvaneSettings settings;
        // getDynamicObject returns the object that the var shares by reference, so setProperty
        // changes it in place and save writes the changed values.
        auto object = settings.load();
        object.getDynamicObject()->setProperty ("synthMasterVolume", c.storedVolume);
        object.getDynamicObject()->setProperty ("unifiedOutputMode", c.storedMode);
        settings.save (object);

        // Built only after the save, because the stored volume and mode are read during
        // construction; a later save would not reach this processor.
        auto p = std::make_unique<CorvaneMasterProcessor>();
        EXPECT_FLOAT_EQ (p->audition().outputs().getSynthMasterVolume(), c.appliedVolume) << c.storedVolume;
        EXPECT_EQ (p->audition().getAuditionOutputTarget(), c.appliedTarget) << c.storedMode;
    }
}

/** JUCE tells a standalone application by its application factory being
    set; a processor made meanwhile takes itself for the standalone program. */
struct StandaloneApplication
{
    // The factory returns null because only the pointer being set matters here; no application is
    // ever created through it.
    StandaloneApplication() { juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; }; }
    // Puts back null and not an earlier value, so two of these must not be nested: the inner one
    // would end standalone mode for the outer one as well.
    ~StandaloneApplication() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

// Stored modes 1 and 2 give target 2 when the processor runs as a plugin, as the clamping test
// shows. In the standalone program all three stored modes have to come out as 0.
TEST (CorvaneMasterProcessor, aNewStandaloneSessionNeverStartsOnTheHostOrOnAReceiverItHasNotChosen)
{
    StandaloneApplication standalone;
    for (const int storedMode : { 0, 1, 2 })
    {
        corvane::test::ScopedTestHome home;
        CorvaneSettings settings;
        auto object = settings.load();
        object.getDynamicObject()->setProperty ("unifiedOutputMode", storedMode);
        settings.save (object);

        auto p = std::make_unique<CorvaneMasterProcessor>();
        EXPECT_EQ (p->audition().getAuditionOutputTarget(), 0) << storedMode;
    }
}

// A fresh settings object looks for the key after construction, so the check does not depend on
// the processor's own copy. The test program is not Bitwig, so the feature stays off whatever
// default was written.
TEST (CorvaneMasterProcessor, writesTheGhostMopDefaultButEnablesItOnlyInBitwig)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    EXPECT_TRUE (CorvaneSettings().load().getDynamicObject()->hasProperty ("ghostMopEnabled"));
    EXPECT_FALSE (p->isGhostMopEnabled());
}

TEST (CorvaneMasterProcessorSlot, aSecondPrepareKeepsTheSlotAndTheOneHeartbeat)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    EXPECT_EQ (p->routing().getMasterSlotIndex(), -1);   // nothing is claimed before prepareToPlay

    // A host may call prepareToPlay again whenever the sample rate or block size changes. The
    // repeat must not claim a second slot or change the key, since Receivers are bound to a Radude
    // by that key.
    p->prepareToPlay (48000.0, 512);
    const int slot = p->routing().getMasterSlotIndex();
    // These stop the test on failure because the slot is used below as an index into the
    // registry's masters array, where -1 would read outside it.
    ASSERT_GE (slot, 0);
    ASSERT_TRUE (p->routing().isHeartbeatRunning());
    const auto key = p->routing().getSessionKey();

    p->prepareToPlay (44100.0, 256);
    EXPECT_EQ (p->routing().getMasterSlotIndex(), slot);
    EXPECT_EQ (p->routing().getSessionKey(), key);
    EXPECT_TRUE (p->routing().isHeartbeatRunning());

    auto* registry = p->registry().getSessionRegistry();
    ASSERT_NE (registry, nullptr);
    // Reads the registry image itself, which shows that key and token were written into the slot
    // and are not merely held by the processor. The fields are fixed-size arrays, so sizeof gives
    // the limit for reading them.
    const auto& image = registry->image()->masters[slot];
    EXPECT_EQ (SessionRegistry::readFixedString (image.sessionKey, sizeof (image.sessionKey)), key);
    EXPECT_EQ (SessionRegistry::readFixedString (image.instanceToken, sizeof (image.instanceToken)),
               p->getInstanceToken());
}

TEST (CorvaneMasterProcessorSlot, theStandaloneProgramWithoutAnAudioDeviceStillFindsOtherRadudesAndReceivers)
{
    // No device: the standalone holder never prepares the processors.
    corvane::test::ScopedTestHome home;
    // Must be set before the processors are made, because they take themselves for the standalone
    // program at construction. That is what lets them claim slots here without prepareToPlay.
    StandaloneApplication standalone;
    SessionRegistry receiverSide;
    ASSERT_TRUE (receiverSide.isOpen());
    const auto receiver = receiverSide.claimReceiverSlot ("Keys", {}, {}, "rx-instance");
    ASSERT_GE (receiver.slot, 0);

    auto first = std::make_unique<CorvaneMasterProcessor>();
    auto second = std::make_unique<CorvaneMasterProcessor>();
    SessionRegistry::ReceiverInfo info;
    // Claiming and adopting happen while messages are pumped, so the condition is tried
    // repeatedly. The Receiver is looked up only once both slots exist, and info is captured by
    // reference so that the last successful read is still available to the checks below.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] {
        return first->routing().getMasterSlotIndex() >= 0 && second->routing().getMasterSlotIndex() >= 0
               && receiverSide.getReceiverInfo (receiver.slot, info) && info.boundSessionKey.isNotEmpty();
    }, 10000)) << "slots " << first->routing().getMasterSlotIndex() << ", " << second->routing().getMasterSlotIndex();
    EXPECT_TRUE (first->routing().isHeartbeatRunning());
    // Either processor may get to the Receiver first, so both keys are accepted.
    EXPECT_TRUE (info.boundSessionKey == first->routing().getSessionKey()
                 || info.boundSessionKey == second->routing().getSessionKey())
        << "the Receiver was adopted by one of them";
    // What the second-Radude warning counts.
    auto* registry = first->registry().getSessionRegistry();
    ASSERT_NE (registry, nullptr);
    // The given token is left out of the count: two live Radudes minus the one asking gives 1.
    EXPECT_EQ (registry->countOtherLiveMasters (first->getInstanceToken()), 1);

    // Both processors go before the Receiver's slot is released, so neither is still running when
    // its bound Receiver disappears.
    second.reset();
    first.reset();
    receiverSide.releaseReceiverSlot (receiver.slot, receiver.uuid);
}

TEST (CorvaneMasterProcessorSlot, theDestructorGivesTheSlotAndMaintenanceOwnershipBack)
{
    corvane::test::ScopedTestHome home;
    // A second registry object, opened before the processor and outliving it, so the checks after
    // the block see what remains once the destructor has run.
    SessionRegistry observer;
    ASSERT_TRUE (observer.isOpen());
    // Token and slot are copied out of the block because the processor that supplies them is gone
    // when they are checked.
    juce::String token;
    int slot = -1;
    {
        auto p = std::make_unique<CorvaneMasterProcessor>();
        p->prepareToPlay (48000.0, 512);
        slot = p->routing().getMasterSlotIndex();
        token = p->getInstanceToken();
        ASSERT_TRUE (p->registry().isMaintenanceOwner());
        EXPECT_TRUE (p->registry().isMaintenanceOwnerNoClaim());
        EXPECT_TRUE (observer.isLiveMasterInstance (token));
    }
    ASSERT_GE (slot, 0);
    EXPECT_FALSE (observer.isLiveMasterInstance (token));
    EXPECT_FALSE (observer.isMaintenanceOwner (token));
    // A claim under a different token succeeds, which shows that ownership is really free and not
    // just no longer reported for the old token.
    EXPECT_TRUE (observer.claimMaintenanceOwnership ("someone-else"));
}

TEST (CorvaneMasterProcessorSlot, adoptingAKeyHeldByAnotherLiveRadudeGetsAFreshOne)
{
    corvane::test::ScopedTestHome home;
    auto first = std::make_unique<CorvaneMasterProcessor>();
    auto second = std::make_unique<CorvaneMasterProcessor>();
    first->prepareToPlay (48000.0, 512);
    second->prepareToPlay (48000.0, 512);
    ASSERT_GE (first->routing().getMasterSlotIndex(), 0);
    ASSERT_GE (second->routing().getMasterSlotIndex(), 0);

    // A session key must name one live Radude, or a Receiver bound to it could not tell the two
    // apart. The second processor therefore ends up with a new 32-character key and still holds a
    // slot.
    second->routing().adoptSessionKey (first->routing().getSessionKey());
    EXPECT_GE (second->routing().getMasterSlotIndex(), 0);
    EXPECT_NE (second->routing().getSessionKey(), first->routing().getSessionKey());
    EXPECT_EQ (second->routing().getSessionKey().length(), 32);

    // An empty key is not adopted: the processor still has a full-length key of its own
    // afterwards.
    second->routing().adoptSessionKey ({});
    EXPECT_EQ (second->routing().getSessionKey().length(), 32);
    EXPECT_NE (second->routing().getSessionKey(), first->routing().getSessionKey());

    const auto mine = juce::Uuid().toString();
    // No live Radude holds this key, so it is taken over unchanged.
    second->routing().adoptSessionKey (mine);
    EXPECT_EQ (second->routing().getSessionKey(), mine);
}

TEST (CorvaneMasterProcessorSettings, transformSettersStoreAndTheGrooveSetterMarksThePresetDirty)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();

    KeyShiftSettings keyShift;
    keyShift.enabled = true;
    keyShift.algorithm = "transpose";
    keyShift.targetRoot = 7;
    keyShift.scaleType = "minor";
    p->transforms().setKeyShiftSettings (keyShift);
    // The params are the numeric form of the settings: the algorithm name "transpose" becomes 0,
    // while getKeyShiftSettings still returns the strings as they were stored.
    const auto params = p->transforms().getKeyShiftParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 7);
    EXPECT_EQ (p->transforms().getKeyShiftSettings().scaleType, "minor");

    // The order matters: naming a preset clears the dirty flag and changing the groove sets it, so
    // the identity has to come first for the saved state to read "Swing, changed".
    p->transforms().setGroovePresetIdentity ("Swing", "/presets/swing.json");
    GrooveSettings groove;
    groove.enabled = true;
    groove.swing = 40;
    groove.laneStrength[36] = 10;
    p->transforms().setGrooveSettings (groove);
    const auto g = p->transforms().getGrooveSettings();
    EXPECT_TRUE (g.enabled);
    EXPECT_EQ (g.swing, 40);
    EXPECT_EQ ((int) g.laneStrength[36], 10);

    // The dirty flag travels with the saved state.
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    // The saved state starts with a four-byte header that is not part of the tree, so reading
    // begins at offset 4 and the size shrinks by the same 4.
    auto tree = juce::ValueTree::readFromData (static_cast<const char*> (saved.getData()) + 4, saved.getSize() - 4);
    EXPECT_TRUE ((bool) tree.getProperty ("groovePresetDirty"));
    EXPECT_EQ (tree.getProperty ("groovePresetName").toString(), "Swing");

    p->transforms().setGroovePresetIdentity ("Straight", "/presets/straight.json");
    // The same block is used again and must be replaced, not appended to: otherwise the tree at
    // offset 4 would still be the first one, with its dirty flag set.
    p->getStateInformation (saved);
    tree = juce::ValueTree::readFromData (static_cast<const char*> (saved.getData()) + 4, saved.getSize() - 4);
    EXPECT_FALSE ((bool) tree.getProperty ("groovePresetDirty"));
}
} // namespace CorvaneMasterProcessorTest

namespace CorvaneMasterProcessorFeaturesTest
{
using namespace corvane::test::master;

// Keeps a copy of each event in order of arrival, so the events can be examined after the sink has
// been removed. The time argument is dropped.
struct RecordingSink final : CorvaneActivity::Sink
{
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { events.push_back (event); }
    std::vector<CorvaneActivity::Event> events;
};

// Builds a saved state holding one cell per pair, all in column 0, with the pair's first value as
// row and the second as library id. The paths lead nowhere, so the tests depend on the ids alone.
juce::ValueTree stateWithCells (std::initializer_list<std::pair<int, juce::int64>> rowsAndIds)
{
    juce::ValueTree tree ("CorvaneMaster");
    juce::ValueTree cells ("Cells");
    for (auto [row, id] : rowsAndIds)
    {
        juce::ValueTree c ("C");
        c.setProperty ("rowId", row, nullptr);
        c.setProperty ("colId", 0, nullptr);
        c.setProperty ("path", "/nowhere/" + juce::String (row) + ".mid", nullptr);
        c.setProperty ("dbId", id, nullptr);
        cells.appendChild (c, nullptr);
    }
    tree.appendChild (cells, nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    return tree;
}

TEST (CorvaneMasterProcessorFeatures, newlyPlayingRowsReportTheirCellsLibraryIdsOnce)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::MemoryOutputStream out;
    // The four header bytes have to come before the tree, matching the offset that is skipped when
    // a saved state is read back.
    out.write ("sMvC", 4);
    stateWithCells ({ { 0, 41 }, { 1, 41 }, { 2, -1 }, { 3, 77 } }).writeToStream (out);
    p->setStateInformation (out.getData(), (int) out.getDataSize());
    // Lets work that restoring the state has posted to the message thread finish before the cells
    // are queried.
    deliverPendingMessages();

    // The first list is what plays now, the second what played before. Rows 0 and 1 share id 41,
    // which is reported once; row 2 has -1, meaning no library entry, and is skipped; row 3 adds
    // 77.
    const auto ids = p->stack().collectNewlyPlayingDbIds ({ true, true, true, true }, { false, false, false, false });
    EXPECT_EQ (ids, (std::vector<juce::int64> { 41, 77 }));
    EXPECT_TRUE (p->stack().collectNewlyPlayingDbIds ({ false, true, true, true }, { false, true, true, true }).empty());
    // Only row 3 went from silent to playing; the rows that stopped report nothing. Id 77 appears
    // again although the first call returned it, so duplicates are dropped within one call, not
    // across calls.
    EXPECT_EQ (p->stack().collectNewlyPlayingDbIds ({ false, false, false, true }, { true, true, true, false }),
               (std::vector<juce::int64> { 77 }));
}

TEST (CorvaneMasterProcessorFeatures, aPlayedFileIsRecordedAsAnActivityEvent)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    RecordingSink sink;
    CorvaneActivity::addSink (&sink);
    p->audition().logFilePlayedEvent ("receiver_none", "Groove 1.mid", 1234, -1);
    // The count after the first play tells whether the one-time report was still due: 1 means only
    // the play event, 3 means the two env events came with it.
    const auto afterFirst = sink.events.size();
    p->audition().logFilePlayedEvent ("gm", "Groove 2.mid", 99, 2);
    // The sink is a local that was registered by address, so it is removed before the first
    // ASSERT, which could leave the test early and let the pointer outlive the object.
    CorvaneActivity::removeSink (&sink);

    ASSERT_GE (sink.events.size(), 2u);
    // The play event comes before any report, so the front element is the first played file in
    // both situations. Keys and values are parallel lists: name goes with "Groove 1.mid", dbId
    // with "1234".
    const auto& e = sink.events.front();
    EXPECT_EQ (e.category, CorvaneActivity::Category::Playback);
    EXPECT_EQ (e.name, "file.play.receiver_none");
    EXPECT_EQ (e.detail, "Played file");
    EXPECT_EQ (e.keys.joinIntoString (","), "name,dbId");
    EXPECT_EQ (e.values.joinIntoString (","), "Groove 1.mid,1234");

    // The first played file of the process also reports where it played and
    // how many Receivers there were, once: the second play adds only its own
    // event. (A test that played earlier in the same process took the report.)
    juce::StringArray names;
    for (const auto& event : sink.events)
        names.add (event.name);
    if (afterFirst == 1)
        EXPECT_EQ (names.joinIntoString (","), "file.play.receiver_none,file.play.gm");
    else
        EXPECT_EQ (names.joinIntoString (","),
                   "file.play.receiver_none,env.output.receiver_none,env.receivers.unknown,file.play.gm");
}
} // namespace CorvaneMasterProcessorFeaturesTest
