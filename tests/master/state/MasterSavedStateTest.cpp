// The saved plug-in state: what a save writes, what a restore reads, and the
// second stage of a restore on the message thread.

#include "master/audition/MasterAudition.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "master/state/MasterSavedState.h"
#include "master/transforms/MasterTransformSettings.h"

#include "analysis/rhythm/GroovePresets.h"
#include "foundation/CorvaneLog.h"
#include "master/state/MasterStateBlob.h"
#include "midistack/MidiFileFixture.h"
#include "master/remote/MasterRemote.h"
#include "master/remote/MasterRemoteTarget.h"
#include "registry/SessionRegistry.h"
#include "remote/RemoteDispatchers.h"
#include "support/MidiTestFiles.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <limits>
#include <sys/stat.h>
#include <thread>

namespace MasterSavedStateTest
{
using namespace corvane::test::master;

// Goes through getStateInformation, the call a host makes to save, and parses the result with
// readStateBlob, so the tests look at what would really be stored. A blob that does not parse is
// recorded as a failure, but the caller still gets the tree the reader returned.
juce::ValueTree savedTree (CorvaneMasterProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    auto read = readStateBlob (block.getData(), (int) block.getSize());
    EXPECT_TRUE (read.ok);
    return read.tree;
}

/** A saved state as a host hands it back: the tag, then the tree, written
    here rather than by the code under test. */
juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    // The tag is written as four bare bytes with no terminating zero, and the tree in JUCE's
    // binary form follows at once. A reader must therefore skip exactly 4 bytes before it hands
    // the rest to ValueTree.
    juce::MemoryOutputStream out;
    out.write ("sMvC", 4);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Runs both stages of a restore for a tree saved as `formatVersion`; a negative version leaves the
// property as the caller set it. A ValueTree is a handle to shared data, so although it is passed
// by value, the property set here also lands in the caller's tree. Tests that restore one tree
// twice rely on the second call overwriting it.
void restore (CorvaneMasterProcessor& p, juce::ValueTree tree, int formatVersion)
{
    if (formatVersion >= 0)
        tree.setProperty ("formatVersion", formatVersion, nullptr);
    const auto blob = blobOf (tree);
    // The call parses the state and queues a job for the message thread. Without the delivery
    // after it, the job would still be pending and values such as the session key would not have
    // been adopted when a test looks.
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    deliverPendingMessages();
}

// A ValueTree keeps its properties in the order they were first set, so the property order shows
// the order of the writes. A new saved property has to be added to the list at its exact place,
// with formatVersion staying last.
TEST (MasterSavedState, aFreshSaveListsThePropertiesInOrderAndEndsWithTheFormatVersion)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    // Pins the output target, so that the expected unifiedOutputMode of 2 and its legacy
    // counterpart 0 do not depend on the setting a new processor starts with.
    p->audition().setAuditionOutputTarget (2, false);

    juce::MemoryBlock block;
    p->getStateInformation (block);
    // Has to stop the test when it fails: the comparison after it reads four bytes of the block,
    // and a block of just the tag would hold no tree.
    ASSERT_GT (block.getSize(), 4u);
    EXPECT_EQ (std::memcmp (block.getData(), "sMvC", 4), 0);

    const auto tree = savedTree (*p);
    EXPECT_EQ (tree.getType().toString(), "CorvaneMaster");
    // grooveLaneStrength is not in the list because a fresh save leaves it out. It appears once a
    // lane has a strength of its own, as "36:80" does in the groove test.
    const juce::StringArray expectedOrder {
        "sessionId", "version", "unifiedOutputMode", "customInternalGmBpm", "auditionOutput",
        "auditionReceiverUuid", "auditionReceiverName", "auditionLoop", "auditionGmInstrument", "auditionGmDrums",
        "keyShiftEnabled", "keyShiftAlgorithm", "keyShiftTargetRoot", "keyShiftTargetRootChosen", "keyShiftScaleType",
        "keyShiftForeignNotesMode", "keyShiftTransposeScale", "grooveEnabled", "grooveSwing", "grooveBase",
        "grooveTiming", "grooveVelocity", "grooveRandom", "grooveQuantize", "grooveSeed", "grooveTemplate",
        "groovePresetName", "groovePresetPath", "groovePresetDirty", "chordFitEnabled", "stackChordFitEnabled",
        "chordFitMappingMode", "chordFitReferenceFile", "drumMapEnabled", "drumMapActiveFile", "drumMapOctaveEquiv",
        "setName", "masterTempo", "masterKey", "keyFitAnchorRow", "followEnabled", "followMode", "followPeriodBars",
        "formatVersion" };
    juce::StringArray actual;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        actual.add (tree.getPropertyName (i).toString());
    // Compared as one joined string, so a missing, extra or moved name shows both whole lists in a
    // single failure message.
    EXPECT_EQ (actual.joinIntoString (","), expectedOrder.joinIntoString (","));

    EXPECT_EQ ((int) tree.getProperty ("version"), 12);
    EXPECT_EQ ((int) tree.getProperty ("formatVersion"), 12);
    EXPECT_EQ ((int) tree.getProperty ("unifiedOutputMode"), 2);
    EXPECT_EQ ((int) tree.getProperty ("auditionOutput"), 0);
    EXPECT_EQ (tree.getProperty ("sessionId").toString(), p->routing().getSessionKey());
    // The children have a fixed order as well. The four rows are written even when nothing was set
    // on them, unlike the cells.
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "Routing");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "Rows");
    EXPECT_EQ (tree.getChild (2).getType().toString(), "Cells");
    EXPECT_EQ (tree.getChild (1).getNumChildren(), 4);
    EXPECT_EQ (tree.getChild (2).getNumChildren(), 0);   // empty cells are not written
}

