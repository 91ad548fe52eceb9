#pragma once

// stack_generate: one variation of a seed file, made here by a local
// algorithm or on the Radude by an AI one, loaded into a cell of a running
// Radude's MidiStack. The placement refuses an occupied cell unless told to
// overwrite, and nothing is loaded once the call's 45 s deadline has passed.
// The AI forwarding is shared with variation_export.

#include "mcp/generation/GenerationCore.h"
#include "mcp/link/MasterLink.h"

#include <optional>

namespace corvane::mcp
{
constexpr int stackGenerateDeadlineMs = 45'000;
constexpr const char* generationAlgorithmVersion = "2.2.6";

juce::var stackGenerateTool (const juce::var& args);

bool isAiAlgorithmId (const juce::String& id);
juce::String aiAlgorithmIdList();
juce::String joinLocalAlgorithmIds();

/** The work root of generation (this user's private temporary folder). */
juce::File generationTempRoot();

// The arguments stack_generate and variation_export share. Each reader
// leaves `error` empty when the value holds and sets the result's error text
// when it does not; a value of the wrong JSON type is an RpcError.

/** Empty when the id names a local or an AI algorithm. */
juce::String unknownAlgorithmError (const juce::String& algorithmId);

/** Absent or null: nothing; a number 0.5..1.5: it; another number: the
    range error; not a number: RpcError "non-number argument 'temperature'". */
std::optional<double> readTemperatureArg (const juce::var& args, juce::String& error);

/** Absent or null: 0 (a seed of the generator's own); 1..4294967295: it;
    another number: the range error; not a number: RpcError
    "non-integer argument 'rng_seed'". */
std::uint32_t readRngSeedArg (const juce::var& args, juce::String& error);

/** The cell at (row, col) of a get_state reply shows a clip. */
bool isStackCellOccupied (const juce::var& reply, int row, int col);

/** The placement stack_generate hands to generateVariant. */
PlacementOutcome placeOnMasterStack (const MasterEndpoint& endpoint, bool overwrite, juce::int64 deadlineMs,
                                     const juce::File& file, bool rowGiven, int row, bool colGiven, int col);

/** Asks the Radude to generate into outputFolder. With failedAsNoop, a failed
    or no-op variant is recorded as a successful no-op, so a caller skips it. */
ExportGenerationRun forwardAiGeneration (const MasterEndpoint& endpoint, const juce::String& seedPath,
                                         const juce::String& algorithmId, std::uint64_t seed, int count,
                                         std::optional<double> temperature, const juce::File& outputFolder,
                                         bool failedAsNoop);
} // namespace corvane::mcp
