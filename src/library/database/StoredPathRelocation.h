#pragma once

// Rewrites the MIDI file and folder paths that user-data files outside the
// library remember, after the library itself moved them: the keys of
// "loop_regions.json", the cells of the MidiStack set files in "sets", and
// the browser's folder and file keys in "settings.json".
//
// Runs after the database rewrite (a folder relocation passes (old folder,
// new folder) pairs, a batch rename (old file, new file) pairs), on the
// caller's worker thread. Every path goes through remapPathByPrefix, so the
// same prefix rules apply as in the library. The stores are rewritten one
// after the other, not as one transaction: a failure leaves earlier stores
// rewritten and later ones untouched.

#include "library/database/rules/PathKeys.h"

#include <juce_core/juce_core.h>

#include <vector>

struct StoredPathRelocationResult
{
    bool ok = true;
    juce::String errorCode;     // "loop-regions-parse-failed", "loop-regions-collision",
                                // "loop-regions-write-failed", "set-load-failed" or "set-save-failed"
    juce::String errorDetail;   // the file's full path, or the colliding key
    int loopKeys = 0;           // keys of "loop_regions.json" remapped
    int setFiles = 0;           // set files rewritten
    int settings = 0;           // entries of "settings.json" remapped
};

/** Rewrites all three stores below dataRoot (the data root when empty). An
    empty pair list changes nothing. Logs the counts on success only. */
StoredPathRelocationResult relocateStoredPaths (const std::vector<PathPrefixPair>& pairs, const juce::File& dataRoot = {});

/** The two halves of relocateStoredPaths, for a caller whose worker may
    write the loop regions and set files but must leave "settings.json" to
    the message thread, where the window writes it too: first the files
    (stops at the first failure), then the settings, then the log line. */
StoredPathRelocationResult relocateStoredFiles (const std::vector<PathPrefixPair>& pairs, const juce::File& dataRoot = {});
void relocateSettingsPaths (const std::vector<PathPrefixPair>& pairs, const juce::File& dataRoot,
                            StoredPathRelocationResult& result);
void logStoredPathRelocation (const StoredPathRelocationResult& result);

/** True when done or nothing to do; false with the result's error set. A
    key collision leaves the file as it was. */
bool relocateLoopRegionsFile (const juce::File& file, const std::vector<PathPrefixPair>& pairs,
                              StoredPathRelocationResult& result);

/** The same for every "*.json" set file directly in the folder. Files
    handled before a failing one keep their rewrite. */
bool relocateSetFiles (const juce::File& folder, const std::vector<PathPrefixPair>& pairs,
                       StoredPathRelocationResult& result);

/** An empty path is never remapped. */
PathRemapResult remapPathIfSet (const juce::String& path, const std::vector<PathPrefixPair>& pairs);

/** Remaps the non-empty entries in place; returns how many changed. */
int remapPathList (juce::StringArray& paths, const std::vector<PathPrefixPair>& pairs);
