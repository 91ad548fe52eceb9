// The user's edits of file rows: limits, source columns, stale marks, genre
// lists, offsets and renames.

#include "LibraryFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

using corvane::test::LibraryFixture;
using corvane::test::ScopedLogCapture;

namespace
{
// The tests here write through db and then read the stored column back with plain SQL, so a check
// sees what landed in the row and not what a getter makes of it. Expected values are text even for
// numeric columns.
class Edits : public LibraryFixture
{
protected:
    // The column argument is pasted into the SELECT as SQL, so it can be an expression. Passing
    // "key || '|' || key_source" checks two columns in one comparison. In SQL a NULL operand turns
    // the whole joined text into NULL, so this form suits columns that hold a value.
    juce::String fileColumn (juce::int64 id, const juce::String& column)
    {
        return scalar ("SELECT " + column + " FROM midi_files WHERE id = " + juce::String (id));
    }
};
} // namespace

TEST_F (Edits, OffsetWritersClampToTheColumnLimits)
{
    const auto id = addFile ("/m/a.mid");
    // An offset out of range is not refused: 7 is stored as 4 and the call still reports success.
    // On the semitone side -20 becomes -11.
    EXPECT_TRUE (db.setFileOctaveOffset (id, 7));
    EXPECT_EQ (fileColumn (id, "octave_offset"), "4");
    EXPECT_TRUE (db.setFileSemitoneOffset (id, -20));
    EXPECT_EQ (fileColumn (id, "semitone_offset"), "-11");
    // An id of 0 names no row, so the write reports failure.
    EXPECT_FALSE (db.setFileOctaveOffset (0, 1));
}

TEST_F (Edits, ShiftMovesOnlyFilesThatAreNotAtTheLimit)
{
    // One file sits at each end of the octave range and one in the middle, so a shift in either
    // direction meets exactly one file that cannot move.
    const auto top = addFile ("/m/a.mid", "octave_offset", "4");
    const auto middle = addFile ("/m/b.mid", "octave_offset", "0");
    const auto bottom = addFile ("/m/c.mid", "octave_offset", "-4");
    const std::vector<juce::int64> ids { top, middle, bottom };

    // Only the limit in the direction of the shift counts: for +1 that is the file at 4, for -1
    // the file at -4.
    EXPECT_EQ (db.countFilesAtOffsetLimit (ids, 1, 0), 1);
    EXPECT_EQ (db.countFilesAtOffsetLimit (ids, -1, 0), 1);
    EXPECT_EQ (db.countFilesAtOffsetLimit (ids, 1, 1), 0) << "both deltas";
    EXPECT_EQ (db.countFilesAtOffsetLimit (ids, 0, 0), 0) << "no delta";

    // The file at 4 stays put and is left out of the result, while 0 becomes 1 and -4 becomes -3.
    EXPECT_EQ (db.shiftFileOffsets (ids, 1, 0), 2);
    EXPECT_EQ (column ("SELECT octave_offset FROM midi_files ORDER BY id"), (std::vector<juce::String> { "4", "1", "-3" }));
    // A shift takes one non-zero delta at a time. Two deltas or an empty id list give -1, which a
    // caller can tell from 0 rows moved.
    EXPECT_EQ (db.shiftFileOffsets (ids, 1, 1), -1);
    EXPECT_EQ (db.shiftFileOffsets ({}, 1, 0), -1);

    // A shift that overshoots stops at the limit and still counts as a move: -30 semitones stores
    // -11.
    EXPECT_EQ (db.shiftFileOffsets ({ middle }, 0, -30), 1);
    EXPECT_EQ (fileColumn (middle, "semitone_offset"), "-11");

    // The flag picks the column: true resets octaves, false semitones. The octaves are 4, 1 and -3
    // by now, so three rows change. Only the middle file has a semitone offset, from the shift
    // above, so the last call returns 1.
    EXPECT_EQ (db.resetFileOffsets (ids, true), 3);
    EXPECT_EQ (db.resetFileOffsets (ids, true), 0) << "only rows not already at 0 are counted";
    EXPECT_EQ (db.resetFileOffsets (ids, false), 1);
}