// The older key counts the other way round: it is 2 minus the unified mode, so 2 is saved as 0, 1
// as 1 and 0 as 2. The version 8 cases of the restore test read the same mapping backwards.
TEST (MasterSavedState, theLegacyOutputKeyFollowsTheUnifiedMode)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    const std::pair<int, int> cases[] = { { 2, 0 }, { 1, 1 }, { 0, 2 } };
    for (auto [unified, legacy] : cases)
    {
        p->audition().setAuditionOutputTarget (unified, false);
        EXPECT_EQ ((int) savedTree (*p).getProperty ("auditionOutput"), legacy) << unified;
    }
}

// The format version decides which key gives the mode. A version 8 state is read from
// auditionOutput, where 0 means mode 2, 1 means mode 1 and another value such as 5 means mode 0; a
// version 12 state is read from unifiedOutputMode, which is limited to 2 at the top.
TEST (MasterStateRestore, readsTheOutputModeByFormatVersionAndClampsAuditionValues)
{
    struct Case
    {
        const char* name;
        int version;
        std::vector<std::pair<const char*, juce::var>> properties;
        // The mode after both stages, which can differ from the saved one: a saved 1 stays 1 only
        // in the cases that also carry an auditionReceiverUuid.
        int expectedMode;
    };
    const Case cases[] = {
        { "version 8, direct", 8, { { "auditionOutput", 0 } }, 2 },
        { "version 8, receiver", 8, { { "auditionOutput", 1 }, { "auditionReceiverUuid", "rx-1" } }, 1 },
        { "version 8, other", 8, { { "auditionOutput", 5 } }, 0 },
        { "version 3 has no legacy key", 3, { { "auditionOutput", 1 } }, 2 },
        { "version 9 clamps", 9, { { "unifiedOutputMode", 7 }, { "auditionOutput", 1 } }, 2 },
        { "version 12 receiver", 12, { { "unifiedOutputMode", 1 }, { "auditionReceiverUuid", "rx-1" } }, 1 },
        // A Receiver target without a Receiver would play nowhere: the
        // project starts at the setting's default instead.
        { "version 12 receiver, none chosen", 12, { { "unifiedOutputMode", 1 } }, 2 },
        { "version 8 receiver, none chosen", 8, { { "auditionOutput", 1 } }, 2 },
    };
    for (const auto& c : cases)
    {
        // A new home and processor for each case, so that neither a mode nor a setting left by one
        // case can make the next one pass.
        corvane::test::ScopedTestHome home;
        auto p = std::make_unique<CorvaneMasterProcessor>();
        juce::ValueTree tree ("CorvaneMaster");
        for (const auto& [key, value] : c.properties)
            tree.setProperty (key, value, nullptr);
        restore (*p, tree, c.version);
        EXPECT_EQ (p->audition().getAuditionOutputTarget(), c.expectedMode) << c.name;
        // The flag is set although these trees hold no Rows or Cells: it tells that a state was
        // accepted, not that it contained clips.
        EXPECT_TRUE (p->stack().isStackRestoredFromState()) << c.name;
    }

    // A tempo that is not a number (a damaged or hand-edited project) means no
    // tempo set, like any value below the range.
    const std::tuple<double, int, double, int> clamps[] = { { 5000.0, 300, 1000.0, 127 }, { -5.0, -9, 0.0, -1 },
                                                            { std::numeric_limits<double>::quiet_NaN(), 5, 0.0, 5 },
                                                            { std::numeric_limits<double>::infinity(), 5, 1000.0, 5 } };
    // The tempo is held to 0..1000 and the program to -1..127, so 5000 and 300 become 1000 and
    // 127, while -5 and -9 become 0 and -1. NaN needs its own handling in the restore, because
    // each ordered comparison with it is false and a clamp built on comparisons can let it
    // through.
    for (auto [bpm, program, expectedBpm, expectedProgram] : clamps)
    {
        corvane::test::ScopedTestHome home;
        auto p = std::make_unique<CorvaneMasterProcessor>();
        juce::ValueTree tree ("CorvaneMaster");
        tree.setProperty ("customInternalGmBpm", bpm, nullptr);
        tree.setProperty ("auditionGmInstrument", program, nullptr);
        restore (*p, tree, 12);
        // NaN is unequal to every number, itself included, so the expected 0.0 can match only if
        // the NaN was really replaced.
        EXPECT_EQ (p->audition().getCustomInternalGmBpm(), expectedBpm);
        EXPECT_EQ (p->audition().getAuditionGmProgram(), expectedProgram);
    }
}

// Feeds stored blobs to a processor and checks that each leaves it in a defined state: the direct
// output, a trimmed session key, and a format version that fits an int.
TEST (MasterStateRestore, statesTheFuzzingFoundRestoreSoundly)
{
    struct Case
    {
        const char* file;
        int formatVersion;
        const char* sessionKey;    // null: the processor's own key stays
    };
    // A session id that is the byte EB alone, read past its heap block when
    // trimmed; a format version of 1.7e301 (a double cast to an int: none,
    // as old as a state can be); version 12 with an output mode of 1.7e301,
    // the highest mode.
    const Case cases[] = {
        { "radude_state__crash-heap-overflow-trim", 0, "\xc3\xab" },
        { "radude_state__ub-float-cast-overflow-formatVersion", 0, nullptr },
        { "radude_state__ub-float-cast-overflow-parseState", 12, nullptr },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedTestHome home;
        juce::MemoryBlock bytes;
        // Stops here if the fixture cannot be read. An empty block would otherwise go into the
        // restore, and the case that expects the processor's own key could pass without its bytes
        // ever being tried.
        ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile (c.file).loadFileAsData (bytes)) << c.file;
        auto p = std::make_unique<CorvaneMasterProcessor>();
        // Read before the restore, as the restore may replace the key; the cases without an
        // expected key compare against this one.
        const auto ownKey = p->routing().getSessionKey();
        // The bytes go in exactly as stored. Going through restore() would rebuild the blob from a
        // tree and lose the very values these cases are about.
        p->setStateInformation (bytes.getData(), (int) bytes.getSize());
        deliverPendingMessages();
        EXPECT_EQ (p->audition().getAuditionOutputTarget(), 2) << c.file;
        const auto key = p->routing().getSessionKey();
        EXPECT_EQ (key, c.sessionKey != nullptr ? juce::String::fromUTF8 (c.sessionKey) : ownKey) << c.file;
        EXPECT_EQ (key.trim(), key) << c.file;
        // Reads the version from the blob a second time with the parser alone. A version too large
        // for an int comes out as 0, so the state counts as older than each version that brought
        // in new keys.
        EXPECT_EQ (readStateBlob (bytes.getData(), (int) bytes.getSize()).formatVersion, c.formatVersion) << c.file;
    }
}

