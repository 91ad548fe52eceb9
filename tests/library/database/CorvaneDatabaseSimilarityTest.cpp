// Fingerprint and feature-vector rows: stores, reads, staleness, paging and
// the removal of rows whose file is gone.

#include "SimilarityTestSupport.h"
#include "support/LogCapture.h"

#include "library/database/rules/GalaxyBlobCodec.h"

#include <gmock/gmock.h>

using corvane::test::floatBlob;
using corvane::test::ScopedLogCapture;
using corvane::test::SimilarityLibrary;
using corvane::test::vectorOf;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{
MidiFingerprint sampleFingerprint (juce::int64 fileId)
{
    MidiFingerprint f;
    f.fileId = fileId;
    f.version = 2;
    // The spread covers both ends of the signed byte range used here, zero and a small negative,
    // so a sign lost in storage shows up in the tests that use this sample.
    f.melodyIntervals = { -127, -3, 0, 5, 127 };
    // One third has no exact binary form and the tests compare floats with plain equality, so the
    // rhythm must survive storage bit for bit. A rounding codec would fail here.
    f.rhythmOnsets = { 0.25f, 0.5f, 1.0f / 3.0f, 0.0f };
    f.chordDegrees = { 0, 5, 7, 11 };
    f.chordCount = 4;
    f.articulationScore = 201;
    return f;
}

// The braces fill the record by position: file id, version, vector, snippet offset, quality.
// Version comes before quality and both are ints, so swapped arguments still compile. Only the
// first value of the vector varies between callers, which is enough to tell rows apart.
GalaxyVectorRecord vectorRecord (juce::int64 fileId, int version, int quality, float first = 0.1f)
{
    return { fileId, version, vectorOf (first), 1.5f, quality };
}

// Uses EXPECT and not ASSERT, so one run reports every field that differs. Callers hand in a
// dereferenced read.
void expectSameFingerprint (const MidiFingerprint& expected, const MidiFingerprint& actual)
{
    EXPECT_EQ (expected.fileId, actual.fileId);
    EXPECT_EQ (expected.version, actual.version);
    EXPECT_EQ (expected.melodyIntervals, actual.melodyIntervals);
    EXPECT_EQ (expected.rhythmOnsets, actual.rhythmOnsets);
    EXPECT_EQ (expected.chordDegrees, actual.chordDegrees);
    EXPECT_EQ (expected.chordCount, actual.chordCount);
    EXPECT_EQ (expected.articulationScore, actual.articulationScore);
}
} // namespace

TEST (CorvaneDatabaseSimilarity, AFingerprintReadsBackAsStoredWithItsRhythmCompressed)
{
    SimilarityLibrary library;
    const auto stored = sampleFingerprint (3);
    ASSERT_TRUE (library.db.storeFingerprint (stored));

    const auto read = library.db.getFingerprint (3);
    // ASSERT stops the test here, because the next line dereferences the pointer.
    ASSERT_NE (nullptr, read);
    expectSameFingerprint (stored, *read);
    EXPECT_EQ ("1", library.scalar ("SELECT rhythm_codec FROM midi_fingerprints WHERE file_id = 3"));
    // Looks at the raw column, since a codec marker of 1 alone would not prove the bytes are
    // compressed. 789C is the usual start of a zlib stream. Plain little-endian floats would start
    // with 0000, as 0.25f is 00 00 80 3E.
    EXPECT_EQ ("789C", library.scalar ("SELECT hex(substr(rhythm_onsets, 1, 2)) FROM midi_fingerprints WHERE file_id = 3"));
    // Each interval takes one two's complement byte in list order: -127 is 81, -3 is FD, 0 is 00,
    // 5 is 05 and 127 is 7F. Changing the width or the sign handling changes this text.
    EXPECT_EQ ("81FD00057F", library.scalar ("SELECT hex(melody_intervals) FROM midi_fingerprints WHERE file_id = 3"));

    // Storing again replaces the row.
    auto changed = stored;
    changed.melodyIntervals = { 1 };
    ASSERT_TRUE (library.db.storeFingerprint (changed));
    EXPECT_EQ (std::vector<juce::int8> { 1 }, library.db.getFingerprint (3)->melodyIntervals);
    // File 4 never got a fingerprint, and a null result is how the read reports that no row
    // exists.
    EXPECT_EQ (nullptr, library.db.getFingerprint (4));
}

