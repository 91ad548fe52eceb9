// Fuzz target for the Radude's loopback request handling: each input is the
// payload of one frame. The server is built but never started; its auth
// token is "k", short enough for the fuzzer to find, so requests get past
// the envelope into every command's argument checks. Commands that would run
// on the message thread are refused there (no message thread exists), and
// generate_variations reaches a dispatcher that answers with a fixed result.
// Besides crashes and sanitizer reports, a reply that is not one JSON object
// is reported as a crash.

#include "FuzzSupport.h"

#include "foundation/BoundedJson.h"
#include "remote/LoopbackCommandServer.h"

#include <cstdint>

namespace
{
using namespace corvane::fuzz;

LoopbackCommandServer& server()
{
    static LoopbackCommandServer instance = []
    {
        privateHome();
        LoopbackCommandServer::Dispatchers dispatchers;
        dispatchers.generateVariations = [] (const LoopbackCommandServer::GenerateRequest&)
        {
            LoopbackCommandServer::GenerateResult result;
            result.status = "generated";
            result.algorithmVersion = "v1";
            result.variants.push_back ({ "/out/a.mid", "label", 0, 7, true, false, {} });
            return result;
        };
        return LoopbackCommandServer (1, "0123456789abcdef0123456789abcdef", "k", "Standalone",
                                      privateHome().getChildFile ("runtime"), dispatchers);
    }();
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const juce::MemoryBlock payload (data, size);
    const auto reply = server().replyToPayload (payload);
    if (! reply)
        mismatch ("no reply from a server that is not stopping", {});

    juce::var parsed;
    if (BoundedJson::parse (*reply, parsed).failed() || parsed.getDynamicObject() == nullptr)
        mismatch ("a reply that is no JSON object", reply->substring (0, 60));
    return 0;
}
