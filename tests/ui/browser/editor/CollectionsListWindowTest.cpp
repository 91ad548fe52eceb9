// The collections list as the browser window builds it, over a real library
// in a temporary data root: rows and counts after the count pass, clicks on
// rows and on the By Key chips through the list's own row components, the
// rail of the collapsed sidebar, rows rebuilt when a genre is added, and
// smart-collection counts once their group is opened, and the last
// collection chosen, active again at the next start.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/similarity/GenreManager.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/LeftCollapsedRail.h"
#include "ui/folders/scope/ActiveCollections.h"

#include "master/library/FlexibleCollectionStore.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <sqlite3.h>

#include "ui/widgets/WidgetTestSupport.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/folders/collections/CollectionGroups.h"

#include <gtest/gtest.h>

namespace collections_list_window_test
{
using corvane::test::pumpUntil;

/** Twelve files below /lib/f1: 1..5 rated (Favorites), 1..2 in C, 3..5 in
    C minor, the rest in D. */
void runSql (const char* sql)
{
    // Opens a connection of its own to the library file, so it also works while a processor has
    // the library open, as the watched-folders test needs. A failed ASSERT leaves only this
    // function and not the test that called it.
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        char* error = nullptr;
        // sqlite3_exec runs the statements of the string in order and stops at the first that
        // fails. EXPECT rather than ASSERT lets the message be freed after a failure; freeing a
        // null pointer does nothing.
        EXPECT_EQ (sqlite3_exec (c, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free (error);
    });
}

// The rows behind the totals the tests expect: Favorites 5, Unrated 12 - 5 = 7, key root C 5 with
// both modes and 3 with minor alone, key root D 7. Changing a CASE limit below changes these
// numbers all through the tests.
void makeLibrary()
{
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        // The folder takes the fixed id 1 in a plain INSERT, so this runs once per data root: a
        // second run would fail on the id and add no files either. The files are given no id;
        // tests that name ids 7 or 10 to 12 rely on them being numbered from 1 in insertion order.
        const auto sql = "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
                         "VALUES (1, '/lib/f1', 'f1', 0, 1);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                         "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, genre, time_signature, "
                         "rating, key) "
                         "SELECT 'f' || i || '.mid', '/lib/f1/f' || i || '.mid', 1, 0, '', '4/4', "
                         "CASE WHEN i <= 5 THEN 4 ELSE 0 END, "
                         "CASE WHEN i <= 2 THEN 'C' WHEN i <= 5 THEN 'Cm' ELSE 'D' END FROM n;";
        char* error = nullptr;
        EXPECT_EQ (sqlite3_exec (c, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free (error);
    });
}

juce::MouseEvent mouseEventOn (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods)
{
    return widget_test::mouseAt (c, p.toFloat(), mods);
}

// Window, processor and library for one test. Settings, extraSmartCollections and
// withoutWatchedFolders take effect only if set before openWindow(), which a test calls once.
// After it the helpers find rows by collection or group and click them through their components.
class CollectionsListWindow : public ::testing::Test
{
protected:
    CollectionsListWindow()
    {
        CorvaneLog::ensureLogger();
        BrowseSettings::setBrowseShowCollectionCounts (settings, true);
    }

    ~CollectionsListWindow() override
    {
        // The window was built on a reference to the processor and has to go first. Member
        // destruction would keep that order too, but the explicit reset lets messages still queued
        // be delivered while the processor is alive.
        editor.reset();
        corvane::test::deliverPendingMessages();
    }

    // The order matters: rows in the database, then the processor that reads them, then extra
    // smart collections, then the end of the backfill, and only then the window. A failed ASSERT
    // in here returns to the test, with box and model possibly still null.
    void openWindow()
    {
        makeLibrary();
        // Files go before the folder they refer to by watched_folder_id. What is left is a library
        // with neither roots nor files.
        if (withoutWatchedFolders)
            runSql ("DELETE FROM midi_files; DELETE FROM watched_folders;");
        processor = std::make_unique<CorvaneMasterProcessor>();
        // Aims the update check at a closed local port, so the test depends on no server.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/v.json"));
        processor->library().initLibraryDatabase();
        // The collections go into the processor's own map, after the library is initialised and
        // before the window exists, so the window's first rows already include them.
        for (const auto& c : extraSmartCollections)
            ASSERT_TRUE (FlexibleCollectionStore::upsert (processor->library().getFlexibleCollections(), c));
        // startupLog has been capturing since the fixture was constructed, so the line is found
        // even when the backfill ends before this wait begins.
        ASSERT_TRUE (pumpUntil ([&] { return startupLog.count ("backfill: done") == 1; }, 120000));
        // Whatever the start-up has posted is handled here, before there is a window that could
        // react to it and count or list once more.
        corvane::test::deliverPendingMessages();
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // The tests find rows and chips by position, so the window gets a fixed size before
        // anything is measured.
        editor->setSize (1200, 800);
        box = editor->collections().getCollectionsListBox();
        model = editor->collections().getCollectionsListModel();
        ASSERT_NE (box, nullptr);
        ASSERT_NE (model, nullptr);
    }