TEST (CorvaneDatabaseSimilarity, EmptyFingerprintListsAreStoredAsNullAndReadBackEmpty)
{
    SimilarityLibrary library;
    MidiFingerprint empty;
    // Only the id is set, so the version of 1, the chord count of 0 and the score of 128 expected
    // below are the struct's own defaults.
    empty.fileId = 5;
    ASSERT_TRUE (library.db.storeFingerprint (empty));

    // Each IS NULL yields 0 or 1, so a sum of 3 means all three lists are null, and the ANDs fold
    // the whole check into a single "1". The codec column still holds 1 although there is no
    // rhythm blob to decode.
    EXPECT_EQ ("1", library.scalar ("SELECT (melody_intervals IS NULL) + (rhythm_onsets IS NULL) + (chord_degrees IS NULL) = 3 "
                                    "AND rhythm_codec = 1 AND version = 1 AND chord_count = 0 AND articulation_score = 128 "
                                    "FROM midi_fingerprints WHERE file_id = 5"));
    expectSameFingerprint (empty, *library.db.getFingerprint (5));
}

TEST (CorvaneDatabaseSimilarity, AnOlderRawRhythmRowReadsLikeACompressedOne)
{
    SimilarityLibrary library;
    const auto stored = sampleFingerprint (2);
    ASSERT_TRUE (library.db.storeFingerprint (stored));

    // Builds row 7 as a copy of row 2 with codec 0. The rhythm stays null for now because its
    // bytes are bound as a parameter in the next step.
    library.exec ("INSERT INTO midi_fingerprints (file_id, version, melody_intervals, rhythm_onsets, chord_degrees, chord_count, "
                  "articulation_score, rhythm_codec) SELECT 7, version, melody_intervals, NULL, chord_degrees, chord_count, "
                  "articulation_score, 0 FROM midi_fingerprints WHERE file_id = 2");
    library.db.withConnection ([&] (sqlite3* c) {
        const auto raw = floatBlob (stored.rhythmOnsets);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "UPDATE midi_fingerprints SET rhythm_onsets = ?1 WHERE file_id = 7", -1, &s, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes during the bind, so the
        // statement does not depend on the lifetime of the local buffer.
        sqlite3_bind_blob (s, 1, raw.data(), (int) raw.size(), SQLITE_TRANSIENT);
        // An UPDATE returns no rows, so SQLITE_DONE is its success code. EXPECT lets the lambda
        // carry on to the finalize even when the step fails.
        EXPECT_EQ (SQLITE_DONE, sqlite3_step (s));
        sqlite3_finalize (s);
    });

    // Row 2 goes through the compressed path and row 7 through the raw one, and both must give
    // exactly the same floats.
    EXPECT_EQ (library.db.getFingerprint (2)->rhythmOnsets, library.db.getFingerprint (7)->rhythmOnsets);
}

TEST (CorvaneDatabaseSimilarity, StoresRefuseBadIdsAndEmptyVectorsAndReportForeignKeyFailures)
{
    SimilarityLibrary library;
    ScopedLogCapture log;

    EXPECT_FALSE (library.db.storeFingerprint (sampleFingerprint (0)));
    EXPECT_FALSE (library.db.storeGalaxyVector (vectorRecord (0, 2, 1)));
    // The id and version are acceptable here, which leaves the empty vector as the reason for the
    // refusal.
    EXPECT_FALSE (library.db.storeGalaxyVector ({ 3, 2, {}, 0.0f, 1 }));
    // Bad input is turned away silently. The log is for failures that SQLite reports, such as the
    // two below.
    EXPECT_TRUE (log.lines().empty());

    // 999 passes the id check because it is positive, but no file has that id, so it is the insert
    // itself that fails.
    EXPECT_FALSE (library.db.storeFingerprint (sampleFingerprint (999)));
    EXPECT_TRUE (log.contains ("DB fingerprint store failed: FOREIGN KEY constraint failed"));
    EXPECT_FALSE (library.db.storeGalaxyVector (vectorRecord (999, 2, 1)));
    EXPECT_TRUE (log.contains ("DB galaxy vector store failed: FOREIGN KEY constraint failed"));

    EXPECT_EQ ("0", library.scalar ("SELECT (SELECT COUNT(*) FROM midi_fingerprints) + (SELECT COUNT(*) FROM galaxy_vectors)"));
}

TEST (CorvaneDatabaseSimilarity, AStoredVectorNeverLosesQualityButTakesTheNewValues)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (4, 2, 1, 0.1f)));
    // Both the version and the quality are lower than in the stored row. Quality keeps the larger
    // of the two, max(1, -1) = 1, while the version, vector and offset are overwritten, even by an
    // older version.
    ASSERT_TRUE (library.db.storeGalaxyVector ({ 4, 1, vectorOf (0.7f, 10), 3.25f, -1 }));

    const auto read = library.db.getGalaxyVector (4);
    ASSERT_NE (nullptr, read);
    EXPECT_EQ (1, read->version);
    EXPECT_EQ (vectorOf (0.7f, 10), read->vector);
    EXPECT_EQ (3.25f, read->snippetOffset);
    EXPECT_EQ (1, read->quality);

    // The same rule in the other direction: 3 is above the stored 1, so the row moves up.
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (4, 2, 3)));
    EXPECT_EQ (3, library.db.getGalaxyVector (4)->quality);
    EXPECT_EQ (nullptr, library.db.getGalaxyVector (5));
}

