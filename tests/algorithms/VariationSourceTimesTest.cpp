// What every rule-based generator makes of a source the user chose whose
// times are out of the ordinary: notes past tick 2^31 (a MIDI file can carry
// them, the generators' int ticks cannot), and a time-code (SMPTE) division.

#include "algorithms/BassFromChordAlgorithm.h"
#include "algorithms/ChordMelodyShuffleAlgorithm.h"
#include "algorithms/DrumMutationAlgorithm.h"
#include "algorithms/MelodyVariationMarkovAlgorithm.h"
#include "algorithms/MelodyVariationYAlgorithm.h"
#include "algorithms/MirrorAlgorithm.h"
#include "algorithms/MotifExtractorAlgorithm.h"
#include "algorithms/RhythmTransformAlgorithm.h"
#include "algorithms/ShrinkExpandAlgorithm.h"
#include "analysis/read/RobustMidiLoader.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace VariationSourceTimesTest
{
std::vector<std::unique_ptr<BaseAlgorithm>> everyGenerator()
{
    std::vector<std::unique_ptr<BaseAlgorithm>> all;
    all.push_back (std::make_unique<BassFromChordAlgorithm>());
    all.push_back (std::make_unique<ChordMelodyShuffleAlgorithm>());
    all.push_back (std::make_unique<DrumMutationAlgorithm>());
    all.push_back (std::make_unique<MelodyVariationMarkovAlgorithm>());
    all.push_back (std::make_unique<MelodyVariationYAlgorithm>());
    all.push_back (std::make_unique<MirrorAlgorithm>());
    all.push_back (std::make_unique<MotifExtractorAlgorithm>());
    all.push_back (std::make_unique<RhythmTransformAlgorithm>());
    all.push_back (std::make_unique<ShrinkExpandAlgorithm>());
    return all;
}

/** Parameters for the generator: "count" for those that take it; mirror and
    rhythm_transform read parameters of their own. */
juce::var paramsFor (const BaseAlgorithm& generator, int count)
{
    if (generator.getId() == "mirror")
        return juce::JSON::parse (R"({"types":["pitch"],"axis":"rangecenter","scale":"chromatic"})");
    if (generator.getId() == "rhythm_transform")
        return juce::JSON::parse (R"({"rework":"half_time"})");
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", count);
    return juce::var (object);
}

// A note on at tick 2,415,919,095 (nine deltas of 0x0FFFFFFF) and off 96 ticks
// later: every generator refuses the source and writes nothing.
TEST (VariationSourceTimes, NotesPastTheRangeOfATickAreRefusedByEveryGenerator)
{
    corvane::test::ScopedTestHome home;
    const auto source = corvane::test::fixturesFolder().getChildFile ("variations__ub-time-over-int-gen0.mid");
    for (const auto& generator : everyGenerator())
    {
        const auto out = home.home().getChildFile ("out-" + generator->getId());
        ASSERT_TRUE (out.createDirectory());
        const auto results = generator->generate (source, out, { paramsFor (*generator, 2), 7 });
        ASSERT_FALSE (results.empty()) << generator->getId();
        for (const auto& result : results)
        {
            EXPECT_FALSE (result.success) << generator->getId();
            EXPECT_EQ (result.error, "Source events lie past tick 268435456") << generator->getId();
        }
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 0) << generator->getId();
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
    for (const auto& generator : everyGenerator())
    {
        const auto out = home.home().getChildFile ("out-" + generator->getId());
        ASSERT_TRUE (out.createDirectory());
        for (const auto& result : generator->generate (source, out, { paramsFor (*generator, 1), 7 }))
        {
            if (! result.success)
                continue;
            juce::MidiFile variant;
            ASSERT_TRUE (loadMidiFileWithRecovery (juce::File (result.path), variant, false).ok) << generator->getId();
            if (variant.getTimeFormat() < 0)
            {
                EXPECT_EQ ((juce::uint16) variant.getTimeFormat(), 0xe728) << generator->getId();
                ++written;
            }
        }
    }
    EXPECT_GE (written, 2) << "the generators that keep the source's division wrote variants";
}
} // namespace VariationSourceTimesTest
