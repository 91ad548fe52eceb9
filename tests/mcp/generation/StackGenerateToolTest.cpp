// stack_generate against a Radude's loopback server in this process: the
// argument refusals, the occupied-cell check, the stack_load reply readings
// and the AI forwarding.

#include "mcp/generation/StackGenerateTool.h"

#include "mcp/DrumLoopFile.h"

#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "remote/LoopbackCommandServer.h"

#include "platform/ProcessInfo.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace stack_generate_tool_test
{
using namespace corvane::mcp;

const juce::String auth = juce::String::repeatedString ("5a", 32);

/** A Radude whose stack has one playing clip at row 2, col 3. */
struct Radude
{
    // One entry per load request, such as "name.mid kind 0 2,3": file name, placement kind, then
    // row and column. A file that is gone by then is marked "(missing)".
    juce::StringArray loads;
    juce::var stackLoadReplyState;   // void: {"status":"loaded", row, col}
    // When false, the load fails with "stack locked", though the reply still carries its state.
    bool stackLoadOk = true;
    // As the last member it is destroyed first, while the fields its handlers use still exist.
    std::unique_ptr<LoopbackCommandServer> server;

    // The load handler captures this, so the object must stay where it was built for as long as
    // the server runs.
    explicit Radude (const juce::File& runtime)
    {
        LoopbackCommandServer::Dispatchers d;
        // Row 2 lists column 2 as empty and column 3 as playing, so the tests have a free and a
        // taken cell side by side. The other rows list no cells.
        d.getState = [] {
            auto result = RemoteAuditionResult::success();
            result.state = juce::JSON::parse (R"({"stack":{"rows":[{"cells":[]},{"cells":[]},)"
                                              R"({"cells":[{"col":2,"state":"empty"},{"col":3,"state":"playing"}]},{"cells":[]}]}})");
            return result;
        };
        d.stackLoad = [this] (const juce::File& file, int, const juce::String&, LoopbackCommandServer::StackLoadPlacement p) {
            loads.add (file.getFileName() + (file.existsAsFile() ? "" : " (missing)") + " kind " + juce::String ((int) p.kind)
                       + " " + juce::String (p.row) + "," + juce::String (p.col));
            auto result = stackLoadOk ? RemoteAuditionResult::success() : RemoteAuditionResult::failure ("stack locked");
            // Unless a test sets a reply, the load succeeds at the requested cell. If the request
            // names no cell, the reply gives column 1.
            if (stackLoadReplyState.isVoid())
                result.state = juce::JSON::parse ("{\"status\":\"loaded\",\"row\":" + juce::String (p.row) + ",\"col\":"
                                                  + juce::String (p.kind == LoopbackCommandServer::StackLoadPlacement::Kind::cell ? p.col : 1) + "}");
            else
                result.state = stackLoadReplyState;
            return result;
        };
        // AI requests arrive here and not at a local generator, and are always answered as lacking
        // the model.
        d.generateVariations = [] (const LoopbackCommandServer::GenerateRequest&) {
            LoopbackCommandServer::GenerateResult result;
            result.status = "model_unavailable";
            return result;
        };
        server = std::make_unique<LoopbackCommandServer> ((juce::int64) corvane::platform::ProcessInfo::currentProcessId(),
                                                          "abcdabcdabcdabcdabcdabcdabcdabcd", auth, "Standalone", runtime,
                                                          std::move (d));
        // An ASSERT cannot be used in a constructor because it returns a value-less statement, so
        // a failed start is only recorded and the test goes on.
        EXPECT_TRUE (server->start());
    }
};

class StackGenerateTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tool is pointed at this folder through CORVANE_MCP_RUNTIME, and each test hands the
        // same folder to its Radude, which is how the two meet. It has to be set before the first
        // call.
        runtime = home.home().getChildFile ("mcp-runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv ("CORVANE_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
        seed = home.home().getChildFile ("Groove.mid");
        ASSERT_TRUE (corvane::test::writeDrumLoop (seed));
    }

    // The variable belongs to the whole process, so a later test would otherwise inherit a path
    // into this test's home.
    void TearDown() override { ::unsetenv ("CORVANE_MCP_RUNTIME"); }

    // The result is one string whether the tool returns or throws. A thrown error gets its type as
    // a prefix, so the tests can tell it from a returned {"ok": false}.
    juce::String call (const juce::String& argumentsJson) const
    {
        // The replacement is case-sensitive, so it fills in the value SEED and leaves the key
        // seed_path alone.
        const auto args = juce::JSON::parse (argumentsJson.replace ("SEED", seed.getFullPathName()));
        // The Radude's server lives in this same process, so messages are kept moving while the
        // tool waits for its answer.
        return corvane::test::runWhilePumpingMessages ([args]() -> juce::String {
            try
            {
                return toCompactJson (dispatchTool ("stack_generate", args));
            }
            catch (const RpcError& e)
            {
                return "RpcError: " + e.message;
            }
            catch (const ToolError& e)
            {
                return "ToolError: " + e.message;
            }
        });
    }

    corvane::test::ScopedTestHome home;
    juce::File runtime, seed;
};

