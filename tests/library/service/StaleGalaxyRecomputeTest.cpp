// Keeping stored fingerprints and Galaxy vectors current without a rescan.

#include "ScannerTestSupport.h"

#include "library/service/StaleGalaxyRecompute.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
// A library whose rows point at real MIDI files, since a recompute reads them again from disk. The
// watched folder is the root itself, so each file that addRow writes lies inside it.
struct StaleLibrary
{
    StaleLibrary()
    {
        root = freshFolder();
        db.open (root.getChildFile ("db/Corvane_Library.db").getFullPathName());
        folderId = db.addWatchedFolder (root.getFullPathName(), "music");
    }

    /** A row for a file on disk, without similarity data. */
    juce::int64 addRow (const juce::String& name, const juce::String& classification = "melody")
    {
        // The counter shifts the first note: row 1 starts at 51, row 29 at 79, row 30 at 50, and
        // then the notes repeat. The highest note is 79 + 6 = 85, well within the MIDI range.
        const auto file = writeMidi (root, name, simpleSong (0.0, 50 + (int) (++rows % 30)));
        ScannedFileRecord record;
        record.fileName = file.getFileName();
        record.filePath = file.getFullPathName();
        record.watchedFolderId = folderId;
        record.key = "A min";
        record.tempo = 120;
        record.noteCount = 4;
        record.trackCount = 1;
        record.duration = 1.0;
        record.midiClassification = classification;
        // Size and time are taken from the file just written, so the row agrees with the disk. A
        // row that no longer does is passed over by the recompute.
        record.fileSize = file.getSize();
        record.lastModified = corvane::platform::fileModificationTimeMs (file.getFullPathName());
        return db.upsertMidiFile (record);
    }

    // Builds a vector of the version and length that the drum folder test expects of a freshly
    // built one; slot 30 holds the drum value.
    GalaxyVectorRecord vectorWithDrumValue (juce::int64 id, float drums)
    {
        GalaxyVectorRecord v;
        v.fileId = id;
        v.version = 2;
        v.vector.assign (58, 0.25f);
        v.vector[30] = drums;
        v.quality = 1;
        return v;
    }

    // A missing or too short vector gives -1, which matches neither 0 nor 1, so it cannot pass for
    // "not drums".
    float drumValue (juce::int64 id)
    {
        const auto v = db.getGalaxyVector (id);
        return v != nullptr && v->vector.size() > 30 ? v->vector[30] : -1.0f;
    }

    juce::File root;
    CorvaneDatabase db;
    juce::int64 folderId = 0;
    int rows = 0;
};

/** Counts the galaxy_vectors rows written by each committed transaction. */
struct CommitWatcher
{
    // The connection keeps the bare `this` pointer, so the watcher must stay at its address for as
    // long as the connection writes.
    explicit CommitWatcher (CorvaneDatabase& db)
    {
        db.withConnection ([this] (sqlite3* c)
        {
            // SQLite takes plain function pointers, so the lambdas capture nothing and get the
            // watcher through the context argument.
            sqlite3_update_hook (c, [] (void* self, int, const char*, const char* table, sqlite3_int64)
            {
                if (juce::String (table) == "galaxy_vectors")
                    ++static_cast<CommitWatcher*> (self)->pending;
            }, this);
            sqlite3_commit_hook (c, [] (void* self)
            {
                auto& w = *static_cast<CommitWatcher*> (self);
                // Commits that did not touch galaxy_vectors are left out, so the list holds the
                // sizes of vector batches and no zeros.
                if (w.pending > 0)
                    w.vectorWritesPerCommit.push_back (w.pending);
                w.pending = 0;
                // Zero lets the commit go ahead; any other value would turn it into a rollback.
                return 0;
            }, this);
        });
    }

    int pending = 0;
    std::vector<int> vectorWritesPerCommit;
};
} // namespace

TEST (StaleGalaxyRecompute, staleRowsAreRecomputedInBatchesOfFiveHundred)
{
    StaleLibrary library;
    for (int i = 0; i < 1200; ++i)
        ASSERT_GT (library.addRow ("f" + juce::String (i) + ".mid"), 0);

    CommitWatcher watcher (library.db);
    std::vector<juce::String> logLines;
    std::atomic<int> lastDone { 0 };
    // Keeping the highest count makes the check independent of the order in which progress reports
    // arrive.
    const int recomputed = recomputeStaleGalaxy (
        library.db, {}, [&] (int done, int) { lastDone = juce::jmax (lastDone.load(), done); },
        [&] (const juce::String& line) { logLines.push_back (line); }, false);

    EXPECT_EQ (recomputed, 1200);
    // 1200 rows make two full batches and a rest of 200. One big transaction would give { 1200 },
    // a commit per row 1200 ones.
    EXPECT_EQ (watcher.vectorWritesPerCommit, (std::vector<int> { 500, 500, 200 }));
    EXPECT_EQ (lastDone.load(), 1200);
    EXPECT_EQ (library.db.countStaleGalaxyVectors(), 0);
    EXPECT_NE (std::find (logLines.begin(), logLines.end(),
                          "[Galaxy] recomputeStaleGalaxy: recomputed 1200 stale fingerprint/vector rows"),
               logLines.end());
}

