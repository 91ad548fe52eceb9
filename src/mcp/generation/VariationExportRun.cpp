/*
 * Collects a requested number of distinct variations in an output folder by running a generator
 * repeatedly with successive seeds. runVariationExport validates the request, snapshots the seed
 * file and settles the first rng seed; exportLoop then generates into a fresh folder per run,
 * drops no-ops and repeats, and publishes the rest. Both work on one ExportOutcome, whose created
 * and existing counts decide when the loop stops and how the result is classed. Files published
 * before a later run fails are not removed here.
 */
#include "mcp/generation/VariationExportRun.h"

#include "mcp/files/FileChecks.h"
#include "mcp/files/StagedPublish.h"
#include "mcp/generation/WorkDirGuard.h"
#include "mcp/server/McpJson.h"

#include <map>

namespace corvane::mcp
{
namespace
{
bool deadlineReached (juce::int64 deadlineMs)
{
    return deadlineMs != 0 && juce::Time::currentTimeMillis() >= deadlineMs;
}

/** The loop itself; returns false with outcome.errorText set when the export
    ends in an error. */
bool exportLoop (const ExportRequest& request, const ExportGenerator& generate, const juce::File& seedFile,
                 const juce::File& snapshot, const juce::File& outDir, const juce::File& workDir, ExportOutcome& outcome,
                 bool& usableVariantSeen)
{
    // Maps a content hash to the paths published under it during this call. The hash only narrows
    // the search and filesIdentical settles it, so two different files with the same hash are both
    // kept.
    std::map<juce::String, juce::StringArray> publishedByHash;
    int stagnation = 0;
    auto seed = outcome.seedBase;

    // Files that were already in the output folder count toward the goal: with a count of 5, three
    // created and two existing end the loop.
    while (outcome.created + outcome.existing < request.count)
    {
        if (deadlineReached (request.deadlineMs))
        {
            outcome.stopReason = "deadline";
            return true;
        }
        if (outcome.attempts >= maxExportRuns)
        {
            outcome.stopReason = "max_attempts";
            return true;
        }
        if (stagnation >= stagnationRuns)
        {
            outcome.stopReason = "stagnation";
            return true;
        }

        // Scoped to one iteration, so a variant's path is good only until that iteration ends;
        // publishing has to happen before then.
        WorkDirGuard runGuard;
        const auto runDir = workDir.getChildFile ("run_" + juce::Uuid().toDashedString());
        if (! runDir.createDirectory())
        {
            outcome.errorText = "could not create per-run dir: " + runDir.getFullPathName();
            return false;
        }
        runGuard.folder = runDir;

        const auto run = generate (snapshot.getFullPathName(), request.algorithmId, seed, runDir);
        ++outcome.attempts;
        if (! run.success)
        {
            outcome.errorText = "generation failed: " + run.error;
            return false;
        }
        if (run.variants.empty())
        {
            outcome.errorText = "algorithm produced no variants";
            return false;
        }
        // Generation can take long, so the clock is read again. A run that finishes late is left
        // unpublished but still counts in attempts.
        if (deadlineReached (request.deadlineMs))
        {
            outcome.stopReason = "deadline";
            return true;
        }

        bool publishedSomething = false;
        // The goal is tested before each variant too: when one file is still wanted and a run
        // gives four variants, the loop stops after the first one published, and the rest are not
        // looked at.
        for (size_t k = 0; k < run.variants.size() && outcome.created + outcome.existing < request.count; ++k)
        {
            const auto& variant = run.variants[k];
            if (! variant.success)
            {
                outcome.errorText = "variant failed: " + variant.error;
                return false;
            }
            if (variant.noop)
                continue;
            // Set before the duplicate test, so a run that merely repeats earlier files still
            // shows that the algorithm applies to this seed.
            usableVariantSeen = true;

            const juce::File file (variant.path);
            juce::String reason;
            if (! validateSeedFile (file, reason))
            {
                outcome.errorText = "generated output invalid (" + reason + ")";
                return false;
            }
            const auto hash = hashFileContents (file);
            if (hash.isEmpty())
            {
                outcome.errorText = "could not hash generated output";
                return false;
            }

            auto& sameHash = publishedByHash[hash];
            bool duplicate = false;
            for (const auto& earlier : sameHash)
                duplicate = duplicate || filesIdentical (juce::File (earlier), file);
            if (duplicate)
                continue;

            const auto published = publishOutput (file, outDir, exportVariantFileName (seedFile, request.algorithmId, variant.label, hash),
                                                  hash, CollisionPolicy::findAlternativeName);
            if (published.status == PublishResult::nameCollision || published.status == PublishResult::failed)
            {
                outcome.errorText = "publish failed: " + (published.error.isNotEmpty() ? published.error : juce::String ("unexpected collision"));
                return false;
            }

            // Files already present are recorded as well, so a later run that produces the same
            // content is skipped instead of counted twice.
            sameHash.add (published.path);
            const bool preexisting = published.status == PublishResult::alreadyPresent;
            outcome.files.push_back ({ published.path, request.algorithmId, hash, variant.label, (int) k, seed, preexisting });
            if (preexisting)
                ++outcome.existing;
            else
                ++outcome.created;
            publishedSomething = true;
        }

        // Counts runs in a row that published nothing; a single published file, even a preexisting
        // one, sets it back to 0.
        stagnation = publishedSomething ? 0 : stagnation + 1;
        if (outcome.created + outcome.existing < request.count)
            seed = nextRngSeed (seed);
    }
    return true;
}
} // namespace

ExportOutcome runVariationExport (const ExportRequest& request, const juce::String& algorithmVersion,
                                  const ExportGenerator& generator)
{
    ExportOutcome outcome;
    outcome.requested = request.count;
    outcome.outDir = request.outDir;
    outcome.seedPath = request.seedPath;
    outcome.algorithmId = request.algorithmId;
    outcome.algorithmVersion = algorithmVersion;

    // Returns a copy of the shared outcome, so files published before an exception are still
    // listed beside the error.
    auto fail = [&outcome] (const juce::String& message) {
        outcome.status = ExportOutcome::error;
        outcome.errorText = message;
        return outcome;
    };

    // The id is checked only when no generator is passed, since only then does localGenerate have
    // to know it.
    if (! generator && ! isLocalAlgorithm (request.algorithmId))
        return fail ("unknown or unsupported algorithm_id '" + echoedText (request.algorithmId)
                     + "' (shrinkexpand is excluded: deterministic time-stretch, ignores rng_seed)");
    if (request.count < 1 || request.count > maxExportCount)
        return fail ("count out of range (1.." + juce::String (maxExportCount) + ")");

    const auto checkedSeed = checkSeedFile (request.seedPath);
    outcome.seedSize = checkedSeed.size;
    outcome.seedMtimeMs = checkedSeed.mtimeMs;
    if (checkedSeed.error.isNotEmpty())
        return fail (checkedSeed.error);
    const auto& seedFile = checkedSeed.file;

    juce::File outDir;
    juce::String outDirError;
    if (! prepareOutDir (request.outDir, outDir, outDirError))
        return fail (outDirError);

    WorkDirGuard work;
    juce::File snapshot;
    juce::String workError;
    if (! snapshotSeedIntoWorkDir (request.workRoot, seedFile, work, snapshot, workError))
        return fail (workError);
    const auto& workDir = work.folder;

    const ExportGenerator generate = generator ? generator : ExportGenerator (&localGenerate);
    // A seed drawn at random is kept in the outcome, so the caller can see where the sequence
    // began.
    outcome.seedBase = request.rngSeed != 0 ? request.rngSeed : randomRngSeed();

    bool usableVariantSeen = false;
    try
    {
        if (! exportLoop (request, generate, seedFile, snapshot, outDir, workDir, outcome, usableVariantSeen))
        {
            // exportLoop has already set the error text, so only the status is added.
            outcome.status = ExportOutcome::error;
            return outcome;
        }
    }
    catch (const std::exception& e)
    {
        return fail ("export loop threw: " + juce::String (e.what()));
    }
    catch (...)
    {
        return fail ("export loop threw a non-standard exception");
    }

    // Reaching the count wins. A noop needs three things at once: nothing published, a stop by
    // stagnation, and no usable variant seen. If the deadline stops an export with nothing
    // published, the result is partial, because too few runs were made to say that the algorithm
    // does not apply.
    if (outcome.created + outcome.existing >= request.count)
        outcome.status = ExportOutcome::exported;
    else if (outcome.created + outcome.existing > 0 || outcome.stopReason != "stagnation" || usableVariantSeen)
        outcome.status = ExportOutcome::partial;
    else
    {
        outcome.status = ExportOutcome::noop;
        outcome.stopReason = {};
    }
    return outcome;
}
} // namespace corvane::mcp