TEST_F (Edits, ValueLimitsRefuseWithoutTouchingTheRow)
{
    // The second argument lists extra columns and the third their values as SQL text, so string
    // values in other tests carry their own single quotes.
    const auto id = addFile ("/m/a.mid", "tempo, rating", "120, 2");

    // These are the nearest values outside the accepted range of 20 to 1000. Unlike the offsets, a
    // bad tempo is refused and not clamped, so the stored 120 must survive.
    for (int bpm : { 19, 1001 })
        EXPECT_FALSE (db.setFileTempo (id, bpm)) << bpm;
    EXPECT_EQ (fileColumn (id, "tempo"), "120");
    EXPECT_TRUE (db.setFileTempo (id, 20));
    EXPECT_TRUE (db.setFileTempo (id, 1000));

    EXPECT_FALSE (db.setFileRating (id, 6));
    EXPECT_FALSE (db.setFileRating (id, -1));
    EXPECT_TRUE (db.setFileRating (id, 5));
    EXPECT_EQ (db.getFileRating (id), 5);
    // An unknown id reads as -1, a value the setter refuses, so it cannot be mistaken for a stored
    // rating.
    EXPECT_EQ (db.getFileRating (id + 100), -1);
    EXPECT_EQ (db.getFileRating (0), -1);

    EXPECT_FALSE (db.setFilesRating ({ id }, 9));
    EXPECT_FALSE (db.setFilesRating ({}, 1));
    // The list version succeeds when at least one row was written, so the real id carries the
    // missing one.
    EXPECT_TRUE (db.setFilesRating ({ id, id + 100 }, 3)) << "a missing id is no failure";
    EXPECT_FALSE (db.setFilesRating ({ id + 100 }, 3)) << "no row changed";
}

TEST_F (Edits, PlayingAFileStampsBothTimesAndCountsThePlay)
{
    const auto id = addFile ("/m/a.mid");
    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (db.markFilePlayed (id));
    ASSERT_TRUE (db.markFilePlayed (id));

    const auto played = fileColumn (id, "last_played").getLargeIntValue();
    // Equality is allowed because the play can fall in the same millisecond as the reading taken
    // before it.
    EXPECT_GE (played, before);
    // The two columns must match exactly, which holds only if a play takes the time once and
    // writes it to both.
    EXPECT_EQ (fileColumn (id, "last_accessed").getLargeIntValue(), played);
    EXPECT_EQ (fileColumn (id, "play_count"), "2");
    EXPECT_FALSE (db.markFilePlayed (id + 1));
}

TEST_F (Edits, ASingleWriteThatKeepsFailingIsGivenUpAfterThreeAttempts)
{
    const auto id = addFile ("/m/a.mid");
    // The trigger aborts each UPDATE that names description, so no attempt can succeed while it
    // exists.
    exec ("CREATE TRIGGER refuse BEFORE UPDATE OF description ON midi_files BEGIN SELECT RAISE(ABORT, 'refused'); END");

    {
        corvane::test::RecordedRetryPauses retries;
        EXPECT_FALSE (db.setFileDescription (id, "text"));
        // Three attempts leave two gaps, and no pause follows the last failure.
        EXPECT_EQ (retries.pauses(), (std::vector<int> { 25, 50 })) << "25 ms and 50 ms between the attempts";
    }

    exec ("DROP TRIGGER refuse");
    // The same call works once the trigger is gone, so giving up leaves nothing behind that blocks
    // later writes.
    EXPECT_TRUE (db.setFileDescription (id, "text"));
    EXPECT_EQ (fileColumn (id, "description"), "text");
}

