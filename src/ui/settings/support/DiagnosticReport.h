#pragma once

// The diagnostic report: the program's logs and settings, a system
// description, recent DAW logs and crash evidence that names the program,
// gathered into a staging folder, packed into one zip in the Downloads folder
// and the staging folder removed again. Nothing is sent anywhere.
//
// buildDiagnosticReport does the whole job synchronously and must run off the
// message thread (crash files and the journal tool can take a while);
// DiagnosticReportJob runs it on a worker. Every step runs even when an
// earlier one failed; a source that is missing, unreadable, too old, too
// large or silent about the program is left out without notice. The only
// failure is the zip itself.
//
// Crash files are size-checked before a single byte is read, and read
// through a bounded reader, so a file that grows after the check is still
// never read past the limit.

#include "ui/settings/support/DiagnosticSources.h"
#include "ui/settings/support/DiagnosticSystemText.h"

#include <atomic>
#include <functional>

struct DiagnosticReportRequest
{
    DiagnosticSources sources;
    DiagnosticSystemFacts facts;
    /** Milliseconds since 1970; the zip name and the time windows follow it. */
    std::function<juce::int64()> nowMs = [] { return juce::Time::currentTimeMillis(); };
    /** Called on the worker with the finished zip (the file manager's reveal
        blocks for a while); may be empty. */
    std::function<void (const juce::File&)> revealZip;
};

struct DiagnosticReportResult
{
    bool ok = false;
    juce::File zip;
    /** The entry names the zip holds, in the order they were packed. */
    juce::StringArray entries;
};

/** Message thread (the display list): the real sources and facts, the
    system clock and the file manager's reveal. */
DiagnosticReportRequest makeSystemDiagnosticRequest (const juce::String& buildMode, const juce::String& hostName);

/** The names the report uses. */
struct DiagnosticReportNames
{
    static constexpr const char* systemText = "Corvane_Diagnostic.txt";
    static constexpr const char* journalText = "Journal_Corvane.txt";

    /** "Corvane_Diagnostic_YYYY-MM-DD_HH-MM-SS.zip" in local time. */
    static juce::String zipName (juce::Time time);
};

/** Any thread but the message thread. A raised cancel flag stops the report
    between crash files and steps and kills a running journal tool; the
    staging folder is removed and no zip is left. */
DiagnosticReportResult buildDiagnosticReport (const DiagnosticReportRequest& request,
                                              const std::atomic<bool>* cancel = nullptr);

// The collectors, each given the staging folder; public for their tests.

/** Copies the DAW's logs modified at or after the cut-off and smaller than
    the size limit: regular files only, found without following links. */
void copyRecentDawLogs (const DiagnosticSources::DawLogs& source, const juce::File& staging, juce::int64 cutoffMs);

/** Copies crash files of the folder modified at or after the cut-off, 1 to
    5,242,880 bytes long, whose name mentions "corvane" in any case or whose
    bytes hold "Corvane". */
void collectCrashFiles (const DiagnosticSources::CrashFolder& source, const juce::File& staging, juce::int64 cutoffMs,
                        const DiagnosticSources::BoundedReader& read, const std::atomic<bool>* cancel = nullptr);

/** Runs the journal query and writes its entries that mention the program
    (or why there are none) into the journal text file; writes nothing when the
    cancel flag stopped the tool. */
void exportJournal (const juce::StringArray& command, int timeLimitMs, juce::int64 cutoffMs, const juce::File& staging,
                    const std::atomic<bool>* cancel = nullptr);

namespace corvane::platform { struct TimedCommandResult; }

/** The journal file's text for a finished (or failed) query, whose output
    holds one JSON entry per line: every entry whose MESSAGE (a string or an
    array of bytes) mentions "corvane" in any case, whole (a crash's stack
    trace follows its first line), after its local time when the entry has
    one, each followed by an empty line; or one sentence saying why there are
    none. */
juce::String journalReportText (const corvane::platform::TimedCommandResult& run, const juce::String& toolName,
                                int timeLimitMs);
