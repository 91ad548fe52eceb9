// Seeds, names, the generation of one placed variant and the export loop:
// with the real drum_mutation generator where the output matters, and with
// small scripted generators where the loop's stop rules and counts do.

#include "mcp/generation/GenerationCore.h"
#include "mcp/generation/VariationExportRun.h"

#include "mcp/files/FileChecks.h"
#include "support/MidiTestFiles.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>


namespace generation_core_test
{
using namespace corvane::mcp;

/** Two bars of kick, snare and hats on channel 10, sparse enough that
    every drum_mutation edit applies; `extra` adds hits
    so scripted generators can write distinct files. */
void writeGroove (const juce::File& file, int extra = 0)
{
    juce::MidiMessageSequence track;
    // Each hit lasts 60 ticks, half a step, so it ends before the next step begins.
    auto hit = [&track] (int note, double tick) {
        track.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100).withTimeStamp (tick));
        track.addEvent (juce::MidiMessage::noteOff (10, note, (juce::uint8) 0).withTimeStamp (tick + 60));
    };
    for (int bar = 0; bar < 2; ++bar)
        for (int step = 0; step < 16; ++step)
        {
            // A step is 120 ticks and a bar 16 x 120 = 1920. Step 4 of the second bar, for
            // example, falls on 1920 + 480 = 2400.
            const double tick = bar * 1920.0 + step * 120.0;
            // In each bar the kick falls on steps 0 and 8, the snare on 4 and 12, the closed hat
            // on 0, 4, 8 and 12, and one open hat on 14.
            if (step % 8 == 0)
                hit (36, tick);
            if (step % 8 == 4)
                hit (38, tick);
            if (step % 4 == 0)
                hit (42, tick);
            if (step == 14)
                hit (46, tick);
        }
    // The extra hits start at tick 3840, where the two bars end, so they never touch the groove.
    // Each value of extra gives a file with a different number of notes and so different content.
    for (int i = 0; i < extra; ++i)
        hit (49, 3840.0 + i * 120.0);
    // The events must be in time order before updateMatchedPairs links each note-on to its
    // note-off.
    track.sort();
    track.updateMatchedPairs();
    ASSERT_TRUE (corvane::test::writeTrackFile (file, track));
}

// Only the seed file is written in SetUp. workRoot and outDir are just paths, so the code under
// test has to create what it needs there.
class GenerationCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        seed = home.home().getChildFile ("seeds/Groove.mid");
        writeGroove (seed);
        workRoot = home.home().getChildFile ("tmp/corvane-test/corvane_mcp_gen");
        outDir = home.home().getChildFile ("out");
    }

    // A root that does not exist counts as 0, so this can be asked even when a command was refused
    // before it made a folder. Tests expect 0 after success and failure alike.
    int workFolders() const { return workRoot.getNumberOfChildFiles (juce::File::findDirectories, "*"); }

    // Row, column and deadline keep their defaults, and a test that needs them sets them on the
    // returned copy.
    VariantRequest variantRequest (const juce::String& id, int index) const
    {
        VariantRequest r;
        r.seedPath = seed.getFullPathName();
        r.algorithmId = id;
        r.variantIndex = index;
        r.rngSeed = 7;
        r.workRoot = workRoot;
        return r;
    }

    // The count is not checked here, so a test can pass one that is out of range.
    ExportRequest exportRequest (const juce::String& id, int count, std::uint32_t rng = 7) const
    {
        ExportRequest r;
        r.seedPath = seed.getFullPathName();
        r.algorithmId = id;
        r.outDir = outDir.getFullPathName();
        r.count = count;
        r.rngSeed = rng;
        r.workRoot = workRoot;
        return r;
    }

    corvane::test::ScopedTestHome home;
    juce::File seed, workRoot, outDir;
};

