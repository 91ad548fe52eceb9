// What every rule-based generator makes of a source the user chose whose
// times are out of the ordinary: notes past tick 2^31 (a MIDI file can carry
// them, the generators' int ticks cannot), and a time-code (SMPTE) division.

#include "GeneratorParameters.h"

#include "algorithms/AlgorithmManager.h"
#include "analysis/read/RobustMidiLoader.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace VariationSourceTimesTest
{
using corvane::test::generatorParameters;

// A note on at tick 2,415,919,095 (nine deltas of 0x0FFFFFFF) and off 96 ticks
// later: every generator refuses the source and writes nothing.
TEST (VariationSourceTimes, NotesPastTheRangeOfATickAreRefusedByEveryGenerator)
{
    corvane::test::ScopedTestHome home;
    const auto source = corvane::test::fixturesFolder().getChildFile ("variations__ub-time-over-int-gen0.mid");
    AlgorithmManager generators;
    ASSERT_EQ (generators.listAlgorithms().size(), 9u);
    for (const auto& generator : generators.listAlgorithms())
    {
        const auto out = home.home().getChildFile ("out-" + generator.id);
        const auto outcome = generators.generateAllVariations (source.getFullPathName(), generator.id, 7, out,
                                                               generatorParameters (generator.id, 2));
        ASSERT_FALSE (outcome.results.empty()) << generator.id;
        for (const auto& result : outcome.results)
        {
            EXPECT_FALSE (result.success) << generator.id;
            EXPECT_EQ (result.error, "Source events lie past tick 268435456") << generator.id;
        }
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 0) << generator.id;
    }
}

// A variant of a time-code source keeps its division as the header held it
// (25 frames of 40 ticks), whichever generator made it.
TEST (VariationSourceTimes, AVariantOfATimeCodeSourceKeepsItsDivision)
{
    corvane::test::ScopedTestHome home;
    const auto source = corvane::test::fixturesFolder().getChildFile ("variations__ub-shift-smpte-25fps.mid");
    juce::MidiFile read;
    ASSERT_TRUE (loadMidiFileWithRecovery (source, read, false).ok);
    ASSERT_EQ ((juce::uint16) read.getTimeFormat(), 0xe728);

    int written = 0;
    AlgorithmManager generators;
    for (const auto& generator : generators.listAlgorithms())
    {
        const auto out = home.home().getChildFile ("out-" + generator.id);
        const auto outcome = generators.generateAllVariations (source.getFullPathName(), generator.id, 7, out,
                                                               generatorParameters (generator.id, 1));
        for (const auto& result : outcome.results)
        {
            if (! result.success)
                continue;
            juce::MidiFile variant;
            ASSERT_TRUE (loadMidiFileWithRecovery (juce::File (result.path), variant, false).ok) << generator.id;
            if (variant.getTimeFormat() < 0)
            {
                EXPECT_EQ ((juce::uint16) variant.getTimeFormat(), 0xe728) << generator.id;
                ++written;
            }
        }
    }
    EXPECT_GE (written, 2) << "the generators that keep the source's division wrote variants";
}
} // namespace VariationSourceTimesTest
