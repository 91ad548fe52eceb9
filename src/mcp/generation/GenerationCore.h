#pragma once

// What stack_generate and variation_export share: which algorithm ids run
// here, rng seeds, the per-call work folders, output names, the generator
// contract, and the generation of one selected variant with its placement.
// The export loop is runVariationExport (VariationExportRun.h).
//
// Six rule-based algorithms run inside CorvaneMCP through its own
// AlgorithmManager; the AI algorithms run on a Radude, reached through a
// generator function the tool supplies. Generators always read a snapshot of
// the seed inside the call's work folder, never the client's file, and the
// work folder is removed on every way out. Nothing here throws to its caller.

#include "mcp/generation/WorkDirGuard.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvane::mcp
{
struct GeneratedVariant
{
    juce::String path;
    juce::String label;      // the algorithm's name for the variant, possibly empty
    juce::String error;
    bool success = false;
    bool noop = false;       // the edit does not apply to this seed: not to be used
};

struct ExportGenerationRun
{
    bool success = false;
    juce::String error;
    std::vector<GeneratedVariant> variants;  // the position is the variant index
};

/** (seed file path, algorithm id, seed, run folder): writes into the folder. */
using ExportGenerator = std::function<ExportGenerationRun (const juce::String&, const juce::String&, std::uint64_t, const juce::File&)>;
/** As ExportGenerator, with the number of variants wanted before the folder. */
using VariantGenerator = std::function<ExportGenerationRun (const juce::String&, const juce::String&, std::uint64_t, int, const juce::File&)>;

/** Where the placement of a variant put it, or why it did not. */
struct PlacementOutcome
{
    bool ok = false;
    juce::String status;     // the Radude's stack_load status, or "rejected" / "error"
    int row = -1, col = -1;
    juce::String error;
};

/** (file, rowGiven, row, colGiven, col). */
using PlaceVariant = std::function<PlacementOutcome (const juce::File&, bool, int, bool, int)>;

struct VariantRequest
{
    juce::String seedPath;
    juce::String algorithmId;
    int variantIndex = 0;
    std::uint32_t rngSeed = 0;           // 0: draw one
    bool rowGiven = false;
    int row = 0;
    bool colGiven = false;
    int col = 0;
    juce::File workRoot;
    juce::int64 deadlineMs = 0;          // ms since 1970; 0: none
};

struct VariantOutcome
{
    enum Status
    {
        generated = 0,
        noop = 1,
        rejected = 2,
        error = 3
    };

    int status = error;
    juce::String errorText;
    int row = -1, col = -1;
    juce::String seedPath;
    juce::String algorithmId;
    int variantIndex = 0;
    std::uint32_t rngSeed = 0;
    juce::String algorithmVersion;
    juce::int64 seedSize = 0;            // bytes
    juce::int64 seedMtimeMs = 0;         // ms since 1970
};

/** The ids that run here, in the order messages list them. */
const juce::StringArray& localAlgorithmIds();
bool isLocalAlgorithm (const juce::String& id);

struct ParsedRngSeed
{
    std::uint32_t value = 0;
    bool valid = false;
};

/** An integral 1..4294967296; 4294967296 wraps to 1 as nextRngSeed does. */
ParsedRngSeed parseRngSeed (double number);
std::uint32_t randomRngSeed();
std::uint32_t nextRngSeed (std::uint32_t seed);

/** "cmd_<uuid>" in root, not yet created. */
juce::File makeCommandWorkDir (const juce::File& root);

/** Creates a call's work folder inside root, which must be this user's
    private folder (created owner-only when missing). */
bool createCommandWorkDir (const juce::File& root, juce::File& workDir);

/** ASCII letters, digits, '-' and '_', at most 20; may be empty. */
juce::String sanitiseVariantLabel (const juce::String& label);

juce::String stackVariantFileName (const juce::File& seedFile, const juce::String& seedHash, const juce::String& algorithmId,
                                   int variantIndex, std::uint32_t seed);
juce::String exportVariantFileName (const juce::File& seedFile, const juce::String& algorithmId, const juce::String& label,
                                    const juce::String& contentHash);

/** One run of a local algorithm through a fresh AlgorithmManager. */
ExportGenerationRun localGenerate (const juce::String& seedPath, const juce::String& algorithmId, std::uint64_t seed,
                                   const juce::File& runFolder);

/** The seed file with links followed; the file itself when that fails. */
juce::File resolveSeedFile (const juce::String& seedPath);

/** A call's seed as it finds it: the file with links followed, its size and
    modification time once it exists, and the error text when it is missing
    or rejected (empty when it may be used). */
struct CheckedSeed
{
    juce::File file;
    juce::int64 size = 0;                // bytes
    juce::int64 mtimeMs = 0;             // ms since 1970
    juce::String error;
};

CheckedSeed checkSeedFile (const juce::String& seedPath);

/** Creates the call's work folder in workRoot, hands it to `work` and copies
    the seed into it as "seed_snapshot" with the seed's extension; false with
    the error text when either step fails. */
bool snapshotSeedIntoWorkDir (const juce::File& workRoot, const juce::File& seedFile, WorkDirGuard& work,
                              juce::File& snapshot, juce::String& error);

/** Generates one run, picks the variant at variantIndex, names it stably and
    hands it to place. The work folder is gone when this returns. */
VariantOutcome generateVariant (const VariantRequest& request, const PlaceVariant& place,
                                const juce::String& algorithmVersion, const VariantGenerator& aiGenerator);
} // namespace corvane::mcp
