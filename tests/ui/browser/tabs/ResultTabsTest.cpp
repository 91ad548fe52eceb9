// The result tabs in the browser window over a real library in a temporary
// data root: closing, the saved form across a restart, switching back
// without a query, and the rules of the pure tab operations.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/ResultTabs.h"
#include "ui/browser/tabs/TabState.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/PoolBlocker.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/SavedBrowseTab.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/listarea/SimilarListRanking.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/inspector/strips/StatusBanner.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace
{
using corvane::test::pumpUntil;

/** `count` files "file 00000".. in one watched folder of the data root's library. */
void makeLibrary (int count)
{
    // The processor and the window work on the library at this same path. A failed ASSERT leaves
    // this function only; the caller goes on.
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        // One transaction for all rows. Without it SQLite would commit, and sync to disk, once for
        // each insert.
        sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
        // The folder comes first, as each file row below refers to it by the id 1.
        sqlite3_exec (c, "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
                         "VALUES (1, '/lib/f1', 'f1', 0, 1)",
                      nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added) VALUES (?,?,1,0)",
                            -1, &s, nullptr);
        for (int i = 0; i < count; ++i)
        {
            // Five digits with leading zeros make the order by name the order by number. Ids start
            // at 1 and names at 0, so id 1 is "file 00000" and id 40 is "file 00039". Many
            // expectations below depend on this.
            const auto name = juce::String::formatted ("file %05d", i);
            const auto path = "/lib/f1/" + name + ".mid";
            // A statement that has been stepped must be reset before new values are bound, or
            // SQLite refuses the binding. On the first round this changes nothing.
            sqlite3_reset (s);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the statement does not depend on
            // strings that end with this loop round.
            sqlite3_bind_text (s, 1, name.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text (s, 2, path.toRawUTF8(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ (sqlite3_step (s), SQLITE_DONE) << sqlite3_errmsg (c);
        }
        sqlite3_finalize (s);
        sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr);
    });
}

// With the defaults, a kind alone is enough. Tests that want all files pass a default-constructed
// ActiveCollection instead.
ActiveCollection collection (int kind, const juce::String& param = {}, int tempoIdx = 0)
{
    ActiveCollection c;
    c.kind = kind;
    c.param = param;
    c.tempoIdx = tempoIdx;
    return c;
}

using corvane::test::PoolBlocker;

/** Another connection holding the library file for itself (the processor
    lets go of its own first, and the window of those its file list keeps
    between passes, as a file that one of them holds open cannot be taken). */
struct LibraryLock
{
    LibraryLock (CorvaneMasterProcessor& processor, CorvaneBrowseEditor& window)
    {
        processor.library().closeLibraryForLegacyImport();
        window.fileList().getQueryPools().closePageConnection();
        const auto path = getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName();
        EXPECT_EQ (sqlite3_open (path.toRawUTF8(), &holder), SQLITE_OK);
        // The count pass that follows the window's first rows may still be
        // reading (slowly on a loaded or instrumented run): wait for it.
        sqlite3_busy_timeout (holder, 30000);
        EXPECT_EQ (sqlite3_exec (holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM midi_files;",
                                 nullptr, nullptr, nullptr),
                   SQLITE_OK)
            << sqlite3_errmsg (holder);
    }
    ~LibraryLock() { release(); }
    // May be called early by a test; the null check then leaves nothing for the destructor to do.
    void release()
    {
        if (holder == nullptr)
            return;
        sqlite3_exec (holder, "COMMIT", nullptr, nullptr, nullptr);
        // In exclusive locking mode a COMMIT does not give up the file lock. Closing the
        // connection does, so both steps are needed before the library is free again.
        sqlite3_close (holder);
        holder = nullptr;
    }
    sqlite3* holder = nullptr;
};

/** Gives the library files of `ids` a real one-bar MIDI file each. */
void makeFilesPlayable (std::initializer_list<juce::int64> ids)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    // At 480 ticks per quarter note a bar of four quarters has 1920 ticks. The note ends at 1900,
    // just inside the first bar.
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 1900.0);
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (480);
    midiFile.addTrack (track);
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName()));
    for (const auto id : ids)
    {
        const auto file = getAppDataRoot().getChildFile ("music").getChildFile ("playable " + juce::String (id) + ".mid");
        // Succeeds as well when the folder is already there, as it is from the second id on.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        {
            // The scope closes the stream, so the file is written out completely before the
            // library row points to it.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (midiFile.writeTo (out));
        }
        db.withConnection ([&] (sqlite3* c) {
            const auto sql = "UPDATE midi_files SET file_path = '" + file.getFullPathName() + "' WHERE id = " + juce::String (id);
            sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr);
        });
    }
}

// Expects an active model. Rows whose page has not been loaded come back as null and are skipped,
// so the result can be shorter than the model's row count.
std::vector<juce::int64> idsOfRows (CorvaneBrowseEditor& editor)
{
    std::vector<juce::int64> ids;
    auto* model = editor.fileList().getActiveModel();
    for (int row = 0; row < model->getNumRows(); ++row)
        if (auto* r = model->getRow (row))
            ids.push_back (r->id);
    return ids;
}

