/*
 * Holds the steps that library writes share: checking that the database file is still the one
 * opened, announcing a change, resolving the "paths" argument to rows, and building common result
 * fields. A write calls checkWriteIdentity around its change and publishLibraryChange after it.
 * Problems with the request or the file are thrown, while a failed announcement is only noted in
 * the result, because the write itself has already been made.
 */
#include "mcp/library/LibraryWriteGuard.h"

#include "foundation/CorvaneLog.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "registry/SessionRegistry.h"

#include <set>

namespace corvane::mcp
{
void checkWriteIdentity (CorvaneDatabase& db, WriteIdentity& identity)
{
    const auto state = db.checkFileIdentity();
    // State 1 means the file was replaced and ends the call; state 2 means it could not be
    // verified and lets the write go on. Once set, unverified is not cleared by a later check.
    if (state == 1)
        throw ToolError ("the library was replaced during this write; the change was lost, please retry");
    if (state == 2)
    {
        identity.unverified = true;
        if (! identity.logged)
        {
            CorvaneLog::log ("MCP library write file identity is unverified");
            identity.logged = true;
        }
    }
}

bool publishLibraryChange (CorvaneDatabase& db, juce::var& result)
{
    // The bump comes first, and the registry counter moves only after it succeeded.
    if (! db.bumpLibraryContentSeq())
    {
        CorvaneLog::log ("MCP library metadata write succeeded but content-sequence bump failed");
        setField (result, "notify_failed", true);
        return false;
    }
    SessionRegistry registry;
    // A registry that is not open is passed over, and the function still returns true: the return
    // value speaks for the bump alone.
    if (registry.isOpen())
        registry.incrementLibraryChangeCounter();
    return true;
}

CorvaneDatabase::FileRecord findLibraryFileByPath (CorvaneDatabase& db, const juce::String& path)
{
    auto record = db.getMidiFileByPath (path);
    if (record.found)
        return record;
    const auto fullPath = juce::File (path).getFullPathName();
    // Skips a second identical query. When neither spelling has a row, the record returned has
    // found == false.
    if (fullPath != path)
        record = db.getMidiFileByPath (fullPath);
    return record;
}

PathList readPathList (CorvaneDatabase& db, const juce::var& args)
{
    // A missing argument and one of another type both end as a null pointer and share one error.
    const auto* paths = hasArg (args, "paths") ? args["paths"].getArray() : nullptr;
    if (paths == nullptr)
        throw RpcError (invalidParams, "missing or non-array required argument 'paths'");
    // Repeats count towards the limit: 501 copies of one path are refused.
    if (paths->isEmpty() || paths->size() > maxPathsPerWrite)
        throw RpcError (invalidParams, "paths must contain 1..500 absolute paths");

    PathList list;
    std::set<juce::int64> seen;
    for (const auto& element : *paths)
    {
        if (! element.isString() || element.toString().isEmpty() || ! isAbsolutePathArg (element.toString()))
            throw RpcError (invalidParams, "paths must contain non-empty absolute paths");
        const auto path = element.toString();
        const auto record = findLibraryFileByPath (db, path);
        if (! record.found)
            list.missing.addIfNotAlreadyThere (path);
        else if (seen.insert (record.id).second)
            list.records.push_back (record);
    }
    return list;
}

bool readCurrentFileStates (CorvaneDatabase& db, const std::vector<juce::int64>& ids, std::vector<CurrentFileState>& out)
{
    // Stays false until the statement is prepared, so a failed prepare is reported as an error and
    // not as an empty list.
    bool ok = false;
    db.withConnection ([&] (sqlite3* connection) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (connection,
                                "SELECT id, COALESCE(rating, 0), COALESCE(genre, ''), COALESCE(genre_source, 'auto') "
                                "FROM midi_files WHERE id = ?1",
                                -1, &statement, nullptr)
            != SQLITE_OK)
        {
            sqlite3_finalize (statement);
            return;
        }
        ok = true;
        for (auto id : ids)
        {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so this
            // must precede the bind.
            sqlite3_reset (statement);
            sqlite3_bind_int64 (statement, 1, id);
            const auto rc = sqlite3_step (statement);
            if (rc == SQLITE_ROW)
            {
                auto text = [statement] (int column) {
                    const auto* t = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
                    // Copied at once, since SQLite's text pointer is invalid after the next step,
                    // reset or finalize.
                    return t != nullptr ? juce::String::fromUTF8 (t) : juce::String();
                };
                out.push_back ({ sqlite3_column_int64 (statement, 0), sqlite3_column_int (statement, 1), text (2), text (3) });
            }
            else if (rc != SQLITE_DONE)
            {
                // SQLITE_DONE, which does not get here, means that the id has no row and is left
                // out. The output can thus be shorter than ids and must be matched by id, not by
                // position. After an error, rows read earlier remain in out.
                ok = false;
                break;
            }
        }
        sqlite3_finalize (statement);
    });
    return ok;
}

juce::var makeErrorResult (const juce::String& message)
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "status", "error");
    setField (result, "error", message);
    return result;
}

void addWriteCounts (juce::var& result, int matched, int updated, const juce::StringArray& missing)
{
    setField (result, "matched", matched);
    setField (result, "updated", updated);
    // Derived, so updated must count rows among the matched ones: 10 matched and 7 updated give 3
    // unchanged.
    setField (result, "unchanged", matched - updated);
    juce::Array<juce::var> list;
    for (const auto& path : missing)
        list.add (path);
    setField (result, "missing", list);
}
} // namespace corvane::mcp
