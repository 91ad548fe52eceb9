// Reads of single files and related files: by id and path, below a folder,
// duplicates and metadata neighbours.

#include "LibraryRows.h"
#include "support/StatementTrace.h"
#include "foundation/TextHash.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <atomic>

using namespace corvane::test;

namespace
{
// Keeps the order of the records, so a comparison against its result checks the ranking as well as
// the set of files.
std::vector<juce::String> namesOf (const std::vector<CorvaneDatabase::SimilarFileRecord>& records)
{
    std::vector<juce::String> names;
    for (auto& r : records)
        names.push_back (r.fileName);
    return names;
}
} // namespace

TEST (CorvaneDatabaseFiles, ReadByIdResolvesFolderStateInSql)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/music", "music");
    const auto other = db.addWatchedFolder ("/other", "other");
    auto scanned = scannedFile ("/music/Drums/kick.mid", folder);
    // The scanned values are chosen to differ from one another, so two columns swapped between the
    // write and the read would show below.
    scanned.key = "Am";
    scanned.duration = 4.0;
    scanned.tempo = 120;
    scanned.noteCount = 32;
    scanned.trackCount = 2;
    scanned.fileSize = 999;
    scanned.lastModified = 1234;
    scanned.timeSignature = "4/4";
    scanned.midiClassification = "drums";
    scanned.genre = "House";
    scanned.keyUnsure = true;
    const auto kick = db.upsertMidiFile (scanned);
    const auto loose = addFile (db, "/other/pad.mid", other);

    auto r = db.getMidiFileById (kick);
    ASSERT_TRUE (r.found);
    EXPECT_EQ (r.id, kick);
    EXPECT_EQ (r.filePath, "/music/Drums/kick.mid");
    EXPECT_EQ (r.fileName, "kick");
    EXPECT_EQ (r.key, "Am");
    EXPECT_DOUBLE_EQ (r.duration, 4.0);
    EXPECT_EQ (std::vector<int> ({ r.tempo, r.noteCount, r.trackCount }), std::vector<int> ({ 120, 32, 2 }));
    EXPECT_EQ (r.genre, "House");
    EXPECT_EQ (r.classification, "drums");
    EXPECT_EQ (r.timeSignature, "4/4");
    EXPECT_EQ (r.fileSize, 999);
    EXPECT_EQ (r.lastModified, 1234);
    EXPECT_TRUE (r.folderOnline);
    // The file is classified as "drums", yet the flag is still false: it follows the marks on
    // folders, not the classification.
    EXPECT_FALSE (r.isDrum);
    EXPECT_TRUE (r.keyUnsure);

    // Both changes touch only what is stored for the folder. The file is not upserted again, so
    // the second read can differ only if it works out the folder state afresh.
    db.setWatchedFolderOnline (folder, false);
    db.addDrumSubfolderPath (folder, "/music/Drums");
    r = db.getMidiFileById (kick);
    EXPECT_FALSE (r.folderOnline);
    EXPECT_TRUE (r.isDrum);

    // A file whose folder row is gone counts as online.
    execOn (db, "PRAGMA foreign_keys=OFF");
    // With foreign keys off, the delete leaves the file row behind, pointing at a folder id that
    // no longer exists. That is the state the next read needs.
    execOn (db, "DELETE FROM watched_folders WHERE id = " + std::to_string (other));
    EXPECT_TRUE (db.getMidiFileById (loose).folderOnline);
}

TEST (CorvaneDatabaseFiles, AMissingIdLogsTheStepResult)
{
    OpenLibrary lib;
    ScopedLogCapture log;
    // The library is empty, so the statement ends without a row. The rc=101 in the log is
    // SQLITE_DONE, which tells a plain miss apart from a failing statement.
    const auto r = lib.db.getMidiFileById (424242);
    EXPECT_FALSE (r.found);
    EXPECT_EQ (r.id, 0);
    EXPECT_TRUE (log.contains ("getMidiFileById miss: id=424242 rc=101 extRc=")) << log.lines().front();
    // The log text is checked in two pieces, so the extended code between them is not pinned.
    // autocommit=1 means that no transaction was open on the connection during the miss.
    EXPECT_TRUE (log.contains (" autocommit=1 err="));
}