TEST (CorvaneDatabaseSimilarity, LayoutReadsTakeOnlyCurrentDecodableVectorsOfEnoughQuality)
{
    SimilarityLibrary library;
    ScopedLogCapture log;
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (9, 2, 1, 0.9f)));
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (2, 2, 0, 0.2f)));
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (5, 2, -1, 0.5f)));
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (6, 1, 1, 0.6f)));   // stale
    // 230 bytes cannot be a whole number of four-byte floats, as 230 / 4 is 57.5, so decoding
    // fails on size whatever the bytes hold.
    library.insertRawVector (7, 2, 1, std::vector<juce::uint8> (230, 1));        // corrupt

    // With a floor of 0, file 5 drops out by quality, 6 by version and 7 by decoding. Files 2 and
    // 9 remain, in id order although 9 was stored first.
    const auto all = library.db.getGalaxyVectors (0);
    ASSERT_EQ (2u, all.size());
    EXPECT_EQ (2, all[0].first);
    EXPECT_EQ (vectorOf (0.2f), all[0].second);
    EXPECT_EQ (9, all[1].first);
    EXPECT_TRUE (log.contains ("GalaxyBlobCodec corrupt f32 blob size: 230"));

    EXPECT_EQ (1u, library.db.getGalaxyVectors (1).size());
    // Lowering the floor to -1 lets file 5 back in beside 2 and 9. The stale and the corrupt row
    // stay out at any floor.
    EXPECT_EQ (3u, library.db.getGalaxyVectors (-1).size());
    // The id read does not decode blobs, so corrupt file 7 is listed here though the vector read
    // skips it. The two results can therefore differ in size for the same floor.
    EXPECT_THAT (library.db.getGalaxyVectorFileIds (0), UnorderedElementsAre (2, 7, 9));
    EXPECT_THAT (library.db.getGalaxyVectorFileIds (1), UnorderedElementsAre (7, 9));

    // The single-row read keeps a corrupt row, with an empty vector.
    const auto corrupt = library.db.getGalaxyVector (7);
    ASSERT_NE (nullptr, corrupt);
    EXPECT_TRUE (corrupt->vector.empty());
}

TEST (CorvaneDatabaseSimilarity, StaleRowsAreCountedAndAnnounced)
{
    SimilarityLibrary library;
    EXPECT_FALSE (library.db.hasStaleGalaxyRows());
    EXPECT_EQ (0, library.db.countStaleGalaxyVectors());

    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (1, 2, 1)));
    EXPECT_FALSE (library.db.hasStaleGalaxyRows());

    // Version 2 is current, so versions 1 and 0 are both stale and the count becomes 2.
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (2, 1, 1)));
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (3, 0, 1)));
    EXPECT_TRUE (library.db.hasStaleGalaxyRows());
    EXPECT_EQ (2, library.db.countStaleGalaxyVectors());
}

TEST (CorvaneDatabaseSimilarity, FilesNeedingDataArePagedFiveHundredAtATime)
{
    SimilarityLibrary library (1200);
    // Files 1..10 are complete; 11 has a vector but no fingerprint; 12 has a
    // stale fingerprint; the rest have nothing.
    for (juce::int64 id = 1; id <= 12; ++id)
    {
        auto fingerprint = sampleFingerprint (id);
        fingerprint.version = id == 12 ? 1 : 2;
        if (id != 11)
        {
            ASSERT_TRUE (library.db.storeFingerprint (fingerprint));
        }
        // All twelve files get a current vector, so 11 and 12 can only be reported because of
        // their missing or stale fingerprint.
        ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (id, 2, 1)));
    }

    // The argument is an exclusive lower bound on the file id. Starting after 0, the page skips
    // the ten complete files and runs from 11 to 510, which is 500 ids.
    const auto first = library.db.getFilesNeedingSimilarityData (0);
    ASSERT_EQ (500u, first.size());
    EXPECT_EQ (11, first.front());
    EXPECT_EQ (12, first[1]);
    EXPECT_EQ (13, first[2]);
    EXPECT_EQ (510, first.back());

    // The last id of one page is the cursor for the next, giving 511 to 1010 and then 1011 to
    // 1200, the final 190. An empty page marks the end.
    const auto second = library.db.getFilesNeedingSimilarityData (first.back());
    ASSERT_EQ (500u, second.size());
    const auto third = library.db.getFilesNeedingSimilarityData (second.back());
    ASSERT_EQ (190u, third.size());
    EXPECT_EQ (1200, third.back());
    EXPECT_TRUE (library.db.getFilesNeedingSimilarityData (third.back()).empty());
}

