// library_query and library_similar against a small library in the test
// home: the argument checks and their order, the filters they map to and the
// rows they return.

#include "mcp/library/LibraryQueryTools.h"

#include "foundation/AppDataFolders.h"
#include "library/database/CorvaneDatabase.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/server/McpJson.h"
#include "mcp/server/ToolDispatch.h"
#include "support/TestEnvironment.h"

#include "mcp/JsonTextSupport.h"

#include <gtest/gtest.h>

namespace library_query_tools_test
{
using namespace corvane::mcp;

// JSON::parse gives a void var for text it can't read, so a typo in a test's JSON turns into a
// call without arguments and not into a parse error.
juce::var json (const char* text)
{
    return juce::JSON::parse (juce::String::fromUTF8 (text));
}

/** What a tool call ends in: "rpc <code>: <msg>", "tool: <msg>" or "ok". */
juce::String outcomeOf (const char* tool, const juce::var& args)
{
    // Just the two error types of the tools are turned into text. Another exception passes through
    // and fails the test that made the call.
    try
    {
        // The result is dropped: "ok" says that the call returned without throwing, not that it
        // found a row.
        dispatchTool (tool, args);
        return "ok";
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

// Keeps the order of the rows, so a comparison with the result also checks the sorting. A value
// that is not an array gives an empty list, the same as a query without matches.
juce::StringArray namesOf (const juce::var& rows)
{
    juce::StringArray names;
    if (auto* a = rows.getArray())
        for (auto& r : *a)
            names.add (r["file_name"].toString());
    return names;
}

// Gives each test an empty library of its own. The tools are handed no database: they look the
// library up themselves, so the rows written through db reach them because both sides come to the
// same file in the test home.
class LibraryQueryTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto file = getLibraryDatabaseFile (getAppDataRoot());
        ASSERT_TRUE (db.open (file.getFullPathName())) << db.getLastError();
    }

    // ASSERT_TRUE leaves this helper and not the test that called it: after a failed statement the
    // test runs on with the row missing.
    void exec (const juce::String& sql) { ASSERT_TRUE (db.execSqlLogged (sql)) << sql; }

    // The file name is what follows the last slash, and bars goes into the duration column. Date
    // added, note count and track count are the same for each row, so two files of equal tempo and
    // bars agree in their counts too, which the near duplicate test builds on.
    void addFile (const juce::String& path, int tempo, double bars, const juce::String& type,
                  const juce::String& timeSignature, int rating = 0, const juce::String& key = "C major")
    {
        // The values are pasted into the SQL unescaped, so a path or key given here must not hold
        // a single quote.
        exec ("INSERT INTO midi_files (file_name, file_path, date_added, tempo, duration, midi_classification, "
              "time_signature, rating, key, note_count, track_count) VALUES ('"
              + path.fromLastOccurrenceOf ("/", false, false) + "', '" + path + "', 1, " + juce::String (tempo) + ", "
              + juce::String (bars) + ", '" + type + "', '" + timeSignature + "', " + juce::String (rating) + ", '" + key
              + "', 10, 1)");
    }

    // Declared before db so that it is destroyed after it: the database closes while its folder is
    // still there.
    corvane::test::ScopedTestHome home;
    CorvaneDatabase db;
};

// The library is empty here, so "ok" rows show that an argument is accepted without needing a
// match.
TEST_F (LibraryQueryTools, argumentsOfTheWrongShapeOrRangeAreRefusedWithTheirOwnMessage)
{
    struct Case
    {
        const char* tool;
        const char* args;
        const char* expected;
    };
    // Some rows show an order or a conversion. 'Date' and 'Harmony' come back in lower case, so
    // names are folded before they are looked up. An unknown mode is reported for /a.mid although
    // that file is not in the library, so the mode is checked before the source is searched. A
    // numerator too big for an integer still has the n/d shape and passes, while a denominator of
    // 0 does not. Tempo bounds may be zero, negative or crossed, unlike bars.
    const Case cases[] = {
        { "library_query", R"({"type":"drum"})", "tool: unknown type 'drum' (known: drums, bass, chord, pad, melody, plucks, arpeggios, song)" },
        { "library_query", R"({"type":" Drums "})", "ok" },
        { "library_query", R"({"bars_min":0})", "tool: bars_min must be a number > 0 (bars)" },
        { "library_query", R"({"bars_max":"4"})", "tool: bars_max must be a number > 0 (bars)" },
        { "library_query", R"({"bars_min":2.5})", "ok" },
        { "library_query", R"({"bars_min":8,"bars_max":4})", "tool: bars_min must not exceed bars_max" },
        { "library_query", R"({"time_signature":"3/4"})", "rpc -32602: argument 'time_signature' must be an array of \"n/d\" strings" },
        { "library_query", R"({"time_signature":["3-4"]})", "tool: time_signature entries must look like \"3/4\"" },
        { "library_query", R"({"time_signature":["3/0"]})", "tool: time_signature entries must look like \"3/4\"" },
        { "library_query", R"({"time_signature":[""]})", "tool: time_signature entries must look like \"3/4\"" },
        { "library_query", R"({"time_signature":[4]})", "tool: time_signature entries must look like \"3/4\"" },
        { "library_query", R"({"time_signature":["99999999999999999999/4"]})", "ok" },
        { "library_query", R"({"folder":"midi/x"})", "tool: folder must be an absolute path" },
        { "library_query", R"({"folder":""})", "tool: folder must be an absolute path" },
        { "library_query", R"({"folder":"C:\\x"})", "tool: folder must be an absolute path" },
        { "library_query", R"({"folder":"/data/midi"})", "ok" },
        { "library_query", R"({"rating_min":6})", "tool: rating_min out of range (0..5)" },
        { "library_query", R"({"rating_min":-1})", "tool: rating_min out of range (0..5)" },
        { "library_query", R"({"sort":"FileName"})", "ok" },
        { "library_query", R"({"sort":"Date"})", "tool: unknown sort 'date'" },
        { "library_query", R"({"sort_desc":"true"})", "tool: sort_desc must be a boolean" },
        { "library_query", R"({"tempo_min":0,"tempo_max":-3})", "ok" },
        { "library_query", R"({"limit":2.5})", "rpc -32602: non-integer argument 'limit'" },
        { "library_similar", R"({})", "tool: source_path is required" },
        { "library_similar", R"({"source_path":"  "})", "tool: source_path is required" },
        { "library_similar", R"({"source_path":"a.mid"})", "tool: source_path must be an absolute path" },
        { "library_similar", R"({"source_path":"/a.mid","mode":"Harmony"})", "tool: unknown mode 'harmony' (known: combined, melody, rhythm, chords, arpeggios)" },
        { "library_similar", R"({"source_path":"/nowhere/a.mid","mode":"Melody"})", "tool: source not in library (scan it first): /nowhere/a.mid" },
    };
    // EXPECT and not ASSERT, so one wrong row does not hide the ones after it.
    for (const auto& c : cases)
        EXPECT_EQ (outcomeOf (c.tool, json (c.args)), c.expected) << c.tool << " " << c.args;
}

TEST_F (LibraryQueryTools, aSearchTextLongerThanAnyoneTypesIsRefusedWithItsReason)
{
    for (auto* field : { "text", "name" })
    {
        // A new object for each round, so that the long text sits in one field at a time and the
        // error must come from that field.
        auto args = json ("{}");
        args.getDynamicObject()->setProperty (field, juce::String::repeatedString ("a", 1001));
        EXPECT_EQ (outcomeOf ("library_query", args), "tool: search text too long (more than 1000 characters)") << field;
        // Overwrites the same property: 1000 characters is the last length accepted, 1001 the
        // first refused.
        args.getDynamicObject()->setProperty (field, juce::String::repeatedString ("a", 1000));
        EXPECT_EQ (outcomeOf ("library_query", args), "ok") << field;
    }
}

// The values overlap on purpose: a filter that is ignored or off by one at a bound changes the
// list of names.
TEST_F (LibraryQueryTools, filtersSelectTheMatchingFilesInTheRequestedOrder)
{
    addFile ("/lib/a/Waltz.mid", 90, 8.0, "chord", "3/4", 4);
    addFile ("/lib/a/Jig.mid", 120, 4.0, "melody", "6/8", 2);
    addFile ("/lib/b/Beat.mid", 100, 2.0, "drums", "4/4", 5);
    addFile ("/lib/b/Long.mid", 140, 32.0, "drums", "4/4", 0);
    // The folder /lib/ab starts with the same letters as /lib/a. A folder filter that compared
    // plain text prefixes would let this file into the /lib/a query below.
    addFile ("/lib/ab/Outside.mid", 110, 4.0, "chord", "4/4", 3);

    auto query = [] (const char* args) { return namesOf (libraryQueryTool (json (args))); };

    // Blanks around the parts and a leading zero don't matter: "06 / 8" finds the file stored as
    // 6/8. Several signatures are joined by or.
    EXPECT_EQ (query (R"({"time_signature":[" 3/4 ","06 / 8"]})"), juce::StringArray ({ "Jig.mid", "Waltz.mid" }));
    EXPECT_EQ (query (R"({"type":"DRUMS","sort":"tempo","sort_desc":true})"), juce::StringArray ({ "Long.mid", "Beat.mid" }));
    // Both bounds are inclusive: the 8-bar file is in, the 2-bar and 32-bar ones are out. Jig and
    // Outside tie at 4 bars, so this also fixes the order within a tie.
    EXPECT_EQ (query (R"({"bars_min":3,"bars_max":8,"sort":"bars"})"), juce::StringArray ({ "Jig.mid", "Outside.mid", "Waltz.mid" }));
    EXPECT_EQ (query (R"({"rating_min":4,"sort":"rating"})"), juce::StringArray ({ "Waltz.mid", "Beat.mid" }));
    EXPECT_EQ (query (R"({"folder":"/lib/a","sort":"filename"})"), juce::StringArray ({ "Jig.mid", "Waltz.mid" }));
    EXPECT_EQ (query (R"({"tempo_min":100,"tempo_max":120,"sort":"tempo"})"), juce::StringArray ({ "Beat.mid", "Outside.mid", "Jig.mid" }));
    // A negative offset skips nothing and is no error, and a limit of 0 still yields one row.
    // Offset 4 of five files leaves the last one.
    EXPECT_EQ (query (R"({"limit":2,"offset":-5})").size(), 2);
    EXPECT_EQ (query (R"({"limit":0})").size(), 1);
    EXPECT_EQ (query (R"({"offset":4,"limit":10})").size(), 1);

    const auto rows = libraryQueryTool (json (R"({"name":"Waltz"})"));
    ASSERT_EQ (rows.size(), 1);
    // Compares the whole row, so a field added or lost fails as well. The midi_classification
    // column comes out as "classification", and the date added is not sent.
    EXPECT_EQ (toCompactJson (rows[0]),
               corvane::test::canonicalJson (R"({"file_name":"Waltz.mid","file_path":"/lib/a/Waltz.mid","key":"C major","tempo":90,"note_count":10,)"
               R"("duration":8.0,"classification":"chord","rating":4,"track_count":1,"time_signature":"3/4"})"));
}

TEST_F (LibraryQueryTools, aKeyMatchesItsRootAndTheModeItNames)
{
    // Each file is named after its key, so the expected names below read as the list of keys that
    // matched.
    for (const auto* key : { "A maj", "A min", "Am", "C maj (A min)", "A# min", "Bb maj", "F#m" })
        addFile ("/lib/" + juce::String (key) + ".mid", 100, 4.0, "chord", "4/4", 0, key);

    auto query = [] (const juce::String& key) {
        auto args = makeObject();
        setField (args, "key", key);
        // Sorted by name because the rows are joined into one string, which would otherwise hang
        // on the default order.
        setField (args, "sort", "filename");
        return namesOf (libraryQueryTool (args)).joinIntoString (", ");
    };
    EXPECT_EQ (query ("Am"), "A min.mid, Am.mid, C maj (A min).mid");
    EXPECT_EQ (query (" a minor "), "A min.mid, Am.mid, C maj (A min).mid");
    EXPECT_EQ (query ("A major"), "A maj.mid, C maj (A min).mid");
    // Without a mode the root alone decides, so major and minor both match.
    EXPECT_EQ (query ("A"), "A maj.mid, A min.mid, Am.mid, C maj (A min).mid");
    // Bb and A# are the same note, so the A# file is found, while "Bb maj" is left out by its
    // mode. In the same way Gb finds F#m.
    EXPECT_EQ (query ("Bbm"), "A# min.mid");
    EXPECT_EQ (query ("Gb"), "F#m.mid");
    // A letter that is no root matches nothing; it neither fails nor drops the filter.
    EXPECT_EQ (query ("H"), "");
}

TEST_F (LibraryQueryTools, fieldWordsInTheFreeTextAreWordsToFindNotDropped)
{
    // These files have the default key C major, so "key:Am" can find this one by its name but not
    // by its key.
    addFile ("/lib/key:Am sketch.mid", 100, 4.0, "chord", "4/4");
    addFile ("/lib/Tempo 200 idea.mid", 210, 4.0, "chord", "4/4");
    addFile ("/lib/Plain.mid", 100, 4.0, "chord", "4/4");

    auto query = [] (const juce::String& text) {
        auto args = makeObject();
        setField (args, "text", text);
        return namesOf (libraryQueryTool (args)).joinIntoString (", ");
    };
    EXPECT_EQ (query ("key:Am"), "key:Am sketch.mid");
    EXPECT_EQ (query ("sketch key:Am"), "key:Am sketch.mid");
    EXPECT_EQ (query ("tempo:>200"), "Tempo 200 idea.mid");
    // Plain.mid would come back if the field word were dropped; kept as words to find, "rating"
    // and "5" are missing from its name.
    EXPECT_EQ (query ("rating:5 Plain"), "");
    EXPECT_EQ (query ("name:Plain"), "");
    // Words the grammar keeps as words still search as before.
    EXPECT_EQ (query ("pla"), "Plain.mid");
    EXPECT_EQ (query ("\"tempo 200\""), "Tempo 200 idea.mid");

    // The length limit is on the text as sent, not as lengthened by quoting.
    juce::StringArray words;
    // 142 words of 6 characters and 141 spaces make 993, just under the limit of 1000. A pair of
    // quotes around each word would make it 1277.
    for (int i = 0; i < 142; ++i)
        words.add ("key:Am");
    const auto longest = words.joinIntoString (" ");
    ASSERT_EQ (longest.length(), 993);
    EXPECT_EQ (query (longest), "key:Am sketch.mid");
}

TEST_F (LibraryQueryTools, atMostTwoHundredRowsComeBackWhateverTheLimit)
{
    // One transaction around the 230 inserts, which SQLite would otherwise commit one by one.
    exec ("BEGIN");
    for (int i = 0; i < 230; ++i)
        addFile ("/lib/f" + juce::String (i).paddedLeft ('0', 3) + ".mid", 100, 4.0, "chord", "4/4");
    exec ("COMMIT");
    EXPECT_EQ (libraryQueryTool (json (R"({"limit":1000})")).size(), 200);
    // The cap holds per call, not for the library: an offset of 200 reaches the other 30 rows.
    EXPECT_EQ (libraryQueryTool (json (R"({"limit":1000,"offset":200})")).size(), 30);
}

TEST_F (LibraryQueryTools, aSourceWithoutFingerprintGetsUnscoredNeighboursWithoutDimensionScores)
{
    addFile ("/lib/Source.mid", 100, 4.0, "chord", "4/4");
    addFile ("/lib/Other.mid", 101, 8.0, "chord", "4/4");
    addFile ("/lib/Copy.mid", 100, 4.0, "chord", "4/4");   // same size, notes and length: a near duplicate
    // The "." step in the path is resolved before the lookup, so this finds /lib/Source.mid.
    const auto rows = librarySimilarTool (json (R"({"source_path":"/lib/./Source.mid"})"));
    ASSERT_EQ (rows.size(), 1) << "the near duplicate is left out";
    EXPECT_EQ (rows[0]["file_name"].toString(), "Other.mid");
    EXPECT_EQ ((double) rows[0]["similarity_score"], 0.0);
    // hasKey and not a comparison with 0, because a missing field also reads as 0 when converted
    // to a number.
    for (auto* key : { "melody_score", "rhythm_score", "chord_score" })
        EXPECT_FALSE (hasKey (rows[0], key)) << key;

    // Only the stored spelling of the path finds the source.
    EXPECT_EQ (outcomeOf ("library_similar", json (R"({"source_path":"/lib/source.mid"})")),
               "tool: source not in library (scan it first): /lib/source.mid");
}

// Uses no fixture, since LibraryQueryTools would create the database that has to be absent here.
TEST (LibraryQueryToolsWithoutLibrary, theQueryReportsTheOpenFailureFirstWhileSimilarChecksItsArgumentsFirst)
{
    corvane::test::ScopedTestHome home;
    const auto missing = libraryDbPath();
    ASSERT_FALSE (missing.exists());

    // The type is wrong as well, so two errors compete and the reply shows which check ran first.
    // The call with source_path "x" below does the same for library_similar.
    const auto queryOutcome = outcomeOf ("library_query", json (R"({"type":"drum"})"));
    // Only the start is compared; the rest is the reason for the failure.
    EXPECT_TRUE (queryOutcome.startsWith ("tool: cannot open library database (read-only): ")) << queryOutcome;
    EXPECT_EQ (outcomeOf ("library_similar", json (R"({"source_path":"x"})")), "tool: source_path must be an absolute path");
    EXPECT_TRUE (outcomeOf ("library_similar", json (R"({"source_path":"/x.mid"})"))
                     .startsWith ("tool: cannot open library database (read-only): "));
}

TEST (LibraryQueryToolsWithoutLibrary, theEnvironmentVariableNamesTheLibraryOnEveryCall)
{
    corvane::test::ScopedTestHome home;
    const auto own = home.home().getChildFile ("elsewhere/lib.db");
    {
        // The inner block closes the writing connection before the tool opens the file.
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (own.getFullPathName()));
        ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('x.mid', '/x.mid', 1)"));
    }
    // Set for the whole process. The checks before unsetenv are EXPECT, because a failed ASSERT
    // would leave the test with the variable still set for the tests that follow.
    setenv ("CORVANE_MCP_DB", own.getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (libraryDbPath(), own);
    EXPECT_EQ (namesOf (libraryQueryTool ({})), juce::StringArray ({ "x.mid" }));
    unsetenv ("CORVANE_MCP_DB");
    // The path is worked out anew: nothing of the earlier value is kept once the variable is gone.
    EXPECT_NE (libraryDbPath(), own);
}
} // namespace library_query_tools_test
