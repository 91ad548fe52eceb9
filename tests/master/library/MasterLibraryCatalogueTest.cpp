// The genre catalogue and its rewrite of the stored genre lists, similar
// files and random sets, saving variations, folder relocation and the close
// and reopen of the library around an import.

#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"
#include "master/state/MasterSavedState.h"

#include "foundation/CorvaneSettings.h"
#include "library/database/rules/BrowseQuery.h"
#include "registry/SessionRegistry.h"
#include "services/LegacyImportRunner.h"
#include "tools/variations/GenerationsManager.h"
#include "support/TestEnvironment.h"

namespace MasterLibraryCatalogueTest
{
using namespace corvane::test::master;

// Sets only the name; the other fields keep their defaults, which is enough for tests that compare
// genres by name and position.
GenreManager::Genre genre (const juce::String& name)
{
    GenreManager::Genre g;
    g.name = name;
    return g;
}

// Keeps the order of the names. That matters because a rewrite plan pairs the old and new lists by
// position.
std::vector<GenreManager::Genre> genres (std::initializer_list<const char*> names)
{
    std::vector<GenreManager::Genre> list;
    for (auto* name : names)
        list.push_back (genre (name));
    return list;
}

//==============================================================================
TEST (GenreRewritePlans, PairRenamesByPositionAndCollectRemovals)
{
    using Pairs = std::vector<std::pair<juce::String, juce::String>>;
    using Names = std::vector<juce::String>;
    // One editor session: the list the editor was given, the list it sent back and the names it
    // reported as deleted, followed by the plan expected from them.
    struct Case
    {
        const char* what;
        std::vector<GenreManager::Genre> received, edited;
        Names deleted;
        Pairs renames;
        Names removed;
    };
    // Reported deletions leave the received list before pairing. With B taken out of A, B, C, the
    // rest matches A, C and nothing is renamed; paired directly, B would seem renamed to C. A name
    // deleted and then added again is still in the edited list, so it is not removed. In the last
    // case B has no partner at its position, so it counts as removed although nobody reported it.
    const Case cases[] = {
        { "rename in place", genres ({ "Pop", "Rock" }), genres ({ "Pop", "Metal" }), {}, { { "Rock", "Metal" } }, {} },
        { "delete the middle one", genres ({ "A", "B", "C" }), genres ({ "A", "C" }), { "B" }, {}, { "B" } },
        { "deleted and added again", genres ({ "A", "B" }), genres ({ "A", "B" }), { "B" }, {}, {} },
        { "last one gone unreported", genres ({ "A", "B" }), genres ({ "A" }), {}, {}, { "B" } },
    };
    for (const auto& c : cases)
    {
        // Called on the class without a processor or a database: the plan depends on the three
        // lists alone.
        const auto plan = MasterLibrary::buildGenreRewritePlan (c.received, c.edited, c.deleted);
        EXPECT_EQ (plan.renames, c.renames) << c.what;
        EXPECT_EQ (plan.removedNames, c.removed) << c.what;
    }
}

TEST (GenreCatalogue, SavingTheEditorRewritesStoredListsAndCallsTheLatestDoneOnce)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // Rows 1 and 2 hold the same genres in opposite order and partly in another case, to show that
    // matching ignores case and that both end up as the same list.
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, date_added, genre, genre_source) VALUES "
                                "(1, 'a.mid', '/m/a.mid', 0, 'Rock;pop', 'manual'), "
                                "(2, 'b.mid', '/m/b.mid', 0, 'Pop;Rock', 'manual'), "
                                "(3, 'c.mid', '/m/c.mid', 0, 'Jazz', 'manual')"));
    const auto received = genres ({ "Pop", "Rock", "Jazz" });

    // The two saves must apply in order. Pop becomes Dance first, then Rock becomes Pop, so
    // "Rock;pop" ends as "Dance;Pop". The other way round, Rock would turn into Pop and then into
    // Dance as well.
    int firstDone = 0, secondDone = 0;
    // Pop becomes Dance; Jazz is deleted.
    p->library().saveGenresFromEditor (genres ({ "Dance", "Rock" }), received, { "Jazz" }, [&] { ++firstDone; });
    // A second save while the first may still run: Rock becomes Pop.
    p->library().saveGenresFromEditor (genres ({ "Dance", "Pop" }), genres ({ "Dance", "Rock" }), {}, [&] { ++secondDone; });
    ASSERT_TRUE (pumpUntil ([&] { return secondDone > 0; }));
    // The condition is never true, so this pumps for the whole time and gives a late first
    // callback the chance to show up before the counts are checked.
    pumpUntil ([] { return false; }, 300);

    EXPECT_EQ (firstDone + secondDone, 1) << "only the latest request's done function runs";
    EXPECT_EQ (textOnLibrary ("SELECT genre FROM midi_files WHERE id = 1"), "Dance;Pop");
    EXPECT_EQ (textOnLibrary ("SELECT genre FROM midi_files WHERE id = 2"), "Dance;Pop");
    // Jazz was the only genre of row 3. Its list becomes empty and its source goes from manual
    // back to auto.
    EXPECT_EQ (textOnLibrary ("SELECT genre || '|' || genre_source FROM midi_files WHERE id = 3"), "|auto");
    EXPECT_EQ (p->library().getGenreManager().getGenreNames(), juce::StringArray ("Dance", "Pop"));
    // Read through a new settings object, so the check covers what was stored and not the
    // manager's copy in memory.
    EXPECT_EQ (CorvaneSettings().getGenres().size(), 2) << "the catalogue is stored";
}

