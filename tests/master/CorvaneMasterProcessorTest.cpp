// The processor's construction, its small overrides, the settings it reads
// once, and the Radude slot it claims in the session registry.

#include "MasterProcessorTestSupport.h"

#include "foundation/MidiBootstrap.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

namespace CorvaneMasterProcessorTest
{
using namespace corvane::test::master;

TEST (CorvaneMasterProcessor, answersTheHostsQuestionsAsARadude)
{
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
    const auto isHex = [] (const juce::String& s) { return s.containsOnly ("0123456789abcdef"); };

    EXPECT_EQ (a->getSessionKey().length(), 32);
    EXPECT_TRUE (isHex (a->getSessionKey()));
    EXPECT_EQ (a->getInstanceToken().length(), 32);
    EXPECT_NE (a->getSessionKey(), a->getInstanceToken());
    EXPECT_NE (a->getSessionKey(), b->getSessionKey());
    EXPECT_EQ (a->getLoopbackToken().length(), 64);
    EXPECT_TRUE (isHex (a->getLoopbackToken()));
    EXPECT_NE (a->getLoopbackToken(), b->getLoopbackToken());
}

TEST (CorvaneMasterProcessor, everyLiveProcessorHoldsTheMidiServiceOnce)
{
    corvane::test::ScopedTestHome home;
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
        { -0.2f, 0.0f, 1, 1 },
        { 0.25f, 0.25f, 7, 2 },   // the settings clamp the stored mode to 0..2 first
        { 0.5f, 0.5f, 0, 0 },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedTestHome home;
        CorvaneSettings settings;
        auto object = settings.load();
        object.getDynamicObject()->setProperty ("synthMasterVolume", c.storedVolume);
        object.getDynamicObject()->setProperty ("unifiedOutputMode", c.storedMode);
        settings.save (object);

        auto p = std::make_unique<CorvaneMasterProcessor>();
        EXPECT_FLOAT_EQ (p->getSynthMasterVolume(), c.appliedVolume) << c.storedVolume;
        EXPECT_EQ (p->getAuditionOutputTarget(), c.appliedTarget) << c.storedMode;
    }
}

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
    EXPECT_EQ (p->getMasterSlotIndex(), -1);   // nothing is claimed before prepareToPlay

    p->prepareToPlay (48000.0, 512);
    const int slot = p->getMasterSlotIndex();
    ASSERT_GE (slot, 0);
    ASSERT_TRUE (p->isHeartbeatRunning());
    const auto key = p->getSessionKey();

    p->prepareToPlay (44100.0, 256);
    EXPECT_EQ (p->getMasterSlotIndex(), slot);
    EXPECT_EQ (p->getSessionKey(), key);
    EXPECT_TRUE (p->isHeartbeatRunning());

    auto* registry = p->getSessionRegistry();
    ASSERT_NE (registry, nullptr);
    const auto& image = registry->image()->masters[slot];
    EXPECT_EQ (SessionRegistry::readFixedString (image.sessionKey, sizeof (image.sessionKey)), key);
    EXPECT_EQ (SessionRegistry::readFixedString (image.instanceToken, sizeof (image.instanceToken)),
               p->getInstanceToken());
}

TEST (CorvaneMasterProcessorSlot, theDestructorGivesTheSlotAndMaintenanceOwnershipBack)
{
    corvane::test::ScopedTestHome home;
    SessionRegistry observer;
    ASSERT_TRUE (observer.isOpen());
    juce::String token;
    int slot = -1;
    {
        auto p = std::make_unique<CorvaneMasterProcessor>();
        p->prepareToPlay (48000.0, 512);
        slot = p->getMasterSlotIndex();
        token = p->getInstanceToken();
        ASSERT_TRUE (p->isMaintenanceOwner());
        EXPECT_TRUE (p->isMaintenanceOwnerNoClaim());
        EXPECT_TRUE (observer.isLiveMasterInstance (token));
    }
    ASSERT_GE (slot, 0);
    EXPECT_FALSE (observer.isLiveMasterInstance (token));
    EXPECT_FALSE (observer.isMaintenanceOwner (token));
    EXPECT_TRUE (observer.claimMaintenanceOwnership ("someone-else"));
}

TEST (CorvaneMasterProcessorSlot, adoptingAKeyHeldByAnotherLiveRadudeGetsAFreshOne)
{
    corvane::test::ScopedTestHome home;
    auto first = std::make_unique<CorvaneMasterProcessor>();
    auto second = std::make_unique<CorvaneMasterProcessor>();
    first->prepareToPlay (48000.0, 512);
    second->prepareToPlay (48000.0, 512);
    ASSERT_GE (first->getMasterSlotIndex(), 0);
    ASSERT_GE (second->getMasterSlotIndex(), 0);

    second->adoptSessionKey (first->getSessionKey());
    EXPECT_GE (second->getMasterSlotIndex(), 0);
    EXPECT_NE (second->getSessionKey(), first->getSessionKey());
    EXPECT_EQ (second->getSessionKey().length(), 32);

    second->adoptSessionKey ({});
    EXPECT_EQ (second->getSessionKey().length(), 32);
    EXPECT_NE (second->getSessionKey(), first->getSessionKey());

    const auto mine = juce::Uuid().toString();
    second->adoptSessionKey (mine);
    EXPECT_EQ (second->getSessionKey(), mine);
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
    p->setKeyShiftSettings (keyShift);
    const auto params = p->getKeyShiftParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 7);
    EXPECT_EQ (p->getKeyShiftSettings().scaleType, "minor");

    p->setGroovePresetIdentity ("Swing", "/presets/swing.json");
    GrooveSettings groove;
    groove.enabled = true;
    groove.swing = 40;
    groove.laneStrength[36] = 10;
    p->setGrooveSettings (groove);
    const auto g = p->getGrooveSettings();
    EXPECT_TRUE (g.enabled);
    EXPECT_EQ (g.swing, 40);
    EXPECT_EQ ((int) g.laneStrength[36], 10);

    // The dirty flag travels with the saved state.
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    auto tree = juce::ValueTree::readFromData (static_cast<const char*> (saved.getData()) + 4, saved.getSize() - 4);
    EXPECT_TRUE ((bool) tree.getProperty ("groovePresetDirty"));
    EXPECT_EQ (tree.getProperty ("groovePresetName").toString(), "Swing");

    p->setGroovePresetIdentity ("Straight", "/presets/straight.json");
    p->getStateInformation (saved);
    tree = juce::ValueTree::readFromData (static_cast<const char*> (saved.getData()) + 4, saved.getSize() - 4);
    EXPECT_FALSE ((bool) tree.getProperty ("groovePresetDirty"));
}
} // namespace CorvaneMasterProcessorTest
