#pragma once

// Small helpers for the library database tests: fresh file paths and raw
// SQLite access that does not go through the class under test.

#include "library/database/CorvaneDatabase.h"
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test
{
/** A path for a library file in a folder of its own that does not exist yet. */
inline juce::String freshLibraryPath (const juce::String& leaf = "Corvane_Library.db")
{
    static int counter = 0;
    auto folder = processTestHome().getChildFile ("db-" + juce::String (++counter) + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    return folder.getChildFile (leaf).getFullPathName();
}

/** A raw connection for building fixtures and inspecting files. */
class RawDb
{
public:
    explicit RawDb (const juce::String& path, bool create = true)
    {
        juce::File (path).getParentDirectory().createDirectory();
        const int flags = create ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2 (path.toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "raw open failed: " << sqlite3_errmsg (db);
    }
    ~RawDb() { sqlite3_close_v2 (db); }

    RawDb (const RawDb&) = delete;
    RawDb& operator= (const RawDb&) = delete;

    void exec (const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec (db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << "\n  in: " << sql;
        sqlite3_free (error);
    }

    std::vector<std::string> column (const std::string& sql) { return column (db, sql); }

    static std::vector<std::string> column (sqlite3* handle, const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << "prepare failed: " << sqlite3_errmsg (handle) << "\n  in: " << sql;
            return values;
        }
        while (sqlite3_step (s) == SQLITE_ROW)
        {
            auto* text = reinterpret_cast<const char*> (sqlite3_column_text (s, 0));
            values.emplace_back (text ? text : "<null>");
        }
        sqlite3_finalize (s);
        return values;
    }

    std::string scalar (const std::string& sql)
    {
        auto values = column (sql);
        return values.empty() ? std::string ("<none>") : values.front();
    }

    sqlite3* handle() const { return db; }

private:
    sqlite3* db = nullptr;
};

/** Records the pauses the database makes before trying a failed write again,
    instead of sleeping them, while it lives (one at a time, on a process
    with no other database work running). */
class RecordedRetryPauses
{
public:
    RecordedRetryPauses()
    {
        recorded().clear();
        CorvaneDatabase::MaintenanceSeams seams;
        seams.retryPause = [] (int ms) { recorded().push_back (ms); };
        CorvaneDatabase::setMaintenanceSeams (seams);
    }
    ~RecordedRetryPauses() { CorvaneDatabase::setMaintenanceSeams ({}); }

    RecordedRetryPauses (const RecordedRetryPauses&) = delete;
    RecordedRetryPauses& operator= (const RecordedRetryPauses&) = delete;

    std::vector<int> pauses() const { return recorded(); }

private:
    static std::vector<int>& recorded()
    {
        static std::vector<int> pausesMs;
        return pausesMs;
    }
};
} // namespace corvane::test
