// Fuzz target for the import of the previous generation's data: the first
// byte picks the legacy file the rest of the input is ("config.json",
// "loop_regions.json", "midi_mappings.json", or a set in "midi_stacks"), the
// second whether an existing target is replaced, and the import's file half
// plans and runs over it into a fresh target, one already holding settings
// when the second byte is odd. Besides crashes, sanitizer reports and hangs,
// a "settings.json" the import leaves that is not JSON the program reads is
// reported as a crash.

#include "FuzzSupport.h"

#include "foundation/BoundedJson.h"
#include "services/LegacyMigration.h"

#include <cstdint>

using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto root = privateHome().getChildFile ("import");
    root.deleteRecursively();
    const auto legacy = root.getChildFile ("legacy"), target = root.getChildFile ("target");
    legacy.createDirectory();
    target.createDirectory();

    static const char* const files[] = { "config.json", "loop_regions.json", "midi_mappings.json", "midi_stacks/Set.json" };
    const auto file = legacy.getChildFile (files[data[0] % 4]);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data + 2, size - 2);
    const bool overwrite = (data[1] & 2) != 0;
    if ((data[1] & 1) != 0)
        target.getChildFile ("settings.json").replaceWithText (R"({"browseWindowW": 900, "genres": [{"name": "Kept"}]})");

    const auto sources = LegacyMigration::locateSources (legacy, target);
    const auto plan = LegacyMigration::buildPlan (sources);
    juce::ignoreUnused (LegacyMigration::hasLegacyData (sources));
    juce::ignoreUnused (LegacyMigration::runMigration (sources, plan, overwrite));

    const auto settings = target.getChildFile ("settings.json");
    if (settings.existsAsFile())
    {
        juce::var value;
        if (BoundedJson::parseFile (settings, value).failed() || ! value.isObject())
            mismatch ("the import left a settings.json the program cannot read", settings.loadFileAsString().substring (0, 80));
    }
    return 0;
}