    /** A left click (with Ctrl/Cmd when additive) on the row's component. */
    void clickRow (int row, bool additive = false, juce::Point<int> at = { 10, 10 })
    {
        // rowOf() and headerRowOf() answer -1 for a row that is not listed; such a lookup stops
        // here instead of becoming a scroll position.
        ASSERT_GE (row, 0);
        // A JUCE ListBox keeps components only for the rows around its visible part, so a row
        // further down has none to click until it is scrolled into view.
        box->scrollToEnsureRowIsOnscreen (row);
        auto* rowComponent = rowComponentOf (row);
        ASSERT_NE (rowComponent, nullptr);
        auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                        | (additive ? juce::ModifierKeys::commandModifier : 0));
        // One event serves for press and release, so the pointer does not move between them and
        // the click cannot pass for a drag. The row's handlers run inside these calls, before
        // clickRow() returns.
        const auto event = mouseEventOn (*rowComponent, at, mods);
        rowComponent->mouseDown (event);
        rowComponent->mouseUp (event);
    }

    /** The list's own component of a row on screen (the one that takes its clicks). */
    juce::Component* rowComponentOf (int row) const
    {
        // Rows are stacked in the viewport's content, so row 3 is probed two pixels below 3 *
        // rowHeight. Where no row component lies, getComponentAt() answers the content itself,
        // which becomes nullptr here.
        auto* rows = box->getViewport()->getViewedComponent();
        auto* c = rows->getComponentAt (2, row * CollectionsListModel::rowHeight + 2);
        return c != rows ? c : nullptr;
    }

    // Answers -1 when the list has no such row, as for a genre not yet added. Rows of a group are
    // found only while it is open, which is why tests expand the group first.
    int rowOf (int kind, const juce::String& param = {}) const
    {
        return model->indexOfCollection ({ kind, param, 0 });
    }

    // Answers -1 if the group has no header row. Opening or closing a group above moves the
    // header, so an index is good only until the rows change.
    int headerRowOf (int group) const
    {
        for (int i = 0; i < model->getNumRows(); ++i)
            if (model->getRow (i)->type == CollectionsListModel::RowType::header && model->getRow (i)->group == group)
                return i;
        return -1;
    }

    // Keys in the order of the active collections, the primary one first, such as
    // "static:favorites,key:C"; an empty string when none is active. Comparisons therefore check
    // the order as well.
    juce::String activeKeys() const
    {
        juce::StringArray keys;
        for (const auto& c : editor->fileList().getActiveCollections())
            keys.add (ActiveCollections::collectionKey (c));
        return keys.joinIntoString (",");
    }

    /** Waits for the file list's pass: the banner's settled count. */
    bool bannerShows (juce::int64 total)
    {
        // Both conditions are needed: a total may already match while the text still says
        // "counting", and the pass behind it would not have ended.
        return pumpUntil ([&] {
            return editor->fileList().getStatusBanner().getTotal() == total
                && ! editor->fileList().getStatusBanner().getCountsText (false).contains ("counting");
        }, 30000);
    }

    // Empty until the collection has been counted. An empty optional equals no number, so a wait
    // for a count of 12 simply goes on, and a count of 0 stays distinct from no count.
    std::optional<int> shownCount (const juce::String& key) const { return model->getCount (key); }

    std::vector<FlexibleCollection> extraSmartCollections;   // stored before the window opens
    // Set before openWindow(), it empties both tables once the usual library has been made.
    bool withoutWatchedFolders = false;

