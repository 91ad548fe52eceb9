// Running browse queries: paging limits, the LIKE fallback, rows of given
// ids, the membership count, the value look-ups, the probes, the query
// context and a closed connection. Orders, counts and ranks against a
// reference are in BrowsePropertyTest.cpp.

#include "LibraryRows.h"
#include "support/LogCapture.h"

#include "library/database/rules/FlexibleCollection.h"

#include <gmock/gmock.h>

using namespace corvane::test;

namespace
{
/** DISTINCT reads come in the order SQLite finds them. */
juce::StringArray sorted (const OptionalStringList& list)
{
    // An absent list turns into the single entry "<absent>", so a look-up that failed cannot pass
    // for one that found nothing when it is compared with an expected list.
    auto copy = list.value_or (juce::StringArray { "<absent>" });
    copy.sortNatural();
    return copy;
}

// Keeps the order of the rows, so that comparing the result checks the sort order as well as the
// set of files.
std::vector<juce::String> namesOf (const std::vector<CorvaneDatabase::BrowseRow>& rows)
{
    std::vector<juce::String> names;
    for (auto& r : rows)
        names.push_back (r.fileName);
    return names;
}

/** The collection's count as the window's counts make it; -1 when it
    gave none. */
int countOneCollection (CorvaneDatabase& db, const FlexibleCollection& collection)
{
    // The empty tokens leave no stored membership to be current, so the rule itself is counted. A
    // collection missing from the map gives -1, which a counted zero must not be confused with.
    std::map<juce::String, juce::int32> counts;
    db.countFlexibleCollections (counts, { collection }, {});
    const auto found = counts.find (collection.id);
    return found != counts.end() ? found->second : -1;
}

/** A library of the named files in one folder, ids 1.. in order. */
struct NamedFiles : OpenLibrary
{
    // The extension goes into the path alone: "Kick" is stored with the file name "Kick" and the
    // path "/lib/Kick.mid". Tests compare the bare names.
    explicit NamedFiles (std::initializer_list<const char*> names)
    {
        folder = db.addWatchedFolder ("/lib", "lib");
        for (auto* name : names)
            addFile (db, juce::String ("/lib/") + name + ".mid", folder);
    }
    juce::int64 folder = 0;
};
} // namespace

// The library holds five rows more than the largest page of 1000, so the upper clamp shows in the
// result and the last row can be reached by an offset alone.
TEST (CorvaneDatabaseBrowse, PageSizeIsClampedAndANegativeOffsetReadsFromTheStart)
{
    OpenLibrary lib;
    lib.db.addWatchedFolder ("/lib", "lib");
    // The numbers are padded to four digits so that name order is number order. The literal folder
    // id 1 relies on "/lib" being the first folder added to a new library.
    execOn (lib.db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1005) "
                    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added) "
                    "SELECT printf('f%04d', i), printf('/lib/f%04d.mid', i), 1, 0 FROM n");

    BrowseQuery q;
    // A limit of 0 is raised to one row and 5000 is cut to 1000. Neither is an error or means "no
    // limit".
    q.limit = 0;
    EXPECT_EQ (lib.db.browseMidiFiles (q).size(), 1u);
    q.limit = 5000;
    EXPECT_EQ (lib.db.browseMidiFiles (q).size(), 1000u);
    q.limit = 2;
    q.offset = -3;
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (q)), (std::vector<juce::String> { "f0001", "f0002" }));
    // Skips f0001 to f1004, so one row is left although the limit still allows two.
    q.offset = 1004;
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (q)), (std::vector<juce::String> { "f1005" }));
}

