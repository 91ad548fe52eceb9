// The browser window's Galaxy host on a settled processor with a small
// library on disk and a stored layout: the centre view switch and the load it
// starts or drops, scope passes, the grid view's build and store, the similar
// highlight, the stack chooser, the map's hooks, showing a file in the list,
// the record a tool works on for a stack cell, and the stack's and the list's
// small actions.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/GalaxyVectorRecord.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/galaxy/cards/GalaxyStackChooser.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "support/MidiTestFiles.h"
#include "support/PoolBlocker.h"
#include "support/QuietWindowSeams.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/ScannedFileRecord.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/listarea/WelcomeMessage.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorGalaxyTest
{
using corvane::test::pumpUntil;

// Writes eight hits of note 36 on channel 10, one every 480 ticks and each held for 240, so the
// last one ends at tick 7 * 480 + 240 = 3600.
void writeTwoBars (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 8; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), beat * 480.0 + 240.0);
    }
    // The folder has to exist before the file is written, and creating it here lets callers name a
    // file in a folder that is not there yet.
    file.getParentDirectory().createDirectory();
    corvane::test::writeTrackFile (file, track);
}

// Loops/ is watched; Loops/Sub/ lies below it; loops/ (lower case) is another
// folder whose name differs from the watched one only in letter case (its
// file belongs to the watched folder Other).
class GalaxyHostWindow : public ::testing::Test
{
protected:
    // Builds the processor, then fills its library through a separate connection: two watched
    // folders and four records, each with a real file on disk. No window is opened here, so a test
    // can still store a layout or change settings that the window reads when it opens.
    GalaxyHostWindow()
    {
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        CorvaneDatabase db;
        EXPECT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        loopsId = db.addWatchedFolder (loops().getFullPathName(), "Loops");
        const auto otherId = db.addWatchedFolder (home.home().getChildFile ("Other").getFullPathName(), "Other");
        for (const char* relative : { "Loops/kick.mid", "Loops/snare.mid", "Loops/Sub/deep.mid", "loops/case.mid" })
        {
            ScannedFileRecord file;
            file.filePath = home.home().getChildFile (relative).getFullPathName();
            file.fileName = juce::File (file.filePath).getFileName();
            // The comparison is case-sensitive, so "loops/case.mid" falls through to the folder
            // Other although its path differs from Loops/ by one letter. Three files therefore
            // carry loopsId: kick, snare and, from the subfolder, deep.
            file.watchedFolderId = juce::String (relative).startsWith ("Loops/") ? loopsId : otherId;
            file.key = "C min";
            file.tempo = 120;
            writeTwoBars (juce::File (file.filePath));
            // The id is kept under the relative path, which is how the tests name a file. A result
            // of zero or less means the record was not stored, and the tests built on that id
            // would be meaningless.
            ids[relative] = db.upsertMidiFile (file);
            EXPECT_GT (ids[relative], 0) << relative;
        }
    }

    ~GalaxyHostWindow() override
    {
        // The window goes first, while the processor, the settings and the test home it works with
        // still exist. Messages left behind by its closing are then delivered before those members
        // are destroyed in turn.
        editor.reset();
        corvane::test::deliverPendingMessages();
    }

    // Runs a statement on its own short connection, beside the ones the window uses. The ASSERT
    // leaves just this helper when the database does not open; the calling test carries on with a
    // recorded failure.
    static void runSql (const juce::String& sql)
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        db.withConnection ([&] (sqlite3* c) {
            char* error = nullptr;
            EXPECT_EQ (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
            // SQLite allocates the error text and the caller has to release it with sqlite3_free.
            // After a successful statement the pointer is still null, which sqlite3_free accepts.
            sqlite3_free (error);
        });
    }

    // Reads one number straight from the library, so a test can check what was really stored and
    // not just what the window holds in memory.
    static juce::int64 scalar (const juce::String& sql)
    {
        return corvane::test::master::scalarOnLibrary (sql.toRawUTF8());
    }

    /** Layout version 3 of the four files, without grid positions; snare and
        deep share one spot. */
    void storeLayout()
    {
        // The second half of each pair is pasted into the INSERT as it stands, as the x and y
        // values. A file with id 1 at "0.2, 0.2" gives VALUES (1, 3, 0.2, 0.2), with earth_x and
        // earth_y left NULL.
        const std::pair<const char*, const char*> places[] = {
            { "Loops/kick.mid", "0.2, 0.2" }, { "Loops/snare.mid", "0.6, 0.6" },
            { "Loops/Sub/deep.mid", "0.6, 0.6" }, { "loops/case.mid", "0.8, 0.3" } };
        for (const auto& [file, xy] : places)
            runSql ("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + juce::String (ids[file])
                    + ", 3, " + xy + ")");
        // The vector count matches the four rows above. The grid size of 0 goes with the missing
        // earth positions: a window that loads this layout has to build the grid itself and store
        // it.
        runSql ("INSERT INTO galaxy_layout_meta (layout_version, vector_count, method, earth_grid_size) VALUES (3, 4, 'umap', 0)");
    }

    // Dereferences the window and its renderer without a check, so openWindow must have run first.
    GalaxyRenderer& map() { return *editor->galaxy().getGalaxyRenderer(); }

    // Asks for the loaded flag as well as the number of points, because a load that found no
    // layout also ends as loaded, with zero points.
    bool loadedPoints (size_t n) { return editor->galaxy().isGalaxyLoaded() && map().getPoints().size() == n; }