// A processor over a library of 40 files in a temporary home. The order of the members matters:
// the home exists before the settings and goes last, and the log capture starts before the
// processor is made in the constructor's body, so it sees the processor's startup lines. The
// processor is destroyed first. Windows are made by the tests, so one test can open two in a row.
class ResultTabsWindow : public ::testing::Test
{
protected:
    ResultTabsWindow()
    {
        CorvaneLog::ensureLogger();
        // Filled before the processor exists, so that the processor finds all 40 files when it
        // opens the library.
        makeLibrary (40);
        processor = std::make_unique<CorvaneMasterProcessor>();
        // A closed local port makes the update check fail without any outside server being asked.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/v.json"));
        processor->library().initLibraryDatabase();
        // The processor's first backfill changes the library once; a window
        // opened before its notice arrives would see every tab reset later.
        EXPECT_TRUE (pumpUntil ([&] { return startupLog.count ("backfill: done") == 1; }));
        // The log line can come before the notice has been handled on the message thread.
        // Delivering it now keeps it out of the tests.
        corvane::test::deliverPendingMessages();
    }

    // The body runs while the processor and the home are still alive, so messages that refer to
    // them are handled before the members go.
    ~ResultTabsWindow() override { corvane::test::deliverPendingMessages(); }

    std::unique_ptr<CorvaneBrowseEditor> open() { return std::make_unique<CorvaneBrowseEditor> (*processor); }

    /** Waits until the active tab's pass has delivered its count. */
    static bool waitForRows (CorvaneBrowseEditor& editor, juce::int64 rows)
    {
        // The count alone would not do: after a refresh the old rows may still be there with the
        // same number. The engine must have stopped as well.
        return pumpUntil ([&] {
            auto* model = editor.fileList().getActiveModel();
            return model != nullptr && model->totalRows == rows && ! editor.fileList().getActiveEngine()->isRunning();
        });
    }

    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
};
} // namespace

TEST_F (ResultTabsWindow, TheWindowOpensOnAllFilesAndCountsThem)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    EXPECT_EQ (editor->fileList().getNumTabs(), 1);
    EXPECT_EQ (editor->fileList().getStatusBanner().getCountsText (false), "40 files in \"All Files\"");
    EXPECT_EQ (editor->fileList().getActiveModel()->getRow (0)->fileName, "file 00000");
}

TEST_F (ResultTabsWindow, ClosingTheActiveFirstOfThreeActivatesTheOldSecondAtIndexZero)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    // Each new tab goes to the end, so the order is all files, favorites, unrated.
    editor->fileList().openCollectionInNewTab (collection (ActiveCollection::favorites));
    editor->fileList().openCollectionInNewTab (collection (ActiveCollection::unrated));
    // Compared as a pointer later on: the tab must be the same object, not a new one with the same
    // contents.
    auto* second = editor->fileList().getTab (1);
    editor->fileList().switchToTab (0);

    editor->fileList().closeTab (0);

    ASSERT_EQ (editor->fileList().getNumTabs(), 2);
    EXPECT_EQ (editor->fileList().getActiveTabIndex(), 0);
    EXPECT_EQ (editor->fileList().getTab (0), second);
    ASSERT_EQ (editor->fileList().getActiveCollections().size(), 1u);
    EXPECT_EQ (editor->fileList().getActiveCollections()[0].kind, (int) ActiveCollection::favorites);

    // The only tab left of the active one closes: the same tab stays active, one lower.
    editor->fileList().switchToTab (1);
    auto* active = editor->fileList().getTab (1);
    editor->fileList().closeTab (0);
    EXPECT_EQ (editor->fileList().getActiveTabIndex(), 0);
    EXPECT_EQ (editor->fileList().getTab (0), active);
    editor->fileList().closeTab (0);
    EXPECT_EQ (editor->fileList().getNumTabs(), 1) << "the last tab never closes";
}

TEST_F (ResultTabsWindow, SwitchingBackShowsTheRowsScrollAndSelectionWithoutAQuery)
{
    auto editor = open();
    editor->setSize (900, 700);
    ASSERT_TRUE (waitForRows (*editor, 40));
    auto& table = editor->table().getFileTable();
    table.getViewport()->setViewPosition (0, 5 * table.getRowHeight());
    table.selectRow (7);
    // The list keeps its selection as a file id, apart from the table's selected row. Both are set
    // here and both are checked after the switch.
    editor->fileList().onFileSelected (editor->fileList().getActiveModel()->getRow (7)->id);
    const auto selected = editor->fileList().getSelectedFileId();
    auto* firstModel = editor->fileList().getActiveModel();

    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    // An equal generation after the switch shows that the tab's engine has not begun another pass.
    const int generationBefore = editor->fileList().getTab (0)->engine->getGeneration();

    // Created after both tabs have loaded, so the count of 0 below concerns the switch alone.
    corvane::test::ScopedLogCapture log;
    editor->fileList().switchToTab (0);

    EXPECT_EQ (editor->fileList().getActiveModel(), firstModel) << "the tab's own model comes back";
    EXPECT_EQ (editor->fileList().getActiveEngine()->getGeneration(), generationBefore);
    EXPECT_FALSE (editor->fileList().getActiveEngine()->isRunning()) << "no pass for a tab that has its rows";
    EXPECT_EQ (log.count ("file-list query: pass start"), 0);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), selected);
    EXPECT_EQ (table.getSelectedRow(), 7);
    EXPECT_EQ (table.getViewport()->getViewPositionY(), 5 * table.getRowHeight());
}