// The numbers written below all differ, so two columns swapped while a row is read would show up
// as a wrong value.
TEST (CorvaneDatabaseBrowse, ARowCarriesEveryColumnAndTheDrumFolderFlag)
{
    NamedFiles lib ({ "Kick", "Pad" });
    // Pad is left as it was inserted. The checks on rows[1] then show what columns without a value
    // become in a row: an empty key and tempo 0.
    execOn (lib.db, "UPDATE midi_files SET key = 'Am', duration = 8.5, tempo = 120, track_count = 3, rating = 4, "
                    "octave_offset = -1, semitone_offset = 2, midi_classification = 'drums', genre = 'House', "
                    "description = 'tight', last_played = 77, last_modified = 66, time_signature = '4/4', note_count = 12 "
                    "WHERE file_name = 'Kick'");
    BrowseQuery q;
    const auto rows = lib.db.browseMidiFiles (q);
    ASSERT_EQ (rows.size(), 2u);
    // Kick comes before Pad by name as well as by id, so the indexes hold for either order.
    const auto& r = rows[0];
    EXPECT_EQ (r.fileName, "Kick");
    EXPECT_EQ (r.filePath, "/lib/Kick.mid");
    EXPECT_EQ (r.key, "Am");
    EXPECT_DOUBLE_EQ (r.duration, 8.5);
    EXPECT_EQ (std::vector<int> ({ r.tempo, r.trackCount, r.rating, r.octaveOffset, r.semitoneOffset, r.noteCount }),
               std::vector<int> ({ 120, 3, 4, -1, 2, 12 }));
    EXPECT_EQ (r.classification, "drums");
    EXPECT_EQ (r.genre, "House");
    EXPECT_EQ (r.description, "tight");
    EXPECT_EQ (r.lastPlayed, 77);
    EXPECT_EQ (r.lastModified, 66);
    EXPECT_EQ (r.timeSignature, "4/4");
    EXPECT_TRUE (r.createdAt.isNotEmpty());
    EXPECT_FALSE (r.isDrum);
    EXPECT_EQ (rows[1].key, "");
    EXPECT_EQ (rows[1].tempo, 0);

    // A drum subfolder marks what lies below it, a drum folder all its files.
    lib.db.addDrumSubfolderPath (lib.folder, "/li");
    // "/li" is a leading part of the text "/lib/Kick.mid" but no folder above it. The match has to
    // end at a path separator, or this row would turn into a drum.
    EXPECT_FALSE (lib.db.browseMidiFiles (q)[0].isDrum);
    lib.db.addDrumSubfolderPath (lib.folder, "/lib");
    EXPECT_TRUE (lib.db.browseMidiFiles (q)[0].isDrum);
    // The subfolder path is taken away first. Left in place, it would mark the files by itself and
    // the next check would say nothing about the flag of the folder.
    lib.db.removeDrumSubfolderPath (lib.folder, "/lib");
    lib.db.setWatchedFolderIsDrum (lib.folder, true);
    EXPECT_TRUE (lib.db.browseMidiFiles (q)[1].isDrum);
}

TEST (CorvaneDatabaseBrowse, AFailingFullTextSearchFallsBackToLikeOnceAndMatchesLiterally)
{
    // Read as LIKE wildcards, "50%_off" would also match "50 percent off": "%" takes " percent"
    // and "_" the space before "off". Finding the first file alone shows that both signs are
    // escaped.
    NamedFiles lib ({ "50%_off sale", "50 percent off", "kick" });
    execOn (lib.db, "DROP TABLE midi_files_fts");

    BrowseQuery q;
    q.text = "50%_off";
    // The capture starts after the table is dropped, so the counts below concern the queries
    // alone.
    ScopedLogCapture log;
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (q)), std::vector<juce::String> { "50%_off sale" });
    EXPECT_EQ (log.count ("DB browse FTS failed; using LIKE fallback"), 1);
    EXPECT_EQ (log.count ("DB browse prepare failed: no such table: midi_files_fts"), 1);

    // Rows, ids and count each take the fallback on their own and log it in their own words, so
    // each message is expected once however many queries ran before.
    EXPECT_EQ (lib.db.browseMidiFileIds (q), std::vector<juce::int64> { 1 });
    EXPECT_EQ (log.count ("DB browse ids FTS failed; using LIKE fallback"), 1);
    EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 1);
    EXPECT_EQ (log.count ("DB browse count FTS failed; using LIKE fallback"), 1);
    // The rank has no fallback.
    EXPECT_EQ (lib.db.getBrowseRank (q, 1), -1);
    EXPECT_TRUE (log.contains ("DB browse rank target prepare failed: "));

    // Without search text a failure is final.
    FlexibleCollection kicks;
    kicks.id = "kicks";
    kicks.search_terms = { "kick" };
    BrowseQuery collection;
    // The query holds a pointer to the collection, so the collection has to outlive each use of
    // the query.
    collection.flexibleCollection = &kicks;
    // The searches above have already logged prepare failures. Without this the count of one below
    // would include them.
    log.clear();
    EXPECT_TRUE (lib.db.browseMidiFiles (collection).empty());
    EXPECT_EQ (log.count ("DB browse prepare failed: "), 1);
    EXPECT_FALSE (log.contains ("fallback"));
}

