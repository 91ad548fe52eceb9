#pragma once

// Fixtures for the similarity and Galaxy layout tests: an open library with
// numbered files, and raw access to its rows.

#include "DatabaseTestSupport.h"

#include "library/database/CorvaneDatabase.h"

#include <cstring>

namespace corvane::test
{
/** An open library holding files with ids 1..fileCount. */
class SimilarityLibrary
{
public:
    explicit SimilarityLibrary (int fileCount = 20) : path (freshLibraryPath())
    {
        EXPECT_TRUE (db.open (path));
        if (fileCount > 0)
        {
            EXPECT_TRUE (db.execSqlLogged (juce::String (
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + juce::String (fileCount) + ") "
                "INSERT INTO midi_files (id, file_name, file_path, date_added, key, tempo, midi_classification, genre, duration) "
                "SELECT i, 'f' || i || '.mid', '/music/f' || i || '.mid', 1, 'C maj', 120, 'bass', 'House', 2.5 FROM n"));
        }
    }

    /** Runs SQL on the library's own connection, outside the class's API. */
    void exec (const std::string& sql)
    {
        db.withConnection ([&] (sqlite3* c) {
            char* error = nullptr;
            if (sqlite3_exec (c, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
                ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << "\n  in: " << sql;
            sqlite3_free (error);
        });
    }

    std::string scalar (const std::string& sql)
    {
        std::string result = "<closed>";
        db.withConnection ([&] (sqlite3* c) {
            auto values = RawDb::column (c, sql);
            result = values.empty() ? "<none>" : values.front();
        });
        return result;
    }

    /** Inserts a vector row as raw bytes, bypassing the codec. */
    void insertRawVector (juce::int64 fileId, int version, int quality, const std::vector<juce::uint8>& blob)
    {
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "INSERT OR REPLACE INTO galaxy_vectors (file_id, version, vector, quality) VALUES (?1, ?2, ?3, ?4)", -1, &s, nullptr);
            sqlite3_bind_int64 (s, 1, fileId);
            sqlite3_bind_int (s, 2, version);
            sqlite3_bind_blob (s, 3, blob.data(), (int) blob.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int (s, 4, quality);
            EXPECT_EQ (SQLITE_DONE, sqlite3_step (s)) << sqlite3_errmsg (c);
            sqlite3_finalize (s);
        });
    }

    bool inTransaction()
    {
        bool open = false;
        db.withConnection ([&] (sqlite3* c) { open = sqlite3_get_autocommit (c) == 0; });
        return open;
    }

    juce::String path;
    CorvaneDatabase db;
};

/** The f32 blob of the values (little-endian, as this machine stores them). */
inline std::vector<juce::uint8> floatBlob (const std::vector<float>& values)
{
    std::vector<juce::uint8> bytes (values.size() * 4);
    if (! values.empty())
        std::memcpy (bytes.data(), values.data(), bytes.size());
    return bytes;
}

inline std::vector<float> vectorOf (float first, size_t size = 58)
{
    std::vector<float> values (size);
    for (size_t i = 0; i < size; ++i)
        values[i] = first + 0.01f * (float) i;
    return values;
}
} // namespace corvane::test
