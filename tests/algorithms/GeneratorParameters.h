#pragma once

// Parameters every built-in generator runs with: "count" for those that take
// it; mirror and rhythm_transform read parameters of their own and refuse it.

#include <juce_core/juce_core.h>

namespace corvane::test
{
inline juce::var generatorParameters (const juce::String& id, int count)
{
    if (id == "mirror")
        return juce::JSON::parse (R"({"types":["pitch"],"axis":"rangecenter","scale":"chromatic"})");
    if (id == "rhythm_transform")
        return juce::JSON::parse (R"({"rework":"half_time"})");
    auto* object = new juce::DynamicObject();
    object->setProperty ("count", count);
    return juce::var (object);
}
} // namespace corvane::test