TEST (StaleGalaxyRecompute, filesChangedOnDiskWaitForTheNextScanAndCurrentRowsAreLeftAlone)
{
    StaleLibrary library;
    const auto same = library.addRow ("same.mid");
    const auto resized = library.addRow ("resized.mid");
    writeMidi (library.root, "resized.mid", simpleSong (100.0, 70)); // grows on disk after its row was written
    // Both rows now have a key marked as manual, which does not keep same.mid from being
    // recomputed.
    library.db.execSqlLogged ("UPDATE midi_files SET key = 'D maj', key_source = 'manual'");

    std::vector<juce::String> logLines;
    auto log = [&] (const juce::String& line) { logLines.push_back (line); };
    EXPECT_EQ (recomputeStaleGalaxy (library.db, {}, {}, log, false), 1);
    EXPECT_EQ (library.db.getFingerprint (same)->version, 2);
    // The skipped row gets no fingerprint at all, so it stays stale and comes up again in the next
    // call, which returns 0 for it.
    EXPECT_EQ (library.db.getFingerprint (resized), nullptr);

    // Nothing stale but the changed file: nothing recomputed, no layout.
    logLines.clear();
    EXPECT_EQ (recomputeStaleGalaxy (library.db, {}, {}, log, false), 0);
    EXPECT_TRUE (logLines.empty());

    // Forced: the count line (0) and a full layout all the same.
    EXPECT_EQ (recomputeStaleGalaxy (library.db, {}, {}, log, true), 0);
    // front() on an empty vector is undefined, so this has to stop the test. The count line comes
    // first; the layout may log more after it.
    ASSERT_FALSE (logLines.empty());
    EXPECT_EQ (logLines.front(), "[Galaxy] recomputeStaleGalaxy: recomputed 0 stale fingerprint/vector rows");
}

TEST (DrumFolderVectors, markingAFolderFlipsTheDrumValueOfItsFilesOnly)
{
    StaleLibrary library;
    const auto melody = library.addRow ("melody.mid");
    const auto drums = library.addRow ("beat.mid", "drums;bass");
    // This row has a fingerprint but no vector, so the re-extraction has to build one.
    const auto noVector = library.addRow ("fingerprint only.mid");
    library.db.storeGalaxyVector (library.vectorWithDrumValue (melody, 0.0f));
    library.db.storeGalaxyVector (library.vectorWithDrumValue (drums, 1.0f));
    MidiFingerprint fingerprint;
    fingerprint.fileId = noVector;
    fingerprint.version = 2;
    fingerprint.melodyIntervals = { 2, 2, -4 };
    library.db.storeFingerprint (fingerprint);

    std::vector<juce::String> logLines;
    auto log = [&] (const juce::String& line) { logLines.push_back (line); };

    library.db.setWatchedFolderIsDrum (library.folderId, true);
    // The result counts changed vectors, not files visited: melody goes from 0 to 1 and the
    // missing vector is built, while beat.mid already stands at 1.
    EXPECT_EQ (LibraryScanner::reextractDrumFolderVectors (library.db, {}, log), 2);
    EXPECT_EQ (library.drumValue (melody), 1.0f);
    EXPECT_EQ (library.drumValue (drums), 1.0f);
    const auto built = library.db.getGalaxyVector (noVector);
    ASSERT_NE (built, nullptr);
    // The vectors stored by hand have quality 1, so 0 shows that this one was built from the
    // fingerprint.
    EXPECT_EQ (built->quality, 0);
    EXPECT_EQ (built->version, 2);
    EXPECT_EQ (built->vector.size(), 58u);
    EXPECT_EQ (logLines.front(), "[Galaxy] Re-extracted 2 vectors for drum folder changes");

    library.db.setWatchedFolderIsDrum (library.folderId, false);
    EXPECT_EQ (LibraryScanner::reextractDrumFolderVectors (library.db, {}, log), 2) << "melody and the built vector";
    EXPECT_EQ (library.drumValue (melody), 0.0f);
    // The file's own classification keeps the value at 1 without the folder's mark, which is why
    // the count above is 2 and not 3.
    EXPECT_EQ (library.drumValue (drums), 1.0f) << "classified drums";
    // With no change of the mark in between, a repeat finds nothing to rewrite.
    EXPECT_EQ (LibraryScanner::reextractDrumFolderVectors (library.db, {}, log), 0);
}