TEST (GenreCatalogue, PinningAFolderStoresItOnceWithoutTrailingSeparators)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // Replaces the whole catalogue with House. The old names are missing from the edited list and
    // need not be reported as deleted, and the done function may be empty.
    p->library().saveGenresFromEditor (genres ({ "House" }), p->library().getGenreManager().getGenres(), {}, {});
    LibraryLogCapture log;

    // Trailing separators are cut before the path is stored, so this one becomes "/music/house".
    p->library().pinFolderToGenre ("/music/house///", "House", false);
    // A trailing backslash is cut as well, and the comparison ignores case. This is the same
    // folder again, and the first spelling stays.
    p->library().pinFolderToGenre ("/MUSIC/House\\", "House", true);
    p->library().pinFolderToGenre ("/music/x", "Nope", true);
    // Nothing but separators names no folder, and the next call names no genre. Neither adds a
    // pin, as the single stored entry below shows.
    p->library().pinFolderToGenre ("///", "House", true);
    p->library().pinFolderToGenre ("/music/x", "", true);

    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE (p->library().getGenreManager().findGenre ("House"), nullptr);
    EXPECT_EQ (p->library().getGenreManager().findGenre ("House")->pinnedFolders, juce::StringArray ("/music/house"));
    EXPECT_EQ (log.count ("Pinned folder to House: /music/house (later)"), 1);
    EXPECT_EQ (log.count ("pinFolderToGenre skipped: folder already pinned to House: /MUSIC/House"), 1);
    EXPECT_EQ (log.count ("pinFolderToGenre skipped: genre not found: Nope"), 1);
}