TEST_F (StackGenerateTool, argumentsAreRefusedBeforeAnyRadudeIsLookedFor)
{
    // The refusal lists the ids in this order, and the comparison is exact, so adding or moving an
    // id changes the expected text.
    const juce::String all = "drum_mutation, bassfromchord, chordmelodyshuffle, melodyvariationy, melodyvariationmarkov, "
                             "motifextractor, melody_ai_attention, melody_ai_chords, drums_ai, trio_ai";
    // Range errors come back as a reply with ok false, while missing arguments and wrong types are
    // thrown as RpcError. Texts containing a bracket followed by a quote use the j delimiter,
    // since that pair would end a plain raw string. The last entry passes every argument check, as
    // 1.5 is still in range and the seed 4294967296 wraps to 1, so it is the one that goes on to
    // look for a Radude.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { R"({"seed_path":"SEED","algorithm_id":"shrinkexpand"})", R"({"ok": false, "error": "unknown algorithm_id 'shrinkexpand' (one of: )" + all + ")\"}" },
        { R"({"seed_path":"SEED","algorithm_id":"Drums_AI"})", R"({"ok": false, "error": "unknown algorithm_id 'Drums_AI' (one of: )" + all + ")\"}" },
        { R"({"seed_path":"SEED"})", "RpcError: missing or non-string required argument 'algorithm_id'" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","temperature":0.49})", R"j({"ok": false, "error": "temperature out of range (0.5..1.5)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","temperature":2})", R"j({"ok": false, "error": "temperature out of range (0.5..1.5)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","temperature":"1.0"})", "RpcError: non-number argument 'temperature'" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","variant_index":-1})", R"({"ok": false, "error": "variant_index must be >= 0"})" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","row":4})", R"j({"ok": false, "error": "row out of range (0-3)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","col":4})", R"j({"ok": false, "error": "col out of range (0-3)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","col":1})", R"j({"ok": false, "error": "col requires row (use row alone for auto-placement)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","rng_seed":0})", R"j({"ok": false, "error": "rng_seed out of range (1..4294967295)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","rng_seed":2.5})", R"j({"ok": false, "error": "rng_seed out of range (1..4294967295)"})j" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","rng_seed":"7"})", "RpcError: non-integer argument 'rng_seed'" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","overwrite":1})", "RpcError: argument 'overwrite' must be a boolean" },
        { R"({"seed_path":"SEED","algorithm_id":"drum_mutation","temperature":1.5,"rng_seed":4294967296})",
          R"j({"ok": false, "error": "endpoint unavailable (no Radude listening?)"})j" },
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ (call (args), expected) << args;
}

