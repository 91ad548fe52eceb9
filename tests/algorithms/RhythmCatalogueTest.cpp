/*
 * Checks the rules that rhythm families and patterns have to meet, and the contents of the
 * built-in catalogues. The validation tests start from one small valid family, change a copy and
 * look at the verdict or message. The catalogue test runs the built-in families through the same
 * validator, then pins ids, order and a few single hits. The last test pins the table of reworks,
 * its lookup by id and the clamping of percentages.
 */
#include "algorithms/rhythm/GrooveStyleLibrary.h"
#include "algorithms/rhythm/RhythmCatalogue.h"

#include <gtest/gtest.h>

#include <functional>

namespace RhythmCatalogueTest
{
// Passes validation as it stands, so one small edit is enough to break a chosen rule. The two
// companions differ in id, channel and stack row, which lets a test make them clash by changing
// one field. The -1 in the second shows that a companion may go without an audition program
// number.
RhythmFamily validFamily()
{
    RhythmFamily f;
    f.id = "test";
    f.roles = { { "low", "Low", 36, 0 }, { "high", "High", 38, 1 } };
    auto p = makeEmptyRhythmPattern ("p", "P", 1);
    p.addHit (0, "low", 100);
    f.patterns.push_back (p);
    f.companions = { { "bass", "Bass", "low", 36, 1, 1, 33 }, { "keys", "Keys", "high", 60, 2, 2, -1 } };
    return f;
}

TEST (RhythmCatalogue, FamilyValidationReportsTheFirstFailingRule)
{
    struct Case { const char* what; std::function<void (RhythmFamily&)> spoil; const char* error; };
    // Some rows break two rules at once to pin the order of the checks. A second role called low
    // with note 200 reports the duplicate id, not the note; stack row 0 with program 128 reports
    // the program, not the drum row; the unknown role ka with velocity 0 reports the role. Channel
    // 10 and stack row 0 belong to the drums and have messages of their own, apart from the plain
    // range errors for channel 17 and row 4.
    const Case cases[] = {
        { "empty id wins over everything", [] (RhythmFamily& f) { f.id = ""; f.roles[0].note = 200; }, "Family id is empty" },
        { "duplicate role before its note", [] (RhythmFamily& f) { f.roles[1].id = "low"; f.roles[1].note = 200; }, "Duplicate or empty role id" },
        { "role note", [] (RhythmFamily& f) { f.roles[1].note = 128; }, "Role note is out of range" },
        { "companion id", [] (RhythmFamily& f) { f.companions[1].id = "bass"; }, "Duplicate or empty companion id" },
        { "companion collides", [] (RhythmFamily& f) { f.companions[0].id = "high"; }, "Companion id collides with a role id" },
        { "companion role", [] (RhythmFamily& f) { f.companions[0].role = "nope"; }, "Companion refers to an undefined role" },
        { "companion note", [] (RhythmFamily& f) { f.companions[0].note = -1; }, "Companion note is out of range" },
        { "companion channel", [] (RhythmFamily& f) { f.companions[0].channel = 17; }, "Companion channel is out of range" },
        { "drum channel", [] (RhythmFamily& f) { f.companions[0].channel = 10; }, "Companion channel must not be the drum channel" },
        { "shared channel", [] (RhythmFamily& f) { f.companions[1].channel = 1; }, "Duplicate companion channel" },
        { "stack row range", [] (RhythmFamily& f) { f.companions[0].stackRow = 4; }, "Companion stack row is out of range" },
        { "drum row", [] (RhythmFamily& f) { f.companions[0].stackRow = 0; }, "Companion must not sit in the drum stack row" },
        { "program before drum row", [] (RhythmFamily& f) { f.companions[0].stackRow = 0; f.companions[0].auditionProgram = 128; },
          "Companion audition GM program is out of range" },
        { "shared row", [] (RhythmFamily& f) { f.companions[1].stackRow = 1; }, "Duplicate companion stack row" },
        { "duplicate pattern", [] (RhythmFamily& f) { f.patterns.push_back (f.patterns[0]); }, "Duplicate pattern id" },
        { "pattern id", [] (RhythmFamily& f) { f.patterns[0].id = ""; }, "Pattern id is empty" },
        { "metre", [] (RhythmFamily& f) { f.patterns[0].denominator = 2; }, "Invalid pattern meter" },
        { "step count", [] (RhythmFamily& f) { f.patterns[0].bars = 2; }, "Invalid pattern step count" },
        { "undefined role before velocity", [] (RhythmFamily& f) { f.patterns[0].steps[3] = { { "ka", 0 } }; }, "Pattern uses an undefined role" },
        { "velocity", [] (RhythmFamily& f) { f.patterns[0].steps[3] = { { "high", 0 } }; }, "Pattern velocity is out of range" },
    };

    // Without this check a fault in the starting family could stand in for the one a row means to
    // cause.
    ASSERT_TRUE (validateRhythmFamily (validFamily()).wasOk());
    for (const auto& c : cases)
    {
        // Each row gets a fresh family, so earlier edits can't add up and hide the rule under
        // test.
        auto f = validFamily();
        c.spoil (f);
        EXPECT_EQ (validateRhythmFamily (f).getErrorMessage(), c.error) << c.what;
    }
}

TEST (RhythmCatalogue, PatternValidationAdmitsOtherMetres)
{
    // Two bars of 12 steps need exactly 24 entries in steps. The pattern has no hits, so it passes
    // even with an empty list of roles.
    RhythmPattern sixEight;
    sixEight.id = "six";
    sixEight.numerator = 6;
    sixEight.denominator = 8;
    sixEight.bars = 2;
    sixEight.stepsPerBar = 12;
    sixEight.steps.resize (24);
    EXPECT_TRUE (validateRhythmPattern (sixEight, {}).wasOk());

    auto family = validFamily();
    EXPECT_TRUE (isPatternValidInFamily (family, family.patterns[0]));
    // The added hit names ghost, a role the family doesn't define, so the copy fails while the
    // pattern it came from passes.
    auto stranger = family.patterns[0];
    stranger.addHit (1, "ghost", 50);
    EXPECT_FALSE (isPatternValidInFamily (family, stranger));
    // Now the role id low appears twice. The pattern itself is unchanged, but it is refused
    // because the family's own roles no longer hold up.
    family.roles.push_back (family.roles[0]);
    EXPECT_FALSE (isPatternValidInFamily (family, family.patterns[0]));
}

TEST (RhythmCatalogue, BuiltInFamiliesAreValidAndFoundExactly)
{
    const auto& families = rhythmPatternCatalogues();
    ASSERT_EQ (families.size(), 3u);
    EXPECT_EQ (families[0].id, "arabic_pop");
    EXPECT_EQ (families[1].name, "Cuban Pop");
    EXPECT_EQ (families[2].id, "brazilian_pop");
    // Equal addresses show that repeated calls hand out the same list, not a new copy.
    EXPECT_EQ (&rhythmPatternCatalogues(), &families);

    for (const auto& f : families)
    {
        EXPECT_TRUE (validateRhythmFamily (f).wasOk()) << f.id << ": " << validateRhythmFamily (f).getErrorMessage();
        for (const auto& p : f.patterns)
        {
            EXPECT_EQ (p.numerator, 4);
            EXPECT_EQ (p.denominator, 4);
            EXPECT_EQ (p.stepsPerBar, 16);
        }
    }

    juce::StringArray arabic;
    for (const auto& p : families[0].patterns)
        arabic.add (p.id);
    EXPECT_EQ (arabic.joinIntoString (","), "maqsum,saidi,malfuf,ayyub,baladi");

    const auto* maqsum = findRhythmPattern ("arabic_pop", "maqsum");
    ASSERT_NE (maqsum, nullptr);
    EXPECT_EQ (maqsum->name, "Maqsum");
    // Ids have to match exactly, case included, and a pattern is found only under its own family:
    // bossanova exists, but not in cuban_pop.
    EXPECT_EQ (findRhythmPattern ("Arabic_Pop", "maqsum"), nullptr);
    EXPECT_EQ (findRhythmPattern ("arabic_pop", "Maqsum"), nullptr);
    EXPECT_EQ (findRhythmPattern ("cuban_pop", "bossanova"), nullptr);
    EXPECT_EQ (findRhythmFamily ("nope"), nullptr);

    const auto* baladi = findRhythmPattern ("arabic_pop", "baladi");
    ASSERT_NE (baladi, nullptr);
    // The size is asserted before the hit is read, since indexing an empty step would be
    // undefined.
    ASSERT_EQ (baladi->steps[11].size(), 1u);
    EXPECT_EQ (baladi->steps[11][0].role, "ka");
    EXPECT_EQ (baladi->steps[11][0].velocity, 85);
    EXPECT_EQ (baladi->steps[2].size(), 3u);

    const auto* bossa = findRhythmPattern ("brazilian_pop", "bossanova");
    ASSERT_NE (bossa, nullptr);
    // Two bars of 16 steps. Indices run on across the bar line, so step 26 below is step 10 of the
    // second bar, counted from zero.
    EXPECT_EQ (bossa->steps.size(), 32u);
    ASSERT_EQ (bossa->steps[0].size(), 3u);
    // The order of hits within a step is pinned too, which is why the velocity checks below can
    // pick a hit by index.
    EXPECT_EQ (bossa->steps[0][0].role, "low");
    EXPECT_EQ (bossa->steps[0][1].role, "pulse");
    EXPECT_EQ (bossa->steps[0][2].role, "clave");
    EXPECT_EQ (bossa->steps[26][1].velocity, 94);
    EXPECT_EQ (bossa->steps[18][0].velocity, 68);

    const auto& cuban = families[1];
    ASSERT_EQ (cuban.companions.size(), 1u);
    EXPECT_EQ (cuban.companions[0].role, "high");
    EXPECT_EQ (cuban.companions[0].auditionProgram, 33);
}

TEST (RhythmCatalogue, ReworkRows)
{
    const auto& reworks = rhythmTransformCatalogue();
    ASSERT_EQ (reworks.size(), 6u);
    struct Row { const char* id; const char* name; bool hasParam; int maximum; };
    // The maximum of 0 in the first two rows is only a filler; the loop reads it just for rows
    // that have a parameter.
    const Row rows[] = { { "half_time", "Half-Time", false, 0 }, { "double_time", "Double-Time", false, 0 },
                         { "simplify", "Simplify", true, 100 }, { "more_hits", "More Hits", true, 100 },
                         { "syncopate", "Syncopate", true, 100 }, { "polymeter", "Polymeter", true, 3 } };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (reworks[i].id, rows[i].id);
        EXPECT_EQ (reworks[i].name, rows[i].name);
        EXPECT_EQ (reworks[i].param.has_value(), rows[i].hasParam);
        EXPECT_NE (reworks[i].apply, nullptr);
        if (rows[i].hasParam)
        {
            EXPECT_EQ (reworks[i].param->maximum, rows[i].maximum);
        }
        // The lookup has to return the catalogue's own entry, not a copy, so addresses are
        // compared.
        EXPECT_EQ (findRhythmRework (rows[i].id), &reworks[i]);
    }
    EXPECT_EQ (reworks[4].param->name, "Offbeat");
    EXPECT_EQ (reworks[5].param->defaultValue, 1);
    // Simplify is the display name; the lookup takes the id, simplify, and nothing else.
    EXPECT_EQ (findRhythmRework ("Simplify"), nullptr);

    // Values outside 0 to 100 move to the nearer end, and those inside stay as they are.
    EXPECT_EQ (clampPercent (-5), 0);
    EXPECT_EQ (clampPercent (250), 100);
    EXPECT_EQ (clampPercent (42), 42);
}
} // namespace RhythmCatalogueTest