    /** Waits until every job of the Galaxy's pools has run and its messages arrived. */
    void settleGalaxy()
    {
        // The wait pumps messages while it polls, so a result that arrives can start follow-up
        // work, such as the grid build after a load. The store pool comes last because saving
        // follows the other work. A timeout ends this helper but not the test that called it.
        for (auto pool : { CorvaneBrowseEditor::Pool::galaxyLoad, CorvaneBrowseEditor::Pool::galaxyScope,
                           CorvaneBrowseEditor::Pool::galaxyStore })
            ASSERT_TRUE (pumpUntil ([&] { return editor->getPool (pool).getNumJobs() == 0; }, 30000));
        // An empty pool says that the jobs have run, not that their results have been handled;
        // those come as messages, and this call delivers the ones still queued.
        corvane::test::deliverPendingMessages();
    }

    // Opens the window at a fixed size, which also gives the map the width that the chooser test
    // relies on, and waits for the first list. The row count is the sign that the list has loaded:
    // with no folder chosen it is 4 for this library.
    void openWindow (int expectedRows)
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == expectedRows; }, 30000)) << rowsShown();
    }

    int rowsShown() const
    {
        // Before there is a window or a list model the answer is -1, which no expected row count
        // equals, so a wait on this value simply goes on.
        return editor != nullptr && editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1;
    }

    /** The id of the file shown in the selected row, or -1. */
    juce::int64 selectedRowFile() const
    {
        // Goes from the table's selected row to the record behind it, so a test sees which file is
        // really highlighted. This can differ from the list's getSelectedFileId, which may name a
        // file that has no row in the current list.
        const int row = editor->table().getFileTable().getSelectedRow (0);
        const auto* r = editor->fileList().getActiveModel()->getRow (row);
        return r != nullptr ? r->id : -1;
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }
    juce::String pathOf (const char* relative) const { return home.home().getChildFile (relative).getFullPathName(); }

    // The order of these members matters, since C++ destroys them in reverse. The home comes first
    // and so outlives the processor, whose files lie in it, and the editor comes after the
    // processor it refers to.
    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    corvane::test::QuietWindowSeams quiet;
    CorvaneSettings settings;
    // Stays null until openWindow, so a test can prepare the library and the settings first.
    std::unique_ptr<CorvaneBrowseEditor> editor;
    // Looking up a path that was not stored adds it with the id 0 instead of failing, so a
    // misspelt name shows up as a wrong id later in the test.
    std::map<juce::String, juce::int64> ids;
    juce::int64 loopsId = 0;
};

TEST_F (GalaxyHostWindow, TheCentreViewIsClampedToListOrGalaxy)
{
    openWindow (4);
    struct Case
    {
        int asked, shown;
    };
    // The order makes the second case count: 5 is cut to 1 and leaves the Galaxy in front, so -3
    // has to switch back to 0 and cannot pass just because the window started on the list. The
    // saved setting must hold the clamped number, not the one asked for.
    for (const auto c : { Case { 5, 1 }, Case { -3, 0 } })
    {
        editor->galaxy().setCenterView (c.asked);
        EXPECT_EQ (editor->galaxy().getCenterView(), c.shown) << c.asked;
        EXPECT_EQ (BrowseSettings::getBrowseCenterTab (settings), c.shown) << c.asked;
    }
}

TEST_F (GalaxyHostWindow, AMapWithoutALayoutSaysWhyItIsEmptyAndHowToFillIt)
{
    // Four files, too few for a layout: the reason with the count, and how to add more.
    openWindow (4);
    editor->galaxy().setCenterView (1);
    // A load that finds no layout still counts as loaded. Without that the wait would run into its
    // limit, and the map would have no moment at which to show the reason.
    ASSERT_TRUE (pumpUntil ([&] { return editor->galaxy().isGalaxyLoaded(); }, 30000));
    EXPECT_TRUE (map().getPoints().empty());
    EXPECT_EQ (map().getEmptyText(), "The map needs at least 50 MIDI files; this library has 4.");
    EXPECT_EQ (map().getEmptyHint(), WelcomeMessage::hintText());

    // No file at all: the map's own message, and how to add a folder.
    runSql ("DELETE FROM midi_files");
    editor->galaxy().loadGalaxyAsync();
    // Read before any message is pumped, so the old hint has to be cleared inside the
    // loadGalaxyAsync call itself and not when its result arrives.
    EXPECT_EQ (map().getEmptyHint(), juce::String()) << "a new load starts without a hint";
    settleGalaxy();
    EXPECT_EQ (map().getEmptyText(), juce::String());
    EXPECT_EQ (map().getEmptyHint(), WelcomeMessage::hintText());
}

