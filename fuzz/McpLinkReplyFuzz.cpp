// Fuzz target for the replies CorvaneMCP reads on its loopback link to a
// Radude: a listener on 127.0.0.1 in this process answers every connection
// with the input as the whole reply stream (frame header and payload), and
// the client's round trip and the tools' readers of what came back (the
// stack placement with its get_state check, the AI generation's variants)
// run over it. Besides crashes, sanitizer reports, hangs and memory beyond
// the limit, a reply taken whose frame did not hold a JSON object is
// reported as a crash.

#include "FuzzSupport.h"

#include "mcp/generation/StackGenerateTool.h"
#include "mcp/link/MasterLink.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpJson.h"
#include "platform/LoopbackSocket.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace
{
using namespace corvane::fuzz;
using corvane::platform::LoopbackSocket;

/** Answers each connection: reads the request frame, writes the reply. */
class ReplyServer
{
public:
    ReplyServer()
    {
        if (! listener.listenOnLoopback())
            mismatch ("no loopback listener", {});
        thread = std::thread ([this] { serve(); });
        thread.detach();
    }

    int port() const { return listener.getBoundPort(); }

    void setReply (const std::uint8_t* data, size_t size)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        reply.assign (reinterpret_cast<const char*> (data), size);
    }

private:
    void serve()
    {
        for (;;)
        {
            auto client = listener.accept();
            if (client == nullptr)
                return;
            readRequest (*client);
            std::string bytes;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                bytes = reply;
            }
            client->writeAll (bytes.data(), (int) bytes.size(), 2000);
            client->closeAfterDraining (50);
        }
    }

    static bool readExactly (LoopbackSocket& socket, void* buffer, size_t count)
    {
        auto* bytes = static_cast<char*> (buffer);
        for (size_t got = 0; got < count;)
        {
            if (socket.waitUntilReadable (2000) != LoopbackSocket::Readiness::ready)
                return false;
            const auto n = socket.readAvailable (bytes + got, (int) (count - got));
            if (n <= 0)
                return false;
            got += (size_t) n;
        }
        return true;
    }

    static void readRequest (LoopbackSocket& socket)
    {
        unsigned char header[8] {};
        if (! readExactly (socket, header, 8))
            return;
        const auto length = (size_t) header[4] | ((size_t) header[5] << 8) | ((size_t) header[6] << 16) | ((size_t) header[7] << 24);
        std::string payload (juce::jmin (length, (size_t) 1 << 20), '\0');
        readExactly (socket, payload.data(), payload.size());
    }

    LoopbackSocket listener;
    std::thread thread;
    std::mutex mutex;
    std::string reply;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static ReplyServer server;
    const auto& home = privateHome();
    server.setReply (data, size);

    auto request = corvane::mcp::makeObject();
    corvane::mcp::setField (request, "cmd", "get_state");
    try
    {
        const auto reply = corvane::mcp::loopbackRoundTrip (request, server.port(), 2000);
        if (reply.getDynamicObject() == nullptr)
            mismatch ("a reply taken that is no object", {});
        juce::ignoreUnused (corvane::mcp::isStackCellOccupied (reply, 1, 2));
    }
    catch (const corvane::mcp::ToolError&)
    {
    }

    corvane::mcp::MasterEndpoint endpoint;
    endpoint.pid = 1;
    endpoint.authToken = juce::String::repeatedString ("a", 64);
    endpoint.port = server.port();
    const auto clip = home.getChildFile ("clip.mid");
    juce::ignoreUnused (corvane::mcp::placeOnMasterStack (endpoint, false, 0, clip, true, 1, true, 2),
                        corvane::mcp::placeOnMasterStack (endpoint, true, 0, clip, false, 0, false, 0));
    const auto run = corvane::mcp::forwardAiGeneration (endpoint, clip.getFullPathName(), "attention_melody", 7, 3,
                                                        std::nullopt, home.getChildFile ("out"), true);
    for (const auto& variant : run.variants)
        juce::ignoreUnused (variant.path.length());
    return 0;
}
