// Row variations: algorithm choice, seeds, the drum variant search and
// cancelling, with a scripted generator in place of the registry.

#include "MidiFileFixture.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "midistack/MidiStackVariationService.h"

#include <gtest/gtest.h>

namespace MidiStackVariationServiceTest
{
using namespace corvane::test::midistack;
using corvane::test::ScopedLogCapture;
using Service = MidiStackVariationService;

/** Eight drum variants whose files and flags the test sets; single variants
    that succeed and may raise a cancel token while they run. */
struct ScriptedGenerator final : StackVariationGenerator
{
    // Returned as it stands whatever the algorithm or seed, so a position in this list is the
    // variant index that the service searches by.
    std::vector<Variant> all;
    std::vector<int> singleCalls;
    Service::CancelToken raiseDuringColumnCall;
    // Zero-based number of the single call that raises the token; -1 matches no call.
    int raiseOnCall = -1;

    Variant generateSingleVariation (const juce::String& seedPath, const juce::String& algorithmId, int variantIndex,
                                     std::uint64_t) override
    {
        // Recorded first, so size() - 1 is the number of the current call. The call still succeeds
        // after raising the token, as a generator would that is cancelled halfway through its
        // work.
        singleCalls.push_back (variantIndex);
        if ((int) singleCalls.size() - 1 == raiseOnCall && raiseDuringColumnCall != nullptr)
            raiseDuringColumnCall->store (true);
        // The path spells out the seed file and the algorithm, so a test can read from a result
        // which of them the service passed in.
        return { seedPath + "." + algorithmId, "v" + juce::String (variantIndex), true, {}, false };
    }

