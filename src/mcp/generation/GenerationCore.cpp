/*
 * Turns one variant request into a placed MIDI file or an outcome that says why not.
 * generateVariant checks the seed file, copies it into a fresh work folder, runs the local
 * algorithms or the caller's generator on that copy, picks one variant, gives it its final name
 * and hands it to the place callback. The RNG seed helpers keep 0 out of circulation, because 0 in
 * a request means a random seed. Exceptions derived from std::exception during generation become
 * error texts.
 */
#include "mcp/generation/GenerationCore.h"

#include "algorithms/AlgorithmManager.h"
#include "mcp/files/FileChecks.h"
#include "mcp/generation/GenerationWorkRoot.h"
#include "mcp/generation/WorkDirGuard.h"
#include "mcp/server/McpJson.h"
#include "platform/files/DurableFile.h"

#include <cmath>
#include <cstdlib>

namespace corvane::mcp
{
namespace
{
/** Removes a call's work folder on every way out. */
juce::String keepNameCharacters (const juce::String& text, int maxLength)
{
    // Same filter as sanitiseNameStem, but with no fallback text: an empty result lets
    // exportVariantFileName leave the label out.
    juce::String kept;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && kept.length() < maxLength; ++p)
    {
        const auto c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            kept += juce::String::charToString (c);
    }
    return kept;
}
} // namespace

const juce::StringArray& localAlgorithmIds()
{
    static const juce::StringArray ids { "drum_mutation",    "bassfromchord",         "chordmelodyshuffle",
                                         "melodyvariationy", "melodyvariationmarkov", "motifextractor" };
    return ids;
}

bool isLocalAlgorithm (const juce::String& id)
{
    return localAlgorithmIds().contains (id);
}

ParsedRngSeed parseRngSeed (double number)
{
    // Whole numbers from 1 to 4294967296 pass; 0, 1.5 and infinities give the default result.
    if (! std::isfinite (number) || number < 1.0 || number > 4294967296.0 || std::floor (number) != number)
        return {};
    // 2^32 does not fit in 32 bits; it becomes 1, the same wrap nextRngSeed makes after
    // 4294967295.
    if (number == 4294967296.0)
        return { 1, true };
    return { (std::uint32_t) number, true };
}

std::uint32_t randomRngSeed()
{
    juce::Random random ((juce::int64) juce::Time::getHighResolutionTicks());
    // nextInt covers the full 32-bit range, 0 included, so a 0 is drawn again.
    for (;;)
        if (const auto value = (std::uint32_t) random.nextInt(); value != 0)
            return value;
}

std::uint32_t nextRngSeed (std::uint32_t seed)
{
    return seed == 0xffffffffu ? 1u : seed + 1u;
}

juce::File makeCommandWorkDir (const juce::File& root)
{
    return root.getChildFile ("cmd_" + juce::Uuid().toDashedString());
}

bool createCommandWorkDir (const juce::File& root, juce::File& workDir)
{
    // Set even when creation fails, so the caller can name the folder in its message.
    workDir = makeCommandWorkDir (root);
    // The work root must be this user's own private folder: one made by
    // another user in a shared temporary folder is never written into.
    return GenerationWorkRoot::ensure (root) && workDir.createDirectory();
}

juce::String sanitiseVariantLabel (const juce::String& label)
{
    return keepNameCharacters (label, 20);
}

juce::String stackVariantFileName (const juce::File& seedFile, const juce::String& seedHash, const juce::String& algorithmId,
                                   int variantIndex, std::uint32_t seed)
{
    // "My Song.mid" with drum_mutation, index 2 and seed 77 gives "MySong__drum_mutation_v2_s77_h"
    // followed by the seed file's hash and ".mid".
    return sanitiseNameStem (seedFile.getFileNameWithoutExtension()) + "__" + algorithmId + "_v" + juce::String (variantIndex)
           + "_s" + juce::String ((juce::uint64) seed) + "_h" + seedHash + ".mid";
}