TEST (CorvaneDatabaseFiles, ReadByPathIsExactAndFillsTheFirstFields)
{
    OpenLibrary lib;
    const auto folder = lib.db.addWatchedFolder ("/music", "music");
    auto scanned = scannedFile ("/music/Bass.mid", folder);
    // Size and key flag are stored with values other than 0 and false, so the defaults expected
    // after the read by path show that these fields were left unread.
    scanned.fileSize = 500;
    scanned.keyUnsure = true;
    lib.db.upsertMidiFile (scanned);

    const auto r = lib.db.getMidiFileByPath ("/music/Bass.mid");
    EXPECT_TRUE (r.found);
    EXPECT_EQ (r.fileName, "Bass");
    EXPECT_EQ (r.fileSize, 0);          // not read by path
    EXPECT_FALSE (r.keyUnsure);
    // The stored path has a capital B. Nothing folds case, so two paths that differ only in case
    // are two different files.
    EXPECT_FALSE (lib.db.getMidiFileByPath ("/music/bass.mid").found);
    EXPECT_FALSE (lib.db.getMidiFileByPath ("").found);
}

TEST (CorvaneDatabaseFiles, ItemsUnderAFolderIncludeSubfoldersButNotSiblingsSharingTheText)
{
    OpenLibrary lib;
    const auto folder = lib.db.addWatchedFolder ("/m", "m");
    for (auto* path : { "/m/Loops/a.mid", "/m/Loops/Bass/b.mid", "/m/Loops2/c.mid", "/m/Loops.mid", "/m/Loop/d.mid" })
        addFile (lib.db, path, folder);

    // A trailing slash must make no difference. Adding a second one to the prefix, for example,
    // would match nothing.
    for (auto* folderPath : { "/m/Loops", "/m/Loops/" })
    {
        std::vector<juce::String> paths;
        for (auto& item : lib.db.getFileItemsUnderPath (folderPath))
            paths.push_back (item.filePath);
        // The order of the items is not part of what is tested, so they are sorted first. Capitals
        // sort before small letters, which puts Bass/b.mid ahead of a.mid.
        std::sort (paths.begin(), paths.end());
        EXPECT_EQ (paths, (std::vector<juce::String> { "/m/Loops/Bass/b.mid", "/m/Loops/a.mid" })) << folderPath;
    }
    // An empty folder path gives no items. Taken as a prefix it would match the whole library.
    EXPECT_TRUE (lib.db.getFileItemsUnderPath ("").empty());
}

TEST (CorvaneDatabaseFiles, DuplicatesByStrictness)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/m", "m");
    // Size, note count, length and key are the values the strictness levels compare. Each file
    // below moves one or two of them away from the source.
    auto add = [&] (const char* name, juce::int64 size, int notes, double duration, const char* key) {
        auto s = scannedFile (juce::String ("/m/") + name + ".mid", folder);
        s.fileSize = size;
        s.noteCount = notes;
        s.duration = duration;
        s.key = key;
        return db.upsertMidiFile (s);
    };
    const auto source = add ("source", 1000, 64, 8.0, "Am");
    // Differs from the source in key and by 0.005 in length. Level 0 accepts both, while the 0.02
    // of "other length" is too much for it.
    add ("exact", 1000, 64, 8.005, "C");
    add ("exact same key", 1000, 64, 8.0, "Am");
    // The next four files bracket the size range of level 1, which is 2 percent either way with
    // both ends included: for a source of 1000, sizes 980 and 1020 are in, 979 and 1021 are out.
    add ("low edge", 980, 64, 8.0, "Am");
    add ("high edge", 1020, 64, 8.0, "Am");
    add ("too small", 979, 64, 8.0, "Am");
    add ("too large", 1021, 64, 8.0, "Am");
    add ("other notes", 1000, 65, 8.0, "Am");
    add ("other length", 1000, 64, 8.02, "Am");

    // Level 0 wants the same size and note count and nearly the same length, whatever the key. The
    // source itself is not listed.
    EXPECT_EQ (namesOf (db.findDuplicateFiles (source, 0)), (std::vector<juce::String> { "exact", "exact same key" }));
    EXPECT_EQ (namesOf (db.findDuplicateFiles (source, 1)),
               (std::vector<juce::String> { "exact", "exact same key", "high edge", "low edge" }));
    // Level 2 is the strictest. The size must be equal again, which drops both edge files, and
    // "exact" in C drops out against a source in Am.
    EXPECT_EQ (namesOf (db.findDuplicateFiles (source, 2)), std::vector<juce::String> { "exact same key" });
    EXPECT_TRUE (db.findDuplicateFiles (999, 0).empty());

    // These matches come from stored metadata, so the melody score stays at -1, which means not
    // compared, as opposed to 0 for nothing in common.
    for (auto& d : db.findDuplicateFiles (source, 1))
        EXPECT_EQ (d.melodySimilarity, -1.0f);
}

