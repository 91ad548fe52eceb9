// Fuzz target for the smart collections' JSON, as the program reads its
// stored collections: the bytes through the bounded reader, each collection
// read and validated, its full-text match built. Besides crashes, sanitizer
// reports and hangs, a collection that validates but does not read back the
// same from what it writes is reported as a crash.

#include "FuzzSupport.h"

#include "foundation/BoundedJson.h"
#include "library/database/rules/FlexibleCollectionJson.h"
#include "library/database/rules/SearchGrammar.h"

#include <cstdint>

using namespace corvane::fuzz;
using namespace FlexibleCollectionJson;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    privateHome();
    juce::var value;
    if (BoundedJson::parseUtf8 (data, size, value).failed())
        return 0;

    FlexibleCollectionMap map;
    validateFlexibleCollection (map, value);
    for (const auto& entry : map)
    {
        const auto& collection = entry.second;
        juce::ignoreUnused (buildCollectionFtsMatch (collection));
        juce::String error;
        if (! validateFlexibleCollection (collection, error))
            continue;
        const auto written = flexibleCollectionToVar (collection);
        const auto again = readFlexibleCollection (entry.first, written);
        if (const auto d = varDifference (flexibleCollectionToVar (again), written); d.isNotEmpty())
            mismatch ("a collection reads back otherwise than it was written", d);
    }
    juce::ignoreUnused (flexibleCollectionsToVar (map));

    // One collection on its own, as an import or an edit hands it over.
    const auto single = readFlexibleCollection ("fuzz", value);
    juce::String error;
    juce::ignoreUnused (validateFlexibleCollection (single, error), buildCollectionFtsMatch (single));
    return 0;
}