TEST_F (GalaxyHostWindow, RevealShowsTheFileInItsOwnFolderWithoutSearchOrCollection)
{
    openWindow (4);
    struct Case
    {
        const char* file;
        bool byWatchedFolderId;   // else by the folder's path
        int rows;
    };
    // A subfolder, and a folder that differs from the watched one only in
    // letter case, are scoped by their path; the watched folder by its id.
    const Case cases[] = { { "Loops/Sub/deep.mid", false, 1 }, { "Loops/kick.mid", true, 3 }, { "loops/case.mid", false, 1 } };
    for (const auto& c : cases)
    {
        // Every round starts in the Galaxy with a search that matches none of the files and a
        // collection selected, so each thing the reveal has to clear is really set, also in the
        // later rounds where the previous reveal has already cleared it.
        editor->galaxy().setCenterView (1);
        editor->search().getSearchBox().setText ("zzz", juce::dontSendNotification);
        editor->search().onSearchSubmitted();
        editor->collections().selectCollection (ActiveCollection { 1, {} }, false);

        const auto id = ids[c.file];
        editor->galaxy().revealFileInList (id);
        EXPECT_EQ (editor->galaxy().getCenterView(), 0) << c.file;
        EXPECT_TRUE (editor->search().getSearchText().isEmpty()) << c.file;
        EXPECT_TRUE (editor->search().getSearchBox().getText().isEmpty()) << c.file;
        EXPECT_TRUE (editor->fileList().getActiveCollections().empty()) << c.file;
        const auto& scope = editor->fileList().getFolderScope();
        // This path is expected in the saved setting in all three cases, even where the live scope
        // names the folder by its id.
        const auto folder = juce::File (pathOf (c.file)).getParentDirectory().getFullPathName();
        if (c.byWatchedFolderId)
        {
            EXPECT_EQ (scope.folderIds, std::vector<juce::int64> { loopsId }) << c.file;
            EXPECT_TRUE (scope.pathPrefixes.empty()) << c.file;
        }
        else
        {
            EXPECT_TRUE (scope.folderIds.empty()) << c.file;
            EXPECT_EQ (scope.pathPrefixes, std::vector<juce::String> { folder }) << c.file;
        }
        EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), juce::StringArray { folder }) << c.file;
        // The list refills in the background, so the wait covers both the rows and the selection.
        // Loops/ gives 3 rows because deep in the subfolder shares its watched folder id; the two
        // folders scoped by path hold one file each.
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == c.rows && selectedRowFile() == id; }, 30000)) << c.file;
        EXPECT_EQ (editor->fileList().getSelectedFileId(), id);
    }
}

TEST_F (GalaxyHostWindow, AnIdTheLibraryDoesNotKnowIsLoggedAndChangesNothing)
{
    openWindow (4);
    // Starting from the Galaxy makes an unwanted effect visible, because a reveal that went
    // through would bring the list to the front and set a folder scope.
    editor->galaxy().setCenterView (1);
    corvane::test::ScopedLogCapture log;
    editor->galaxy().revealFileInList (999);
    EXPECT_EQ (log.count ("reveal skipped: db id 999 not in library"), 1);
    EXPECT_EQ (editor->galaxy().getCenterView(), 1);
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
}

TEST_F (GalaxyHostWindow, SelectingByIdKeepsAListedFileInPlaceAndRevealsAnotherOne)
{
    openWindow (4);
    editor->galaxy().revealFileInList (ids["Loops/Sub/deep.mid"]);
    ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 1; }, 30000));

    // The list is scoped to Loops/Sub/ and already shows deep, so this call just selects its row,
    // at once and without a new pass: the one path prefix is still there.
    editor->galaxy().selectFileInListById (ids["Loops/Sub/deep.mid"]);
    EXPECT_EQ (editor->fileList().getFolderScope().pathPrefixes.size(), 1u);
    EXPECT_EQ (selectedRowFile(), ids["Loops/Sub/deep.mid"]);

    // Snare lies outside the one-row list, so the call falls back to a full reveal. The scope
    // changes from the Loops/Sub/ path to the id of Loops/, and the list grows from 1 row to 3.
    editor->galaxy().selectFileInListById (ids["Loops/snare.mid"]);
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { loopsId });
    EXPECT_TRUE (pumpUntil ([&] { return rowsShown() == 3 && selectedRowFile() == ids["Loops/snare.mid"]; }, 30000));
}

TEST_F (GalaxyHostWindow, AStackCellOfADerivedFileWorksOnItsSourcesRecordAndAnyOtherCellOnItsOwnFile)
{
    openWindow (4);
    // The variation exists on disk but gets no library record, so its own path leads to nothing
    // there and the cell's id has to point to the source.
    const auto derived = loops().getChildFile ("kick_var2.mid");
    writeTwoBars (derived);

    struct Case
    {
        juce::String file;
        juce::int64 cellId;
        juce::int64 expectedId;    // -1: no target
        const char* logged;        // empty: nothing logged
    };
    const auto kick = ids["Loops/kick.mid"], snare = ids["Loops/snare.mid"];
    // Kick's id fits the name kick_var2.mid and gives kick's record. Snare's id belongs to another
    // file and 4242 to none, so both are logged and the cell's own file is used, with id 0. An id
    // of -1 names no source at all, which is normal and stays silent.
    const Case cases[] = {
        { derived.getFullPathName(), kick, kick, "" },
        { derived.getFullPathName(), snare, 0, "misses / points elsewhere, using file" },
        { derived.getFullPathName(), 4242, 0, "misses / points elsewhere, using file" },
        { derived.getFullPathName(), -1, 0, "" },
        { loops().getChildFile ("gone.mid").getFullPathName(), kick, -1, "stack tool skipped: cell file missing " },
        { loops().getFullPathName(), kick, -1, "stack tool skipped: cell file missing " },   // a folder
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedLogCapture log;
        MidiStack::Cell cell;
        cell.state = 1;
        cell.filePath = c.file;
        cell.dbId = c.cellId;
        // Key and tempo differ from the "C min" and 120 stored for every library file, so the
        // checks below can tell whether the target was filled from the cell or from a record.
        cell.key = "F# min";
        cell.tempo = 97;
        const auto target = editor->galaxy().resolveStackCellToolTarget (cell);
        const juce::String label = c.file + " " + juce::String (c.cellId);
        if (c.expectedId < 0)
        {
            EXPECT_FALSE (target.has_value()) << label;
        }
        else
        {
            ASSERT_TRUE (target.has_value()) << label;
            EXPECT_EQ (target->id, c.expectedId) << label;
            if (c.expectedId == 0)
            {
                EXPECT_EQ (target->filePath, c.file) << label;
                EXPECT_EQ (target->fileName, "kick_var2.mid") << label;
                EXPECT_EQ (target->key, "F# min") << label;
                EXPECT_EQ (target->tempo, 97) << label;
            }
            else
            {
                EXPECT_EQ (target->filePath, pathOf ("Loops/kick.mid")) << label;
            }
        }
        const juce::String logged (c.logged);
        // Where no message is expected, the count is taken over the general text "stack ", so a
        // different stack message than the ones listed in the table would fail the case too.
        EXPECT_EQ (log.count (logged.isEmpty() ? juce::String ("stack ") : logged), logged.isEmpty() ? 0 : 1) << label;
    }
}