// The list of ids is empty both after a failure and when nothing matched. The return value and the
// failure text tell the two apart, which a caller acting on "no files" depends on.
TEST (CorvaneDatabaseBrowse, AnIdListTellsAQueryThatFailedFromOneThatMatchedNothing)
{
    NamedFiles lib ({ "kick", "snare" });
    FlexibleCollection kicks;
    kicks.id = "kicks";
    kicks.search_terms = { "kick" };

    struct Case
    {
        const char* name;
        BrowseQuery query;
        // A dropped index stays dropped for the cases that follow, so the cases that need it stand
        // first in the table.
        bool dropIndex;
        bool ran;
        std::vector<juce::int64> ids;
        juce::String failure;
    };
    BrowseQuery nothing, fallback, collection, tooLong;
    nothing.text = "hihat";
    fallback.text = "kick";
    collection.flexibleCollection = &kicks;
    // One character over the limit is the shortest text that is refused. The expected reason comes
    // from the query's own check, so its wording is not written down twice.
    tooLong.text = juce::String::repeatedString ("k", BrowseQuery::maxSearchTextLength + 1);
    const Case cases[] = {
        { "no file matches", nothing, false, true, {}, {} },
        { "a search text too long", tooLong, false, false, {}, tooLong.searchTextProblem() },
        { "the index fails, LIKE answers", fallback, true, true, { 1 }, {} },
        { "the index fails, nothing else answers", collection, true, false, {}, "no such table: midi_files_fts" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.dropIndex)
            execOn (lib.db, "DROP TABLE IF EXISTS midi_files_fts");
        // Both outputs start with leftovers that have to be overwritten in each case. If {99} or
        // "stale" survived a failed query, a caller could take old ids for an answer.
        std::vector<juce::int64> ids { 99 };
        juce::String failure = "stale";
        EXPECT_EQ (c.ran, lib.db.browseMidiFileIds (c.query, ids, failure));
        EXPECT_EQ (c.ids, ids);
        EXPECT_EQ (c.failure, failure);
    }

    // This object was never opened. The query is one that ran on the open library above, so the
    // closed connection is the one reason left for the failure.
    CorvaneDatabase closed;
    std::vector<juce::int64> ids;
    juce::String failure;
    EXPECT_FALSE (closed.browseMidiFileIds (nothing, ids, failure));
    EXPECT_EQ (juce::String ("database not open"), failure);
}

// A search word matches from the start of a word in the text: "bass" finds "deep bass" and
// "bassline" by name and "kick" by its description, but not the end of "subbass".
TEST (CorvaneDatabaseBrowse, FullTextSearchMatchesWordPrefixesAndFieldsInRankOrder)
{
    NamedFiles lib ({ "deep bass", "bassline", "kick", "subbass" });
    execOn (lib.db, "UPDATE midi_files SET description = 'bass bass bass' WHERE file_name = 'kick'");
    BrowseQuery q;
    q.text = "bass";
    EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 3);   // prefix match: not "subbass"
    const auto ids = lib.db.browseMidiFileIds (q);
    ASSERT_EQ (ids.size(), 3u);
    // Ranks count from 0 in the order of the list, so the id at position i must have rank i. A
    // rank computed with another sort than the list would fail here.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (lib.db.getBrowseRank (q, ids[i]), (juce::int64) i);

    q.text = {};
    // The file name text looks at names alone, so "kick" drops out although its description is
    // full of the word.
    q.fileNameText = "bass";
    q.sortColumn = 2;   // every tempo is empty: by name
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (q)), (std::vector<juce::String> { "bassline", "deep bass" }));
}

// A repeated id gives its row again and an unknown id is skipped without a placeholder: of the
// four ids 7, 3, 7, 99 three rows come back.
TEST (CorvaneDatabaseBrowse, RowsOfGivenIdsComeInTheGivenOrder)
{
    NamedFiles lib ({ "a", "b", "c", "d", "e", "f", "g" });
    EXPECT_EQ (idsOf (lib.db.browseMidiFilesByIds ({ 7, 3, 7, 99 })), (std::vector<juce::int64> { 7, 3, 7 }));
    EXPECT_TRUE (lib.db.browseMidiFilesByIds ({}).empty());
}

