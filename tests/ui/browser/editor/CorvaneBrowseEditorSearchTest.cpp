// The browser window's search box on a real processor in a temporary home:
// what Return, Escape, the clear button, the remembered terms and "Search all
// files" do, and that the window's shortcuts work while the box has focus.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <gtest/gtest.h>

namespace browse_editor_search_test
{
// Collects activity events in the order they arrive, for as long as the object lives. A test
// creates it after its preparation, so what happened while the window opened is not counted.
struct Recorder : CorvaneActivity::Sink
{
    // The sink is registered by address and taken out again in the destructor, so a Recorder has
    // to stay where it was constructed.
    Recorder() { CorvaneActivity::addSink (this); }
    ~Recorder() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { events.push_back (event); }
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& e : events)
            result.add (e.name);
        return result;
    }
    std::vector<CorvaneActivity::Event> events;
};

// The members are destroyed in reverse order: the window first, then the processor it refers to,
// and the temporary home last.
class BrowseEditorSearch : public ::testing::Test
{
protected:
    // The seams go in here because they apply to windows created afterwards, and SetUp() opens the
    // first one once this constructor has finished.
    BrowseEditorSearch()
    {
        // The window's clock reads the member, which stays at 1000.0 unless a test changes it. The
        // lambdas hold this, so the window must not outlive the fixture.
        seams.clockMs = [this] { return clock; };
        seams.prompts.openSettings = [this] { ++settingsOpened; };
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // Points the update check at a local port with no listener, so its outcome does not depend
        // on a real server.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    // Opening the window in SetUp() rather than in the constructor lets a derived fixture fill the
    // library first.
    void SetUp() override { open(); }

    // The new window is constructed before the assignment destroys an old one. To avoid two alive
    // at once, reset editor before calling this again.
    void open() { editor = std::make_unique<CorvaneBrowseEditor> (*processor); }

    // Runs while the processor and the home still exist, so messages left over from the closed
    // window are delivered before either goes away. The null check covers a SetUp() that failed
    // before it opened a window.
    ~BrowseEditorSearch() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // Runs the Return handler directly, without a key press. The text is set without a
    // notification, so the handler for typed text does not run as well.
    void submit (const juce::String& text)
    {
        editor->search().getSearchBox().setText (text, juce::dontSendNotification);
        editor->search().onSearchSubmitted();
    }

    /** What typing does: the field's text changes and the window hears of it. */
    void type (const juce::String& text)
    {
        editor->search().getSearchBox().setText (text, juce::dontSendNotification);
        editor->search().onSearchTextChanged();
    }

    // Reads through a new settings object, so it sees what was stored and not what the window
    // holds in memory.
    juce::StringArray storedTerms() const { return BrowseSettings::getRecentSearchTerms (CorvaneSettings()); }

    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    double clock = 1000.0;
    int settingsOpened = 0;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

/** A window opened on a library of two folders: "Pads" holds pad.mid and
    "Drums" holds kick.mid. */
class BrowseEditorSearchInLibrary : public BrowseEditorSearch
{
protected:
    // Replaces the base SetUp() and so has to call open() itself. The inner block closes the
    // database before the window opens on the same library. A failed ASSERT returns early, leaves
    // editor null and keeps the test body from running.
    void SetUp() override
    {
        {
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            pads = db.addWatchedFolder ("/music/Pads", "Pads");
            const auto drums = db.addWatchedFolder ("/music/Drums", "Drums");
            const std::pair<const char*, juce::int64> files[] { { "/music/Pads/pad.mid", pads }, { "/music/Drums/kick.mid", drums } };
            for (const auto& [path, folder] : files)
            {
                ScannedFileRecord file;
                file.filePath = path;
                // Keeps the part between the last slash and the last dot: "/music/Pads/pad.mid"
                // becomes "pad".
                file.fileName = juce::String (path).fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
                file.watchedFolderId = folder;
                ASSERT_GT (db.upsertMidiFile (file), 0);
            }
        }
        open();
        editor->setSize (1200, 800);
    }

    // Gives -1 when there is no active model, so that waiting for 0 rows is not satisfied by a
    // missing list.
    int rowsShown() { return editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1; }

    juce::int64 pads = 0;
};

TEST_F (BrowseEditorSearch, CtrlCommaInTheFocusedSearchBoxOpensTheSettingsAndTypesNothing)
{
    // A component has a peer only while it is on the desktop, and the keys below are sent through
    // that peer.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& box = editor->search().getSearchBox();
    box.grabKeyboardFocus();
    // The window system may refuse focus, which says nothing about the shortcut, so the test is
    // skipped and not failed.
    if (! box.hasKeyboardFocus (true))
        GTEST_SKIP() << "the X server gave no keyboard focus";
    box.setText ("kick", juce::dontSendNotification);
    box.moveCaretToEnd();
    ASSERT_NE (editor->getPeer(), nullptr);
    // The key carries the text character ',' as well, so the box could insert it if the shortcut
    // did not take it first.
    editor->getPeer()->handleKeyPress (juce::KeyPress (',', juce::ModifierKeys::ctrlModifier, ','));
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_EQ (box.getText(), "kick");
    editor->getPeer()->handleKeyPress (juce::KeyPress (',', 0, ','));
    EXPECT_EQ (box.getText(), "kick,") << "a plain comma is still text";
    EXPECT_EQ (settingsOpened, 1);
}

TEST_F (BrowseEditorSearch, ReturnRemembersTheTermAndRecordsTheRun)
{
    Recorder recorder;
    for (auto text : { "Kick", "bass", "Kick", "kick", "  Similar to: kick.mid", "   " })
        submit (text);
    // The newest term comes first. The second "Kick" moves the first one to the front, while
    // "kick" counts as another term because case matters. The "Similar to:" text and the blanks
    // are run but not stored.
    EXPECT_EQ (storedTerms(), (juce::StringArray { "kick", "Kick", "bass" }));
    ASSERT_EQ (recorder.events.size(), 6u) << "blanks are a run, but not a term";
    EXPECT_EQ (recorder.events.back().name, "search.run");
    EXPECT_EQ (recorder.events.back().values, juce::StringArray ("   "));

    submit ("");
    EXPECT_EQ (recorder.events.size(), 6u) << "an empty search is no run";
}

TEST_F (BrowseEditorSearch, ATextTooLongToSearchSaysWhyAndRunsNothing)
{
    Recorder recorder;
    // One character over the limit: 1001 is refused, while the 1000 inside quotes further down are
    // accepted although that text is 1002 long.
    submit (juce::String::repeatedString ("k", 1001));
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_TRUE (storedTerms().isEmpty());
    for (int tick = 0; tick < 3; ++tick) // the status line is written every third tick
        editor->timerCallback();
    const auto& panel = editor->statusBar().getStatusPanel();
    EXPECT_TRUE ((panel.getStatusText() + panel.getNoticeText()).contains ("too long"))
        << panel.getStatusText() << " | " << panel.getNoticeText();

    // The quotes of a phrase do not count.
    submit ("\"" + juce::String::repeatedString ("k", 1000) + "\"");
    // The refused text left no event, so this single one belongs to the quoted phrase.
    EXPECT_EQ (recorder.names(), juce::StringArray ("search.run"));
}

TEST_F (BrowseEditorSearch, ClearingRecordsOnlyWhenThereWasText)
{
    Recorder recorder;
    editor->search().clearSearch();
    EXPECT_TRUE (recorder.events.empty());

    type ("kick");
    EXPECT_EQ (editor->search().getSearchText(), "kick");
    EXPECT_TRUE (editor->search().getSearchClearButton().isVisible());
    editor->search().getSearchClearButton().triggerClick();
    // triggerClick() posts a message instead of clicking at once, so the result has to be waited
    // for.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! recorder.events.empty(); }, 2000));
    EXPECT_EQ (recorder.names(), juce::StringArray ("search.clear"));
    EXPECT_TRUE (editor->search().getSearchBox().isEmpty());
    EXPECT_TRUE (editor->search().getSearchText().isEmpty());
    EXPECT_FALSE (editor->search().getSearchClearButton().isVisible());
}

TEST_F (BrowseEditorSearch, TheHistoryButtonMovesLeftWhileThereIsText)
{
    editor->setSize (1200, 800);
    const auto empty = editor->search().getRecentSearchesButton().getBounds();
    // Without a laid out button the position checks below would compare empty rectangles.
    ASSERT_FALSE (empty.isEmpty());
    EXPECT_EQ (empty.getRight(), editor->search().getSearchBox().getRight() - 8);
    type ("kick");
    EXPECT_EQ (editor->search().getRecentSearchesButton().getX(), empty.getX() - 18);
    // The clear button takes the exact place the history button had, which is why that one moves
    // 18 pixels to the left.
    EXPECT_EQ (editor->search().getSearchClearButton().getBounds(), empty);
    EXPECT_EQ (editor->search().getSearchBox().getBorder().getRight(), 41);
}

TEST_F (BrowseEditorSearch, ARecentTermIsSearchedWithoutBeingRememberedAgain)
{
    Recorder recorder;
    const juce::StringArray terms { "kick", "bass" };
    BrowseSettings::setRecentSearchTerms (CorvaneSettings(), terms);
    // The index counts from 1, so 2 picks "bass". With two terms, 0 and 3 lie just outside the
    // range and must leave the search as it is.
    editor->search().applyRecentSearch (2, terms);
    EXPECT_EQ (editor->search().getSearchText(), "bass");
    EXPECT_EQ (editor->search().getSearchBox().getText(), "bass");
    EXPECT_TRUE (editor->search().getSearchClearButton().isVisible());
    EXPECT_EQ (storedTerms(), terms) << "not moved to the front";
    EXPECT_TRUE (recorder.events.empty());

    for (int stale : { 0, 3 })
        editor->search().applyRecentSearch (stale, terms);
    EXPECT_EQ (editor->search().getSearchText(), "bass");
}

TEST_F (BrowseEditorSearch, SearchAllFilesKeepsTheSearchAndForgetsTheScope)
{
    ActiveCollection drums;
    drums.kind = ActiveCollection::genre;
    drums.param = "Drums";
    // Stored after the window opened, so this tests that the saved scope is erased, not that the
    // window started in it.
    BrowseSettings::setLastBrowseCollection (CorvaneSettings(), drums);
    BrowseSettings::setBrowseFolderSelectedPaths (CorvaneSettings(), { "/music/loops" });
    Recorder recorder;
    type ("kick");

    editor->search().getSearchAllFilesButton().triggerClick();
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! recorder.events.empty(); }, 2000));
    EXPECT_EQ (recorder.names(), juce::StringArray ("search.fallback_all"));
    EXPECT_EQ (editor->search().getSearchText(), "kick");
    ActiveCollection stored;
    EXPECT_FALSE (BrowseSettings::getLastBrowseCollection (CorvaneSettings(), stored));
    EXPECT_TRUE (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()).isEmpty());
}
TEST_F (BrowseEditorSearch, SearchAllFilesRefusesATextTooLongBeforeChangingAnything)
{
    ActiveCollection drums;
    drums.kind = ActiveCollection::genre;
    drums.param = "Drums";
    BrowseSettings::setLastBrowseCollection (CorvaneSettings(), drums);
    BrowseSettings::setBrowseFolderSelectedPaths (CorvaneSettings(), { "/music/loops" });
    Recorder recorder;
    type (juce::String::repeatedString ("k", 1001));

    // Called directly and not through a click, so its work is done on return and the missing event
    // can be checked without waiting.
    editor->search().searchAllFiles();
    EXPECT_TRUE (recorder.events.empty());
    ActiveCollection stored;
    EXPECT_TRUE (BrowseSettings::getLastBrowseCollection (CorvaneSettings(), stored));
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()), juce::StringArray ("/music/loops"));
}

