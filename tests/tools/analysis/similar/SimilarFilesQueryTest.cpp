// The Analysis tab's query job: duplicates by strictness, the similar files
// beside them, cancelling, and libraries that do not open.

#include "tools/analysis/similar/SimilarFilesQuery.h"

#include "library/database/LibraryRows.h"
#include "support/StatementTrace.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace SimilarFilesQueryTest
{
using namespace corvane::test;

// Keeps the order the query returned, so comparing the result with an expected list checks the
// sorting as well as the membership.
std::vector<juce::String> namesOf (const std::vector<CorvaneDatabase::SimilarFileRecord>& records)
{
    std::vector<juce::String> names;
    for (auto& r : records)
        names.push_back (r.fileName);
    return names;
}

/** A library whose source "groove" (1025 bytes, 64 notes, 8 bars, A minor)
    lies in /a; the other files in /b differ from it in one respect each. */
struct GrooveLibrary : OpenLibrary
{
    // The folders come first because each file row needs the id of its watched folder. The source
    // has no fingerprint yet; a test that needs similar files stores one itself.
    GrooveLibrary()
    {
        folderA = db.addWatchedFolder ("/a", "a");
        folderB = db.addWatchedFolder ("/b", "b");
        source = add ("/a/groove.mid", folderA, 1025, 64, 8.0, "Am");
    }

    // Overrides just the fields the duplicate rules compare, plus the key, on top of what
    // scannedFile fills in. The id check is an EXPECT because gtest's ASSERT macros cannot be used
    // in a function that returns a value.
    juce::int64 add (const juce::String& path, juce::int64 folder, juce::int64 size, int notes, double duration,
                     const juce::String& key)
    {
        auto s = scannedFile (path, folder);
        s.fileSize = size;
        s.noteCount = notes;
        s.duration = duration;
        s.key = key;
        const auto id = db.upsertMidiFile (s);
        EXPECT_GT (id, 0) << path;
        return id;
    }

    void fingerprint (juce::int64 id, std::vector<juce::int8> melody)
    {
        MidiFingerprint f;
        f.fileId = id;
        f.melodyIntervals = std::move (melody);
        EXPECT_TRUE (db.storeFingerprint (f));
    }

    // Hands over the path rather than db, so the job reads the library through a connection of its
    // own. A null cancel flag means the run cannot be cancelled.
    SimilarFilesQueryResult query (int strictness, int mode = 1,
                                   std::shared_ptr<std::atomic<bool>> cancel = nullptr) const
    {
        return runSimilarFilesQuery (juce::File (db.getPath()), source, mode, strictness, cancel);
    }

    juce::int64 folderA = 0, folderB = 0, source = 0;
};

TEST (SimilarFilesQuery, DuplicatesFollowTheStrictnessAndStrictCopiesStayOutOfTheSimilarFiles)
{
    GrooveLibrary lib;
    const auto copy = lib.add ("/b/groove.mid", lib.folderB, 1025, 64, 8.0, "Am");
    // Differs from the source in key and by 0.005 in duration. Strictness 0 and 1 still accept it,
    // strictness 2 does not.
    const auto transposed = lib.add ("/b/transposed.mid", lib.folderB, 1025, 64, 8.005, "Bm");
    // 1025 x 0.98 = 1004.5 and 1025 x 1.02 = 1045.5: the bounds round away
    // from zero to 1005 and 1046.
    lib.add ("/b/shrunk 1004.mid", lib.folderB, 1004, 64, 8.0, "Am");
    lib.add ("/b/shrunk 1005.mid", lib.folderB, 1005, 64, 8.0, "Am");
    lib.add ("/b/grown 1046.mid", lib.folderB, 1046, 64, 8.0, "Am");
    lib.add ("/b/grown 1047.mid", lib.folderB, 1047, 64, 8.0, "Am");
    // One extra note, or 0.02 more duration in the next file, is too much at each strictness
    // tried, so neither name appears in the expected lists.
    lib.add ("/b/more notes.mid", lib.folderB, 1025, 65, 8.0, "Am");
    lib.add ("/b/longer.mid", lib.folderB, 1025, 64, 8.02, "Am");
    // Size and note count are far from the source's, so this file can turn up through its
    // fingerprint but not as a duplicate.
    const auto cousin = lib.add ("/b/cousin.mid", lib.folderB, 3000, 80, 8.0, "Am");

    // The copy and the transposed copy share the source's intervals and so
    // score 1; the cousin shares half of them.
    std::vector<juce::int8> melody;
    // The intervals cycle through -3 to 3, so the value 50 used below cannot match the source at
    // any position.
    for (int i = 0; i < 40; ++i)
        melody.push_back ((juce::int8) (i % 7 - 3));
    for (auto id : { lib.source, copy, transposed })
        lib.fingerprint (id, melody);
    auto half = melody;
    // Replaces 20 of the 40 intervals and leaves the other 20 equal position by position, which
    // gives the 20 / 40 = 0.5 expected below.
    std::fill (half.begin(), half.begin() + 20, (juce::int8) 50);
    lib.fingerprint (cousin, half);

    struct Case { int strictness; std::vector<juce::String> duplicates; };
    const Case cases[] = {
        { 0, { "groove", "transposed" } },
        { 1, { "groove", "grown 1046", "shrunk 1005", "transposed" } },
        { 2, { "groove" } },
        { 7, { "groove", "transposed" } },      // an unknown strictness acts as strict
    };
    for (const auto& c : cases)
    {
        const auto result = lib.query (c.strictness);
        EXPECT_EQ (namesOf (result.duplicates), c.duplicates) << "strictness " << c.strictness;
        // At strictness 2 the transposed copy is missing from the duplicates and still must not
        // show up here: what is left out of the similar files follows the strict rule, whatever
        // strictness was asked for.
        EXPECT_EQ (namesOf (result.similarFiles), std::vector<juce::String> { "cousin" }) << "strictness " << c.strictness;
    }

    const auto strict = lib.query (0);
    ASSERT_EQ (strict.duplicates.size(), 2u);
    // The source is called "groove" too, so the name alone would not tell them apart. The id and
    // the path show that the copy in /b is listed and not the source itself.
    EXPECT_EQ (strict.duplicates[0].id, copy);
    EXPECT_EQ (strict.duplicates[0].filePath, "/b/groove.mid");
    EXPECT_EQ (strict.duplicates[1].key, "Bm");
    EXPECT_EQ (strict.duplicates[0].similarity, 0.0f) << "duplicates are not scored";
    EXPECT_EQ (strict.duplicates[0].melodySimilarity, -1.0f);
    EXPECT_FLOAT_EQ (strict.similarFiles[0].similarity, 0.5f);
    EXPECT_EQ (similarFilesLogLine (strict), "[Analysis] similar dups=2 sims=1");
}

TEST (SimilarFilesQuery, AtMostTwentyDuplicatesInNameOrder)
{
    GrooveLibrary lib;
    std::vector<juce::String> names;
    for (int i = 0; i < 25; ++i)
    {
        // Inserted out of name order, so the order must come from the query.
        const auto name = "copy " + juce::String ((i * 7) % 25).paddedLeft ('0', 2);
        // 7 and 25 share no factor, so (i * 7) % 25 gives each number from 0 to 24 once, starting
        // 0, 7, 14, 21, 3. The two-digit padding makes text order equal to number order.
        names.push_back (name);
        lib.add ("/b/" + name + ".mid", lib.folderB, 1025, 64, 8.0, "Am");
    }
    std::sort (names.begin(), names.end());
    // Cut after sorting, as the query must do: a limit applied before the ordering would return
    // whichever rows came first.
    names.resize (SimilarFilesQueryResult::maxDuplicates);

    for (int strictness : { 0, 1, 2 })
        EXPECT_EQ (namesOf (lib.query (strictness).duplicates), names) << "strictness " << strictness;
}

TEST (SimilarFilesQuery, ALibraryThatDoesNotOpenOrASourceNotInItGivesEmptyLists)
{
    GrooveLibrary lib;
    lib.add ("/b/groove.mid", lib.folderB, 1025, 64, 8.0, "Am");
    lib.add ("/b/other.mid", lib.folderB, 4000, 10, 2.0, "C");
    // Shows that this library does yield a duplicate, so the empty lists below come from the bad
    // file or the unknown id and not from a lack of matches.
    ASSERT_EQ (lib.query (0).duplicates.size(), 1u);

    const auto folder = juce::File (lib.db.getPath()).getParentDirectory();
    const auto missing = folder.getChildFile ("nowhere").getChildFile ("Corvane_Library.db");
    const auto notADatabase = folder.getChildFile ("notes.db");
    // 14 characters repeated 500 times give 7000 bytes, more than enough to be read as a database
    // header and rejected. An empty file would not do, since SQLite opens one as an empty
    // database.
    ASSERT_TRUE (notADatabase.replaceWithText (juce::String::repeatedString ("not a library ", 500)));

    for (const auto& file : { missing, notADatabase })
    {
        const auto result = runSimilarFilesQuery (file, lib.source, 0, 0, nullptr);
        EXPECT_TRUE (result.duplicates.empty()) << file.getFullPathName();
        EXPECT_TRUE (result.similarFiles.empty()) << file.getFullPathName();
    }
    EXPECT_FALSE (missing.getParentDirectory().exists()) << "a query never creates a library";

    const auto absent = runSimilarFilesQuery (juce::File (lib.db.getPath()), 424242, 0, 0, nullptr);
    EXPECT_TRUE (absent.duplicates.empty());
    EXPECT_TRUE (absent.similarFiles.empty());
}

TEST (SimilarFilesQuery, ACancelRaisedWhileTheSimilarFilesAreRankedStopsTheRanking)
{
    // The job's connection is its own: the trace is put on it as it opens.
    GrooveLibrary lib;
    lib.add ("/b/groove.mid", lib.folderB, 1025, 64, 8.0, "Am");
    std::vector<juce::int8> melody;
    for (int i = 0; i < 40; ++i)
        melody.push_back ((juce::int8) (i % 7 - 3));
    lib.fingerprint (lib.source, melody);
    constexpr int candidates = 12;
    for (int i = 0; i < candidates; ++i)
    {
        auto changed = melody;
        // Each take differs from the source at one position of its own, so 39 of 40 intervals
        // match and all of them are real contenders for the ranking.
        changed[(size_t) i] = 50;
        lib.fingerprint (lib.add ("/b/take " + juce::String (i) + ".mid", lib.folderB, 2000 + i, 70, 8.0, "Am"), changed);
    }

    auto cancel = std::make_shared<std::atomic<bool>> (false);
    StatementTrace trace;
    // The source's fingerprint is the first read; the flag rises during the
    // fourth candidate's.
    auto& reads = trace.watch ("FROM midi_fingerprints WHERE file_id", [&] (int n) { if (n == 5) cancel->store (true); });
    SimilarFilesQueryResult result;
    {
        const ScopedTraceOfNewConnections traced (trace);
        result = lib.query (0, 1, cancel);
    }

    // Some candidates had already been read when the flag rose, yet none are returned: a cancelled
    // ranking gives an empty list, not a partial one.
    EXPECT_TRUE (result.similarFiles.empty());
    EXPECT_EQ (reads.starts, 5) << "no candidate is read after the flag rose";
    EXPECT_EQ (namesOf (result.duplicates), std::vector<juce::String> { "groove" }) << "finished before the flag rose";

    cancel->store (false);
    // The flag, the hook and the counter all carry over from the first run. With the hook left in
    // place, the fifth read would cancel this run as well.
    reads.onStart = nullptr;
    reads.starts = 0;
    {
        const ScopedTraceOfNewConnections traced (trace);
        EXPECT_EQ (lib.query (0, 1, cancel).similarFiles.size(), (size_t) SimilarFilesQueryResult::maxSimilarFiles);
    }
    // That makes 1 + 12 + 1 = 14 reads against 5 in the cancelled run. The limit on the list's
    // length does not shorten the reading, because a later candidate could still rank higher.
    EXPECT_EQ (reads.starts, 1 + candidates + 1) << "left alone, every candidate is read";
}

TEST (SimilarFilesQuery, ACancelRaisedAsALongDuplicatesStatementStartsInterruptsIt)
{
    // 3000 copies of the source: sorting them by name takes many thousands
    // of steps before the first row, so the progress handler sees the flag
    // and interrupts the statement, and the similar files are not searched.
    GrooveLibrary lib;
    // The recursion starts at 1 and adds one while i < 3000, so it ends with 3000 rows. Size,
    // notes, duration and key equal the source's, which makes each row a strict duplicate.
    execOn (lib.db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, key, tempo, "
                    "note_count, duration, file_size) "
                    "SELECT 'copy ' || i, '/b/copy ' || i || '.mid', " + juce::String (lib.folderB).toStdString()
                        + ", 1, 'Am', 0, 64, 8.0, 1025 FROM n");

    auto cancel = std::make_shared<std::atomic<bool>> (false);
    StatementTrace trace;
    auto& duplicates = trace.watch ("ORDER BY file_name LIMIT", [&] (int) { cancel->store (true); });
    // Watched without a hook, just to count: zero starts proves that the job stopped before the
    // search for similar files.
    auto& neighbours = trace.watch ("AS distance");
    SimilarFilesQueryResult result;
    {
        const ScopedTraceOfNewConnections traced (trace);
        result = lib.query (0, 1, cancel);
    }

    EXPECT_TRUE (result.duplicates.empty());
    EXPECT_TRUE (result.similarFiles.empty());
    EXPECT_EQ (duplicates.starts, 1);
    // One start and no rows place the interruption inside the sort, before anything could be
    // handed to the job.
    EXPECT_EQ (duplicates.rows, 0);
    EXPECT_EQ (neighbours.starts, 0);

    cancel->store (false);
    duplicates.onStart = nullptr;
    duplicates.rows = 0;
    {
        const ScopedTraceOfNewConnections traced (trace);
        EXPECT_EQ (lib.query (0, 1, cancel).duplicates.size(), (size_t) SimilarFilesQueryResult::maxDuplicates);
    }
    // With 3000 matches, the statement itself stops at the limit; the job does not fetch further
    // rows and drop them.
    EXPECT_EQ (duplicates.rows, SimilarFilesQueryResult::maxDuplicates);
}
} // namespace SimilarFilesQueryTest