// Each file is one step away from the source in tempo or key, except the last one, which has no
// tempo or note count to measure by.
TEST (CorvaneDatabaseFiles, MetadataNeighboursPutRowsWithoutValuesLast)
{
    OpenLibrary lib;
    auto& db = lib.db;
    const auto folder = db.addWatchedFolder ("/m", "m");
    auto add = [&] (const char* name, int tempo, int notes, double duration, const char* key) {
        auto s = scannedFile (juce::String ("/m/") + name + ".mid", folder);
        s.tempo = tempo;
        s.noteCount = notes;
        s.duration = duration;
        s.key = key;
        return db.upsertMidiFile (s);
    };
    const auto source = add ("source", 120, 100, 8.0, "Am");
    add ("same key", 124, 100, 8.0, "Am");            // 4/140
    add ("other key", 120, 100, 8.0, "C");            // 0.5
    add ("far tempo", 190, 100, 8.0, "Am");           // 70/140 = 0.5, then 4 bars
    add ("no tempo", 0, 0, 0.0, "Am");
    // The scanned record holds plain ints and cannot carry a missing value, so the NULLs are
    // written by SQL. In SQLite a NULL distance would come first in plain ascending order, so the
    // query has to place such rows last itself.
    execOn (db, "UPDATE midi_files SET tempo = NULL, note_count = NULL WHERE file_name = 'no tempo'");

    const auto near = db.findMetadataNeighbours (source, 10);
    // Four of the five files: the source is not its own neighbour. Only the first and the last
    // place are checked, so the order of the two files in between is left open.
    ASSERT_EQ (near.size(), 4u);
    EXPECT_EQ (near[0].fileName, "same key");
    EXPECT_EQ (near.back().fileName, "no tempo");
    EXPECT_EQ (near.back().tempo, 0);   // read through COALESCE
    EXPECT_EQ (db.findMetadataNeighbours (source, 2).size(), 2u);
    EXPECT_TRUE (db.findMetadataNeighbours (12345, 10).empty());
}

TEST (CorvaneDatabaseFiles, NearDuplicateRule)
{
    CorvaneDatabase::SimilarFileRecord a, b;
    a.fileName = "Loop";
    a.fileSize = 100;
    a.noteCount = 8;
    a.duration = 4.0;
    b = a;
    // Only the name differs from the first record, so size, notes and length alone must decide in
    // the cases that leave the name as it is.
    b.fileName = "Other";

    struct Case { float score; std::function<void (CorvaneDatabase::SimilarFileRecord&)> change; bool expected; };
    // From a score of 0.98 up there are two ways to qualify: the same name, or equal size and
    // notes with nearly equal length. 4.009 against 4.0 still passes and 4.02 does not; size 101
    // against 100 fails unless the names match.
    const Case cases[] = {
        { 0.99f, [] (auto&) {}, true },                                      // same size, notes, length
        { 0.97f, [] (auto&) {}, false },                                     // below 0.98: never
        { 0.98f, [] (auto& r) { r.duration = 4.009; }, true },
        { 0.99f, [] (auto& r) { r.duration = 4.02; }, false },
        { 0.99f, [] (auto& r) { r.fileSize = 101; }, false },
        { 0.99f, [] (auto& r) { r.fileSize = 101; r.fileName = "Loop"; }, true },   // same name
        { 0.99f, [] (auto& r) { r.fileSize = 101; r.fileName = "loop"; }, false },  // names compare exactly
    };
    for (auto& c : cases)
    {
        // A fresh copy for each case, so that a change made by one does not carry over into the
        // next.
        auto other = b;
        c.change (other);
        EXPECT_EQ (a.isNearDuplicate (other, c.score), c.expected) << c.score << " " << other.fileName << " " << other.duration;
    }
    EXPECT_EQ (similarityModeName (3), "Chords");
    // A mode number that is not known reads as Combined.
    EXPECT_EQ (similarityModeName (17), "Combined");
}