    // Declared first, so it is constructed before and destroyed after everything below, including
    // the processor and the window.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    // Borrowed from the editor's collections section and null until openWindow() has run; not to
    // be used once the editor is reset.
    CollectionsListBox* box = nullptr;
    CollectionsListModel* model = nullptr;
};

TEST_F (CollectionsListWindow, TheListShowsTheFixedCollectionsWithCountsAndTheHeaderCountsItsRows)
{
    openWindow();
    EXPECT_EQ (editor->sidebar().collectionsListView, box);
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (box->findColour (juce::ListBox::backgroundColourId), juce::Colour (0xff242424));
    EXPECT_EQ (box->findColour (juce::ListBox::outlineColourId), juce::Colour (0xff3a3a3a));
    EXPECT_EQ (box->getOutlineThickness(), 1);
    EXPECT_FALSE (box->getBounds().isEmpty());

    // Four fixed collections and four group headers. Opening By Tempo below adds three rows, which
    // makes 11, while the header's count leaves out the group headers and goes from 4 to 7.
    ASSERT_EQ (model->getNumRows(), 8);   // every group collapsed
    const juce::StringArray fixed { "All Files", "Favorites", "Recent", "Unrated" };
    for (int i = 0; i < fixed.size(); ++i)
        EXPECT_EQ (model->getRow (i)->label, fixed[i]);

    // Only the first count is waited for. The next two are read at once, which holds because the
    // static counts arrive together.
    ASSERT_TRUE (pumpUntil ([&] { return shownCount ("static:all") == 12; }, 60000));
    EXPECT_EQ (shownCount ("static:favorites"), 5);
    EXPECT_EQ (shownCount ("static:unrated"), 7);
    EXPECT_TRUE (pumpUntil ([&] { return editor->sidebar().getCollectionsHeader().getShownCount() == 4; }));

    clickRow (headerRowOf (CollectionGroups::tempo));
    EXPECT_EQ (model->getNumRows(), 11);
    EXPECT_TRUE (pumpUntil ([&] { return editor->sidebar().getCollectionsHeader().getShownCount() == 7; }));
}

TEST_F (CollectionsListWindow, ClickingFavoritesScopesTheListAndCtrlClickingAKeyRootCombines)
{
    // Written before the window exists, since the rows are built from this setting. With the group
    // closed the rows of C and D would be missing and the clicks below would fail.
    BrowseSettings::setCollKeyExpanded (settings, true);
    openWindow();
    ASSERT_TRUE (bannerShows (12));

    clickRow (rowOf (ActiveCollection::favorites));
    EXPECT_EQ (activeKeys(), "static:favorites");
    ASSERT_TRUE (bannerShows (5));
    EXPECT_TRUE (editor->fileList().getStatusBanner().getCountsText (false).startsWith ("5 files in"));

    clickRow (rowOf (ActiveCollection::keyRoot, "C"), true);
    EXPECT_EQ (activeKeys(), "static:favorites,key:C");
    EXPECT_TRUE (bannerShows (5));   // C and C minor, all rated
    EXPECT_EQ (box->getSelectedRow(), rowOf (ActiveCollection::favorites));   // the primary keeps the selection

    // Without the modifier the click replaces both active collections. What remains is D alone,
    // files 6 to 12.
    clickRow (rowOf (ActiveCollection::keyRoot, "D"));
    EXPECT_EQ (activeKeys(), "key:D");
    EXPECT_TRUE (bannerShows (7));
}

TEST_F (CollectionsListWindow, TheByKeyChipsChangeWhatAKeyRootListsAndCounts)
{
    BrowseSettings::setCollKeyExpanded (settings, true);
    openWindow();
    clickRow (rowOf (ActiveCollection::keyRoot, "C"));
    ASSERT_TRUE (bannerShows (5));
    ASSERT_TRUE (pumpUntil ([&] { return shownCount ("key:C") == 5; }, 60000));

    const int header = headerRowOf (CollectionGroups::key);
    const int width = rowComponentOf (header)->getWidth();
    // The chips are placed from the row's right edge, so the point is derived from its width: in a
    // row 180 wide this click lands at x = 156 and the "maj" click below at x = 122.
    clickRow (header, false, { width - 39 + 15, CollectionsListModel::rowHeight / 2 });   // "min"
    // Mode 2 keeps only the minor files, 3 to 5. Adding "maj" gives mode 0, both modes, and not
    // major alone, so the root is back at five files.
    EXPECT_EQ (editor->collections().currentKeyRootMode(), 2);
    EXPECT_TRUE (bannerShows (3));
    EXPECT_EQ (shownCount ("key:C"), 3);

    clickRow (header, false, { width - 73 + 15, CollectionsListModel::rowHeight / 2 });   // "maj" as well: both
    EXPECT_EQ (editor->collections().currentKeyRootMode(), 0);
    EXPECT_TRUE (bannerShows (5));
    EXPECT_EQ (shownCount ("key:C"), 5);
}