TEST_F (GalaxyHostWindow, PlayAllStartsTheStackAndStopsItWhileAnyRowSoundsOrWaits)
{
    openWindow (4);
    auto& stack = processor->stack();
    stack.loadStackCellFromFile (0, 0, juce::File (pathOf ("Loops/kick.mid")), ids["Loops/kick.mid"], 120, {}, 0.0, 0.0);
    // A start may first wait for its launch, and this test runs no audio block that would carry it
    // out. Counting a pending launch as sounding is what lets the second call to
    // toggleStackPlayAll act as a stop.
    auto sounding = [&] { return stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch(); };
    ASSERT_FALSE (sounding());
    editor->galaxy().toggleStackPlayAll();
    EXPECT_TRUE (sounding());
    editor->galaxy().toggleStackPlayAll();
    EXPECT_FALSE (sounding());
}

TEST_F (GalaxyHostWindow, ARandomRowIsNeverTheSelectedOneAndOnlyTheListViewPicksOne)
{
    openWindow (4);
    std::set<int> picked;
    // With row 1 excluded, three rows are left. If they are equally likely, one given row is
    // missed in all 60 rounds with a chance of (2/3)^60, about 3 in 100 billion, so the check on
    // the full set below does not fail by bad luck.
    for (int i = 0; i < 60; ++i)
    {
        // The selection is put back each round, because the pick itself moves it and the excluded
        // row would otherwise change from round to round.
        editor->fileList().selectRow (1);
        editor->galaxy().pickRandomListRow();
        const int row = editor->table().getFileTable().getSelectedRow (0);
        EXPECT_NE (row, 1);
        EXPECT_EQ (editor->table().getFileTable().getNumSelectedRows(), 1);
        picked.insert (row);
    }
    EXPECT_EQ (picked, (std::set<int> { 0, 2, 3 }));

    editor->galaxy().setCenterView (1);
    // Selected again after the switch, so that an unchanged row 1 shows that the pick did nothing
    // while the Galaxy is in front.
    editor->fileList().selectRow (1);
    editor->galaxy().pickRandomListRow();
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow (0), 1);

    // A list of one row always gives that row.
    editor->galaxy().revealFileInList (ids["Loops/Sub/deep.mid"]);
    ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 1 && selectedRowFile() == ids["Loops/Sub/deep.mid"]; }, 30000));
    editor->galaxy().pickRandomListRow();
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow (0), 0);
}

//==============================================================================
// The map.

TEST_F (GalaxyHostWindow, AWindowOpeningOnASavedGridLoadsThePointsThenBuildsStoresAndShowsTheGridOnce)
{
    // The layout, the centre tab and the grid mode are all stored before the window is opened,
    // since it is the opening that restores them.
    storeLayout();
    BrowseSettings::setBrowseCenterTab (settings, 1);
    BrowseSettings::setGalaxyViewMode (settings, "grid");
    corvane::test::master::ActivityNames events;
    corvane::test::ScopedLogCapture log;
    openWindow (4);

    // The save message belongs to the last step of load, snap and store, so waiting for it covers
    // the whole chain. The log capture began before the window opened, and its counts run on
    // through the whole test.
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("[Galaxy] Earth coords saved to DB: "); }, 30000));
    settleGalaxy();
    EXPECT_TRUE (loadedPoints (4));
    EXPECT_EQ (log.count ("[Galaxy] Loaded 4 pts async, total="), 1);
    EXPECT_EQ (log.count ("[Galaxy] Grid snap: "), 1);
    EXPECT_EQ (map().getViewMode(), 1) << "the saved grid mode is entered when the positions arrive";
    EXPECT_TRUE (map().hasGridPositions());
    EXPECT_EQ (editor->galaxy().getGalaxyLayoutVersion(), 3);
    // One row per file: the grid positions were written back into the layout rows that storeLayout
    // had left without them.
    EXPECT_EQ (scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = 3 AND earth_x IS NOT NULL"), 4);
    EXPECT_GT (scalar ("SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = 3"), 0);
    EXPECT_EQ (events.count ("galaxy.mode.set"), 0) << "restoring the saved mode is no change of it";

    // A library change loads again: the stored positions come with the
    // points, so nothing is snapped a second time.
    editor->notifications().requestGalaxyReload();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("[Galaxy] Loaded 4 pts async") == 2; }, 30000));
    settleGalaxy();
    EXPECT_EQ (log.count ("[Galaxy] Grid snap: "), 1);
    EXPECT_EQ (map().getViewMode(), 1);
    EXPECT_TRUE (map().hasGridPositions());

    // A file the library placed on the map after the grid was built comes
    // without a cell: the grid is built again, so it does not sit in the
    // corner on top of another file.
    runSql ("UPDATE galaxy_layout SET earth_x = NULL, earth_y = NULL WHERE file_id = "
            + juce::String (ids["Loops/Sub/deep.mid"]));
    editor->notifications().requestGalaxyReload();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("[Galaxy] Earth coords saved to DB: ") == 2; }, 30000));
    settleGalaxy();
    EXPECT_EQ (log.count ("[Galaxy] Grid snap: "), 2);
    EXPECT_EQ (map().getViewMode(), 1);
    EXPECT_TRUE (hasAllGridPositions (map().getPoints()));
    // Snare and deep share the spot 0.6, 0.6 in the layout itself, so four distinct pairs show
    // that the snap gave every file a cell of its own. Joining both coordinates as text with six
    // decimals lets SQL count them as one value.
    EXPECT_EQ (scalar ("SELECT COUNT(DISTINCT printf('%.6f %.6f', earth_x, earth_y)) FROM galaxy_layout "
                       "WHERE layout_version = 3 AND earth_x IS NOT NULL"), 4);
}

