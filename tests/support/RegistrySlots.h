#pragma once

// What the session registry holds, as a test compares it: one text per alive
// Receiver slot. Suites that include this link the registry.

#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::test
{
/** "slot uuid name" of every alive Receiver slot of the default registry
    file, in slot order. */
inline std::vector<juce::String> aliveReceiverSlots()
{
    SessionRegistry registry (SessionRegistry::defaultRegistryFile(), {});
    bool obtained = false;
    std::vector<juce::String> out;
    for (const auto& info : registry.listLiveReceivers (obtained))
        out.push_back (juce::String (info.slot) + " " + info.uuid + " " + info.displayName);
    EXPECT_TRUE (obtained);
    return out;
}
} // namespace corvane::test