TEST_F (CollectionsListWindow, CountChangesWithinOneTimerTickRepaintTheListOnce)
{
    BrowseSettings::setCollKeyExpanded (settings, true);
    openWindow();
    // The baseline is taken only when no pass is running and the queue is drained; a repaint left
    // over from opening the window would otherwise be added to the one expected.
    ASSERT_TRUE (pumpUntil ([&] { return shownCount ("key:C") == 5 && ! editor->counts().isCountPassRunning(); }, 60000));
    corvane::test::deliverPendingMessages();
    const int before = editor->counts().getCountsRepaintCount();

    const int header = headerRowOf (CollectionGroups::key);
    const int width = rowComponentOf (header)->getWidth();
    // Both clicks run without a turn of the message loop between them. JUCE timers call back from
    // that loop, so none can fire before the check that nothing was repainted yet.
    clickRow (header, false, { width - 39 + 15, CollectionsListModel::rowHeight / 2 });   // "min"
    clickRow (header, false, { width - 73 + 15, CollectionsListModel::rowHeight / 2 });   // "maj"
    EXPECT_EQ (editor->counts().getCountsRepaintCount(), before) << "nothing is repainted before the timer runs";
    ASSERT_TRUE (pumpUntil ([&] { return editor->counts().getCountsRepaintCount() > before; }));
    EXPECT_EQ (editor->counts().getCountsRepaintCount(), before + 1);
}

TEST_F (CollectionsListWindow, AtTheFirstSidebarWidthTheGenreEditorIsOneClickAwayOnTheByGenreRow)
{
    openWindow();
    ASSERT_EQ (editor->sidebar().getLeftPanelWidth(), 184);
    auto& header = editor->sidebar().getCollectionsHeader();
    // The header keeps its whole title and has no room left for "Genres".
    EXPECT_TRUE (header.actionButton.getBounds().isEmpty());
    EXPECT_GE (header.getTitleArea().getWidth(), header.titleWidth());
    ASSERT_TRUE (model->isGenreEditorChipShown());

    const int genres = headerRowOf (CollectionGroups::genre);
    ASSERT_GE (genres, 0);
    const int width = rowComponentOf (genres)->getWidth();
    // The same function that places the chip gives its area, here for the row's real width, so the
    // click follows the layout if that changes.
    const auto chip = CollectionsListModel::genreEditorChipArea (width, CollectionsListModel::rowHeight);
    const int rows = model->getNumRows();

    // Beside the chip the row still opens and shuts its group.
    clickRow (genres, false, { 10, CollectionsListModel::rowHeight / 2 });
    EXPECT_GT (model->getNumRows(), rows);
    clickRow (genres, false, { 10, CollectionsListModel::rowHeight / 2 });
    ASSERT_EQ (model->getNumRows(), rows);

    // No panel may exist yet, or the wait at the end would not show that the click opened it. The
    // panel may come a little later than the click, hence the pump.
    ASSERT_EQ (editor->collectionEditing().getGenreEditorPanel(), nullptr);
    clickRow (genres, false, chip.getCentre());
    EXPECT_EQ (model->getNumRows(), rows) << "the chip does not toggle the group";
    EXPECT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() != nullptr; }, 10000));
}