TEST_F (BrowseEditorSearchInLibrary, TheLiveSearchRefusesAsReturnDoesAndStaysWithTheTabItWasTypedIn)
{
    // The old window is closed before the settings file is replaced, so the next one is
    // constructed with live typing already switched on.
    editor.reset();
    ASSERT_TRUE (CorvaneSettings().getSettingsFile().replaceWithText ("{ \"searchLiveTyping\": true }"));
    open();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 2; }, 10000));
    // Any three ticks in a row contain exactly one third tick, wherever the window's count stands.
    const auto tick = [this] {
        for (int i = 0; i < 3; ++i) // the search runs on every third tick
            editor->timerCallback();
    };
    // The generation changes when the engine starts another query, so an equal number before and
    // after means that no search ran.
    const int generation = editor->fileList().getActiveEngine()->getGeneration();
    type (juce::String::repeatedString ("k", 1001));
    tick();
    EXPECT_EQ (editor->fileList().getActiveEngine()->getGeneration(), generation) << "nothing searched";
    const auto& panel = editor->statusBar().getStatusPanel();
    EXPECT_TRUE ((panel.getStatusText() + panel.getNoticeText()).contains ("too long"));

    // The new tab becomes the active one, with index 1, and its default collection lists both
    // files.
    editor->fileList().openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 2 && ! editor->fileList().getActiveEngine()->isRunning(); }, 10000));
    // No tick follows before the switch, so this search is still waiting when the first tab is
    // shown.
    type ("kick");
    editor->fileList().switchToTab (0);
    const int shownGeneration = editor->fileList().getActiveEngine()->getGeneration();
    tick();
    EXPECT_EQ (editor->fileList().getActiveEngine()->getGeneration(), shownGeneration) << "the tab shown now was not typed in";
    EXPECT_EQ (rowsShown(), 2);

    editor->fileList().switchToTab (1);
    // The ticks spent on the other tab neither ran the waiting search nor dropped it.
    EXPECT_TRUE (editor->search().isSearchPending());
    tick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 1 && ! editor->fileList().getActiveEngine()->isRunning(); }, 10000));
    EXPECT_EQ (editor->fileList().getActiveModel()->getRow (0)->fileName, "kick");
}

