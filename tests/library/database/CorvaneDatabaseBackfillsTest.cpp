// Backfills of rhythm blobs and time signatures.

#include "LibraryFixture.h"
#include "support/LogCapture.h"

#include "analysis/similarity/GenreMatching.h"
#include "library/database/rules/GalaxyBlobCodec.h"

#include <juce_audio_basics/juce_audio_basics.h>

using corvane::test::LibraryFixture;
using corvane::test::ScopedLogCapture;

namespace
{
// Tests here store rows in the state a backfill looks for, run it, then check its return value,
// its progress reports, its log lines and the stored columns. Rows it has to leave alone stand
// beside those it has to change, so a backfill that selects too much fails as well.
class Backfills : public LibraryFixture
{
protected:
    /** n files with a plain f32 rhythm blob each (codec 0): onsets id/4 and 1. */
    void addPlainRhythmRows (int n)
    {
        // One transaction holds the whole loop; in autocommit mode SQLite would commit each row by
        // itself, which is slow for the 1,200 rows one test asks for.
        exec ("BEGIN");
        for (int i = 1; i <= n; ++i)
        {
            // The onsets are derived from the id and not from i, so a test can work out the
            // expected values from the id alone.
            const auto id = addFile ("/r/" + juce::String (i) + ".mid");
            // Quarters of a small integer are exact in a float, so the values can be compared with
            // ==: id 777 gives 194.25.
            const auto blob = GalaxyBlobCodec::encodeFloats ({ (float) id / 4.0f, 1.0f });
            db.withConnection ([&] (sqlite3* c) {
                sqlite3_stmt* s = nullptr;
                // The literal 0 in rhythm_codec is what makes the row pending. The result of the
                // prepare is not tested here: a failed one leaves s null, and the step below then
                // returns an error instead of SQLITE_DONE.
                sqlite3_prepare_v2 (c, "INSERT INTO midi_fingerprints (file_id, rhythm_onsets, rhythm_codec) VALUES (?, ?, 0)", -1, &s, nullptr);
                sqlite3_bind_int64 (s, 1, id);
                // SQLITE_TRANSIENT makes SQLite take its own copy during the bind, so the
                // statement does not depend on how long blob lives.
                sqlite3_bind_blob (s, 2, blob.data(), (int) blob.size(), SQLITE_TRANSIENT);
                EXPECT_EQ (sqlite3_step (s), SQLITE_DONE);
                sqlite3_finalize (s);
            });
        }
        exec ("COMMIT");
    }

    // Goes through the codec's own decoder, so a test compares onsets and not stored bytes. An id
    // without a fingerprint row gives an empty vector.
    std::vector<float> storedRhythm (juce::int64 id)
    {
        std::vector<float> values;
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "SELECT rhythm_onsets FROM midi_fingerprints WHERE file_id = ?", -1, &s, nullptr);
            sqlite3_bind_int64 (s, 1, id);
            // The blob pointer belongs to the statement and is valid only until it is stepped
            // again or finalized, so decoding has to come before the finalize.
            if (sqlite3_step (s) == SQLITE_ROW)
                values = GalaxyBlobCodec::decodeRhythm (sqlite3_column_blob (s, 0), (size_t) sqlite3_column_bytes (s, 0),
                                                       size_t (1) << 20);
            sqlite3_finalize (s);
        });
        return values;
    }

    // Writes a one-track file holding a single quarter note (480 ticks at 480 per quarter), with a
    // 6/8 event or no time signature at all. It returns the file so that the call can be nested in
    // addFile.
    static juce::File writeMidi (const juce::File& file, bool withSixEight)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
        if (withSixEight)
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (6, 8), 0);
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 480);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        // The tests pass paths in a folder that does not exist yet, and the output stream does not
        // create one.
        file.getParentDirectory().createDirectory();
        juce::FileOutputStream out (file);
        // JUCE opens an existing file for output at its end. Going back to 0 and truncating
        // replaces the old content instead of appending to it.
        out.setPosition (0);
        out.truncate();
        midi.writeTo (out);
        return file;
    }
};
} // namespace

