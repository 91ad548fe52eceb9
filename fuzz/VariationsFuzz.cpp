// Fuzz target for the rule-based variation generators with a source file the
// user chose. The first byte chooses the generator (its low four bits, modulo
// the nine, in the order of their ids: bassfromchord, chordmelodyshuffle,
// drum_mutation, melodyvariationmarkov, melodyvariationy, mirror,
// motifextractor, rhythm_transform, shrinkexpand) and bit 7 two variants
// instead of one; the rest is the source MIDI file. The seed is fixed.
// Besides crashes, sanitizer reports (times past what an int holds, the
// time-code format of an SMPTE source) and hangs, a variant reported as
// written that does not read back as a MIDI file is reported as a crash.

#include "FuzzSupport.h"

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

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace
{
using namespace corvane::fuzz;

const std::vector<std::unique_ptr<BaseAlgorithm>>& generators()
{
    static const auto all = []
    {
        std::vector<std::unique_ptr<BaseAlgorithm>> list;
        list.push_back (std::make_unique<BassFromChordAlgorithm>());
        list.push_back (std::make_unique<ChordMelodyShuffleAlgorithm>());
        list.push_back (std::make_unique<DrumMutationAlgorithm>());
        list.push_back (std::make_unique<MelodyVariationMarkovAlgorithm>());
        list.push_back (std::make_unique<MelodyVariationYAlgorithm>());
        list.push_back (std::make_unique<MirrorAlgorithm>());
        list.push_back (std::make_unique<MotifExtractorAlgorithm>());
        list.push_back (std::make_unique<RhythmTransformAlgorithm>());
        list.push_back (std::make_unique<ShrinkExpandAlgorithm>());
        return list;
    }();
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto& generator = *generators()[(size_t) (data[0] & 0x0f) % generators().size()];
    const auto folder = privateHome().getChildFile ("variations");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto source = privateHome().getChildFile ("source.mid");
    source.replaceWithData (data + 1, size - 1);

    AlgorithmParameters params;
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", (data[0] & 0x80) != 0 ? 2 : 1);
    params.parameters = juce::var (object);
    params.seed = 12345;

    std::vector<VariationResult> results;
    try
    {
        results = generator.generate (source, folder, params);
    }
    catch (const std::exception&)
    {
        return 0;   // a refusal of the source is an answer
    }
    for (const auto& result : results)
    {
        if (! result.success)
            continue;
        juce::MidiFile written;
        if (! loadMidiFileWithRecovery (juce::File (result.path), written, false).ok)
            mismatch ("a variant reported as written does not read", result.path);
    }
    return 0;
}
