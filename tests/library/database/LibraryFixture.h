#pragma once

// An open library in a fresh folder, with one-line SQL helpers for building
// rows and reading them back around the operation under test.

#include "DatabaseTestSupport.h"

#include "library/database/CorvaneDatabase.h"

#include <gtest/gtest.h>

namespace corvane::test
{
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = freshLibraryPath();
        ASSERT_TRUE (db.open (path)) << db.getLastError();
    }

    void exec (const juce::String& sql)
    {
        db.withConnection ([&] (sqlite3* c) {
            char* error = nullptr;
            if (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, &error) != SQLITE_OK)
                ADD_FAILURE() << "SQL failed: " << (error ? error : "?") << "\n  in: " << sql;
            sqlite3_free (error);
        });
    }

    /** First column of every row, NULL as "<null>". */
    std::vector<juce::String> column (const juce::String& sql)
    {
        std::vector<juce::String> values;
        db.withConnection ([&] (sqlite3* c) {
            for (auto& v : RawDb::column (c, sql.toStdString()))
                values.push_back (juce::String (v));
        });
        return values;
    }

    juce::String scalar (const juce::String& sql)
    {
        auto values = column (sql);
        return values.empty() ? juce::String ("<none>") : values.front();
    }

    /** Inserts a file row; extra is ", column = value" pairs as "col1, col2" and "v1, v2". */
    juce::int64 addFile (const juce::String& filePath, const juce::String& columns = {}, const juce::String& values = {})
    {
        const auto name = filePath.fromLastOccurrenceOf ("/", false, false);
        exec ("INSERT INTO midi_files (file_name, file_path, date_added" + (columns.isEmpty() ? "" : ", " + columns)
              + ") VALUES ('" + name.replace ("'", "''") + "', '" + filePath.replace ("'", "''") + "', 1"
              + (values.isEmpty() ? "" : ", " + values) + ")");
        return scalar ("SELECT last_insert_rowid()").getLargeIntValue();
    }

    juce::int64 addFolder (const juce::String& folderPath, bool isDrum = false)
    {
        exec ("INSERT INTO watched_folders (folder_path, display_name, date_added, is_drum) VALUES ('"
              + folderPath.replace ("'", "''") + "', 'f', 1, " + juce::String (isDrum ? 1 : 0) + ")");
        return scalar ("SELECT last_insert_rowid()").getLargeIntValue();
    }

    juce::String path;
    CorvaneDatabase db;
};
} // namespace corvane::test