TEST_F (ResultTabsWindow, TabsSortedDifferentlyShowTheirOwnRowsWithoutAQueryAndRatingStartsHighestFirst)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    auto& header = editor->table().getFileTable().getHeader();
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    // The header tells its listeners on a later message, as a click does.
    header.setSortColumnId (2, false);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->fileList().isSortForwards(); }));
    ASSERT_TRUE (waitForRows (*editor, 40));
    ASSERT_EQ (editor->fileList().getActiveModel()->getRow (0)->fileName, "file 00039");

    corvane::test::ScopedLogCapture log;
    for (const int tab : { 0, 1, 0 })
    {
        editor->fileList().switchToTab (tab);
        // The switch sets the header's sort, and the header reports that on a later message. It is
        // delivered here because the report must not be taken for a click, which would start a
        // query.
        corvane::test::deliverPendingMessages();
        const auto* first = editor->fileList().getActiveModel()->getRow (0);
        ASSERT_NE (first, nullptr) << "tab " << tab << " lost its rows";
        EXPECT_EQ (first->fileName, tab == 0 ? "file 00000" : "file 00039");
        EXPECT_EQ (editor->fileList().isSortForwards(), tab == 0);
        EXPECT_EQ (header.isSortedForwards(), tab == 0);
    }
    EXPECT_EQ (log.count ("file-list query: pass start"), 0) << "both tabs kept their rows";
    EXPECT_TRUE (editor->fileList().getTab (1)->engine != nullptr && ! editor->fileList().getTab (1)->engine->isRunning());

    // A first press on Rating sorts highest first; the next one turns it.
    header.setSortColumnId (8, true);
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getSortColumnId() == 8; }));
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (editor->fileList().isSortForwards());
    EXPECT_FALSE (header.isSortedForwards());
    header.setSortColumnId (8, true);
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().isSortForwards(); }));
    EXPECT_EQ (editor->fileList().getSortColumnId(), 8);
}

TEST_F (ResultTabsWindow, ABusyLibraryKeepsEachTabsOwnRowsAcrossRefreshesUntilAPassEnds)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    // Taken after the rows have loaded, because from here on no pass can read the library.
    LibraryLock lock (*processor, *editor);

    // Two refreshes before the first has any result: the rows before both come back.
    editor->fileList().refreshFiles();
    editor->fileList().refreshFiles();
    // Until a pass has a result the count is unknown, not 0.
    EXPECT_EQ (editor->fileList().getStatusBanner().getCountsText (false),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6 files in \"All Files\" (counting...)")));
    // The rows must be the 40 from before the first refresh. If the second refresh kept what the
    // first had left in the model, an empty list would come back.
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getActiveModel()->getNumRows() == 40; }, 10000))
        << "the busy pass shows an empty list";
    EXPECT_EQ (editor->fileList().getStatusBanner().getCountsText (false), "40 files in \"All Files\"");

    // A new tab whose pass finds the library busy shows none of them.
    corvane::test::ScopedLogCapture log;
    editor->fileList().openCollectionInNewTab (collection (ActiveCollection::favorites));
    // Passes of the first tab report a busy library too. The generation in the awaited log line
    // ties it to the new tab's pass.
    const auto generation = juce::String (editor->fileList().getActiveEngine()->getGeneration());
    // A read-only open waits out the library's busy time-out before it says
    // the library is busy.
    ASSERT_TRUE (pumpUntil ([&] { return log.contains ("file-list query: busy while opening (gen " + generation + ")"); }, 30000));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->fileList().getActiveModel()->getNumRows(), 0);
    EXPECT_EQ (editor->fileList().getStatusBanner().getCountsText (false),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6 files in \"Favorites\" (counting...)")))
        << "a pass that has not finished claims no count";

    // Now that the file is free, showing the first tab again lets a pass finish.
    lock.release();
    editor->fileList().switchToTab (0);
    // The kept rows are a plain list; the finished pass's rows are its pages.
    auto* model = editor->fileList().getActiveModel();
    // The kept rows also number 40, so the count cannot tell them from fresh ones. An empty
    // `loadedRows` can.
    ASSERT_TRUE (pumpUntil ([&] { return model->loadedRows.empty() && model->totalRows == 40
                                         && ! editor->fileList().getActiveEngine()->isRunning(); }));
    EXPECT_EQ (editor->fileList().getActiveModel()->getRow (0)->fileName, "file 00000");
}

