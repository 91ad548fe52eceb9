#pragma once

// Records and bare-handle tools of the library's maintenance: optimise, the
// integrity gate and safe import. The bare-handle functions serve safe import,
// which checks its copy of an outside file before any CorvaneDatabase opens it.

#include <juce_core/juce_core.h>
#include <sqlite3.h>

/** Steps of optimise, reported before each runs (the library service counts 6). */
enum class OptimizeStep
{
    integrityCheck,
    analyze,
    removeDuplicates,
    folderStatus,
    reindex,
    cleanup
};

/** Written by optimise only when it stops at the lock or the integrity gate. */
struct OptimizeResult
{
    juce::uint32 code = 0;   // 1 damage (or leaked pages not allowed), 2 no verdict, 3 library lock busy
    juce::String message;    // code 3: the retry text; codes 1 and 2: the first problem line
};

struct SafeImportResult
{
    juce::int32 code = 0;    // 0 imported, 1 cancelled, 2 failed, 3 not enough free disk space
    juce::String message;
};

/** Verdicts of the integrity gate. */
namespace IntegrityVerdict
{
constexpr int clean = 0;
constexpr int leakedPagesOnly = 1;
constexpr int damaged = 2;
constexpr int noVerdict = 3;
} // namespace IntegrityVerdict

/** Classifies the rows of PRAGMA integrity_check. Rows are split into
    trimmed lines; empty lines and "*** in database <name> ***" headers are
    skipped; "ok" is clean and "Page <digits>: never used" (older SQLite:
    "Page <digits> is never used") a leaked page;
    anything else is damage, and the first such line goes to firstProblem.
    No content line at all gives noVerdict. */
int integrityVerdictOf (const juce::StringArray& rows, juce::String& firstProblem);

/** True only when "PRAGMA integrity_check" gives exactly "ok" as its first row. */
bool isIntegrityOk (sqlite3* handle);

/** sqlite3_exec of one text; a failure logs "DB SQL failed: " + the message. */
bool execSqlLoggedOn (sqlite3* handle, const char* sql);