//==============================================================================
TEST (SimilarAndRandomSets, ARandomSetStartsWithItsReferenceAndNeverRepeatsAFile)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // The reference is a bass file whose key carries a remark, so the set can match the "A minor"
    // files only if the remark is removed first.
    juce::String rows = "(1, 'ref.mid', '/m/ref.mid', 0, 'A minor (x)', 'bass')";
    int id = 1;
    // Adds ids 2 to 29, seven files per role. Even values of i (0, 2, 4, 6) give four files in A
    // minor, odd ones three in Gb major.
    for (auto* role : { "drums", "bass", "chord", "melody" })
        for (int i = 0; i < 7; ++i)
        {
            ++id;
            rows << ", (" << id << ", 'f" << id << ".mid', '/m/f" << id << ".mid', 0, '"
                 << (i % 2 == 0 ? "A minor" : "Gb major") << "', '" << role << "')";
        }
    ASSERT_TRUE (execOnLibrary (("INSERT INTO midi_files (id, file_name, file_path, date_added, key, midi_classification) VALUES "
                                 + rows).toRawUTF8()));
    ActivityNames events;

    const auto set = p->library().createRandomSet (1);
    ASSERT_FALSE (set.ids.empty());
    EXPECT_EQ (set.ids.front(), 1);
    EXPECT_EQ (set.key, "A minor") << "a remark in brackets is dropped";
    EXPECT_EQ (set.referenceName, "ref.mid");
    // Five of the seven drum files are taken. Only four of them are in A minor, so drums are
    // picked without regard to key.
    EXPECT_EQ (set.drumCount, 5);
    // The Gb major files stay out of these three roles. The total is 12 although the reference is
    // itself a bass file in A minor.
    EXPECT_EQ (set.bassCount + set.chordCount + set.melodyCount, 3 * 4) << "four keyed A minor files per role";
    EXPECT_EQ (set.scores.at (1), 1.0f);
    // Only the reference has an entry, so code that reads scores must allow for ids in the set
    // that have none.
    EXPECT_EQ (set.scores.size(), 1u) << "without fingerprints the picks are unscored";
    // A std::set drops duplicates, so equal sizes prove that no file was picked twice.
    std::set<juce::int64> unique (set.ids.begin(), set.ids.end());
    EXPECT_EQ (unique.size(), set.ids.size());
    EXPECT_EQ (events.count ("randomset.create"), 1);

    // An id that is not in the library gives an empty result, not an error.
    EXPECT_TRUE (p->library().createRandomSet (404).ids.empty());
    EXPECT_TRUE (p->library().findSimilarFiles (404, 0).empty());
    EXPECT_EQ (events.count ("similar.run"), 1);

    LibraryLogCapture log;
    // Joined at once, so the call is over before the log is read and the captured references are
    // still alive.
    std::thread ([&] { EXPECT_TRUE (p->library().createRandomSet (1).ids.empty()); }).join();
    EXPECT_EQ (log.count ("createRandomSet skipped: not on message thread"), 1);
}

//==============================================================================
TEST (SavedVariations, RepeatedNamesGetNumberedAndOnlyTheFirstSaveAddsTheRoot)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto source = home.home().getChildFile ("transforms/var.mid");
    writeSmallMidiFile (source);
    ActivityNames events;

    // The extension is cut from the name whatever its case, so all three ask for "Bass Idea". The
    // second and third get _1 and _2, and no earlier copy is overwritten.
    for (auto* name : { "Bass Idea", "Bass Idea.MID", "Bass Idea" })
    {
        EXPECT_TRUE (p->library().saveVariationToLibrary (source.getFullPathName(), name));
        // Each copy is scanned in before the next save, so the row count below does not depend on
        // timing.
        waitForScannerIdle (*p);
    }
    const auto session = p->library().getGenerationsManager().getCurrentSession();
    ASSERT_TRUE (session.isDirectory());
    for (auto* file : { "Bass Idea.mid", "Bass Idea_1.mid", "Bass Idea_2.mid" })
        EXPECT_TRUE (session.getChildFile (file).existsAsFile()) << file;
    // Three saves but one added folder: the later ones find the root already watched.
    EXPECT_EQ (events.count ("folder.add"), 1);
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files"), 3) << "every copy is scanned in";

    // A name cannot lead the copy out of the session folder.
    EXPECT_TRUE (p->library().saveVariationToLibrary (source.getFullPathName(), "../../Escape"));
    // Each slash becomes an underscore, so the name stays a single file name and its dots no
    // longer act as parent folders.
    EXPECT_TRUE (session.getChildFile (".._.._Escape.mid").existsAsFile());
    // Two levels above the session folder is where "../../Escape" would have landed had it been
    // used as a path.
    EXPECT_FALSE (session.getParentDirectory().getParentDirectory().getChildFile ("Escape.mid").exists());

    LibraryLogCapture log;
    // A folder is no valid source, nor is the empty path below. Both are refused with the same log
    // line, hence the count of two.
    EXPECT_FALSE (p->library().saveVariationToLibrary (source.getParentDirectory().getFullPathName(), "x"));
    EXPECT_FALSE (p->library().saveVariationToLibrary ({}, "x"));
    EXPECT_EQ (log.count ("saveVariationToLibrary: source not found: "), 2);
}