TEST (GenerationSeedsAndNames, seedsParseWrapAndNamesKeepOnlySafeCharacters)
{
    struct Case
    {
        double number;
        bool valid;
        std::uint32_t value;
    };
    // 4294967296, one past the largest 32-bit value, is still valid and wraps to 1, while
    // 4294967297 is refused. Zero, fractions, negative numbers and NaN are refused as well.
    const Case cases[] = { { 1, true, 1 },           { 4294967295.0, true, 4294967295u }, { 4294967296.0, true, 1 },
                           { 0, false, 0 },          { 2.5, false, 0 },                   { -3, false, 0 },
                           { 4294967297.0, false, 0 }, { std::nan (""), false, 0 } };
    for (const auto& c : cases)
    {
        const auto parsed = parseRngSeed (c.number);
        EXPECT_EQ (parsed.valid, c.valid) << c.number;
        // The value has no meaning for a refused number, so it is compared only for the valid
        // ones.
        if (c.valid)
        {
            EXPECT_EQ (parsed.value, c.value) << c.number;
        }
    }
    // The largest seed is followed by 1 and not by 0, because 0 is not a valid seed.
    EXPECT_EQ (nextRngSeed (4294967295u), 1u);
    EXPECT_EQ (nextRngSeed (41), 42u);
    // The draws are random, so this samples the rule that 0 is not returned.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE (randomRngSeed(), 0u);

    // Ids are matched with their case, so "Drum_Mutation" is not local although drum_mutation is.
    // The AI id drums_ai is not local either.
    EXPECT_TRUE (isLocalAlgorithm ("motifextractor"));
    for (auto* id : { "shrinkexpand", "mirror", "rhythm_transform", "Drum_Mutation", "drums_ai" })
        EXPECT_FALSE (isLocalAlgorithm (id)) << id;

    const juce::File song ("/x/D\xc3\xa9j\xc3\xa0 Vu.mid");
    const auto hash = juce::String ("0123456789abcdef");
    // The label loses its blanks, percent sign and brackets: "Swing 60% (light)" becomes
    // "Swing60light".
    EXPECT_EQ (exportVariantFileName (juce::File ("/x/Groove.mid"), "drum_mutation", "Swing 60% (light)", hash),
               "Groove__drum_mutation_Swing60light_h0123456789abcdef.mid");
    // Nothing of "%%" survives, and the underscore before the label goes with it, so the name has
    // no gap.
    EXPECT_EQ (exportVariantFileName (juce::File ("/x/Groove.mid"), "drum_mutation", "%%", hash),
               "Groove__drum_mutation_h0123456789abcdef.mid");
    // The seed number is printed unsigned in full, and the extension is .mid even for a source
    // named .MID.
    EXPECT_EQ (stackVariantFileName (juce::File ("/x/Groove.MID"), hash, "motifextractor", 2, 4294967295u),
               "Groove__motifextractor_v2_s4294967295_h0123456789abcdef.mid");
    // Labels are cut to 20 characters, here a to t.
    EXPECT_EQ (sanitiseVariantLabel ("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
}

TEST_F (GenerationCore, aLocalVariantIsPlacedUnderItsStableNameAndItsWorkFolderRemoved)
{
    juce::String placedName;
    bool placedFileExisted = false;
    // The file is looked at inside the callback because its work folder is gone once
    // generateVariant returns. The callback hands back the row it was given and a column of its
    // own, 1.
    const PlaceVariant place = [&] (const juce::File& file, bool rowGiven, int row, bool, int) {
        placedName = file.getFileName();
        placedFileExisted = file.existsAsFile();
        EXPECT_TRUE (rowGiven);
        return PlacementOutcome { true, "loaded", row, 1, {} };
    };
    auto request = variantRequest ("drum_mutation", 0);
    // A row without a column leaves the column to the placement.
    request.rowGiven = true;
    request.row = 2;
    // No generator function is passed, as drum_mutation is a local algorithm and does not need
    // one.
    const auto outcome = generateVariant (request, place, "2.2.6", {});
    ASSERT_EQ (outcome.status, VariantOutcome::generated) << outcome.errorText;
    EXPECT_EQ (outcome.row, 2);
    // The request named no column, so this 1 can only have come from the placement result.
    EXPECT_EQ (outcome.col, 1);
    EXPECT_EQ (outcome.rngSeed, 7u);
    EXPECT_EQ (outcome.seedSize, seed.getSize());
    EXPECT_TRUE (placedFileExisted);
    // The hash in a placed name is that of the seed file, not of the generated one. With index 0
    // and seed 7 it makes the name the same on every run.
    EXPECT_EQ (placedName, "Groove__drum_mutation_v0_s7_h" + hashFileContents (seed) + ".mid");
    EXPECT_EQ (workFolders(), 0);
}

TEST_F (GenerationCore, aSeedThatCannotBeCopiedWholeIsNotGeneratedFrom)
{
    // The 200 extra hits push the seed over the 1024 bytes checked next. A smaller seed would fit
    // under the limit below and be copied whole.
    writeGroove (seed, 200);
    ASSERT_GT (seed.getSize(), 1024);

    // Both generators share this counter, so one check covers the variant path and the export
    // path.
    int runs = 0;
    const VariantGenerator variant = [&runs] (const juce::String&, const juce::String&, std::uint64_t, int, const juce::File&) {
        ++runs;
        return ExportGenerationRun {};
    };
    const ExportGenerator exporter = [&runs] (const juce::String&, const juce::String&, std::uint64_t, const juce::File&) {
        ++runs;
        return ExportGenerationRun {};
    };
    const PlaceVariant place = [] (const juce::File&, bool, int, bool, int) { return PlacementOutcome { true, "loaded", 0, 0, {} }; };

    // The results are declared outside the block so that the checks can run after the file size
    // limit has been lifted.
    VariantOutcome variantOutcome;
    ExportOutcome exportOutcome;
    {
        corvane::test::ScopedFileSizeLimit limit (1024);
        // Both ids are AI ones, so the counting generators passed in are those that would run if
        // the copy were taken for good.
        variantOutcome = generateVariant (variantRequest ("drums_ai", 0), place, "2.2.6", variant);
        exportOutcome = runVariationExport (exportRequest ("custom_ai", 1), "2.2.6", exporter);
    }
    EXPECT_EQ (variantOutcome.status, VariantOutcome::error);
    EXPECT_EQ (variantOutcome.errorText, "could not snapshot seed into work dir");
    EXPECT_EQ (exportOutcome.status, ExportOutcome::error);
    EXPECT_EQ (exportOutcome.errorText, "could not snapshot seed into work dir");
    EXPECT_EQ (runs, 0) << "a generator was handed a cut copy of the seed";
    // The folder that held the incomplete snapshot has to be removed as well.
    EXPECT_EQ (workFolders(), 0);
}

TEST_F (GenerationCore, aVariantThatCannotBeMadeOrPlacedEndsWithItsReasonAndLeavesNoWorkFolder)
{
    int placements = 0;
    const PlaceVariant accept = [&] (const juce::File&, bool, int, bool, int) {
        ++placements;
        return PlacementOutcome { true, "loaded", 0, 0, {} };
    };
    // A refusal with a text of its own: the status and the reason are expected to reach the
    // outcome unchanged.
    const PlaceVariant reject = [&] (const juce::File&, bool, int, bool, int) {
        ++placements;
        return PlacementOutcome { false, "rejected", -1, -1, "cell (2,3) is occupied" };
    };
    // A failure without a text: the outcome must fill in a general one, "placement failed".
    const PlaceVariant failSilently = [&] (const juce::File&, bool, int, bool, int) {
        ++placements;
        return PlacementOutcome { false, "error", -1, -1, {} };
    };

    auto missing = variantRequest ("drum_mutation", 0);
    missing.seedPath = "/nowhere/x.mid";
    auto expired = variantRequest ("drum_mutation", 0);
    // The deadline is already one millisecond in the past when the command starts.
    expired.deadlineMs = juce::Time::currentTimeMillis() - 1;

    struct Case
    {
        VariantRequest request;
        // The callbacks are locals of this test that outlive the table, so pointing at them is
        // enough.
        const PlaceVariant* place;
        int status;
        juce::String error;
        int placements;
    };
    // The placement count shows how far each request got. A bad id, index or seed path never
    // reaches the callback, nor does a passed deadline, which is checked after generation but
    // before placement. Only the last two rows call it, once each. Index 8 is the first one out of
    // range, as the valid ones run from 0 to 7.
    const Case cases[] = {
        { variantRequest ("shrinkexpand", 0), &accept, VariantOutcome::error,
          "unknown or unsupported algorithm_id 'shrinkexpand' (shrinkexpand is excluded: it is a deterministic time-stretch that ignores rng_seed)", 0 },
        { variantRequest ("drum_mutation", -1), &accept, VariantOutcome::error, "variant_index must be >= 0", 0 },
        { missing, &accept, VariantOutcome::error, "seed_path not found or unreadable: /nowhere/x.mid", 0 },
        { variantRequest ("drum_mutation", 8), &accept, VariantOutcome::error, "variant_index 8 out of range (0..7)", 0 },
        { expired, &accept, VariantOutcome::error, "deadline expired after generation; nothing was loaded", 0 },
        { variantRequest ("drum_mutation", 0), &reject, VariantOutcome::rejected, "cell (2,3) is occupied", 1 },
        { variantRequest ("drum_mutation", 0), &failSilently, VariantOutcome::error, "placement failed", 1 },
    };
    for (const auto& c : cases)
    {
        // The callbacks add to one shared counter, so it starts again from zero for each case.
        placements = 0;
        const auto outcome = generateVariant (c.request, *c.place, "2.2.6", {});
        EXPECT_EQ (outcome.status, c.status) << c.error;
        EXPECT_EQ (outcome.errorText, c.error);
        EXPECT_EQ (placements, c.placements) << c.error;
        EXPECT_EQ (workFolders(), 0) << c.error;
    }
}

TEST_F (GenerationCore, anAiGeneratorIsAskedForAtMostEightVariants)
{
    int askedFor = 0;
    const VariantGenerator ai = [&] (const juce::String&, const juce::String&, std::uint64_t, int count, const juce::File&) {
        askedFor = count;
        ExportGenerationRun run;
        run.success = true;
        // The generator claims success and returns as many variants as it was asked for. Their
        // file does not exist, which does not matter here because the index is refused first.
        run.variants.resize ((size_t) count, GeneratedVariant { "/none.mid", "", "", true, false });
        return run;
    };
    // Index 10 would take 11 variants, but the request is capped at 8 and the index then lies
    // outside 0 to 7. The placement callback is empty because the command ends before placing.
    const auto outcome = generateVariant (variantRequest ("drums_ai", 10), {}, "2.2.6", ai);
    EXPECT_EQ (askedFor, 8);
    EXPECT_EQ (outcome.errorText, "variant_index 10 out of range (0..7)");
}

/** A generator whose n-th run writes files chosen by a script. */
struct ScriptedGenerator
{
    /** For each variant of a run: < 0 a no-op, else the extra hits of its file. */
    std::function<std::vector<int> (int run)> script;
    // This is the number of the current run while the script is asked, and it goes up only after
    // the run's files are written.
    int runs = 0;
    // One entry per run, in order, which lets a test follow how the loop steps the seed.
    std::vector<std::uint64_t> seeds;

    ExportGenerationRun operator() (const juce::String&, const juce::String&, std::uint64_t seed, const juce::File& folder)
    {
        seeds.push_back (seed);
        ExportGenerationRun run;
        run.success = true;
        int index = 0;
        for (auto extra : script (runs))
        {
            // The index goes up within this line, so the first file is v0.mid while its label
            // below reads "take 1".
            const auto file = folder.getChildFile ("v" + juce::String (index++) + ".mid");
            // A no-op still writes a file, the plain groove without extra hits. Only the flag set
            // below tells the loop to pass over it.
            writeGroove (file, juce::jmax (0, extra));
            run.variants.push_back ({ file.getFullPathName(), "take " + juce::String (index), "", true, extra < 0 });
        }
        ++runs;
        return run;
    }
};

TEST_F (GenerationCore, theExportLoopStopsOnStagnationAndReportsNoopWhenNothingWasUsable)
{
    // The generator is shared by pointer because a copied callable would count in its own copy,
    // and runs and seeds would stay empty here.
    auto identical = std::make_shared<ScriptedGenerator>();
    identical->script = [] (int) { return std::vector<int> { 1 }; };
    const auto stagnated = runVariationExport (exportRequest ("motifextractor", 3, 4294967295u), "2.2.6",
                                               [identical] (auto&&... a) { return (*identical) (a...); });
    EXPECT_EQ (stagnated.status, ExportOutcome::partial);
    EXPECT_EQ (stagnated.stopReason, "stagnation");
    EXPECT_EQ (stagnated.created, 1);
    // The first run creates the one file. Each of the next eight writes the same content again and
    // adds nothing, so the loop gives up after 1 + 8 = 9 attempts.
    EXPECT_EQ (stagnated.attempts, 9);
    ASSERT_GE (identical->seeds.size(), 2u);
    // The first run uses the requested seed as it is, and the stepping starts with the second.
    EXPECT_EQ (identical->seeds[0], 4294967295u);
    EXPECT_EQ (identical->seeds[1], 1u) << "the seed wraps to 1";

    auto noops = std::make_shared<ScriptedGenerator>();
    noops->script = [] (int) { return std::vector<int> { -1, -1 }; };
    const auto nothing = runVariationExport (exportRequest ("custom_ai", 2), "2.2.6",
                                             [noops] (auto&&... a) { return (*noops) (a...); });
    EXPECT_EQ (nothing.status, ExportOutcome::noop);
    EXPECT_EQ (nothing.stopReason, "");
    // No run gives a usable file here, so eight attempts are the limit from the start. The outcome
    // is a noop and not partial, as not one file was created.
    EXPECT_EQ (nothing.attempts, 8);
    EXPECT_EQ (workFolders(), 0);
}

TEST_F (GenerationCore, theExportLoopPublishesDistinctFilesAndFailsOnABrokenVariant)
{
    auto distinct = std::make_shared<ScriptedGenerator>();
    // Run 0 gives the extra hits 1, 1, 2 and run 1 gives 4, 4, 5, so each run repeats itself once
    // but never an earlier run.
    distinct->script = [] (int run) { return std::vector<int> { run * 3 + 1, run * 3 + 1, run * 3 + 2 }; };
    const auto done = runVariationExport (exportRequest ("custom_ai", 3), "2.2.6",
                                          [distinct] (auto&&... a) { return (*distinct) (a...); });
    ASSERT_EQ (done.status, ExportOutcome::exported) << done.errorText;
    EXPECT_EQ (done.created, 3);
    // The first run yields two distinct files and the second supplies the third, so the loop stops
    // there with the rest of that run unpublished.
    EXPECT_EQ (done.attempts, 2);
    ASSERT_EQ (done.files.size(), 3u);
    EXPECT_EQ (done.files[1].variantIndex, 2) << "the identical second variant was skipped";
    // The third file comes from the second run, whose seed is 7 + 1.
    EXPECT_EQ (done.files[2].rngSeed, 8u);
    EXPECT_EQ (outDir.getNumberOfChildFiles (juce::File::findFiles, "*"), 3);

    // The run as a whole reports success and only its variant fails, and that alone must end the
    // export with an error.
    ExportGenerator broken = [] (const juce::String&, const juce::String&, std::uint64_t, const juce::File&) {
        ExportGenerationRun run;
        run.success = true;
        run.variants.push_back ({ {}, "x", "Cannot write MIDI data", false, false });
        return run;
    };
    const auto failed = runVariationExport (exportRequest ("custom_ai", 1), "2.2.6", broken);
    EXPECT_EQ (failed.status, ExportOutcome::error);
    EXPECT_EQ (failed.errorText, "variant failed: Cannot write MIDI data");

    auto expired = exportRequest ("custom_ai", 2);
    // The deadline is 200 ms away and the generator sleeps for 300 ms, so it passes during the
    // first run. That run's files, with 7 and 8 extra hits, are new, so they would have been
    // published had they come in time.
    expired.deadlineMs = juce::Time::currentTimeMillis() + 200;
    ExportGenerator slow = [&distinct] (const juce::String& p, const juce::String& id, std::uint64_t s, const juce::File& f) {
        juce::Thread::sleep (300);
        return (*distinct) (p, id, s, f);
    };
    const auto late = runVariationExport (expired, "2.2.6", slow);
    EXPECT_EQ (late.stopReason, "deadline");
    EXPECT_EQ (late.created + late.existing, 0) << "the late run's variants are discarded";
    // The late run still counts as an attempt.
    EXPECT_EQ (late.attempts, 1);

    // The upper bound is 64, so 65 is the first count refused.
    EXPECT_EQ (runVariationExport (exportRequest ("drum_mutation", 65), "2.2.6", {}).errorText, "count out of range (1..64)");
    EXPECT_EQ (workFolders(), 0);
}

TEST_F (GenerationCore, aDrumMutationExportIsNamedByLabelAndARerunFindsEveryFilePresent)
{
    const auto first = runVariationExport (exportRequest ("drum_mutation", 3, 11), "2.2.6", {});
    ASSERT_EQ (first.status, ExportOutcome::exported) << first.errorText;
    ASSERT_FALSE (first.files.empty());
    const auto name = juce::File (first.files[0].path).getFileName();
    EXPECT_TRUE (name.startsWith ("Groove__drum_mutation_less_hats_h")) << name;
    // An exported name carries the hash of the generated file, unlike a placed variant's name,
    // which carries that of the seed.
    EXPECT_EQ (name, "Groove__drum_mutation_less_hats_h" + first.files[0].contentHash + ".mid");

    // The same seed, 11, gives the same content and so the same names, and every file is found in
    // place.
    const auto again = runVariationExport (exportRequest ("drum_mutation", 3, 11), "2.2.6", {});
    // Finding all the files there still counts as exported, with nothing created and three
    // existing.
    ASSERT_EQ (again.status, ExportOutcome::exported) << again.errorText;
    EXPECT_EQ (again.created, 0);
    EXPECT_EQ (again.existing, 3);
    for (const auto& f : again.files)
        EXPECT_TRUE (f.preexisting) << f.path;
    EXPECT_EQ (outDir.getNumberOfChildFiles (juce::File::findFiles, "*"), 3);
}
} // namespace generation_core_test
