/*
 * Checks what a variation batch asks of its generators and what it leaves on disk. The first two
 * tests run the built-in algorithms on a small MIDI file. The others go through Rig, which hands
 * the batch a registry of ScriptedGenerator objects whose variants the test lists; each generator
 * logs its calls in a Calls record shared with the Rig, so a test can compare what was asked for
 * with the files returned. Building a Rig empties the transforms folder, which is shared by the
 * tests, so it has to come before the run whose files are counted.
 */
#include "master/variations/VariationBatch.h"

#include "algorithms/AlgorithmManager.h"
#include "foundation/AppDataFolders.h"
#include "master/LibraryTestSupport.h"
#include "platform/files/OwnerOnly.h"
#include "support/MidiTestFiles.h"

#include <gtest/gtest.h>

namespace
{
// The space in the file name is carried into the expected output names. A failed write is reported
// with EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one.
juce::File batchSourceFile()
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("batch-source/My Riff.mid");
    EXPECT_TRUE (corvane::test::writeBeatsFile (file, 16, 1, 60));
    return file;
}
} // namespace

TEST (VariationBatch, MethodsRunInOrderIntoTheTransformsFolderAndMissingModelsAreNamed)
{
    const auto source = batchSourceFile();
    VariationBatchRequest request;
    request.sourcePath = source.getFullPathName();
    request.algorithmIds = { "shrinkexpand", "mirror", "no_such_model" };
    request.expansionFactor = "2.0x";
    // The raw pointer is not a leak: DynamicObject is reference counted, and the juce::var made
    // from it below takes it over. It must not be deleted by hand.
    auto* mirror = new juce::DynamicObject();
    mirror->setProperty ("types", juce::Array<juce::var> { "pitch", "time" });
    mirror->setProperty ("axis", "rangecenter");
    mirror->setProperty ("scale", "inkey");
    request.mirrorParams = juce::var (mirror);

    // No registry factory is passed, so the built-in algorithms run. The unknown id is reported in
    // unavailableIds and does not stop the two methods before it.
    const auto batch = generateVariationBatch (request);
    EXPECT_EQ (batch.unavailableIds, juce::StringArray ("no_such_model"));
    ASSERT_EQ (batch.files.size(), 3u) << "one shrink file and one file per Mirror mode";
    EXPECT_EQ (batch.files[0].algorithmId, "shrinkexpand");
    // Files come in the order of the requested ids: index 0 is the shrink, and 1 and 2 are the
    // Mirror modes "pitch" and "time".
    EXPECT_EQ (batch.files[2].algorithmId, "mirror");

    const auto transforms = getTransformsFolder (getAppDataRoot());
    for (const auto& file : batch.files)
    {
        const juce::File made (file.path);
        EXPECT_TRUE (made.existsAsFile());
        EXPECT_EQ (made.getParentDirectory(), transforms);
        EXPECT_TRUE (made.getFileName().startsWith ("My Riff_" + file.algorithmId)) << made.getFileName();
    }
    EXPECT_EQ (transforms.findChildFiles (juce::File::findDirectories, false).size(), 0) << "the scratch folder is left";
}

TEST (VariationBatch, DrumVariationKeepsTheLastCountAndAMissingSourceMakesNothing)
{
    const auto source = batchSourceFile();
    VariationBatchRequest request;
    request.sourcePath = source.getFullPathName();
    request.algorithmIds = { "drum_mutation" };
    request.count = 2;
    const auto batch = generateVariationBatch (request);
    EXPECT_EQ (batch.files.size(), 2u);

    // The request is reused with just the path changed, so the missing file alone explains the
    // empty result.
    request.sourcePath = source.getSiblingFile ("gone.mid").getFullPathName();
    const auto none = generateVariationBatch (request);
    EXPECT_TRUE (none.sourceMissing);
    EXPECT_TRUE (none.files.empty());

    // The flag is up before the call starts, and the path points to the existing source again, so
    // the empty result comes from the flag and not from a missing file.
    auto stop = std::make_shared<std::atomic<bool>> (true);
    request.sourcePath = source.getFullPathName();
    request.stop = stop;
    EXPECT_TRUE (generateVariationBatch (request).files.empty()) << "a raised stop flag runs no method";
}