TEST_F (Edits, AKeyChangeSetsItsSourceAndMarksSimilarityDataStale)
{
    const auto id = addFile ("/m/a.mid");
    // The two similarity rows start at version 3, so a drop to 0, the stale mark, is visible.
    exec ("INSERT INTO midi_fingerprints (file_id, version) VALUES (" + juce::String (id) + ", 3)");
    exec ("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (" + juce::String (id) + ", 3, x'00')");

    // The third argument selects the source, true for manual and false for auto. A manual key is
    // stored as certain even though the last argument asks for unsure; the auto write below keeps
    // that flag as 1.
    ASSERT_TRUE (db.setFileKey (id, "A min", true, true));
    EXPECT_EQ (fileColumn (id, "key || '|' || key_source || '|' || key_unsure"), "A min|manual|0");
    EXPECT_EQ (scalar ("SELECT version FROM midi_fingerprints"), "0");
    EXPECT_EQ (scalar ("SELECT version FROM galaxy_vectors"), "0");

    ASSERT_TRUE (db.setFileKey (id, "C maj", false, true));
    EXPECT_EQ (fileColumn (id, "key_source || '|' || key_unsure"), "auto|1");
    EXPECT_FALSE (db.setFileKey (id + 1, "C", true, false));
}

TEST_F (Edits, ATempoSetByHandMarksSimilarityDataStaleAsAKeyDoes)
{
    // The Galaxy vector holds the tempo: Change BPM... must have it derived again.
    const auto id = addFile ("/m/a.mid", "tempo", "120");
    exec ("INSERT INTO midi_fingerprints (file_id, version) VALUES (" + juce::String (id) + ", 3)");
    exec ("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (" + juce::String (id) + ", 3, x'00')");

    ASSERT_TRUE (db.setFileTempo (id, 90));
    // The call takes no source argument, so the tempo write itself must set tempo_source to
    // manual.
    EXPECT_EQ (fileColumn (id, "tempo || '|' || tempo_source"), "90|manual");
    EXPECT_EQ (scalar ("SELECT version FROM midi_fingerprints"), "0");
    EXPECT_EQ (scalar ("SELECT version FROM galaxy_vectors"), "0");
    EXPECT_FALSE (db.setFileTempo (id + 1, 90)) << "no such file";
}

TEST_F (Edits, ClassificationChangesListEveryWrittenPairAndMarkOnlyChangedFiles)
{
    const auto a = addFile ("/m/a.mid", "midi_classification, classification_source", "'bass', 'manual'");
    const auto b = addFile ("/m/b.mid", "midi_classification", "'drums'");
    for (auto id : { a, b })
        exec ("INSERT INTO midi_fingerprints (file_id, version) VALUES (" + juce::String (id) + ", 3)");

    // The list starts with a leftover entry. A size of 2 afterwards shows that the call replaces
    // the contents and does not append to them.
    std::vector<CorvaneDatabase::ClassificationChange> applied { { 99, "stale" } };
    // File a already holds bass, so only b counts as changed, yet both pairs are listed as
    // applied.
    EXPECT_EQ (db.setFilesClassification ({ { a, "bass" }, { b, "" } }, &applied), 1);
    ASSERT_EQ (applied.size(), 2u);
    EXPECT_EQ (applied[0].id, a);
    EXPECT_EQ (applied[1].classification, "");

    EXPECT_EQ (fileColumn (a, "classification_source"), "manual");
    EXPECT_EQ (fileColumn (b, "classification_source"), "auto") << "an empty value goes back to the scanner";
    // File a keeps version 3 because its classification did not change, so its similarity data is
    // still good. File b drops to 0.
    EXPECT_EQ (column ("SELECT version FROM midi_fingerprints ORDER BY file_id"), (std::vector<juce::String> { "3", "0" }));

    // An empty edit also clears the list, so a caller cannot read the previous result by mistake.
    EXPECT_EQ (db.setFilesClassification ({}, &applied), 0);
    EXPECT_TRUE (applied.empty());
}