TEST_F (ResultTabsWindow, AFinishedPassWithoutMatchesCountsZeroAndNotAsCounting)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    // The text is set without a notification, so the one search comes from the submit call below.
    editor->search().getSearchBox().setText ("nothing matches this", juce::dontSendNotification);
    editor->search().onSearchSubmitted();
    ASSERT_TRUE (waitForRows (*editor, 0));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->fileList().getStatusBanner().getCountsText (false),
               juce::String (juce::CharPointer_UTF8 ("0 results for \"nothing matches this\" \xc2\xb7 in All Files (global)")));
}

TEST_F (ResultTabsWindow, ATabShownWhileItsInterruptedPassIsEndingLoadsWhenThatPassEnds)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    {
        // Occupies all threads of the pass pool until the scope ends. Passes started inside stay
        // queued, which makes the order of the switches below certain instead of a matter of
        // timing.
        PoolBlocker blocked (editor->fileList().getQueryPools().getPassPool(), FileListQueryPools::passThreads);
        editor->fileList().switchToTab (1);
        editor->fileList().refreshFiles();    // its pass waits for a thread
        editor->fileList().switchToTab (0);   // the tab left keeps its pass
        editor->fileList().switchToTab (2);   // which this switch interrupts
        editor->fileList().switchToTab (1);   // shown before that pass has ended
        // The interrupted pass still counts as running, as it has had no thread to end on. The tab
        // therefore cannot start its own pass yet and shows no rows.
        EXPECT_TRUE (editor->fileList().getActiveEngine()->isRunning());
        EXPECT_EQ (editor->fileList().getActiveModel()->getNumRows(), 0);
    }
    EXPECT_TRUE (waitForRows (*editor, 40)) << "the tab loads once the interrupted pass ended";
}

TEST_F (ResultTabsWindow, ASimilarListRefreshKeepsTheFilteredRowsInItsSort)
{
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName()));
        db.withConnection ([] (sqlite3* c) {
            // Files 2, 3 and 5 match the tab's rating filter. File 1 does not, although it has the
            // highest score.
            sqlite3_exec (c, "UPDATE midi_files SET rating = 2 WHERE id IN (2, 3, 5)", nullptr, nullptr, nullptr);
        });
    }
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    auto similar = TabState::create();
    similar->similarityActive = true;
    similar->similarityResultIds = { 1, 2, 3, 5 };
    similar->similarityScores = { { 1, 1.0f }, { 2, 0.3f }, { 3, 0.9f }, { 5, 0.6f } };
    similar->similaritySourceName = "file 00000";
    // Column 10 is Sim%. From high to low the filtered files come as 3 (0.9), 5 (0.6) and 2 (0.3).
    similar->sortColumnId = 10;
    similar->sortForwards = false;
    similar->columnFilters.rating.values = { 2 };
    editor->fileList().addTab (similar);

    EXPECT_EQ (idsOfRows (*editor), (std::vector<juce::int64> { 3, 5, 2 }));
    EXPECT_EQ (editor->fileList().getActiveModel()->totalRows, 3);
    EXPECT_TRUE (editor->table().getFileTable().getHeader().isColumnVisible (10));
    editor->fileList().saveTabs();
    // Saving takes over the order shown and puts the hidden file 1 at the end, so it is there
    // again when the filter is lifted.
    EXPECT_EQ (similar->similarityResultIds, (std::vector<juce::int64> { 3, 5, 2, 1 })) << "a hidden file stays listed";
}

TEST_F (ResultTabsWindow, ASimilarListIsNotFilledByAQueryTheEngineStillOwed)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    corvane::test::ScopedLogCapture log;
    {
        // With all pass threads taken, neither refresh can run before the ranked list is there.
        PoolBlocker blocked (editor->fileList().getQueryPools().getPassPool(), FileListQueryPools::passThreads);
        editor->fileList().refreshFiles();   // waits for a thread
        editor->fileList().refreshFiles();   // owed once that pass ends
        editor->fileList().createFindSimilarList (1, 0);
        // The ranking has a thread of its own and lands while the passes wait.
        ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().isSimilarityActive(); }));
    }
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->fileList().getActiveEngine()->isRunning(); }));
    corvane::test::deliverPendingMessages();
    // The waiting pass and the owed one both lose their purpose when the similar list arrives.
    // Either one finishing would replace the list with the plain query's rows.
    EXPECT_EQ (log.count ("file-list query: pass done"), 0);
    // The file asked about leads its own list, and a total below 40 shows that these are not the
    // rows of the whole library.
    EXPECT_EQ (idsOfRows (*editor).front(), 1);
    EXPECT_LT (editor->fileList().getActiveModel()->totalRows, 40);
}