// The same tree is restored twice into one processor, first as version 12 and then as version 9.
// The second restore must ignore the groove keys, though they are still in the tree, and also take
// back what the first one set.
TEST (MasterStateRestore, grooveKeysCountFromVersionTenAndOlderBlobsResetTheGroove)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("grooveEnabled", true, nullptr);
    tree.setProperty ("grooveSwing", 250, nullptr);
    // A list of note:strength entries, judged one at a time. 36:80 is kept; x:5 has no note
    // number, 300:10 names a note above 127 and 42 has no strength, so these three are dropped
    // without spoiling the first.
    tree.setProperty ("grooveLaneStrength", "36:80,x:5,300:10,42", nullptr);
    tree.setProperty ("groovePresetName", "Shuffle", nullptr);
    restore (*p, tree, 12);

    auto g = p->transforms().getGrooveSettings();
    EXPECT_TRUE (g.enabled);
    EXPECT_EQ (g.swing, 100);
    // Walks every lane rather than just 36, to catch a bad entry that landed somewhere else. An
    // "x" read as the number 0, for instance, would put strength 5 on lane 0.
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ ((int) g.laneStrength[(size_t) note], note == 36 ? 80 : 100) << note;
    EXPECT_EQ (savedTree (*p).getProperty ("groovePresetName").toString(), "Shuffle");
    // The save writes the list anew from the lanes that differ from 100, so the dropped entries do
    // not come back from the restored tree.
    EXPECT_EQ (savedTree (*p).getProperty ("grooveLaneStrength").toString(), "36:80");

    restore (*p, tree, 9);
    g = p->transforms().getGrooveSettings();
    EXPECT_FALSE (g.enabled);
    EXPECT_EQ (g.swing, 0);
    EXPECT_EQ ((int) g.laneStrength[36], 100);
    const auto saved = savedTree (*p);
    EXPECT_EQ (saved.getProperty ("groovePresetName").toString(), "");
    EXPECT_FALSE (saved.hasProperty ("grooveLaneStrength"));   // removed even though the restored tree had it
}

// Each refused text is the valid one with a single change, so the refusal can come only from that
// change. The three changes are a number too large for a double, an exponent with ten digits, and
// arrays nested 100000 deep.
TEST (MasterStateRestore, aGrooveTemplateTextTheJsonReaderRefusesRestoresNoTemplate)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    const auto written = writeGrooveTemplateJson (makeSwingTemplate (1, 16, 0.2), "Swing", "agr");

    struct Case
    {
        juce::String text;
        bool restored;
    };
    const Case cases[] = {
        { written, true },
        { written.replace ("\"lengthSteps\": 16", "\"lengthSteps\": " + juce::String::repeatedString ("9", 310)), false },
        { written.replace ("\"lengthSteps\": 16", "\"lengthSteps\": 16, \"x\": 1e9999999999"), false },
        { written.replace ("\"lengthSteps\": 16", "\"lengthSteps\": 16, \"x\": " + juce::String::repeatedString ("[", 100000)),
          false },
    };
    // String::replace returns its input unchanged when it finds nothing. If the writer spelled
    // lengthSteps differently, the changed texts would equal the valid one, and this tells so
    // before the cases run.
    ASSERT_NE (cases[1].text, written);
    // All cases share one processor and the valid text comes first. A refused text must therefore
    // also clear the template that the first case left behind; keeping the old one would fail the
    // check.
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("CorvaneMaster");
        tree.setProperty ("grooveTemplate", c.text, nullptr);
        restore (*p, tree, 12);
        // The message shows just the first 80 characters, because the longest text holds 100000
        // brackets.
        EXPECT_EQ (p->transforms().getGrooveSettings().grooveTemplate.isValid(), c.restored) << c.text.substring (0, 80);
    }
}

// A root of 14 is held to 11, the highest of the twelve, and not wrapped round to 2. The unknown
// word "explode" becomes "constrain", whereas "filter" is a known mode and stays, so one bad value
// does not reset its neighbours.
TEST (MasterStateRestore, keyShiftModesOutsideTheThreeFallBack)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("keyShiftEnabled", true, nullptr);
    tree.setProperty ("keyShiftTargetRoot", 14, nullptr);
    tree.setProperty ("keyShiftForeignNotesMode", "explode", nullptr);
    tree.setProperty ("keyShiftTransposeScale", "filter", nullptr);
    restore (*p, tree, 5);
    const auto k = p->transforms().getKeyShiftSettings();
    EXPECT_TRUE (k.enabled);
    EXPECT_EQ (k.targetRoot, 11);
    EXPECT_EQ (k.foreignNotesMode, "constrain");
    EXPECT_EQ (k.transposeScale, "filter");

    // The keys are still in the tree, and only the version has changed from 5 to 4. That alone
    // makes the restore skip them and put back the defaults.
    restore (*p, tree, 4);   // before key shift was saved: defaults
    EXPECT_FALSE (p->transforms().getKeyShiftSettings().enabled);
}