TEST_F (GalaxyHostWindow, AGridAskedForAndLeftBeforeItsSnapArrivesIsNeitherShownNorStored)
{
    storeLayout();
    corvane::test::ScopedLogCapture log;
    openWindow (4);
    editor->galaxy().setCenterView (1);
    // The saved galaxy mode still gets grid positions, in the background.
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("[Galaxy] Earth coords saved to DB: "); }, 30000));
    settleGalaxy();
    EXPECT_EQ (map().getViewMode(), 0);

    juce::WaitableEvent release;
    std::atomic<bool> holding { false };
    // Occupies the load pool, so that the snap asked for below stays queued. The holding flag
    // shows that this job has really started before anything is queued behind it.
    editor->getPool (CorvaneBrowseEditor::Pool::galaxyLoad).addJob ([&] {
        holding = true;
        release.wait (60000);
    });
    ASSERT_TRUE (pumpUntil ([&] { return holding.load(); }, 10000));
    ASSERT_TRUE (map().onGridRequested);
    map().onGridRequested();
    // The switch comes after the request and before the release, so the snap is certain to finish
    // with the list in front.
    editor->galaxy().setCenterView (0);
    release.signal();
    settleGalaxy();
    // The snap is still computed, which makes the second message, but its result is dropped on
    // arrival: there is no second save, and the map stays in mode 0.
    EXPECT_EQ (log.count ("[Galaxy] Grid snap: "), 2);
    EXPECT_EQ (log.count ("[Galaxy] Earth coords saved to DB: "), 1);
    EXPECT_EQ (map().getViewMode(), 0);
}

TEST_F (GalaxyHostWindow, LeavingTheGalaxyDuringALoadDropsItsResultAndTheNextVisitLoadsAgain)
{
    storeLayout();
    openWindow (4);
    // The load waits behind a job the test holds.
    juce::WaitableEvent release;
    std::atomic<bool> holding { false };
    editor->getPool (CorvaneBrowseEditor::Pool::galaxyLoad).addJob ([&] {
        holding = true;
        release.wait (60000);
    });
    ASSERT_TRUE (pumpUntil ([&] { return holding.load(); }, 10000));
    // Both switches happen while the load is held back, so its result arrives after the Galaxy has
    // been left. Releasing the job any earlier could let the load finish while the map was still
    // in front.
    editor->galaxy().setCenterView (1);
    editor->galaxy().setCenterView (0);
    release.signal();
    settleGalaxy();
    EXPECT_FALSE (editor->galaxy().isGalaxyLoaded());
    EXPECT_TRUE (map().getPoints().empty());

    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
}

TEST_F (GalaxyHostWindow, ALibraryChangeWhileAScanSettlesReloadsTheShownGalaxyOnlyOnceTheScanHasSettled)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    settleGalaxy();
    corvane::test::ScopedLogCapture log;
    auto ticks = [&] {
        for (int i = 0; i < 3; ++i)   // the deferred work runs on every third tick
            editor->timerCallback();
        settleGalaxy();
    };

    // A scan's last progress "in an hour": it is settling for as long as the test runs.
    processor->library().setLastScanActivityForTesting (juce::Time::currentTimeMillis() + 3600000);
    editor->notifications().requestGalaxyReload();
    ticks();
    // The request makes the shown galaxy count as not loaded straight away, while the query itself
    // is put off and remembered as pending.
    EXPECT_FALSE (editor->galaxy().isGalaxyLoaded());
    EXPECT_TRUE (editor->galaxy().isGalaxyReloadPending());
    EXPECT_EQ (log.count ("[Galaxy] DB query"), 0);

    // One millisecond after the epoch is so long ago that the scan counts as settled, and the next
    // run of the deferred work can carry out the reload.
    processor->library().setLastScanActivityForTesting (1);
    ticks();
    EXPECT_FALSE (editor->galaxy().isGalaxyReloadPending());
    EXPECT_TRUE (loadedPoints (4));
    EXPECT_EQ (log.count ("[Galaxy] Loaded 4 pts async"), 1);
    // Another full round of ticks must not query again, which shows that the pending request was
    // used up by the first reload.
    ticks();
    EXPECT_EQ (log.count ("[Galaxy] DB query"), 1);
}

