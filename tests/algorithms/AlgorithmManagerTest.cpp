/*
 * Exercises AlgorithmManager on its own: what it lists, how it finds tags, how it replaces an
 * algorithm, and how it turns bad input, failed results and exceptions into outcomes and log
 * lines. Two stub algorithms keep the music out of the way: one throws, the other records its
 * arguments and returns one success and one failure. The fixture gives its tests a scoped test
 * home and a small drum file as the source. Tests that read the log set up the logger first and
 * start the capture second.
 */
#include "DrumTestFiles.h"

#include "algorithms/AlgorithmManager.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/OwnerOnly.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace AlgorithmManagerTest
{
using namespace corvane::test::drums;

// Fails by throwing rather than by returning a failed result, so a test can see which manager
// calls catch and which let the exception through.
class ThrowingAlgorithm final : public BaseAlgorithm
{
public:
    // Differs from the display name only in case, which is enough for the replacement test to tell
    // which of the two serves as the short tag.
    juce::String getId() const override { return "thrower"; }
    juce::String getDisplayName() const override { return "Thrower"; }
    int getDefaultVariationCount() const override { return 1; }
    bool takesParameters() const override { return false; }
    std::vector<VariationResult> generate (const juce::File&, const juce::File&, const AlgorithmParameters&) const override
    {
        throw std::runtime_error ("boom");
    }
};

/** Records what it was given and writes nothing. */
class RecordingAlgorithm final : public BaseAlgorithm
{
public:
    juce::String getId() const override { return "recorder"; }
    juce::String getDisplayName() const override { return "Recorder"; }
    int getDefaultVariationCount() const override { return 2; }
    bool takesParameters() const override { return true; }
    std::vector<VariationResult> generate (const juce::File&, const juce::File& folder, const AlgorithmParameters& p) const override
    {
        lastFolder = folder;
        lastSeed = p.seed;
        lastParameters = p.parameters;
        // A juce::var shares its DynamicObject by reference, so this write reaches everyone who
        // holds the same object. If the manager handed over the caller's object, the caller would
        // find "added" in it. With void parameters the pointer is null and nothing is written.
        if (auto* o = p.parameters.getDynamicObject())
            o->setProperty ("added", 1);
        // The path need not exist: the tests read the flags and error texts and never open the
        // file.
        VariationResult ok { "/x/a.mid", "a", true, {}, false };
        VariationResult failed { {}, "b", false, "did not work", false };
        return { ok, failed };
    }
    // generate() is const, so the record has to be mutable. Each run overwrites the one before.
    mutable juce::File lastFolder;
    mutable std::uint64_t lastSeed = 0;
    mutable juce::var lastParameters;
};

struct ManagerFixture : ::testing::Test
{
    // Must stay declared before folder: members initialise in declaration order, and folder's
    // initialiser asks home for its path.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("work");
    juce::File beat;

    void SetUp() override
    {
        folder.createDirectory();
        // In General MIDI numbering 36 is a bass drum, 38 a snare and 42 a closed hi-hat, so this
        // is a plain beat for the drum generator to work on.
        beat = writeMidi (folder.getChildFile ("beat.mid"),
                          { sequenceOf (joined ({ everyBar (36, { 0, 8 }, 4), everyBar (38, { 4, 12 }, 4),
                                                  everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, 4) })) });
    }
};

