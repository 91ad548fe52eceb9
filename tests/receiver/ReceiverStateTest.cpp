#include "ReceiverTestSupport.h"

#include "platform/ExternalText.h"
#include "receiver/ReceiverStateBlob.h"
#include "support/RegistrySlots.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace corvane::test::receiver;

namespace receiver_state_test
{
juce::MemoryBlock blobWith (const juce::var& uuid, const juce::var& name, bool withName = true)
{
    juce::ValueTree tree (ReceiverStateIds::corvaneReceiver);
    tree.setProperty (ReceiverStateIds::receiverUuid, uuid, nullptr);
    if (withName)
        tree.setProperty (ReceiverStateIds::displayName, name, nullptr);
    juce::MemoryBlock block;
    writeReceiverStateBlob (block, tree);
    return block;
}

TEST (ReceiverState, TheBlobIsTheMagicThenTheTreeWithTheDefaultNameSavedEmpty)
{
    auto rx = preparedReceiver();
    ASSERT_GE (rx->getSlot(), 0);
    juce::MemoryBlock saved;
    rx->getStateInformation (saved);

    ASSERT_GT (saved.getSize(), 4u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (saved.getData()), 4), "sRvC");

    const auto blob = readReceiverStateBlob (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (blob.ok);
    EXPECT_EQ (blob.tree.getType().toString(), "CorvaneReceiver");
    EXPECT_EQ (blob.tree.getNumChildren(), 0);
    EXPECT_EQ (blob.tree.getPropertyName (0), ReceiverStateIds::receiverUuid);
    EXPECT_EQ (blob.tree.getPropertyName (1), ReceiverStateIds::displayName);
    EXPECT_EQ (blob.tree.getPropertyName (2), ReceiverStateIds::formatVersion);
    EXPECT_EQ (blob.tree[ReceiverStateIds::receiverUuid].toString(), rx->getUuid());
    EXPECT_EQ (blob.tree[ReceiverStateIds::displayName].toString(), "") << "shown as " << rx->getDisplayName();
    EXPECT_EQ (blob.formatVersion, 2);

    rx->setDisplayName ("Keys");
    rx->getStateInformation (saved);
    EXPECT_EQ (readReceiverStateBlob (saved.getData(), (int) saved.getSize()).tree[ReceiverStateIds::displayName].toString(), "Keys");
}

TEST (ReceiverState, ShortForeignOrTreelessBlobsChangeNothing)
{
    CorvaneReceiverProcessor rx;
    const auto uuid = rx.getUuid();
    const auto good = blobWith ("restored-uuid", "Bass");

    const char other[] = "xRvC0000000000";
    rx.setStateInformation (good.getData(), 3);
    rx.setStateInformation (other, (int) sizeof (other));
    rx.setStateInformation ("sRvC\x01\x02", 6);
    rx.setStateInformation (nullptr, 100);
    EXPECT_EQ (rx.getUuid(), uuid);
    EXPECT_TRUE (rx.hasDefaultName());
    EXPECT_FALSE (readReceiverStateBlob (good.getData(), 3).ok);

    rx.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (rx.getUuid(), "restored-uuid");
    EXPECT_EQ (rx.getDisplayName(), "Bass");
}

TEST (ReceiverState, ABlobCutShortAnywhereInItsTreeChangesNothing)
{
    // A host that saved only part of the state, or a damaged project file:
    // the tree reads back with its last value clipped, which would give the
    // Receiver a different identity and lose its routing.
    const auto good = blobWith ("0123456789abcdef0123456789abcdef", "Bass");
    for (int size = 5; size < (int) good.getSize(); ++size)
    {
        CorvaneReceiverProcessor rx;
        const auto uuid = rx.getUuid();
        EXPECT_FALSE (readReceiverStateBlob (good.getData(), size).ok) << size;
        rx.setStateInformation (good.getData(), size);
        EXPECT_EQ (rx.getUuid(), uuid) << size;
        EXPECT_TRUE (rx.hasDefaultName()) << size;
    }
}

TEST (ReceiverState, ASavedStateReadsBackAsJucesReaderReadsIt)
{
    auto rx = preparedReceiver();
    rx->setDisplayName (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Keys")));
    juce::MemoryBlock saved;
    rx->getStateInformation (saved);

    const auto blob = readReceiverStateBlob (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (blob.ok);
    juce::MemoryInputStream in (static_cast<const char*> (saved.getData()) + 4, saved.getSize() - 4, false);
    const auto expected = juce::ValueTree::readFromStream (in);
    EXPECT_TRUE (blob.tree.isEquivalentTo (expected));

    juce::MemoryOutputStream again;
    again.writeInt (static_cast<int> (ReceiverStateBlob::magic));
    blob.tree.writeToStream (again);
    EXPECT_EQ (again.getMemoryBlock(), saved) << "written again, byte for byte";
}

TEST (ReceiverState, StatesTheFuzzingFoundChangeNothing)
{
    // Counts of properties, children or array elements far beyond the bytes
    // that follow (JUCE's reader looped for ever or reserved gigabytes), and
    // a binary property named twice (JUCE compares the two empty values with
    // memcmp on null pointers).
    auto found = corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "receiver_state__*");
    // The states a restore reads soundly have a test of their own below.
    found.removeIf ([] (const juce::File& f) {
        const auto name = f.getFileName();
        return name.contains ("__crash-") || name.contains ("__ub-");
    });
    ASSERT_EQ (found.size(), 5);
    for (const auto& file : found)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_FALSE (readReceiverStateBlob (bytes.getData(), (int) bytes.getSize()).ok) << file.getFileName();

        CorvaneReceiverProcessor rx;
        const auto uuid = rx.getUuid();
        rx.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (rx.getUuid(), uuid) << file.getFileName();
        EXPECT_TRUE (rx.hasDefaultName()) << file.getFileName();
    }
}

TEST (ReceiverState, StatesTheFuzzingFoundRestoreSoundly)
{
    // A uuid that is the byte EB alone (then, in the second, bytes that are
    // no UTF-8 either), read past its heap block when trimmed; a format
    // version of 1.7e301, a double cast to an int.
    const std::pair<const char*, const char*> cases[] = {
        { "receiver_state__crash-heap-overflow-trim", "\xc3\xab" },
        { "receiver_state__crash-heap-overflow-trim-fuzzed", nullptr },
        { "receiver_state__ub-float-cast-overflow", nullptr },
    };
    for (const auto& [name, expectedUuid] : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile (name).loadFileAsData (bytes)) << name;
        const auto blob = readReceiverStateBlob (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (blob.formatVersion, 0) << name;

        CorvaneReceiverProcessor rx;
        const auto uuid = rx.getUuid();
        rx.setStateInformation (bytes.getData(), (int) bytes.getSize());
        const auto restored = rx.getUuid();
        if (expectedUuid != nullptr)
        {
            EXPECT_EQ (restored, juce::String::fromUTF8 (expectedUuid)) << name;
        }
        EXPECT_EQ (restored == uuid, ! blob.ok || ! blob.tree.hasProperty (ReceiverStateIds::receiverUuid)) << name;
        EXPECT_TRUE (corvane::platform::ExternalText::isValidUtf8 (restored.toRawUTF8(), restored.getNumBytesAsUTF8()))
            << name;
        EXPECT_EQ (restored.trim(), restored) << name;
    }
}

TEST (ReceiverState, EmptyFieldsKeepTheUuidAndBlankNamesMeanTheDefault)
{
    CorvaneReceiverProcessor rx;
    const auto uuid = rx.getUuid();
    rx.setDisplayName ("Lead");

    auto blob = blobWith ("  ", "Pad");
    rx.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (rx.getUuid(), uuid);
    EXPECT_EQ (rx.getDisplayName(), "Pad");

    blob = blobWith (" new-uuid ", "   ");
    rx.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (rx.getUuid(), "new-uuid");
    EXPECT_TRUE (rx.hasDefaultName());
    EXPECT_EQ (rx.getEditorDisplayName(), "Receiver") << "no slot yet";

    rx.setDisplayName ("Strings");
    blob = blobWith ("new-uuid", {}, false);
    rx.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (rx.getDisplayName(), "Strings") << "a tree without the property leaves the name alone";
}

TEST (ReceiverState, ARestoredUuidIsClaimedAtPrepare)
{
    CorvaneReceiverProcessor rx;
    const auto blob = blobWith ("0123456789abcdef0123456789abcdef", "Drums");
    rx.setStateInformation (blob.getData(), (int) blob.getSize());
    rx.prepareToPlay (48000.0, 256);
    ASSERT_GE (rx.getSlot(), 0);
    EXPECT_EQ (rx.getUuid(), "0123456789abcdef0123456789abcdef");

    SessionRegistry::ReceiverInfo info;
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    ASSERT_TRUE (other.getReceiverInfo (rx.getSlot(), info));
    EXPECT_EQ (info.uuid, rx.getUuid());
    EXPECT_EQ (info.displayName, "Drums");
}

using corvane::test::aliveReceiverSlots;

// A DAW reopening a project prepares each Receiver before it hands it its
// saved state, so the Receiver first claims a slot under the identity its
// constructor made up. The restored identity takes that claim's place at
// once: the registry holds what it held when the project was saved, the same
// slots, uuids and default names, and no slot of a discarded identity that
// the Radude would adopt and list until it is reaped ten seconds later.
TEST (ReceiverState, AStateRestoredAfterPrepareTakesBackItsSlotAndNameAndLeavesNoGhost)
{
    corvane::test::ScopedTestHome home;
    std::vector<juce::MemoryBlock> states (3);
    std::vector<juce::String> saved;
    {
        std::vector<std::unique_ptr<CorvaneReceiverProcessor>> project;
        for (auto& state : states)
        {
            project.push_back (preparedReceiver());
            if (&state == &states.back())
                project.back()->setDisplayName ("Bass");
        }
        for (size_t i = 0; i < states.size(); ++i)
            project[i]->getStateInformation (states[i]);
        saved = aliveReceiverSlots();
        ASSERT_EQ (saved.size(), 3u);
        EXPECT_TRUE (saved[0].endsWith (" Receiver 1") && saved[1].endsWith (" Receiver 2")) << saved[0] << ", " << saved[1];
    }
    ASSERT_TRUE (aliveReceiverSlots().empty()) << "closing the project releases every slot";

    // Hosts differ in order: each instance restored right after its own
    // prepare, or every instance prepared before any is restored.
    for (const bool interleaved : { true, false })
    {
        std::vector<std::unique_ptr<CorvaneReceiverProcessor>> reopened;
        for (auto& state : states)
        {
            reopened.push_back (preparedReceiver());
            if (interleaved)
                reopened.back()->setStateInformation (state.getData(), (int) state.getSize());
        }
        if (! interleaved)
            for (size_t i = 0; i < states.size(); ++i)
                reopened[i]->setStateInformation (states[i].getData(), (int) states[i].getSize());

        EXPECT_EQ (aliveReceiverSlots(), saved) << (interleaved ? "interleaved" : "prepared first");
        for (size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ (juce::String (reopened[i]->getSlot()) + " " + reopened[i]->getUuid() + " "
                           + reopened[i]->getEditorDisplayName(),
                       saved[i]);
    }
}
} // namespace receiver_state_test
