/*
 * Turns the state of a stack row into variation jobs, then works them off in order and hands a
 * CellResult for each processed job to a callback. buildPlan makes the Request; run reads it and
 * asks the static choosers which algorithm and variant to use. Row 0 generates a whole set of
 * variants and selects from it, while rows 1 to 3 request one variant and report it as it comes.
 * Accepted pitch profiles carry over from job to job within a run, so job order affects which drum
 * variants are chosen.
 */
#include "midistack/MidiStackVariationService.h"

#include "analysis/plans/StackRowVariationPlan.h"

namespace
{
// Exclusive limit: a similarity of exactly 0.92 already counts as too alike.
constexpr double distinctBelow = 0.92;
constexpr const char* logPrefix = "MidiStackVariationService: ";

int clampIntensity (int intensity)
{
    return juce::jlimit (1, 3, intensity);
}

void logLine (const juce::String& text)
{
    juce::Logger::writeToLog (logPrefix + text);
}
} // namespace

// The generator must not be null, since run dereferences it without a check.
MidiStackVariationService::MidiStackVariationService (std::shared_ptr<StackVariationGenerator> generatorToUse)
    : generator (std::move (generatorToUse))
{
}

MidiStackVariationService::Request MidiStackVariationService::buildPlan (int row, const std::array<bool, 4>& occupied,
                                                                        const std::array<juce::String, 4>& paths, int run,
                                                                        int seedColumn)
{
    const auto plan = planStackRowVariation (row, occupied, paths, run);
    const bool fullRow = allCellsFilled (occupied);
    // Used only when all four cells are filled; it then replaces the source column of every
    // planned job. Any value outside 0..3 selects column 0.
    const int fullRowSeed = seedColumn >= 0 && seedColumn < 4 ? seedColumn : 0;

    Request request;
    // The field is unsigned, so a negative row is stored as 0 instead of wrapping to a huge
    // number.
    request.row = (std::uint32_t) juce::jmax (0, row);
    request.seedPaths = plan.cellPaths;
    request.baseSeed = plan.seed;
    request.variationHint = run;
    for (const auto& job : plan.jobs)
        request.jobs.push_back ({ job.column, fullRow ? fullRowSeed : job.sourceColumn, job.intensity });
    return request;
}

// Only row 0 uses the hint; the melodic rows derive the variant from the clamped intensity alone.
// Row 2 at intensity 3 gives "chordmelodyshuffle" with variant 2, and so does intensity 9. Rows
// outside 0..3 return an empty id, which run tests for.
MidiStackVariationService::Choice MidiStackVariationService::chooseAlgorithm (int row, int intensity, int variationHint)
{
    const int level = clampIntensity (intensity);
    switch (row)
    {
        case 0: return { "drum_mutation", drumVariantIndex (level, variationHint) };
        case 1: return { level == 3 ? "melodyvariationmarkov" : "melodyvariationy", level - 1 };
        case 2: return { level == 1 ? "melodyvariationy" : (level == 2 ? "melodyvariationmarkov" : "chordmelodyshuffle"), level - 1 };
        case 3: return { level == 1 ? "melodyvariationy" : "melodyvariationmarkov", level - 1 };
        default: return {};
    }
}

juce::String MidiStackVariationService::chooseAlgorithmId (int row, int intensity)
{
    // The hint affects only the variant index, so 0 serves for any caller that wants the id.
    return chooseAlgorithm (row, intensity, 0).algorithmId;
}

int MidiStackVariationService::chooseVariantIndex (int row, int intensity, int variationHint)
{
    return chooseAlgorithm (row, intensity, variationHint).variantIndex;
}

std::uint64_t MidiStackVariationService::variationSeed (std::uint64_t baseSeed, int column)
{
    constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15u;
    // Column 0 leaves baseSeed unchanged. The multiplication is unsigned, so it wraps instead of
    // overflowing.
    return baseSeed ^ (static_cast<std::uint64_t> (static_cast<std::int64_t> (column)) * goldenRatio);
}

std::pair<int, int> MidiStackVariationService::drumBucket (int intensity)
{
    switch (clampIntensity (intensity))
    {
        case 1: return { 0, 2 };
        case 2: return { 2, 5 };
        // After clamping, only intensity 3 gets here.
        default: return { 5, 8 };
    }
}

int MidiStackVariationService::drumVariantIndex (int intensity, int variationHint)
{
    const auto [start, end] = drumBucket (intensity);
    // Intensity 2 with hint 4 gives 2 + 4 % 3 = 3. The modulo keeps the index inside the bucket
    // however large the hint grows.
    return start + juce::jmax (0, variationHint) % (end - start);
}

int MidiStackVariationService::pickDistinctVariant (const std::vector<StackVariationGenerator::Variant>& results,
                                                    std::pair<int, int> bucket, int variationHint,
                                                    const References& references, int& firstSuccessful)
{
    const int width = bucket.second - bucket.first;
    const int hint = juce::jmax (0, variationHint);
    for (int i = 0; i < width; ++i)
    {
        // Bucket [5, 8) with hint 4 is tried in the order 6, 7, 5.
        const int index = bucket.first + (hint + i) % width;
        // The generator may return fewer results than the bucket spans, so the index is checked
        // before it is used.
        if (index < 0 || index >= (int) results.size() || ! results[(size_t) index].success)
            continue;
        // Recorded ahead of the no-op and similarity tests, so this last resort may be a no-op or
        // a near copy. An index found by an earlier call is kept.
        if (firstSuccessful < 0)
            firstSuccessful = index;
        if (results[(size_t) index].isNoop)
            continue;

        // Profiles are built from the file only for candidates that passed the cheaper tests.
        const auto profile = buildPitchProfile (juce::File (results[(size_t) index].path));
        bool distinct = profileSimilarity (profile, references.seed) < distinctBelow
                        && (! references.replaced || profileSimilarity (profile, *references.replaced) < distinctBelow);
        for (const auto& accepted : references.accepted)
            distinct = distinct && profileSimilarity (profile, accepted) < distinctBelow;
        if (distinct)
            return index;
    }
    return -1;
}