TEST_F (ResultTabsWindow, ASwitchPutsTheTabsSelectionBackWithoutSelectingAnything)
{
    // With auto-play on, a restored selection that was handled like the user's own would start to
    // sound and appear in the log.
    BrowseSettings::setAutoPlayEnabled (settings, true);
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().switchToTab (0);

    // The tab left had a file selected, one to reveal and a row waiting for its page.
    auto* second = editor->fileList().getTab (1);
    const auto selected = second->model->getRow (3)->id;
    const auto reveal = second->model->getRow (20)->id;
    // Written straight into the tab that is not in front, so that the switch has three values to
    // restore and the user-selection path is not used to set them up.
    second->selectedFileId = selected;
    second->pendingRevealId = reveal;
    second->pendingSelectionRow = 12;

    corvane::test::ScopedLogCapture log;
    editor->fileList().switchToTab (1);
    // The row is found from the file id: the id was read from row 3, and row 3 is selected again.
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), 3);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), selected);
    EXPECT_EQ (editor->fileList().getPendingRevealId(), reveal);
    EXPECT_EQ (log.count ("Selected file: "), 0);
    EXPECT_EQ (log.count ("Audition"), 0) << "auto-play is for a file the user selects";
    // The last browsed file is stored when the user selects one. It is still 0, so the switch has
    // not stored anything.
    EXPECT_EQ (BrowseSettings::getLastBrowseFileId (settings), 0);

    // Leaving the tab must hand the waiting row and the file to reveal back to it, or they would
    // be lost before their page arrives.
    editor->fileList().switchToTab (0);
    EXPECT_EQ (second->pendingSelectionRow, 12);
    EXPECT_EQ (second->pendingRevealId, reveal);
}

TEST_F (ResultTabsWindow, APlayButtonTogglesItsFileWhichStaysSelectedWhenARefreshLeavesItOut)
{
    // Done before the window opens, so its first rows already carry the paths of the real files.
    makeFilesPlayable ({ 1, 2 });
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Runs one audio block, because playback state moves on with the audio, and gives the id of
    // the file playing or -1. The MIDI is cleared so that one block's output is not the next one's
    // input.
    const auto sounding = [&] {
        processor->processBlock (buffer, midi);
        midi.clear();
        const auto state = processor->audition().getPlaybackState();
        return state.active ? state.dbId : (juce::int64) -1;
    };
    // As the button reports a click: select on the press, the audio runs on
    // while it is held, select and play on the release.
    auto* model = editor->fileList().getActiveModel();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto clickPlay = [&] (int row) {
        const auto id = model->getRow (row)->id;
        // The last argument is false for the press and true for the release. The block between
        // them matters: it lets the press's selection take effect before the play click arrives.
        model->onCellSelectGesture (row, left, false);
        sounding();
        model->onCellSelectGesture (row, left, true);
        model->onPlayClicked (id, left);
        return sounding();
    };

    EXPECT_EQ (clickPlay (0), 1);
    // While a library file plays, the press's selection already plays the next one.
    EXPECT_EQ (clickPlay (1), 2);
    EXPECT_EQ (editor->fileList().getSelectedFileId(), 2);

    // Matches "file 00003" alone, which is id 4. The playing file, id 2, therefore drops out of
    // the rows.
    editor->search().getSearchBox().setText ("00003", juce::sendNotification);
    editor->search().onSearchSubmitted();
    ASSERT_TRUE (waitForRows (*editor, 1));
    EXPECT_EQ (editor->fileList().getSelectedFileId(), 2) << "the playing file stays selected";

    editor->search().clearSearch();
    ASSERT_TRUE (waitForRows (*editor, 40));
    // With the search gone, file 2 is in the list again and its row, index 1, is selected.
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), 1);
    EXPECT_EQ (clickPlay (1), -1) << "its button stops the file that sounds";
    processor->releaseResources();
}

TEST_F (ResultTabsWindow, SavedTabsComeBackAfterARestart)
{
    {
        // This test does not call saveTabs. What the second window reads was stored by the first,
        // which ends with this scope.
        auto editor = open();
        ASSERT_TRUE (waitForRows (*editor, 40));
        // A normal tab sorted by Sim% cannot be sorted that way without its list.
        auto simSorted = TabState::create();
        simSorted->sortColumnId = 10;
        simSorted->sortForwards = false;
        editor->fileList().addTab (simSorted);
        // A random set keeps its ids, scores and counts.
        auto randomSet = TabState::create();
        randomSet->similarityActive = randomSet->similarityIsRandomSet = randomSet->similarityPreserveOrder = true;
        // The order is not the order of the ids, so a list that came back sorted by id would be
        // noticed.
        randomSet->similarityResultIds = { 3, 1, 2 };
        randomSet->similarityScores = { { 3, 1.0f }, { 1, 0.5f }, { 2, 0.25f } };
        randomSet->similaritySourceName = "file 00002";
        randomSet->randomSetDrums = 1;
        randomSet->randomSetBass = 1;
        randomSet->randomSetKey = "C";
        editor->fileList().addTab (randomSet);
    }

    auto editor = open();
    ASSERT_EQ (editor->fileList().getNumTabs(), 3);
    // The tab added last was in front when the window closed, and it is in front again.
    EXPECT_EQ (editor->fileList().getActiveTabIndex(), 2);
    auto* simSorted = editor->fileList().getTab (1);
    // Back to the default: by name, ascending.
    EXPECT_EQ (simSorted->sortColumnId, 2);
    EXPECT_TRUE (simSorted->sortForwards);

    EXPECT_TRUE (editor->fileList().isSimilarityActive());
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getActiveModel()->getNumRows() == 3; }));
    std::vector<juce::int64> ids;
    for (int row = 0; row < 3; ++row)
        ids.push_back (editor->fileList().getActiveModel()->getRow (row)->id);
    EXPECT_EQ (ids, (std::vector<juce::int64> { 3, 1, 2 }));
    // Puts the random set in the background, so the values below are read from a tab that has been
    // restored and then left.
    editor->fileList().switchToTab (0);
    auto* restored = editor->fileList().getTab (2);
    EXPECT_EQ (restored->similarityScores.at (1), 0.5f);
    EXPECT_EQ (restored->similarityScores.at (2), 0.25f);
    EXPECT_EQ (restored->randomSetDrums, 1);
    EXPECT_EQ (restored->randomSetKey, "C");
    EXPECT_EQ (restored->caption, "Rnd:file 00002");
}