TEST_F (BrowseEditorSearchInLibrary, AnEmptySearchInAFolderOffersAllFilesWhichFindsTheFile)
{
    FolderScope padsOnly;
    padsOnly.addFolderId (pads);
    editor->fileList().openFoldersInNewTab (padsOnly, "Pads");
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 1; }, 10000)) << "the folder's own file";
    EXPECT_FALSE (editor->search().getNoResultsLabel().isVisible());

    Recorder recorder;
    // kick.mid belongs to Drums, so a search limited to Pads finds nothing.
    submit ("kick");
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->search().getNoResultsLabel().isVisible(); }, 10000));
    EXPECT_TRUE (editor->search().getNoResultsLabel().getText().startsWith ("No results in Pads\n"));
    EXPECT_TRUE (editor->search().getSearchAllFilesButton().isVisible());
    // A button can be visible and still have no size, so the layout is checked separately.
    EXPECT_FALSE (editor->search().getSearchAllFilesButton().getBounds().isEmpty());

    editor->search().getSearchAllFilesButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 1 && ! editor->search().getNoResultsLabel().isVisible(); }, 10000));
    EXPECT_EQ (editor->fileList().getActiveModel()->getRow (0)->fileName, "kick");
    EXPECT_EQ (editor->search().getSearchText(), "kick");
    EXPECT_FALSE (editor->search().getSearchAllFilesButton().isVisible());
    // Falling back to all files records its own event and not a second "search.run".
    EXPECT_EQ (recorder.names(), (juce::StringArray { "search.run", "search.fallback_all" }));
}

TEST_F (BrowseEditorSearchInLibrary, TheSameEmptySearchOverAllFilesOffersNothing)
{
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 2; }, 10000)) << "all files first";
    submit ("snare");
    // Zero rows alone could also be a list that is still loading, so the loading label must be
    // gone too.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 0 && ! editor->fileList().getLoadingLabel().isVisible(); }, 10000));
    // Gives a late "no results" label the chance to appear before the test claims that there is
    // none.
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (editor->search().getNoResultsLabel().isVisible());
}
} // namespace browse_editor_search_test