// The call's own rules, with generators the tests control: what each method
// is asked for, which variants are kept, where the generators write, names,
// the stop flag and the activity events.
namespace variation_batch_test
{
// Filled by position in the tables below: { "", false } is a variant without a file and { "",
// true, file } one that reports a given file. Changing the member order would change what those
// tables mean.
struct Variant
{
    juce::String label;
    bool writeFile = true;  // false: reported as made, but no file exists
    juce::File reported {}; // when set, this file is reported instead of one in the folder
};

/** Writes the variants it is told to and remembers how it was called. */
class ScriptedGenerator final : public BaseAlgorithm
{
public:
    // The three vectors grow together, one entry for each generate call, so an index means the
    // same call in all of them. The generators of a Rig share one record, which makes the entries
    // follow the order in which the methods ran. It is held by shared_ptr because the registry
    // owns the generators, while the test reads the record after the run.
    struct Calls
    {
        std::vector<juce::var> parameters;
        std::vector<juce::File> folders;
        // Noted during the call, since the folder is gone by the time the test can look.
        std::vector<bool> folderWasPrivate;
    };

    // A null stopWhileRunning, the default, means that the generator raises no flag.
    ScriptedGenerator (juce::String idToUse, std::vector<Variant> variantsToMake, std::shared_ptr<Calls> callLog,
                       std::shared_ptr<std::atomic<bool>> stopWhileRunning = {})
        : id (std::move (idToUse)), variants (std::move (variantsToMake)), calls (std::move (callLog)),
          stopOnRun (std::move (stopWhileRunning))
    {
    }

    juce::String getId() const override { return id; }
    juce::String getDisplayName() const override { return id; }
    int getDefaultVariationCount() const override { return (int) variants.size(); }
    // The answer is yes for every id, so the void parameters seen by the drum mutation test are
    // not caused by a generator that declines them.
    bool takesParameters() const override { return true; }

    // The method is const in the base class, so what it records goes through the shared pointers
    // and not into members of its own.
    std::vector<VariationResult> generate (const juce::File&, const juce::File& folder,
                                           const AlgorithmParameters& params) const override
    {
        calls->parameters.push_back (params.parameters);
        calls->folders.push_back (folder);
        calls->folderWasPrivate.push_back (corvane::platform::OwnerOnly::isPrivateToCurrentUser (folder));
        // Raised before the files are written, and the full result is still returned. The batch
        // therefore has to look at the flag again once generate is back, or it would store these
        // variants.
        if (stopOnRun != nullptr)
            stopOnRun->store (true);
        std::vector<VariationResult> made;
        // Without a count all variants are made. A count of 3 out of 10 makes the first 3, while
        // void parameters have no "count" property and give the whole list.
        const int wanted = params.parameters.hasProperty ("count") ? (int) params.parameters["count"]
                                                                   : (int) variants.size();
        // The smaller number is the bound, so a count above the list's length cannot index past
        // its end.
        for (int i = 0; i < juce::jmin (wanted, (int) variants.size()); ++i)
        {
            const auto& variant = variants[(size_t) i];
            // The index keeps the files apart when two variants have the same label or none.
            const auto file = variant.reported != juce::File() ? variant.reported
                                                                 : folder.getChildFile (id + "_" + juce::String (i) + ".mid");
            // A reported file belongs to the test and is left untouched. The four bytes are enough
            // because these tests look at names, counts and places, not at the music.
            if (variant.writeFile && variant.reported == juce::File())
                file.replaceWithText ("MThd");
            // The result claims success even when no file was written, which leaves it to the
            // batch to notice the gap.
            made.push_back ({ file.getFullPathName(), variants[(size_t) i].label, true, {}, false });
        }
        return made;
    }

private:
    juce::String id;
    std::vector<Variant> variants;
    std::shared_ptr<Calls> calls;
    std::shared_ptr<std::atomic<bool>> stopOnRun;
};

// Set generators, and stopWhileRunning if needed, before calling run, which builds its registry
// from them at that moment.
struct Rig
{
    juce::File source = batchSourceFile();
    std::shared_ptr<ScriptedGenerator::Calls> calls = std::make_shared<ScriptedGenerator::Calls>();
    std::vector<std::pair<juce::String, std::vector<Variant>>> generators;
    std::shared_ptr<std::atomic<bool>> stopWhileRunning;

