// library_stats over a small library in the test home: the window check,
// the inclusive tempo bands, drum files in the key counts and the merged
// genre list.

#include "mcp/library/LibraryStatsTool.h"

#include "library/database/CorvaneDatabase.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <gtest/gtest.h>

namespace library_stats_tool_test
{
using namespace corvane::mcp;

// Seeds a small database in a scoped test home, calls the tool directly with JSON arguments and
// compares the result as compact JSON text. No MCP server or socket takes part. One test leaves
// the home without a database to show which check runs first. The other writes three rows, closes
// the database and has the tool read them back.
juce::var stats (const char* args)
{
    return libraryStatsTool (juce::JSON::parse (args));
}

TEST (LibraryStatsTool, theWindowIsCheckedBeforeTheLibraryIsOpened)
{
    corvane::test::ScopedTestHome home;
    // The two values lie just outside 1..3650. No database exists here, so a tool that opened it
    // first would throw ToolError instead of RpcError.
    for (auto* args : { R"({"recent_days":0})", R"({"recent_days":3651})" })
        EXPECT_THROW (
            {
                try
                {
                    stats (args);
                }
                catch (const RpcError& e)
                {
                    EXPECT_EQ (e.message, "recent_days out of range (1..3650)");
                    // Rethrown so that EXPECT_THROW still sees the exception after its text has
                    // been compared.
                    throw;
                }
            },
            RpcError)
            << args;
    try
    {
        // The top of the range passes the window check, so the call gets as far as the missing
        // database.
        stats (R"({"recent_days":3650})");
        ADD_FAILURE() << "a missing library is an error";
    }
    catch (const ToolError& e)
    {
        EXPECT_TRUE (e.message.startsWith ("cannot open library database (read-only): ")) << e.message;
    }
}

TEST (LibraryStatsTool, countsTempoBandsInclusivelyDrumKeysAndMergedGenres)
{
    corvane::test::ScopedTestHome home;
    {
        // The inner block closes this connection before the tool opens the same file.
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (libraryDbPath().getFullPathName()));
        // 86,400,000 ms is one day, well inside the default window of 30 days. The other rows hold
        // 0 and NULL, and neither counts as recent.
        const auto recent = juce::String (juce::Time::currentTimeMillis() - 86'400'000);
        for (auto row : { juce::String ("('a.mid', '/a.mid', 1, 100, 'Rock;Pop', 'A minor', 'chord', 3, ") + recent + ")",
                          juce::String ("('b.mid', '/b.mid', 1, 140, 'rock', 'C major', 'drums', 0, 0)"),
                          juce::String ("('c.mid', '/c.mid', 1, 59, '', 'C major (A minor)', 'bass', 0, NULL)") })
            ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added, tempo, genre, key, "
                                           "midi_classification, rating, last_played) VALUES " + row));
    }
    const auto result = stats ("{}");
    EXPECT_EQ ((int) result["total_files"], 3);
    EXPECT_EQ ((int) result["recent_days"], 30);
    // Tempo 140 falls in both the medium and the high band, so the three bands add up to 4 for 3
    // files.
    EXPECT_EQ (toCompactJson (result["static_counts"]),
               corvane::test::canonicalJson (R"({"all_files":3,"favorites":1,"unrated":2,"recent":1,"slow_tempo":1,"medium_tempo":2,"high_tempo":1})"));
    // "Rock;Pop" counts once for each genre, "rock" joins "Rock" despite its case, and the empty
    // genre adds no entry.
    EXPECT_EQ (toCompactJson (result["by_genre"]),
               corvane::test::canonicalJson (R"([{"genre":"Pop","count":1},{"genre":"Rock","count":2}])"));

    // The drum file in C major counts; the bracketed second key counts for A.
    EXPECT_EQ (toCompactJson (result["by_key"]["C"]), corvane::test::canonicalJson (R"({"both":2,"major":2,"minor":0})"));
    EXPECT_EQ (toCompactJson (result["by_key"]["A"]), corvane::test::canonicalJson (R"({"both":2,"major":1,"minor":2})"));
    auto* roots = result["by_key"].getDynamicObject();
    ASSERT_NE (roots, nullptr);
    juce::StringArray order;
    for (const auto& p : roots->getProperties())
        order.add (p.name.toString());
    // All twelve roots are present, in this order, although the rows name just A and C.
    EXPECT_EQ (order.joinIntoString (" "), "A A# B C C# D D# E F F# G G#");
}
} // namespace library_stats_tool_test
