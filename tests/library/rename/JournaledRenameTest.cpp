// Renaming library files in journaled blocks, on disk and in the database,
// and repairing what an interrupted run left behind.

#include "library/database/LibraryFixture.h"
#include "library/rename/JournaledRename.h"
#include "library/rename/RenameBlocks.h"
#include "library/rename/RenameJournal.h"
#include "platform/files/FileStamps.h"
#include "support/LogCapture.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <sqlite3.h>

namespace JournaledRenameTest
{
using namespace CorvaneRename;
using corvane::test::ScopedLogCapture;

std::vector<size_t> blockSizes (const std::vector<std::vector<size_t>>& blocks)
{
    std::vector<size_t> sizes;
    for (const auto& b : blocks)
        sizes.push_back (b.size());
    return sizes;
}

TEST (RenameBlocks, ChainsAndSwapsShareABlockAndGroupsPackUpTo200)
{
    auto chain = [] (int count, const juce::String& stem) {
        std::vector<RenameItem> items;
        for (int i = 0; i < count; ++i)   // each new name is the next file's old name
            items.push_back ({ i + 1, "/m/" + stem + juce::String (i), stem + juce::String (i + 1) });
        return items;
    };
    auto independent = [] (int count, const juce::String& stem) {
        std::vector<RenameItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back ({ i + 1, "/m/" + stem + juce::String (i), "new " + stem + juce::String (i) });
        return items;
    };
    auto joined = [] (std::vector<RenameItem> a, const std::vector<RenameItem>& b) {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    struct Case
    {
        const char* what;
        std::vector<RenameItem> items;
        std::vector<size_t> sizes;
    };
    const std::vector<Case> cases {
        { "swap", { { 1, "/m/a", "b" }, { 2, "/m/b", "a" } }, { 2 } },
        { "a chain longer than a block stays whole", chain (250, "c"), { 250 } },
        { "independent files", independent (450, "f"), { 200, 200, 50 } },
        { "two groups that together exceed a block", joined (chain (150, "p"), chain (100, "q")), { 150, 100 } },
        { "own old name", { { 1, "/m/a", "a" }, { 2, "/m/b", "c" } }, { 2 } },
    };
    for (const auto& c : cases)
    {
        const auto blocks = buildRenameBlocks (c.items);
        EXPECT_EQ (blockSizes (blocks), c.sizes) << c.what;
        size_t expected = 0;
        for (const auto& block : blocks)
            for (const auto index : block)
                EXPECT_EQ (index, expected++) << c.what << ": items keep their order";
    }

    // Groups are ordered by their first member and keep their members' order.
    const std::vector<RenameItem> interleaved { { 1, "/m/a", "x" }, { 2, "/m/b", "c" }, { 3, "/m/x", "y" }, { 4, "/m/c", "d" } };
    EXPECT_EQ (buildRenameBlocks (interleaved), (std::vector<std::vector<size_t>> { { 0, 2, 1, 3 } }));
}

TEST (RenameBlocks, TemporaryNamesStaySiblingsWithinTheNameLimit)
{
    EXPECT_EQ (makeRenameTempPath ("/m/Beat 1.mid", 2, 17), "/m/Beat 1.mid.corvane-rename-2-17");
    EXPECT_TRUE (isRenameTempPathOf ("/m/Beat 1.mid.corvane-rename-2-17", "/m/Beat 1.mid", 2));

    // A name of 250 bytes of two-byte letters: the stem is cut on a whole letter.
    juce::String longName;
    for (int i = 0; i < 125; ++i)
        longName += juce::String::charToString ((juce::juce_wchar) 0xe4);
    const auto oldPath = "/m/" + longName;
    const auto temp = makeRenameTempPath (oldPath, 3, 12345);
    const auto tempName = temp.fromLastOccurrenceOf ("/", false, false);
    EXPECT_LE (tempName.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (tempName.endsWith (".corvane-rename-3-12345"));
    EXPECT_TRUE (longName.startsWith (tempName.upToLastOccurrenceOf (".corvane-rename-", false, false)));
    EXPECT_EQ (juce::String::fromUTF8 (temp.toRawUTF8()), temp) << "no cut UTF-8 sequence";
    EXPECT_TRUE (isRenameTempPathOf (temp, oldPath, 3));

    struct Refused
    {
        const char* temp;
        const char* old;
        int block;
    };
    for (const auto& r : std::vector<Refused> {
             { "/other/a.mid.corvane-rename-1-0", "/m/a.mid", 1 },
             { "/m/a.mid.corvane-rename-2-0", "/m/a.mid", 1 },
             { "/m/b.mid.corvane-rename-1-0", "/m/a.mid", 1 },
             { "/m/a.mid.corvane-rename-1-x", "/m/a.mid", 1 },
             { "/m/a.mid", "/m/a.mid", 1 },
             { "/m/../a.mid.corvane-rename-1-0", "/m/a.mid", 1 },
             { "m/a.mid.corvane-rename-1-0", "m/a.mid", 1 },
         })
        EXPECT_FALSE (isRenameTempPathOf (r.temp, r.old, r.block)) << r.temp;
}

class RenameRun : public corvane::test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        auto root = juce::File (path).getParentDirectory();
        music = root.getChildFile ("Music");
        journal = root.getChildFile ("rename_journal");
        ASSERT_TRUE (music.createDirectory());
    }

    /** A library file whose content is its first name, so a test can tell
        where each file went, with the size and last-write time a scan
        stores (each file's time its own second). */
    juce::int64 addMidi (const juce::String& name)
    {
        // Written in place: a replacement through a temporary file would
        // not fit a name at the length limit.
        const auto file = music.getChildFile (name);
        EXPECT_TRUE (file.appendText (name, false, false, nullptr));
        return addStampedFile (file);
    }

    /** The file's row, at storedPath when the file is elsewhere now. */
    juce::int64 addStampedFile (const juce::File& file, const juce::String& storedPath = {})
    {
        static juce::int64 second = 0;
        EXPECT_TRUE (file.setLastModificationTime (juce::Time (1'600'000'000'000 + 1000 * ++second)));
        return addFile (storedPath.isEmpty() ? file.getFullPathName() : storedPath, "file_size, last_modified",
                        juce::String (file.getSize()) + ", "
                            + juce::String (corvane::platform::fileModificationTimeMs (file.getFullPathName())));
    }

    juce::String at (const juce::String& name) const { return music.getChildFile (name).getFullPathName(); }
    juce::String contentOf (const juce::String& name) const { return music.getChildFile (name).loadFileAsString(); }
    juce::String storedPath (juce::int64 id) { return scalar ("SELECT file_path FROM midi_files WHERE id = " + juce::String (id)); }
    juce::String storedName (juce::int64 id) { return scalar ("SELECT file_name FROM midi_files WHERE id = " + juce::String (id)); }

    int leftoverTemporaryFiles() const
    {
        return music.findChildFiles (juce::File::findFiles, false, "*.corvane-rename-*").size();
    }

    RenameRunResult run (const std::vector<RenameItem>& items, std::vector<int>* progress = nullptr, bool stopped = false)
    {
        std::atomic<bool> stop { stopped };
        return runBatchRenameWithJournal (items, db, journal, stop, [progress] (int done, int total) {
            if (progress != nullptr)
                progress->push_back (done), progress->push_back (total);
        });
    }

    juce::String journalText() const
    {
        juce::String all;
        for (const auto& f : journal.findChildFiles (juce::File::findFiles, false, "*.jsonl"))
            all << f.loadFileAsString();
        return all;
    }

    juce::File music, journal;
};

TEST_F (RenameRun, SwapsCyclesAndCaseOnlyRenamesReachDiskAndDatabase)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid");
    const auto x = addMidi ("x.mid"), y = addMidi ("y.mid"), z = addMidi ("z.mid");
    const auto c = addMidi ("c.mid");
    // A name at the file-name limit still gets a temporary name.
    const auto longName = juce::String::repeatedString ("L", 251) + ".mid";
    const auto l = addMidi (longName);
    const auto result = run ({ { a, at ("a.mid"), "b.mid" }, { b, at ("b.mid"), "a.mid" },
                               { x, at ("x.mid"), "y.mid" }, { y, at ("y.mid"), "z.mid" }, { z, at ("z.mid"), "x.mid" },
                               { c, at ("c.mid"), "C.mid" }, { l, at (longName), "Long.mid" } });
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    ASSERT_EQ (result.outcomes.size(), 7u);
    for (const auto& outcome : result.outcomes)
        EXPECT_EQ (outcome.state, ItemState::renamed);
    ASSERT_EQ (result.renamed.size(), 7u);
    EXPECT_EQ (result.renamed[0].oldPath, at ("a.mid"));
    EXPECT_EQ (result.renamed[0].newPath, at ("b.mid"));