TEST (MasterStateRestore, routingEntriesAreTrimmedClampedAndClearTheirRowsSynthFlag)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    juce::ValueTree rows ("Rows");
    for (int r = 0; r < 4; ++r)
    {
        juce::ValueTree row ("Row");
        row.setProperty ("rowId", r, nullptr);
        // Every row starts out given to the synthesiser, so a flag that is off after the restore
        // can only have been cleared by a routing entry.
        row.setProperty ("gmTarget", true, nullptr);
        row.setProperty ("rememberedTargetUuid", "  rem-" + juce::String (r) + " ", nullptr);
        rows.appendChild (row, nullptr);
    }
    tree.appendChild (rows, nullptr);
    juce::ValueTree routing ("Routing");
    auto entry = [&routing] (const char* uuid, int row, const char* name)
    {
        juce::ValueTree r ("R");
        r.setProperty ("uuid", uuid, nullptr);
        r.setProperty ("row", row, nullptr);
        r.setProperty ("name", name, nullptr);
        routing.appendChild (r, nullptr);
    };
    // Blanks alone trim to an empty uuid, and such an entry is skipped as a whole: it makes no
    // route and leaves the flag of row 1 on.
    entry ("   ", 1, "nobody");
    entry (" rx-a ", 2, " Bass ");
    // Row 40 is held to 15, the highest row, rather than dropping the Receiver's route.
    entry ("rx-b", 40, "Far");
    entry ("rx-a", 3, "Keys");   // a later entry for the same uuid replaces the earlier
    tree.appendChild (routing, nullptr);
    restore (*p, tree, 12);

    const auto map = p->routing().getReceiverRoutingCopy();
    ASSERT_EQ (map.size(), 2u);
    EXPECT_EQ (map.at ("rx-a").row, 3);
    EXPECT_EQ (map.at ("rx-a").name, "Keys");
    EXPECT_EQ (map.at ("rx-b").row, 15);
    // The shorter view, from uuid to row, must agree with the full entries checked before it.
    EXPECT_EQ (p->routing().getReceiverRouting(), (std::map<juce::String, int> { { "rx-a", 3 }, { "rx-b", 15 } }));
    EXPECT_TRUE (p->routing().isRowGmTarget (0));
    EXPECT_TRUE (p->routing().isRowGmTarget (1));   // the empty uuid was ignored
    // Row 2 loses its flag although rx-a ends up on row 3: the first entry for rx-a cleared it
    // when it was read, and the later entry replaces the route but does not give the flag back.
    EXPECT_FALSE (p->routing().isRowGmTarget (2));
    EXPECT_FALSE (p->routing().isRowGmTarget (3));
    EXPECT_EQ (p->routing().getRememberedTarget (1).uuid, "rem-1");

    const auto saved = savedTree (*p).getChildWithName ("Routing");
    ASSERT_EQ (saved.getNumChildren(), 2);
    EXPECT_EQ (saved.getChild (0).getProperty ("uuid").toString(), "rx-a");
    EXPECT_EQ (saved.getChild (1).getProperty ("uuid").toString(), "rx-b");
}

// A project saved by a program with more keys must not lose them here. The save writes into the
// restored tree, so what it does not know stays, while its own keys are overwritten.
TEST (MasterStateRestore, unknownKeysAndChildrenSurviveARestoreAndSave)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    // The key "version" disagrees with formatVersion on purpose: the state is treated as version
    // 12, and the next save replaces this 3 with 12.
    tree.setProperty ("version", 3, nullptr);
    tree.setProperty ("futureKey", "kept", nullptr);
    juce::ValueTree extra ("FutureChild");
    extra.setProperty ("n", 5, nullptr);
    tree.appendChild (extra, nullptr);
    restore (*p, tree, 12);

    const auto saved = savedTree (*p);
    EXPECT_EQ (saved.getProperty ("futureKey").toString(), "kept");
    EXPECT_EQ ((int) saved.getProperty ("version"), 12);
    // The unknown child keeps its place at index 0, and the processor's own three children,
    // Routing, Rows and Cells, make up the four.
    ASSERT_EQ (saved.getNumChildren(), 4);
    EXPECT_EQ (saved.getChild (0).getType().toString(), "FutureChild");
    EXPECT_EQ ((int) saved.getChild (0).getProperty ("n"), 5);

    // A root of another type is not reused by the next save.
    restore (*p, juce::ValueTree ("SomethingElse").setProperty ("futureKey", "lost", nullptr), 12);
    const auto fresh = savedTree (*p);
    EXPECT_EQ (fresh.getType().toString(), "CorvaneMaster");
    EXPECT_FALSE (fresh.hasProperty ("futureKey"));
}

// Checks the blob reader against JUCE's own on a tree with many kinds of value: text beyond ASCII,
// a list of mixed types, binary data, and cells whose files do not exist. The unknown keys reach
// the saved blob because a save keeps them.
TEST (MasterSavedState, aSavedStateReadsBackAsJucesReaderReadsIt)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("futureText", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), nullptr);
    // 1 << 40 does not fit 32 bits, so this element has to be stored as a 64-bit integer, next to
    // a small one, a double, a bool and a string.
    tree.setProperty ("futureList", juce::Array<juce::var> { 1, (juce::int64) 1 << 40, 0.5, true, "x" }, nullptr);
    // The length is given because the data begins with a zero byte, which would end it at once if
    // it were taken as a C string.
    tree.setProperty ("futureBinary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    tree.setProperty ("grooveEnabled", true, nullptr);
    tree.setProperty ("grooveLaneStrength", "36:80", nullptr);
    juce::ValueTree cells ("Cells");
    for (int row = 0; row < 3; ++row)
    {
        juce::ValueTree c ("C");
        c.setProperty ("rowId", row, nullptr);
        c.setProperty ("colId", 0, nullptr);
        c.setProperty ("state", 1, nullptr);
        c.setProperty ("path", "/missing/row" + juce::String (row) + ".mid", nullptr);
        cells.appendChild (c, nullptr);
    }
    tree.appendChild (cells, nullptr);
    restore (*p, tree, 12);

    juce::MemoryBlock block;
    p->getStateInformation (block);
    const auto read = readStateBlob (block.getData(), (int) block.getSize());
    ASSERT_TRUE (read.ok);
    // An empty tree would match another empty one, so the comparison counts only when there is
    // content.
    ASSERT_GT (read.tree.getNumChildren(), 0);

    // Starts after the 4-byte tag, which JUCE's reader does not know. The stream does not copy the
    // data, so `block` has to outlive it.
    juce::MemoryInputStream in (static_cast<const char*> (block.getData()) + 4, block.getSize() - 4, false);
    EXPECT_TRUE (read.tree.isEquivalentTo (juce::ValueTree::readFromStream (in)));
    // Also pins what a comparison of trees cannot see: the tag itself, and that no bytes follow
    // the tree.
    EXPECT_EQ (blobOf (read.tree), block) << "written again, byte for byte";
}