TEST_F (GalaxyHostWindow, ScopePassesShowTheFoldersFilesAndTheSearchMatchesAndTheTabAgainRunsOneWithoutALoad)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    settleGalaxy();
    EXPECT_FALSE (map().getIdSets().scopeOn);
    EXPECT_EQ (map().getVisibleCount(), 4);

    FolderScope loopsFolder;
    loopsFolder.addFolderId (loopsId);
    editor->sidebar().applyFolderSelection (loopsFolder, false);
    settleGalaxy();
    const std::set<std::int64_t> loopsFiles { ids["Loops/kick.mid"], ids["Loops/snare.mid"], ids["Loops/Sub/deep.mid"] };
    EXPECT_TRUE (map().getIdSets().scopeOn);
    EXPECT_EQ (map().getIdSets().scopeIds, loopsFiles);
    EXPECT_FALSE (map().getIdSets().idFilterOn);
    EXPECT_EQ (map().getVisibleCount(), 3);

    // The search's matches go to the id filter, beside the scope.
    editor->search().getSearchBox().setText ("kick", juce::dontSendNotification);
    editor->search().onSearchSubmitted();
    settleGalaxy();
    EXPECT_EQ (map().getIdSets().scopeIds, loopsFiles);
    EXPECT_TRUE (map().getIdSets().idFilterOn);
    EXPECT_EQ (map().getIdSets().filterIds, (std::set<std::int64_t> { ids["Loops/kick.mid"] }));
    EXPECT_EQ (map().getVisibleCount(), 1);

    corvane::test::ScopedLogCapture log;
    const auto generation = editor->galaxy().currentGalaxyLoadGeneration();
    // The Galaxy is already in front, so this stands for a click on its tab. The unchanged
    // generation and the absent query show that the loaded points are kept and just the scope is
    // worked out again.
    editor->galaxy().setCenterView (1);
    settleGalaxy();
    EXPECT_EQ (log.count ("galaxy scope: pass start (gen"), 1);
    EXPECT_EQ (log.count ("galaxy scope: pass done (gen"), 1);
    EXPECT_EQ (editor->galaxy().currentGalaxyLoadGeneration(), generation);
    EXPECT_EQ (log.count ("[Galaxy] DB query"), 0);
    EXPECT_EQ (log.count ("ui: view -> "), 0);

    // Nothing left to scope: the map shows every file again at once.
    editor->search().clearSearch();
    editor->sidebar().applyFolderSelection ({}, false);
    // Checked without waiting for the pools: with no search and no folder left there is nothing to
    // look up, so the filters are dropped within the calls themselves.
    EXPECT_FALSE (map().getIdSets().scopeOn);
    EXPECT_FALSE (map().getIdSets().idFilterOn);
    EXPECT_EQ (map().getVisibleCount(), 4);
}

TEST_F (GalaxyHostWindow, AModeChangeOfTheMapIsSavedAndRecordedOnceAndARepeatedReportRecordsNothing)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    corvane::test::master::ActivityNames events;

    map().setViewMode (1);
    EXPECT_EQ (events.count ("galaxy.mode.set"), 1);
    EXPECT_EQ (events.lastOf ("galaxy.mode.set").values, juce::StringArray { "grid" });
    EXPECT_EQ (BrowseSettings::getGalaxyViewMode (settings), "grid");
    // The map reports other view changes through the same call, so the host has to compare the
    // mode with the last one it knew before it records an event.
    editor->galaxy().galaxyViewChanged();   // the same mode reported again, as a zoom does
    EXPECT_EQ (events.count ("galaxy.mode.set"), 1);

    map().setViewMode (0);
    EXPECT_EQ (events.count ("galaxy.mode.set"), 2);
    EXPECT_EQ (BrowseSettings::getGalaxyViewMode (settings), "galaxy");
}

TEST_F (GalaxyHostWindow, AClickOnAPointSelectsAndPlaysItAndAClickOnThePlayingPointStopsIt)
{
    storeLayout();
    corvane::test::master::installSilentSynth (*processor);
    processor->audition().setAuditionOutputTarget (2, false);
    processor->prepareToPlay (44100.0, 512);
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    // What sounds once the audio thread has taken the last start or stop.
    auto sounding = [&] {
        // Each call processes an audio block, so asking for the state also moves playback on.
        // Without the block, a start or stop just requested might not show in the state yet.
        corvane::test::master::runBlock (*processor);
        const auto state = processor->audition().getPlaybackState();
        return state.active ? state.dbId : (juce::int64) -1;
    };
    const auto kick = ids["Loops/kick.mid"];

    ASSERT_TRUE (map().onFileSelected);
    map().onFileSelected (kick);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), kick);
    EXPECT_EQ (selectedRowFile(), kick);
    EXPECT_EQ (map().getSelectedFile(), kick);
    EXPECT_EQ (sounding(), kick);
    // The map's playing mark is brought up to date by this refresh and not by the click, so the
    // test runs it before it reads getPlayingFile.
    editor->audition().refreshPreviewState();
    EXPECT_EQ (map().getPlayingFile(), kick);

    map().onFileSelected (kick);
    EXPECT_EQ (sounding(), -1);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), kick) << "stopping keeps the selection";

    // Space in the Galaxy view plays and stops the file selected on the map.
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
    EXPECT_TRUE (editor->keyPressed (space));
    EXPECT_EQ (sounding(), kick);
    EXPECT_TRUE (editor->keyPressed (space));
    EXPECT_EQ (sounding(), -1);
}