    EXPECT_EQ (contentOf ("b.mid"), "a.mid");
    EXPECT_EQ (contentOf ("a.mid"), "b.mid");
    EXPECT_EQ (contentOf ("y.mid"), "x.mid");
    EXPECT_EQ (contentOf ("z.mid"), "y.mid");
    EXPECT_EQ (contentOf ("x.mid"), "z.mid");
    EXPECT_EQ (contentOf ("C.mid"), "c.mid");
    EXPECT_FALSE (music.getChildFile ("c.mid").exists());
    EXPECT_EQ (storedPath (a), at ("b.mid"));
    EXPECT_EQ (storedPath (b), at ("a.mid"));
    EXPECT_EQ (storedPath (z), at ("x.mid"));
    EXPECT_EQ (storedPath (c), at ("C.mid"));
    EXPECT_EQ (storedName (c), "C.mid");
    EXPECT_EQ (contentOf ("Long.mid"), longName);
    EXPECT_EQ (storedPath (l), at ("Long.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (journalText().endsWith ("{\"committed\":1}\n{\"done\":true}\n"));
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

TEST_F (RenameRun, ProgressIsReportedAfterEveryBlock)
{
    std::vector<RenameItem> items;
    for (int i = 0; i < 450; ++i)
    {
        const auto name = "Take " + juce::String (i) + ".mid";
        items.push_back ({ addMidi (name), at (name), "Beat " + juce::String (i) + ".mid" });
    }
    std::vector<int> progress;
    const auto before = RenameJournal::forcedFlushCount();
    const auto result = run (items, &progress);
    EXPECT_TRUE (result.error.isEmpty()) << result.error;
    EXPECT_EQ (progress, (std::vector<int> { 200, 450, 400, 450, 450, 450 }));
    EXPECT_EQ (result.renamed.size(), 450u);
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM midi_files WHERE file_name LIKE 'Beat %'"), "450");
    EXPECT_EQ (contentOf ("Beat 449.mid"), "Take 449.mid");
    // One line per file, two per block and the done line, the music folder
    // before each block's final marker and before its database update, plus
    // the new journal's folder and, as that folder is new, its parent.
    EXPECT_EQ (RenameJournal::forcedFlushCount() - before, 450u + 2 * 3 + 1 + 2 * 3 + 1 + 1);
}

TEST_F (RenameRun, AStopTakesEffectAfterTheBlockInProgress)
{
    std::vector<RenameItem> items;
    for (int i = 0; i < 250; ++i)
    {
        const auto name = "Take " + juce::String (i) + ".mid";
        items.push_back ({ addMidi (name), at (name), "Beat " + juce::String (i) + ".mid" });
    }
    std::atomic<bool> stop { false };
    ASSERT_FALSE (db.hasDurableCommits()) << "the library connection commits without a full sync";
    bool durableAtCommit = false;
    const auto result = runBatchRenameWithJournal (items, db, journal, stop, [&] (int, int) {
        durableAtCommit = db.hasDurableCommits();
        stop = true;
    });
    EXPECT_TRUE (result.error.isEmpty());
    EXPECT_TRUE (durableAtCommit) << "a committed marker follows the block's commit";
    EXPECT_EQ (result.renamed.size(), 200u);
    EXPECT_EQ (result.outcomes[199].state, ItemState::renamed);
    EXPECT_EQ (result.outcomes[200].state, ItemState::pending);
    EXPECT_EQ (result.outcomes[249].message, "stopped");
    EXPECT_EQ (contentOf ("Take 249.mid"), "Take 249.mid");
    EXPECT_EQ (storedPath (items[249].id), at ("Take 249.mid"));
    EXPECT_TRUE (journalText().endsWith ("{\"committed\":1}\n{\"done\":true}\n"));
}

TEST_F (RenameRun, AnOutsideFileAtATargetRollsTheBlockBackAndRepairLeavesIt)
{
    std::vector<RenameItem> items;
    for (int i = 0; i < 405; ++i)
    {
        const auto name = "n" + juce::String (i) + ".mid";
        items.push_back ({ addMidi (name), at (name), "m" + juce::String (i) + ".mid" });
    }
    // Block 2 holds a swap before the file whose new name a stranger holds,
    // so the rollback has to undo traded names too.
    items[200].newName = "n201.mid";
    items[201].newName = "n200.mid";
    ASSERT_TRUE (music.getChildFile ("m250.mid").replaceWithText ("stranger"));

    ScopedLogCapture log;
    const auto result = run (items);
    EXPECT_EQ (result.error, "target exists");
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& outcome = result.outcomes[i];
        const auto expected = i < 200 ? ItemState::renamed : i < 400 ? ItemState::failed : ItemState::pending;
        EXPECT_EQ (outcome.state, expected) << i;
        EXPECT_EQ (outcome.message, i < 200 ? juce::String() : juce::String ("target exists")) << i;
    }
    EXPECT_EQ (result.renamed.size(), 200u);
    EXPECT_EQ (contentOf ("m0.mid"), "n0.mid");
    for (int i : { 200, 201, 249, 250, 399, 404 })
    {
        const auto name = "n" + juce::String (i) + ".mid";
        EXPECT_EQ (contentOf (name), name);
        EXPECT_EQ (storedPath (items[(size_t) i].id), at (name));
    }
    EXPECT_FALSE (music.getChildFile ("m249.mid").exists());
    EXPECT_EQ (contentOf ("m250.mid"), "stranger");
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_FALSE (journalText().contains ("\"done\":true"));
    EXPECT_TRUE (journalText().contains ("{\"final\":2}\n{\"rollingback\":2}\n{\"rollingback\":2,\"pass\":2}\n"
                                         "{\"rolledback\":2}\n"));

    // The block reached its final marker before it was put back: the repair
    // must not take the stranger's file for the renamed one.
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 200, repaired 0"));
    EXPECT_EQ (storedPath (items[250].id), at ("n250.mid"));
    EXPECT_EQ (contentOf ("m250.mid"), "stranger");
    EXPECT_EQ (contentOf ("n250.mid"), "n250.mid");
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

// The run's wait for another writer's lock puts a folder in one file's way
// and gives up, so the block fails in the database after every file took its
// new name, and its rollback cannot move that file off its new name.
int blockTemporaryNameAndGiveUp (void* folder, int)
{
    static_cast<juce::File*> (folder)->createDirectory();
    return 0;
}

TEST_F (RenameRun, AFileTheRollbackCannotMoveOffItsNewNameLeavesTheBlockToTheRepair)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid"), c = addMidi ("c.mid");
    // a and b trade names: b's old name stays taken while c is held, so the
    // block cannot be put back until c can move.
    const std::vector<RenameItem> items { { a, at ("a.mid"), "b.mid" }, { b, at ("b.mid"), "a.mid" },
                                          { c, at ("c.mid"), "C.mid" } };
    auto obstacle = juce::File (makeRenameTempPath (at ("c.mid"), 1, 2));

    ScopedLogCapture log;
    {
        corvane::test::RawDb writer (path, false);
        writer.exec ("BEGIN IMMEDIATE");
        db.withConnection ([&obstacle] (sqlite3* connection) {
            sqlite3_busy_handler (connection, blockTemporaryNameAndGiveUp, &obstacle);
        });
        const auto result = run (items);
        db.withConnection ([] (sqlite3* connection) { sqlite3_busy_handler (connection, nullptr, nullptr); });
        writer.exec ("ROLLBACK");
        EXPECT_EQ (result.error, "database batch update failed");
    }
    EXPECT_TRUE (log.contains ("BatchRename: rollback of block 1 left to the next start: could not move back "
                               + at ("C.mid")));
    EXPECT_TRUE (journalText().endsWith ("{\"final\":1}\n{\"rollingback\":1}\n"))
        << "no second pass, not rolled back, not done: " << journalText();
    EXPECT_EQ (contentOf ("C.mid"), "c.mid");
    EXPECT_EQ (storedPath (c), at ("c.mid"));

    // The next start, with the way clear, puts every file back.
    ASSERT_TRUE (obstacle.deleteFile());
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 3, repaired 0"));
    for (const auto* name : { "a.mid", "b.mid", "c.mid" })
        EXPECT_EQ (contentOf (name), juce::String (name));
    EXPECT_FALSE (music.getChildFile ("C.mid").exists());
    EXPECT_EQ (storedPath (a), at ("a.mid"));
    EXPECT_EQ (storedPath (c), at ("c.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

TEST_F (RenameRun, ARollbackTheJournalCannotRecordIsLeftAsItIsAndTheRepairFinishesTheBlock)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid"), c = addMidi ("c.mid");
    const std::vector<RenameItem> items { { a, at ("a.mid"), "A.mid" }, { b, at ("b.mid"), "B.mid" },
                                          { c, at ("c.mid"), "C.mid" } };
    ASSERT_TRUE (music.getChildFile ("B.mid").replaceWithText ("stranger"));

    // The journal's own lines for the block and its final marker, written
    // elsewhere, give the size at which the journal is full.
    juce::int64 fullAt = 0;
    {
        RenameJournal sample (music.getSiblingFile ("sample_journal"));
        ASSERT_TRUE (sample.open());
        for (size_t i = 0; i < items.size(); ++i)
        {
            RenameJournal::Entry line;
            line.id = items[i].id;
            line.oldPath = items[i].oldPath;
            line.newPath = renameTargetPath (items[i]);
            line.tempPath = makeRenameTempPath (items[i].oldPath, 1, (int) i);
            line.block = 1;
            ASSERT_TRUE (sample.appendEntry (line));
        }
        ASSERT_TRUE (sample.appendFinal (1));
        fullAt = sample.getFile().getSize();
    }

    ScopedLogCapture log;
    {
        corvane::test::ScopedFileSizeLimit limit ((rlim_t) fullAt);
        EXPECT_EQ (run (items).error, "target exists");
    }
    EXPECT_TRUE (log.contains ("BatchRename: rollback of block 1 left to the next start: the journal cannot be written"));
    EXPECT_TRUE (journalText().endsWith ("{\"final\":1}\n")) << journalText();
    EXPECT_FALSE (journalText().contains ("rollingback"));
    EXPECT_EQ (contentOf ("A.mid"), "a.mid") << "the files stay where the failure found them";
    EXPECT_EQ (juce::File (makeRenameTempPath (at ("b.mid"), 1, 1)).loadFileAsString(), "b.mid");
    EXPECT_EQ (storedPath (a), at ("a.mid"));

    // Without a rollback marker the repair finishes the block forwards; the
    // file whose new name a stranger holds goes back to its old name.
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 3, repaired 2"));
    EXPECT_EQ (contentOf ("A.mid"), "a.mid");
    EXPECT_EQ (contentOf ("C.mid"), "c.mid");
    EXPECT_EQ (contentOf ("b.mid"), "b.mid");
    EXPECT_EQ (contentOf ("B.mid"), "stranger");
    EXPECT_EQ (storedPath (a), at ("A.mid"));
    EXPECT_EQ (storedPath (b), at ("b.mid"));
    EXPECT_EQ (storedPath (c), at ("C.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

// No new descriptor can be opened while it lives, so a folder cannot be
// opened to be forced to disk; descriptors already open go on working.
class ScopedNoNewDescriptors
{
public:
    ScopedNoNewDescriptors()
    {
        ::getrlimit (RLIMIT_NOFILE, &previous);
        const int lowestFree = ::dup (0);
        ::close (lowestFree);
        rlimit limited = previous;
        limited.rlim_cur = (rlim_t) lowestFree;
        ::setrlimit (RLIMIT_NOFILE, &limited);
    }
    ~ScopedNoNewDescriptors() { ::setrlimit (RLIMIT_NOFILE, &previous); }

    ScopedNoNewDescriptors (const ScopedNoNewDescriptors&) = delete;
    ScopedNoNewDescriptors& operator= (const ScopedNoNewDescriptors&) = delete;

private:
    rlimit previous {};
};

TEST_F (RenameRun, AFolderThatCannotBeForcedToDiskFailsTheBlockBeforeItsFinalMarker)
{
    std::vector<RenameItem> items;
    for (int i = 0; i < 201; ++i)
    {
        const auto name = "Take " + juce::String (i) + ".mid";
        items.push_back ({ addMidi (name), at (name), "Beat " + juce::String (i) + ".mid" });
    }
    std::atomic<bool> stop { false };
    std::optional<ScopedNoNewDescriptors> noDescriptors;
    // From the second block on the music folder cannot be forced to disk.
    const auto result = runBatchRenameWithJournal (items, db, journal, stop, [&] (int, int) { noDescriptors.emplace(); });
    noDescriptors.reset();

    EXPECT_EQ (result.error, "could not flush rename journal");
    EXPECT_EQ (result.renamed.size(), 200u);
    EXPECT_EQ (result.outcomes[200].state, ItemState::failed);
    EXPECT_EQ (contentOf ("Take 200.mid"), "Take 200.mid");
    EXPECT_FALSE (music.getChildFile ("Beat 200.mid").exists());
    EXPECT_EQ (storedPath (items[200].id), at ("Take 200.mid"));
    EXPECT_FALSE (journalText().contains ("{\"final\":2}"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
}

TEST_F (RenameRun, RunsThatCannotStartOrFailInTheDatabaseLeaveFilesWhereTheyWere)
{
    const auto a = addMidi ("a.mid");

    // A stop before the first block: nothing moves, the journal is finished.
    auto result = run ({ { a, at ("a.mid"), "b.mid" } }, nullptr, true);
    EXPECT_TRUE (result.error.isEmpty());
    EXPECT_EQ (result.outcomes[0].state, ItemState::pending);
    EXPECT_EQ (result.outcomes[0].message, "stopped");
    EXPECT_TRUE (journalText().contains ("{\"done\":true}"));

    // A file the database has no row for: the block's transaction fails.
    ASSERT_TRUE (music.getChildFile ("d.mid").replaceWithText ("d.mid"));
    result = run ({ { a, at ("a.mid"), "b.mid" }, { 999, at ("d.mid"), "c.mid" } });
    EXPECT_EQ (result.error, "database batch update failed");
    EXPECT_EQ (result.outcomes[1].state, ItemState::failed);
    EXPECT_EQ (result.outcomes[1].message, "database batch update failed");
    EXPECT_EQ (contentOf ("a.mid"), "a.mid");
    EXPECT_EQ (contentOf ("d.mid"), "d.mid");
    EXPECT_FALSE (music.getChildFile ("b.mid").exists());
    EXPECT_FALSE (music.getChildFile ("c.mid").exists());
    EXPECT_EQ (storedPath (a), at ("a.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);

    // A new name that is no bare file name: refused before anything is
    // journaled, while the files still carry their own names.
    const auto before = journalText();
    result = run ({ { a, at ("a.mid"), "b.mid" }, { 999, at ("d.mid"), "../c.mid" } });
    EXPECT_EQ (result.error, "file move failed");
    EXPECT_EQ (result.outcomes[0].state, ItemState::pending);
    EXPECT_EQ (result.outcomes[1].state, ItemState::failed);
    EXPECT_EQ (result.outcomes[1].message, "file move failed");
    EXPECT_EQ (journalText(), before) << "nothing journaled";
    EXPECT_EQ (contentOf ("a.mid"), "a.mid");
    EXPECT_EQ (contentOf ("d.mid"), "d.mid");
    EXPECT_EQ (leftoverTemporaryFiles(), 0);

    // A journal folder that cannot exist: nothing is touched at all.
    journal.deleteRecursively();
    ASSERT_TRUE (journal.replaceWithText ("in the way"));
    result = run ({ { a, at ("a.mid"), "b.mid" } });
    EXPECT_EQ (result.error, "could not create rename journal");
    EXPECT_EQ (result.outcomes[0].state, ItemState::pending);
    EXPECT_TRUE (result.outcomes[0].message.isEmpty());
    EXPECT_EQ (contentOf ("a.mid"), "a.mid");
}

class Repair : public RenameRun
{
protected:
    juce::String entryLine (juce::int64 id, const juce::String& oldPath, const juce::String& newPath,
                            const juce::String& tempPath, int block = 1)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("id", id);
        object->setProperty ("old", oldPath);
        object->setProperty ("new", newPath);
        object->setProperty ("temp", tempPath);
        object->setProperty ("block", block);
        return juce::JSON::toString (juce::var (object.release()), true) + "\n";
    }

    void writeJournal (const juce::String& text)
    {
        ASSERT_TRUE (journal.createDirectory());
        ASSERT_TRUE (journal.getChildFile ("1700000000000.jsonl").replaceWithText (text, false, false, "\n"));
    }
};

TEST_F (Repair, AnInterruptedFinalPhaseIsCompletedAndAnEarlierPhaseUndone)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid"), c = addMidi ("c.mid");
    // Block 1 was past its final marker: a is still at its temporary name,
    // b already has its new one. Block 2 was moving to temporary names.
    const auto tempA = makeRenameTempPath (at ("a.mid"), 1, 0), tempC = makeRenameTempPath (at ("c.mid"), 2, 2);
    ASSERT_TRUE (juce::File (at ("a.mid")).moveFileTo (juce::File (tempA)));
    ASSERT_TRUE (juce::File (at ("b.mid")).moveFileTo (juce::File (at ("B.mid"))));
    ASSERT_TRUE (juce::File (at ("c.mid")).moveFileTo (juce::File (tempC)));
    writeJournal (entryLine (a, at ("a.mid"), at ("A.mid"), tempA)
                  + entryLine (b, at ("b.mid"), at ("B.mid"), makeRenameTempPath (at ("b.mid"), 1, 1)) + "{\"final\":1}\n"
                  + entryLine (c, at ("c.mid"), at ("C.mid"), tempC, 2));

    ScopedLogCapture log;
    const auto flushesBefore = RenameJournal::forcedFlushCount();
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 3, repaired 2"));
    // The music folder before the database learns the new paths and again
    // before the journal is closed, then the journal's done line.
    EXPECT_EQ (RenameJournal::forcedFlushCount() - flushesBefore, 3u);
    EXPECT_EQ (contentOf ("A.mid"), "a.mid");
    EXPECT_EQ (contentOf ("B.mid"), "b.mid");
    EXPECT_EQ (contentOf ("c.mid"), "c.mid");
    EXPECT_EQ (storedPath (a), at ("A.mid"));
    EXPECT_EQ (storedPath (b), at ("B.mid"));
    EXPECT_EQ (storedPath (c), at ("c.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());

    EXPECT_FALSE (db.hasDurableCommits()) << "the shared connection gets its usual setting back";

    // A second start finds nothing left to do.
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 0, repaired 0"));
}

TEST_F (Repair, ABlockACrashCutShortWhileItWasPutBackIsUndone)
{
    // One block past its final marker that the run was putting back: a and
    // b trade names, c was renamed to C, and a stranger's file holds d's new
    // name (why the block failed). Each case is where the files were when
    // the process died; the journal says which pass of the rollback ran.
    struct Case
    {
        const char* what;
        const char* aAt;    // where each file's bytes are
        const char* bAt;
        const char* cAt;
        const char* dAt;
        bool secondPass;
    };
    const std::vector<Case> cases {
        { "before the first move", "b.mid", "a.mid", "C.mid", "temp", false },
        { "during the first pass", "temp", "a.mid", "C.mid", "temp", false },
        { "during the second pass", "temp", "b.mid", "c.mid", "d.mid", true },
        { "after the second pass", "a.mid", "b.mid", "c.mid", "d.mid", true },
    };
    for (const auto& c : cases)
    {
        const auto folder = music.getChildFile (c.what);
        ASSERT_TRUE (folder.createDirectory());
        auto in = [&folder] (const juce::String& name) { return folder.getChildFile (name).getFullPathName(); };
        const juce::StringArray names { "a.mid", "b.mid", "c.mid", "d.mid" };
        const juce::StringArray newNames { "b.mid", "a.mid", "C.mid", "D.mid" };
        const juce::StringArray places { c.aAt, c.bAt, c.cAt, c.dAt };
        ASSERT_TRUE (folder.getChildFile ("D.mid").replaceWithText ("stranger"));
        juce::String text;
        std::vector<juce::int64> ids;
        for (int i = 0; i < names.size(); ++i)
        {
            const auto temp = makeRenameTempPath (in (names[i]), 1, i);
            const auto place = places[i] == "temp" ? temp : in (places[i]);
            ASSERT_TRUE (juce::File (place).appendText (names[i], false, false, nullptr)) << c.what;
            ids.push_back (addStampedFile (juce::File (place), in (names[i])));
            text << entryLine (ids.back(), in (names[i]), in (newNames[i]), temp);
        }
        text << "{\"final\":1}\n{\"rollingback\":1}\n" << (c.secondPass ? "{\"rollingback\":1,\"pass\":2}\n" : "");
        journal.deleteRecursively();
        writeJournal (text);

        ScopedLogCapture log;
        repairRenameJournal (db, journal);
        EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 4, repaired 0")) << c.what;
        for (int i = 0; i < names.size(); ++i)
        {
            EXPECT_EQ (folder.getChildFile (names[i]).loadFileAsString(), names[i]) << c.what;
            EXPECT_EQ (storedPath (ids[(size_t) i]), in (names[i])) << c.what;
        }
        EXPECT_EQ (folder.getChildFile ("D.mid").loadFileAsString(), "stranger") << c.what;
        EXPECT_FALSE (folder.getChildFile ("C.mid").exists()) << c.what;
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.corvane-rename-*").size(), 0) << c.what;
        EXPECT_TRUE (RenameJournal::readJournal (journal).empty()) << c.what;
    }
}

TEST_F (Repair, AJournalClaimingMovesThatNeverHappenedMovesNothing)
{
    // a and b trade names and c is renamed to C; the journal says the block
    // reached its final marker (and, in the second case, that its rollback
    // had begun), but every file is still at its old name. Names alone
    // cannot tell this from a block whose files all reached their new
    // names; the library's size and time of each file can.
    for (const auto* tail : { "{\"final\":1}\n", "{\"final\":1}\n{\"rollingback\":1}\n" })
    {
        const auto folder = music.getChildFile (juce::String (tail).containsWholeWord ("rollingback") ? "begun" : "final");
        ASSERT_TRUE (folder.createDirectory());
        auto in = [&folder] (const juce::String& name) { return folder.getChildFile (name).getFullPathName(); };
        juce::String text;
        std::vector<juce::int64> ids;
        const juce::StringArray names { "a.mid", "bb.mid", "c.mid" }, newNames { "bb.mid", "a.mid", "C.mid" };
        for (int i = 0; i < names.size(); ++i)
        {
            const auto file = folder.getChildFile (names[i]);
            ASSERT_TRUE (file.replaceWithText (names[i]));
            ids.push_back (addStampedFile (file));
            text << entryLine (ids.back(), in (names[i]), in (newNames[i]), makeRenameTempPath (in (names[i]), 1, i));
        }
        journal.deleteRecursively();
        writeJournal (text + tail);

        ScopedLogCapture log;
        repairRenameJournal (db, journal);
        EXPECT_TRUE (log.contains ("BatchRename: repair left block 1 of 1700000000000.jsonl as it is: " + in ("bb.mid")
                                   + " holds the file that never left it"))
            << tail;
        for (int i = 0; i < names.size(); ++i)
        {
            EXPECT_EQ (folder.getChildFile (names[i]).loadFileAsString(), names[i]) << tail;
            EXPECT_EQ (storedPath (ids[(size_t) i]), in (names[i])) << tail;
        }
        EXPECT_FALSE (folder.getChildFile ("C.mid").exists()) << tail;
        EXPECT_TRUE (RenameJournal::readJournal (journal).empty()) << "nothing left to do: " << tail;
    }

    // Two files the library cannot tell apart (the same size and time): the
    // block waits, nothing moved, its journal open.
    const auto a = addMidi ("x.mid"), b = addMidi ("y.mid");
    const auto sameTime = juce::Time (1'500'000'000'000);
    for (const auto* name : { "x.mid", "y.mid" })
        ASSERT_TRUE (music.getChildFile (name).setLastModificationTime (sameTime));
    exec ("UPDATE midi_files SET last_modified = " + juce::String (corvane::platform::fileModificationTimeMs (at ("x.mid")))
          + " WHERE id IN (" + juce::String (a) + ", " + juce::String (b) + ")");
    journal.deleteRecursively();
    writeJournal (entryLine (a, at ("x.mid"), at ("y.mid"), makeRenameTempPath (at ("x.mid"), 1, 0))
                  + entryLine (b, at ("y.mid"), at ("x.mid"), makeRenameTempPath (at ("y.mid"), 1, 1))
                  + "{\"final\":1}\n{\"rollingback\":1}\n");
    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains (at ("y.mid") + " may not hold the file moved there"));
    EXPECT_EQ (contentOf ("x.mid"), "x.mid");
    EXPECT_EQ (contentOf ("y.mid"), "y.mid");
    EXPECT_EQ (RenameJournal::readJournal (journal).size(), 2u) << "still open";
}

TEST_F (Repair, ABlockBeingPutBackWaitsUntilEveryFileLeftItsNewName)
{
    // The run was putting back a block where a and b trade names and c was
    // renamed to C: a has reached its temporary name, b and c are still at
    // their new names, and a folder now sits at c's temporary name.
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid"), c = addMidi ("c.mid");
    const auto tempA = makeRenameTempPath (at ("a.mid"), 1, 0), tempB = makeRenameTempPath (at ("b.mid"), 1, 1),
               tempC = makeRenameTempPath (at ("c.mid"), 1, 2);
    ASSERT_TRUE (juce::File (at ("a.mid")).moveFileTo (juce::File (tempA)));
    ASSERT_TRUE (juce::File (at ("b.mid")).moveFileTo (juce::File (at ("a.mid"))));
    ASSERT_TRUE (juce::File (at ("c.mid")).moveFileTo (juce::File (at ("C.mid"))));
    ASSERT_TRUE (juce::File (tempC).createDirectory());
    writeJournal (entryLine (a, at ("a.mid"), at ("b.mid"), tempA) + entryLine (b, at ("b.mid"), at ("a.mid"), tempB)
                  + entryLine (c, at ("c.mid"), at ("C.mid"), tempC) + "{\"final\":1}\n{\"rollingback\":1}\n");

    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: repair could not move back " + at ("C.mid")));
    EXPECT_EQ (RenameJournal::readJournal (journal).size(), 3u) << "still open";
    EXPECT_EQ (contentOf ("C.mid"), "c.mid");
    EXPECT_EQ (storedPath (c), at ("c.mid"));

    // With the way clear, the next start puts every file back where it was.
    ASSERT_TRUE (juce::File (tempC).deleteFile());
    repairRenameJournal (db, journal);
    for (const auto* name : { "a.mid", "b.mid", "c.mid" })
        EXPECT_EQ (contentOf (name), juce::String (name));
    EXPECT_FALSE (music.getChildFile ("C.mid").exists());
    EXPECT_EQ (storedPath (a), at ("a.mid"));
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

TEST_F (Repair, ABlockPutBackPartlyRecordsItsSecondPassSoALaterStartTakesNoStrangersFile)
{
    // a and b trade names and both had reached their temporary names when
    // the run died; since then a stranger's file took the name a.mid.
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid");
    const auto tempA = makeRenameTempPath (at ("a.mid"), 1, 0), tempB = makeRenameTempPath (at ("b.mid"), 1, 1);
    ASSERT_TRUE (juce::File (at ("a.mid")).moveFileTo (juce::File (tempA)));
    ASSERT_TRUE (juce::File (at ("b.mid")).moveFileTo (juce::File (tempB)));
    ASSERT_TRUE (music.getChildFile ("a.mid").replaceWithText ("stranger"));
    writeJournal (entryLine (a, at ("a.mid"), at ("b.mid"), tempA) + entryLine (b, at ("b.mid"), at ("a.mid"), tempB)
                  + "{\"final\":1}\n{\"rollingback\":1}");   // the last line lost its line feed

    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: repair left temporary file " + tempA));
    EXPECT_EQ (contentOf ("b.mid"), "b.mid");
    const auto open = RenameJournal::readJournal (journal);
    ASSERT_EQ (open.size(), 2u) << "still open";
    EXPECT_EQ (open[0].rollback, RenameJournal::Rollback::secondPass);

    // The next start must not read b's empty temporary name as b still at
    // its new name, a.mid, and take the stranger's file for it.
    repairRenameJournal (db, journal);
    EXPECT_EQ (contentOf ("a.mid"), "stranger");
    EXPECT_EQ (contentOf ("b.mid"), "b.mid");
    EXPECT_EQ (juce::File (tempA).loadFileAsString(), "a.mid");
    EXPECT_FALSE (juce::File (tempB).exists());

    ASSERT_TRUE (music.getChildFile ("a.mid").deleteFile());
    repairRenameJournal (db, journal);
    EXPECT_EQ (contentOf ("a.mid"), "a.mid");
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

TEST_F (Repair, AFileThatCannotBePutBackKeepsItsJournalForTheNextStart)
{
    const auto a = addMidi ("a.mid");
    const auto tempA = makeRenameTempPath (at ("a.mid"), 1, 0);
    ASSERT_TRUE (juce::File (at ("a.mid")).moveFileTo (juce::File (tempA)));
    ASSERT_TRUE (music.getChildFile ("a.mid").replaceWithText ("in the way"));
    writeJournal (entryLine (a, at ("a.mid"), at ("A.mid"), tempA));

    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: repair left temporary file " + tempA));
    EXPECT_EQ (juce::File (tempA).loadFileAsString(), "a.mid");
    EXPECT_EQ (RenameJournal::readJournal (journal).size(), 1u) << "still open";

    ASSERT_TRUE (music.getChildFile ("a.mid").deleteFile());
    repairRenameJournal (db, journal);
    EXPECT_EQ (contentOf ("a.mid"), "a.mid");
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
    EXPECT_TRUE (RenameJournal::readJournal (journal).empty());
}

TEST_F (Repair, ACraftedJournalPointingOutsideTheFolderMovesNothing)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid"), c = addMidi ("c.mid");
    const auto outside = music.getSiblingFile ("Elsewhere");
    ASSERT_TRUE (outside.createDirectory());
    const auto planted = outside.getChildFile ("a.mid.corvane-rename-1-0");
    ASSERT_TRUE (planted.replaceWithText ("planted"));
    const auto bystander = music.getChildFile ("notes.txt");
    ASSERT_TRUE (bystander.replaceWithText ("bystander"));

    writeJournal (entryLine (a, at ("a.mid"), at ("A.mid"), planted.getFullPathName())            // temp elsewhere
                  + entryLine (b, at ("b.mid"), outside.getChildFile ("b.mid").getFullPathName(),
                               makeRenameTempPath (at ("b.mid"), 1, 1))                            // new elsewhere
                  + entryLine (c, at ("c.mid"), at ("C.mid"), bystander.getFullPathName())        // temp not ours
                  + "{\"final\":1}\n");
    ASSERT_TRUE (juce::File (at ("b.mid")).moveFileTo (juce::File (makeRenameTempPath (at ("b.mid"), 1, 1))));

    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_EQ (log.count ("BatchRename: repair skipped journal entry"), 3);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 0, repaired 0"));
    EXPECT_EQ (planted.loadFileAsString(), "planted");
    EXPECT_FALSE (music.getChildFile ("A.mid").exists());
    EXPECT_FALSE (outside.getChildFile ("b.mid").exists());
    EXPECT_EQ (bystander.loadFileAsString(), "bystander");
    EXPECT_FALSE (music.getChildFile ("C.mid").exists());
    EXPECT_EQ (storedPath (a), at ("a.mid"));
    EXPECT_EQ (storedPath (b), at ("b.mid"));
}

//==============================================================================
// A run killed after its final marker, while the database is held by
// another writer, then repaired at the next start.

TEST_F (Repair, ARunKilledAfterItsFinalMarkerIsFinishedAtTheNextStart)
{
    const auto a = addMidi ("a.mid"), b = addMidi ("b.mid");
    corvane::test::TestChildProcess child ("RenameChild.DISABLED_Main", "rename",
                                           { path, journal.getFullPathName(), juce::String (a), at ("a.mid"), "b.mid",
                                             juce::String (b), at ("b.mid"), "a.mid" });
    ASSERT_TRUE (child.started());
    ASSERT_TRUE (child.waitForLine ("ready").has_value());

    {
        // Hold the write lock: the child reports when its block's database
        // update has to wait for it, which is after every file has its new
        // name, and then waits as long as it lives.
        corvane::test::RawDb writer (path, false);
        writer.exec ("BEGIN IMMEDIATE");
        ASSERT_TRUE (child.sendLine ("go"));
        ASSERT_TRUE (child.waitForLine ("waiting").has_value());
        EXPECT_TRUE (journalText().contains ("{\"final\":1}"));
        EXPECT_EQ (contentOf ("b.mid"), "a.mid");
        EXPECT_EQ (contentOf ("a.mid"), "b.mid");
        child.kill();
        EXPECT_EQ (child.wait(), -SIGKILL);
        writer.exec ("ROLLBACK");
    }
    EXPECT_EQ (storedPath (a), at ("a.mid")) << "the child never committed";

    ScopedLogCapture log;
    repairRenameJournal (db, journal);
    EXPECT_TRUE (log.contains ("BatchRename: journal repair checked 2, repaired 2"));
    EXPECT_EQ (storedPath (a), at ("b.mid"));
    EXPECT_EQ (storedPath (b), at ("a.mid"));
    EXPECT_EQ (contentOf ("b.mid"), "a.mid");
    EXPECT_EQ (leftoverTemporaryFiles(), 0);
}

TEST (RenameChild, DISABLED_Main)
{
    const auto role = corvane::test::childRole();
    if (role != "rename")
        GTEST_SKIP() << "runs only as a child process of the rename tests";
    const auto args = corvane::test::childArguments();
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (args[0]));
    // The first wait for the parent's lock is reported, and then lasts until
    // the parent kills this process (or lets it go by closing its input).
    db.withConnection ([] (sqlite3* connection) {
        sqlite3_busy_handler (connection, [] (void*, int retries) {
            if (retries > 0)
                return 0;
            corvane::test::reportToParent ("waiting");
            corvane::test::waitForParentToCloseInput();
            return 0;
        }, nullptr);
    });
    std::vector<RenameItem> items;
    for (int i = 2; i + 2 < args.size(); i += 3)
        items.push_back ({ args[i].getLargeIntValue(), args[i + 1], args[i + 2] });
    corvane::test::reportToParent ("ready");
    if (! corvane::test::readLineFromParent())
        return;
    std::atomic<bool> stop { false };
    const auto result = runBatchRenameWithJournal (items, db, juce::File (args[1]), stop, {});
    corvane::test::reportToParent ("finished", result.error);
}
} // namespace JournaledRenameTest