TEST_F (CollectionsListWindow, EveryGroupNameFitsBesideItsChipsAtTheFirstSidebarWidthInEachLanguage)
{
    openWindow();
    ASSERT_TRUE (model->isGenreEditorChipShown());
    // The narrowest the rows get: the list's inside less a vertical scroll bar.
    const int width = box->getWidth() - 2 * box->getOutlineThickness() - box->getViewport()->getScrollBarThickness();
    // English is put in front of the translated languages so that its labels are measured too.
    auto languages = UiLanguage::translatedCodes();
    languages.insert (0, "en");
    for (const auto& language : languages)
    {
        UiLanguage::installTranslations (language);
        // A row keeps its label as text, so the rows have to be rebuilt after each change of
        // language; otherwise the labels of the previous one would be measured.
        model->rebuildRows();
        for (const auto& row : model->getRows())
        {
            if (row.type != CollectionsListModel::RowType::header)
                continue;
            const auto area = model->headerLabelArea (row.group, width, CollectionsListModel::rowHeight);
            EXPECT_TRUE (CollectionsListModel::fitHeaderLabel (row.label, area.getWidth()).whole) << language << ": " << row.label;
        }
    }
    // The language is installed for no window in particular, so English is put back for the tests
    // that compare labels such as "All Files". The loop uses only EXPECT, so a label that does not
    // fit does not skip this line.
    UiLanguage::installTranslations ("en");
}

TEST_F (CollectionsListWindow, AWiderSidebarGivesTheGenresButtonBackToTheHeader)
{
    openWindow();
    ASSERT_TRUE (model->isGenreEditorChipShown());
    auto& resizer = editor->sidebar().getLeftResizer();
    // Plays a drag through the resizer's callbacks: start, 140 pixels to the right, end. From the
    // first width of 184 that asks for 324; the check wants only 260, so a limit on the width may
    // cut the drag short.
    resizer.onDragStart();
    resizer.onDrag (140);
    resizer.onDragEnd();
    ASSERT_GE (editor->sidebar().getLeftPanelWidth(), 260);

    auto& header = editor->sidebar().getCollectionsHeader();
    EXPECT_FALSE (header.actionButton.getBounds().isEmpty());
    EXPECT_FALSE (model->isGenreEditorChipShown());
    // The same point of the row now only opens the group.
    const int genres = headerRowOf (CollectionGroups::genre);
    const int width = rowComponentOf (genres)->getWidth();
    const int rows = model->getNumRows();
    // The chip's area can be computed even when the chip is not shown, which lets the click hit
    // the very point that opened the genre editor in the narrow sidebar.
    clickRow (genres, false, CollectionsListModel::genreEditorChipArea (width, CollectionsListModel::rowHeight).getCentre());
    EXPECT_GT (model->getNumRows(), rows);
    EXPECT_EQ (editor->collectionEditing().getGenreEditorPanel(), nullptr);
}