// The members are files 1 and 2 while the genre belongs to file 3, so each count below shows which
// of the two sources answered.
TEST (CorvaneDatabaseBrowse, AMembershipOnlyCountReadsTheStoredRows)
{
    NamedFiles lib ({ "a", "b", "c" });
    execOn (lib.db, "UPDATE midi_files SET genre = 'House' WHERE id = 3");
    execOn (lib.db, "INSERT INTO collection_keys (id, collection_key) VALUES (12, 'mine')");
    execOn (lib.db, "INSERT INTO collection_membership (collection_ref, file_id) VALUES (12, 1), (12, 2)");

    BrowseQuery q;
    q.collectionRef = 12;
    EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 2);
    // Anything else builds the full count; a ref without its collection adds
    // no condition there.
    q.genre = "house";
    // The one file counted is file 3, which is not a member. Had the ref narrowed this count as
    // well, the result would be 0.
    EXPECT_EQ (lib.db.countBrowseMidiFiles (q), 1);

    FlexibleCollection mine;
    mine.id = "mine";
    // This test gives the type "bass" to no file, so getting files 1 and 2 shows that the stored
    // rows stood in for the rule. The id "mine" equals the key stored for ref 12.
    mine.ai_classification_types = { "bass" };
    q.flexibleCollection = &mine;
    q.genre = {};
    q.folderIds = { lib.folder };
    EXPECT_EQ (idsOf (lib.db.browseMidiFiles (q)), (std::vector<juce::int64> { 1, 2 }));
}

// The words and the type point to different files: "kick" has the type "pad" while the two files
// named pad have not. A result thus tells which part of a rule was applied.
TEST (CorvaneDatabaseBrowse, SmartCollectionQueriesSetAndRestoreTheQueryContext)
{
    NamedFiles lib ({ "warm pad", "kick", "bass pad" });
    execOn (lib.db, "UPDATE midi_files SET midi_classification = 'pad' WHERE file_name = 'kick'");
    FlexibleCollection pads;
    pads.id = "pads";
    pads.ai_classification_types = { "pad" };
    pads.use_search_terms = false;

    BrowseQuery q;
    q.flexibleCollection = &pads;
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (q)), std::vector<juce::String> { "kick" });
    // The query makes the collection active for its own duration. A pointer left behind would let
    // a later statement match against a collection that may be gone.
    EXPECT_EQ (lib.db.getActiveCollection(), nullptr);
    EXPECT_EQ (countOneCollection (lib.db, pads), 1);
    EXPECT_EQ (lib.db.probeFlexibleCollectionDensity (pads, 10), -1);   // no full-text form

    FlexibleCollection padWords;
    padWords.id = "pad-words";
    padWords.search_terms = { "pad" };
    EXPECT_EQ (countOneCollection (lib.db, padWords), 2);
    // Counting ends one past the limit, which is enough to tell "more than the limit" from "at
    // most the limit". With limit 0 the answer is 1 although two files match.
    EXPECT_EQ (lib.db.probeFlexibleCollectionDensity (padWords, 1), 2);   // limit + 1
    EXPECT_EQ (lib.db.probeFlexibleCollectionDensity (padWords, 0), 1);

    BrowseColumnFilters filters;
    // Roots are counted in semitones from C, so 9 is A and finds the key text "A min".
    filters.key.roots = { 9 };
    execOn (lib.db, "UPDATE midi_files SET key = 'A min' WHERE id = 1");
    BrowseQuery keyed;
    keyed.columnFilters = &filters;
    EXPECT_EQ (namesOf (lib.db.browseMidiFiles (keyed)), std::vector<juce::String> { "warm pad" });
    EXPECT_EQ (lib.db.getActiveColumnFilters(), nullptr);
}

// This probe ends at the limit itself, unlike the collection probe, which goes one further. An
// answer of 3 for limit 3 therefore means "three or more", while 4 for limit 20000 is the exact
// count.
TEST (CorvaneDatabaseBrowse, FilterDensityProbeIsCappedByItsLimit)
{
    NamedFiles lib ({ "a", "b", "c", "d" });
    execOn (lib.db, "UPDATE midi_files SET key = 'C maj'");
    BrowseQuery q;
    q.keyRoot = "C";
    EXPECT_EQ (lib.db.probeFilterDensity (q, 3), 3);
    EXPECT_EQ (lib.db.probeFilterDensity (q, 20000), 4);
    q.keyRoot = "D";
    EXPECT_EQ (lib.db.probeFilterDensity (q, 20000), 0);
}