TEST (CorvaneDatabaseSimilarity, TheOrphanSweepRemovesVectorAndLayoutRowsOfDeletedFiles)
{
    SimilarityLibrary library;
    ScopedLogCapture log;
    // Finding nothing to remove counts as success and writes no log line.
    EXPECT_TRUE (library.db.deleteOrphanGalaxyRows());
    EXPECT_TRUE (log.lines().empty());

    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (1, 2, 1)));
    CorvaneDatabase::GalaxyLayoutPoint a, b;
    a.fileId = 1;
    b.fileId = 2;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch ({ a, b }));
    // Rows left behind by a writer that had foreign keys off.
    library.exec ("PRAGMA foreign_keys = OFF");
    library.exec ("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (500, 2, x'00000000'), (501, 2, x'00000000')");
    library.exec ("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (500, 0, 0.5, 0.5)");
    // Turning enforcement back on does not check rows already present, so the orphans stay for the
    // sweep to find.
    library.exec ("PRAGMA foreign_keys = ON");

    EXPECT_TRUE (library.db.deleteOrphanGalaxyRows());
    // Two vectors and one layout point are added up into a single log line.
    EXPECT_EQ (1, log.count ("galaxy orphan sweep: removed 3 parentless row(s)"));
    // File 2 keeps its layout point without having a vector, because the sweep asks whether the
    // file exists and not whether the two tables match.
    EXPECT_EQ ("1|2", library.scalar ("SELECT (SELECT group_concat(file_id) FROM galaxy_vectors) || '|' || "
                                      "(SELECT COUNT(*) FROM galaxy_layout)"));
}

TEST (CorvaneDatabaseSimilarity, DeletingParentlessVectorsReturnsOnlyTheIdsWhoseRowWent)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyVector (vectorRecord (3, 2, 1)));
    library.exec ("PRAGMA foreign_keys = OFF");
    library.exec ("INSERT INTO galaxy_vectors (file_id, version, vector) VALUES (600, 2, x'00000000'), (601, 2, x'00000000')");
    library.exec ("PRAGMA foreign_keys = ON");

    // File 3 exists, so its vector stays. File 4 has no vector to delete, and 700 has neither file
    // nor row. Only 600 and 601 lose a row and are returned.
    EXPECT_THAT (library.db.deleteOrphanGalaxyVectors ({ 3, 600, 4, 700, 601 }), ElementsAre (600, 601));
    EXPECT_FALSE (library.inTransaction());
    EXPECT_EQ ("3", library.scalar ("SELECT group_concat(file_id) FROM galaxy_vectors"));

    // With no orphan among the ids nothing is deleted, and this path must not leave a transaction
    // open either.
    EXPECT_TRUE (library.db.deleteOrphanGalaxyVectors ({ 3, 4 }).empty());
    EXPECT_FALSE (library.inTransaction());
    EXPECT_TRUE (library.db.deleteOrphanGalaxyVectors ({}).empty());
}

TEST (CorvaneDatabaseSimilarity, AClosedDatabaseAnswersEmptyAndLogsNothing)
{
    ScopedLogCapture log;
    // The database is never opened, so each call below has to cope without a connection.
    CorvaneDatabase db;
    EXPECT_FALSE (db.storeFingerprint (sampleFingerprint (1)));
    EXPECT_EQ (nullptr, db.getFingerprint (1));
    EXPECT_FALSE (db.storeGalaxyVector (vectorRecord (1, 2, 1)));
    EXPECT_EQ (nullptr, db.getGalaxyVector (1));
    EXPECT_TRUE (db.getGalaxyVectors (0).empty());
    EXPECT_TRUE (db.getGalaxyVectorFileIds (0).empty());
    EXPECT_FALSE (db.hasStaleGalaxyRows());
    EXPECT_EQ (0, db.countStaleGalaxyVectors());
    EXPECT_TRUE (db.getFilesNeedingSimilarityData (0).empty());
    // This is false, while an open library with nothing to sweep returns true, so a caller can
    // tell the two apart. The stale checks above cannot: they answer false and 0 in both cases.
    EXPECT_FALSE (db.deleteOrphanGalaxyRows());
    EXPECT_TRUE (db.deleteOrphanGalaxyVectors ({ 1 }).empty());
    EXPECT_TRUE (log.lines().empty());
}