namespace
{
/** Files with fingerprints: the source has melody 0..99 and rhythm 1..8. */
struct FingerprintLibrary : OpenLibrary
{
    // The folder has to exist before the first add, which stores its id with the file. The source
    // is the first file, so it gets size 1001, and it has no chords; tests that need chords store
    // its fingerprint again.
    FingerprintLibrary()
    {
        folder = db.addWatchedFolder ("/m", "m");
        source = add ("source", "", melody (100, 0), { 1, 2, 3, 4, 5, 6, 7, 8 }, {});
    }

    // The first "changed" intervals become -1 to -20, repeating, which never occur in an unchanged
    // melody. Against the source, melody (100, 10) therefore shares 90 of 100 intervals in order
    // and scores 0.90. Lengths must stay within 128, or the values no longer fit into an int8.
    static std::vector<juce::int8> melody (int length, int changed)
    {
        std::vector<juce::int8> m;
        for (int i = 0; i < length; ++i)
            m.push_back ((juce::int8) (i < changed ? -1 - i % 20 : i));
        return m;
    }

    juce::int64 add (const juce::String& name, const juce::String& classification, std::vector<juce::int8> intervals,
                     std::vector<float> rhythm, std::vector<juce::uint8> chords, juce::int64 size = 0)
    {
        // The running number keeps the paths apart, so several files may share one name. The name
        // is then set back to the plain one, because the near duplicate rule compares names.
        auto s = scannedFile ("/m/" + name + "_" + juce::String (++files) + ".mid", folder);
        s.fileName = name;
        s.midiClassification = classification;
        // Without an explicit size each file gets its own, 1001, 1002 and so on, so that files
        // with equal notes and length are not taken for near duplicates by accident.
        s.fileSize = size == 0 ? 1000 + files : size;
        const auto id = db.upsertMidiFile (s);
        // With all three parts empty no fingerprint row is written at all. That differs from a
        // stored fingerprint with empty parts.
        if (! intervals.empty() || ! rhythm.empty() || ! chords.empty())
        {
            MidiFingerprint f;
            f.fileId = id;
            f.melodyIntervals = std::move (intervals);
            f.rhythmOnsets = std::move (rhythm);
            // The count has to be taken before the move in the next line, which leaves the vector
            // without its chords.
            f.chordCount = (juce::uint8) chords.size();
            f.chordDegrees = std::move (chords);
            // An ASSERT would return from the function without a value, which does not compile
            // here, so a failed store is recorded and the test goes on.
            EXPECT_TRUE (db.storeFingerprint (f));
        }
        return id;
    }

    juce::int64 folder = 0, source = 0;
    int files = 0;
};
} // namespace

TEST (CorvaneDatabaseSimilarFiles, MelodyModeRanksByMelodyAndDropsNearDuplicatesOfTheSource)
{
    FingerprintLibrary lib;
    const auto m = FingerprintLibrary::melody;
    // 100 intervals in common of 100 + 101 give 200/201, about 0.995. With the same name that is
    // above the 0.98 limit, so the file is left out of the results.
    lib.add ("source", "", m (101, 0), {}, {});    // same name, 200/201: a near duplicate
    lib.add ("source", "", m (100, 3), {}, {});    // same name at 0.97: kept
    lib.add ("close", "", m (100, 10), {}, {});    // 0.90
    lib.add ("far", "", m (100, 60), {}, {});      // 0.40
    lib.add ("unrelated", "", { 111 }, {}, {});    // no common interval: 0
    lib.add ("no fingerprint", "", {}, {}, {});

    ScopedLogCapture log;
    const auto similar = lib.db.findSimilarFiles (lib.source, 10, 1);
    // The "source" in this list is the second file of that name, at 0.97. A score of 0 and a
    // missing fingerprint both keep a file out of the list altogether.
    ASSERT_EQ (namesOf (similar), (std::vector<juce::String> { "source", "close", "far" }));
    EXPECT_FLOAT_EQ (similar[0].similarity, 0.97f);
    EXPECT_FLOAT_EQ (similar[0].melodySimilarity, 0.97f);
    // The source has no chords, so there was nothing to compare and the value stays at -1.
    EXPECT_EQ (similar[0].chordSimilarity, -1.0f);
    EXPECT_TRUE (log.contains ("[Similarity] Melody | 3 results | #1 source(0.97) #2 close(0.90) #3 far(0.40)"));

    EXPECT_EQ (lib.db.findSimilarFiles (lib.source, 1, 1).size(), 1u);
    log.clear();
    // A limit of 0 is not an error: the result is empty and the summary line is still logged.
    EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 0, 1).empty());
    EXPECT_TRUE (log.contains ("[Similarity] Melody | 0 results |"));
    EXPECT_TRUE (lib.db.findSimilarFiles (999, 10, 1).empty());
}

