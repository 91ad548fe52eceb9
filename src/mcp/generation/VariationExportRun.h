#pragma once

// The export loop of variation_export: runs a generator with successive rng
// seeds and publishes each distinct variant into the client's folder until
// enough files are there or a stop rule fires (deadline, 400 runs, or 8 runs
// in a row that publish nothing). Files already in the folder are never
// replaced: an identical one counts as existing, a different one under the
// wanted name makes the publish pick an alternative name.

#include "mcp/generation/GenerationCore.h"

namespace corvane::mcp
{
struct ExportRequest
{
    juce::String seedPath;
    juce::String algorithmId;
    juce::String outDir;
    int count = 0;
    std::uint32_t rngSeed = 0;   // 0: draw one
    juce::File workRoot;
    juce::int64 deadlineMs = 0;  // ms since 1970; 0: none
};

struct ExportedFile
{
    juce::String path;
    juce::String algorithmId;
    juce::String contentHash;
    juce::String variantLabel;
    int variantIndex = 0;        // position in its run
    std::uint32_t rngSeed = 0;   // the seed of that run
    bool preexisting = false;    // an identical file already had the name
};

struct ExportOutcome
{
    enum Status
    {
        exported = 0,
        partial = 1,
        noop = 2,
        error = 3
    };

    int status = error;
    juce::String errorText;
    juce::String stopReason;     // "", "deadline", "max_attempts" or "stagnation"
    juce::String outDir;
    juce::String seedPath;
    juce::String algorithmId;
    juce::String algorithmVersion;
    int requested = 0;
    int created = 0;
    int existing = 0;
    int attempts = 0;
    std::uint32_t seedBase = 0;
    juce::int64 seedSize = 0;
    juce::int64 seedMtimeMs = 0;
    std::vector<ExportedFile> files;   // in publish order
};

constexpr int maxExportCount = 64;
constexpr int maxExportRuns = 400;
constexpr int stagnationRuns = 8;

/** An empty generator runs the local algorithm (localGenerate). */
ExportOutcome runVariationExport (const ExportRequest& request, const juce::String& algorithmVersion,
                                  const ExportGenerator& generator);
} // namespace corvane::mcp