TEST_F (CollectionsListWindow, TheRailOfTheCollapsedSidebarOpensIt)
{
    openWindow();
    editor->sidebar().setLeftCollapsed (true);
    auto* rail = editor->collections().getLeftCollapsedRail();
    ASSERT_NE (rail, nullptr);
    EXPECT_EQ (editor->sidebar().leftRailView, rail);
    ASSERT_TRUE (rail->isVisible());
    EXPECT_FALSE (box->isVisible());

    // The press alone opens the sidebar; no release is sent, and the result is checked without
    // pumping messages.
    rail->mouseDown (mouseEventOn (*rail, { 5, 50 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (editor->sidebar().isLeftCollapsed());
    EXPECT_FALSE (rail->isVisible());
    EXPECT_TRUE (box->isVisible());
}

TEST_F (CollectionsListWindow, AnAddedGenreGetsItsRowAndTheHeaderCountFollows)
{
    BrowseSettings::setCollGenreExpanded (settings, true);
    openWindow();
    const int rows = model->getNumRows();
    ASSERT_EQ (rowOf (ActiveCollection::genre, "Zydeco"), -1);

    GenreManager::Genre genre;
    genre.name = "Zydeco";
    // The row has to appear within this call, since no messages are pumped before the rows are
    // compared. The header's count may follow later and is waited for.
    processor->library().getGenreManager().upsertGenre (genre);

    EXPECT_EQ (model->getNumRows(), rows + 1);
    EXPECT_GE (rowOf (ActiveCollection::genre, "Zydeco"), 0);
    // The last genre may lie below the list's visible rows.
    box->scrollToEnsureRowIsOnscreen (rowOf (ActiveCollection::genre, "Zydeco"));
    EXPECT_NE (rowComponentOf (rowOf (ActiveCollection::genre, "Zydeco")), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return editor->sidebar().getCollectionsHeader().getShownCount() == model->nonHeaderRowCount(); }));
}

TEST_F (CollectionsListWindow, SmartCollectionCountsAppearOnceTheirGroupIsOpened)
{
    FlexibleCollection tens;   // f1, f10, f11 and f12: the term is found inside names
    tens.id = "tens";
    tens.name = "Tens";
    tens.search_terms = { "f1" };
    extraSmartCollections.push_back (tens);
    openWindow();
    ASSERT_TRUE (pumpUntil ([&] { return shownCount ("static:all") == 12 && ! editor->counts().isCountPassRunning(); }, 60000));

    const int header = headerRowOf (CollectionGroups::flexible);
    corvane::test::ScopedLogCapture log;
    clickRow (header);
    EXPECT_EQ (log.count ("flexible EXPAND clicked"), 1) << "one click, one line";
    std::vector<int> rows;
    // Collects the rows of the opened group: it ends at the next header or, for the last group,
    // where getRow() answers null.
    for (int row = header + 1; model->getRow (row) != nullptr && model->getRow (row)->type == CollectionsListModel::RowType::item; ++row)
        rows.push_back (row);
    ASSERT_FALSE (rows.empty());
    const auto keyOf = [&] (int row) { return ActiveCollections::collectionKey (model->getRow (row)->collection); };
    // Waits for a count on every row, whatever its value: a collection without files counts 0 and
    // is finished too.
    ASSERT_TRUE (pumpUntil ([&] {
        return std::all_of (rows.begin(), rows.end(), [&] (int row) { return shownCount (keyOf (row)).has_value(); });
    }, 60000));

    // A count is what choosing its collection lists.
    const auto counted = std::find_if (rows.begin(), rows.end(), [&] (int row) { return *shownCount (keyOf (row)) > 0; });
    // The stored "tens" collection matches four files, so a row with a positive count is expected.
    // The check comes before the iterator is dereferenced.
    ASSERT_NE (counted, rows.end()) << "some smart collection holds files of the fixture";
    const int count = *shownCount (keyOf (*counted));
    clickRow (*counted);
    EXPECT_TRUE (bannerShows (count)) << keyOf (*counted) << " counted " << count;
}

TEST_F (CollectionsListWindow, TheProcessorKnowsTheSmartCollectionShownAloneUntilTheWindowCloses)
{
    FlexibleCollection tens;
    tens.id = "tens";
    tens.name = "Tens";
    tens.search_terms = { "f1" };
    extraSmartCollections.push_back (tens);
    BrowseSettings::setCollFlexibleExpanded (settings, true);
    openWindow();
    const auto published = [&] { return processor->library().getActiveFlexibleCollectionId(); };
    const int tensRow = rowOf (ActiveCollection::flexible, "tens");
    ASSERT_GE (tensRow, 0);
    EXPECT_EQ (published(), "");

    clickRow (tensRow);
    EXPECT_EQ (activeKeys(), "flexible:tens");
    EXPECT_EQ (published(), "tens");
    // The id is published only while the smart collection is the sole active one. The plain click
    // that follows drops Favorites and publishes it again; tensRow stays valid because no group is
    // opened or closed in between.
    clickRow (rowOf (ActiveCollection::favorites), true);
    EXPECT_EQ (published(), "") << "combined with Favorites it no longer names the scope";
    clickRow (tensRow);
    EXPECT_EQ (published(), "tens");

    // Closes the window early to see the id cleared while the processor lives on. The reset in the
    // fixture's destructor then finds nothing to do.
    editor.reset();
    EXPECT_EQ (published(), "") << "a closed window shows no collection";
}

TEST_F (CollectionsListWindow, TheFileChosenWhenTheWindowLastClosedIsSelectedAgain)
{
    BrowseSettings::setLastBrowseFileId (settings, 7);
    openWindow();
    ASSERT_TRUE (bannerShows (12));
    EXPECT_TRUE (pumpUntil ([&] { return editor->fileList().getSelectedFileId() == 7; }, 30000));
    // A pending id of 0 means that the restore is finished and will not select the file again
    // later.
    EXPECT_EQ (editor->fileList().getPendingRevealId(), 0);
}

TEST_F (CollectionsListWindow, WithoutWatchedFoldersTheOneTimeRestoresWaitForTheFirstRoot)
{
    withoutWatchedFolders = true;
    BrowseSettings::setLastBrowseFileId (settings, 7);
    BrowseSettings::setBrowseFolderExpandedPaths (settings, { "/lib/f1/sub" });
    BrowseSettings::setBrowseFolderSelectedPaths (settings, { "/lib/f1" });
    openWindow();
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (editor->sidebar().hasNoWatchedFolders());
    EXPECT_EQ (editor->fileList().getPendingRevealId(), 0) << "the last file waits for a root";
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
    EXPECT_EQ (BrowseSettings::getBrowseFolderExpandedPaths (settings), juce::StringArray ("/lib/f1/sub"))
        << "nothing to prune against: the saved paths stay";
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), juce::StringArray ("/lib/f1"));

    // Only the folder comes back, not its files, so file 7 cannot be selected and its id is still
    // pending when it is checked. The saved path /lib/f1 now resolves to folder id 1.
    runSql ("INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
            "VALUES (1, '/lib/f1', 'f1', 0, 1);");
    editor->sidebar().refreshFolders (false);
    EXPECT_FALSE (editor->sidebar().hasNoWatchedFolders());
    EXPECT_EQ (editor->fileList().getPendingRevealId(), 7);
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { 1 });
}

