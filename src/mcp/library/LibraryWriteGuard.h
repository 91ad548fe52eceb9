#pragma once

// The steps every CorvaneMCP write to the library runs around its change:
// the cross-process library lock, a check that the database file was not
// replaced under the connection, and, after a change, the bump of the
// library's content sequence and of the registry's library change counter
// so that running Radudes reload their views. Also the "paths" argument of
// the metadata tools and the rows' current states.

#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane::mcp
{
constexpr int metadataLockTimeoutMs = 10'000;
constexpr int scanLockTimeoutMs = 1'000;
constexpr int maxPathsPerWrite = 500;

/** The library file's identity state over one call. */
struct WriteIdentity
{
    bool unverified = false;
    bool logged = false;
};

/** Throws ToolError when the file was replaced; notes (and logs once) an
    identity that cannot be verified. */
void checkWriteIdentity (CorvaneDatabase& db, WriteIdentity& identity);

/** Bumps the content sequence and the registry counter; on a failed bump logs
    and adds "notify_failed": true to result instead. Returns whether the
    bump succeeded. */
bool publishLibraryChange (CorvaneDatabase& db, juce::var& result);

struct PathList
{
    std::vector<CorvaneDatabase::FileRecord> records;   // distinct rows, first appearance order
    juce::StringArray missing;                          // as given, no repeats
};

/** Reads and resolves "paths"; shape errors are RpcError -32602. */
PathList readPathList (CorvaneDatabase& db, const juce::var& args);

/** The stored path as given, then its full path name when that differs. */
CorvaneDatabase::FileRecord findLibraryFileByPath (CorvaneDatabase& db, const juce::String& path);

struct CurrentFileState
{
    juce::int64 id = 0;
    int rating = 0;
    juce::String genre;
    juce::String genreSource;
};

/** The rows that still exist, in the ids' order; false on a database error. */
bool readCurrentFileStates (CorvaneDatabase& db, const std::vector<juce::int64>& ids, std::vector<CurrentFileState>& out);

/** {"ok": false, "status": "error", "error": message}. */
juce::var makeErrorResult (const juce::String& message);

/** Adds "matched", "updated", "unchanged" and "missing". */
void addWriteCounts (juce::var& result, int matched, int updated, const juce::StringArray& missing);
} // namespace corvane::mcp