/** The paths of the library files a search for text finds. */
juce::StringArray searchLibrary (const juce::String& text)
{
    // Opens the library file through a database object of its own, so a result shows what is
    // stored, not what the processor holds. A failed open returns an empty list, which looks the
    // same as no match.
    CorvaneDatabase db;
    juce::StringArray paths;
    if (! db.open (libraryPath()))
        return paths;
    BrowseQuery query;
    query.text = text;
    for (const auto& row : db.browseMidiFiles (query))
        paths.add (row.filePath);
    return paths;
}

TEST (SavedVariations, ARootInsideAWatchedFolderIsScannedAsPartOfThatFolderAndStaysAfterARestart)
{
    corvane::test::ScopedTestHome home;
    // Watching the parent of the generations root puts the root inside a watched folder before the
    // first save.
    const auto music = getGenerationsRoot().getParentDirectory();
    ASSERT_TRUE (music.createDirectory());
    const auto source = home.home().getChildFile ("transforms/var.mid");
    writeSmallMidiFile (source);
    // Declared outside the block because the path is needed after the restart. The end of the
    // block destroys the first processor, so the second one starts from what is on disk.
    juce::File saved;
    {
        auto p = makeSettledLibraryProcessor();
        ASSERT_EQ (p->library().addWatchedFolder (music).status, 0);
        ASSERT_TRUE (waitForScannerIdle (*p));
        // Only one folder is watched here, so the query needs no filter. The id is compared as
        // text below because textOnLibrary returns a string.
        const auto musicId = scalarOnLibrary ("SELECT id FROM watched_folders");
        LibraryLogCapture log;

        EXPECT_TRUE (p->library().saveVariationToLibrary (source.getFullPathName(), "Sunrise Lead"));
        saved = p->library().getGenerationsManager().getCurrentSession().getChildFile ("Sunrise Lead.mid");
        ASSERT_TRUE (saved.existsAsFile());
        ASSERT_TRUE (waitForScannerIdle (*p));

        EXPECT_EQ (searchLibrary ("Sunrise"), juce::StringArray (saved.getFullPathName()))
            << "found by a search right after the save";
        EXPECT_EQ (textOnLibrary ("SELECT watched_folder_id FROM midi_files WHERE file_name = 'Sunrise Lead.mid'"),
                   juce::String (musicId))
            << "a file of the watched folder that holds the root";
        EXPECT_EQ (log.count ("root not auto-scanned"), 0);
        // Still one row: the save found the root covered by its parent and added no watch of its
        // own.
        EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM watched_folders"), 1) << "the root is not watched twice";
    }
    auto restarted = makeSettledLibraryProcessor();
    ASSERT_TRUE (waitForScannerIdle (*restarted));
    EXPECT_EQ (searchLibrary ("Sunrise"), juce::StringArray (saved.getFullPathName())) << "and after a restart";
}

