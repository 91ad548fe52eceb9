/*
 * Checks the layer between JSON parameters and the rhythm transform: first how parameters are
 * parsed into a request, then what a full run on a MIDI file returns and writes. parseParams
 * reports through its return value, an empty string for success or the text of one error, and
 * fills the request passed to it. The fixture tests write a two-bar beat to a temporary home and
 * run it through AlgorithmManager or straight through the algorithm's generate. They separate hard
 * errors, which give a failed result, from soft refusals, which succeed but are flagged as no-ops.
 */
#include "DrumTestFiles.h"

#include "algorithms/AlgorithmManager.h"
#include "algorithms/RhythmTransformAlgorithm.h"
#include "algorithms/rhythm/RhythmCatalogue.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace RhythmTransformAlgorithmTest
{
using namespace corvane::test::drums;

juce::var json (const char* text)
{
    return juce::JSON::parse (juce::String (text));
}

TEST (RhythmTransformParameters, FirstFailingCheckGivesTheError)
{
    // Some inputs break two rules at once and thereby fix the order of the checks. With keepGhosts
    // as text and rework as a number, the flag is named first; simplify without its amount, next
    // to a family and pattern, is refused for the mix and not for the missing amount.
    struct Case { const char* json; const char* error; };
    const Case cases[] = {
        { "[1]", "Parameters must be an object" },
        { "{\"seed\": 1, \"rework\": \"half_time\"}", "Unknown parameter: seed" },
        { "{\"rework\": \"half_time\", \"Amount\": 1}", "Unknown parameter: Amount" },
        { "{\"keepGhosts\": \"yes\", \"rework\": 3}", "keepGhosts must be a bool" },
        { "{\"protectAccents\": 1, \"rework\": \"half_time\"}", "protectAccents must be a bool" },
        { "{\"family\": \"arabic_pop\", \"pattern\": \"maqsum\", \"rework\": \"simplify\"}",
          "Parameters must select either family/pattern or rework, not both" },
        { "{\"family\": \"arabic_pop\"}", "Style parameters require both family and pattern" },
        { "{\"family\": \"arabic_pop\", \"pattern\": \"maqsum\", \"amount\": 3}", "amount is only valid with rework" },
        { "{\"family\": 1, \"pattern\": \"maqsum\"}", "family must be a string" },
        { "{\"family\": \"arabic_pop\", \"pattern\": true}", "pattern must be a string" },
        { "{\"family\": \"Arabic_Pop\", \"pattern\": \"maqsum\"}", "Unknown family: Arabic_Pop" },
        { "{\"family\": \"cuban_pop\", \"pattern\": \"maqsum\"}", "Unknown pattern: maqsum" },
        { "{}", "Parameters must select family/pattern or rework" },
        { "{\"rework\": 5}", "rework must be a string" },
        { "{\"rework\": \"quarter_time\"}", "Unknown rework: quarter_time" },
        { "{\"rework\": \"half_time\", \"amount\": 2.5}", "amount must be an int" },
        { "{\"rework\": \"half_time\", \"amount\": 5000000000}", "amount must be an int" },
        { "{\"rework\": \"simplify\"}", "Missing amount for rework: simplify" },
        { "{\"rework\": \"simplify\", \"amount\": 101}", "amount is out of range for rework: simplify" },
        { "{\"rework\": \"polymeter\", \"amount\": 4}", "amount is out of range for rework: polymeter" },
        { "{\"rework\": \"polymeter\", \"amount\": -1}", "amount is out of range for rework: polymeter" },
    };
    for (const auto& c : cases)
    {
        RhythmTransformRequest request;
        // On failure just the message is compared, so these cases promise nothing about what the
        // request holds afterwards. 5000000000 is a whole number but does not fit in 32 bits,
        // hence the same error as for 2.5.
        EXPECT_EQ (RhythmTransformAlgorithm::parseParams (json (c.json), request), c.error) << c.json;
    }
    RhythmTransformRequest request;
    EXPECT_EQ (RhythmTransformAlgorithm::parseParams ({}, request), "Parameters must be an object");
}

TEST (RhythmTransformParameters, AcceptedValuesFillTheRequest)
{
    RhythmTransformRequest style;
    ASSERT_EQ (RhythmTransformAlgorithm::parseParams (
                   json ("{\"family\": \"arabic_pop\", \"pattern\": \"maqsum\", \"keepGhosts\": false, \"protectAccents\": true}"), style),
               "");
    // Pointer equality: the request refers to the catalogue's own entry, the one a second lookup
    // finds, and not to a copy.
    EXPECT_EQ (style.pattern, findRhythmPattern ("arabic_pop", "maqsum"));
    EXPECT_EQ (style.family->id, "arabic_pop");
    EXPECT_EQ (style.rework, nullptr);
    EXPECT_FALSE (style.keepGhosts);
    EXPECT_TRUE (style.protectAccents);

    struct Case { const char* json; int amount; };
    // half_time runs without an amount and clamps a given one to 0..100, so 250 becomes 100 and -7
    // becomes 0. simplify and polymeter reject values outside their range instead, and 3 is the
    // top of the polymeter range, as 4 fails above.
    for (const auto& c : { Case { "{\"rework\": \"simplify\", \"amount\": 100}", 100 },
                           Case { "{\"rework\": \"half_time\", \"amount\": 250}", 100 },
                           Case { "{\"rework\": \"half_time\"}", 0 },
                           Case { "{\"rework\": \"half_time\", \"amount\": -7}", 0 },
                           Case { "{\"rework\": \"polymeter\", \"amount\": 3}", 3 } })
    {
        RhythmTransformRequest r;
        ASSERT_EQ (RhythmTransformAlgorithm::parseParams (json (c.json), r), "") << c.json;
        EXPECT_EQ (r.amount, c.amount) << c.json;
        EXPECT_NE (r.rework, nullptr);
    }

    EXPECT_TRUE (RhythmTransformAlgorithm::isKnownParameter ("protectAccents"));
    EXPECT_FALSE (RhythmTransformAlgorithm::isKnownParameter ("count"));
}

struct AlgorithmFixture : ::testing::Test
{
    // Has to be declared before folder, because members are initialised in this order and folder
    // is built from the home path.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("gen");
    juce::File beat;
    void SetUp() override
    {
        folder.createDirectory();
        beat = writeMidi (folder.getChildFile ("beat.mid"),
                          { sequenceOf (joined ({ everyBar (36, { 0, 8 }, 2), everyBar (38, { 4, 12 }, 2),
                                                  everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, 2) })) });
    }
};

