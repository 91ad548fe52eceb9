/*
 * Selects rows of the library database by a few filters and exports their files one by one into
 * the client's folder. Arguments are checked first, then the folder is prepared, then the query
 * runs, so a refused value touches neither. Each selected row ends up in exactly one of two lists,
 * files or skipped, and one bad file does not stop the rest; only the byte budget does. Malformed
 * arguments leave as RpcError, while transform values out of range are caught and returned as an
 * error result.
 */
#include "mcp/library/LibraryExportTool.h"

#include "analysis/harmony/KeyShift.h"
#include "library/database/BrowseQueryPlan.h"
#include "mcp/files/FileChecks.h"
#include "mcp/generation/GenerationCore.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryExportFile.h"
#include "mcp/library/LibraryScanTool.h"
#include "mcp/server/McpJson.h"
#include "mcp/generation/StackGenerateTool.h"

#include <sqlite3.h>

#include <optional>
#include <set>

namespace corvane::mcp
{
namespace
{
/** A value check of the transform failed: the message of the error result. */
struct TransformRefusal
{
    // Becomes the "error" field of an ordinary result.
    juce::String message;
};

// Fills the key shift fields and throws on the first bad one. A value of the wrong shape is an
// RpcError, a well-formed value outside its range or list a TransformRefusal. What was already
// written to t is lost with the throw, since readTransform never returns it.
void readKeyShift (const juce::var& keyshift, LibraryExportTransform& t)
{
    if (keyshift.getDynamicObject() == nullptr)
        throw RpcError (invalidParams, "transform.keyshift must be an object");
    refuseUnknownArgs (keyshift, { "algorithm", "targetRoot", "scaleType", "foreignNotesMode", "transposeScaleMode",
                                   "sourceRoot" }, "transform.keyshift.");
    // Only says that a shift was asked for; isKeyShiftActive decides for each file whether it does
    // anything.
    t.keyShiftEnabled = true;
    const auto algorithm = requireStringArg (keyshift, "algorithm");
    if (algorithm != "transpose" && algorithm != "quantize")
        throw TransformRefusal { "transform.keyshift.algorithm must be 'transpose' or 'quantize'" };
    t.quantize = algorithm == "quantize";
    // There is no default for the target: 0 is a real root, so a missing one has to be told apart
    // from it.
    if (! hasArg (keyshift, "targetRoot"))
        throw TransformRefusal { "transform.keyshift requires 'targetRoot' (0-11)" };
    t.targetRoot = optIntArg (keyshift, "targetRoot", 0);
    if (t.targetRoot < 0 || t.targetRoot > 11)
        throw TransformRefusal { "transform.keyshift.targetRoot out of range (0-11)" };
    // Only quantize must have a scale; with transpose a missing name is let through.
    if (t.quantize)
    {
        t.scaleType = requireStringArg (keyshift, "scaleType");
        if (! isKnownScale (t.scaleType))
            throw TransformRefusal { "transform.keyshift.scaleType unknown (major|minor|dorian|phrygian|lydian|mixolydian|"
                                     "locrian|harm_minor|mel_minor|maj_penta|min_penta|blues|phryg_dom|whole_tone)" };
    }
    else
        t.scaleType = optStringArg (keyshift, "scaleType");
    // The two modes are optional in the advertised schema, with these
    // defaults; a value that is given must still be one of the names.
    t.transposeScaleMode = hasArg (keyshift, "transposeScaleMode") ? requireStringArg (keyshift, "transposeScaleMode")
                                                                   : juce::String ("keep");
    if (t.transposeScaleMode != "keep" && t.transposeScaleMode != "filter" && t.transposeScaleMode != "constrain")
        throw TransformRefusal { "transform.keyshift.transposeScaleMode must be 'keep', 'filter' or 'constrain'" };
    const auto foreignMode = hasArg (keyshift, "foreignNotesMode") ? requireStringArg (keyshift, "foreignNotesMode")
                                                                   : juce::String ("constrain");
    if (foreignMode != "constrain" && foreignMode != "filter")
        throw TransformRefusal { "transform.keyshift.foreignNotesMode must be 'constrain' or 'filter'" };
    t.foreignConstrain = foreignMode == "constrain";
    if (hasArg (keyshift, "sourceRoot"))
    {
        t.sourceRoot = optIntArg (keyshift, "sourceRoot", 0);
        if (t.sourceRoot < 0 || t.sourceRoot > 11)
            throw TransformRefusal { "transform.keyshift.sourceRoot out of range (0-11)" };
        // A flag of its own because 0 is a valid root. When set, exportLibraryFile uses sourceRoot
        // and does not look at the key in the database.
        t.sourceRootGiven = true;
    }
}

// An empty groove object is accepted and changes nothing: isGrooveActive also wants a swing,
// random or quantize other than 0, so a base or seed alone has no effect.
void readGroove (const juce::var& groove, LibraryExportTransform& t)
{
    if (groove.getDynamicObject() == nullptr)
        throw RpcError (invalidParams, "transform.groove must be an object");
    refuseUnknownArgs (groove, { "swing", "base", "random", "quantize", "seed" }, "transform.groove.");
    t.grooveEnabled = true;
    // Pairs each argument name with the field it fills, so the three amounts share one range
    // check. Absent ones keep their default of 0.
    for (auto [name, value] : { std::pair<const char*, int*> { "swing", &t.swing }, { "random", &t.random },
                                { "quantize", &t.quantizeAmount } })
    {
        if (! hasArg (groove, name))
            continue;
        *value = optIntArg (groove, name, 0);
        if (*value < 0 || *value > 100)
            throw TransformRefusal { "transform.groove." + juce::String (name) + " out of range (0-100)" };
    }
    if (hasArg (groove, "base"))
    {
        const auto base = requireStringArg (groove, "base");
        // The order matters: the index becomes the grid code that exportLibraryFile casts to
        // GrooveGrid. "sixteenth" gives 1, the same as the default of base. The order in the
        // message below has no such role.
        const juce::StringArray texts { "eighth", "sixteenth", "eighth_triplet", "thirty_second", "sixteenth_triplet" };
        if (! texts.contains (base))
            throw TransformRefusal { "transform.groove.base must be 'eighth' | 'sixteenth' | 'thirty_second' | "
                                     "'eighth_triplet' | 'sixteenth_triplet'" };
        t.baseText = base;
        t.base = texts.indexOf (base);
    }
    if (hasArg (groove, "seed"))
    {
        t.seed = optIntArg (groove, "seed", 0);
        if (t.seed < 0)
            throw TransformRefusal { "transform.groove.seed must be >= 0" };
    }
}

// Without a transform argument the defaults come back, which are inactive for every file, so the
// files are exported as byte copies.
LibraryExportTransform readTransform (const juce::var& args)
{
    LibraryExportTransform t;
    if (! hasArg (args, "transform"))
        return t;
    const auto& transform = args["transform"];
    if (transform.getDynamicObject() == nullptr)
        throw RpcError (invalidParams, "argument 'transform' must be an object");
    refuseUnknownArgs (transform, { "transpose", "keyshift", "groove" }, "transform.");
    if (hasArg (transform, "transpose"))
    {
        t.transpose = optIntArg (transform, "transpose", 0);
        if (t.transpose < -60 || t.transpose > 60)
            throw TransformRefusal { "transform.transpose out of range (-60..60)" };
    }
    if (hasArg (transform, "keyshift"))
        readKeyShift (transform["keyshift"], t);
    if (hasArg (transform, "groove"))
        readGroove (transform["groove"], t);
    return t;
}

// Values as stored in the database; the key is free text that exportLibraryFile parses.
struct SelectedRow
{
    juce::String fileName, filePath, key;
};

// The tempo bounds are optional values, so a bound of 0 is a real filter. For the other filters 0
// or an empty text means not set.
struct Selection
{
    std::optional<int> tempoMin, tempoMax;
    juce::String keyContains, nameContains;
    int minNotes = 0;
    int limit = 10;
};

/** The selected rows in path order, or the error result's message. */
bool selectRows (const Selection& s, std::vector<SelectedRow>& rows, juce::String& error)
{
    const auto path = libraryDbPath().getFullPathName();
    sqlite3* db = nullptr;
    // Read-only, so a missing library is an error and is not created as an empty database.
    const auto uri = "file:" + path + "?mode=ro";
    if (sqlite3_open_v2 (uri.toRawUTF8(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
    {
        // SQLite usually hands out a handle even when opening fails. The message has to be read
        // from it before it is closed; a null handle means memory ran out, and closing null does
        // nothing.
        error = "cannot open library database (" + path + "): "
                + (db != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (db)) : juce::String ("out of memory"));
        sqlite3_close (db);
        return false;
    }
    // Waits up to 5 seconds for another connection's lock before the query fails.
    sqlite3_busy_timeout (db, 5000);

    // Only fixed text goes into the SQL, the values are bound later. The placeholders are
    // positional, so the conditions here and the binds below must keep the same order. A row whose
    // column is NULL meets none of these conditions.
    juce::StringArray conditions;
    if (s.tempoMin)
        conditions.add ("tempo >= ?");
    if (s.tempoMax)
        conditions.add ("tempo <= ?");
    if (s.keyContains.isNotEmpty())
        conditions.add ("key LIKE ? ESCAPE '\\'");
    if (s.minNotes != 0)
        conditions.add ("note_count >= ?");
    if (s.nameContains.isNotEmpty())
        conditions.add ("file_name LIKE ? ESCAPE '\\'");
    auto sql = juce::String ("SELECT file_name, file_path, key FROM midi_files");
    if (! conditions.isEmpty())
        sql << " WHERE " << conditions.joinIntoString (" AND ");
    // The fixed order makes the limit cut the same rows on each call while the table is unchanged.
    sql << " ORDER BY file_path LIMIT ?";

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &statement, nullptr) != SQLITE_OK)
    {
        error = "query failed: " + juce::String::fromUTF8 (sqlite3_errmsg (db));
        sqlite3_close (db);
        return false;
    }
    // Counts only the filters in use. With tempoMin and minNotes set, tempo is 1, the note count 2
    // and the limit 3.
    int index = 0;
    auto bindText = [&] (const juce::String& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once; the strings built for the LIKE
        // values are temporaries that end with the call.
        sqlite3_bind_text (statement, ++index, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
    };
    if (s.tempoMin)
        sqlite3_bind_int (statement, ++index, *s.tempoMin);
    if (s.tempoMax)
        sqlite3_bind_int (statement, ++index, *s.tempoMax);
    // Wildcards the client typed match themselves, as in every LIKE value.
    if (s.keyContains.isNotEmpty())
        bindText ("%" + escapeLikePattern (s.keyContains) + "%");
    if (s.minNotes != 0)
        sqlite3_bind_int (statement, ++index, s.minNotes);
    if (s.nameContains.isNotEmpty())
        bindText ("%" + escapeLikePattern (s.nameContains) + "%");
    sqlite3_bind_int (statement, ++index, s.limit);

    // Duplicates and empty paths are dropped after the limit has been applied, so fewer rows than
    // the limit can come back although more would match.
    std::set<juce::String> seen;
    bool ok = true;
    for (;;)
    {
        const auto rc = sqlite3_step (statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
        {
            // Rows read so far stay in the vector, but the false return makes the caller answer
            // with the error alone.
            error = "query failed: " + juce::String::fromUTF8 (sqlite3_errmsg (db));
            ok = false;
            break;
        }
        // A NULL column becomes an empty string. The text is copied here because SQLite's pointer
        // lasts only until the next step.
        auto text = [statement] (int column) {
            const auto* t = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
            return t != nullptr ? juce::String::fromUTF8 (t) : juce::String();
        };
        SelectedRow row { text (0), text (1), text (2) };
        if (row.filePath.isNotEmpty() && seen.insert (row.filePath).second)
            rows.push_back (row);
    }
    // The statement goes first: sqlite3_close refuses a connection that still has one open.
    sqlite3_finalize (statement);
    sqlite3_close (db);
    return ok;
}
} // namespace

// For a call that fails as a whole; a single file's failure goes into the skipped list instead.
juce::var makeLibraryExportErrorResult (const juce::String& message)
{
    auto result = makeObject();
    setField (result, "ok", false);
    setField (result, "status", "error");
    setField (result, "error", message);
    return result;
}

// The detail field is left out when there is nothing to say.
juce::var libraryExportSkippedEntry (const juce::String& sourcePath, const juce::String& reason, const juce::String& detail)
{
    auto entry = makeObject();
    setField (entry, "source_path", sourcePath);
    setField (entry, "reason", reason);
    if (detail.isNotEmpty())
        setField (entry, "detail", detail);
    return entry;
}

juce::var libraryExportTool (const juce::var& args)
{
    // The selection has only these filters: a filter of library_query's
    // ("genre", "type") left unread would export every file.
    refuseUnknownArgs (args, { "tempo_min", "tempo_max", "key_contains", "min_notes", "name_contains", "limit", "out_dir",
                               "scan", "transform" });
    const auto outDirText = requireStringArg (args, "out_dir");
    const bool scan = readScanArg (args);

    Selection selection;
    // The limit is checked before it reaches SQL, where a negative LIMIT would mean no limit at
    // all.
    selection.limit = optIntArg (args, "limit", 10);
    if (selection.limit < 1 || selection.limit > maxLibraryExportRows)
        return makeLibraryExportErrorResult ("limit out of range (1.." + juce::String (maxLibraryExportRows) + ")");
    if (hasArg (args, "tempo_min"))
        selection.tempoMin = optIntArg (args, "tempo_min", 0);
    if (hasArg (args, "tempo_max"))
        selection.tempoMax = optIntArg (args, "tempo_max", 0);
    selection.keyContains = optStringArg (args, "key_contains");
    selection.minNotes = optIntArg (args, "min_notes", 0);
    selection.nameContains = optStringArg (args, "name_contains");
    if (selection.minNotes < 0)
        return makeLibraryExportErrorResult ("min_notes must be >= 0");

    LibraryExportTransform transform;
    // Only TransformRefusal is caught; an RpcError from the same readers passes on to this
    // function's caller.
    try
    {
        transform = readTransform (args);
    }
    catch (const TransformRefusal& refusal)
    {
        return makeLibraryExportErrorResult (refusal.message);
    }

    juce::File outDir;
    juce::String error;
    if (! prepareOutDir (outDirText, outDir, error))
        return makeLibraryExportErrorResult (error);

    std::vector<SelectedRow> rows;
    if (! selectRows (selection, rows, error))
        return makeLibraryExportErrorResult (error);

    juce::Array<juce::var> files, skipped;
    int created = 0, existing = 0;
    juce::int64 totalBytes = 0;
    juce::String stopReason;
    for (const auto& row : rows)
    {
        // After the budget stop the remaining rows are listed but not tried, even one small enough
        // to fit.
        if (stopReason.isNotEmpty())
        {
            skipped.add (libraryExportSkippedEntry (row.filePath, "byte_budget", {}));
            continue;
        }
        const auto resolved = resolveSeedFile (row.filePath);
        // A missing file counts as 0 bytes and goes on, so exportLibraryFile can report it as
        // source_missing.
        const auto size = resolved.existsAsFile() ? resolved.getSize() : 0;
        // Tested before adding, and reaching the budget exactly is allowed: with a budget of 100,
        // 60 + 40 is exported and 61 + 40 stops.
        if (totalBytes + size > libraryExportByteBudget)
        {
            stopReason = "byte_budget";
            skipped.add (libraryExportSkippedEntry (row.filePath, "byte_budget", {}));
            continue;
        }
        // Source sizes are counted, including those of files that are then skipped or already
        // present.
        totalBytes += size;

        const auto exported = exportLibraryFile (row.filePath, row.key, outDir, generationTempRoot(), transform);
        if (exported.status == LibraryExportResult::skipped)
        {
            skipped.add (libraryExportSkippedEntry (exported.sourcePath, exported.reason, exported.detail));
            continue;
        }
        auto entry = makeObject();
        setField (entry, "source_path", exported.sourcePath);
        setField (entry, "path", exported.path);
        setField (entry, "file_name", exported.fileName);
        setField (entry, "transformed", exported.transformed);
        setField (entry, "status", exported.status == LibraryExportResult::created ? "created" : "existing");
        files.add (entry);
        if (exported.status == LibraryExportResult::created)
            ++created;
        else
            ++existing;
    }

    auto result = makeObject();
    setField (result, "ok", true);
    // A run in which every file was skipped is also "partial", and "ok" stays true; "noop" means
    // that the query gave no rows.
    setField (result, "status", rows.empty() ? "noop" : ! skipped.isEmpty() ? "partial" : "exported");
    setField (result, "out_dir", outDir.getFullPathName());
    setField (result, "limit", selection.limit);
    // The rows left after the limit and the removal of duplicates, not all matches in the library.
    // It equals the entries of files and skipped together.
    setField (result, "matched", (int) rows.size());
    setField (result, "created", created);
    setField (result, "existing", existing);
    setField (result, "files", files);
    setField (result, "skipped", skipped);
    if (stopReason.isNotEmpty())
        setField (result, "stop_reason", stopReason);
    // Runs after the loop so that the new files are in the folder, and also when nothing was
    // exported.
    if (scan)
        setField (result, "scan", scanAfterExport (outDirText));
    return result;
}
} // namespace corvane::mcp