//==============================================================================
TEST (FolderRelocation, ASecondRadudeHoldingMaintenanceGetsBusyAtOnce)
{
    corvane::test::ScopedTestHome home;
    auto first = makeSettledLibraryProcessor();
    auto second = makeLibraryProcessor();
    // The first processor must own maintenance before the second one asks, otherwise there would
    // be nothing to be refused for.
    first->routing().ensureMasterSlotAndHeartbeat();
    ASSERT_TRUE (first->registry().isMaintenanceOwner());

    std::vector<MasterLibrary::RelocateResult> results;
    second->library().relocateFoldersAsync ({ { 1, "/old", "/new" } },
                                  [&] (const MasterLibrary::RelocateResult& r) { results.push_back (r); });
    // Checked without pumping the message loop: the refusal reaches the callback inside the call
    // itself. Callers must therefore be ready for an answer before relocateFoldersAsync returns.
    ASSERT_EQ (results.size(), 1u) << "answered before returning";
    EXPECT_FALSE (results[0].ok);
    EXPECT_EQ (results[0].code, "maintenance-busy");
    EXPECT_EQ (results[0].message, "library is temporarily locked by maintenance, please retry");

    second->library().relocateFoldersAsync ({}, [&] (const auto& r) { results.push_back (r); });
    // Pumps long enough for a queued answer to arrive, so the unchanged count means that none was
    // sent. A caller must not wait for an answer to an empty plan.
    pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (results.size(), 1u) << "an empty plan is never answered";
    first->routing().stopMasterHeartbeat();
    first->routing().releaseMasterSlot();
}

TEST (FolderRelocation, MovesFoldersAndFilesInOneGoAndGivesMaintenanceBack)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    // The folders exist only as database rows, so the move shown here is a rewrite of stored paths
    // and copies no files.
    ASSERT_TRUE (execOnLibrary ("INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES "
                                "(1, '/old/a', 'a', 0), (2, '/old/b', 'b', 0)"));
    // The second file lies in a subfolder. Its path must keep the "s/" part when the folder in
    // front of it changes from /old/b to /new/b.
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, relative_path, watched_folder_id, date_added) VALUES "
                                "(1, 'x.mid', '/old/a/x.mid', 'x.mid', 1, 0), (2, 'y.mid', '/old/b/s/y.mid', 's/y.mid', 2, 0)"));
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });

    std::vector<MasterLibrary::RelocateResult> results;
    auto collect = [&] (const MasterLibrary::RelocateResult& r) { results.push_back (r); };
    p->library().relocateFoldersAsync ({ { 1, "/old/a", "/new/a" }, { 2, "/old/b", "/new/b" } }, collect);
    ASSERT_TRUE (pumpUntil ([&] { return results.size() == 1; }));
    EXPECT_TRUE (results[0].ok) << results[0].code << " " << results[0].message;
    EXPECT_EQ (results[0].relinkedFiles, 2);
    // The inner query sorts by id, so the joined paths come in a fixed order for the comparison.
    EXPECT_EQ (textOnLibrary ("SELECT group_concat(file_path, ',') FROM (SELECT file_path FROM midi_files ORDER BY id)"),
               "/new/a/x.mid,/new/b/s/y.mid");
    // One notice for the whole plan, not one per folder or file.
    EXPECT_EQ (notices, 1);
    EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim());

    // A plan the check refuses changes nothing and announces nothing.
    p->library().relocateFoldersAsync ({ { 1, "/new/a", "/x" }, { 1, "/new/a", "/y" } }, collect);
    // The plan names folder 1 twice with different targets, so it has no clear meaning and is
    // refused as a whole.
    ASSERT_TRUE (pumpUntil ([&] { return results.size() == 2; }));
    EXPECT_FALSE (results[1].ok);
    EXPECT_TRUE (results[1].code.isNotEmpty());
    EXPECT_EQ (notices, 1);
    // The path from the first move is still there, so neither of the two targets was applied.
    EXPECT_EQ (textOnLibrary ("SELECT folder_path FROM watched_folders WHERE id = 1"), "/new/a");

    std::vector<MasterLibrary::RelocateProbeResult> probes;
    p->library().probeRelocateAsync (1, "", 0, [&] (const auto& r) { probes.push_back (r); });
    ASSERT_TRUE (pumpUntil ([&] { return probes.size() == 1; }));
    // The probe counts as run even though it sampled no file, so a caller has to look at both
    // fields.
    EXPECT_TRUE (probes[0].ran);
    EXPECT_EQ (probes[0].sampled, 0);
}

