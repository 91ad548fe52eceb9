/*
 * Turns the JSON arguments of one tool call into a VariantRequest, runs it and reports the outcome
 * as JSON. stackGenerateTool checks its arguments, picks a target Radude, then hands
 * generateVariant a callback that places a finished file through stack_load and, for an AI id, one
 * that forwards generation to the same Radude. Both callbacks hold copies of the chosen endpoint,
 * and the placement also holds the deadline. Range errors come back as a failure result, while
 * values of the wrong JSON type are thrown as RpcError, so a caller has to handle both.
 */
#include "mcp/generation/StackGenerateTool.h"

#include "foundation/VarNumbers.h"
#include "mcp/link/ForwardedTools.h"
#include "mcp/generation/GenerationWorkRoot.h"
#include "mcp/server/McpJson.h"

namespace corvane::mcp
{
namespace
{
const juce::StringArray& aiAlgorithmIds()
{
    static const juce::StringArray ids { "melody_ai_attention", "melody_ai_chords", "drums_ai", "trio_ai" };
    return ids;
}

bool isJsonInteger (const juce::var& v)
{
    return v.isInt() || v.isInt64();
}

const char* stackVariantStatusName (int status)
{
    switch (status)
    {
        case VariantOutcome::generated: return "generated";
        case VariantOutcome::noop: return "noop";
        case VariantOutcome::rejected: return "rejected";
        default: return "error";
    }
}

// A noop counts as ok, but only a generated variant has a row and col to report. Provenance goes
// with every status except error, so a rejected placement still returns the rng_seed and
// variant_index of the variant that was refused.
juce::var toolResult (const VariantOutcome& outcome)
{
    auto result = makeObject();
    setField (result, "ok", outcome.status == VariantOutcome::generated || outcome.status == VariantOutcome::noop);
    setField (result, "status", stackVariantStatusName (outcome.status));
    if (outcome.errorText.isNotEmpty())
        setField (result, "error", outcome.errorText);
    if (outcome.status == VariantOutcome::generated)
    {
        setField (result, "row", outcome.row);
        setField (result, "col", outcome.col);
    }
    if (outcome.status != VariantOutcome::error)
    {
        auto provenance = makeObject();
        setField (provenance, "seed_path", outcome.seedPath);
        setField (provenance, "algorithm_id", outcome.algorithmId);
        setField (provenance, "variant_index", outcome.variantIndex);
        // Widened to 64 bits because seeds above 2147483647 do not fit a signed 32-bit integer;
        // 4294967295 is reported as it is.
        setField (provenance, "rng_seed", (juce::int64) outcome.rngSeed);
        setField (provenance, "algorithm_version", outcome.algorithmVersion);
        setField (provenance, "seed_size", outcome.seedSize);
        setField (provenance, "seed_mtime", outcome.seedMtimeMs);
        setField (result, "provenance", provenance);
    }
    return result;
}
} // namespace

bool isAiAlgorithmId (const juce::String& id)
{
    return aiAlgorithmIds().contains (id);
}

juce::String aiAlgorithmIdList()
{
    return aiAlgorithmIds().joinIntoString (", ");
}

juce::String joinLocalAlgorithmIds()
{
    return localAlgorithmIds().joinIntoString (", ");
}

juce::File generationTempRoot()
{
    return GenerationWorkRoot::get();
}

juce::String unknownAlgorithmError (const juce::String& algorithmId)
{
    if (isAiAlgorithmId (algorithmId) || isLocalAlgorithm (algorithmId))
        return {};
    return "unknown algorithm_id '" + echoedText (algorithmId) + "' (one of: " + joinLocalAlgorithmIds() + ", " + aiAlgorithmIdList() + ")";
}

std::optional<double> readTemperatureArg (const juce::var& args, juce::String& error)
{
    error.clear();
    if (! hasArg (args, "temperature"))
        return std::nullopt;
    const auto& v = args["temperature"];
    if (! isJsonNumber (v))
        throw RpcError (invalidParams, "non-number argument 'temperature'");
    const auto t = static_cast<double> (v);
    // The negated form also turns away NaN, which fails both comparisons; 0.5 and 1.5 themselves
    // pass.
    if (! (t >= 0.5 && t <= 1.5))
    {
        error = "temperature out of range (0.5..1.5)";
        return std::nullopt;
    }
    return t;
}

// Zero is returned both for an absent argument and for a range error, so the caller has to look at
// error before using the value.
std::uint32_t readRngSeedArg (const juce::var& args, juce::String& error)
{
    error.clear();
    if (! hasArg (args, "rng_seed"))
        return 0;
    if (! isJsonNumber (args["rng_seed"]))
        throw RpcError (invalidParams, "non-integer argument 'rng_seed'");
    const auto parsed = parseRngSeed (static_cast<double> (args["rng_seed"]));
    if (! parsed.valid)
    {
        error = "rng_seed out of range (1..4294967295)";
        return 0;
    }
    return parsed.value;
}

// A row is found by its position in the rows array, but a column by the col field of each cell, so
// a row may list its cells in any order or leave some out. Anything missing reads as unoccupied:
// asking for row 2 in a reply with two rows gives false.
bool isStackCellOccupied (const juce::var& reply, int row, int col)
{
    const auto* rows = reply["state"]["stack"]["rows"].getArray();
    if (rows == nullptr || row < 0 || row >= rows->size())
        return false;
    const auto* cells = (*rows)[row]["cells"].getArray();
    if (cells == nullptr)
        return false;
    for (const auto& cell : *cells)
    {
        const auto& c = cell["col"];
        if (isJsonInteger (c) && (juce::int64) c == col)
        {
            // The first cell with a matching col decides, and a missing state means the same as
            // "empty".
            const auto state = cell["state"].toString();
            return state.isNotEmpty() && state != "empty";
        }
    }
    return false;
}

PlacementOutcome placeOnMasterStack (const MasterEndpoint& endpoint, bool overwrite, juce::int64 deadlineMs,
                                     const juce::File& file, bool rowGiven, int row, bool colGiven, int col)
{
    PlacementOutcome placed;
    // The query needs both coordinates, because a row alone does not name a single cell to look
    // up.
    if (rowGiven && colGiven && ! overwrite)
    {
        auto query = makeObject();
        setField (query, "cmd", "get_state");
        const auto state = sendMasterCommand (query, endpoint);
        if (state["ok"].isBool() && static_cast<bool> (state["ok"]) && isStackCellOccupied (state, row, col))
        {
            placed.status = "rejected";
            placed.error = "cell (" + juce::String (row) + "," + juce::String (col) + ") is occupied; pass overwrite:true to replace it";
            return placed;
        }
    }
    // Read after the get_state round trip, so the time spent there counts too. Once stack_load has
    // been sent, the deadline no longer has any effect.
    if (deadlineMs != 0 && juce::Time::currentTimeMillis() >= deadlineMs)
    {
        placed.status = "error";
        placed.error = "deadline expired before stack_load; nothing was loaded";
        return placed;
    }

    auto command = makeObject();
    setField (command, "cmd", "stack_load");
    setField (command, "path", file.getFullPathName());
    if (rowGiven)
        setField (command, "row", row);
    if (colGiven)
        setField (command, "col", col);
    const auto reply = sendMasterCommand (command, endpoint);

    placed.ok = static_cast<bool> (reply["ok"]);
    placed.status = reply["status"].isString() ? reply["status"].toString() : juce::String (placed.ok ? "loaded" : "error");
    // Row and col stay at -1 unless the reply carries JSON integers, so an unknown position cannot
    // be mistaken for cell 0.
    if (isJsonInteger (reply["row"]))
        placed.row = VarNumbers::intOr (reply["row"], 0);
    if (isJsonInteger (reply["col"]))
        placed.col = VarNumbers::intOr (reply["col"], 0);
    // A full grid may be reported with ok set to true. It is turned into a failure here, or the
    // caller would take the file as loaded.
    if (placed.ok && placed.status == "stack_full")
    {
        placed.ok = false;
        placed.error = "grid full (stack_full); nothing loaded";
        return placed;
    }
    if (placed.ok)
        return placed;
    placed.error = reply["error"].isString() ? reply["error"].toString() : "stack_load " + placed.status;
    return placed;
}

// Sends one generate_variations command and turns the reply into a run whose variants keep the
// reply's order. The seed and the output folder travel as paths, not contents, so the target has
// to reach the same file system. A generated reply without a variants array gives a successful run
// with an empty list, which callers have to check for.
ExportGenerationRun forwardAiGeneration (const MasterEndpoint& endpoint, const juce::String& seedPath,
                                         const juce::String& algorithmId, std::uint64_t seed, int count,
                                         std::optional<double> temperature, const juce::File& outputFolder,
                                         bool failedAsNoop)
{
    auto command = makeObject();
    setField (command, "cmd", "generate_variations");
    setField (command, "seed_path", seedPath);
    setField (command, "algorithm_id", algorithmId);
    setField (command, "out_dir", outputFolder.getFullPathName());
    // Zero means that no seed was chosen, so the field is left out rather than sent as 0.
    if (seed != 0)
        setField (command, "rng_seed", (juce::int64) seed);
    // Clamped rather than refused: a count of 0 becomes 1 and 12 becomes 8, so a caller can get
    // fewer variants than it asked for.
    setField (command, "count", juce::jlimit (1, 8, count));
    if (temperature)
        setField (command, "temperature", *temperature);
    const auto reply = sendMasterCommand (command, endpoint);

    ExportGenerationRun run;
    const auto status = reply["status"].toString();
    if (reply["ok"].isBool() && static_cast<bool> (reply["ok"]) && status == "generated")
    {
        run.success = true;
        if (const auto* variants = reply["variants"].getArray())
            for (const auto& v : *variants)
            {
                GeneratedVariant variant { v["path"].toString(), v["variant_label"].toString(), v["error"].toString(),
                                           static_cast<bool> (v["success"]), static_cast<bool> (v["is_noop"]) };
                // The export loop ends with an error on a failed variant but skips a no-op, so
                // this marking lets one bad variant pass without ending the export. The variant
                // stays in the list, which keeps the positions of those after it, and its error
                // text is kept.
                if (failedAsNoop && (! variant.success || variant.noop))
                    variant.success = variant.noop = true;
                run.variants.push_back (variant);
            }
        return run;
    }
    // The Radude's own error text comes first; the status is used only when that text is missing
    // or empty.
    if (reply["error"].isString() && reply["error"].toString().isNotEmpty())
        run.error = reply["error"].toString();
    else if (status == "model_unavailable")
        run.error = "AI model '" + echoedText (algorithmId) + "' not available on the target Radude";
    else
        run.error = "AI generation failed on the target Radude";
    return run;
}

// The arguments read here are checked before chooseTargetMaster is called, so a value out of range
// is reported whether or not a target can be found.
juce::var stackGenerateTool (const juce::var& args)
{
    const auto seedPath = requireStringArg (args, "seed_path");
    const auto algorithmId = requireStringArg (args, "algorithm_id");
    auto error = unknownAlgorithmError (algorithmId);
    if (error.isNotEmpty())
        return failureResult (error);
    const bool ai = isAiAlgorithmId (algorithmId);

    const auto temperature = readTemperatureArg (args, error);
    if (error.isNotEmpty())
        return failureResult (error);

    const auto variantIndex = optIntArg (args, "variant_index", 0);
    if (variantIndex < 0)
        return failureResult ("variant_index must be >= 0");

    // Presence is kept apart from the value because 0 is a real row and column; the default of 0
    // alone could not show that an argument was absent.
    const bool rowGiven = hasArg (args, "row"), colGiven = hasArg (args, "col");
    const auto row = optIntArg (args, "row", 0), col = optIntArg (args, "col", 0);
    if (rowGiven && (row < 0 || row > 3))
        return failureResult ("row out of range (0-3)");
    if (colGiven && (col < 0 || col > 3))
        return failureResult ("col out of range (0-3)");
    if (colGiven && ! rowGiven)
        return failureResult ("col requires row (use row alone for auto-placement)");

    const auto rngSeed = readRngSeedArg (args, error);
    if (error.isNotEmpty())
        return failureResult (error);

    bool overwrite = false;
    if (hasArg (args, "overwrite"))
    {
        if (! args["overwrite"].isBool())
            throw RpcError (invalidParams, "argument 'overwrite' must be a boolean");
        overwrite = static_cast<bool> (args["overwrite"]);
    }

    MasterEndpoint chosen;
    juce::var failure;
    if (! chooseTargetMaster (args, noMasterResult(), chosen, failure))
        return failure;

    VariantRequest request;
    request.seedPath = seedPath;
    request.algorithmId = algorithmId;
    request.variantIndex = variantIndex;
    request.rngSeed = rngSeed;
    request.rowGiven = rowGiven;
    request.row = row;
    request.colGiven = colGiven;
    request.col = col;
    request.workRoot = generationTempRoot();
    // The deadline is one fixed point in time, so generation and placement share the same 45
    // seconds instead of getting that long each.
    request.deadlineMs = juce::Time::currentTimeMillis() + stackGenerateDeadlineMs;

    VariantGenerator aiGenerator;
    // Stays empty for a local algorithm. The final false keeps a failed variant a failure, so it
    // is not passed off as a no-op.
    if (ai)
        aiGenerator = [chosen, temperature] (const juce::String& snapshot, const juce::String& id, std::uint64_t seed, int count,
                                             const juce::File& folder) {
            return forwardAiGeneration (chosen, snapshot, id, seed, count, temperature, folder, false);
        };
    const auto deadline = request.deadlineMs;
    const PlaceVariant place = [chosen, overwrite, deadline] (const juce::File& file, bool rg, int r, bool cg, int c) {
        return placeOnMasterStack (chosen, overwrite, deadline, file, rg, r, cg, c);
    };

    return toolResult (generateVariant (request, place, generationAlgorithmVersion, aiGenerator));
}
} // namespace corvane::mcp