TEST (CorvaneDatabaseSimilarFiles, CombinedWeightsDependOnComparableChords)
{
    FingerprintLibrary lib;
    // Re-store the source with four chords.
    MidiFingerprint source;
    // Storing under the id of the source replaces the fingerprint that the fixture wrote, which
    // had no chords.
    source.fileId = lib.source;
    source.melodyIntervals = FingerprintLibrary::melody (100, 0);
    source.rhythmOnsets = { 1, 2, 3, 4, 5, 6, 7, 8 };
    source.chordDegrees = { 0, 5, 7, 5 };
    source.chordCount = 4;
    ASSERT_TRUE (lib.db.storeFingerprint (source));

    const auto withChords = lib.add ("with chords", "chord", FingerprintLibrary::melody (100, 50),
                                     { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 5, 9, 9 });
    // Same melody and rhythm as the file before, but two chords are too few to compare. The two
    // files thus differ only in whether the chord part counts.
    const auto fewChords = lib.add ("few chords", "pad", FingerprintLibrary::melody (100, 50),
                                    { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 5 });

    // Looks files up by id, because their order is not what is tested here. A file missing from
    // the list yields a default record, so the checks fail instead of reading past the end.
    auto byId = [] (const std::vector<CorvaneDatabase::SimilarFileRecord>& list, juce::int64 id) {
        for (auto& r : list)
            if (r.id == id)
                return r;
        return CorvaneDatabase::SimilarFileRecord();
    };
    const auto combined = lib.db.findSimilarFiles (lib.source, 10, 0);
    const auto a = byId (combined, withChords);
    EXPECT_FLOAT_EQ (a.melodySimilarity, 0.5f);
    EXPECT_FLOAT_EQ (a.rhythmSimilarity, 1.0f);
    EXPECT_FLOAT_EQ (a.chordSimilarity, 0.5f);                       // 0, 5 in common of 4 + 4
    // 0.2 + 0.3 + 0.15 = 0.65 with chords compared.
    EXPECT_FLOAT_EQ (a.similarity, 0.4f * 0.5f + 0.3f * 1.0f + 0.3f * 0.5f);
    const auto b = byId (combined, fewChords);
    EXPECT_EQ (b.chordSimilarity, -1.0f);
    // Without comparable chords their weight goes to the other two parts, 0.6 and 0.4, giving 0.3
    // + 0.4 = 0.7. Counting the chords as 0 instead would push down every file that has none.
    EXPECT_FLOAT_EQ (b.similarity, 0.6f * 0.5f + 0.4f * 1.0f);

    // Chords mode keeps chord and pad files with comparable chords only.
    EXPECT_EQ (namesOf (lib.db.findSimilarFiles (lib.source, 10, 3)), std::vector<juce::String> { "with chords" });
    // Arpeggios mode: none of them is an arpeggio file.
    EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 10, 4).empty());
    // Rhythm mode scores the rhythm alone.
    EXPECT_FLOAT_EQ (lib.db.findSimilarFiles (lib.source, 1, 2)[0].similarity, 1.0f);
}

TEST (CorvaneDatabaseSimilarFiles, ChordsModeWithoutSourceChordsFindsNothing)
{
    FingerprintLibrary lib;
    // The pad has the very melody of the source and four chords of its own, so an empty result
    // shows that Chords mode does not fall back on melody or metadata when the source has no
    // chords.
    lib.add ("pad", "pad", FingerprintLibrary::melody (100, 0), { 1, 2, 3 }, { 0, 5, 7, 5 });
    EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 10, 3).empty());
}