//==============================================================================
/** Answers like the real runner: refuses while busy, else remembers the run. */
struct FakeRunner final : BatchRenameRunner
{
    // The progress function and the stop flag are ignored, and the completion of an accepted run
    // is dropped. Such a run never ends by itself: busy stays true for the rest of the test.
    bool start (std::vector<Item> items, Progress, Completion completion, std::shared_ptr<std::atomic<bool>>) override
    {
        if (busy)
        {
            Result refused;
            refused.error = "busy";
            // A refusal is reported twice, through the completion and then through the return
            // value, so a caller should act on only one of them.
            completion (refused);
            return false;
        }
        busy = true;
        started = std::move (items);
        return true;
    }
    bool isBusy() const override { return busy; }
    void requestStop() override { stopRequested = true; }

    bool busy = false, stopRequested = false;
    std::vector<Item> started;
};

TEST (BatchRenameService, WithoutARunnerEveryRunIsAnsweredBusy)
{
    corvane::test::ScopedTestHome home;
    // A library that cannot start leaves the processor without a runner.
    ASSERT_TRUE (getLibraryDatabaseFile (getAppDataRoot()).createDirectory());
    // A folder now stands where the database file belongs, so the library cannot be opened.
    auto p = makeLibraryProcessor();
    std::vector<juce::String> errors;
    EXPECT_FALSE (p->library().runBatchRename ({ { 1, "/m/a.mid", "b.mid" } }, {},
                                     [&] (const BatchRenameRunner::Result& r) { errors.push_back (r.error); }));
    // The answer is there without pumping: with no runner, the completion is called before
    // runBatchRename returns.
    EXPECT_EQ (errors, (std::vector<juce::String> { "busy" }));
    EXPECT_FALSE (p->library().isBatchRenameRunning());
    // There is nothing to stop here; the call only has to return quietly.
    p->library().requestBatchRenameStop();

    auto runner = std::make_unique<FakeRunner>();
    // Ownership moves to the library on the next line. The plain pointer stays valid as long as
    // the library keeps this runner.
    auto* fake = runner.get();
    p->library().setBatchRenameRunner (std::move (runner));
    EXPECT_TRUE (p->library().runBatchRename ({ { 1, "/m/a.mid", "b.mid" } }, {}, [&] (const auto& r) { errors.push_back (r.error); }));
    EXPECT_TRUE (p->library().isBatchRenameRunning());
    EXPECT_FALSE (p->library().runBatchRename ({ { 2, "/m/c.mid", "d.mid" } }, {}, [&] (const auto& r) { errors.push_back (r.error); }));
    // One answer from the run without a runner and one from the refused run. The accepted run in
    // between has not answered.
    EXPECT_EQ (errors.size(), 2u);
    EXPECT_EQ (errors.back(), "busy");
    // Still the items of the first run: the refused one did not replace them.
    ASSERT_EQ (fake->started.size(), 1u);
    p->library().requestBatchRenameStop();
    EXPECT_TRUE (fake->stopRequested);
}