TEST (AlgorithmManager, ListsTheNineBuiltInsInIdTextOrderWithTheirIdentity)
{
    AlgorithmManager manager;
    const auto rows = manager.listAlgorithms();

    struct Row { const char* id; const char* name; int count; bool params; const char* tag; };
    // Rows are compared by position, so a new built-in has to go in at its place in id order, not
    // at the end. For example "melodyvariationmarkov" comes before "melodyvariationy" because m
    // sorts before y.
    const Row expected[] = {
        { "bassfromchord", "Bass from Chord", 8, false, "BassFromChord" },
        { "chordmelodyshuffle", "Shuffle Chords, Melodies or Drums", 3, false, "ChordMelodyShuffle" },
        { "drum_mutation", "Drum Mutation", 8, false, "DrumMut" },
        { "melodyvariationmarkov", "Melody Variation Markov", 3, false, "MelodyVariationMarkov" },
        { "melodyvariationy", "Melody Variation Y", 3, false, "MelodyVariationY" },
        { "mirror", "Mirror", 1, true, "Mirror" },
        { "motifextractor", "Motif Extractor", 1, true, "MotifExtract" },
        { "rhythm_transform", "Rhythm Transform", 1, true, "rhythm_transform" },
        { "shrinkexpand", "Shrink or Expand", 1, true, "ShrinkExpand" },
    };

    // Has to stop the test on a mismatch, since the loop uses the row index to read the table too.
    ASSERT_EQ (rows.size(), std::size (expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (rows[i].id, expected[i].id);
        EXPECT_EQ (rows[i].displayName, expected[i].name);
        EXPECT_EQ (rows[i].defaultVariationCount, expected[i].count);
        EXPECT_EQ (rows[i].takesParameters, expected[i].params);
        // No single rule leads from id to tag: "drum_mutation" gives "DrumMut" while
        // "rhythm_transform" stays as it is. Each pair is therefore spelled out.
        EXPECT_EQ (manager.getShortTag (expected[i].id), expected[i].tag);
    }
}

TEST (AlgorithmManager, ShortTagsOfUnregisteredIds)
{
    AlgorithmManager manager;
    // These three ids have tags although they are not among the nine listed algorithms, so a tag
    // does not prove that the id can be run.
    EXPECT_EQ (manager.getShortTag ("trio_ai"), "AITrio");
    EXPECT_EQ (manager.getShortTag ("drums_ai"), "AIDrums");
    EXPECT_EQ (manager.getShortTag ("melody_ai_chords"), "AIChordsImprov");
    EXPECT_EQ (manager.getShortTag ("xyz"), "UnknownAlgorithm");
    // Ids are matched with case: "trio_ai" is known, this spelling is not.
    EXPECT_EQ (manager.getShortTag ("Trio_AI"), "UnknownAlgorithm");
}

TEST (AlgorithmManager, RegisterExternalReplacesABuiltInAndLogs)
{
    AlgorithmManager manager;
    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;
    // The key and the object's own id differ on purpose. The object is filed under "mirror" but
    // calls itself "thrower", so the checks below show which one is used where.
    manager.registerExternal ("mirror", std::make_unique<ThrowingAlgorithm>());

    EXPECT_TRUE (log.contains ("AlgorithmManager: registered external algorithm mirror"));
    EXPECT_EQ (manager.listAlgorithms().size(), 9u);
    // The tag follows the replacement's getId(), neither the key nor the built-in's "Mirror". The
    // count of nine above shows that the entry was replaced and not added.
    EXPECT_EQ (manager.getShortTag ("mirror"), "thrower");
}

TEST_F (ManagerFixture, SingleVariationRefusesUnknownIdsAndMissingSources)
{
    AlgorithmManager manager;
    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;

    auto unknown = manager.generateSingleVariation (beat.getFullPathName(), "nope", 0, 1);
    EXPECT_FALSE (unknown.success);
    EXPECT_EQ (unknown.algorithmId, "nope");
    EXPECT_EQ (unknown.error, "Unknown algorithm: nope");

    // The folder exists, so existence alone is not enough: the source has to be a file.
    auto aFolder = manager.generateSingleVariation (folder.getFullPathName(), "drum_mutation", 0, 1);
    EXPECT_EQ (aFolder.error, "Source file not found: " + folder.getFullPathName());
    EXPECT_TRUE (log.contains ("AlgorithmManager::generateSingleVariation: Source file not found: "));

    // A beat.mid does lie in the folder passed for output, yet the bare name is not looked up
    // there. The outcome reports seed 0, not the 1 passed in, because no run took place.
    auto relative = manager.generateAllVariations ("beat.mid", "drum_mutation", 1, folder, {});
    EXPECT_EQ (relative.error, "Source file not found: beat.mid");
    EXPECT_EQ (relative.seed, 0u);
}

TEST_F (ManagerFixture, SingleVariationOutOfRangeStillWritesEveryVariant)
{
    AlgorithmManager manager;
    const auto outputs = AlgorithmManager::getDefaultOutputFolder();
    // Clears earlier files so that the count below covers this test's runs only.
    outputs.deleteRecursively();

    // The two nearest misses around the valid indices 0 to 7.
    for (int index : { 8, -1 })
    {
        auto outcome = manager.generateSingleVariation (beat.getFullPathName(), "drum_mutation", index, 77);
        EXPECT_FALSE (outcome.success);
        EXPECT_EQ (outcome.error, "Variant index " + juce::String (index) + " out of range (got 8 results)");
    }
    // Two runs of eight files each. The files are written even though the index is refused, and
    // the second run does not overwrite the first despite the same seed.
    EXPECT_EQ (outputs.findChildFiles (juce::File::findFiles, false, "*.mid").size(), 16);

    // The index counts from zero, so 5 picks the sixth variant.
    auto chosen = manager.generateSingleVariation (beat.getFullPathName(), "drum_mutation", 5, 77);
    EXPECT_TRUE (chosen.success);
    EXPECT_EQ (chosen.label, "skeleton");
    EXPECT_TRUE (juce::File (chosen.path).existsAsFile());
}

TEST_F (ManagerFixture, DefaultOutputFolderIsPrivateToTheUser)
{
    const auto outputs = AlgorithmManager::getDefaultOutputFolder();
    EXPECT_EQ (outputs.getFileName(), "corvane_variations");
    EXPECT_TRUE (outputs.isDirectory());
    EXPECT_TRUE (corvane::platform::OwnerOnly::isOwnerOnly (outputs));
    EXPECT_NE (outputs.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));
}