TEST_F (GalaxyHostWindow, APointChosenWhileAFoldersListLoadsIsSelectedOnceItsRowsArrive)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    settleGalaxy();
    const auto snare = ids["Loops/snare.mid"];
    FolderScope loopsOnly;
    loopsOnly.addFolderId (loopsId);
    {
        // The folder's pass waits for a thread: its list is still loading
        // when the point is chosen.
        corvane::test::PoolBlocker blocked (editor->fileList().getQueryPools().getPassPool(), FileListQueryPools::passThreads);
        editor->sidebar().applyFolderSelection (loopsOnly, false);
        // Makes sure that the pass is still waiting. Had it finished already, the choice below
        // would be an ordinary click on a listed file and the test would prove nothing.
        ASSERT_TRUE (editor->fileList().getActiveEngine()->isRunning());
        map().onFileSelected (snare);
        EXPECT_EQ (editor->fileList().getSelectedFileId(), snare);
    }
    ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 3 && ! editor->fileList().getActiveEngine()->isRunning(); }, 30000));
    settleGalaxy();
    EXPECT_EQ (editor->fileList().getSelectedFileId(), snare);
    EXPECT_EQ (selectedRowFile(), snare) << "the chosen file's row is the selected one";
    EXPECT_EQ (map().getSelectedFile(), snare);

    // A pass started to reveal one file does not take the selection back
    // from a file chosen on the map while it ran, the same file included.
    for (const char* chosen : { "Loops/kick.mid", "Loops/Sub/deep.mid" })
    {
        SCOPED_TRACE (chosen);
        {
            corvane::test::PoolBlocker blocked (editor->fileList().getQueryPools().getPassPool(), FileListQueryPools::passThreads);
            editor->galaxy().revealFileInList (ids["Loops/Sub/deep.mid"]);
            ASSERT_TRUE (editor->fileList().getActiveEngine()->isRunning());
            map().onFileSelected (ids[chosen]);
        }
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 1 && ! editor->fileList().getActiveEngine()->isRunning(); }, 30000));
        settleGalaxy();
        EXPECT_EQ (editor->fileList().getSelectedFileId(), ids[chosen]);
        EXPECT_EQ (map().getSelectedFile(), ids[chosen]);
        // Only deep lies in the revealed folder's list.
        EXPECT_EQ (selectedRowFile(), juce::String (chosen) == "Loops/Sub/deep.mid" ? ids[chosen] : (juce::int64) -1);
    }
}

TEST_F (GalaxyHostWindow, TheStackChooserListsTheFilesOfASpotBesideTheClickAndGoesOnEscapeOrAResize)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    const auto snare = ids["Loops/snare.mid"], deep = ids["Loops/Sub/deep.mid"];
    const int w = map().getWidth();

    // Near the right edge it opens to the left of the click.
    editor->galaxy().showGalaxyStackChooser ({ snare, deep }, { w - 100, 50 });
    auto* chooser = editor->galaxy().getGalaxyStackChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getParentComponent(), &map());
    EXPECT_TRUE (chooser->isVisible());
    // The right edge of the chooser ends 10 pixels left of the click, as opening to the right
    // would run past the edge of the map. Downwards there is room, so y is 50 + 10 = 60.
    EXPECT_EQ (chooser->getPosition(), juce::Point<int> (w - 100 - GalaxyStackChooser::width - 10, 60));
    ASSERT_EQ (chooser->getNumRows(), 2);
    EXPECT_EQ (chooser->itemAt (0)->fileId, snare);
    EXPECT_EQ (chooser->itemAt (0)->name, "snare.mid");
    EXPECT_EQ (chooser->itemAt (0)->detail, "C min | 120 BPM");

    ASSERT_TRUE (chooser->onDismiss);
    chooser->onDismiss();
    EXPECT_FALSE (chooser->isVisible());

    editor->galaxy().showGalaxyStackChooser ({ snare, deep }, { 20, 20 });
    // Read through the pointer taken before the first dismissal: the chooser is hidden and shown
    // again, not created anew. With room on both sides it opens at 20 + 10 = 30 each way.
    EXPECT_EQ (chooser->getPosition(), juce::Point<int> (30, 30));
    editor->setSize (1100, 760);
    EXPECT_FALSE (chooser->isVisible());
}