TEST (BatchRenameService, StackCellsFollowOnlyTheFilesThatWereRenamed)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto folder = home.home().getChildFile ("Loops");
    const auto a = folder.getChildFile ("a.mid"), c = folder.getChildFile ("c.mid");
    writeSmallMidiFile (a);
    writeSmallMidiFile (c);

    MasterSavedState::StateRestoreJob job;
    // The job is built by hand, so it needs its own flag, here one that signals no shutdown.
    job.shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    auto cellFor = [] (const juce::File& file, juce::int64 id) {
        MidiStack::Cell cell;
        cell.state = 1;
        cell.filePath = file.getFullPathName();
        cell.dbId = id;
        return cell;
    };
    // File a sits in two cells and file c in one, so the test covers every cell of a renamed file
    // as well as a file whose rename fails.
    job.model.setCell (1, 0, cellFor (a, 11));
    job.model.setCell (3, 2, cellFor (a, 11));
    job.model.setCell (2, 1, cellFor (c, 12));
    // Loads the prepared model into the stack the way a restored session would, so no launch or
    // user action is needed to fill the cells.
    p->savedState().stateRestore (job);
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });
    ActivityNames events;
    LibraryLogCapture log;

    BatchRenameRunner::Result result;
    // Results and requests are paired by position. Code 0 means renamed and any other code failed,
    // so these four give 3 renamed and 1 failed. Only the second, file c, fails.
    result.items = { { 0, {} }, { 2, "target exists" }, { 0, {} }, { 0, {} } };
    // Calls the end-of-run handler directly, with no runner and no change on disk. Ids 13 and 14
    // are in no cell: they count in the totals but touch nothing in the stack.
    p->library().onBatchRenameFinished (result, { { 11, a.getFullPathName(), "A1.mid" }, { 12, c.getFullPathName(), "C1.mid" },
                                        { 13, "/m/x.mid", "x1.mid" }, { 14, "/m/y.mid", "y1.mid" } });

    const auto model = p->stack().getStackModelCopy();
    // The new path is the old folder plus the new name, and both cells that hold the file get it.
    EXPECT_EQ (model.cellAt (1, 0).filePath, folder.getChildFile ("A1.mid").getFullPathName());
    EXPECT_EQ (model.cellAt (3, 2).filePath, folder.getChildFile ("A1.mid").getFullPathName());
    EXPECT_EQ (model.cellAt (2, 1).filePath, c.getFullPathName()) << "a failed rename keeps its path";
    EXPECT_EQ (notices, 1);
    EXPECT_EQ (log.count ("BatchRename: renamed 3, failed 1"), 1);
    EXPECT_FALSE (log.contains ("error:"));
    const auto event = events.lastOf ("file.rename.batch");
    // The event lists the renamed files first, then the failed ones.
    EXPECT_EQ (event.values, juce::StringArray ("3", "1"));

    result.error = "journal write failed";
    p->library().onBatchRenameFinished (result, {});
    // The request list was empty this time, yet the counts are the same: they come from the
    // result's items. The error is added to the line and does not replace them.
    EXPECT_EQ (log.count ("BatchRename: renamed 3, failed 1, error: journal write failed"), 1);
}