    // File counts in the tests start from zero because of this. A second Rig also deletes what the
    // first one produced, so paths from an earlier batch are no longer valid then.
    Rig()
    {
        getTransformsFolder (getAppDataRoot()).deleteRecursively();
    }

    // The request is taken by value, so filling in the path does not alter the caller's copy and
    // the same request can be run again.
    VariationBatchResult run (VariationBatchRequest request) const
    {
        if (request.sourcePath.isEmpty())
            request.sourcePath = source.getFullPathName();
        // The factory's stop argument is unused: the scripted generators get the Rig's own flag,
        // which they raise instead of watch. Each run gets new generators with copies of the
        // variants, but they all write to the same call record.
        return generateVariationBatch (request, [this] (std::shared_ptr<const std::atomic<bool>>) {
            auto registry = std::make_unique<AlgorithmManager>();
            for (const auto& [id, variants] : generators)
                registry->registerExternal (id, std::make_unique<ScriptedGenerator> (id, variants, calls,
                                                                                     stopWhileRunning));
            return registry;
        });
    }

    // labelled (3) gives v0, v1 and v2, each with a file. The number in the label shows which
    // variants were kept and in what order.
    static std::vector<Variant> labelled (int n)
    {
        std::vector<Variant> made;
        for (int i = 0; i < n; ++i)
            made.push_back ({ "v" + juce::String (i) });
        return made;
    }
};

juce::StringArray labelsOf (const VariationBatchResult& batch)
{
    juce::StringArray labels;
    for (const auto& file : batch.files)
        labels.add (file.label);
    return labels;
}
} // namespace variation_batch_test

TEST (VariationBatch, CountIsLimitedToOneToEightAndEachMethodGetsItsOwnParameters)
{
    using namespace variation_batch_test;
    struct Case
    {
        int requested;
        int given;
    };
    // Both ends are covered: 0 is raised to 1, 3 passes unchanged and 12 is lowered to 8.
    for (const auto c : { Case { 0, 1 }, Case { 3, 3 }, Case { 12, 8 } })
    {
        Rig rig;
        // Ten variants are more than the limit of 8, so the number of files shows the count passed
        // on and not a generator running dry. Mirror gets two because it is sent no count and
        // makes its whole list.
        rig.generators = { { "melodyvariationy", Rig::labelled (10) }, { "shrinkexpand", Rig::labelled (10) },
                           { "motifextractor", Rig::labelled (10) }, { "melody_ai_attention", Rig::labelled (10) },
                           { "mirror", Rig::labelled (2) } };
        VariationBatchRequest request;
        request.algorithmIds = { "melodyvariationy", "shrinkexpand", "motifextractor", "melody_ai_attention", "mirror" };
        request.count = c.requested;
        request.expansionFactor = "1.5x";
        request.arrangement = "ABAB";
        request.temperature = 0.7;
        auto* mirror = new juce::DynamicObject();
        mirror->setProperty ("axis", "rangecenter");
        request.mirrorParams = juce::var (mirror);
        const auto batch = rig.run (request);

        // The name covers the whole call record. Its entries follow algorithmIds, so index 0 is
        // melodyvariationy and index 4 is mirror.
        const auto& parameters = *rig.calls;
        // Has to be an ASSERT: with fewer calls the references below would reach past the end of
        // the vector.
        ASSERT_EQ (parameters.parameters.size(), 5u);
        const auto& melody = parameters.parameters[0];
        const auto& shrink = parameters.parameters[1];
        const auto& motif = parameters.parameters[2];
        const auto& ai = parameters.parameters[3];
        const auto& mirrored = parameters.parameters[4];
        EXPECT_EQ ((int) melody["count"], c.given) << "count " << c.requested;
        EXPECT_FALSE (melody.hasProperty ("temperature")) << "only the AI methods take one";
        EXPECT_EQ ((int) shrink["count"], 1) << "the shrink always makes one";
        EXPECT_EQ (shrink["expansionFactor"].toString(), "1.5x");
        EXPECT_EQ (motif["arrangement"].toString(), "ABAB");
        EXPECT_EQ ((int) motif["count"], c.given);
        EXPECT_DOUBLE_EQ ((double) ai["temperature"], 0.7);
        EXPECT_EQ ((int) ai["count"], c.given);
        EXPECT_EQ (mirrored["axis"].toString(), "rangecenter") << "the request's own object";
        EXPECT_FALSE (mirrored.hasProperty ("count"));
        // Three methods follow the count, the shrink adds 1 and Mirror 2: 6 files for a request of
        // 0, 12 for 3 and 27 for 12.
        EXPECT_EQ ((int) batch.files.size(), 3 * c.given + 1 + 2) << "count " << c.requested;
    }
}

