// Fuzz target for the rule-based variation generators with a source file the
// user chose. The first byte chooses the generator (its low four bits, modulo
// the nine, in the order of their ids: bassfromchord, chordmelodyshuffle,
// drum_mutation, melodyvariationmarkov, melodyvariationy, mirror,
// motifextractor, rhythm_transform, shrinkexpand) and bit 7 two variants
// instead of one (mirror and rhythm_transform take parameters of their own
// instead); the rest is the source MIDI file. The seed is fixed.
// Besides crashes, sanitizer reports (times past what an int holds, the
// time-code format of an SMPTE source) and hangs, a variant reported as
// written that does not read back as a MIDI file is reported as a crash.

#include "FuzzSupport.h"

#include "algorithms/GeneratorParameters.h"

#include "algorithms/AlgorithmManager.h"
#include "analysis/read/RobustMidiLoader.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace
{
using namespace corvane::fuzz;

/** The built-in generators, as the window runs them; their ids in order. */
AlgorithmManager& manager()
{
    static AlgorithmManager algorithms;
    return algorithms;
}

const std::vector<AlgorithmInfo>& generators()
{
    static const auto all = manager().listAlgorithms();
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto& generator = generators()[(size_t) (data[0] & 0x0f) % generators().size()];
    const auto folder = privateHome().getChildFile ("variations");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto source = privateHome().getChildFile ("source.mid");
    source.replaceWithData (data + 1, size - 1);

    const auto outcome = manager().generateAllVariations (source.getFullPathName(), generator.id, 12345, folder,
                                                          corvane::test::generatorParameters (generator.id, (data[0] & 0x80) != 0 ? 2 : 1));
    for (const auto& result : outcome.results)
    {
        if (! result.success)
            continue;
        juce::MidiFile written;
        if (! loadMidiFileWithRecovery (juce::File (result.path), written, false).ok)
            mismatch ("a variant reported as written does not read", result.path);
    }
    return 0;
}