    Variants generateAllVariations (const juce::String&, const juce::String& algorithmId, std::uint64_t,
                                    const juce::String&, const juce::var&) override
    {
        // The error text is present even when variants succeed, so the service should quote it
        // only when it finds nothing to use.
        return { algorithmId, all, "generator said no" };
    }
};

/** A one-bar beat of the given drum pitches, one per eighth note. */
juce::File writeBeat (const juce::File& file, std::initializer_list<int> pitches)
{
    juce::MidiMessageSequence track;
    // Eight pitches half a beat apart fill the four beats of the bar.
    double beat = 0.0;
    for (int pitch : pitches)
    {
        addNotes (track, 480, { { beat, 0.25, pitch, 100, 10 } });
        beat += 0.5;
    }
    return writeMidiFile (file, 480, { track });
}

TEST (MidiStackVariationService, AlgorithmsBySeedRowAndIntensity)
{
    struct Case { int row, intensity, hint; const char* id; int variant; };
    // The drum cases fit the buckets [0, 2), [2, 5) and [5, 8) for intensities 1 to 3, with the
    // hint wrapping inside the bucket: hint 7 at intensity 2 gives 2 + 7 mod 3 = 3. Intensity 0
    // acts as 1 and 9 as 3, and the hint -4 gives the bucket's first variant. The other rows
    // ignore buckets: their variant is the intensity, held to 1 to 3, minus one. Row 4 has no
    // algorithm, shown by an empty id and -1.
    const Case cases[] = {
        { 0, 2, 7, "drum_mutation", 3 },       { 0, 1, 0, "drum_mutation", 0 },  { 0, 1, 5, "drum_mutation", 1 },
        { 0, 3, -4, "drum_mutation", 5 },      { 0, 0, 1, "drum_mutation", 1 },  { 0, 9, 2, "drum_mutation", 7 },
        { 1, 1, 0, "melodyvariationy", 0 },    { 1, 2, 0, "melodyvariationy", 1 }, { 1, 3, 0, "melodyvariationmarkov", 2 },
        { 2, 2, 0, "melodyvariationmarkov", 1 }, { 2, 3, 0, "chordmelodyshuffle", 2 }, { 3, 3, 0, "melodyvariationmarkov", 2 },
        { 3, -1, 0, "melodyvariationy", 0 },   { 4, 2, 0, "", -1 },
    };
    for (const auto& c : cases)
    {
        const auto choice = Service::chooseAlgorithm (c.row, c.intensity, c.hint);
        EXPECT_EQ (choice.algorithmId, c.id) << c.row << "/" << c.intensity;
        EXPECT_EQ (choice.variantIndex, c.variant) << c.row << "/" << c.intensity << "/" << c.hint;
    }
    EXPECT_EQ (Service::chooseAlgorithmId (2, 3), "chordmelodyshuffle");
    EXPECT_EQ (Service::chooseVariantIndex (0, 2, 7), 3);

    // Column 0 leaves the base seed as it is. Other columns bring in the constant times the
    // column, wrapping in 64 bits, so column -1 must be widened with its sign to give the
    // constant's negative.
    EXPECT_EQ (Service::variationSeed (1234, 0), 1234u);
    EXPECT_EQ (Service::variationSeed (0, 1), 0x9E3779B97F4A7C15ull);
    EXPECT_EQ (Service::variationSeed (0, -1), (std::uint64_t) 0 - 0x9E3779B97F4A7C15ull) << "the column is sign-extended";
    EXPECT_NE (Service::variationSeed (1234, 1), Service::variationSeed (1234, 2));
}

TEST (MidiStackVariationService, DrumsSearchTheirBucketFromTheHintAndAvoidLookAlikes)
{
    corvane::test::ScopedTestHome home;
    const auto seed = writeBeat (home.home().getChildFile ("seed.mid"), { 36, 42, 38, 42, 36, 42, 38, 42 });
    // The same beat under another path, so recognising it as a copy of the seed takes a comparison
    // of the notes and not of the file names.
    const auto sameAsSeed = writeBeat (home.home().getChildFile ("same.mid"), { 36, 42, 38, 42, 36, 42, 38, 42 });
    const auto other = writeBeat (home.home().getChildFile ("other.mid"), { 36, 36, 51, 49, 40, 37, 45, 47 });
    const auto third = writeBeat (home.home().getChildFile ("third.mid"), { 50, 48, 47, 45, 43, 41, 39, 56 });

    auto generator = std::make_shared<ScriptedGenerator>();
    // Every variant starts as a copy of the seed; the lines below replace four of them. Variants 3
    // and 4 point at beats that do differ, so their flags alone rule them out.
    generator->all.resize (8, { sameAsSeed.getFullPathName(), "same", true, {}, false });
    generator->all[3] = { other.getFullPathName(), "noop", true, {}, true };   // first met, but a no-op
    generator->all[4] = { third.getFullPathName(), "failed", false, "boom", false };
    generator->all[2] = { other.getFullPathName(), "fill", true, {}, false };
    generator->all[6] = { third.getFullPathName(), "busy", true, {}, false };

    Service::Request request;
    request.row = 0;
    request.seedPaths = { seed.getFullPathName(), "", "", "" };
    request.baseSeed = 99;
    request.variationHint = 7;
    // Each job is target column, seed column and intensity. Both columns start at 2 + 7 mod 3 = 3
    // and wrap inside [2, 5), which gives the order 3, 4, 2.
    request.jobs = { { 1, 0, 2 }, { 2, 0, 2 } };

    std::vector<Service::CellResult> results;
    ScopedLogCapture log;
    Service (generator).run (request, std::make_shared<std::atomic<bool>> (false), [&] (auto& r) { results.push_back (r); });

    // One result per job is in place as soon as run returns, so the callback has been made during
    // the call.
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[0].variantIndex, 2) << "3 is a no-op, 4 failed, 2 differs from the seed";
    EXPECT_EQ (results[0].label, "fill");
    EXPECT_EQ (results[0].rngSeed, Service::variationSeed (99, 1));
    EXPECT_TRUE (results[0].success);
    EXPECT_TRUE (log.contains ("MidiStackVariationService: col 1 [drum_mutation v2 fill] ok"));

    // Column 2 may not repeat column 1's pick: its bucket is a no-op, a failure
    // and a copy of what was accepted, so the search moves on to [5, 8).
    EXPECT_EQ (results[1].variantIndex, 6);
    // In the second bucket variant 5 copies the seed, and 6 is the first beat unlike both the seed
    // and column 1's pick.
    EXPECT_EQ (results[1].label, "busy");

