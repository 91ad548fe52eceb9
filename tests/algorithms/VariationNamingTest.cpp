/*
 * Checks how BaseAlgorithm builds output file names and how deriveVariationSeed composes its
 * value. The naming tests go through a minimal concrete subclass and a temporary folder, since the
 * chosen name depends on which files already exist there. The seed tests compare calls by XOR,
 * because part of the seed comes from the clock and no complete value can be expected.
 */
#include "algorithms/BaseAlgorithm.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace VariationNamingTest
{
// Fills in the pure virtual methods only so that the base class can be instantiated; generate
// plays no part in these tests.
class Named final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "named"; }
    juce::String getDisplayName() const override { return "Named"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return false; }
    std::vector<VariationResult> generate (const juce::File&, const juce::File&, const AlgorithmParameters&) const override
    {
        return {};
    }
};

struct NamingFixture : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    // Initialised from home, so home has to stay declared above it: members are constructed in
    // declaration order.
    juce::File folder = home.home().getChildFile ("out");
    Named algorithm;
    void SetUp() override { folder.createDirectory(); }
};

TEST_F (NamingFixture, NamesFollowTheStemTagSuffixAndExtensionRules)
{
    struct Case { const char* source; const char* tag; const char* first; const char* second; const char* expected; };
    // Characters such as spaces, dots and brackets leave the stem, and a stem with nothing left
    // becomes "output". The long name keeps 16 characters, "berGroovePattern". Suffixes are not
    // cleaned, so "x y" keeps its space, and an empty suffix adds no underscore. The UTF-8 literal
    // is split because the hex escape would otherwise swallow the "be" of "ber" as further digits.
    const Case cases[] = {
        { "My Song (v2).mid", "BassFromChord", "v1_root", "", "MySongv2_BassFromChord_v1_root.mid" },
        { "....mid", "Tag", "", "", "output_Tag.mid" },
        { "groove", "Tag", "", "", "groove_Tag.mid" },
        { "Beat.MID", "Tag", "", "", "Beat_Tag.MID" },
        { "\xc3\x9c" "ber Groove Pattern Long Name.mid", "T", "", "", "berGroovePattern_T.mid" },
        { "loop.v2.mid", "DrumMut", "", "0000abcd", "loopv2_DrumMut_0000abcd.mid" },
        { "a.mid", "T", "x y", "z", "a_T_x y_z.mid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto file = algorithm.makeVariationOutputPath (folder, juce::String::fromUTF8 (c.source), c.tag, c.first, c.second);
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), c.expected);
        // The method only works out a path. The name stays free until the caller creates the file,
        // so two calls in a row can return the same one.
        EXPECT_FALSE (file.exists());
    }
}

TEST_F (NamingFixture, TakenNamesCountUpToNinetyNine)
{
    auto first = algorithm.makeVariationOutputPath (folder, "My Song (v2).mid", "BassFromChord", "v1_root", {});
    first.create();
    EXPECT_EQ (algorithm.makeVariationOutputPath (folder, "My Song (v2).mid", "BassFromChord", "v1_root", {}).getFileName(),
               "MySongv2_BassFromChord_v1_root_2.mid");

    folder.getChildFile ("x_T").createDirectory();   // a folder takes a name too
    for (int n = 2; n <= 98; ++n)
        folder.getChildFile ("x_T_" + juce::String (n) + ".mid").create();
    folder.getChildFile ("x_T.mid").create();
    EXPECT_EQ (algorithm.makeVariationOutputPath (folder, "x", "T", {}, {}).getFileName(), "x_T_99.mid");

    folder.getChildFile ("x_T_99.mid").create();
    // Counting stops at 99 and that name is returned even when taken, so a caller must still be
    // ready for an existing file.
    EXPECT_EQ (algorithm.makeVariationOutputPath (folder, "x", "T", {}, {}).getFileName(), "x_T_99.mid");
}

TEST (VariationSeed, DerivedSeedMixesClockTagAndSalt)
{
    const auto seed = deriveVariationSeed ("/music/beat.mid", "DrumMut", 0);
    // With salt 0 the clock fills bits 0 to 15 and the tag's byte bits 16 to 23, which leaves
    // nothing at or above bit 24.
    EXPECT_LT (seed, 1u << 24);

    // hash("a") = 97: the tag's low byte lands in bits 16..23, above the 16
    // clock bits, so it shows whatever the clock did between the calls.
    EXPECT_EQ ((deriveVariationSeed ({}, "a", 0) ^ deriveVariationSeed ({}, {}, 0)) >> 16, 97u);
    // hash("DrumMut") & 0xff is 0x26.
    EXPECT_EQ ((deriveVariationSeed ({}, "DrumMut", 0) >> 16) & 0xffu, 0x26u);

    // The salt multiplies the golden-ratio constant, sign-extended.
    const auto salted = deriveVariationSeed ({}, "a", -1);
    // XOR with the same product cancels the salt. As a 64-bit value, -1 times the constant is
    // 0xFFFFFFFF61C88647, so a salt widened without its sign would leave high bits set and miss
    // 97.
    EXPECT_EQ ((salted ^ (std::uint64_t) (std::int64_t) -1 * 0x9E3779B9ull) >> 16, 97u);
}

} // namespace VariationNamingTest