// A first restore sets values to lose; the two bad calls after it must leave both the live tempo
// and the tree kept for the next save as they were.
TEST (MasterStateRestore, aRejectedBlobChangesNothing)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("futureKey", "kept", nullptr);
    tree.setProperty ("customInternalGmBpm", 90.0, nullptr);
    restore (*p, tree, 12);

    // The tag is right and only the bytes after it are no tree, so checking the tag alone would
    // not reject this. sizeof counts the terminating zero too, which makes the blob 8 bytes long.
    const char garbage[] = "sMvC\x07\x01\x02";
    p->setStateInformation (garbage, (int) sizeof (garbage));
    // The size claims 100 bytes, so the pointer has to be tested as well before anything is read.
    p->setStateInformation (nullptr, 100);
    // Delivered before the checks, so that a job wrongly queued by a rejected blob would have done
    // its work by then.
    deliverPendingMessages();
    EXPECT_EQ (p->audition().getCustomInternalGmBpm(), 90.0);
    EXPECT_EQ (savedTree (*p).getProperty ("futureKey").toString(), "kept");
}

TEST (MasterStateRestore, anEmptySessionIdKeepsTheKeyAndAnotherIsAdoptedWithoutASlot)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    // The library start-up opens the registry for its maintenance check; the
    // restore must neither create another handle nor claim a slot.
    const auto* registryBefore = p->registry().getSessionRegistry();
    const auto original = p->routing().getSessionKey();
    juce::ValueTree tree ("CorvaneMaster");
    // Blanks trim to nothing, which counts as no saved id, so the processor keeps the key it made
    // for itself.
    tree.setProperty ("sessionId", "   ", nullptr);
    restore (*p, tree, 12);
    EXPECT_EQ (p->routing().getSessionKey(), original);

    const auto restored = juce::Uuid().toString();
    tree.setProperty ("sessionId", " " + restored + " ", nullptr);
    restore (*p, tree, 12);
    EXPECT_EQ (p->routing().getSessionKey(), restored);
    EXPECT_EQ (p->routing().getMasterSlotIndex(), -1);   // no slot held: the registry is not touched
    // Compares the pointers, not the contents: a registry closed and opened again with equal data
    // would not be accepted.
    EXPECT_EQ (p->registry().getSessionRegistry(), registryBefore);
}

TEST (MasterStateRestore, theJobRepublishesTheRowsAndKeepsMissingClipsMarked)
{
    corvane::test::ScopedTestHome home;
    CorvaneLog::ensureLogger();
    auto p = std::make_unique<CorvaneMasterProcessor>();

    const auto folder = home.home().getChildFile ("clips");
    ASSERT_TRUE (folder.createDirectory());
    juce::ValueTree tree ("CorvaneMaster");
    juce::ValueTree cells ("Cells");
    auto addCell = [&cells] (int row, int col, const juce::String& path)
    {
        juce::ValueTree c ("C");
        c.setProperty ("rowId", row, nullptr);
        c.setProperty ("colId", col, nullptr);
        c.setProperty ("state", 1, nullptr);
        c.setProperty ("path", path, nullptr);
        // The same stored channel on every cell, chosen to differ from the 10 that row 0 must end
        // up with.
        c.setProperty ("channel", 9, nullptr);
        cells.appendChild (c, nullptr);
    };
    for (int r = 0; r < 3; ++r)
    {
        const auto file = folder.getChildFile ("row" + juce::String (r) + ".mid");
        // One letter is no MIDI file, but that is enough here: whether a clip is missing depends
        // on the file being there, not on whether it parses.
        ASSERT_TRUE (file.replaceWithText ("x"));
        addCell (r, 0, file.getFullPathName());
    }
    // Rows 0 to 3 form the grid and are read back through cellAt, rows 9 and 10 through
    // getSlotCell. Row 16 lies above 15, the highest row a route can have, and row 10 has a cell
    // without a path.
    addCell (3, 0, folder.getChildFile ("gone.mid").getFullPathName());
    addCell (9, 0, folder.getChildFile ("row0.mid").getFullPathName());
    addCell (16, 0, folder.getChildFile ("row1.mid").getFullPathName());
    addCell (10, 0, "");
    tree.appendChild (cells, nullptr);
    // Mode 1 needs the Receiver's uuid set next to it. Without that, the restore would fall back
    // to mode 2 and the logged unifiedOutput=1 would not match.
    tree.setProperty ("unifiedOutputMode", 1, nullptr);
    tree.setProperty ("auditionReceiverUuid", "rx-1", nullptr);

    corvane::test::ScopedLogCapture log;
    restore (*p, tree, 12);

    EXPECT_FALSE (p->savedState().isStateRestorePending());
    // The count of 4 includes row 3, whose file is gone: a missing clip still fills its cell. The
    // clip in row 9 is not counted, as it lies outside the grid.
    EXPECT_TRUE (log.contains ("[StateRestore] republished 4 model rows (nonEmpty=4) after forcing scope=Stopped; "
                               "unifiedOutput=1 standalone=0"));
    const auto model = p->stack().getStackModelCopy();
    EXPECT_EQ (model.cellAt (0, 0).state, 1);
    EXPECT_FALSE (model.cellAt (0, 0).fileMissing);
    EXPECT_EQ (model.cellAt (0, 0).assignedChannel, 10);   // the row's channel, not the stored one
    // State stays 1 and the path is kept, so the next save still names the file; only fileMissing
    // tells that it cannot be played now.
    EXPECT_EQ (model.cellAt (3, 0).state, 1);
    EXPECT_TRUE (model.cellAt (3, 0).fileMissing);
    EXPECT_EQ (model.cellAt (3, 0).filePath, folder.getChildFile ("gone.mid").getFullPathName());

    EXPECT_EQ (p->stack().getSlotCell (9).filePath, folder.getChildFile ("row0.mid").getFullPathName());
    EXPECT_EQ (p->stack().getSlotCell (9).assignedChannel, 9);
    EXPECT_TRUE (p->stack().getSlotCell (10).filePath.isEmpty());
}

