/*
 * Checks which AI algorithms are registered for the model files found in a local and a shared
 * folder, and how their count and temperature parameters are read. Most tests fill the two folders
 * with dummy files, build a manager with createAlgorithmManagerWithAi and compare its algorithms
 * with the answers of the AiAlgorithmRegistry functions and the log. Single-file models are looked
 * up one by one, while the trio needs its complete set in one folder. Local files win over shared
 * ones, and a missing model is reported with its local path.
 */
#include "algorithms/ai/AiAlgorithmRegistry.h"
#include "algorithms/ai/TrioVaeModel.h"

#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace AiRegistrationTest
{
using corvane::test::ScopedLogCapture;

// Gives each test its own pair of model folders. createTempFile only picks an unused name, so
// SetUp has to create the directories, and that creates root as well.
struct Folders : ::testing::Test
{
    juce::File root = juce::File::createTempFile ("ai_models");
    juce::File local = root.getChildFile ("local");
    juce::File shared = root.getChildFile ("shared");

    void SetUp() override
    {
        local.createDirectory();
        shared.createDirectory();
    }
    void TearDown() override { root.deleteRecursively(); }

    // One letter stands in for a model. Registration still succeeds with it, so it depends on the
    // file being there and not on its content.
    static void put (const juce::File& folder, const juce::String& name)
    {
        folder.getChildFile (name).replaceWithText ("m");
    }

    // Writes the trio's files, leaving out the one named by except; an empty name matches none of
    // them, so the set is complete.
    static void putTrio (const juce::File& folder, const juce::String& except = {})
    {
        for (const auto* name : TrioVaeModel::modelFileNames())
            if (except != name)
                put (folder, name);
    }
};

TEST_F (Folders, OnlyModelsThatExistAreOfferedAndTheOthersAreLoggedWithTheirLocalPath)
{
    put (local, "attention_rnn.onnx");
    CorvaneLog::ensureLogger(); // installed first, so the capture stays current
    ScopedLogCapture log;
    // The capture must already exist here, because the skip messages are logged while the manager
    // is being built.
    auto manager = createAlgorithmManagerWithAi (local, shared, {});

    EXPECT_TRUE (manager->hasAlgorithm ("melody_ai_attention"));
    EXPECT_FALSE (manager->hasAlgorithm ("melody_ai_chords"));
    EXPECT_FALSE (manager->hasAlgorithm ("drums_ai"));
    EXPECT_FALSE (manager->hasAlgorithm ("trio_ai"));
    EXPECT_TRUE (manager->hasAlgorithm ("mirror")); // the built-ins stay
    EXPECT_TRUE (log.contains ("AlgorithmManager: registered external algorithm melody_ai_attention"));
    EXPECT_TRUE (log.contains ("AI chord_pitches_improv skipped: model not found at "
                               + local.getChildFile ("chord_improv.onnx").getFullPathName()));
    EXPECT_TRUE (log.contains ("AI drum_kit_rnn skipped: model not found at "
                               + local.getChildFile ("drum_kit_rnn.onnx").getFullPathName()));
    // With no trio file present at all, the message names just one of them, encoder_trio.onnx.
    EXPECT_TRUE (log.contains ("AI trio_4bar skipped: model file not found: "
                               + local.getChildFile ("encoder_trio.onnx").getFullPathName()));
    EXPECT_FALSE (log.contains ("AI attention_rnn skipped"));
}

TEST_F (Folders, EachSingleFileModelComesFromItsOwnFolder)
{
    put (local, "attention_rnn.onnx");
    put (shared, "attention_rnn.onnx");
    put (shared, "chord_improv.onnx");
    auto manager = createAlgorithmManagerWithAi (local, shared, {});
    EXPECT_TRUE (manager->hasAlgorithm ("melody_ai_attention"));
    EXPECT_TRUE (manager->hasAlgorithm ("melody_ai_chords"));
    EXPECT_FALSE (manager->hasAlgorithm ("drums_ai"));

    using AiAlgorithmRegistry::chooseModelFile;
    EXPECT_EQ (chooseModelFile ("attention_rnn.onnx", local, shared), local.getChildFile ("attention_rnn.onnx"));
    EXPECT_EQ (chooseModelFile ("chord_improv.onnx", local, shared), shared.getChildFile ("chord_improv.onnx"));
    // Found in neither folder, the model still gets its local path back. The result is therefore
    // no proof that the file exists, but it gives the log a place to name.
    EXPECT_EQ (chooseModelFile ("drum_kit_rnn.onnx", local, shared), local.getChildFile ("drum_kit_rnn.onnx"));
    EXPECT_EQ (chooseModelFile ("chord_improv.onnx", local, {}), local.getChildFile ("chord_improv.onnx"));
}

TEST_F (Folders, TheTrioTakesAllEightFilesFromOneFolder)
{
    struct Case
    {
        const char* what;
        const char* missingLocally; // nullptr: all eight local
        const char* missingShared;  // nullptr: all eight shared; "*": no shared files
        bool registered;
    };
    // The third row is the important one: between them the folders hold all eight files, yet the
    // trio is not registered, because files from two folders are never combined.
    const Case cases[] = {
        { "all local", nullptr, "*", true },
        { "seven local, eight shared", "core_step_1.onnx", nullptr, true },
        { "seven in each", "core_init_2.onnx", "encoder_trio.onnx", false },
        { "seven local, none shared", "conductor_trio.onnx", "*", false },
    };
    for (const auto& c : cases)
    {
        // Rebuilding both folders removes the files of the previous row, which could otherwise
        // complete a set that this row expects to be incomplete.
        local.deleteRecursively();
        shared.deleteRecursively();
        local.createDirectory();
        shared.createDirectory();
        putTrio (local, c.missingLocally != nullptr ? c.missingLocally : "");
        if (c.missingShared == nullptr || juce::String (c.missingShared) != "*")
            putTrio (shared, c.missingShared != nullptr ? c.missingShared : "");

        CorvaneLog::ensureLogger(); // installed first, so the capture stays current
        ScopedLogCapture log;
        auto manager = createAlgorithmManagerWithAi (local, shared, {});
        EXPECT_EQ (manager->hasAlgorithm ("trio_ai"), c.registered) << c.what;
        juce::File missing;
        const auto chosen = AiAlgorithmRegistry::chooseTrioFolder (local, shared, missing);
        // An unregistered trio gives an empty File. Otherwise local wins when it is complete, and
        // shared is taken only when local lacks something, as in the second row.
        EXPECT_EQ (chosen, ! c.registered ? juce::File() : c.missingLocally == nullptr ? local : shared) << c.what;
        if (! c.registered)
        {
            // Both unregistered rows set missingLocally, so the name is never null here. In the
            // third row the log names core_init_2.onnx, the local gap, and not the shared one.
            EXPECT_TRUE (log.contains ("AI trio_4bar skipped: model file not found: "
                                       + local.getChildFile (c.missingLocally).getFullPathName()))
                << c.what;
        }
    }
}

TEST_F (Folders, AMethodWhoseModelIsMissingNamesTheFileItLacksAndTheManagerAgrees)
{
    put (local, "attention_rnn.onnx");
    put (shared, "drum_kit_rnn.onnx");
    putTrio (shared, "core_step_2.onnx");   // the shared trio lacks one file
    putTrio (local, "encoder_trio.onnx");    // and so does the local one
    const auto manager = createAlgorithmManagerWithAi (local, shared, {});

    struct Case
    {
        const char* id;
        juce::File missing;
    };
    // An empty File means that no model file is lacking. That also holds for an unknown id, so the
    // answer cannot tell whether a method exists, and the loop leaves that id out of the
    // comparison with the manager.
    const Case cases[] = {
        { "melody_ai_attention", {} },
        { "melody_ai_chords", local.getChildFile ("chord_improv.onnx") },
        { "drums_ai", {} },
        { "trio_ai", local.getChildFile ("encoder_trio.onnx") },
        { "mirror", {} },          // a built-in needs no model
        { "no_such_method", {} },
    };
    for (const auto& c : cases)
    {
        const auto missing = AiAlgorithmRegistry::missingModelFile (c.id, local, shared);
        EXPECT_EQ (missing, c.missing) << c.id;
        if (juce::String (c.id) != "no_such_method")
        {
            EXPECT_EQ (manager->hasAlgorithm (c.id), missing == juce::File()) << c.id;
        }
    }

    // The lookup reads the folder afresh on each call, so the added file counts without building
    // another manager.
    put (local, "encoder_trio.onnx");
    EXPECT_EQ (AiAlgorithmRegistry::missingModelFile ("trio_ai", local, shared), juce::File()) << "counted at once";
}

TEST_F (Folders, TheSharedFolderIsTheFirstDataFolderThatHoldsOne)
{
    const auto a = root.getChildFile ("a");
    const auto b = root.getChildFile ("b");
    const auto c = root.getChildFile ("c");
    b.getChildFile ("Corvane").getChildFile ("models").createDirectory();
    c.getChildFile ("Corvane").getChildFile ("models").createDirectory();

    const char* previous = std::getenv ("XDG_DATA_DIRS");
    // The value is copied before setenv runs, since changing the environment may invalidate the
    // pointer that getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    // The relative entry and folder a yield no models folder, and both b and c hold one, so the
    // expected answer b shows that the order of the list decides.
    const auto value = "relative/path:" + a.getFullPathName() + ":" + b.getFullPathName() + ":" + c.getFullPathName();
    ::setenv ("XDG_DATA_DIRS", value.toRawUTF8(), 1);
    EXPECT_EQ (AiAlgorithmRegistry::sharedModelsFolder(), b.getChildFile ("Corvane").getChildFile ("models"));
    ::setenv ("XDG_DATA_DIRS", a.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (AiAlgorithmRegistry::sharedModelsFolder(), juce::File());
    // An unset variable is removed again instead of being left empty. The checks above are
    // EXPECTs, which do not return early, so a failed one still reaches this restore.
    if (previous != nullptr)
        ::setenv ("XDG_DATA_DIRS", saved.c_str(), 1);
    else
        ::unsetenv ("XDG_DATA_DIRS");
}

TEST (AiParameters, CountAndTemperatureAreClampedAndDefaulted)
{
    const auto object = [] (const char* key, juce::var value)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (key, value);
        return juce::var (o);
    };
    struct CountCase
    {
        juce::var parameters;
        int count;
    };
    // Counts are held to 1 to 8, so -4 becomes 1 and 20 becomes 8. An object without a count, or
    // no object at all, gives 3.
    const CountCase counts[] = {
        { object ("count", 0), 1 }, { object ("count", -4), 1 },        { object ("count", 20), 8 },
        { object ("count", 5), 5 }, { object ("temperature", 1.0), 3 }, { juce::var(), 3 },
    };
    for (const auto& c : counts)
        EXPECT_EQ (AiAlgorithm::readVariantCount (c.parameters), c.count) << juce::JSON::toString (c.parameters);

    // Temperatures are held to 0.5 to 1.5. The second argument is used only when the key is
    // absent, so each caller supplies its own default.
    EXPECT_DOUBLE_EQ (AiAlgorithm::readTemperature (object ("temperature", 0.1), 0.8), 0.5);
    EXPECT_DOUBLE_EQ (AiAlgorithm::readTemperature (object ("temperature", 3.0), 0.8), 1.5);
    EXPECT_DOUBLE_EQ (AiAlgorithm::readTemperature (object ("temperature", 1.2), 0.8), 1.2);
    EXPECT_DOUBLE_EQ (AiAlgorithm::readTemperature (object ("count", 2), 0.8), 0.8);
    EXPECT_DOUBLE_EQ (AiAlgorithm::readTemperature ({}, 1.0), 1.0);
}
} // namespace AiRegistrationTest