TEST_F (Backfills, RhythmBlobsAreConvertedInPagesOf500)
{
    addPlainRhythmRows (1200);
    ScopedLogCapture log;
    std::vector<std::pair<int, int>> reports;

    // The empty first argument is the cancel check, so this run goes to its end.
    EXPECT_EQ (db.backfillRhythmCodec ({}, [&] (int done, int total) { reports.emplace_back (done, total); }), 1200);
    // The first report comes before any work and gives the total; the others follow a page each,
    // of 500, 500 and 200 rows.
    EXPECT_EQ (reports, (std::vector<std::pair<int, int>> { { 0, 1200 }, { 500, 1200 }, { 1000, 1200 }, { 1200, 1200 } }));
    EXPECT_TRUE (log.contains ("Rhythm codec backfill starting: 1200 files"));
    EXPECT_TRUE (log.contains ("Rhythm codec backfill complete: 1200 files updated"));
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_fingerprints WHERE rhythm_codec = 1"), "1200");
    // Id 777 lies in the second page, so this also checks that a later page keeps its onsets
    // through the conversion.
    EXPECT_EQ (storedRhythm (777), (std::vector<float> { 777.0f / 4.0f, 1.0f }));

    log.clear();
    // The converted rows carry codec 1 and are no longer picked. The log has to be cleared first,
    // or the lines of the first run would still be there.
    EXPECT_EQ (db.backfillRhythmCodec(), 0);
    EXPECT_TRUE (log.lines().empty()) << "nothing left: no line at all";
}

TEST_F (Backfills, ACancelledRhythmBackfillStillWritesItsFirstPage)
{
    addPlainRhythmRows (700);
    ScopedLogCapture log;
    // This check asks to stop from the start, yet 500 rows are written: a cancel takes effect
    // between pages, so each run makes some progress.
    EXPECT_EQ (db.backfillRhythmCodec ([] { return true; }), 500);
    EXPECT_TRUE (log.contains ("Rhythm codec backfill cancelled: 500 files updated"));
    // The codec column itself records what is done, so the second run finds just the 700 - 500 =
    // 200 rows left.
    EXPECT_EQ (db.backfillRhythmCodec(), 200) << "the next run carries on";
}

TEST_F (Backfills, ARhythmBlobThatIsNotWholeFloatsBecomesNull)
{
    const auto id = addFile ("/r/bad.mid");
    // Ten bytes are two 4-byte floats and two bytes over, which cannot be read as a float list.
    exec ("INSERT INTO midi_fingerprints (file_id, rhythm_onsets, rhythm_codec) VALUES (" + juce::String (id) + ", zeroblob(10), 0)");
    EXPECT_EQ (db.backfillRhythmCodec(), 1);
    // The codec becomes 1 even though the blob is dropped, so the row is not tried again on later
    // runs. COALESCE is needed because joining NULL with || would make the whole result NULL.
    EXPECT_EQ (scalar ("SELECT COALESCE(rhythm_onsets, 'null') || '|' || rhythm_codec FROM midi_fingerprints"), "null|1");
}

TEST_F (Backfills, TimeSignaturesAreReadFromTheFilesThatStillExist)
{
    const auto folder = corvane::test::processTestHome().getNonexistentChildFile ("ts", "");
    const auto sixEight = addFile (writeMidi (folder.getChildFile ("a.mid"), true).getFullPathName());
    const auto plain = addFile (writeMidi (folder.getChildFile ("b.mid"), false).getFullPathName());
    // This row names a file that is never written, as if it had been deleted after a scan.
    const auto gone = addFile (folder.getChildFile ("gone.mid").getFullPathName());
    exec ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('', '', 1)");
    const auto known = addFile ("/k.mid", "time_signature", "'3/4'");
    ScopedLogCapture log;

    std::vector<std::pair<int, int>> reports;
    // Only a.mid and b.mid can be read, so two rows are updated.
    EXPECT_EQ (db.backfillTimeSignatures ({}, [&] (int done, int total) { reports.emplace_back (done, total); }), 2);
    // The total of 4 is the rows without a signature: a, b, the missing file and the row with an
    // empty path. The missing file counts as done though nothing is stored for it, hence 3 done
    // and 2 updated. The row with 3/4 is in neither number.
    EXPECT_EQ (reports, (std::vector<std::pair<int, int>> { { 0, 4 }, { 3, 4 } })) << "the row without a path is not counted as done";
    EXPECT_TRUE (log.contains ("Time-signature backfill complete: 2 files updated"));

    auto signatureOf = [&] (juce::int64 id) { return scalar ("SELECT COALESCE(time_signature, 'null') FROM midi_files WHERE id = " + juce::String (id)); };
    EXPECT_EQ (signatureOf (sixEight), "6/8");
    // A file without a time signature event gets 4/4, the default of the MIDI file standard, while
    // an unreadable one stays NULL.
    EXPECT_EQ (signatureOf (plain), "4/4");
    EXPECT_EQ (signatureOf (gone), "null");
    EXPECT_EQ (signatureOf (known), "3/4");
}

