/*
 * Checks the rules that turn a VariationChoice into file estimates, summary text, control states
 * and run parameters. Each test fills a choice, mostly through choiceOf, and passes it to free
 * functions that return plain values, so no window, generator or audio file is needed. Mirror runs
 * through most of the tests as the special case: its output follows its three mode switches, where
 * other methods follow the amount or a fixed count. The last test covers save names and the source
 * line, which take no choice.
 */
#include "ui/variations/panel/VariationChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Selects the ids one by one and leaves the mirror modes at their defaults, with which Mirror can
// already generate. Tests that depend on particular modes set them afterwards.
VariationChoice choiceOf (std::vector<const char*> ids, int amount = 4)
{
    VariationChoice choice;
    for (auto* id : ids)
        choice.setSelected (id, true);
    choice.amount = amount;
    return choice;
}
} // namespace

TEST (VariationChoice, EstimateCountsEachMethodByItsOwnRule)
{
    struct Case
    {
        std::vector<const char*> ids;
        int amount;
        int expected;
    };
    // Some methods ignore the amount: melodyvariationy gives 3 files at 8 and also at 2, and
    // shrinkexpand gives 1. Others follow it, and several methods add up, as with markov and
    // trio_ai at 6 + 6 = 12.
    const Case cases[] = {
        { { "melodyvariationy" }, 8, 3 },
        { { "chordmelodyshuffle" }, 2, 3 },
        { { "shrinkexpand" }, 8, 1 },
        { { "drum_mutation" }, 8, 8 },
        { { "melodyvariationmarkov", "trio_ai" }, 6, 12 },
        { { "motifextractor" }, 0, 4 }, // no amount counts as 4
        { { "melodyvariationy", "shrinkexpand", "drum_mutation", "bassfromchord" }, 2, 3 + 1 + 2 + 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (estimateOutputCount (choiceOf (c.ids, c.amount)), c.expected) << c.ids.front() << " x" << c.amount;

    auto mirror = choiceOf ({ "mirror" }, 8);
    // The switches stand for pitch, backwards and both, in that order. Two are on, so two files
    // are expected although the amount is 8.
    mirror.mirrorModes = { true, false, true };
    EXPECT_EQ (estimateOutputCount (mirror), 2) << "Mirror counts its modes, not the amount";
}

TEST (VariationChoice, SummaryNamesMirrorAloneOrBesideOtherMethods)
{
    auto mirror = choiceOf ({ "mirror" }, 8);
    mirror.mirrorModes = { true, true, false };
    EXPECT_EQ (describeChoice (mirror), "Mirror: 2 files");

    mirror.setSelected ("shrinkexpand", true);
    // The total counts Mirror's two files and one from shrinkexpand, and Mirror's share is
    // repeated after the dash. Alone, Mirror drops the method count.
    EXPECT_EQ (describeChoice (mirror), "2 methods -> 3 files - Mirror: 2 files");

    EXPECT_EQ (describeChoice (choiceOf ({ "melodyvariationy" })), "1 method -> 3 files");
}

TEST (VariationChoice, GenerateNeedsASourceAMethodAndAMirrorMode)
{
    auto choice = choiceOf ({ "mirror" });
    // The flags after the choice are: a run is in progress, a source is loaded, the method area is
    // open. The lines below change one condition at a time from this enabled state.
    EXPECT_TRUE (computeControlStates (choice, false, true, true).generateEnabled);
    EXPECT_FALSE (computeControlStates (choice, false, false, true).generateEnabled) << "no source";
    EXPECT_FALSE (computeControlStates (choice, true, true, true).generateEnabled) << "while generating";
    EXPECT_FALSE (computeControlStates (choice, false, true, true).amountEnabled) << "Mirror alone ignores the amount";

    choice.mirrorModes = { false, false, false };
    EXPECT_FALSE (computeControlStates (choice, false, true, true).generateEnabled);
    EXPECT_EQ (describeChoice (choice), "Mirror: 0 files");

    EXPECT_FALSE (computeControlStates (VariationChoice {}, false, true, true).generateEnabled) << "no method";
}

TEST (VariationChoice, ParameterRowsFollowTheChosenMethodsAndModes)
{
    auto choice = choiceOf ({ "mirror" });
    choice.mirrorModes = { false, true, false };
    auto states = computeControlStates (choice, false, true, true);
    EXPECT_TRUE (states.mirrorRow);
    EXPECT_FALSE (states.pitchAxisRow) << "Backwards alone flips nothing";
    EXPECT_EQ (states.countParameterRows(), 1);

    // The third mode also flips pitch, so the axis row appears beside the mirror row. drums_ai and
    // shrinkexpand bring the remaining three of the five rows.
    choice.mirrorModes = { false, false, true };
    choice.setSelected ("drums_ai", true);
    choice.setSelected ("shrinkexpand", true);
    states = computeControlStates (choice, false, true, true);
    EXPECT_EQ (states.countParameterRows(), 5) << "shrink, mirror, pitch axis, drum note, creativity";
    EXPECT_TRUE (states.strip);

    // The choice is unchanged; only the last flag, the open method area, differs.
    states = computeControlStates (choice, false, true, false);
    EXPECT_EQ (states.countParameterRows(), 0) << "a collapsed method area shows no rows";
    EXPECT_FALSE (states.strip);
}

TEST (VariationChoice, RunHandsIdsInItsOwnOrderAndMirrorItsParameters)
{
    auto choice = choiceOf ({ "trio_ai", "drums_ai", "mirror", "melodyvariationy" });
    // The ids were selected in nearly the reverse order. The result follows a fixed method order,
    // so the order of clicking does not matter.
    EXPECT_EQ (getSelectedAlgorithmIds (choice).joinIntoString (","), "melodyvariationy,mirror,drums_ai,trio_ai");

    choice.mirrorModes = { true, false, true };
    // Axis id 7 is limited to 3, scale id 2 means chromatic, and the key text is read only for its
    // root: A lies 9 semitones above C.
    const auto params = buildMirrorParams (choice, 7, 2, "A minor (relative)");
    ASSERT_TRUE (params.isObject());
    EXPECT_EQ (juce::JSON::toString (params["types"], true), "[\"pitch\", \"both\"]");
    EXPECT_EQ (params["axis"].toString(), "firstnote") << "ids above 3 count as 3";
    EXPECT_EQ (params["scale"].toString(), "chromatic");
    EXPECT_EQ ((int) params["keyRoot"], 9);

    // A text without a readable key leaves the property out, so an unknown key cannot be mistaken
    // for root 0, which is C.
    EXPECT_FALSE (buildMirrorParams (choice, 0, 1, "no key").getDynamicObject()->hasProperty ("keyRoot"));
    EXPECT_EQ (buildMirrorParams (choice, 0, 1, {})["axis"].toString(), "rangecenter");
    // Without Mirror among the methods there is no parameter object at all, only a void var.
    EXPECT_TRUE (buildMirrorParams (choiceOf ({ "shrinkexpand" }), 1, 1, "C").isVoid());

    EXPECT_EQ (motifArrangementForId (3), "AABA");
    EXPECT_EQ (motifArrangementForId (9), "ABCD");
}

TEST (VariationChoice, SaveNamesAndSourceSummary)
{
    EXPECT_EQ (variationSaveName ("/music/My Song.mid", "melodyvariationy", "Lead"), "My Song_MelodyVariationY_Lead.mid");
    // Only the last extension is removed, so "a.b" keeps its dot, and an empty label takes its
    // underscore with it.
    EXPECT_EQ (variationSaveName ("/music/a.b.mid", "mirror", {}), "a.b_mirror.mid");

    CorvaneDatabase::FileRecord record;
    record.tempo = 120;
    record.key = "A min";
    record.trackCount = 1;
    EXPECT_EQ (describeSourceFile (record), "120 BPM - Key A min - 1 track");
    // Zero tempo and an empty key count as unknown, and each shows a dash in place of its value.
    record.tempo = 0;
    record.key = {};
    record.trackCount = 3;
    EXPECT_EQ (describeSourceFile (record), "Tempo - - Key - - 3 tracks");
}