TEST_F (ResultTabsWindow, ARestoredTabKeepsItsCaptionWhenActivated)
{
    {
        // The second saved tab covers the folders 1 and 2, and makeLibrary creates only the first.
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName()));
        db.withConnection ([] (sqlite3* c) {
            sqlite3_exec (c, "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
                             "VALUES (2, '/lib/f2', 'f2', 0, 2)",
                          nullptr, nullptr, nullptr);
        });
    }
    SavedBrowseTab all, twoFolders;
    all.kind = twoFolders.kind = "all";
    twoFolders.folderScope.addFolderId (1);
    twoFolders.folderScope.addFolderId (2);
    // Stored before the window opens, which then restores two tabs with the first one active.
    BrowseSettings::saveBrowseTabs (settings, { all, twoFolders });

    auto editor = open();
    // The caption made at restoring is compared with the one after activation, and not with a
    // fixed text. What matters is that the tab is not renamed when it is first shown.
    const auto restored = editor->fileList().getTab (1)->caption;
    editor->fileList().switchToTab (1);
    EXPECT_EQ (editor->fileList().getTab (1)->caption, restored);
    EXPECT_TRUE (editor->fileList().getStatusBanner().getCountsText (false).contains ("\"" + restored + "\""))
        << "the banner names the scope as the tab does: " << editor->fileList().getStatusBanner().getCountsText (false);
}

TEST_F (ResultTabsWindow, ATabsOwnFiltersWinOverTheGlobalOnes)
{
    // Three different states meet here: 5 as the global rating, 2 in the first tab and nothing
    // stored in the second, which therefore takes the global 5.
    BrowseColumnFilters global;
    global.rating.values = { 5 };
    BrowseSettings::setBrowseColumnFilters (settings, global.toVar());
    SavedBrowseTab withOwn, withoutOwn;
    withOwn.kind = withoutOwn.kind = "all";
    BrowseColumnFilters own;
    own.rating.values = { 2 };
    withOwn.columnFilters = own.toVar();
    BrowseSettings::saveBrowseTabs (settings, { withOwn, withoutOwn });

    auto editor = open();
    // The filter bar shows the active tab's filters, and that is the first tab. The second is read
    // from its state, since it is not in front.
    EXPECT_EQ (editor->filters().getColumnFilters().rating.values, (std::set<int> { 2 }));
    EXPECT_EQ (editor->fileList().getTab (1)->columnFilters.rating.values, (std::set<int> { 5 }));
}

TEST_F (ResultTabsWindow, AQuiescedWindowLoadsItsListAgainAtResume)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->prompts().getLibraryBarrier().quiesceLibraryHandles();
    // While the library is quiesced the request starts no pass, and the list is empty instead of
    // showing old rows.
    editor->fileList().refreshFiles();
    EXPECT_FALSE (editor->fileList().getActiveEngine()->isRunning()) << "nothing opens the library while it is swapped";
    EXPECT_EQ (editor->fileList().getActiveModel()->totalRows, 0);

    editor->prompts().getLibraryBarrier().resumeLibraryHandles();
    // No refresh is asked for after the resume: the window has to load the list of its own accord.
    EXPECT_TRUE (waitForRows (*editor, 40));
}

TEST_F (ResultTabsWindow, AFinishedPassIsLoggedOnceWithItsTotalAndStampsTheListActivity)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));

    corvane::test::ScopedLogCapture log;
    // Read before the refresh, so any activity stamp the pass sets cannot be earlier. A stamp left
    // from the first load would be.
    const auto refreshed = juce::Time::getMillisecondCounterHiRes();
    editor->fileList().refreshFiles();
    ASSERT_TRUE (waitForRows (*editor, 40));
    const auto generation = juce::String (editor->fileList().getActiveEngine()->getGeneration());
    // The first count takes in every finished pass, the second just the one with this generation
    // and total. Both being 1 means that the one line belongs to this pass.
    EXPECT_EQ (log.count ("file-list query: pass done"), 1) << "one line per pass";
    EXPECT_EQ (log.count ("file-list query: pass done (gen " + generation + ") total 40 in "), 1);
    EXPECT_GE (editor->table().getForegroundListActivityTime(), refreshed) << "the pass's start and end are list activity";
}