juce::String exportVariantFileName (const juce::File& seedFile, const juce::String& algorithmId, const juce::String& label,
                                    const juce::String& contentHash)
{
    auto name = sanitiseNameStem (seedFile.getFileNameWithoutExtension()) + "__" + algorithmId;
    // A label "take 1" adds "_take1" ahead of the hash; a label without usable characters adds
    // nothing, not even the underscore.
    if (const auto cleaned = sanitiseVariantLabel (label); cleaned.isNotEmpty())
        name += "_" + cleaned;
    return name + "_h" + contentHash + ".mid";
}

ExportGenerationRun localGenerate (const juce::String& seedPath, const juce::String& algorithmId, std::uint64_t seed,
                                   const juce::File& runFolder)
{
    ExportGenerationRun run;
    try
    {
        AlgorithmManager manager;
        const auto batch = manager.generateAllVariations (seedPath, algorithmId, seed, runFolder, juce::var());
        run.success = batch.success;
        run.error = batch.error;
        for (const auto& r : batch.results)
            run.variants.push_back ({ r.path, r.label, r.error, r.success, r.isNoOp });
    }
    catch (const std::exception& e)
    {
        // Drops anything filled in before the throw, so no partial variant list goes out with the
        // error.
        run = {};
        run.error = "generation threw: " + juce::String (e.what());
    }
    return run;
}