TEST_F (Backfills, ATimeSignatureAfterASetUpBarIsTheOneAScanLists)
{
    // One 1/8 set-up bar, then eight bars of 4/4: the 4/4 holds for the notes.
    juce::MidiMessageSequence track;
    // At 480 ticks per quarter a 1/8 bar lasts 240 ticks, which is where the 4/4 event goes.
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (1, 8), 0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 240);
    // Beat 0 fills the set-up bar, and beats 1 to 32 are the quarters of the eight 4/4 bars: beat
    // 1 runs from 240 to 720, beat 32 ends at 15600.
    for (int beat = 0; beat <= 32; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat == 0 ? 0 : 240 + 480 * (beat - 1));
        // Each note ends on the tick where the next begins, on the same pitch. Its note-off is
        // added first and so stays ahead of the next note-on, which lets the pairs be matched
        // correctly.
        track.addEvent (juce::MidiMessage::noteOff (1, 60), beat == 0 ? 240 : 240 + 480 * beat);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    const auto file = corvane::test::processTestHome().getNonexistentChildFile ("ts", "").getChildFile ("set-up.mid");
    file.getParentDirectory().createDirectory();
    {
        // The inner block closes the stream, so the file is completely on disk before the backfill
        // opens it.
        juce::FileOutputStream out (file);
        midi.writeTo (out);
    }

    const auto id = addFile (file.getFullPathName());
    EXPECT_EQ (db.backfillTimeSignatures(), 1);
    // A reader that took the first event in the file would store 1/8 here.
    EXPECT_EQ (scalar ("SELECT time_signature FROM midi_files WHERE id = " + juce::String (id)), "4/4");
}

namespace
{
// House can be found only by its keyword and Jazz only by its pinned folder, so a result shows
// which of the two ways matched.
GenreMatchTables houseAndJazz()
{
    GenreManager::Genre house, jazz;
    house.name = "House";
    house.keywords = { "house" };
    jazz.name = "Jazz";
    jazz.pinnedFolders = { "/lib/pinned" };
    return buildGenreMatchTables ({ house, jazz });
}
} // namespace

TEST_F (Backfills, GenresAreGivenOnceToFilesNeverLookedAt)
{
    const auto byName = addFile ("/lib/deep house 1.mid");
    const auto pinned = addFile ("/lib/pinned/a.mid");
    const auto none = addFile ("/lib/other/b.mid");
    // Both this path and the next contain the keyword, so these rows would become House if the
    // backfill took them up.
    const auto manual = addFile ("/lib/house/c.mid", "genre, genre_source", "NULL, 'manual'");
    // An empty genre means looked at without a result; NULL means not looked at yet.
    const auto done = addFile ("/lib/house/d.mid", "genre", "''");
    const auto noPath = addFile ("", "genre", "NULL");
    ScopedLogCapture log;

    // The three are byName, pinned and none: a file that matches nothing is still written, with an
    // empty genre, and counts.
    EXPECT_EQ (db.backfillGenres (houseAndJazz()), 3);
    EXPECT_TRUE (log.contains ("Genre backfill complete: 3 files updated"));
    auto genreOf = [&] (juce::int64 id) {
        return scalar ("SELECT COALESCE(genre, 'null') || '|' || COALESCE(genre_source, 'null') FROM midi_files WHERE id = " + juce::String (id));
    };
    EXPECT_EQ (genreOf (byName), "House|auto");
    EXPECT_EQ (genreOf (pinned), "Jazz|auto");
    EXPECT_EQ (genreOf (none), "|auto") << "looked at, nothing found";
    EXPECT_EQ (genreOf (manual), "null|manual");
    EXPECT_EQ (genreOf (done), "|auto");
    EXPECT_EQ (genreOf (noPath), "null|auto") << "a row without a path cannot be matched and is left alone";

    log.clear();
    // Two rows still have a NULL genre, the manual one and the one without a path, and neither is
    // picked up again.
    EXPECT_EQ (db.backfillGenres (houseAndJazz()), 0);
    EXPECT_FALSE (log.contains ("Genre backfill complete"));
}

