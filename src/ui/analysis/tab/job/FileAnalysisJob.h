#pragma once

// What one analysis of the Analysis tab computes off the message thread: the
// file read with damaged-track recovery, its findings (FileAnalysisResult),
// the note overview the thumbnail draws and the chord frames laid over it.
// Also the keys that tell whether a file was already analysed or queried,
// and the line each applied analysis writes to the log.
//
// Pure functions of their arguments apart from reading the file; any thread.

#include "analysis/harmony/ChordFitData.h"
#include "analysis/read/NotePattern.h"
#include "analysis/report/FileAnalysisReport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>
#include <vector>

struct FileAnalysisOutcome
{
    FileAnalysisResult report;                       // not valid when the file could not be read
    NotePattern pattern;                             // empty: nothing to draw
    std::vector<MidiAlgorithms::ChordSpan> chords;   // in beats, cut at the file's length
    double barBeats = 4.0;                           // the chord data's bar in beats
    bool missing = false;                            // not read: no file at the path
};

struct FileAnalysisJob
{
    /** The file's analysis. Empty only when `closing` rose while the file
        was read (the panel is going away and wants nothing). */
    static std::optional<FileAnalysisOutcome> run (const juce::File& file, const std::atomic<bool>& closing);

    /** "path|mtime": a file is analysed again only when the key changes
        (a new selection or the file written meanwhile). Empty for no path. */
    static juce::String analysisKey (const juce::String& path);

    /** "path|mtime|m<mode>|d<strictness>": the similar-files query's key. */
    static juce::String similarKey (const juce::String& path, int mode, int strictness);

    /** "[Analysis] valid=1 notes=... ppq=... smf=... ..." */
    static juce::String logLine (const FileAnalysisResult& report);
};