TEST_F (Edits, ToggleRemovesAGenreIgnoringCaseOrAddsItSorted)
{
    const auto id = addFile ("/m/a.mid", "genre, genre_source", "'Pop;rock', 'auto'");

    // The stored spelling is "rock", so the match ignores case. Removing one of two genres leaves
    // a list chosen by hand, hence manual.
    ASSERT_TRUE (db.toggleFileGenre (id, "Rock"));
    EXPECT_EQ (fileColumn (id, "genre || '|' || genre_source"), "Pop|manual");
    // The blanks around the name are trimmed before it is stored.
    ASSERT_TRUE (db.toggleFileGenre (id, " Rock "));
    EXPECT_EQ (fileColumn (id, "genre"), "Pop;Rock");

    ASSERT_TRUE (db.toggleFileGenre (id, "pop"));
    ASSERT_TRUE (db.toggleFileGenre (id, "ROCK"));
    EXPECT_EQ (fileColumn (id, "genre || '|' || genre_source"), "|auto") << "an emptied list returns to auto";

    // A name that is blank after trimming is refused, and so is an id without a row.
    EXPECT_FALSE (db.toggleFileGenre (id, "  "));
    EXPECT_FALSE (db.toggleFileGenre (id + 1, "Pop"));
}

TEST_F (Edits, AddingAGenreToManyFilesMarksThemAllManual)
{
    const auto a = addFile ("/m/a.mid", "genre, genre_source", "'rock;Ambient', 'auto'");
    const auto b = addFile ("/m/b.mid", "genre, genre_source", "'Jazz', 'auto'");

    // Id 999 has no row and adds nothing to the count, which leaves a and b.
    EXPECT_EQ (db.addGenreToFiles ({ a, b, 999 }, " jazz "), 2) << "b's list is rewritten unchanged, which still counts as a change";
    EXPECT_EQ (fileColumn (a, "genre || '|' || genre_source"), "Ambient;jazz;rock|manual");
    // The list already holds Jazz, so the stored spelling stays and no second "jazz" is added.
    // Only the source changes, from auto to manual.
    EXPECT_EQ (fileColumn (b, "genre || '|' || genre_source"), "Jazz|manual");
    EXPECT_EQ (db.addGenreToFiles ({ a }, ""), 0);

    EXPECT_TRUE (db.clearFileGenre (a));
    EXPECT_EQ (fileColumn (a, "genre || '|' || genre_source"), "|auto");
}

TEST_F (Edits, LibraryWideGenreRemovalTouchesOnlyListsThatHoldIt)
{
    const auto only = addFile ("/m/a.mid", "genre, genre_source", "'Rock', 'manual'");
    const auto pair = addFile ("/m/b.mid", "genre, genre_source", "'Pop;rock', 'manual'");
    // Rockabilly contains the text "Rock" but is a different genre, so a match on part of an item
    // would damage this row.
    const auto other = addFile ("/m/c.mid", "genre, genre_source", "'Rockabilly', 'manual'");

    ASSERT_TRUE (db.removeGenreFromAllFiles ("Rock"));
    // This list becomes empty and goes back to auto, while the pair below keeps Pop and stays
    // manual.
    EXPECT_EQ (fileColumn (only, "genre || '|' || genre_source"), "|auto");
    EXPECT_EQ (fileColumn (pair, "genre || '|' || genre_source"), "Pop|manual");
    EXPECT_EQ (fileColumn (other, "genre"), "Rockabilly");
    EXPECT_TRUE (db.removeGenreFromAllFiles ("Nothing")) << "no candidates is no failure";
    EXPECT_FALSE (db.removeGenreFromAllFiles (""));
}

TEST_F (Edits, RenamingIntoAGenreTheFileAlreadyHasKeepsItOnce)
{
    const auto both = addFile ("/m/a.mid", "genre", "'Pop;Rock'");
    const auto one = addFile ("/m/b.mid", "genre", "'rock;Ambient'");

    ASSERT_TRUE (db.renameGenreInAllFiles ("Rock", "Pop"));
    // Replacing Rock gives Pop twice, and the repeat is dropped.
    EXPECT_EQ (fileColumn (both, "genre"), "Pop");
    // The renamed item does not keep its old place: the list is sorted again, so Ambient comes
    // first.
    EXPECT_EQ (fileColumn (one, "genre"), "Ambient;Pop");
    EXPECT_FALSE (db.renameGenreInAllFiles ("Pop", ""));
}