TEST_F (StackGenerateTool, anOccupiedCellIsRefusedUnlessOverwriteIsGiven)
{
    Radude radude (runtime);
    // Row 2, column 3 is the cell that the Radude reports as playing.
    const auto rejected = juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drum_mutation","row":2,"col":3,"rng_seed":5})"));
    EXPECT_EQ (rejected["status"].toString(), "rejected");
    EXPECT_EQ (rejected["error"].toString(), "cell (2,3) is occupied; pass overwrite:true to replace it");
    // A refused request has no place to report, but its provenance is still returned, with the
    // seed that was asked for.
    EXPECT_FALSE (hasKey (rejected, "row"));
    EXPECT_EQ (rejected["provenance"]["rng_seed"].toString(), "5");
    // The refusal comes before the load, so the Radude never received one.
    EXPECT_TRUE (radude.loads.isEmpty());

    const auto replaced = juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drum_mutation","row":2,"col":3,"rng_seed":5,"overwrite":true})"));
    // The text is compared up to the provenance, which is checked on its own below. This also
    // fixes the order of the keys.
    EXPECT_EQ (toCompactJson (replaced).upToFirstOccurrenceOf (", \"provenance\"", false, false),
               R"({"ok": true, "status": "generated", "row": 2, "col": 3)");
    EXPECT_EQ (toCompactJson (replaced["provenance"]).upToFirstOccurrenceOf (", \"rng_seed\"", false, false),
               "{\"seed_path\": \"" + seed.getFullPathName() + R"(", "algorithm_id": "drum_mutation", "variant_index": 0)");
    // Column 2 is listed in the state but marked empty, so being listed does not make a cell
    // occupied.
    const auto emptyCell = juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drum_mutation","row":2,"col":2,"rng_seed":5})"));
    EXPECT_EQ (emptyCell["status"].toString(), "generated");
    // Three calls were made, but the refused one sent no load.
    ASSERT_EQ (radude.loads.size(), 2);
    EXPECT_TRUE (radude.loads[0].startsWith ("Groove__drum_mutation_v0_s5_h")) << radude.loads[0];
    // A "(missing)" mark would stand between .mid and the kind, so this ending also proves that
    // the file was there.
    EXPECT_TRUE (radude.loads[0].endsWith (".mid kind 0 2,3")) << "the file exists while the Radude loads it: " << radude.loads[0];
    // The command folders are removed once the load is answered.
    EXPECT_EQ (generationTempRoot().getNumberOfChildFiles (juce::File::findDirectories, "cmd_*"), 0);
}

TEST_F (StackGenerateTool, stackLoadRepliesAndAiFailuresBecomeErrors)
{
    Radude radude (runtime);
    // The load itself succeeds here and only the status in its state says that nothing was placed,
    // so the status has to be read as well.
    radude.stackLoadReplyState = juce::JSON::parse (R"({"status":"stack_full"})");
    EXPECT_EQ (juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drum_mutation","row":1})"))["error"].toString(),
               "grid full (stack_full); nothing loaded");

    radude.stackLoadOk = false;
    // An empty object is not void, so the Radude sends it as it is and does not build its usual
    // reply.
    radude.stackLoadReplyState = juce::JSON::parse ("{}");
    const auto refused = juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drum_mutation"})"));
    EXPECT_EQ (refused["status"].toString(), "error");
    EXPECT_EQ (refused["error"].toString(), "stack locked");
    // Unlike a rejected cell, this error carries no provenance.
    EXPECT_FALSE (hasKey (refused, "provenance"));

    // The load settings from above are still in force but play no part, as generation fails before
    // there is a file to load.
    const auto ai = juce::JSON::parse (call (R"({"seed_path":"SEED","algorithm_id":"drums_ai","temperature":1})"));
    EXPECT_EQ (ai["error"].toString(), "generation failed: AI model 'drums_ai' not available on the target Radude");
}

TEST (StackCellOccupancy, onlyAShownClipInThatRowAndColumnCounts)
{
    // The last cell gives its column as the string "3", which must not match the number 3 even
    // though its state is playing.
    const auto reply = juce::JSON::parse (R"({"ok":true,"state":{"stack":{"rows":[{"cells":[{"col":0,"state":"loaded"},)"
                                          R"({"col":1,"state":"empty"},{"col":2,"state":""},{"col":"3","state":"playing"}]}]}}})");
    struct Case
    {
        int row, col;
        bool occupied;
    };
    // The reply has only row 0, so rows 1 and -1 test an index past either end.
    for (const auto& c : { Case { 0, 0, true }, Case { 0, 1, false }, Case { 0, 2, false }, Case { 0, 3, false },
                           Case { 1, 0, false }, Case { -1, 0, false } })
        EXPECT_EQ (isStackCellOccupied (reply, c.row, c.col), c.occupied) << c.row << "," << c.col;
    // A reply that is not an object at all counts as a free cell.
    EXPECT_FALSE (isStackCellOccupied (juce::var(), 0, 0));
}
} // namespace stack_generate_tool_test
