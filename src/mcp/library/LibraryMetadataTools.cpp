/*
 * Changes the rating or the genre list of library files named by the client and reports how many
 * rows changed. Both tools follow one path: take the library lock, check the arguments, open the
 * database, record its identity, resolve the paths, read the current state of the rows and write
 * just those that differ. A shared closing step builds the result, checks the identity again and
 * publishes the change. The order matters, because the selection rests on the state just read and
 * the second check needs the first one's record.
 */
#include "mcp/library/LibraryMetadataTools.h"

#include "analysis/similarity/GenreManager.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/LibraryDbLock.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryWriteGuard.h"
#include "mcp/server/McpJson.h"

namespace corvane::mcp
{
namespace
{
const char* const lockedMessage = "library is temporarily locked by maintenance, please retry";

// Compares whole items, ignoring case and surrounding blanks: "Deep House; Techno" contains
// "techno" but not "House". An empty list contains nothing.
bool listContainsGenre (const juce::String& list, const juce::String& genre)
{
    for (const auto& item : juce::StringArray::fromTokens (list, ";", ""))
        if (item.trim().equalsIgnoreCase (genre))
            return true;
    return false;
}

std::vector<juce::int64> idsOf (const PathList& list)
{
    std::vector<juce::int64> ids;
    for (const auto& r : list.records)
        ids.push_back (r.id);
    return ids;
}

/** The finished write result: counts, the second identity check, and the
    publication when rows were selected. */
juce::var finishWrite (CorvaneDatabase& db, WriteIdentity& identity, const PathList& list, int updated,
                       bool withFailedList)
{
    auto result = makeObject();
    // A request that changes no row still succeeds; with five rows found and two changed, the
    // status is "updated" and the count 2, with none changed it is "noop".
    setField (result, "ok", true);
    setField (result, "status", updated > 0 ? "updated" : "noop");
    addWriteCounts (result, (int) list.records.size(), updated, list.missing);
    if (withFailedList)
        setField (result, "failed", juce::Array<juce::var>());
    checkWriteIdentity (db, identity);
    if (identity.unverified)
        setField (result, "identity_unverified", true);
    if (updated > 0)
        publishLibraryChange (db, result);
    return result;
}

bool openForWrite (CorvaneDatabase& db, juce::var& error)
{
    const auto path = libraryDbPath().getFullPathName();
    if (db.open (path))
        return true;
    error = makeErrorResult ("cannot open library DB: " + path);
    return false;
}
} // namespace

juce::StringArray loadEnabledGenreNames()
{
    GenreManager genres;
    genres.loadFromVar (CorvaneSettings().getGenres());
    juce::StringArray names;
    for (const auto& genre : genres.getEnabledGenres())
        names.add (genre.name);
    return names;
}

juce::var libraryRateTool (const juce::var& args)
{
    // Declared before the database, so it is destroyed after it and the lock outlasts the
    // connection on every return path.
    LibraryDbLock lock (libraryDbPath().getFullPathName(), metadataLockTimeoutMs);
    if (! lock.isHeld())
        throw ToolError (lockedMessage);

    const auto rating = requireIntArg (args, "rating");
    if (rating < 0 || rating > 5)
        return makeErrorResult ("rating must be in range 0..5");

    CorvaneDatabase db;
    juce::var error;
    if (! openForWrite (db, error))
        return error;
    WriteIdentity identity;
    checkWriteIdentity (db, identity);

    const auto list = readPathList (db, args);
    std::vector<CurrentFileState> states;
    if (! readCurrentFileStates (db, idsOf (list), states))
        return makeErrorResult ("cannot read current library ratings");

    // Rows that already have the rating are left out: setting 4 on rows rated 4, 2 and 4 writes
    // one row and reports 1 updated.
    std::vector<juce::int64> changing;
    for (const auto& s : states)
        if (s.rating != rating)
            changing.push_back (s.id);
    if (! changing.empty() && ! db.setFilesRating (changing, rating))
        return makeErrorResult ("cannot update library ratings");

    return finishWrite (db, identity, list, (int) changing.size(), false);
}

juce::var libraryGenreTool (const juce::var& args)
{
    LibraryDbLock lock (libraryDbPath().getFullPathName(), metadataLockTimeoutMs);
    if (! lock.isHeld())
        throw ToolError (lockedMessage);

    // A missing or non-string operation is a protocol error and throws, while an unknown word
    // comes back as an error result.
    if (! hasArg (args, "operation") || ! args["operation"].isString())
        throw RpcError (invalidParams, "missing or non-string required argument 'operation'");
    const auto operation = args["operation"].toString().trim().toLowerCase();
    if (operation != "add" && operation != "remove" && operation != "clear")
        return makeErrorResult ("unknown operation '" + echoedText (operation) + "' (known: add, remove, clear)");

    juce::String genre;
    if (operation != "clear")
    {
        const auto given = requireStringArg (args, "genre").trim();
        // The stored list is split at ';', so a name containing one could never match as a single
        // item.
        if (given.containsChar (';'))
            return makeErrorResult ("genre must not contain ';'");
        const auto enabled = loadEnabledGenreNames();
        if (enabled.isEmpty())
            return makeErrorResult ("no enabled genres are configured");
        // The first enabled name that matches without regard to case wins, and its configured
        // spelling is what gets stored: "techno" becomes "Techno" if the settings spell it so.
        // Empty input matches nothing and gets the list of valid names.
        for (const auto& name : enabled)
            if (genre.isEmpty() && given.isNotEmpty() && name.equalsIgnoreCase (given))
                genre = name;
        if (genre.isEmpty())
        {
            auto result = makeErrorResult ("unknown or empty genre");
            juce::Array<juce::var> valid;
            for (const auto& name : enabled)
                valid.add (name);
            setField (result, "valid_genres", valid);
            return result;
        }
    }

    CorvaneDatabase db;
    juce::var error;
    if (! openForWrite (db, error))
        return error;
    WriteIdentity identity;
    checkWriteIdentity (db, identity);

    const auto list = readPathList (db, args);
    // Remove and clear write row by row, so one transaction makes them all or nothing. The state
    // is read inside it too, because a toggle based on an outdated read could add the genre
    // instead of removing it.
    const bool outerTransaction = operation != "add";
    if (outerTransaction && ! db.beginImmediate())
        return makeErrorResult ("cannot begin library genre transaction");

    std::vector<CurrentFileState> states;
    if (! readCurrentFileStates (db, idsOf (list), states))
    {
        if (outerTransaction)
            db.rollback();
        return makeErrorResult ("cannot read current library genres");
    }

    std::vector<juce::int64> selected;
    for (const auto& s : states)
    {
        const bool contains = listContainsGenre (s.genre, genre);
        // Add also selects a row that lists the genre when its source is not "manual". Clear skips
        // a row only when its genre is empty and its source is already "auto".
        if ((operation == "add" && (! contains || s.genreSource != "manual"))
            || (operation == "remove" && contains)
            || (operation == "clear" && (s.genre.isNotEmpty() || s.genreSource != "auto")))
            selected.push_back (s.id);
    }

    if (operation == "add")
    {
        if (! selected.empty() && db.addGenreToFiles (selected, genre) != (int) selected.size())
            return makeErrorResult ("cannot update library genres");
    }
    else
    {
        // Starts true so that an empty selection goes straight to the commit, which ends the
        // transaction.
        bool written = true;
        for (auto id : selected)
        {
            // Only rows that list the genre are selected, so the toggle removes it.
            written = operation == "remove" ? db.toggleFileGenre (id, genre) : db.clearFileGenre (id);
            if (! written)
                break;
        }
        if (! written || ! db.commit())
        {
            db.rollback();
            auto result = makeErrorResult ("cannot update library genres");
            juce::Array<juce::var> failed;
            // The rollback undoes the earlier writes as well, so each selected row counts as
            // failed: if the third of five fails, all five paths are listed.
            for (const auto& r : list.records)
                if (std::find (selected.begin(), selected.end(), r.id) != selected.end())
                    failed.add (r.filePath);
            setField (result, "failed", failed);
            return result;
        }
    }

    return finishWrite (db, identity, list, (int) selected.size(), true);
}
} // namespace corvane::mcp
