#pragma once

// One library file into a client's folder for library_export: untreated as a
// byte copy under its own name, or transformed offline (transpose, key
// shift, groove) under a name that says how. Publishing never replaces a
// file: an identical one counts as existing, a different one under the name
// is a collision and the file is skipped.

#include "mcp/files/StagedPublish.h"

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
struct LibraryExportTransform
{
    int transpose = 0;                        // semitones

    bool keyShiftEnabled = false;
    bool quantize = false;                    // else the transpose algorithm
    int targetRoot = 0;
    juce::String scaleType;
    bool foreignConstrain = true;             // else "filter"
    juce::String transposeScaleMode = "keep";
    bool sourceRootGiven = false;
    int sourceRoot = 0;

    bool grooveEnabled = false;
    int swing = 0;
    int base = 1;                             // grid code
    juce::String baseText = "sixteenth";
    int random = 0;
    int quantizeAmount = 0;
    int seed = 0;

    bool isGrooveActive() const { return grooveEnabled && (swing != 0 || random != 0 || quantizeAmount != 0); }
};

struct LibraryExportResult
{
    enum Status
    {
        created = 0,
        existing = 1,
        skipped = 2
    };

    int status = skipped;
    juce::String sourcePath;
    juce::String path;
    juce::String fileName;
    juce::String reason;
    juce::String detail;
    bool transformed = false;
};

bool isKeyShiftActive (const LibraryExportTransform& transform, int effectiveSourceRoot);
bool isTransformActive (const LibraryExportTransform& transform, int effectiveSourceRoot);
juce::String transformFileSuffix (const LibraryExportTransform& transform, int effectiveSourceRoot);

LibraryExportResult exportLibraryFile (const juce::String& sourcePath, const juce::String& dbKey, const juce::File& outDir,
                                       const juce::File& workRoot, const LibraryExportTransform& transform);

LibraryExportResult toLibraryExportResult (const PublishResult& published, const juce::String& sourcePath,
                                           const juce::String& fileName, bool transformed);
} // namespace corvane::mcp
