/*
 * Checks the arguments of one client call, packs them into an ExportRequest, lets
 * runVariationExport do the work and renders its outcome as JSON. A bad value returns an error
 * object before any run starts. Local and AI algorithms share this path and differ in the
 * generator, which stays empty for local ones and forwards to one chosen master for AI ones. The
 * scan of the folder, if asked for, comes last so that it sees the new files.
 */
#include "mcp/generation/VariationExportTool.h"

#include "mcp/library/LibraryScanTool.h"
#include "mcp/server/McpJson.h"
#include "mcp/generation/StackGenerateTool.h"
#include "mcp/generation/VariationExportRun.h"

namespace corvane::mcp
{
namespace
{
// The status is a plain int in ExportOutcome, so the default covers the error value and any number
// outside the enum.
const char* exportStatusName (int status)
{
    switch (status)
    {
        case ExportOutcome::exported: return "exported";
        case ExportOutcome::partial: return "partial";
        case ExportOutcome::noop: return "noop";
        default: return "error";
    }
}

juce::var resultOf (const ExportOutcome& outcome)
{
    auto result = makeObject();
    // True for partial and noop as well; the status tells whether the request was met in full.
    setField (result, "ok", outcome.status != ExportOutcome::error);
    setField (result, "status", exportStatusName (outcome.status));
    if (outcome.errorText.isNotEmpty())
        setField (result, "error", outcome.errorText);
    setField (result, "out_dir", outcome.outDir);
    setField (result, "requested", outcome.requested);
    setField (result, "created", outcome.created);
    setField (result, "existing", outcome.existing);
    setField (result, "attempts", outcome.attempts);
    setField (result, "stop_reason", outcome.stopReason);
    juce::Array<juce::var> files;
    for (const auto& f : outcome.files)
    {
        auto file = makeObject();
        setField (file, "path", f.path);
        setField (file, "algorithm_id", f.algorithmId);
        setField (file, "variant_index", f.variantIndex);
        // juce::var has no unsigned 32-bit type, so the seed is widened: 4000000000 would read as
        // -294967296 in an int.
        setField (file, "rng_seed", (juce::int64) f.rngSeed);
        setField (file, "content_hash", f.contentHash);
        setField (file, "variant_label", f.variantLabel);
        setField (file, "preexisting", f.preexisting);
        files.add (file);
    }
    setField (result, "files", files);
    auto provenance = makeObject();
    setField (provenance, "seed_path", outcome.seedPath);
    setField (provenance, "algorithm_id", outcome.algorithmId);
    setField (provenance, "seed_base", (juce::int64) outcome.seedBase);
    setField (provenance, "algorithm_version", outcome.algorithmVersion);
    setField (provenance, "seed_size", outcome.seedSize);
    setField (provenance, "seed_mtime", outcome.seedMtimeMs);
    setField (result, "provenance", provenance);
    return result;
}
} // namespace

juce::var makeExportErrorResult (const juce::String& message)
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "status", "error");
    setField (result, "error", message);
    return result;
}

juce::var variationExportTool (const juce::var& args)
{
    const auto seedPath = requireStringArg (args, "seed_path");
    const auto algorithmId = requireStringArg (args, "algorithm_id");
    const auto outDir = requireStringArg (args, "out_dir");
    const bool scan = readScanArg (args);

    auto error = unknownAlgorithmError (algorithmId);
    if (error.isNotEmpty())
        return makeExportErrorResult (error);
    const bool ai = isAiAlgorithmId (algorithmId);

    const auto temperature = readTemperatureArg (args, error);
    if (error.isNotEmpty())
        return makeExportErrorResult (error);

    int count = 1;
    // A missing count means one file; a given one must lie in 1 to 64, so 0 is an error rather
    // than a default.
    if (hasArg (args, "count"))
    {
        count = optIntArg (args, "count", 1);
        if (count < 1 || count > maxExportCount)
            return makeExportErrorResult ("count out of range (1.." + juce::String (maxExportCount) + ")");
    }

    const auto rngSeed = readRngSeedArg (args, error);
    if (error.isNotEmpty())
        return makeExportErrorResult (error);

    ExportGenerator generator;
    if (ai)
    {
        MasterEndpoint chosen;
        juce::var failure;
        // Built ahead of the choice because chooseTargetMaster takes it as an argument; what goes
        // back to the client is failure.
        const auto noneListening = makeExportErrorResult ("AI variation_export requires a running Radude (algorithm '"
                                                          + algorithmId + "' generates on the plugin); none is listening");
        if (! chooseTargetMaster (args, noneListening, chosen, failure))
            return failure;
        // The endpoint and temperature are captured by value: every run uses the same master, and
        // the block's locals are gone by the time runVariationExport calls this.
        generator = [chosen, temperature] (const juce::String& seedFile, const juce::String& id, std::uint64_t seed,
                                           const juce::File& runFolder) {
            return forwardAiGeneration (chosen, seedFile, id, seed, 8, temperature, runFolder, true);
        };
    }

    ExportRequest request;
    request.seedPath = seedPath;
    request.algorithmId = algorithmId;
    request.outDir = outDir;
    request.count = count;
    request.rngSeed = rngSeed;
    request.workRoot = generationTempRoot();
    // An absolute time, taken after the checks and the choice of a master, so neither eats into
    // the 50,000 ms the runs get.
    request.deadlineMs = juce::Time::currentTimeMillis() + variationExportBudgetMs;

    const auto outcome = runVariationExport (request, generationAlgorithmVersion, generator);
    auto result = resultOf (outcome);
    // After an error the scan field is still present but says the scan was skipped; partial and
    // noop outcomes are scanned like a full one.
    if (scan)
        setField (result, "scan", outcome.status == ExportOutcome::error ? scanSkippedResult ("export_failed")
                                                                          : scanAfterExport (outDir));
    return result;
}
} // namespace corvane::mcp
