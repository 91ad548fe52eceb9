// library_rate and library_genre on a library in the test home: the "paths"
// checks, what is written, what is left alone, and when running Radudes are
// told to reload (content sequence and registry counter).

#include "mcp/library/LibraryMetadataTools.h"

#include "foundation/AppDataFolders.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/LibraryDbLock.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <gtest/gtest.h>

namespace library_metadata_tools_test
{
using namespace corvane::mcp;

// Brings result and exception into one comparable string, so a test can tell a refusal in the
// result from a JSON-RPC error by the "rpc" prefix.
juce::String call (const char* tool, const juce::String& argsJson)
{
    try
    {
        return toCompactJson (dispatchTool (tool, juce::JSON::parse (argsJson)));
    }
    catch (const RpcError& e)
    {
        return "rpc " + juce::String (e.code) + ": " + e.message;
    }
    catch (const ToolError& e)
    {
        return "tool: " + e.message;
    }
}

// The three rows cover the states the tools have to tell apart: a has no rating and an automatic
// genre, b a rating and a manual list with its own spelling, c a rating but NULL for genre and
// source. No file exists at these paths, so the tools work on the database rows alone. The tests
// read the results in id order, which is a, b, c.
class LibraryMetadataTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
        for (auto* row : { "('a.mid', '/lib/a.mid', 1, 0, 'Rock', 'auto')", "('b.mid', '/lib/b.mid', 1, 3, 'rock; Pop', 'manual')",
                           "('c.mid', '/lib/c.mid', 1, 3, NULL, NULL)" })
            ASSERT_TRUE (db.execSqlLogged (juce::String ("INSERT INTO midi_files (file_name, file_path, date_added, rating, genre, genre_source) VALUES ")
                                           + row));
    }

    // Returns the first column of all rows, joined by "|". A new read-only connection is opened
    // for each call, so the value comes from the database file and not from a connection held open
    // since before the write. NULL shows as "<null>", which keeps it apart from an empty text. In
    // SQL, joining with || gives NULL as soon as one side is NULL.
    juce::String column (const char* sql)
    {
        CorvaneDatabase db;
        EXPECT_TRUE (db.openReadOnly (libraryDbPath().getFullPathName()));
        juce::StringArray values;
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, sql, -1, &s, nullptr);
            while (sqlite3_step (s) == SQLITE_ROW)
            {
                // SQLite owns this text and may drop it at the next step, so it is copied into a
                // juce::String at once.
                const auto* t = reinterpret_cast<const char*> (sqlite3_column_text (s, 0));
                values.add (t != nullptr ? juce::String (t) : "<null>");
            }
            // Finalized while the connection is still at hand, since an open statement would keep
            // the database from closing properly.
            sqlite3_finalize (s);
        });
        return values.joinIntoString ("|");
    }

    juce::int64 contentSeq()
    {
        CorvaneDatabase db;
        EXPECT_TRUE (db.openReadOnly (libraryDbPath().getFullPathName()));
        return db.getLibraryContentSeq();
    }

    corvane::test::ScopedTestHome home;
};

// The list is checked as a whole before anything is written. One bad entry refuses the call, even
// when a good path stands before it.
TEST_F (LibraryMetadataTools, pathListsOfTheWrongShapeAreJsonRpcErrors)
{
    juce::StringArray many;
    // 501 paths are one more than the 500 allowed.
    for (int i = 0; i < 501; ++i)
        many.add ("\"/lib/x" + juce::String (i) + ".mid\"");
    // The last row differs from the others: 6 is an integer as required but outside 0..5, so it
    // comes back as a result with "ok":false and not as an RPC error.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "{\"rating\":1,\"paths\":[" + many.joinIntoString (",") + "]}", "rpc -32602: paths must contain 1..500 absolute paths" },
        { R"({"rating":1,"paths":[]})", "rpc -32602: paths must contain 1..500 absolute paths" },
        { R"({"rating":1,"paths":"/lib/a.mid"})", "rpc -32602: missing or non-array required argument 'paths'" },
        { R"({"rating":1})", "rpc -32602: missing or non-array required argument 'paths'" },
        { R"({"rating":1,"paths":["/lib/a.mid","lib/b.mid"]})", "rpc -32602: paths must contain non-empty absolute paths" },
        { R"({"rating":1,"paths":[""]})", "rpc -32602: paths must contain non-empty absolute paths" },
        { R"({"rating":1,"paths":[3]})", "rpc -32602: paths must contain non-empty absolute paths" },
        { R"({"rating":"3","paths":["/lib/a.mid"]})", "rpc -32602: non-integer argument 'rating'" },
        { R"({"rating":6,"paths":["/lib/a.mid"]})", corvane::test::canonicalJson (R"({"ok":false,"status":"error","error":"rating must be in range 0..5"})") },
    };
    // The arguments are cut to 80 characters in the failure message, as the first row alone holds
    // 501 paths.
    for (const auto& [args, expected] : cases)
        EXPECT_EQ (call ("library_rate", args), corvane::test::canonicalJson (expected)) << args.substring (0, 80);
    // One of the refused lists begins with the valid path /lib/a.mid, and a still has its rating
    // of 0.
    EXPECT_EQ (column ("SELECT rating FROM midi_files ORDER BY id"), "0|3|3") << "the first path was not written";
}