void MidiStackVariationService::run (const Request& request, CancelToken cancelToken, Callback callback) const
{
    if (cancelToken == nullptr)
    {
        logLine ("null cancelToken, aborting");
        return;
    }

    std::vector<PitchProfile> acceptedThisRun;
    for (const auto& job : request.jobs)
    {
        if (cancelToken->load())
        {
            logLine ("cancelled before col " + juce::String (job.column));
            break;
        }

        // Starts as a failure, so the early exits below can report it unchanged.
        CellResult result;
        result.column = job.column;
        const auto choice = chooseAlgorithm ((int) request.row, job.intensity, request.variationHint);
        result.algorithmId = choice.algorithmId;
        result.variantIndex = choice.variantIndex;
        if (choice.algorithmId.isEmpty())
        {
            logLine ("no algorithm for row " + juce::String (request.row) + " intensity " + juce::String (job.intensity));
            callback (result);
            continue;
        }

        const bool seedColumnValid = job.seedColumn >= 0 && job.seedColumn < (int) request.seedPaths.size();
        const auto seedPath = seedColumnValid ? request.seedPaths[(size_t) job.seedColumn] : juce::String();
        if (seedPath.isEmpty())
        {
            logLine ("seed col " + juce::String (job.seedColumn) + " has no file");
            callback (result);
            continue;
        }
        // Set only once a seed file is known; jobs skipped above report 0.
        result.rngSeed = variationSeed (request.baseSeed, job.column);

        if (request.row == 0 && choice.algorithmId == "drum_mutation")
        {
            const auto variants = generator->generateAllVariations (seedPath, choice.algorithmId, result.rngSeed, {}, {});
            References references;
            references.seed = buildPitchProfile (juce::File (seedPath));
            const bool columnValid = job.column >= 0 && job.column < (int) request.seedPaths.size();
            const auto replacedPath = columnValid ? request.seedPaths[(size_t) job.column] : juce::String();
            // A column that holds the seed itself needs no second reference, and a path without a
            // file on disk has nothing to compare.
            if (replacedPath.isNotEmpty() && replacedPath != seedPath && juce::File (replacedPath).existsAsFile())
                references.replaced = buildPitchProfile (juce::File (replacedPath));
            references.accepted = acceptedThisRun;

            const auto own = drumBucket (job.intensity);
            int firstSuccessful = -1;
            int chosen = pickDistinctVariant (variants.results, own, request.variationHint, references, firstSuccessful);
            // Tried only while nothing distinct is found, skipping the job's own bucket. Intensity
            // 2 goes from [2, 5) to [5, 8), then [0, 2). firstSuccessful is shared by all passes,
            // so a success in the own bucket outranks later ones.
            for (const auto& fallback : { std::pair<int, int> { 2, 5 }, std::pair<int, int> { 5, 8 }, std::pair<int, int> { 0, 2 } })
            {
                if (chosen >= 0)
                    break;
                if (fallback.first != own.first)
                    chosen = pickDistinctVariant (variants.results, fallback, request.variationHint, references, firstSuccessful);
            }
            const bool exhausted = chosen < 0;
            // A variant that is too similar is still preferred to leaving the job without a
            // result.
            if (exhausted)
                chosen = firstSuccessful;

            if (chosen < 0)
            {
                logLine ("col " + juce::String (job.column) + " [" + choice.algorithmId + "] no valid variant (" + variants.error + ")");
            }
            else
            {
                const auto& variant = variants.results[(size_t) chosen];
                result.success = variant.success;
                result.path = variant.path;
                result.isNoop = variant.isNoop;
                result.label = variant.label;
                // Replaces the planned index, which the search may have moved away from.
                result.variantIndex = chosen;
                // An exhausted pick is not added, so later columns are not compared with it.
                if (! exhausted)
                    acceptedThisRun.push_back (buildPitchProfile (juce::File (variant.path)));
                logLine ("col " + juce::String (job.column) + " [" + choice.algorithmId + " v" + juce::String (chosen) + " "
                         + variant.label + (variant.isNoop ? " (no-op)" : "") + (exhausted ? " (bucket exhausted)" : "") + "] ok");
            }
            callback (result);
            continue;
        }

        // No similarity check here: the chosen variant is reported even if it is a no-op or
        // failed.
        const auto variant = generator->generateSingleVariation (seedPath, choice.algorithmId, choice.variantIndex, result.rngSeed);
        result.success = variant.success;
        result.path = variant.path;
        result.isNoop = variant.isNoop;
        result.label = variant.label;
        logLine ("col " + juce::String (job.column) + " [" + choice.algorithmId + " v" + juce::String (choice.variantIndex) + "] "
                 + (variant.success ? juce::String ("ok") : "fail: " + variant.error));
        callback (result);
    }
}