TEST_F (CollectionsListWindow, RatingsStoredByTheLibraryRecountFavoritesAndUnratedOnce)
{
    openWindow();
    ASSERT_TRUE (pumpUntil ([&] { return shownCount ("static:favorites") == 5 && ! editor->counts().isCountPassRunning(); }, 60000));

    corvane::test::ScopedLogCapture log;
    // Files 10 to 12 were unrated, so Favorites goes from 5 to 5 + 3 = 8 and Unrated from 7 to 4.
    // The log was opened after the first pass had ended and holds only the pass these ratings
    // cause.
    processor->library().edits().setFilesRating ({ 10, 11, 12 }, 3);
    EXPECT_TRUE (pumpUntil ([&] { return shownCount ("static:favorites") == 8 && ! editor->counts().isCountPassRunning(); }, 60000));
    EXPECT_EQ (shownCount ("static:unrated"), 4);
    EXPECT_EQ (log.count ("collection counts: pass start ("), 1) << "a batch of ratings is counted once";
}

TEST_F (CollectionsListWindow, SwitchingTabsSelectsTheTabsCollectionWithoutChoosingIt)
{
    openWindow();
    clickRow (rowOf (ActiveCollection::favorites));
    const int firstTab = editor->fileList().getActiveTabIndex();
    editor->fileList().openCollectionInNewTab ({ ActiveCollection::unrated, {}, 0 });
    ASSERT_EQ (box->getSelectedRow(), rowOf (ActiveCollection::unrated));

    editor->fileList().switchToTab (firstTab);
    EXPECT_EQ (box->getSelectedRow(), rowOf (ActiveCollection::favorites));
    EXPECT_EQ (activeKeys(), "static:favorites") << "showing the tab's row is no click that combines or replaces";
    // With two tabs the indexes are 0 and 1, so 1 - firstTab is the other one; the tab count
    // checked at the end confirms it.
    editor->fileList().switchToTab (1 - firstTab);
    EXPECT_EQ (box->getSelectedRow(), rowOf (ActiveCollection::unrated));
    EXPECT_EQ (activeKeys(), "static:unrated");
    EXPECT_EQ (editor->fileList().getNumTabs(), 2);
}

TEST_F (CollectionsListWindow, WithoutSavedTabsTheLastCollectionIsActiveAndSelectedAtStart)
{
    BrowseSettings::setLastBrowseCollection (settings, { ActiveCollection::favorites, {}, 0 });
    openWindow();
    // Checked without pumping messages: the remembered collection must be active as soon as the
    // window is built. Only the listing of its five files is waited for.
    EXPECT_EQ (activeKeys(), "static:favorites");
    EXPECT_EQ (box->getSelectedRow(), rowOf (ActiveCollection::favorites));
    EXPECT_TRUE (bannerShows (5));
}

TEST_F (CollectionsListWindow, ARememberedSmartCollectionThatIsGoneIsForgotten)
{
    BrowseSettings::setLastBrowseCollection (settings, { ActiveCollection::flexible, "no-such-collection", 0 });
    openWindow();
    EXPECT_EQ (activeKeys(), "");
    ActiveCollection stored;
    // The lookup answers false when nothing is remembered. Opening the window must therefore have
    // removed the entry itself and not merely ignored it, or the next start would meet the missing
    // id again.
    EXPECT_FALSE (BrowseSettings::getLastBrowseCollection (settings, stored));
}

} // namespace collections_list_window_test
