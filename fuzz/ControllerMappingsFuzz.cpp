// Fuzz target for the MIDI controller's files: the first byte says which
// file the rest is ("midi_mappings.json" when even, a user preset in
// "midi_presets" when odd), which is then loaded as the program loads it.
// Besides crashes, sanitizer reports and hangs, a table read that holds a
// trigger the mapping rules refuse is reported as a crash.

#include "FuzzSupport.h"

#include "controller/presets/ControllerPresets.h"
#include "controller/presets/MappingJson.h"
#include "foundation/BoundedJson.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;
using namespace corvane::controller;

void checkTable (const MappingTable& table)
{
    for (const auto& entry : table)
    {
        const auto& key = entry.first;
        if (key.noteOrCc < 0 || key.noteOrCc > 127 || key.channel < 0 || key.channel > 16
            || (key.kind == MappingKey::CcDirection) == (key.direction == MappingKey::None))
            mismatch ("a trigger the mapping rules refuse", juce::String (key.noteOrCc) + "/" + juce::String (key.channel));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace corvane::controller;
    if (size == 0)
        return 0;
    const auto root = privateHome().getChildFile ("controller");
    root.deleteRecursively();
    root.createDirectory();
    const ControllerPresets presets (root);

    const bool asPreset = (data[0] & 1) != 0;
    const auto file = asPreset ? presets.userPresetFile ("Fuzz") : presets.mappingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data + 1, size - 1);

    ControllerConfig config;
    if (asPreset)
    {
        presets.loadMappings (config);
        juce::ignoreUnused (presets.listUserPresetNames());
        juce::ignoreUnused (presets.selectUserPreset (config, "Fuzz"));
    }
    else
        presets.loadMappings (config);
    checkTable (config.mappings);

    // The mapping list on its own, as every reader of one takes it.
    juce::var value;
    if (BoundedJson::parseUtf8 (data + 1, size - 1, value).wasOk())
    {
        MappingTable table;
        if (MappingJson::parseMappings (value.isObject() ? value["mappings"] : value, table))
            checkTable (table);
    }
    return 0;
}