TEST_F (AlgorithmFixture, StyleRunWritesOneFileNamedAfterThePattern)
{
    AlgorithmManager manager;
    const auto out = folder.getChildFile ("out");
    const auto outcome = manager.generateAllVariations (beat.getFullPathName(), "rhythm_transform", 0, out,
                                                        json ("{\"family\":\"arabic_pop\",\"pattern\":\"maqsum\"}"));
    ASSERT_TRUE (outcome.success);
    ASSERT_EQ (outcome.results.size(), 1u);
    const auto& r = outcome.results[0];
    EXPECT_TRUE (r.success) << r.error;
    EXPECT_FALSE (r.isNoOp);
    EXPECT_EQ (r.label, "maqsum");
    // The name joins the source's base name, the algorithm id and the label with underscores, so a
    // changed label also renames the output.
    EXPECT_EQ (juce::File (r.path).getFileName(), "beat_rhythm_transform_maqsum.mid");

    // Companions are on: the bass and guitar of the family get their tracks.
    EXPECT_EQ (readMidi (juce::File (r.path)).getNumTracks(), 3);
}

TEST_F (AlgorithmFixture, ParameterErrorsAndSoftStatusesReachTheResult)
{
    RhythmTransformAlgorithm algorithm;
    AlgorithmParameters params;
    params.parameters = json ("{\"rework\":\"simplify\"}");
    auto missing = algorithm.generate (beat, folder, params);
    // A parameter error still yields one result that carries the message, not an empty list, which
    // is why later checks can index [0]. Its label stays empty, since no valid rework was
    // selected.
    ASSERT_EQ (missing.size(), 1u);
    EXPECT_EQ (missing[0].error, "Missing amount for rework: simplify");
    EXPECT_TRUE (missing[0].label.isEmpty());
    EXPECT_FALSE (missing[0].success);

    params.parameters = juce::var();
    EXPECT_EQ (algorithm.generate (beat, folder, params)[0].error, "Parameters must be an object");

    // Hats only: half time finds no kick or snare, writes the loop unchanged
    // and flags the result as a no-op.
    const auto hats = writeMidi (folder.getChildFile ("hats.mid"), { sequenceOf (everyBar (42, { 0, 4, 8, 12 }, 1)) });
    params.parameters = json ("{\"rework\":\"half_time\"}");
    const auto soft = algorithm.generate (hats, folder, params);
    EXPECT_TRUE (soft[0].success);
    EXPECT_TRUE (soft[0].isNoOp);
    EXPECT_TRUE (soft[0].error.isEmpty());
    EXPECT_EQ (juce::File (soft[0].path).getFileName(), "hats_rhythm_transform_half_time.mid");

    params.parameters = json ("{\"rework\":\"more_hits\", \"amount\": 50}");
    // Two equal runs into the same folder must not overwrite each other, so the paths differ,
    // while the notes have to be identical.
    const auto first = algorithm.generate (beat, folder, params);
    const auto second = algorithm.generate (beat, folder, params);
    ASSERT_TRUE (first[0].success && second[0].success);
    EXPECT_NE (first[0].path, second[0].path);
    // getTrack points into the temporary MidiFile, which lives until the whole comparison has been
    // evaluated.
    EXPECT_EQ (noteOnsOf (*readMidi (juce::File (first[0].path)).getTrack (0)),
               noteOnsOf (*readMidi (juce::File (second[0].path)).getTrack (0)));

    params.parameters = json ("{\"rework\":\"polymeter\", \"amount\": 1}");
    // The kicks on 0, 4 and 12 are uneven enough to walk; the three bars cause the refusal, since
    // neither 2, 4 nor 8 divides 3.
    const auto threeBars = writeMidi (folder.getChildFile ("three.mid"),
                                      { sequenceOf (joined ({ everyBar (36, { 0, 4, 12 }, 3), everyBar (38, { 4 }, 3) })) });
    const auto notLoopable = algorithm.generate (threeBars, folder, params);
    EXPECT_TRUE (notLoopable[0].isNoOp);
    EXPECT_TRUE (notLoopable[0].success);
}
} // namespace RhythmTransformAlgorithmTest