TEST (CorvaneDatabaseSimilarFiles, RhythmModeRanksFilesByTheirLikenessToASteadySource)
{
    // An eighth-note bass line: every gap the same.
    FingerprintLibrary lib;
    MidiFingerprint source;
    source.fileId = lib.source;
    source.melodyIntervals = FingerprintLibrary::melody (100, 0);
    // 32 equal gaps. With a steady rhythm like this, files can be told apart only by their number
    // of gaps and by how even these are.
    source.rhythmOnsets.assign (32, 480.0f);
    ASSERT_TRUE (lib.db.storeFingerprint (source));

    std::vector<float> swung, broken;
    for (int i = 0; i < 32; ++i)
    {
        // Long and short gaps in turn, 640 + 320 = 960 for each pair, so the average gap equals
        // the 480 of the source and only the evenness differs.
        swung.push_back (i % 2 == 0 ? 640.0f : 320.0f);
        broken.push_back (std::vector<float> { 480, 240, 240, 960, 480, 480, 1440, 480 }[(size_t) i % 8]);
    }
    // Each row holds a melody as long as its rhythm, as a scan stores them
    // (the rhythm is the gaps between the melody's onsets).
    const auto line = FingerprintLibrary::melody (64, 0);
    // Added in an order unlike the expected ranking, so a list that merely kept the order of
    // insertion would fail.
    lib.add ("twice as many", "", line, std::vector<float> (64, 240.0f), {});
    lib.add ("broken", "", line, broken, {});
    lib.add ("swung", "", line, swung, {});
    lib.add ("eighths at 96 ticks", "", line, std::vector<float> (32, 96.0f), {});
    // Has a melody but no rhythm, so Rhythm mode must leave it out.
    lib.add ("no rhythm", "", { 1 }, {}, {});

    // Every steady rhythm first, then the others by how close they come to
    // an even pulse, below what an unrelated rhythm would get.
    ScopedLogCapture log;
    const auto similar = lib.db.findSimilarFiles (lib.source, 10, 2);
    ASSERT_EQ (namesOf (similar), (std::vector<juce::String> { "eighths at 96 ticks", "twice as many", "swung", "broken" }));
    // Gaps of 96 against gaps of 480 still score 1: the absolute gap length does not count as long
    // as number and evenness agree.
    EXPECT_FLOAT_EQ (similar[0].similarity, 1.0f);
    // Just as steady, but with 64 gaps against 32, which halves the score.
    EXPECT_FLOAT_EQ (similar[1].rhythmSimilarity, 0.5f);
    EXPECT_TRUE (log.contains ("[Similarity] Rhythm | 4 results | #1 eighths at 96 ticks(1.00) #2 twice as many(0.50) #3 swung(0.35) #4 broken(0.32)"));
}

TEST (CorvaneDatabaseSimilarFiles, APartTheModeGivesNoWeightIsNotCompared)
{
    FingerprintLibrary lib;
    MidiFingerprint source;
    source.fileId = lib.source;
    source.melodyIntervals = FingerprintLibrary::melody (100, 0);
    source.rhythmOnsets = { 1, 2, 3, 4, 5, 6, 7, 8 };
    source.chordDegrees = { 0, 5, 7, 5 };
    source.chordCount = 4;
    ASSERT_TRUE (lib.db.storeFingerprint (source));
    // Carries both classifications, so this one file passes the filters of the Chords and the
    // Arpeggios mode and shows up in all five modes.
    lib.add ("take", "chord;arpeggios", FingerprintLibrary::melody (100, 50), { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 5, 9, 9 });

    // Which parts each mode compares (true) and leaves at -1 (false); the
    // chord part of Melody and Rhythm reads 0 when the chords could have
    // been compared, as before.
    struct Case { int mode; bool melody, rhythm, chords; };
    for (const auto c : { Case { 0, true, true, true }, Case { 1, true, false, false }, Case { 2, false, true, false },
                          Case { 3, false, false, true }, Case { 4, false, false, true } })
    {
        const auto similar = lib.db.findSimilarFiles (lib.source, 10, c.mode);
        // Has to be an ASSERT, since the next line reads the first element.
        ASSERT_EQ (similar.size(), 1u) << c.mode;
        const auto& r = similar[0];
        // -1 marks a part that was not compared, so any value from 0 up means that it was.
        EXPECT_EQ (r.melodySimilarity >= 0.0f, c.melody) << c.mode;
        EXPECT_EQ (r.rhythmSimilarity >= 0.0f, c.rhythm) << c.mode;
        if (c.chords)
            EXPECT_FLOAT_EQ (r.chordSimilarity, 0.5f) << c.mode;
        else
            EXPECT_EQ (r.chordSimilarity, 0.0f) << c.mode;
    }
}