// A reload costs each running Radude work, so both signals may move when a row has really changed
// and must stand still otherwise.
TEST_F (LibraryMetadataTools, ratingWritesOnlyChangedRowsAndTellsRadudesOnlyThen)
{
    SessionRegistry registry;
    ASSERT_TRUE (registry.isOpen());
    // Both values are taken as a baseline after SetUp, and the checks compare against them instead
    // of assuming a start at 0.
    const auto counter = registry.getLibraryChangeCounter();
    const auto seq = contentSeq();

    // Five paths come down to three: "/lib/./a.mid" is the same file as "/lib/a.mid", and the
    // missing path is given twice but listed once. Of the two matches, a goes from 0 to 3 and b
    // already has 3, hence one updated and one unchanged.
    EXPECT_EQ (call ("library_rate", R"({"rating":3,"paths":["/lib/a.mid","/lib/./a.mid","/lib/b.mid","/lib/none.mid","/lib/none.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"updated","matched":2,"updated":1,"unchanged":1,"missing":["/lib/none.mid"]})"));
    EXPECT_EQ (column ("SELECT rating FROM midi_files ORDER BY id"), "3|3|3");
    // One step for the whole call, not one per path.
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter + 1);
    EXPECT_EQ (contentSeq(), seq + 1);

    // Both rows have a rating of 3 by now, so the call is a "noop" and neither signal moves.
    EXPECT_EQ (call ("library_rate", R"({"rating":3,"paths":["/lib/a.mid","/lib/c.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"noop","matched":2,"updated":0,"unchanged":2,"missing":[]})"));
    EXPECT_EQ (registry.getLibraryChangeCounter(), counter + 1);
    EXPECT_EQ (contentSeq(), seq + 1);

    // Paths that are not in the library are no error: the call succeeds and names them under
    // "missing". The rating 0 is within the range.
    EXPECT_EQ (call ("library_rate", R"({"rating":0,"paths":["/lib/none.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"noop","matched":0,"updated":0,"unchanged":0,"missing":["/lib/none.mid"]})"));
}

// The steps build on one another: add, then remove, then clear, each starting from the rows the
// one before left behind. The refusals come first and must leave the rows alone, or the counts
// after them would not fit.
TEST_F (LibraryMetadataTools, genresAreAddedInTheConfiguredSpellingRemovedAndCleared)
{
    // The message shows the name without its blanks, so the operation is trimmed before it is
    // looked up.
    const auto error = call ("library_genre", R"({"operation":" toggle ","genre":"Rock","paths":["/lib/a.mid"]})");
    EXPECT_EQ (error, corvane::test::canonicalJson (R"j({"ok":false,"status":"error","error":"unknown operation 'toggle' (known: add, remove, clear)"})j"));
    EXPECT_EQ (call ("library_genre", R"({"operation":"add","paths":["/lib/a.mid"]})"),
               "rpc -32602: missing or non-string required argument 'genre'");
    EXPECT_EQ (call ("library_genre", R"({"operation":3,"paths":["/lib/a.mid"]})"),
               "rpc -32602: missing or non-string required argument 'operation'");
    // The semicolon separates the genres in the stored list, as in "rock; Pop", so a genre
    // containing one would turn into two.
    EXPECT_EQ (call ("library_genre", R"({"operation":"add","genre":"Rock;Pop","paths":["/lib/a.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":false,"status":"error","error":"genre must not contain ';'"})"));
    const auto unknown = juce::JSON::parse (call ("library_genre", R"({"operation":"add","genre":"Polka","paths":["/lib/a.mid"]})"));
    EXPECT_EQ (unknown["error"].toString(), "unknown or empty genre");
    ASSERT_TRUE (unknown["valid_genres"].isArray());
    EXPECT_TRUE (unknown["valid_genres"].getArray()->contains ("Rock"));

    // a: listed but automatic, so it becomes manual; b: already manual; c: added.
    EXPECT_EQ (call ("library_genre", R"({"operation":" ADD ","genre":"rock","paths":["/lib/a.mid","/lib/b.mid","/lib/c.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"updated","matched":3,"updated":2,"unchanged":1,"missing":[],"failed":[]})"));
    // The request said "rock", but c receives the configured spelling "Rock". In b the genre is
    // recognised regardless of case, and its list keeps the spelling it had.
    EXPECT_EQ (column ("SELECT genre || ':' || genre_source FROM midi_files ORDER BY id"), "Rock:manual|rock; Pop:manual|Rock:manual");

    EXPECT_EQ (call ("library_genre", R"({"operation":"remove","genre":"ROCK","paths":["/lib/b.mid","/lib/c.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"updated","matched":2,"updated":2,"unchanged":0,"missing":[],"failed":[]})"));
    // Removing from b leaves "Pop", still manual. In c the last genre goes, and the source falls
    // back to "auto" with an empty text, not NULL, or the joined value would read "<null>".
    EXPECT_EQ (column ("SELECT genre || ':' || genre_source FROM midi_files WHERE id > 1 ORDER BY id"), "Pop:manual|:auto");

    // Needs no genre argument. The row of c is already empty and automatic, so a is the one that
    // changes.
    EXPECT_EQ (call ("library_genre", R"({"operation":"clear","paths":["/lib/a.mid","/lib/c.mid"]})"),
               corvane::test::canonicalJson (R"({"ok":true,"status":"updated","matched":2,"updated":1,"unchanged":1,"missing":[],"failed":[]})"));
    // The path of b was not in the call, and its genre and source are as before.
    EXPECT_EQ (column ("SELECT genre || ':' || genre_source FROM midi_files ORDER BY id"), ":auto|Pop:manual|:auto");
}
} // namespace library_metadata_tools_test