// Only a regular file is a clip: a pipe or a device under a saved path stays
// in its cell, marked missing, and is never opened.
TEST (MasterStateRestore, aPathThatIsNoRegularFileIsKeptAsMissing)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    const auto folder = home.home().getChildFile ("clips");
    ASSERT_TRUE (folder.createDirectory());
    const auto regular = folder.getChildFile ("clip.mid");
    ASSERT_TRUE (regular.replaceWithText ("x"));
    const auto fifo = folder.getChildFile ("pipe.mid");
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does so here, so a restore that opened it would hang instead of failing a check.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToRegular = folder.getChildFile ("link.mid");
    ASSERT_TRUE (regular.createSymbolicLink (linkToRegular, true));

    struct Case { const char* what; juce::String path; bool missing; };
    const Case cases[] = {
        { "regular file", regular.getFullPathName(), false },
        { "named pipe", fifo.getFullPathName(), true },
        { "character device", "/dev/null", true },
        { "link to a regular file", linkToRegular.getFullPathName(), false },
    };
    juce::ValueTree tree ("CorvaneMaster");
    juce::ValueTree cells ("Cells");
    // The row number is also the index of the case, which works because there are four cases for
    // the four rows of the grid.
    for (int row = 0; row < 4; ++row)
    {
        juce::ValueTree c ("C");
        c.setProperty ("rowId", row, nullptr);
        c.setProperty ("colId", 0, nullptr);
        c.setProperty ("state", 1, nullptr);
        c.setProperty ("path", cases[row].path, nullptr);
        cells.appendChild (c, nullptr);
    }
    tree.appendChild (cells, nullptr);
    restore (*p, tree, 12);

    const auto model = p->stack().getStackModelCopy();
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE (cases[row].what);
        EXPECT_EQ (model.cellAt (row, 0).state, 1);
        // The path stays as it was saved: the link is followed to decide whether there is a file,
        // but it is not replaced by its target.
        EXPECT_EQ (model.cellAt (row, 0).filePath, cases[row].path);
        EXPECT_EQ (model.cellAt (row, 0).fileMissing, cases[row].missing);
    }
}

// The loop record is not in the saved state: a restored clip must get it from
// its file again, with the drum row's half-bar rule applied only on row 0, or
// every restored row would fall back to whole 4/4 bars.
TEST (MasterStateRestore, restoredClipsGetTheirLoopLengthFromTheFile)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    const auto folder = home.home().getChildFile ("clips");
    ASSERT_TRUE (folder.createDirectory());
    // Two quarter notes of notes: half a 4/4 bar.
    const auto halfBar = corvane::test::midistack::writeNoteRun (folder.getChildFile ("half.mid"), 2, 1.0, 1.0);
    const auto notMidi = folder.getChildFile ("text.mid");
    ASSERT_TRUE (notMidi.replaceWithText ("x"));

    struct Case { int row; juce::String path; double snappedTicks; int bars; };
    // The file holds 960 ticks, two quarters of 480. On the drum row half a bar may stand, so it
    // stays 960, although it counts as 1 bar; on row 1 it is rounded up to a whole bar of 1920.
    // The text file gives no length at all, hence 0 and 0.
    const Case cases[] = {
        { 0, halfBar.getFullPathName(), 960.0, 1 },
        { 1, halfBar.getFullPathName(), 1920.0, 1 },
        { 2, notMidi.getFullPathName(), 0.0, 0 },
    };
    juce::ValueTree tree ("CorvaneMaster");
    juce::ValueTree cells ("Cells");
    for (const auto& c : cases)
    {
        juce::ValueTree t ("C");
        t.setProperty ("rowId", c.row, nullptr);
        t.setProperty ("colId", 0, nullptr);
        t.setProperty ("state", 1, nullptr);
        t.setProperty ("path", c.path, nullptr);
        cells.appendChild (t, nullptr);
    }
    tree.appendChild (cells, nullptr);
    restore (*p, tree, 12);

    const auto model = p->stack().getStackModelCopy();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        EXPECT_DOUBLE_EQ (model.cellAt (c.row, 0).snappedTicks, c.snappedTicks);
        EXPECT_EQ (model.cellAt (c.row, 0).snappedBars, c.bars);
    }
    // The length before rounding. On the drum row it equals the snapped one, since nothing had to
    // be rounded.
    EXPECT_DOUBLE_EQ (model.cellAt (0, 0).rawTicks, 960.0);
}

