#pragma once

// Fixture rows for the query tests: files written through the scanner's
// upsert, and raw SQL on the object's own connection for the columns a scan
// does not write.

#include "DatabaseTestSupport.h"

#include "library/database/CorvaneDatabase.h"

namespace corvane::test
{
/** A scanned file of a watched folder (the folder row must exist: the
    foreign key refuses others). */
inline ScannedFileRecord scannedFile (const juce::String& path, juce::int64 folderId)
{
    ScannedFileRecord r;
    r.filePath = path;
    r.fileName = path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
    r.watchedFolderId = folderId;
    return r;
}

inline juce::int64 addFile (CorvaneDatabase& db, const juce::String& path, juce::int64 folderId)
{
    const auto id = db.upsertMidiFile (scannedFile (path, folderId));
    EXPECT_GT (id, 0) << path;
    return id;
}

inline void execOn (CorvaneDatabase& db, const std::string& sql)
{
    db.withConnection ([&] (sqlite3* c) {
        char* error = nullptr;
        if (sqlite3_exec (c, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << "\n  in: " << sql;
        sqlite3_free (error);
    });
}

inline std::string scalarOn (CorvaneDatabase& db, const std::string& sql)
{
    std::string result = "<closed>";
    db.withConnection ([&] (sqlite3* c) {
        auto values = RawDb::column (c, sql);
        result = values.empty() ? "<none>" : values.front();
    });
    return result;
}

/** A library file opened read-write in a fresh folder. */
struct OpenLibrary
{
    OpenLibrary() { EXPECT_TRUE (db.open (freshLibraryPath())); }
    CorvaneDatabase db;
};
/** The library ids of browse rows, in their order. */
inline std::vector<juce::int64> idsOf (const std::vector<CorvaneDatabase::BrowseRow>& rows)
{
    std::vector<juce::int64> ids;
    for (auto& r : rows)
        ids.push_back (r.id);
    return ids;
}
} // namespace corvane::test