TEST_F (ResultTabsWindow, ASmartCollectionWithoutItsMembershipIsQueuedFirstForItsBuild)
{
    // Interned by an earlier count pass, never built: the pass finds it missing.
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getAppDataRoot().getChildFile ("db").getChildFile ("Corvane_Library.db").getFullPathName()));
        db.withConnection ([] (sqlite3* c) {
            sqlite3_exec (c, "INSERT INTO collection_keys (collection_key) VALUES ('rhythm')", nullptr, nullptr, nullptr);
        });
    }
    FlexibleCollection rhythm;
    rhythm.id = "rhythm";
    rhythm.name = "Rhythm";
    rhythm.ai_classification_types.add ("drums");
    // Registered before the window opens, so the id "rhythm" used for the new tab can be resolved.
    processor->library().getFlexibleCollections()[rhythm.id] = rhythm;

    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    FlexibleCollection other;
    other.id = "other";
    // Puts another build into the queue ahead of time. Had "rhythm" been added behind it, 77 would
    // come out first below.
    editor->counts().queueMembershipBuild (77, other, "key of other", false);
    editor->fileList().openCollectionInNewTab (collection (ActiveCollection::flexible, "rhythm"));
    ASSERT_TRUE (pumpUntil ([&] { return editor->counts().getMembershipBuildQueue().size() == 2; }));

    // `auto` makes a copy here, so taking entries out leaves the window's own queue with its two
    // entries, which the last check relies on.
    auto queue = editor->counts().getMembershipBuildQueue();
    const auto first = queue.popFront();
    EXPECT_EQ (first.collection.id, "rhythm");
    EXPECT_GT (first.collectionRef, 0);
    EXPECT_FALSE (first.key.isEmpty());
    EXPECT_EQ (queue.popFront().collectionRef, 77);

    // The builds come later: nothing is asked for a reference or key that cannot name one.
    editor->counts().queueMembershipBuild (0, other, "k", true);
    editor->counts().queueMembershipBuild (78, other, {}, true);
    EXPECT_EQ (editor->counts().getMembershipBuildQueue().size(), 2u);
}

TEST_F (ResultTabsWindow, TheBannersClearGivesTheTabItsQueryBack)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().createFindSimilarList (1, 0);
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().isSimilarityActive(); }));
    EXPECT_EQ (editor->fileList().getStatusBanner().getMode(), StatusBanner::Mode::similar);

    // Calls the banner's callback directly, as its clear button would.
    editor->fileList().getStatusBanner().onClear();
    EXPECT_FALSE (editor->fileList().isSimilarityActive());
    // The tab needs a new pass here, since its model held the similar list and not the rows of its
    // query.
    EXPECT_TRUE (waitForRows (*editor, 40));
    EXPECT_EQ (editor->fileList().getStatusBanner().getMode(), StatusBanner::Mode::counts);
}

TEST_F (ResultTabsWindow, FindSimilarDoesNotHoldTheWindowWhileItRanks)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    corvane::test::ScopedLogCapture log;
    editor->fileList().createFindSimilarList (1, 2);

    // The call returns with the ranking still to land: the tab shows its
    // query until the message loop brings the list.
    EXPECT_FALSE (editor->fileList().isSimilarityActive());
    EXPECT_EQ (log.count ("findSimilarFiles id="), 0);
    EXPECT_EQ (idsOfRows (*editor).size(), 40u);

    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().isSimilarityActive(); }));
    EXPECT_EQ (idsOfRows (*editor).front(), 1);
    EXPECT_EQ (log.count ("findSimilarFiles id=1 count="), 1);
    EXPECT_EQ (editor->fileList().getStatusBanner().getMode(), StatusBanner::Mode::similar);
}

TEST_F (ResultTabsWindow, ANewFindSimilarRequestCancelsTheOneBeforeIt)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    corvane::test::ScopedLogCapture log;
    editor->fileList().createFindSimilarList (1, 0);
    // Sent before any message is delivered, so the first request is still open when the second one
    // replaces it.
    editor->fileList().createFindSimilarList (2, 0);

    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().isSimilarityActive(); }));
    corvane::test::deliverPendingMessages();
    // The space after the number keeps "id=1" from also matching ids such as 10.
    EXPECT_EQ (log.count ("findSimilarFiles id=1 "), 0) << "the first ranking never lands";
    EXPECT_EQ (log.count ("findSimilarFiles id=2 "), 1);
    EXPECT_EQ (idsOfRows (*editor).front(), 2);
}

TEST_F (ResultTabsWindow, ClosingTheTabCancelsItsFindSimilarRanking)
{
    auto editor = open();
    ASSERT_TRUE (waitForRows (*editor, 40));
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    corvane::test::ScopedLogCapture log;
    // Asked for in tab 1, which is in front and is closed before the result can be delivered.
    editor->fileList().createFindSimilarList (1, 0);
    editor->fileList().closeTab (1);

    // Long enough for a ranking of 40 files to have landed many times over.
    pumpUntil ([] { return false; }, 500);
    EXPECT_EQ (log.count ("findSimilarFiles id="), 0);
    EXPECT_FALSE (editor->fileList().isSimilarityActive());
    EXPECT_EQ (editor->fileList().getNumTabs(), 1);
    EXPECT_EQ (idsOfRows (*editor).size(), 40u);
}