// The job outlives the processor in the message queue, so it must find out that its processor is
// gone before it uses it.
TEST (MasterStateRestore, aProcessorDestroyedBeforeTheJobRunsIsNeverTouched)
{
    corvane::test::ScopedTestHome home;
    CorvaneLog::ensureLogger();
    corvane::test::ScopedLogCapture log;
    {
        auto p = std::make_unique<CorvaneMasterProcessor>();
        juce::MemoryBlock block;
        // The processor's own save serves as the blob, because only a state that is accepted
        // queues a job.
        p->getStateInformation (block);
        p->setStateInformation (block.getData(), (int) block.getSize());
        // Proves that a job is waiting. Without it, the test would also pass if nothing had been
        // queued.
        EXPECT_TRUE (p->savedState().isStateRestorePending());
    }
    // Runs after the block has ended, so the processor is already destroyed when the queued job
    // gets its turn.
    deliverPendingMessages();
    EXPECT_FALSE (log.contains ("[StateRestore]"));
}
TEST (MasterStateRestore, aRestoreFromTheHostsThreadTouchesTheRegistryOnlyOnTheMessageThread)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    // Called on the message thread, so the slot is claimed at once; the test needs a held slot to
    // see whether the restore touches it too early.
    p->prepareToPlay (48000.0, 512);
    const int slot = p->routing().getMasterSlotIndex();
    ASSERT_GE (slot, 0);
    const auto before = p->routing().getSessionKey();

    juce::ValueTree tree ("CorvaneMaster");
    const auto restored = juce::Uuid().toString();
    tree.setProperty ("sessionId", restored, nullptr);
    tree.setProperty ("unifiedOutputMode", 1, nullptr);
    tree.setProperty ("auditionReceiverUuid", "rx-1", nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    const auto blob = blobOf (tree);

    // Joined before anything is checked, so the reads cannot race with the restore, and no message
    // has been delivered in between: what follows is the state that the host's thread alone
    // produced.
    std::thread host ([&] { p->setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();

    // Parsed and swapped in, but the key and the slot wait for the message
    // thread, where the adopt timer uses the same objects; the output target
    // is the saved one at once, so that nothing reports another.
    EXPECT_TRUE (p->savedState().isStateRestorePending());
    EXPECT_EQ (p->routing().getSessionKey(), before);
    EXPECT_EQ (p->audition().getAuditionOutputTarget(), 1);
    // Looks into the registry's own image instead of asking the processor, so a key written there
    // too early shows up even while getSessionKey still returns the old one.
    const auto& image = p->registry().getSessionRegistry()->image()->masters[slot];
    EXPECT_EQ (SessionRegistry::readFixedString (image.sessionKey, sizeof (image.sessionKey)), before);

    deliverPendingMessages();
    EXPECT_FALSE (p->savedState().isStateRestorePending());
    EXPECT_EQ (p->routing().getSessionKey(), restored);
    EXPECT_EQ (p->audition().getAuditionOutputTarget(), 1);
    // Asks for the index again rather than reusing `slot`, since the claim under the new key need
    // not get the same one.
    const int now = p->routing().getMasterSlotIndex();
    ASSERT_GE (now, 0);
    const auto& claimed = p->registry().getSessionRegistry()->image()->masters[now];
    EXPECT_EQ (SessionRegistry::readFixedString (claimed.sessionKey, sizeof (claimed.sessionKey)), restored);
    EXPECT_TRUE (p->routing().isHeartbeatRunning());
}

// A host may save right after restoring, before the message thread took the
// key, the Receiver and the output mode: the save still writes what was
// restored, and so does a save after those steps ran.
TEST (MasterStateRestore, aSaveBeforeTheMessageThreadStepsWritesTheRestoredValues)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    juce::ValueTree tree ("CorvaneMaster");
    const auto restored = juce::Uuid().toString();
    tree.setProperty ("sessionId", restored, nullptr);
    tree.setProperty ("unifiedOutputMode", 1, nullptr);
    tree.setProperty ("auditionReceiverUuid", "rx-9", nullptr);
    tree.setProperty ("auditionReceiverName", "Keys", nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    const auto blob = blobOf (tree);

    std::thread host ([&] { p->setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();
    ASSERT_TRUE (p->savedState().isStateRestorePending());

    // The order matters: the first pass saves while the job is still waiting, and only the second
    // delivers it. Saving in between must not use up or drop the waiting values.
    for (const bool stepsRan : { false, true })
    {
        SCOPED_TRACE (stepsRan ? "after the message thread's steps" : "before the message thread's steps");
        if (stepsRan)
            deliverPendingMessages();
        const auto saved = savedTree (*p);
        EXPECT_EQ (saved.getProperty ("sessionId").toString(), restored);
        EXPECT_EQ ((int) saved.getProperty ("unifiedOutputMode"), 1);
        // The legacy key has to follow the restored mode too, even while the message thread has
        // not applied it yet.
        EXPECT_EQ ((int) saved.getProperty ("auditionOutput"), 1);
        EXPECT_EQ (saved.getProperty ("auditionReceiverUuid").toString(), "rx-9");
        EXPECT_EQ (saved.getProperty ("auditionReceiverName").toString(), "Keys");
    }
    EXPECT_FALSE (p->savedState().isStateRestorePending());
}

// A prepare on another thread only asks for the slot. The claim and the heartbeat wait for the
// message thread, so the index stays -1 until messages are delivered.
TEST (MasterStateRestore, aPrepareOnTheHostsThreadClaimsTheSlotOnTheMessageThread)
{
    corvane::test::ScopedTestHome home;
    auto p = std::make_unique<CorvaneMasterProcessor>();
    std::thread host ([&] { p->prepareToPlay (48000.0, 512); });
    host.join();
    EXPECT_EQ (p->routing().getMasterSlotIndex(), -1);
    EXPECT_FALSE (p->routing().isHeartbeatRunning());
    deliverPendingMessages();
    EXPECT_GE (p->routing().getMasterSlotIndex(), 0);
    EXPECT_TRUE (p->routing().isHeartbeatRunning());
}

namespace
{
/** A project saved auditioning to its Receiver, as its host keeps it. */
juce::MemoryBlock savedToReceiver (const juce::String& uuid)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("unifiedOutputMode", 1, nullptr);
    tree.setProperty ("auditionReceiverUuid", uuid, nullptr);
    tree.setProperty ("auditionReceiverName", "Receiver 1", nullptr);
    juce::MemoryBlock blob;
    // Unlike with blobOf, no formatVersion is set by hand: the tests that use this blob count on
    // writeStateBlob to add one under which unifiedOutputMode is read.
    writeStateBlob (blob, tree);
    return blob;
}

// A processor seen through its remote commands, with a clock the test moves by hand. The order of
// the members matters: `home` comes first because `file` is built from it and the processor lives
// in it, and `remote` comes after the processor so that it is destroyed before the target it was
// made from.
struct ReopenedProject
{
    corvane::test::ScopedTestHome home;
    // Shared with the clock function given to the processor, which holds its own reference. The
    // value stays valid for as long as that function can be called.
    std::shared_ptr<std::atomic<juce::int64>> now = std::make_shared<std::atomic<juce::int64>> (1'000'000);
    std::unique_ptr<CorvaneMasterProcessor> processor;
    LoopbackCommandServer::Dispatchers remote;
    juce::File file = home.home().getChildFile ("beats.mid");

    // The settings have to be written before the processor is made, so that it starts out with the
    // direct route. The clock is replaced before messages are delivered, so that work queued at
    // start-up already sees the test's time.
    ReopenedProject()
    {
        // The last session of another project left the direct route chosen.
        writeSettings ([] (CorvaneSettings& s) { s.setUnifiedOutputMode (2); });
        EXPECT_TRUE (corvane::test::writeBeatsFile (file, 4));
        processor = std::make_unique<CorvaneMasterProcessor>();
        processor->setWallClock ([t = now] { return t->load(); });
        deliverPendingMessages();
        remote = RemoteDispatchers::make (processor->remote().getRemoteTarget());
    }
    // Does not look at `ok`, so it means something only where the remote is expected to be ready.
    juce::String mode() { return remote.getState().state["mode"].toString(); }
};
} // namespace

// Walks through four stages: no state yet, state parsed but its job still waiting, restored
// without a live Receiver, and Receiver adopted. In the first three the remote refuses to play,
// each time with an error that tells which wait it is in.
TEST (ReopenedProject, untilTheSavedStateIsInPlaceTheRemoteNamesNoRouteTheProjectDoesNotUse)
{
    // The host prepares the plug-in first and restores its state later.
    ReopenedProject project;
    auto& p = *project.processor;
    p.prepareToPlay (48000.0, 512);
    deliverPendingMessages();

    const auto early = project.remote.getState();
    // The settings hold the direct route at this point. Reporting it would name a route that the
    // project, once restored, does not use.
    EXPECT_FALSE (early.ok) << "mode " << early.state["mode"].toString().quoted();
    EXPECT_EQ (early.error, "not ready: the host has not restored the project's saved state yet");
    const auto earlyPlay = project.remote.play (project.file);
    EXPECT_FALSE (earlyPlay.ok) << earlyPlay.route;
    EXPECT_FALSE (p.audition().getPlaybackState().active);
    // Choosing an output is refused as well, so the remote cannot set a route while the project's
    // own is still to come.
    EXPECT_FALSE (project.remote.setOutput ("systemSynth").ok);

    // The state is read on the host's thread: its route is the route from
    // that moment, before the message thread has run anything.
    const auto blob = savedToReceiver ("rx-saved");
    std::thread host ([&] { p.setStateInformation (blob.getData(), (int) blob.getSize()); });
    host.join();
    EXPECT_EQ (p.audition().getAuditionOutputTarget(), 1);
    EXPECT_EQ (p.routing().getAuditionReceiverUuid(), "rx-saved");
    // Sent while the job is still queued. The refusal already names viaReceiver, taken from the
    // state and not from the settings.
    const auto restoring = project.remote.play (project.file);
    EXPECT_FALSE (restoring.ok);
    EXPECT_EQ (restoring.error, "not ready: restoring the project's saved state (route viaReceiver)");

    // Restored; its Receiver is not up yet: a play waits for it, naming the
    // saved route, and plays nothing.
    deliverPendingMessages();
    const auto waiting = project.remote.play (project.file);
    EXPECT_FALSE (waiting.ok);
    EXPECT_EQ (waiting.error, "not ready: waiting for the project's Receiver \"Receiver 1\" to come up (route viaReceiver)");
    EXPECT_FALSE (p.audition().getPlaybackState().active);
    EXPECT_FALSE (project.remote.getState().ok);

    // The Receiver comes up and is adopted: the play goes to it.
    SessionRegistry receiver (SessionRegistry::defaultRegistryFile(), {});
    // A second registry object on the same file stands in for the Receiver. It has to claim its
    // slot with the uuid saved in the project, as that is what the processor is waiting for.
    const auto claim = receiver.claimReceiverSlot ("Receiver 1", "rx-saved", {}, "rx-instance");
    ASSERT_GE (claim.slot, 0);
    // Runs the tick by hand instead of waiting for a timer, so the Receiver is adopted at a known
    // point.
    p.routing().runAdoptionTick();
    EXPECT_EQ (project.mode(), "receiver");
    EXPECT_TRUE ((bool) project.remote.getState().state["receiver"]["live"]);
    const auto played = project.remote.play (project.file);
    EXPECT_TRUE (played.ok) << played.error;
    EXPECT_EQ (played.route, "viaReceiver");
    receiver.releaseReceiverSlot (claim.slot, claim.uuid);
}

// Moves the clock instead of sleeping. Each wait has to be over at exactly its start plus its
// bound, so the bound itself no longer belongs to the wait.
TEST (ReopenedProject, theWaitsEndWithinTheirBounds)
{
    {
        // No state comes (a new instance): its own settings' route is its
        // route once the host's time is over.
        ReopenedProject project;
        EXPECT_FALSE (project.remote.getState().ok);
        // From a start of 1'000'000 the clock jumps by the whole wait in one step. After that the
        // route from the settings counts, which the rig set to 2, and the remote calls it
        // "direct".
        project.now->store (1'000'000 + MasterSavedState::hostStateWaitMs);
        EXPECT_EQ (project.mode(), "direct");
    }
    {
        // The saved Receiver never comes: after its time, it is offline and
        // a play says so.
        ReopenedProject project;
        const auto blob = savedToReceiver ("rx-gone");
        project.processor->setStateInformation (blob.getData(), (int) blob.getSize());
        deliverPendingMessages();
        EXPECT_FALSE (project.remote.play (project.file).ok);
        project.now->store (1'000'000 + MasterSavedState::savedReceiverWaitMs);
        // The remote answers again, but with the saved route: a Receiver that never came does not
        // turn the project over to the direct output.
        EXPECT_EQ (project.mode(), "receiver");
        const auto played = project.remote.play (project.file);
        EXPECT_FALSE (played.ok);
        // No longer a "not ready" error: the wait is over, so the caller learns that trying again
        // shortly is not enough and the Receiver itself has to come up.
        EXPECT_EQ (played.error, "receiver not live");
    }
}
} // namespace MasterSavedStateTest
