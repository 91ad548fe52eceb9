// The stack's generator over the built-in generators: a variant of a real
// file, every variant into a chosen folder, and the registry's failures
// passed on as they are.

#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "algorithms/AlgorithmManager.h"
#include "ui/midistack/tasks/AlgorithmStackGenerator.h"

#include <gtest/gtest.h>

namespace algorithm_stack_generator_test
{
// Runs one variant and then the whole batch with the same source and seed 77, so the two outputs
// can be compared byte for byte, and then goes through the failures.
TEST (AlgorithmStackGenerator, PassesTheRegistrysVariantsAndFailuresOn)
{
    // Declared first and so destroyed last, after the generator that works on files below it.
    corvane::test::ScopedTestHome home;
    const auto source = home.home().getChildFile ("Bass line.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (source, 16, 2, 40));
    AlgorithmStackGenerator generator (std::make_shared<AlgorithmManager>());

    const auto one = generator.generateSingleVariation (source.getFullPathName(), "melodyvariationy", 1, 77);
    ASSERT_TRUE (one.success) << one.error;
    EXPECT_TRUE (one.error.isEmpty());
    EXPECT_TRUE (juce::File (one.path).existsAsFile());
    // The single call names no folder, so its file belongs in the default output folder; the batch
    // call below names one.
    EXPECT_TRUE (juce::File (one.path).isAChildOf (AlgorithmManager::getDefaultOutputFolder()));
    EXPECT_TRUE (one.label.isNotEmpty());

    const auto folder = home.home().getChildFile ("out");
    const auto all = generator.generateAllVariations (source.getFullPathName(), "melodyvariationy", 77,
                                                      folder.getFullPathName(), {});
    EXPECT_EQ (all.algorithmId, "melodyvariationy");
    // Must stop the test here, because results[1] is read further down.
    ASSERT_GT (all.results.size(), 1u);
    for (const auto& variant : all.results)
        EXPECT_TRUE (juce::File (variant.path).isAChildOf (folder)) << variant.path;
    // The same seed makes the same variant, wherever it is written.
    juce::MemoryBlock fromAll, fromOne;
    // Index 1 of the batch is the counterpart of the variant index 1 asked for above.
    ASSERT_TRUE (juce::File (all.results[1].path).loadFileAsData (fromAll));
    ASSERT_TRUE (juce::File (one.path).loadFileAsData (fromOne));
    EXPECT_GT (fromOne.getSize(), 14u);   // more than the header: the notes are compared too
    EXPECT_EQ (fromAll, fromOne);

    struct Case { const char* what; juce::String path, algorithm; int variant; juce::String error; };
    // Errors are compared by their beginning: the last case stops after "(got ", so the number of
    // variants that follows is left open.
    const Case failures[] = {
        { "unknown generator", source.getFullPathName(), "nope", 0, "Unknown algorithm: nope" },
        { "missing source", home.home().getChildFile ("gone.mid").getFullPathName(), "melodyvariationy", 0,
          "Source file not found: " + home.home().getChildFile ("gone.mid").getFullPathName() },
        { "variant out of range", source.getFullPathName(), "melodyvariationy", 99, "Variant index 99 out of range (got " },
    };
    for (const auto& f : failures)
    {
        const auto result = generator.generateSingleVariation (f.path, f.algorithm, f.variant, 77);
        EXPECT_FALSE (result.success) << f.what;
        EXPECT_TRUE (result.path.isEmpty()) << f.what;
        EXPECT_TRUE (result.error.startsWith (f.error)) << f.what << ": " << result.error;
    }
    // The batch call reports an unknown generator through its own error field, with the same text
    // as the single call.
    EXPECT_EQ (generator.generateAllVariations (source.getFullPathName(), "nope", 1, {}, {}).error, "Unknown algorithm: nope");
}
} // namespace algorithm_stack_generator_test