TEST_F (ResultTabsWindow, AListRankedForATabLeftMeanwhileIsThereWhenItComesBack)
{
    // A ranking held until released: files 5 and 3, 3 the closer.
    struct HeldRanker final : SimilarFilesRanker
    {
        std::vector<CorvaneDatabase::SimilarFileRecord> rank (const juce::File&, juce::int64, int,
                                                              const std::atomic<bool>& cancel) override
        {
            // Set before the wait, so that the test can tell that the ranking is under way and has
            // not merely been queued.
            started = true;
            // Waits in slices of 2 ms so that a cancel is noticed too. Without that check, closing
            // the window before the release could leave this thread waiting.
            while (! cancel.load() && ! release.wait (2))
            {
            }
            std::vector<CorvaneDatabase::SimilarFileRecord> rows (2);
            rows[0].id = 3;
            rows[0].similarity = 0.9f;
            rows[1].id = 5;
            rows[1].similarity = 0.4f;
            return rows;
        }
        std::atomic<bool> started { false };
        // Manual reset: once signalled, the event stays signalled, so it does not matter whether
        // the wait has begun by then.
        juce::WaitableEvent release { true };
    };
    auto ranker = std::make_shared<HeldRanker>();
    CorvaneBrowseEditor::Seams seams;
    seams.similarFilesRanker = ranker;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto editor = open();
    // The seams apply to windows made after they are set. Clearing them straight away keeps the
    // held ranker out of other tests' windows.
    CorvaneBrowseEditor::setSeamsForNewEditors ({});
    ASSERT_TRUE (waitForRows (*editor, 40));

    editor->fileList().createFindSimilarList (1, 1);
    ASSERT_TRUE (pumpUntil ([&] { return ranker->started.load(); }));
    EXPECT_TRUE (editor->fileList().getLoadingLabel().isVisible());
    EXPECT_EQ (editor->fileList().getLoadingLabel().getText(), "Finding similar files...");

    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (waitForRows (*editor, 40));
    ranker->release.signal();
    // The tab is held by pointer, because its state has to change while another tab is in front.
    auto* asked = editor->fileList().getTab (0);
    ASSERT_TRUE (pumpUntil ([&] { return asked->similarityActive; }));
    EXPECT_FALSE (editor->fileList().isSimilarityActive()) << "the tab in front keeps its own list";
    EXPECT_EQ (idsOfRows (*editor).size(), 40u);

    editor->fileList().switchToTab (0);
    EXPECT_TRUE (editor->fileList().isSimilarityActive());
    // The ranker returned 3 and 5. File 1, the one asked about, is put in front of them by the
    // list itself and is also the selected file.
    EXPECT_EQ (idsOfRows (*editor), (std::vector<juce::int64> { 1, 3, 5 }));
    EXPECT_EQ (editor->fileList().getSelectedFileId(), 1);
    EXPECT_TRUE (editor->table().getFileTable().getHeader().isColumnVisible (10));
    EXPECT_EQ (editor->fileList().getStatusBanner().getMode(), StatusBanner::Mode::similar);
}

//==============================================================================
TEST (ResultTabRules, CloseAndReorderIndices)
{
    // Closing the first tab hands over to its right neighbour, closing any later one to the left
    // neighbour.
    EXPECT_EQ (ResultTabs::tabToActivateBeforeClosing (0), 1);
    EXPECT_EQ (ResultTabs::tabToActivateBeforeClosing (2), 1);
    // The arguments are the active and the removed index. Removing a tab to the left moves the
    // active one down by one: 2 becomes 1. Removing one to the right changes nothing.
    EXPECT_EQ (ResultTabs::activeIndexAfterRemoving (2, 0), 1);
    EXPECT_EQ (ResultTabs::activeIndexAfterRemoving (0, 1), 0);

    // `to` is a gap between tabs, counted before the tab is taken out. For 0 to gap 2 of three
    // tabs, taking the tab out shifts the gap to index 1; gap 3 is the end and gives 2. The gaps
    // on either side of a tab (0 to 0, 0 to 1) mean no move, and so do indices out of range. -1
    // stands for no destination.
    struct Case { int from, to, destination; };
    for (const auto c : { Case { 0, 2, 1 }, Case { 0, 1, -1 }, Case { 0, 0, -1 }, Case { 2, 0, 0 }, Case { 0, 3, 2 },
                          Case { 0, 4, -1 }, Case { 3, 0, -1 }, Case { 1, -1, -1 } })
    {
        const auto d = ResultTabs::reorderDestination (c.from, c.to, 3);
        EXPECT_EQ (d.value_or (-1), c.destination) << c.from << " -> " << c.to;
    }
}

TEST (ResultTabRules, SortCodes)
{
    // Columns without a code of their own, such as 3 and 11 here, share 0 with column 2, the name,
    // so an unknown sort falls back to it.
    for (const auto& [column, code] : std::vector<std::pair<int, int>> { { 8, 4 }, { 4, 1 }, { 5, 2 }, { 6, 3 }, { 2, 0 },
                                                                         { 3, 0 }, { 11, 0 } })
        EXPECT_EQ (ResultTabs::sortCodeForColumn (column), code) << column;
}
