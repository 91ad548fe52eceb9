// The byte form of the Radude's saved state and the groove lane text.

#include "master/state/MasterStateBlob.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MasterStateBlobTest
{
juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    writeStateBlob (block, tree);
    return block;
}

juce::MemoryBlock rawBlob (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    out.write ("sMvC", 4);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

TEST (MasterStateBlob, writesTheMagicThenTheTreeWithFormatVersionAsItsLastProperty)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("sessionId", "abc", nullptr);
    tree.setProperty ("formatVersion", 3, nullptr);   // an older value is replaced, not kept
    const auto block = blobOf (tree);

    ASSERT_GE (block.getSize(), 4u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 4), "sMvC");

    const auto read = readStateBlob (block.getData(), (int) block.getSize());
    ASSERT_TRUE (read.ok);
    EXPECT_EQ (read.formatVersion, 12);
    EXPECT_EQ (read.tree.getType().toString(), "CorvaneMaster");
    EXPECT_EQ (read.tree.getProperty ("sessionId").toString(), "abc");
}

TEST (MasterStateBlob, formatVersionIsSetLastOnAFreshTree)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("sessionId", "abc", nullptr);
    tree.setProperty ("version", 12, nullptr);
    const auto read = readStateBlob (blobOf (tree).getData(), (int) blobOf (tree).getSize());
    ASSERT_TRUE (read.ok);
    const int n = read.tree.getNumProperties();
    EXPECT_EQ (read.tree.getPropertyName (n - 1).toString(), "formatVersion");
}

TEST (MasterStateBlob, refusesShortNullWrongMagicAndGarbageBlobs)
{
    const auto good = blobOf (juce::ValueTree ("CorvaneMaster"));
    const char* goodBytes = static_cast<const char*> (good.getData());

    juce::MemoryBlock wrongMagic (good);
    static_cast<char*> (wrongMagic.getData())[0] = 'x';

    juce::MemoryBlock garbage;
    garbage.append ("sMvC", 4);
    garbage.append ("this is not a value tree at all", 31);

    juce::MemoryBlock trailing (good);
    trailing.append ("junk", 4);

    juce::MemoryBlock junkAfterPadding (good);
    junkAfterPadding.append ("\0\0\0x", 4);

    juce::ValueTree withText ("CorvaneMaster");
    withText.setProperty ("setName", "a name long enough to cut", nullptr);
    const auto whole = blobOf (withText);

    struct Case
    {
        const char* name;
        const void* data;
        int size;
    };
    const Case cases[] = {
        { "three bytes", goodBytes, 3 },
        { "null pointer", nullptr, 100 },
        { "wrong first byte", wrongMagic.getData(), (int) wrongMagic.getSize() },
        { "magic followed by garbage", garbage.getData(), (int) garbage.getSize() },
        { "bytes after the tree", trailing.getData(), (int) trailing.getSize() },
        { "magic only", goodBytes, 4 },
        { "junk after zero padding", junkAfterPadding.getData(), (int) junkAfterPadding.getSize() },
        { "cut short", whole.getData(), (int) whole.getSize() - 8 },
    };
    for (const auto& c : cases)
    {
        const auto read = readStateBlob (c.data, c.size);
        EXPECT_FALSE (read.ok) << c.name;
        EXPECT_FALSE (read.tree.isValid()) << c.name;
    }
}

TEST (MasterStateBlob, statesTheFuzzingFoundAreRefused)
{
    // Counts of properties, children or array elements far beyond the bytes
    // that follow (JUCE's reader looped for ever, reserved 12.9 GB or
    // overflowed a size), and a binary property named twice (JUCE compares
    // the two empty values with memcmp on null pointers).
    auto found = corvane::test::fixturesFolder().findChildFiles (juce::File::findFiles, false, "radude_state__*");
    // The states a restore reads soundly are MasterSavedStateTest's.
    found.removeIf ([] (const juce::File& f) {
        const auto name = f.getFileName();
        return name.contains ("__crash-") || name.contains ("__ub-");
    });
    ASSERT_EQ (found.size(), 6);
    for (const auto& file : found)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto read = readStateBlob (bytes.getData(), (int) bytes.getSize());
        EXPECT_FALSE (read.ok) << file.getFileName();
        EXPECT_FALSE (read.tree.isValid()) << file.getFileName();
    }
}