//==============================================================================
TEST (LegacyImportLibrary, CloseLetsGoOfEverythingAndReopenKeepsMaintenanceForTheRecompute)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    int notices = 0;
    p->library().setLibraryContentChangedCallback ([&] { ++notices; });
    LibraryLogCapture log;

    // The library is closed while maintenance is held, as for an import, so that the reopen has an
    // ownership to hand on to the recompute.
    ASSERT_TRUE (p->library().claimMaintenance());
    p->library().closeLibraryForLegacyImport();
    // Closing twice is allowed. The second call logs its line as well, which makes the count two.
    p->library().closeLibraryForLegacyImport();
    EXPECT_EQ (p->library().getLibraryScanner(), nullptr);
    EXPECT_EQ (log.count ("legacy import: scanner stopped and plugin database closed"), 2);
    // With the database closed, a query returns an empty list and logs that it was skipped. An
    // empty list alone does not prove that nothing is watched.
    EXPECT_TRUE (p->library().getWatchedFolders().empty());
    EXPECT_EQ (log.count ("getWatchedFolders skipped: database not ready"), 1);

    // Passing true makes the reopen queue the galaxy recompute, which then holds maintenance until
    // it is done.
    EXPECT_TRUE (p->library().reopenLibraryAfterLegacyImport (true));
    EXPECT_NE (p->library().getLibraryScanner(), nullptr);
    // A copy, so lines logged later by the recompute cannot disturb the two iterators taken from
    // it.
    const auto lines = log.lines();
    const auto queued = std::find_if (lines.begin(), lines.end(), [] (const juce::String& l) {
        return l.contains ("legacy import: galaxy recompute queued (missing/stale vectors -> holds maintenance until done)");
    });
    const auto reopened = std::find_if (lines.begin(), lines.end(), [] (const juce::String& l) {
        return l.contains ("legacy import: plugin database runtime reopened");
    });
    // Both lines must be found before their positions are compared, since a missing one would
    // yield the end iterator.
    ASSERT_NE (queued, lines.end());
    ASSERT_NE (reopened, lines.end());
    // The recompute has to be queued before the library counts as reopened. Otherwise there would
    // be a moment in which maintenance had no holder and other work could claim it.
    EXPECT_LT (queued, reopened);
    EXPECT_GE (notices, 1);
    EXPECT_TRUE (p->registry().isMaintenanceOwnerNoClaim()) << "the reopened library keeps the import's maintenance";

    // The recompute finishes in the background and its end arrives through the message loop, hence
    // the pumping with a long limit.
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("legacy import: recompute finished -> maintenance released"); }, 30000));
    EXPECT_FALSE (p->registry().isMaintenanceOwnerNoClaim());

    // Called from a second thread, the reopen answers false. The join keeps the processor alive
    // until the call has returned.
    std::thread ([&] { EXPECT_FALSE (p->library().reopenLibraryAfterLegacyImport (false)); }).join();
}

TEST (LegacyImportLibrary, AnImportThroughTheRunnerClosesAndReopensTheProcessorsLibrary)
{
    corvane::test::ScopedTestHome home;
    auto p = makeSettledLibraryProcessor();
    const auto legacy = home.home().getChildFile ("legacy");
    ASSERT_TRUE (legacy.getChildFile ("db").createDirectory());
    // Plain text is enough: the import step is replaced below and does not read the file. It only
    // has to exist at the place where the runner looks.
    ASSERT_TRUE (legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("old library"));
    LibraryLogCapture log;

    // The runner works on the processor's library, so it is declared after the processor and
    // destroyed before it.
    LegacyImportRunner runner (p->library(), legacy);
    // Atomic because the import step may run on a worker thread while this one pumps messages.
    std::atomic<bool> importerRan { false };
    runner.setDatabaseImportForTesting ([&] (const juce::String&, const juce::String&, const auto&, const auto&) {
        importerRan = true;
        return std::make_pair (0, juce::String());
    });
    bool finished = false;
    ASSERT_TRUE (runner.start (false, nullptr, {}, [&] (const LegacyImportOutcome&) { finished = true; }));
    // Checked straight after start(), without pumping in between, so the library must have been
    // closed inside that call.
    EXPECT_EQ (p->library().getLibraryScanner(), nullptr) << "the library is let go before the work starts";
    EXPECT_FALSE (p->library().isDatabaseReady());

    ASSERT_TRUE (pumpUntil ([&] { return finished; }));
    EXPECT_TRUE (importerRan.load());
    EXPECT_TRUE (p->library().isDatabaseReady());
    EXPECT_NE (p->library().getLibraryScanner(), nullptr);
    EXPECT_TRUE (log.contains ("legacy import: plugin database runtime reopened"));
    // The end of the import is not the end of its maintenance. The recompute queued by the reopen
    // still holds it, so this needs a wait of its own.
    ASSERT_TRUE (pumpUntil ([&] { return ! p->registry().isMaintenanceOwnerNoClaim(); }, 30000))
        << "maintenance is given back once the recompute has ended";
}
} // namespace MasterLibraryCatalogueTest