TEST (CorvaneDatabaseSimilarFiles, ACancelRaisedDuringTheRankingEndsItWithNothing)
{
    // Fingerprint reads are far too short for the progress handler to see
    // the flag: only the search's own look before each candidate stops it.
    FingerprintLibrary lib;
    constexpr int candidates = 12;
    // 10 to 21 changed intervals give scores from 0.90 down to 0.79. All lie above 0 and below the
    // near duplicate limit, so without a cancel each candidate could be ranked.
    for (int i = 0; i < candidates; ++i)
        lib.add ("take " + juce::String (i), "", FingerprintLibrary::melody (100, 10 + i), {}, {});

    std::atomic<bool> cancel { false };
    // The database is handed the address of a local that is destroyed before the library is, so it
    // must be given nullptr again at the end of the test.
    lib.db.setQueryCancelFlag (&cancel);
    StatementTrace trace;
    // The first read is the source's; the flag rises while the fourth
    // candidate's is running.
    auto& reads = trace.watch ("FROM midi_fingerprints WHERE file_id", [&] (int n) { if (n == 5) cancel = true; });
    // The trace belongs to one SQLite connection, so it has to be attached to the one the searches
    // use.
    lib.db.withConnection ([&] (sqlite3* c) { trace.attach (c); });

    for (int mode : { 0, 1 })
    {
        // The count starts again for each mode, because the flag rises on the fifth read of the
        // search.
        reads.starts = 0;
        EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 10, mode).empty()) << mode;
        // Source plus four candidates: the read during which the flag rises runs to its end, and a
        // sixth never starts.
        EXPECT_EQ (reads.starts, 5) << "mode " << mode << ": no candidate is read after the flag rose";
        // The flag stays up until it is lowered here. Left up, it would stop the search of the
        // next mode before its fifth read.
        cancel = false;
    }

    // The same search left alone ranks every candidate.
    reads.onStart = nullptr;
    reads.starts = 0;
    EXPECT_EQ (lib.db.findSimilarFiles (lib.source, 10, 1).size(), 10u);
    // All 12 candidates are read although only 10 are returned: the limit applies after the
    // ranking, not to the reads.
    EXPECT_EQ (reads.starts, 1 + candidates);

    // A flag already up when the metadata fallback is reached.
    execOn (lib.db, "DELETE FROM midi_fingerprints");
    cancel = true;
    EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 10, 1).empty()) << "the metadata fallback";
    trace.detach();
    lib.db.setQueryCancelFlag (nullptr);
}

TEST (CorvaneDatabaseSimilarFiles, ACancelRaisedAsTheCandidateStatementStartsInterruptsIt)
{
    // Ordering 3000 files by distance takes many thousands of steps before
    // the first row, so the progress handler sees the flag and interrupts
    // the statement: not one candidate comes out of it.
    FingerprintLibrary lib;
    // One recursive statement creates the 3000 rows, far quicker than as many upserts. Note counts
    // and sizes rise with the row, so the distances differ and there is something to sort.
    execOn (lib.db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, tempo, "
                    "note_count, duration, file_size) "
                    "SELECT 'take ' || i, '/m/take ' || i || '.mid', " + juce::String (lib.folder).toStdString()
                        + ", 1, 120, 64 + i, 8.0, 5000 + i FROM n");

    std::atomic<bool> cancel { false };
    lib.db.setQueryCancelFlag (&cancel);
    StatementTrace trace;
    // The statement is recognised by this piece of its text. The flag rises as it starts, before
    // it has a row to return.
    auto& neighbours = trace.watch ("AS distance", [&] (int) { cancel = true; });
    auto& reads = trace.watch ("FROM midi_fingerprints WHERE file_id");
    lib.db.withConnection ([&] (sqlite3* c) { trace.attach (c); });

    EXPECT_TRUE (lib.db.findSimilarFiles (lib.source, 10, 1).empty());
    // The statement did start but returned no row, so the stop came from inside it and not from a
    // check made before it.
    EXPECT_EQ (neighbours.starts, 1);
    EXPECT_EQ (neighbours.rows, 0);
    EXPECT_EQ (reads.starts, 0);

    cancel = false;
    // The callback has to go, or it would raise the flag again. Of the counters only the rows are
    // set back, as nothing else is checked afterwards.
    neighbours.onStart = nullptr;
    neighbours.rows = 0;
    lib.db.findSimilarFiles (lib.source, 10, 1);
    EXPECT_EQ (neighbours.rows, 1500) << "uncancelled, the statement lists the nearest 1500";
    trace.detach();
    lib.db.setQueryCancelFlag (nullptr);
}