    // Nothing distinct anywhere: the first successful variant met is used.
    generator->all.assign (8, { sameAsSeed.getFullPathName(), "same", true, {}, false });
    // A no-op still counts as successful, and being first in the search order it is preferred to
    // the plain copies after it.
    generator->all[3].isNoop = true;
    generator->all[3].label = "noop";
    request.jobs = { { 1, 0, 2 } };
    // The callback appends, so results of the earlier run have to go before the next one.
    results.clear();
    Service (generator).run (request, std::make_shared<std::atomic<bool>> (false), [&] (auto& r) { results.push_back (r); });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].variantIndex, 3);
    EXPECT_TRUE (log.contains ("MidiStackVariationService: col 1 [drum_mutation v3 noop (no-op) (bucket exhausted)] ok"));

    // With no successful variant there is no fallback either, but the job still calls back, marked
    // as failed.
    generator->all.assign (8, { "", "", false, "no", false });
    results.clear();
    Service (generator).run (request, std::make_shared<std::atomic<bool>> (false), [&] (auto& r) { results.push_back (r); });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].variantIndex, 3) << "the chooser's variant stays";
    EXPECT_TRUE (log.contains ("MidiStackVariationService: col 1 [drum_mutation] no valid variant (generator said no)"));
}

TEST (MidiStackVariationService, CancellingStopsBeforeTheNextColumn)
{
    auto generator = std::make_shared<ScriptedGenerator>();
    auto token = std::make_shared<std::atomic<bool>> (false);
    generator->raiseDuringColumnCall = token;
    // Calls count from 0 and the jobs run in order, so call 1 belongs to column 1.
    generator->raiseOnCall = 1;   // while column 1 generates

    Service::Request request;
    request.row = 1;
    // These files need not exist: the scripted generator only builds its result path from the
    // string.
    request.seedPaths = { "/lib/bass.mid", "", "/lib/bass2.mid", "" };
    request.baseSeed = 7;
    request.jobs = { { 0, 0, 1 }, { 1, 0, 3 }, { 2, 2, 2 }, { 3, 0, 1 } };

    std::vector<Service::CellResult> results;
    ScopedLogCapture log;
    Service (generator).run (request, token, [&] (auto& r) { results.push_back (r); });
    // The token is looked at between columns. Column 1 was already generating and delivers its
    // result, while columns 2 and 3 make no callback at all.
    ASSERT_EQ (results.size(), 2u) << "column 1 still calls back";
    EXPECT_EQ (results[0].rngSeed, 7u) << "column 0 takes the base seed";
    EXPECT_EQ (results[1].algorithmId, "melodyvariationmarkov");
    EXPECT_EQ (results[1].variantIndex, 2);
    EXPECT_EQ (results[1].path, "/lib/bass.mid.melodyvariationmarkov");
    EXPECT_TRUE (log.contains ("MidiStackVariationService: cancelled before col 2"));
    EXPECT_TRUE (log.contains ("MidiStackVariationService: col 1 [melodyvariationmarkov v2] ok"));

    results.clear();
    request.jobs = { { 2, 1, 1 }, { 3, 0, 1 } };
    request.row = 9;
    // A fresh token is needed because the first one stays raised. The generator does not raise it
    // again, since its call count is already past 1.
    Service (generator).run (request, std::make_shared<std::atomic<bool>> (false), [&] (auto& r) { results.push_back (r); });
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].success);
    // A job that never reaches the generator reports seed 0, although the base seed is 7.
    EXPECT_EQ (results[0].rngSeed, 0u);
    EXPECT_TRUE (log.contains ("MidiStackVariationService: no algorithm for row 9 intensity 1"));

    request.row = 2;
    results.clear();
    Service (generator).run (request, std::make_shared<std::atomic<bool>> (false), [&] (auto& r) { results.push_back (r); });
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].success) << "the seed column is empty";
    // The algorithm is filled in although the job failed for want of a seed file, so a failed
    // result can still name its algorithm.
    EXPECT_EQ (results[0].algorithmId, "melodyvariationy");
    EXPECT_EQ (results[0].rngSeed, 0u);
    EXPECT_TRUE (log.contains ("MidiStackVariationService: seed col 1 has no file"));
    // A failed job does not end the run; the next one has a seed in column 0 and succeeds.
    EXPECT_TRUE (results[1].success);

    results.clear();
    // Without a token the run could not be cancelled, so it stops before the first job and makes
    // no callback, unlike the failures above.
    Service (generator).run (request, nullptr, [&] (auto& r) { results.push_back (r); });
    EXPECT_TRUE (results.empty());
    EXPECT_TRUE (log.contains ("MidiStackVariationService: null cancelToken, aborting"));
}
// One "+Var" press: which columns are made, from which cell, how strongly,
// and the seed base of the row's n-th fill.
TEST (MidiStackVariationService, ThePlanOfARowFillsEmptyColumnsFromTheLeftAndRemakesAFullRowFromColumnZero)
{
    using Jobs = std::vector<std::array<int, 3>>;   // target, seed column, intensity
    struct Case
    {
        const char* what;
        std::array<bool, 4> occupied;
        // -1 stands for no chosen column.
        int seedColumn;
        Jobs jobs;
    };
    // An empty column is seeded by the nearest occupied column to its left, with the distance as
    // intensity: with 0 and 2 occupied, 1 comes from 0 and 3 from 2, both at 1. Without anything
    // to its left it gets no job. A full row keeps column 0 and remakes 1 to 3 with the target
    // column as intensity, even column 2 from itself when that is the chosen one.
    const Case cases[] = {
        { "full row", { true, true, true, true }, -1, { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } } },
        { "full row from a chosen column", { true, true, true, true }, 2, { { 1, 2, 1 }, { 2, 2, 2 }, { 3, 2, 3 } } },
        { "columns 0 and 2", { true, false, true, false }, -1, { { 1, 0, 1 }, { 3, 2, 1 } } },
        { "column 0 alone", { true, false, false, false }, -1, { { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 } } },
        { "column 1 alone: column 0 is never made", { false, true, false, false }, -1, { { 2, 1, 1 }, { 3, 1, 2 } } },
        { "column 3 alone: nothing to its left", { false, false, false, true }, -1, {} },
        { "empty row", { false, false, false, false }, -1, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::array<juce::String, 4> paths;
        for (int column = 0; column < 4; ++column)
            paths[(size_t) column] = c.occupied[(size_t) column] ? "/s/" + juce::String (column) + ".mid" : juce::String();
        const auto request = Service::buildPlan (2, c.occupied, paths, 5, c.seedColumn);
        Jobs jobs;
        for (const auto& job : request.jobs)
            jobs.push_back ({ job.column, job.seedColumn, job.intensity });
        EXPECT_EQ (jobs, c.jobs);
        EXPECT_EQ (request.row, 2u);
        EXPECT_EQ (request.seedPaths, paths);
        // The run number is passed through as the hint, so successive fills of a drum row start
        // their search at different variants.
        EXPECT_EQ (request.variationHint, 5);
    }

    // (run + 1) x 0xC2B2AE3D27D4EB4F, wrapping in 64 bits.
    const std::array<bool, 4> one { true, false, false, false };
    // Only the run changes between calls. Adding 1 to it keeps the first run from ending up with a
    // base seed of 0.
    const auto baseOf = [&] (int run) { return Service::buildPlan (1, one, {}, run, -1).baseSeed; };
    EXPECT_EQ (baseOf (0), 0xC2B2AE3D27D4EB4Full);
    // Twice the constant needs 65 bits; the top one is lost, which leaves this value.
    EXPECT_EQ (baseOf (1), 0x85655C7A4FA9D69Eull);
    EXPECT_EQ (baseOf (2), 0x48180AB7777EC1EDull);
}

} // namespace MidiStackVariationServiceTest