TEST_F (GalaxyHostWindow, TheMapsHoverAndNeighbourTextsComeFromTheLibraryWithTheFileTimeFromTheDisk)
{
    storeLayout();
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    const auto kick = ids["Loops/kick.mid"];
    // The record holds no modification time, so the one in the hover text can come from nowhere
    // but the file on disk.
    ASSERT_EQ (scalar ("SELECT COALESCE(last_modified, 0) FROM midi_files WHERE id = " + juce::String (kick)), 0);

    ASSERT_TRUE (map().tooltipProvider);
    const auto hover = map().tooltipProvider (kick);
    EXPECT_EQ (hover.name, "kick.mid");
    EXPECT_EQ (hover.key, "C min");
    EXPECT_EQ (hover.bpm, 120);
    EXPECT_EQ (hover.path, pathOf ("Loops/kick.mid"));
    EXPECT_EQ (hover.modifiedMs, juce::File (pathOf ("Loops/kick.mid")).getLastModificationTime().toMilliseconds());
    EXPECT_TRUE (map().tooltipProvider (999).path.isEmpty());

    ASSERT_TRUE (map().neighbourRowProvider);
    const auto row = map().neighbourRowProvider (kick);
    EXPECT_EQ (row.name, "kick.mid");
    EXPECT_EQ (row.detail, "C min | 120 BPM");
}

TEST (GalaxyStackChooserPlacement, OpensBesideTheClickAndStaysEightPixelsInsideTheMap)
{
    const juce::Rectangle<int> chooser (264, 134);
    struct Case
    {
        juce::Point<int> click;
        juce::Rectangle<int> map;
        juce::Point<int> topLeft;
    };
    // In the second case 700 + 264 + 10 = 974 lies beyond 792, so x becomes 700 - 264 - 10 = 426.
    // In the fourth neither side has room: 150 - 264 - 10 = -124 is raised to the margin of 8. The
    // last case does the same on both axes.
    const Case cases[] = {
        { { 100, 100 }, { 800, 600 }, { 110, 110 } },
        { { 700, 100 }, { 800, 600 }, { 426, 110 } },   // x + w + 10 beyond W - 8: to the left
        { { 100, 560 }, { 800, 600 }, { 110, 416 } },   // likewise above near the bottom
        { { 150, 100 }, { 200, 600 }, { 8, 110 } },     // a map narrower than the chooser
        { { 0, 0 }, { 200, 100 }, { 8, 8 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GalaxyHost::galaxyStackChooserTopLeft (c.click, chooser, c.map), c.topLeft)
            << c.click.toString() << " in " << c.map.toString();
}

TEST_F (GalaxyHostWindow, FindSimilarHighlightsTheNeighboursOnTheMapTogglesAndFindsFilesStoredAfterANewLoad)
{
    storeLayout();
    const auto vectorFor = [] (float value) { return std::vector<float> (58, value); };
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        // Raised before each use, so the three files get vectors filled with about 0.2, 0.3 and
        // 0.4. The file case.mid gets none yet, which leaves kick with two possible neighbours.
        float value = 0.1f;
        for (const char* file : { "Loops/kick.mid", "Loops/snare.mid", "Loops/Sub/deep.mid" })
            ASSERT_TRUE (db.storeGalaxyVector ({ ids[file], 2, vectorFor (value += 0.1f), 0.0f, 0 }));
    }
    openWindow (4);
    editor->galaxy().setCenterView (1);
    ASSERT_TRUE (pumpUntil ([&] { return loadedPoints (4); }, 30000));
    corvane::test::ScopedLogCapture log;
    const auto kick = ids["Loops/kick.mid"];
    const auto centre = "neighbors for fileId " + juce::String (kick);

    editor->galaxy().highlightSimilarFiles (kick);
    settleGalaxy();
    EXPECT_TRUE (map().isSimilarHighlightOn());
    EXPECT_EQ (map().getIdSets().similarIds, (std::set<std::int64_t> { ids["Loops/snare.mid"], ids["Loops/Sub/deep.mid"] }));
    EXPECT_EQ (log.count ("[Galaxy] Similarity highlight: 2 " + centre), 1);
    EXPECT_EQ (log.count ("[Galaxy] Similarity index built: 3 vectors"), 1);

    editor->galaxy().highlightSimilarFiles (kick);
    settleGalaxy();
    EXPECT_FALSE (map().isSimilarHighlightOn());
    // Switching off still runs the search and logs it; the toggle is decided when the result is
    // applied. The same message therefore appears a second time although the highlight is now
    // gone.
    EXPECT_EQ (log.count ("[Galaxy] Similarity highlight: 2 " + centre), 2);

    // A vector stored later is found once a new load has come.
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        ASSERT_TRUE (db.storeGalaxyVector ({ ids["loops/case.mid"], 2, vectorFor (0.9f), 0.0f, 0 }));
    }
    // The similarity index is kept between searches, as the single build message above shows, and
    // this reload is what makes the next search see the new vector. Kick then has three neighbours
    // instead of two.
    editor->notifications().requestGalaxyReload();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("[Galaxy] Loaded 4 pts async") == 1; }, 30000));
    editor->galaxy().highlightSimilarFiles (kick);
    settleGalaxy();
    EXPECT_EQ (log.count ("[Galaxy] Similarity highlight: 3 " + centre), 1);

    // With the list in front the search runs and nothing is applied: the
    // highlight is not toggled off.
    editor->galaxy().highlightSimilarFiles (kick);
    // Leaves the Galaxy before messages are pumped, so the result of the search just started finds
    // the list in front.
    editor->galaxy().setCenterView (0);
    settleGalaxy();
    EXPECT_TRUE (map().isSimilarHighlightOn());
    // Two messages with 2 neighbours and one with 3 make up the total. The last search adds none,
    // since its result was not applied.
    EXPECT_EQ (log.count ("[Galaxy] Similarity highlight: "), 3);
}
} // namespace CorvaneBrowseEditorGalaxyTest