TEST (CorvaneDatabaseSimilarFiles, ASourceWithoutFingerprintGetsItsMetadataNeighbours)
{
    FingerprintLibrary lib;
    // The fixture has stored a fingerprint for the source, and the fallback is used only when
    // there is none.
    execOn (lib.db, "DELETE FROM midi_fingerprints");
    lib.add ("source", "", {}, {}, {});                  // same name
    // 1001 is the size the fixture gave the source as its first file. The name differs, so this
    // file falls under the other half of the near duplicate rule.
    lib.add ("same shape", "", {}, {}, {}, 1001);       // same size as the source, same notes and length
    lib.add ("other", "", {}, {}, {});

    ScopedLogCapture log;
    const auto similar = lib.db.findSimilarFiles (lib.source, 10, 2);
    // The fallback drops near duplicates too, one by name and one by size, notes and length.
    // "other" is the fourth file and has size 1004, so it stays.
    EXPECT_EQ (namesOf (similar), std::vector<juce::String> { "other" });
    // Neighbours found by metadata carry a score of 0 and parts of -1: they are suggestions
    // without a measured likeness.
    EXPECT_EQ (similar[0].similarity, 0.0f);
    EXPECT_EQ (similar[0].rhythmSimilarity, -1.0f);
    EXPECT_TRUE (log.contains ("[Similarity] Rhythm source has no fingerprint; metadata fallback"));
    EXPECT_TRUE (log.contains ("[Similarity] Rhythm | 1 results | #1 other(0.00)"));
}

TEST (CorvaneDatabaseFiles, StableIdIsTheLibraryIdOrANegativeOddStandInFromThePath)
{
    const auto record = [] (juce::int64 id, const char* path) {
        CorvaneDatabase::FileRecord r;
        r.id = id;
        r.filePath = path;
        return r;
    };
    EXPECT_EQ (record (42, "/music/a.mid").stableId(), 42);

    // Paths whose hash has bit 0, bit 62 or bit 63 set, and an empty one.
    for (const char* path : { "/music/a.mid", "/music/b.mid", "/music/Song (2).mid", "/x", "" })
        for (const juce::int64 id : { 0, -5 })
        {
            const auto standIn = record (id, path).stableId();
            EXPECT_LT (standIn, 0) << path;
            // In C++ the remainder takes the sign of the left operand, so a negative odd number
            // gives -1 and not 1.
            EXPECT_EQ (standIn % 2, -1) << path;
            EXPECT_EQ (standIn, record (0, path).stableId()) << "the same path, the same stand-in";
            // The two top bits are cleared and bit 0 is set before the sign changes. The value
            // thus lies between 1 and 2^62 - 1, so it is never 0 and negating it cannot overflow.
            EXPECT_EQ ((std::uint64_t) -standIn, (corvane::textHash64 (path) & ~((3ull << 62) | 1u)) | 1u) << path;
        }
    EXPECT_NE (record (0, "/music/a.mid").stableId(), record (0, "/music/b.mid").stableId());

    // Known answers, worked out apart from the program: a wrong mask that
    // the formula above would copy shows here. "/x" hashes to 47 * 101 +
    // 120 = 4867 (bit 0 already set); "/music/a.mid" to 0x8d250520579a5a3c
    // (bit 63 cleared, bit 0 set); "/music/Song (2).mid" to
    // 0x5213c3a19be05345 (bit 62 cleared).
    struct Known
    {
        const char* path;
        juce::int64 standIn;
    };
    const Known known[] { { "", -1 },
                          { "/x", -4867 },
                          { "/music/a.mid", -947168933098183229LL },
                          { "/music/Song (2).mid", -1302599816112526149LL } };
    for (const auto& k : known)
        EXPECT_EQ (record (0, k.path).stableId(), k.standIn) << k.path;
}
