// Fuzz target for "usage_counts.json", the usage counts that the Radude and
// CorvaneMCP share: the bytes are the file, read and written back. Besides
// crashes, sanitizer reports and hangs, these are reported as crashes: a
// negative count, a file written back that reads differently.

#include "FuzzSupport.h"

#include "services/UsageMetrics.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

void checkCounts (const std::map<juce::String, int>& counts)
{
    for (const auto& [name, count] : counts)
        if (count < 0 || ! isUtf8 (name))
            mismatch ("a count that is negative or named in bytes that are not UTF-8", name);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto file = privateHome().getChildFile ("usage_counts.json");
    file.replaceWithData (data, size);
    const auto state = UsageMetrics::readCountsFile (file);
    if (state.sessions < 0 || state.claimSessions < 0)
        mismatch ("a negative session count", juce::String (state.sessions));
    checkCounts (state.counts);
    checkCounts (state.events);

    const auto copy = privateHome().getChildFile ("usage_counts_copy.json");
    if (UsageMetrics::writeCountsFile (copy, state))
    {
        const auto back = UsageMetrics::readCountsFile (copy);
        if (back.counts != state.counts || back.events != state.events || back.sessions != state.sessions
            || back.periodStart != state.periodStart || back.hasClaim != state.hasClaim || back.batchId != state.batchId)
            mismatch ("the counts written back read differently", {});
    }
    return 0;
}