// Zeros after the tree are padding some hosts and copies add; the tree still
// reads whole.
TEST (MasterStateBlob, zeroPaddingAfterTheTreeIsAccepted)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("setName", "x", nullptr);
    tree.appendChild (juce::ValueTree ("Rows"), nullptr);
    for (const int padding : { 1, 4, 4096 })
    {
        auto blob = blobOf (tree);
        blob.setSize (blob.getSize() + (size_t) padding, true);
        const auto read = readStateBlob (blob.getData(), (int) blob.getSize());
        ASSERT_TRUE (read.ok) << padding << " bytes of padding";
        EXPECT_TRUE (read.tree.isEquivalentTo (tree)) << padding;
        EXPECT_EQ (read.formatVersion, 12) << padding;
    }
}

TEST (MasterStateBlob, aTreeWithoutFormatVersionReadsAsVersionZeroAndALaterVersionAsItself)
{
    juce::ValueTree plain ("AnyRoot");
    plain.setProperty ("x", 1, nullptr);
    const auto old = rawBlob (plain);
    const auto readOld = readStateBlob (old.getData(), (int) old.getSize());
    ASSERT_TRUE (readOld.ok);
    EXPECT_EQ (readOld.formatVersion, 0);
    EXPECT_EQ (readOld.tree.getType().toString(), "AnyRoot");

    juce::ValueTree later ("CorvaneMaster");
    later.setProperty ("formatVersion", 13, nullptr);
    const auto newer = rawBlob (later);
    const auto readNewer = readStateBlob (newer.getData(), (int) newer.getSize());
    ASSERT_TRUE (readNewer.ok);
    EXPECT_EQ (readNewer.formatVersion, 13);
}

TEST (GrooveLaneText, listsOnlyLanesAwayFromFullStrengthInNoteOrder)
{
    std::array<juce::uint8, 128> lanes {};
    lanes.fill (100);
    EXPECT_EQ (writeLaneStrengthText (lanes), "");
    lanes[42] = 55;
    lanes[36] = 80;
    lanes[127] = 0;
    EXPECT_EQ (writeLaneStrengthText (lanes), "36:80,42:55,127:0");
    EXPECT_EQ (readLaneStrengthText ("36:80,42:55,127:0"), lanes);
}

// Digits are digits: leading zeros neither refuse an item nor inflate it, and
// a run of any length clamps instead of overflowing.
TEST (GrooveLaneText, readsLeadingZerosAndClampsLongDigitRuns)
{
    struct Case { const char* text; int note; int strength; };
    const Case cases[] = {
        { "36:0080", 36, 80 },
        { "0042:55", 42, 55 },
        { "0000000000000000127:7", 127, 7 },
        { "5:000", 5, 0 },
        { "9:00000000000000000000101", 9, 100 },
        { "10:99999999999999999999", 10, 100 },
    };
    for (const auto& c : cases)
    {
        const auto lanes = readLaneStrengthText (c.text);
        for (int note = 0; note < 128; ++note)
            EXPECT_EQ ((int) lanes[(size_t) note], note == c.note ? c.strength : 100) << c.text << " lane " << note;
    }
    const auto both = readLaneStrengthText ("36:0080,0042:55");
    EXPECT_EQ ((int) both[36], 80);
    EXPECT_EQ ((int) both[42], 55);
    EXPECT_EQ (readLaneStrengthText ("00128:5"), readLaneStrengthText (""));   // still past 127
    EXPECT_EQ (readLaneStrengthText ("99999999999999999999:5"), readLaneStrengthText (""));
}

TEST (GrooveLaneText, skipsEveryMalformedItem)
{
    // A good item for 36, a letter for a note, a note past 127, a note
    // without a strength, an empty note, a signed strength and a strength too
    // long to be a number: only lane 36 changes.
    const auto lanes = readLaneStrengthText ("36:80,x:5,300:10,42,:7,50:-3,61:99999999999,62:4x");
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ ((int) lanes[(size_t) note], note == 36 ? 80 : 100) << note;
    EXPECT_EQ ((int) readLaneStrengthText ("7:0")[7], 0);
}
} // namespace MasterStateBlobTest