TEST_F (Backfills, AGenreBackfillWhosePageCannotBeWrittenStops)
{
    addFile ("/lib/a.mid");
    addFile ("/lib/b.mid");
    // The trigger aborts an UPDATE that sets genre, so the page of results cannot be stored while
    // reading still works.
    exec ("CREATE TRIGGER refuse BEFORE UPDATE OF genre ON midi_files BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The refused rows stay pending, so a loop that simply asked for the next page would get them
    // again without end; the run has to stop instead.
    EXPECT_EQ (db.backfillGenres (houseAndJazz()), 0);
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_files WHERE genre IS NULL"), "2") << "kept for the next run";
}

TEST_F (Backfills, RedetectionRewritesEveryGenreTheUserDidNotChoose)
{
    ScopedLogCapture log;
    // An empty library still logs its completion line here, unlike backfillGenres, which stays
    // silent when it has nothing to update.
    EXPECT_EQ (db.redetectGenres (houseAndJazz()), 0);
    EXPECT_TRUE (log.contains ("Genre re-detection complete: 0 files processed"));

    addFile ("/lib/house/a.mid", "genre, genre_source", "'Rock', 'auto'");
    // A NULL source counts as not chosen by the user: the row is processed, keeps Jazz through the
    // pinned folder, and gets the source auto.
    addFile ("/lib/pinned/b.mid", "genre, genre_source", "'Jazz', NULL");
    addFile ("/lib/house/c.mid", "genre, genre_source", "'Rock', 'manual'");
    EXPECT_EQ (db.redetectGenres (houseAndJazz()), 2) << "an unchanged genre still counts";
    EXPECT_EQ (column ("SELECT genre || '|' || genre_source FROM midi_files ORDER BY id"),
               (std::vector<juce::String> { "House|auto", "Jazz|auto", "Rock|manual" }));
}

TEST_F (Backfills, KeysStoredWithAnEarlierReadingOfFileNamesAreDerivedAgainOnceWithTheirSimilarityData)
{
    // Rows as a library scanned before names were read this way holds them:
    // the key, its source and unsure flag, a fingerprint and a vector.
    struct Row
    {
        const char* path;
        const char* key;
        const char* source;   // nullptr: a NULL source, as old rows have
        int unsure;
        // The key expected after the run, equal to key where the row has to stay as it is.
        const char* keyAfter;
        // Whether the stored fingerprint and vector must be marked for renewal, which goes
        // together with a changed key.
        bool stale;
    };
    // Where the letter outside the brackets was wrongly taken from the name, the bracketed key
    // remains: D (E maj) becomes E maj. With no bracketed key to fall back on, A becomes a dash.
    // Pairs of near-identical names check both sides of a rule, as with D# min, which is the same
    // key as Eb min, and E min, which is not.
    const Row rows[] {
        { "/m/d10_take.mid", "D (E maj)", "auto", 0, "E maj", true },
        { "/m/c5_groove.mid", "C (E maj)", "auto", 1, "E maj", true },
        { "/m/06-A-busy-day.mid", "A (E maj)", nullptr, 0, "E maj", true },
        { "/m/a1_kick pattern.mid", "A", "auto", 0, "-", true },
        { "/m/d11_take.mid", "G min", "manual", 0, "G min", false },        // set by hand
        { "/m/d12_take.mid", "D (E maj)", "manual", 0, "D (E maj)", false }, // typed so by hand
        { "/m/Chords in D.mid", "D (E maj)", "auto", 0, "D (E maj)", false },
        { "/m/Bass_Loop_Am_120.mid", "A min", "auto", 0, "A min", false },
        { "/m/Pad A Loop.mid", "A (E maj)", "auto", 0, "A (E maj)", false },
        { "/m/d13_take.mid", "E maj", "auto", 0, "E maj", false },
        { "/m/f1.mid", "C", nullptr, 0, "C", false },                       // not led by the name's letter
        { "/m/Walking on a Wire.mid", "A (G maj)", "auto", 0, "G maj", true },
        { "/m/Pad Ebm.mid", "Eb min (D# min)", "auto", 0, "Eb min", true },  // one key shown twice
        { "/m/Pad Ebm 2.mid", "Eb min (E min)", "auto", 0, "Eb min (E min)", false },
    };
    exec ("BEGIN");
    for (const auto& r : rows)
    {
        // Key and source are spliced into the SQL as text, so a missing source has to go in as the
        // bare word NULL, without quotes.
        const auto id = addFile (r.path, "key, key_source, key_unsure",
                                 "'" + juce::String (r.key) + "', " + (r.source != nullptr ? "'" + juce::String (r.source) + "'" : juce::String ("NULL"))
                                     + ", " + juce::String (r.unsure));
        // Both similarity tables start at version 2, so a reset to 0 can be told from a row left
        // alone.
        exec ("INSERT INTO midi_fingerprints (file_id, version) VALUES (" + juce::String (id) + ", 2)");
        exec ("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (" + juce::String (id) + ", 2, zeroblob(232))");
    }
    exec ("COMMIT");

    std::vector<std::pair<int, int>> reports;
    // The return value counts changed keys, the six rows marked stale, whereas the reports count
    // rows looked at, up to all 14.
    EXPECT_EQ (db.backfillKeysReadFromNames ({}, [&] (int done, int total) { reports.emplace_back (done, total); }), 6);
    for (const auto& r : rows)
    {
        const auto where = " WHERE file_id = (SELECT id FROM midi_files WHERE file_path = '" + juce::String (r.path) + "')";
        // Source and unsure flag must come through unchanged even where the key changes: c5_groove
        // keeps its 1, and 06-A-busy-day keeps its NULL.
        EXPECT_EQ (scalar ("SELECT key || '|' || COALESCE(key_source, 'NULL') || '|' || key_unsure FROM midi_files WHERE file_path = '"
                           + juce::String (r.path) + "'"),
                   juce::String (r.keyAfter) + "|" + (r.source != nullptr ? r.source : "NULL") + "|" + juce::String (r.unsure))
            << r.path;
        const auto version = r.stale ? "0" : "2";
        EXPECT_EQ (scalar ("SELECT version FROM midi_fingerprints" + where), version) << r.path;
        EXPECT_EQ (scalar ("SELECT version FROM galaxy_vectors" + where), version) << r.path;
    }
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ (reports.back(), std::make_pair (14, 14));

    // Once done, the library is not looked at again: a row of the old
    // reading made now (as an older build would) is left alone.
    addFile ("/m/d14_take.mid", "key, key_source", "'D (E maj)', 'auto'");
    // This name and key have the form of the d10 row that was changed above, so only the stored
    // mark can explain the 0.
    EXPECT_EQ (db.backfillKeysReadFromNames(), 0);
    EXPECT_EQ (scalar ("SELECT key FROM midi_files WHERE file_path = '/m/d14_take.mid'"), "D (E maj)");
    EXPECT_EQ (scalar ("SELECT value FROM app_config WHERE key = 'name_keys_reread'"), "2");
}

TEST_F (Backfills, ALibraryWhoseKeysWereReadAgainByAnEarlierReadingOfNamesIsReadOnceMore)
{
    // A library the first reading of names went through: its mark says so,
    // and the keys that reading still got wrong are derived again once.
    exec ("INSERT INTO app_config (key, value) VALUES ('name_keys_reread', '1')");
    addFile ("/m/Walking on a Wire.mid", "key, key_source", "'A (G maj)', 'auto'");
    addFile ("/m/Pad Ebm.mid", "key, key_source", "'Eb min (D# min)', 'auto'");
    addFile ("/m/d10_take.mid", "key, key_source", "'E maj', 'auto'");   // mended by the first reading

    // Two and not three: d10_take already holds the right key, and an unchanged row does not
    // count.
    EXPECT_EQ (db.backfillKeysReadFromNames(), 2);
    EXPECT_EQ (scalar ("SELECT group_concat(key, ' | ') FROM (SELECT key FROM midi_files ORDER BY id)"), "G maj | Eb min | E maj");
    // The mark is raised from 1 to 2, which is what makes the call below find nothing to do.
    EXPECT_EQ (scalar ("SELECT value FROM app_config WHERE key = 'name_keys_reread'"), "2");
    EXPECT_EQ (db.backfillKeysReadFromNames(), 0);
}

TEST_F (Backfills, ACancelledNameKeyRunKeepsItsPagesAndFinishesOnTheNextRun)
{
    exec ("BEGIN");
    for (int i = 0; i < 12000; ++i)
        addFile ("/m/d" + juce::String (i) + "_take.mid", "key", "'D (E maj)'");
    exec ("COMMIT");

    // Pages hold 5,000 rows here, and as in the rhythm backfill the cancel check does not prevent
    // the first one.
    EXPECT_EQ (db.backfillKeysReadFromNames ([] { return true; }), 5000) << "the first page is written, then it stops";
    // A cancelled run must not leave the mark, or the next run would skip the 7,000 rows still to
    // do.
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM app_config WHERE key = 'name_keys_reread'"), "0");
    // The 5,000 rows already written need no change, so only the other 7,000 count.
    EXPECT_EQ (db.backfillKeysReadFromNames(), 7000);
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_files WHERE key = 'E maj'"), "12000");
    EXPECT_EQ (db.backfillKeysReadFromNames(), 0);
}

TEST_F (Backfills, ANewLibraryIsMarkedReadOnceItsNameKeysAreLookedAt)
{
    EXPECT_EQ (db.backfillKeysReadFromNames(), 0);
    // The mark is set even with no rows to look at, so files added later do not cause a run over
    // the library.
    EXPECT_EQ (scalar ("SELECT value FROM app_config WHERE key = 'name_keys_reread'"), "2");
}