juce::File resolveSeedFile (const juce::String& seedPath)
{
    const juce::File given (seedPath);
    // Links are followed, so the extension test and the file-name stem work on the real file. A
    // path that cannot be resolved is returned as given and left to the caller's existence test.
    char* resolved = ::realpath (given.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return given;
    const juce::File result (juce::String::fromUTF8 (resolved));
    std::free (resolved);
    return result;
}

CheckedSeed checkSeedFile (const juce::String& seedPath)
{
    CheckedSeed seed;
    seed.file = seedPath.isEmpty() ? juce::File() : resolveSeedFile (seedPath);
    if (! seed.file.existsAsFile())
    {
        seed.error = "seed_path not found or unreadable: " + echoedText (seedPath);
        return seed;
    }
    // Taken before validation, so a rejected seed still reports its size and time.
    seed.size = seed.file.getSize();
    seed.mtimeMs = seed.file.getLastModificationTime().toMilliseconds();
    juce::String reason;
    if (! validateSeedFile (seed.file, reason))
        seed.error = "seed rejected (" + reason + "): " + echoedText (seedPath);
    return seed;
}

bool snapshotSeedIntoWorkDir (const juce::File& workRoot, const juce::File& seedFile, WorkDirGuard& work,
                              juce::File& snapshot, juce::String& error)
{
    juce::File workDir;
    if (! createCommandWorkDir (workRoot, workDir))
    {
        error = "could not create work dir: " + workDir.getFullPathName();
        return false;
    }
    // Handed to the guard before the copy, so a failed copy leaves its folder in the guard's care.
    work.folder = workDir;
    snapshot = workDir.getChildFile ("seed_snapshot" + seedFile.getFileExtension());
    if (! corvane::platform::DurableFile::copyWhole (seedFile, snapshot))
    {
        error = "could not snapshot seed into work dir";
        return false;
    }
    return true;
}

VariantOutcome generateVariant (const VariantRequest& request, const PlaceVariant& place,
                                const juce::String& algorithmVersion, const VariantGenerator& aiGenerator)
{
    VariantOutcome outcome;
    outcome.seedPath = request.seedPath;
    outcome.algorithmId = request.algorithmId;
    outcome.variantIndex = request.variantIndex;
    outcome.algorithmVersion = algorithmVersion;

    // Returns a copy of outcome with the fields filled so far, so an error still carries the
    // request's data.
    auto fail = [&outcome] (const juce::String& message) {
        outcome.status = VariantOutcome::error;
        outcome.errorText = message;
        return outcome;
    };

    // The id is compared with the local list only when no generator is passed in.
    if (! aiGenerator && ! isLocalAlgorithm (request.algorithmId))
        return fail ("unknown or unsupported algorithm_id '" + echoedText (request.algorithmId)
                     + "' (shrinkexpand is excluded: it is a deterministic time-stretch that ignores rng_seed)");
    if (request.variantIndex < 0)
        return fail ("variant_index must be >= 0");

    const auto checkedSeed = checkSeedFile (request.seedPath);
    outcome.seedSize = checkedSeed.size;
    outcome.seedMtimeMs = checkedSeed.mtimeMs;
    if (checkedSeed.error.isNotEmpty())
        return fail (checkedSeed.error);
    const auto& seedFile = checkedSeed.file;

    // Lives until this function returns, so place must finish with the file inside the folder
    // before it returns.
    WorkDirGuard work;
    juce::File snapshot;
    juce::String workError;
    if (! snapshotSeedIntoWorkDir (request.workRoot, seedFile, work, snapshot, workError))
        return fail (workError);
    const auto& workDir = work.folder;
    // Hashing the snapshot, not the original, ties the name to the bytes the generator reads even
    // if the seed file changes meanwhile.
    const auto seedHash = hashFileContents (snapshot);
    if (seedHash.isEmpty())
        return fail ("could not hash seed snapshot");

    // Stored before generation, so a failed run also reports which seed it used.
    const auto seed = request.rngSeed != 0 ? request.rngSeed : randomRngSeed();
    outcome.rngSeed = seed;

    ExportGenerationRun run;
    try
    {
        // The caller's generator is asked for just enough variants to reach the index, at most 8:
        // index 2 asks for 3, index 9 for 8, and the range check below then decides.
        if (aiGenerator)
            run = aiGenerator (snapshot.getFullPathName(), request.algorithmId, seed,
                               juce::jmin (request.variantIndex + 1, 8), workDir);
        else
            run = localGenerate (snapshot.getFullPathName(), request.algorithmId, seed, workDir);
    }
    catch (const std::exception& e)
    {
        return fail ("generation threw: " + juce::String (e.what()));
    }

    if (! run.success)
        return fail ("generation failed: " + run.error);
    if (run.variants.empty())
        return fail ("algorithm produced no variants");
    const auto count = (int) run.variants.size();
    if (request.variantIndex >= count)
        return fail ("variant_index " + juce::String (request.variantIndex) + " out of range (0.." + juce::String (count - 1) + ")");

    const auto& variant = run.variants[(size_t) request.variantIndex];
    if (! variant.success)
        return fail ("selected variant failed: " + variant.error);
    // Nothing is placed for a no-op variant, and it is not an error.
    if (variant.noop)
    {
        outcome.status = VariantOutcome::noop;
        return outcome;
    }

    const juce::File variantFile (variant.path);
    juce::String reason;
    if (! validateSeedFile (variantFile, reason))
        return fail ("generated output invalid (" + reason + ")");

    const auto finalFile = workDir.getChildFile (stackVariantFileName (seedFile, seedHash, request.algorithmId,
                                                                       request.variantIndex, seed));
    // When the generator already used the final name, the delete would destroy the only copy, so
    // the step is skipped. Copying is the fallback when the move fails.
    if (variantFile != finalFile)
    {
        finalFile.deleteFile();
        if (! variantFile.moveFileTo (finalFile) && ! variantFile.copyFileTo (finalFile))
            return fail ("could not finalize output file");
    }
    if (! finalFile.existsAsFile())
        return fail ("finalized output missing");

    // This function tests the deadline once, just before placing. 0 means none, and reaching the
    // exact millisecond counts as expired.
    if (request.deadlineMs != 0 && juce::Time::currentTimeMillis() >= request.deadlineMs)
        return fail ("deadline expired after generation; nothing was loaded");

    const auto placed = place (finalFile, request.rowGiven, request.row, request.colGiven, request.col);
    if (placed.ok)
    {
        outcome.status = VariantOutcome::generated;
        outcome.row = placed.row;
        outcome.col = placed.col;
        return outcome;
    }
    // A refusal by the placer keeps its own status, apart from failures.
    if (placed.status == "rejected")
    {
        outcome.status = VariantOutcome::rejected;
        outcome.errorText = placed.error;
        return outcome;
    }
    return fail (placed.error.isNotEmpty() ? placed.error : juce::String ("placement failed"));
}
} // namespace corvane::mcp