TEST (CorvaneDatabaseBrowse, ValueLookUpsReturnStoredTextsExactly)
{
    NamedFiles lib ({ "a", "b", "c", "d", "e" });
    // Each row tests one way of storing a value: outer spaces, a list divided by ";", and a genre
    // that merely contains the word searched for. File 5 gets no values.
    execOn (lib.db, "UPDATE midi_files SET key = ' C maj ', genre = 'house', midi_classification = 'bass' WHERE id = 1");
    execOn (lib.db, "UPDATE midi_files SET key = 'Cm', genre = 'Techno;House', midi_classification = 'lead synth;pad' WHERE id = 2");
    execOn (lib.db, "UPDATE midi_files SET key = 'C#', genre = 'Deep House;house', midi_classification = 'bass;drums' WHERE id = 3");
    execOn (lib.db, "UPDATE midi_files SET key = '', genre = 'Tech House', midi_classification = 'drums' WHERE id = 4");

    // The root is trimmed for the comparison, but the stored text comes back with its spaces. Mode
    // 1 leaves out the minor "Cm"; the unknown mode 7 below takes any mode.
    EXPECT_EQ (lib.db.getKeysForRoot (" C ", 1), juce::StringArray { " C maj " });
    EXPECT_EQ (sorted (lib.db.getKeysForRoot ("C", 7)), sorted (juce::StringArray { " C maj ", "Cm" }));
    EXPECT_TRUE (lib.db.getKeysForRoot ("", 0).isEmpty());

    GenreFilterState genre;
    // Case is ignored, but a whole item of the list has to match. "Deep House;house" qualifies
    // through its second item, while "Tech House" does not qualify at all.
    genre.values = { "HOUSE" };
    EXPECT_EQ (sorted (lib.db.getGenreValuesForFilter (genre)), sorted (juce::StringArray { "house", "Techno;House", "Deep House;house" }));
    // A filter without values gives a list that is present and empty. An absent list would not
    // compare equal.
    EXPECT_EQ (lib.db.getGenreValuesForFilter ({}), juce::StringArray());

    TypeFilterState type;
    // Spaces inside a type do not count, so "leadsynth" finds "lead synth;pad". The empty value
    // adds no match of its own.
    type.values = { "leadsynth", "song", "" };
    EXPECT_EQ (lib.db.getClassificationValuesForFilter (type), juce::StringArray { "lead synth;pad" });
    type.values = { "song" };
    EXPECT_EQ (lib.db.getClassificationValuesForFilter (type), juce::StringArray());

    BrowseColumnFilters filters;
    filters.key.roots = { 1 };
    EXPECT_EQ (lib.db.getColumnFilterKeys (filters), juce::StringArray { "C#" });
    // The folder is asked for twice but its path comes once, and the unknown id 99 is left out.
    EXPECT_EQ (lib.db.getFolderPathsForIds ({ lib.folder, lib.folder, 99 }), juce::StringArray { "/lib" });
}

// Each call has its own answer for "no connection": an empty list, 0, -1 or an absent value. None
// of them may reach the log, as the last check shows.
TEST (CorvaneDatabaseBrowse, AClosedConnectionAnswersAtOnceWithoutLogging)
{
    CorvaneDatabase db;
    BrowseQuery q;
    q.text = "kick";
    FlexibleCollection c;
    c.search_terms = { "kick" };
    ScopedLogCapture log;
    EXPECT_TRUE (db.browseMidiFiles (q).empty());
    EXPECT_TRUE (db.browseMidiFileIds (q).empty());
    EXPECT_TRUE (db.browseMidiFilesByIds ({ 1 }).empty());
    EXPECT_EQ (db.countBrowseMidiFiles (q), 0);
    EXPECT_EQ (db.getBrowseRank (q, 1), -1);
    EXPECT_EQ (db.probeFilterDensity (q, 10), -1);
    EXPECT_EQ (db.probeFlexibleCollectionDensity (c, 10), -1);
    // The helper would give -1 for a missing entry, so 0 shows that the closed database still
    // stores a count for the collection.
    EXPECT_EQ (countOneCollection (db, c), 0);
    EXPECT_TRUE (db.getKeysForRoot ("C", 0).isEmpty());
    // Here the list is absent, not empty, so a caller can tell that no look-up took place.
    EXPECT_FALSE (db.getColumnFilterKeys ({}).has_value());
    EXPECT_TRUE (log.lines().empty());
}