// The generator makes all 8 variants, v0 to v7, and the batch cuts the list afterwards. With a
// count of 3 the first five are dropped and the rest keep their order.
TEST (VariationBatch, DrumMutationKeepsItsLastVariantsInOrder)
{
    using namespace variation_batch_test;
    Rig rig;
    rig.generators = { { "drum_mutation", Rig::labelled (8) } };
    VariationBatchRequest request;
    request.algorithmIds = { "drum_mutation" };
    request.count = 3;
    const auto batch = rig.run (request);
    EXPECT_TRUE (rig.calls->parameters.at (0).isVoid()) << "the drum mutation makes its own full set";
    EXPECT_EQ (labelsOf (batch), juce::StringArray ({ "v5", "v6", "v7" }));
}

TEST (VariationBatch, NamesTellSourceMethodLabelAndRunAndNeverReplaceEachOther)
{
    using namespace variation_batch_test;
    Rig rig;
    rig.source = rig.source.getSiblingFile ("My Song!.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (rig.source, 8));
    // Two unlabelled variants would share one name; the third is reported
    // as made but its file never appeared.
    rig.generators = { { "mirror", { { "" }, { "" }, { "", false } } },
                       { "melodyvariationy", { { "Call & Response (soft)" } } } };
    VariationBatchRequest request;
    request.sourcePath = rig.source.getFullPathName();
    request.algorithmIds = { "mirror", "melodyvariationy" };
    // Created before the run so that the line about the skipped variant is caught.
    corvane::test::master::LibraryLogCapture log;
    const auto batch = rig.run (request);

    // Four variants were reported and one had no file, which leaves three.
    ASSERT_EQ (batch.files.size(), 3u);
    // The token is the part after the last underscore. It is taken from the first file because the
    // second ends in "_2", which would be cut out in its place.
    const auto token = juce::File (batch.files[0].path).getFileNameWithoutExtension().fromLastOccurrenceOf ("_", false, false);
    EXPECT_EQ (token.length(), 8);
    EXPECT_TRUE (token.containsOnly ("0123456789abcdef")) << token;
    // An empty label adds no part of its own, so there is no double underscore between the method
    // and the token.
    EXPECT_EQ (juce::File (batch.files[0].path).getFileName(), "My Song!_mirror_" + token + ".mid");
    EXPECT_EQ (juce::File (batch.files[1].path).getFileName(), "My Song!_mirror_" + token + "_2.mid");
    // Dropping the "&" leaves two spaces side by side, hence the two underscores; the brackets go
    // without a trace. The "!" in the source name stays.
    EXPECT_EQ (juce::File (batch.files[2].path).getFileName(), "My Song!_melodyvariationy_Call__Response_soft_" + token + ".mid");
    EXPECT_EQ (log.count ("Variations skipped result for mirror: temp output missing or failed"), 1);

    const auto transforms = getTransformsFolder (getAppDataRoot());
    // No half-finished copy may remain beside the results. The next check counts every file in the
    // folder, so a leftover under another name would show up there.
    EXPECT_EQ (transforms.findChildFiles (juce::File::findFiles, false, "*.tmp-*").size(), 0);
    EXPECT_EQ (transforms.findChildFiles (juce::File::findFiles, false).size(), 3);
}

TEST (VariationBatch, ALongMultibyteSourceNameIsCutSoEveryNameFits255Bytes)
{
    using namespace variation_batch_test;
    Rig rig;
    // 80 characters of three bytes each: 240 bytes, the most fileStemForOutput keeps.
    const auto stem = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe9\x9f\xb3")), 80);
    rig.source = rig.source.getSiblingFile (stem + ".mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (rig.source, 8));
    // The label is 80 characters long and is expected whole in the name, so the room has to come
    // from the stem.
    const auto label = juce::String::repeatedString ("L", 80);
    rig.generators = { { "melodyvariationmarkov", { { label }, { label } } } };
    VariationBatchRequest request;
    request.sourcePath = rig.source.getFullPathName();
    request.algorithmIds = { "melodyvariationmarkov" };
    request.count = 2;
    const auto batch = rig.run (request);

    ASSERT_EQ (batch.files.size(), 2u);
    // The longest name, "_99" included, keeps 255 - 119 bytes of the stem:
    // 45 whole characters.
    const auto kept = stem.substring (0, 45);
    // Around the stem, a name needs 21 bytes for the method, 80 for the label, 8 for the token, 4
    // for ".mid", 3 underscores and 3 for "_99": 119 in all. Of the 136 bytes left, 45 characters
    // use 135, and a 46th would need 138. The two names here come to 251 and, with "_2", 253
    // bytes.
    for (const auto& file : batch.files)
    {
        const auto name = juce::File (file.path).getFileName();
        EXPECT_LE (name.getNumBytesAsUTF8(), 255u);
        EXPECT_TRUE (name.startsWith (kept + "_melodyvariationmarkov_" + label + "_")) << name;
    }
    EXPECT_TRUE (batch.files[1].path.endsWith ("_2.mid")) << "the same label a second time";
}

TEST (VariationBatch, AGeneratorReportingAFileOutsideItsFolderDoesNotGetThatFileDeleted)
{
    using namespace variation_batch_test;
    Rig rig;
    // With a reported file set, the generator writes nothing and names the source as its output.
    rig.generators = { { "mirror", { { "", true, rig.source } } } };
    VariationBatchRequest request;
    // sourcePath stays empty, so run fills in the same file that the generator reports: it is
    // input and result at once.
    request.algorithmIds = { "mirror" };
    EXPECT_EQ (rig.run (request).files.size(), 1u);
    EXPECT_TRUE (rig.source.existsAsFile()) << "the source the generator named is the user's";
}

TEST (VariationBatch, GeneratorsWriteIntoAPrivateFolderOfTheCallThatIsRemovedAfterwards)
{
    using namespace variation_batch_test;
    Rig rig;
    rig.generators = { { "mirror", Rig::labelled (2) }, { "bassfromchord", Rig::labelled (1) } };
    VariationBatchRequest request;
    request.algorithmIds = { "mirror", "bassfromchord" };
    EXPECT_EQ (rig.run (request).files.size(), 3u);
    // Run again with the same request to compare the folders of two calls. Entries 0 and 1 belong
    // to the first call, 2 and 3 to this one.
    rig.run (request);

    ASSERT_EQ (rig.calls->folders.size(), 4u);
    const auto frameworkFolder = AlgorithmManager::getDefaultOutputFolder();
    for (size_t i = 0; i < rig.calls->folders.size(); ++i)
    {
        const auto& folder = rig.calls->folders[i];
        // Works on a folder that no longer exists, since isAChildOf compares paths and does not
        // look at the disk.
        EXPECT_TRUE (folder.isAChildOf (frameworkFolder)) << folder.getFullPathName();
        EXPECT_TRUE (rig.calls->folderWasPrivate[i]) << "owner-only while the generators write";
        EXPECT_FALSE (folder.exists()) << "removed when the call returns";
    }
    EXPECT_EQ (rig.calls->folders[0], rig.calls->folders[1]) << "one folder per call";
    EXPECT_NE (rig.calls->folders[0], rig.calls->folders[2]) << "two calls never share one";
}

TEST (VariationBatch, AStopRaisedWhileAMethodRunsStoresNoneOfItsVariantsAndRunsNoOther)
{
    using namespace variation_batch_test;
    Rig rig;
    // One flag plays both parts: the generator raises it and the request watches it. It starts
    // lowered, or not even the first method would run.
    rig.stopWhileRunning = std::make_shared<std::atomic<bool>> (false);
    rig.generators = { { "mirror", Rig::labelled (3) }, { "bassfromchord", Rig::labelled (1) } };
    VariationBatchRequest request;
    request.algorithmIds = { "mirror", "bassfromchord" };
    request.stop = rig.stopWhileRunning;
    const auto batch = rig.run (request);

    EXPECT_TRUE (batch.files.empty());
    EXPECT_EQ (rig.calls->parameters.size(), 1u) << "the second method never starts";
    // Rig emptied the folder, so a file found here would come from the stopped method.
    EXPECT_EQ (getTransformsFolder (getAppDataRoot()).findChildFiles (juce::File::findFiles, false).size(), 0);
}

TEST (VariationBatch, EveryKnownMethodAskedForIsRecordedEvenWithoutItsGenerator)
{
    using namespace variation_batch_test;
    Rig rig;
    rig.generators = { { "mirror", Rig::labelled (1) } };
    VariationBatchRequest request;
    // Three kinds of id: one with a generator, one the batch knows but this registry lacks, and
    // one it does not know. The last two are both unavailable, but just the known one gets an
    // activity event of its own.
    request.algorithmIds = { "mirror", "trio_ai", "not_a_method" };
    request.count = 12;
    // Both captures have to exist before the run to catch its events and log lines.
    corvane::test::master::ActivityNames activity;
    corvane::test::master::LibraryLogCapture log;
    const auto batch = rig.run (request);

    EXPECT_EQ (batch.unavailableIds, juce::StringArray ({ "trio_ai", "not_a_method" }));
    EXPECT_EQ (log.count ("AlgorithmManager: Unknown algorithm: trio_ai"), 1);
    const auto generate = activity.lastOf ("transform.variations.generate");
    EXPECT_EQ (generate.category, CorvaneActivity::Category::Transform);
    EXPECT_EQ (generate.keys, juce::StringArray ({ "algoIds", "count" }));
    // The event holds every id asked for, the unavailable ones too, but the count after limiting:
    // 8, not the 12 requested.
    EXPECT_EQ (generate.values, juce::StringArray ({ "mirror;trio_ai;not_a_method", "8" }));
    EXPECT_EQ (activity.count ("transform.variations.algo.mirror"), 1);
    EXPECT_EQ (activity.count ("transform.variations.algo.trio_ai"), 1);
    EXPECT_EQ (activity.count ("transform.variations.algo.not_a_method"), 0);
    EXPECT_TRUE (log.contains ("Variations wrote 1 files from " + rig.source.getFullPathName()));
}
