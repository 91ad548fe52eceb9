// The four generators' readers of a source file, on the sources the fuzzing
// found: note events whose note byte is 251 ("90 FB 40", "80 FB 40"), which
// indexed tables of 128 notes on the stack, and event times beyond 2^31
// ticks, which were cast to int.

#include "algorithms/ai/AttentionMelody.h"
#include "algorithms/ai/ChordImprovMelody.h"
#include "algorithms/ai/DrumKitPattern.h"
#include "algorithms/ai/TrioMidi.h"

#include "AiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace SourceReadersTest
{
using namespace corvane::test::ai;

/** What one reader made of a source: its values, or its refusal. */
using Reading = std::function<juce::String (const juce::File&)>;

template <typename Values>
juce::String describe (const Values& values)
{
    juce::StringArray parts;
    for (const auto& v : values)
        parts.add (juce::String (v));
    return parts.joinIntoString (" ");
}

juce::String refusalOr (const std::function<juce::String()>& read)
{
    try
    {
        return read();
    }
    catch (const std::exception& e)
    {
        return juce::String ("refused: ") + e.what();
    }
}

const std::vector<std::pair<const char*, Reading>>& readers()
{
    static const std::vector<std::pair<const char*, Reading>> all {
        { "attention", [] (const juce::File& f) { return refusalOr ([&] { return describe (readAttentionPrimer (f)); }); } },
        { "melody", [] (const juce::File& f) { return refusalOr ([&] { return describe (readMelodyPrimer (f)); }); } },
        { "drums", [] (const juce::File& f) {
              return refusalOr ([&] {
                  juce::StringArray steps;
                  for (const auto& step : readDrumPrimer (f))
                      steps.add ("[" + describe (step) + "]");
                  return steps.joinIntoString (" ");
              });
          } },
        { "trio", [] (const juce::File& f) { return refusalOr ([&] { return describe (readTrioSource (f)); }); } },
    };
    return all;
}

struct SourceFiles : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("ai_sources");
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (SourceFiles, ANoteByteAbove127IsNoNoteOfTheSource)
{
    // Each reader reads such a source as it reads one without those events,
    // ending where it ends.
    const std::pair<const char*, int> sources[] = {
        { "ai_sources__ub-index-note-251-noteon.mid", 96 },   // on at 0, off at 96
        { "ai_sources__ub-index-note-251-noteoff.mid", 0 },   // a lone note-off at 0
    };
    for (const auto& [name, endTick] : sources)
    {
        juce::MidiMessageSequence nothing;
        nothing.addEvent (juce::MidiMessage::endOfTrack(), endTick);
        const auto silent = writeMidi (folder.getChildFile ("silent.mid"), { nothing }, 96, 0);
        const auto source = corvane::test::fixturesFolder().getChildFile (name);
        for (const auto& [reader, read] : readers())
            EXPECT_EQ (read (source), read (silent)) << name << " by the " << reader << " reader";
    }
}

TEST_F (SourceFiles, ANoteBeyond2To31TicksIsRefusedAsTooLongOrReadWithoutOverflow)
{
    // Nine delta times of 0x0FFFFFFF ticks put the note at 2,415,919,095.
    const auto source = corvane::test::fixturesFolder().getChildFile ("ai_sources__ub-float-cast-time-over-int.mid");
    for (const auto& [reader, read] : readers())
    {
        const auto reading = read (source);
        if (juce::String (reader) == "trio")
            // Two bars from the start: a note that far off is not in them.
            EXPECT_EQ (reading, read (writeMidi (folder.getChildFile ("empty.mid"), { juce::MidiMessageSequence() }, 96, 0)))
                << reader;
        else
            EXPECT_TRUE (reading.startsWith ("refused: source too long")) << reader << ": " << reading;
    }
}
} // namespace SourceReadersTest