TEST_F (Edits, LibraryWideGenreEditsFindItemsStoredWithBlanksBesideTheSeparator)
{
    // Blanks after a separator or around a lone item would defeat a search for the exact text
    // ";Techno" or "techno". Technotronic must still stay out of the match.
    const auto spaced = addFile ("/m/a.mid", "genre, genre_source", "'House; Techno', 'manual'");
    const auto padded = addFile ("/m/b.mid", "genre, genre_source", "' techno ', 'manual'");
    const auto other = addFile ("/m/c.mid", "genre", "'Technotronic'");
    const auto mixed = addFile ("/m/d.mid", "genre", "'Rock;pop'");
    ASSERT_TRUE (db.renameGenreInAllFiles ("Pop", "Dance"));
    EXPECT_EQ (fileColumn (mixed, "genre"), "Dance;Rock");

    ASSERT_TRUE (db.renameGenreInAllFiles ("Techno", "Trance"));
    EXPECT_EQ (fileColumn (spaced, "genre"), "House;Trance");
    EXPECT_EQ (fileColumn (padded, "genre"), "Trance");
    EXPECT_EQ (fileColumn (other, "genre"), "Technotronic");

    // The blank in front of the argument is trimmed as well, so " trance" finds Trance.
    ASSERT_TRUE (db.removeGenreFromAllFiles (" trance"));
    EXPECT_EQ (fileColumn (spaced, "genre || '|' || genre_source"), "House|manual");
    EXPECT_EQ (fileColumn (padded, "genre || '|' || genre_source"), "|auto");
    EXPECT_FALSE (db.removeGenreFromAllFiles ("   ")) << "a blank name would match every empty item";
}

TEST_F (Edits, AClassificationEditWhoseCommitFailsSaysSoAndKeepsNothing)
{
    const auto id = addFile ("/m/a.mid", "midi_classification", "'drums'");
    // A deferred foreign key is checked only at COMMIT, so the edit's own
    // statements all succeed and the commit is refused.
    exec ("CREATE TABLE test_parent (id INTEGER PRIMARY KEY)");
    // The check relies on foreign key enforcement being on for the connection that runs the edit.
    // With it off, the commit would go through.
    exec ("CREATE TABLE test_child (parent INTEGER REFERENCES test_parent (id) DEFERRABLE INITIALLY DEFERRED)");
    // No parent row 404 exists, so each classification update leaves a violation pending until
    // COMMIT.
    exec ("CREATE TRIGGER test_refuse AFTER UPDATE OF midi_classification ON midi_files "
          "BEGIN INSERT INTO test_child VALUES (404); END");

    std::vector<CorvaneDatabase::ClassificationChange> applied;
    bool commitFailed = false;
    // The return value 0 alone could also mean that nothing needed changing; the flag tells the
    // two apart. The applied list must be empty because none of the edit was kept.
    EXPECT_EQ (db.setFilesClassification ({ { id, "bass" } }, &applied, &commitFailed), 0);
    EXPECT_TRUE (commitFailed);
    EXPECT_TRUE (applied.empty());
    EXPECT_EQ (fileColumn (id, "midi_classification"), "drums");

    exec ("DROP TRIGGER test_refuse");
    // The flag still holds true from the failed call, so this also shows that each call sets it
    // afresh.
    EXPECT_EQ (db.setFilesClassification ({ { id, "bass" } }, &applied, &commitFailed), 1);
    EXPECT_FALSE (commitFailed);
    EXPECT_EQ (db.setFilesClassification ({ { id, "bass" } }, &applied, &commitFailed), 0);
    EXPECT_FALSE (commitFailed) << "an edit that changes nothing is no failure";
}

