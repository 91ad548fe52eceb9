// Fuzz target for the four AI generators' readers of a source file (the
// attention melody, the melody over chords, the drum kit and the trio): the
// bytes are a MIDI file on disk. A reader may refuse the file with its
// exception; besides crashes, sanitizer reports and hangs, a primer value
// outside its encoding is reported as a crash.

#include "FuzzSupport.h"

#include "algorithms/ai/AttentionMelody.h"
#include "algorithms/ai/ChordImprovMelody.h"
#include "algorithms/ai/DrumKitPattern.h"
#include "algorithms/ai/TrioMidi.h"

#include <cmath>
#include <cstdint>
#include <exception>

namespace
{
using namespace corvane::fuzz;

template <typename Read>
void readOrRefuse (Read&& read)
{
    try
    {
        read();
    }
    catch (const std::exception&)
    {
        // A refusal of a source is an answer.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = privateHome().getChildFile ("source.mid");
    file.replaceWithData (data, size);

    readOrRefuse ([&] { juce::ignoreUnused (readAttentionPrimer (file)); });
    readOrRefuse ([&] { juce::ignoreUnused (readMelodyPrimer (file)); });
    readOrRefuse ([&] {
        for (const auto& step : readDrumPrimer (file))
            for (const auto note : step)
                if (note < 0 || note > 127)
                    mismatch ("a drum primer note outside 0..127", juce::String (note));
    });
    readOrRefuse ([&] {
        for (const auto value : readTrioSource (file))
            if (! std::isfinite (value))
                mismatch ("a trio source value that is not finite", juce::String (value));
    });
    return 0;
}
