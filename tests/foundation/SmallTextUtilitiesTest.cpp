// Audition target names, hexadecimal text, the stable text hash and the
// removal of state children.

#include "foundation/music/AuditionTargetNames.h"
#include "foundation/HexText.h"
#include "foundation/TextHash.h"
#include "foundation/ValueTreeChildren.h"

#include <gtest/gtest.h>

namespace SmallTextUtilitiesTests
{
// A target outside 0 to 2 falls back to 0, so 7 and -1 are both named "gm". The receiver flag
// matters only for target 1, where a missing receiver changes the name to "receiver_none" while
// the label and the normal form stay as they were.
TEST (AuditionTargetNames, EveryTargetHasANameALabelAndANormalForm)
{
    struct Case { int target; bool hasReceiver; const char* name; const char* label; int normal; };
    const Case cases[] = {
        { 0, true, "gm", "GM", 0 },
        { 1, true, "receiver", "Receiver", 1 },
        { 1, false, "receiver_none", "Receiver", 1 },
        { 2, false, "direct", "Direct", 2 },
        { 7, true, "gm", "GM", 0 },
        { -1, false, "gm", "GM", 0 },
    };
    for (const auto& c : cases)
    {
        // The raw target goes into each call, not the normalized one, so each function has to
        // handle out-of-range numbers by itself.
        EXPECT_EQ (corvane::auditionTargetName (c.target, c.hasReceiver), c.name) << c.target;
        EXPECT_EQ (corvane::auditionTargetLabel (c.target), c.label) << c.target;
        EXPECT_EQ (corvane::normalizeAuditionTarget (c.target), c.normal) << c.target;
    }
}

// Zero must still give one digit, "0", although leading zeros are dropped elsewhere.
TEST (HexText, LowerCaseWithoutLeadingZeros)
{
    struct Case { unsigned int value; const char* text; };
    for (auto c : { Case { 0u, "0" }, Case { 10u, "a" }, Case { 0x10u, "10" }, Case { 0xBEEFu, "beef" },
                    Case { 0xFFFFFFFFu, "ffffffff" } })
        EXPECT_EQ (corvane::toHexString (c.value), c.text) << c.value;

    // 64-bit values keep their high half: a 32-bit helper would drop it.
    struct WideCase { std::uint64_t value; const char* text; };
    for (auto c : { WideCase { 0u, "0" }, WideCase { 0x100000000u, "100000000" },
                    WideCase { 0x122568a45e6e0e17u, "122568a45e6e0e17" },
                    WideCase { 0xFFFFFFFFFFFFFFFFu, "ffffffffffffffff" } })
        EXPECT_EQ (corvane::toHexString (c.value), c.text) << c.value;
}

// Code points, not UTF-8 bytes, go into the hash, and it wraps modulo 2^64
// (the long text does): the values were computed outside the program.
TEST (TextHash, HashesCodePointsTimes101WrappingAt64Bits)
{
    // Each step multiplies the hash by 101 and adds the next code point: "abc" gives 97 * 101 + 98
    // = 9895, then 9895 * 101 + 99 = 999494. For "a" followed by U+00E9 it is 97 * 101 + 233 =
    // 10030; adding the two UTF-8 bytes one by one would give another number.
    struct Case { juce::String text; std::uint64_t hash; };
    const Case cases[] = {
        { "", 0u },
        { "abc", 999494u },
        { juce::String::fromUTF8 ("a\xc3\xa9"), 10030u },
        { juce::String::fromUTF8 ("a\xf0\x9f\x98\x80"), 138309u },
        { "db=-7|mtime=0|size=0|mode=channel|sourcePart=0|voiceCount=2|direction=bottomup|drumMap=|remap=",
          0x122568a45e6e0e17u },
    };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::textHash64 (c.text), c.hash) << c.text;
}

TEST (ValueTreeChildren, RemovesEveryChildOfTheTypeAndKeepsTheOthersInOrder)
{
    // "Rows" stands first, in the middle and last, so a removal loop that skips a child after
    // deleting one, or misses either end, leaves too many children behind.
    juce::ValueTree tree ("CorvaneMaster");
    for (const char* type : { "Rows", "Cells", "Rows", "Routing", "Rows" })
        tree.appendChild (juce::ValueTree (type), nullptr);
    // The property marks the "Cells" child, so the check after the removal shows that the child
    // kept its content and was not replaced by an empty one of the same type.
    tree.getChild (1).setProperty ("n", 1, nullptr);

    corvane::removeChildrenOfType (tree, "Rows");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType ("Cells"));
    EXPECT_EQ ((int) tree.getChild (0)["n"], 1);
    EXPECT_TRUE (tree.getChild (1).hasType ("Routing"));

    // A type that no child has leaves the tree as it is.
    corvane::removeChildrenOfType (tree, "Missing");
    EXPECT_EQ (tree.getNumChildren(), 2);
}
} // namespace SmallTextUtilitiesTests
