#pragma once

// Where the diagnostic report looks for what it packs, and the limits it
// keeps. forThisSystem() gives the real places; tests point every entry at
// a temporary folder. The record is copied into the report's worker, so
// nothing here is shared between threads.

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

struct DiagnosticSources
{
    /** A file of the program copied under its own name when it exists. */
    struct ProgramFile
    {
        juce::String entryName;
        juce::File file;
    };

    /** Recent logs of one DAW: every file matching the pattern anywhere below
        the folder (and whose full path holds requiredPathPart, exact case,
        when that is not empty), stored as prefix + "_" + its file name. */
    struct DawLogs
    {
        juce::String prefix;
        juce::File folder;
        juce::String pattern;
        juce::String requiredPathPart;
    };

    /** Crash evidence directly inside one folder: files matching the pattern,
        stored as entryPrefix + their file name, when they name the program. */
    struct CrashFolder
    {
        juce::String entryPrefix;
        juce::File folder;
        juce::String pattern;
    };

    /** Reads at most maxBytes + 1 bytes of a file; nothing when it cannot be
        opened. A seam so tests can see which files were read at all. */
    using BoundedReader = std::function<std::optional<juce::MemoryBlock> (const juce::File&, juce::int64 maxBytes)>;

    std::vector<ProgramFile> programFiles;
    std::vector<DawLogs> dawLogs;
    std::vector<CrashFolder> crashFolders;

    /** The journal query; "--since=@<seconds>" of the crash window is added
        at the end. Its first argument names the tool in the report. It
        prints one JSON object per entry and line (journalctl's
        "--output=json", with "--all" so long messages are not left out). */
    juce::StringArray journalCommand;
    int toolTimeLimitMs = 10000;

    /** The zip goes to downloads when it is a folder, else to
        fallbackDownloads (whether that exists or not). */
    juce::File downloads;
    juce::File fallbackDownloads;

    /** Where the staging folder "Corvane_Diag_<ms>" is made. */
    juce::File stagingParent;

    BoundedReader readBounded;

    /** The data root's logs and settings, the DAW logs and crash folders of
        this system, journalctl, the XDG downloads folder with ~/Downloads as
        fallback and the temporary folder. */
    static DiagnosticSources forThisSystem();

    /** The reader forThisSystem() uses. */
    static std::optional<juce::MemoryBlock> readAtMost (const juce::File& file, juce::int64 maxBytes);
};

/** The report's fixed limits. */
struct DiagnosticLimits
{
    static constexpr juce::int64 dawLogWindowMs = 172800000;       // 48 hours
    static constexpr juce::int64 crashWindowMs = 604800000;        // 7 days
    static constexpr juce::int64 dawLogSizeBelow = 2097152;        // a log of exactly this size is skipped
    static constexpr juce::int64 crashFileMaxBytes = 5242880;
    static constexpr int journalEntryLimit = 200;
};