TEST_F (Edits, ALibraryWideGenreEditThatFailsReportsItAndChangesNothing)
{
    addFile ("/m/a.mid", "genre", "'Rock;Pop'");
    const auto refused = addFile ("/m/b.mid", "genre", "'Rock'");
    // Only the second file is refused. An edit that kept part of its work would show up as a
    // changed list on the first file.
    exec ("CREATE TRIGGER refuse BEFORE UPDATE OF genre ON midi_files WHEN OLD.id = " + juce::String (refused)
          + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The capture has to exist before the edits run, or their error message would be missed.
    ScopedLogCapture log;

    EXPECT_FALSE (db.removeGenreFromAllFiles ("Rock"));
    EXPECT_FALSE (db.renameGenreInAllFiles ("Rock", "Metal"));
    EXPECT_EQ (column ("SELECT genre FROM midi_files ORDER BY id"), (std::vector<juce::String> { "Rock;Pop", "Rock" }));
    EXPECT_TRUE (log.contains ("DB genre list update failed: refused"));
}

TEST_F (Edits, RenamingARecordCarriesTheNewNameIntoItsRelativePath)
{
    const auto inSub = addFile ("/m/Sub/old.mid", "relative_path", "'Sub/old.mid'");
    // This relative path is not the tail of the file's path, so there is no old name in it to
    // replace and the rename must leave it alone.
    const auto elsewhere = addFile ("/m/x.mid", "relative_path", "'Other/y.mid'");

    ASSERT_TRUE (db.renameFileRecord (inSub, "/m/Sub/new.mid", "new.mid"));
    EXPECT_EQ (fileColumn (inSub, "file_path || '|' || file_name || '|' || relative_path"), "/m/Sub/new.mid|new.mid|Sub/new.mid");
    ASSERT_TRUE (db.renameFileRecord (elsewhere, "/m/z.mid", "z.mid"));
    EXPECT_EQ (fileColumn (elsewhere, "relative_path"), "Other/y.mid");
    EXPECT_FALSE (db.renameFileRecord (inSub, "", "n.mid"));
}

TEST_F (Edits, TheGenreFolderBreakdownKeepsTheTwelveLargestFolders)
{
    // Folder n gets n % 4 + 1 files: f03, f07 and f11 hold four each, while f00, f04, f08 and f12
    // hold one. Eleven folders hold two or more, so the twelfth and last row kept has a count of
    // 1. The zero padding makes text order agree with number order.
    for (int folder = 0; folder < 15; ++folder)
        for (int file = 0; file <= folder % 4; ++file)
            addFile ("/lib/f" + juce::String (folder).paddedLeft ('0', 2) + "/" + juce::String (file) + ".mid", "genre", "'House;Techno'");
    addFile ("/lib/other/x.mid", "genre", "'Jazz'");
    addFile ("/lib/AC\\DC/y.mid", "genre", "'Jazz'");

    const auto jazz = db.getGenreFolderBreakdown ("Jazz");
    ASSERT_EQ (jazz.size(), 2u);
    EXPECT_TRUE (jazz[0].folder == "/lib/AC\\DC" || jazz[1].folder == "/lib/AC\\DC") << "a backslash is part of a folder's name";

    // The lower-case name finds House, so this lookup ignores case too.
    const auto rows = db.getGenreFolderBreakdown ("house");
    ASSERT_EQ (rows.size(), 12u);
    EXPECT_EQ (rows.front().folder, "/lib/f03");
    EXPECT_EQ (rows.front().count, 4);
    EXPECT_EQ (rows[1].folder, "/lib/f07") << "equal counts in text order";
    EXPECT_EQ (rows.back().count, 1);
    EXPECT_TRUE (db.getGenreFolderBreakdown ("").empty());
}

TEST_F (Edits, TheGenreFolderBreakdownReadsWildcardCharactersInAGenreAsThemselves)
{
    addFile ("/w/under/1.mid", "genre", "'Pop;a_b'");
    addFile ("/w/x/1.mid", "genre", "'axb'");
    addFile ("/w/percent/1.mid", "genre", "'100%'");
    addFile ("/w/digits/1.mid", "genre", "'1000'");
    addFile ("/w/slash/1.mid", "genre", "'a\\b'");

    // In an SQL LIKE pattern "_" stands for one character and "%" for any run of them. Unescaped,
    // "a_b" would also find axb, and "100%" would also find 1000. "10%" is no file's genre, so it
    // must find no folder at all.
    const struct
    {
        const char* genre;
        std::vector<juce::String> folders;
    } cases[] = {
        { "a_b", { "/w/under" } },
        { "A_B", { "/w/under" } },
        { "100%", { "/w/percent" } },
        { "10%", {} },
        { "a\\b", { "/w/slash" } },
        { "axb", { "/w/x" } },
    };
    for (auto& c : cases)
    {
        std::vector<juce::String> folders;
        for (auto& row : db.getGenreFolderBreakdown (c.genre))
            folders.push_back (row.folder);
        EXPECT_EQ (folders, c.folders) << c.genre;
    }
}

TEST_F (Edits, WholeLibraryReadsPageByIdAndSkipEmptyPaths)
{
    std::vector<juce::int64> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back (addFile ("/p/" + juce::String (i) + ".mid"));
    // The path is blanked after the insert, which puts an empty one in the middle of the id order.
    ASSERT_TRUE (db.execSqlLogged ("UPDATE midi_files SET file_path = '' WHERE id = " + juce::String (ids[1])));

    CorvaneDatabase::FilePathPage page;
    ASSERT_TRUE (db.readFilePathPage (0, 2, page));
    // rowsRead counts rows fetched and rows holds those handed out, so the two differ when a path
    // is empty.
    EXPECT_EQ (page.rowsRead, 2);
    ASSERT_EQ (page.rows.size(), 1u) << "the empty path is read but not handed out";
    EXPECT_EQ (page.rows[0].second, "/p/0.mid");
    // If lastId stopped at the last row handed out, the empty row would be read again, and a page
    // of nothing but empty paths would never move on.
    EXPECT_EQ (page.lastId, ids[1]) << "the next page starts after the empty row";

    ASSERT_TRUE (db.readFilePathPage (page.lastId, 10, page));
    EXPECT_EQ (page.rows.size(), 3u);
    ASSERT_TRUE (db.readFilePathPage (page.lastId, 10, page));
    // A rowsRead of 0 marks the end. An empty rows list would not do as a signal, since a page can
    // consist of empty paths only.
    EXPECT_EQ (page.rowsRead, 0);

    juce::StringArray seen;
    // The callback returns false once it has two paths, which ends the walk early. That is a
    // normal stop, so the result is still true.
    EXPECT_TRUE (db.forEachFilePath ([&seen] (const juce::String& p) { seen.add (p); return seen.size() < 2; }));
    EXPECT_EQ (seen, juce::StringArray ({ "/p/0.mid", "/p/2.mid" }));
    // The count includes the row with the empty path, unlike the two reads above.
    EXPECT_EQ (db.countAllFiles(), 5);
}

TEST (EditsOnAClosedLibrary, ReturnTheirFailureValues)
{
    // This database is never opened, so each call must fall back to its failure value instead of
    // reaching for a connection.
    CorvaneDatabase db;
    EXPECT_FALSE (db.setFileDescription (1, "x"));
    EXPECT_EQ (db.getFileRating (1), -1);
    // This call reports failure as 0, while the offset calls below use -1 because 0 is a valid
    // count for them.
    EXPECT_EQ (db.setFilesClassification ({ { 1, "bass" } }), 0);
    EXPECT_EQ (db.shiftFileOffsets ({ 1 }, 1, 0), -1);
    EXPECT_EQ (db.resetFileOffsets ({ 1 }, true), -1);
    EXPECT_FALSE (db.removeGenreFromAllFiles ("Rock"));
    EXPECT_TRUE (db.getGenreFolderBreakdown ("Rock").empty());
    CorvaneDatabase::FilePathPage page;
    EXPECT_FALSE (db.readFilePathPage (0, 10, page));
    // The callback asks to continue, so the false comes from the closed library and not from an
    // early stop.
    EXPECT_FALSE (db.forEachFilePath ([] (const juce::String&) { return true; }));
    // An open library without files could truthfully report 0, so a closed one answers -1.
    EXPECT_EQ (db.countAllFiles(), -1);
}
