#pragma once

// The drum-mapping presets built into the program, written once into
// "drum_mappings/presets" under the data root the first time a Drum Map
// panel is built. The files go into a hidden staging folder first, which is
// moved into place only when every preset was written: a crash or a full
// disk never leaves a partial "presets" folder, and the next panel tries
// again. An existing "presets" (folder or file) is never touched. Message
// thread only.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace FactoryDrumPresets
{
struct Preset
{
    juce::String fileName;
    juce::MemoryBlock data;
};

/** Writes one preset file; returns whether it was written whole. */
using Writer = std::function<bool (const juce::File& target, const juce::MemoryBlock& data)>;

/** The presets embedded in the program, in resource order. */
std::vector<Preset> builtInPresets();

/** The staging folder's base name inside "drum_mappings". */
inline constexpr const char* stagingName = ".presets_seed_tmp";

/** Seeds `dataRoot`/drum_mappings/presets; returns the number of presets placed. */
int seed (const juce::File& dataRoot, const std::vector<Preset>& presets, const Writer& writer = {});
} // namespace FactoryDrumPresets

/** Seeds the presets under the data root from the built-in ones. */
void seedFactoryDrumPresets();
