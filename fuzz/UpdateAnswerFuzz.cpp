// Fuzz target for the update server's answer. The first byte chooses the
// reader: 0 the whole answer, anything else one version text compared with
// the running version; the rest is the answer. Besides crashes, sanitizer
// reports and hangs, a version read back that is not UTF-8 is reported as a
// crash.

#include "FuzzSupport.h"

#include "services/UpdateChecker.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto text = corvane::platform::ExternalText::fromBytes (data + 1, size - 1);
    if (data[0] == 0)
    {
        const auto result = UpdateChecker::evaluateResponse (text);
        if (! corvane::fuzz::isUtf8 (result.latestVersion))
            corvane::fuzz::mismatch ("a version that is not UTF-8", {});
    }
    else
        juce::ignoreUnused (UpdateChecker::isNewerThanRunning (text));
    return 0;
}