TEST_F (ManagerFixture, AllVariationsPassesSeedFolderAndAShallowCopyOfTheParameters)
{
    AlgorithmManager manager;
    auto recorder = std::make_unique<RecordingAlgorithm>();
    // Taken before the move, as the unique_ptr is empty afterwards. It stays valid while the
    // manager keeps the algorithm registered.
    auto* seen = recorder.get();
    manager.registerExternal ("recorder", std::move (recorder));

    auto* object = new juce::DynamicObject();
    object->setProperty ("count", 3);
    // The var takes a counted reference, which keeps object alive for the check further down.
    const juce::var parameters (object);
    // Neither level exists yet, so the manager has to create the whole path.
    const auto target = folder.getChildFile ("new/deeper");

    auto outcome = manager.generateAllVariations (beat.getFullPathName(), "recorder", 4242, target, parameters);
    // Success here speaks for the run as a whole: it holds although the second result failed.
    EXPECT_TRUE (outcome.success);
    EXPECT_EQ (outcome.seed, 4242u);
    EXPECT_EQ (seen->lastSeed, 4242u);
    EXPECT_EQ (seen->lastFolder, target);
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ ((int) seen->lastParameters["count"], 3);
    EXPECT_FALSE (object->hasProperty ("added")) << "the algorithm must get its own top-level object";
    ASSERT_EQ (outcome.results.size(), 2u);
    EXPECT_EQ (outcome.results[1].error, "did not work");

    // Seed 0 asks the manager to pick one, which must come out between 1 and 16777215. An empty
    // folder means the default one, and void parameters stay void instead of becoming an empty
    // object.
    auto unseeded = manager.generateAllVariations (beat.getFullPathName(), "recorder", 0, {}, {});
    EXPECT_NE (unseeded.seed, 0u);
    EXPECT_LT (unseeded.seed, 1u << 24);
    EXPECT_EQ (seen->lastFolder, AlgorithmManager::getDefaultOutputFolder());
    EXPECT_TRUE (seen->lastParameters.isVoid());
}

TEST_F (ManagerFixture, ExceptionsBecomeErrorsExceptInTheBatchCall)
{
    AlgorithmManager manager;
    manager.registerExternal ("thrower", std::make_unique<ThrowingAlgorithm>());
    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;

    auto all = manager.generateAllVariations (beat.getFullPathName(), "thrower", 1, folder, {});
    EXPECT_FALSE (all.success);
    EXPECT_EQ (all.error, "Exception in algorithm: boom");
    EXPECT_TRUE (log.contains ("AlgorithmManager::generateAllVariations: Exception in algorithm: boom"));

    auto single = manager.generateSingleVariation (beat.getFullPathName(), "thrower", 0, 1);
    EXPECT_EQ (single.error, "Exception in algorithm: boom");

    // Callers of the batch call have to catch for themselves: it passes on the algorithm's
    // exception, where the two calls above return it as error text.
    EXPECT_THROW (manager.generate (beat.getFullPathName(), "thrower", {}), std::runtime_error);
}

TEST_F (ManagerFixture, BatchCallSummarisesAndLogsFailures)
{
    AlgorithmManager manager;
    manager.registerExternal ("recorder", std::make_unique<RecordingAlgorithm>());
    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;

    // An unknown id gives an empty list here and no error row, so the log line is the only trace
    // of the reason.
    EXPECT_TRUE (manager.generate (beat.getFullPathName(), "missing", {}).empty());
    EXPECT_TRUE (log.contains ("AlgorithmManager: Unknown algorithm: missing"));

    const auto rows = manager.generate (beat.getFullPathName(), "recorder", {});
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].algorithmId, "recorder");
    EXPECT_TRUE (rows[0].success);
    EXPECT_FALSE (rows[1].success);
    EXPECT_TRUE (log.contains ("AlgorithmManager: did not work"));
}

TEST_F (ManagerFixture, GeneratorsThatNeedParametersRefuseARunWithout)
{
    AlgorithmManager manager;
    auto outcome = manager.generateAllVariations (beat.getFullPathName(), "mirror", 1, folder, {});
    // The manager does not check parameters itself in this case: the run counts as done, and the
    // refusal sits in the single result row.
    EXPECT_TRUE (outcome.success);
    ASSERT_EQ (outcome.results.size(), 1u);
    EXPECT_FALSE (outcome.results[0].success);
    EXPECT_EQ (outcome.results[0].error, "Parameters must be an object");
}
} // namespace AlgorithmManagerTest
