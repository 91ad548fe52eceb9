// The browser window on a real processor in a temporary home: defaults,
// layout at several sizes, UI scale, the saved window values, keys, the
// lifetime of posted work, the start-up pages and the timer's lines.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include "ui/browser/listarea/BrowseTableColumns.h"

#include "audition/AuditionPlayer.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterContext.h"
#include "master/MasterEditorFactory.h"
#include "master/MasterUpdateCheck.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "registry/RowSnapshot.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "audition/AuditionClock.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/service/LibraryScanner.h"
#include "library/service/MidiFileWalk.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/controls/IconPlateButton.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/look/StandaloneWindowLookAndFeel.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/inspector/output/DawSetupState.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/inspector/strips/CenterTabStrip.h"
#include "ui/services/StartupPromptPages.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/services/StartupPromptState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using corvane::test::pumpUntil;

/** A log capture that installs the process logger first, so that the first
    log line of the process does not replace the capture. */
struct EditorLogCapture
{
    EditorLogCapture() { CorvaneLog::ensureLogger(); }
    int count (const juce::String& fragment) const { return capture.count (fragment); }
    corvane::test::ScopedLogCapture capture;
};

/** The setup pager of the start-up pages: records the pages it is given. */
struct RecordingPager final : SetupPagerHost
{
    std::vector<std::vector<int>> shown;
    bool exists = false;

    // Stands in for building the dialog. The page callback is dropped, so no page is ever
    // answered, while true tells the caller that a pager exists. hasPager then agrees until
    // deletePager is called.
    bool createPager (const StartupPromptState& state, std::function<void (int)>) override
    {
        shown.push_back (state.pages);
        exists = true;
        return true;
    }
    bool enterPagerModal (std::function<void (int)>) override { return true; }
    void showCurrentPage() override {}
    void endPagerModal (int) override {}
    void deletePager() override { exists = false; }
    bool hasPager() const override { return exists; }
};

// Most of what the window would ask of the outside world is replaced through its seams: the clock,
// the settings page, the start-up pager, the disk check and the search for older installations.
// The tests call timerCallback themselves and move the clock by hand, so timing rules can be
// checked to the millisecond without waiting.
class BrowseEditor : public ::testing::Test
{
protected:
    BrowseEditor()
    {
        // The lambda reads the member through the fixture, so adding to clock takes effect at once
        // in editors that are already open.
        seams.clockMs = [this] { return clock; };
        seams.prompts.openSettings = [this] { ++settingsOpened; };
        seams.prompts.setupPager = &pager;
        seams.prompts.checkLowDiskSpace = [this] { ++diskChecks; };
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // The seams apply to editors built from here on. A test that changes a field of seams must
        // hand them over again before it opens its editor.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // The editor starts the processor's update check: it asks no one.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseEditor() override
    {
        // The lambdas in the seams hold this fixture's address, so they are withdrawn before it
        // goes; otherwise an editor of a later test could call into a dead object. What is still
        // queued then runs while the processor and the home exist.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // Replaces the whole settings file, so a key left out of the JSON has its default again. A
    // window reads its layout when it is built, so call this before opening one.
    void store (const juce::String& json) { ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json)); }

    // The editor gets no native window and is therefore not showing. That matters for the saved
    // size, the start-up pages and anything that needs the keyboard focus.
    std::unique_ptr<CorvaneBrowseEditor> open() { return std::make_unique<CorvaneBrowseEditor> (*processor); }

    /** On a native window of its own, as a host would show it. */
    std::unique_ptr<CorvaneBrowseEditor> openOnDesktop (int width = -1, int height = -1)
    {
        // With the default width of -1 the editor keeps the size it chose for itself; the height
        // is looked at only when a width is given. The size is set before the editor becomes
        // visible, so the first showing already has it. Callers take the editor off the desktop
        // again before they drop it.
        auto editor = open();
        editor->addToDesktop (0);
        if (width > 0)
            editor->setSize (width, height);
        editor->setVisible (true);
        return editor;
    }

    // The order of the members matters: the home has to exist before the settings and the
    // processor are made. The processor is created by its initialiser, so the constructor body can
    // already use it.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    double clock = 1000.0;
    int settingsOpened = 0;
    int diskChecks = 0;
    RecordingPager pager;
};

// Both calls count visible columns only, so the result is the ids from left to right as the user
// sees them.
std::vector<int> visibleColumns (juce::TableHeaderComponent& header)
{
    std::vector<int> ids;
    for (int i = 0; i < header.getNumColumns (true); ++i)
        ids.push_back (header.getColumnIdOfIndex (i, true));
    return ids;
}

// The editor's first child holds the whole layout in logical pixels, and the UI scale is a
// transform on it. Resizing this child lays the window out for another size without touching the
// window itself.
juce::Component& contentOf (CorvaneBrowseEditor& editor) { return *editor.getChildComponent (0); }
} // namespace

TEST_F (BrowseEditor, WithoutSettingsItOpensWithTheDefaults)
{
    // The processor does not know the window's class; it asks the factory. The factory is
    // process-wide, so it is emptied as soon as the editor is made and other tests get the plain
    // one.
    MasterEditorFactory::set ([] (CorvaneMasterProcessor& p) -> juce::AudioProcessorEditor* { return new CorvaneBrowseEditor (p); });
    std::unique_ptr<juce::AudioProcessorEditor> built (processor->createEditor());
    MasterEditorFactory::set ({});
    auto* editor = dynamic_cast<CorvaneBrowseEditor*> (built.get());
    ASSERT_NE (editor, nullptr) << "the processor builds the browser window once it is installed";

    EXPECT_EQ (editor->getLogicalWidth(), 880);
    EXPECT_EQ (editor->getLogicalHeight(), 620);
    EXPECT_EQ (editor->getWidth(), 880);
    EXPECT_EQ (editor->getHeight(), 620);
    EXPECT_FLOAT_EQ (editor->getUiScale(), 1.0f);
    EXPECT_EQ (editor->drawer().getDrawerTabOrder(), BrowseSettings::defaultDrawerTabOrder);
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 0);
    EXPECT_FALSE (editor->drawer().isDrawerCollapsed());
    EXPECT_NE (editor->getTopLevelComponent()->getChildren().size(), 0);
    EXPECT_EQ (editor->fileList().getSortColumnId(), 2);
    EXPECT_TRUE (editor->fileList().isSortForwards());
    EXPECT_FALSE (editor->table().getFileTable().getHeader().isColumnVisible (10)) << "Sim% waits for a similarity list";
    EXPECT_TRUE (editor->table().getFileTable().getHeader().isColumnVisible (1));
    // The entries of the box follow the scale steps: id 2 is 100 %, and id 4 is the 150 % used in
    // the scale tests.
    EXPECT_EQ (editor->header().getUiScaleCombo().getSelectedId(), 2);

    // The window goes before the processor is asked for another editor, so the two are not alive
    // together.
    built.reset();
    MasterEditorFactory::set ({});
    std::unique_ptr<juce::AudioProcessorEditor> generic (processor->createEditor());
    EXPECT_EQ (dynamic_cast<CorvaneBrowseEditor*> (generic.get()), nullptr) << "without a factory the plain editor stays";
}

TEST_F (BrowseEditor, ASavedSortTheTableCannotUseOpensByNameAndHiddenHandlesComeBack)
{
    {
        // A header of its own, with the same columns, is used to write a valid state string. It
        // asks for three things the window has to correct: a sort by column 11, backwards, and
        // columns 1 and 9 hidden.
        juce::TableHeaderComponent saved;
        BrowseTableColumns::addColumns (saved);
        saved.setSortColumnId (11, false);   // Genre
        saved.setColumnVisible (1, false);
        saved.setColumnVisible (9, false);
        BrowseSettings::setTableHeaderState (settings, saved.toString());
    }
    auto editor = open();
    auto& header = editor->table().getFileTable().getHeader();
    // The unusable sort is replaced as a whole: the column becomes 2 and the direction forwards.
    // The list and the header are both checked, since the arrow in the header would otherwise
    // disagree with the order of the rows.
    EXPECT_EQ (editor->fileList().getSortColumnId(), 2);
    EXPECT_TRUE (editor->fileList().isSortForwards());
    EXPECT_EQ (header.getSortColumnId(), 2);
    EXPECT_EQ (visibleColumns (header).front(), 9);
    EXPECT_TRUE (header.isColumnVisible (1));
}

TEST_F (BrowseEditor, AColumnDragIsSavedWhenItEnds)
{
    auto editor = open();
    auto& header = editor->table().getFileTable().getHeader();
    // The arguments are a column id and a new place among the visible columns, so column 2 is
    // asked to go to index 3. Column 9 has to be in front afterwards too.
    header.moveColumn (2, 3);
    corvane::test::deliverPendingMessages();   // the header reports changes asynchronously
    const auto afterMove = BrowseSettings::getTableHeaderState (settings);
    EXPECT_TRUE (afterMove.isNotEmpty());
    EXPECT_EQ (visibleColumns (header).front(), 9) << "the drag handle stays first";

    header.setSortColumnId (5, false);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->fileList().getSortColumnId(), 5);
    EXPECT_FALSE (editor->fileList().isSortForwards());

    // A second header reads the saved string back. That tests the stored text and not just the
    // header still in memory, and it covers the order and the sort together.
    juce::TableHeaderComponent restored;
    BrowseTableColumns::addColumns (restored);
    restored.restoreFromString (BrowseSettings::getTableHeaderState (settings));
    EXPECT_EQ (visibleColumns (restored), visibleColumns (header));
    EXPECT_EQ (restored.getSortColumnId(), 5);

    // A mouse drag moves the column at every step; only its end is saved.
    const auto beforeDrag = BrowseSettings::getTableHeaderState (settings);
    // A column id other than 0 says that a drag of that column has begun, and 0 that it has ended.
    // Between the two calls the window must hold back its saving.
    editor->table().tableColumnDraggingChanged (&header, 4);
    header.moveColumn (4, 5);
    // The messages are delivered after each step, so a save that was not held back would have
    // happened by the time the setting is compared.
    corvane::test::deliverPendingMessages();
    header.moveColumn (4, 6);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (BrowseSettings::getTableHeaderState (settings), beforeDrag) << "nothing is written while the drag runs";
    editor->table().tableColumnDraggingChanged (&header, 0);
    EXPECT_EQ (BrowseSettings::getTableHeaderState (settings), header.toString());
    // Makes sure the drag changed something; with an unchanged header the comparisons above would
    // prove nothing.
    EXPECT_NE (header.toString(), beforeDrag);
}

TEST_F (BrowseEditor, BothSidebarSectionsSavedCollapsedOpenWithTheFoldersExpanded)
{
    // Having both sections shut would leave the sidebar empty, so the window opens the folders
    // again. The collections keep their saved state.
    store (R"({"browseCollectionsCollapsed": true, "browseFoldersCollapsed": true, "tooltipsEnabled": false})");
    auto editor = open();
    EXPECT_TRUE (editor->sidebar().areCollectionsCollapsed());
    EXPECT_FALSE (editor->sidebar().areFoldersCollapsed());
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);

    // Without the file the setting has its default, which is tooltips on. The first editor keeps
    // what it read when it was built.
    settings.getSettingsFile().deleteFile();
    auto withTooltips = open();
    EXPECT_NE (withTooltips->getTooltipWindow(), nullptr);
}

TEST_F (BrowseEditor, A720PixelWindowShrinksSidebarAndBrowserToLeaveTheDrawerItsMinimum)
{
    // The stored widths are 184 for the sidebar and 400 for the browser. With the drawer's minimum
    // of 260 that makes 844, which is 124 too many. The sidebar can give 64 down to 120 and the
    // browser 70 down to 330, so they share the 124 in that proportion: 59 and 65. That leaves 125
    // + 335 + 260 = 720.
    auto editor = openOnDesktop (720, 620);
    EXPECT_EQ (editor->getLogicalWidth(), 720);
    EXPECT_EQ (editor->getLeftLaidOutWidth(), 125);
    EXPECT_EQ (editor->getInspectorLaidOutWidth(), 335);
    EXPECT_EQ (editor->getLeftArea().getWidth(), 125);
    EXPECT_EQ (editor->getBrowserArea().getX(), 125);
    EXPECT_EQ (editor->getDrawerArea().getWidth(), 260);
    EXPECT_EQ (editor->table().getFileTable().getX(), 125);
    EXPECT_EQ (editor->table().getFileTable().getWidth(), 335);

    // Header 50, status bar 22, the browser column between them.
    EXPECT_EQ (editor->getBrowserArea().getY(), 50);
    EXPECT_EQ (editor->getBrowserArea().getHeight(), 620 - 50 - 22);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getBounds(), juce::Rectangle<int> (0, 598, 720, 22));
    EXPECT_EQ (editor->table().getFileTable().getBottom(), 598);
    editor->removeFromDesktop();
}

TEST_F (BrowseEditor, CollapsedSidebarAndDrawerRail)
{
    struct Case
    {
        const char* json;
        int width;
        int left, browser, drawer;
    };
    // A collapsed sidebar is a strip of 30, so the first case leaves 720 - 30 - 400 = 290 for the
    // drawer. In the second the browser asks for 1200 and gets what the drawer's minimum leaves,
    // 720 - 30 - 260 = 430. In the third the drawer is a rail of 18 and the browser takes the
    // rest, 880 - 184 - 18 = 678.
    const Case cases[] {
        { R"({"browseLeftCollapsed": true})", 720, 30, 400, 290 },
        { R"({"browseLeftCollapsed": true, "browseInspectorWidth": 1200})", 720, 30, 430, 260 },
        { R"({"drawerCollapsed": true})", 880, 184, 678, 18 },
        // The shrink rule takes 428 of the 480 px overflow from the sidebar
        // (its share of the slack), the rest from the browser; the rail then
        // widens the browser to all but 18 px.
        { R"({"drawerCollapsed": true, "browseLeftPanelWidth": 700})", 880, 272, 590, 18 },
    };
    for (const auto& c : cases)
    {
        store (c.json);
        auto editor = openOnDesktop (c.width, 620);
        EXPECT_EQ (editor->getLeftArea().getWidth(), c.left) << c.json;
        EXPECT_EQ (editor->getBrowserArea().getWidth(), c.browser) << c.json;
        EXPECT_EQ (editor->table().getFileTable().getWidth(), c.browser) << c.json;
        // The three widths have to add up to the window. This checks the expected numbers against
        // each other before the drawer itself is measured.
        EXPECT_EQ (juce::jmax (0, c.width - c.left - c.browser), c.drawer) << c.json;
        EXPECT_EQ (editor->getDrawerArea().getWidth(), c.drawer) << c.json;
        editor->removeFromDesktop();
    }
}

TEST_F (BrowseEditor, AWideWindowGivesTheListTheWidthTheDrawerDoesNotNeed)
{
    struct Case
    {
        const char* json;
        int width;
        int browser, drawer;
    };
    // At 1920 the sidebar's 184 leave 1736. The drawer gets 45 % of that, 781, and the list the
    // remaining 955. A stored list width of 1200 is more than 955, so it stands and the drawer
    // gets 536. With the rail the list has 1920 - 184 - 18 = 1718.
    const Case cases[] {
        { "{}", 880, 400, 296 },                                // the first size: as the stored widths say
        { "{}", 1920, 955, 781 },                               // maximised: the drawer keeps 45 % right of the sidebar
        { R"({"browseInspectorWidth": 1200})", 1920, 1200, 536 },  // a list made wide stays as wide
        { R"({"drawerCollapsed": true})", 1920, 1718, 18 },     // a rail takes no share
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.json) + " at " + juce::String (c.width));
        store (c.json);
        auto editor = openOnDesktop (c.width, 900);
        EXPECT_EQ (editor->getBrowserArea().getWidth(), c.browser);
        EXPECT_EQ (editor->getDrawerArea().getWidth(), c.drawer);
        EXPECT_EQ (editor->table().getFileTable().getWidth(), c.browser);
        // With the drawer shut to its rail the laid-out width stays at the stored 400, while the
        // area on screen grows to fill the window. Otherwise the two are the same.
        EXPECT_EQ (editor->getInspectorLaidOutWidth(), c.drawer == 18 ? 400 : c.browser);
        editor->removeFromDesktop();
    }

    // Maximised, a fresh table shows every column whole up to the free-text
    // Comments, which runs on to the right.
    store ("{}");
    auto editor = openOnDesktop (1920, 900);
    auto& header = editor->table().getFileTable().getHeader();
    const int visible = header.getNumColumns (true);
    // The next check takes the column before the last as the one that must fit, which is right
    // only while Comments stands at the end.
    ASSERT_EQ (header.getColumnIdOfIndex (visible - 1, true), BrowseTableColumns::comments);
    // The index counts visible columns from 0, so visible - 2 is the last column before Comments.
    // Its right edge must lie within the table, or the user would have to scroll to read it.
    EXPECT_LE (header.getColumnPosition (visible - 2).getRight(), editor->table().getFileTable().getWidth());
    editor->removeFromDesktop();
}

TEST_F (BrowseEditor, AFlatContentGivesNoNegativeSizesAndStopAllKeepsItsBounds)
{
    auto editor = open();
    auto& content = contentOf (*editor);
    // The header takes 50 and the status bar 22, together more than the 40 there are. The heights
    // have to be held at 0 where plain subtraction would go below it.
    content.setSize (880, 40);
    for (auto* child : content.getChildren())
    {
        EXPECT_GE (child->getWidth(), 0) << child->getName();
        EXPECT_GE (child->getHeight(), 0) << child->getName();
    }
    EXPECT_EQ (editor->statusBar().getStatusPanel().getHeight(), 0);

    content.setSize (880, 620);
    EXPECT_GE (editor->header().getStopAllButton().getWidth(), 80);
    EXPECT_LE (editor->header().getStopAllButton().getWidth(), 220);
    editor->header().getStopAllButton().setLabel (juce::String::repeatedString ("Stop everything ", 20));
    // The button's width is worked out during layout, so the layout is run again after each change
    // of label. The text of 320 characters stops at the upper bound of 220 and the empty one at
    // the lower bound of 80.
    editor->layoutStatusAndToolbars();
    EXPECT_EQ (editor->header().getStopAllButton().getWidth(), 220);
    editor->header().getStopAllButton().setLabel ({});
    editor->layoutStatusAndToolbars();
    EXPECT_EQ (editor->header().getStopAllButton().getWidth(), 80);
}

TEST_F (BrowseEditor, TheWindowIsPaintedByArea)
{
    auto editor = open();
    // The editor paints into an image at scale 1, so no native window is needed and image pixels
    // are logical pixels.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 880);
    ASSERT_EQ (image.getHeight(), 620);
    // The points are chosen to miss text and controls: y = 4 lies above the header's content, and
    // y = 609 lies in the status bar, which runs from 598 to 620. The pixel at x = 0 in the same
    // row belongs to its outline.
    EXPECT_EQ (image.getPixelAt (440, 4).getARGB(), 0xff1a1a1au) << "header";
    EXPECT_EQ (image.getPixelAt (440, 609).getARGB(), 0xff141414u) << "status bar";
    EXPECT_EQ (image.getPixelAt (0, 609).getARGB(), 0xff3a3a3au) << "status bar outline";
    const auto search = editor->search().getSearchBox().getBounds().getCentre();
    // Sixty pixels right of the centre, to keep clear of text at the left end of the box.
    EXPECT_EQ (image.getPixelAt (search.x + 60, search.y).getARGB(), 0xff343434u) << "search box";
    const auto table = editor->table().getFileTable().getBounds();
    EXPECT_EQ (image.getPixelAt (table.getCentreX(), table.getBottom() - 20).getARGB(), 0xff1a1a1au) << "file table";
}

TEST_F (BrowseEditor, TheScaleSnapsToItsStepsAndSetsTheMinimumSize)
{
    auto editor = open();
    // Values outside the steps go to the nearest end: 0.5 becomes 0.75 and 3.0 becomes 2.0. The
    // window grows with the scale, so 880 x 620 turns into 1760 x 1240 while the logical size
    // stays.
    editor->setUiScale (0.5f);
    EXPECT_FLOAT_EQ (editor->getUiScale(), 0.75f);
    editor->setUiScale (3.0f);
    EXPECT_FLOAT_EQ (editor->getUiScale(), 2.0f);
    EXPECT_EQ (editor->getWidth(), 1760);
    EXPECT_EQ (editor->getHeight(), 1240);
    EXPECT_EQ (contentOf (*editor).getTransform(), juce::AffineTransform::scale (2.0f));

    editor->setUiScale (1.5f);
    ASSERT_NE (editor->getConstrainer(), nullptr);
    // The minimum is kept in logical pixels, 720 x 460, and multiplied by the scale: 1.5 gives
    // 1080 x 690.
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 1080);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 690);
    EXPECT_EQ (editor->header().getUiScaleCombo().getSelectedId(), 4);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f) << "the host's scale is left alone";
}

TEST_F (BrowseEditor, ASmallDisplayOffersTheStepsThatFit)
{
    auto editor = openOnDesktop();
    // What has to fit is the minimum size with the window frame around it. At 150 % the height is
    // 690 + 31 + 8 = 729, one pixel more than the 728 of the screen, so that step is left out. At
    // 125 % it is 575 + 39 = 614, which fits.
    editor->setScreenPlacementForTesting ({ 0, 0, 1366, 728 }, { 31, 8, 8, 8 });
    editor->rebuildUiScaleChoices();
    auto& combo = editor->header().getUiScaleCombo();
    ASSERT_EQ (combo.getNumItems(), 3);
    EXPECT_EQ (combo.getItemText (0), "75%");
    EXPECT_EQ (combo.getItemText (1), "100%");
    EXPECT_EQ (combo.getItemText (2), "125%");
    EXPECT_FALSE (editor->uiScaleFitsScreen (1.5f));
    editor->removeFromDesktop();
}

TEST_F (BrowseEditor, LayoutAndScaleComeBackInTheNextEditor)
{
    {
        auto editor = openOnDesktop();
        editor->sidebar().setLeftCollapsed (true);
        editor->inspector().setInspectorWidth (500);
        // A synchronous notification runs the change inside this call, so the scale can be checked
        // on the next line and is saved before the editor closes.
        editor->header().getUiScaleCombo().setSelectedId (4, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (editor->getUiScale(), 1.5f);
        editor->removeFromDesktop();
    }
    auto next = open();
    EXPECT_TRUE (next->sidebar().isLeftCollapsed());
    EXPECT_EQ (next->inspector().getInspectorWidth(), 500);
    EXPECT_FLOAT_EQ (next->getUiScale(), 1.5f);
    // The stored width is logical. The new window has to multiply it by the restored scale,
    // rounded up, or its size would drift with each opening.
    EXPECT_EQ (next->getWidth(), (int) std::ceil (BrowseSettings::getWindowWidth (settings) * 1.5));
}

TEST_F (BrowseEditor, AWindowClosedBeforeShowingKeepsTheSavedSize)
{
    store (R"({"browseWindowW": 1000, "browseWindowH": 700, "browseWindowX": 30, "browseWindowY": 40})");
    EditorLogCapture log;
    // Builds an editor and destroys it at once. It was never on screen, so its own size means
    // nothing and must not replace the saved one.
    open().reset();
    EXPECT_EQ (log.count ("Browse editor closed before ever showing; keeping persisted window layout"), 1);
    EXPECT_EQ (BrowseSettings::getWindowWidth (settings), 1000);
    EXPECT_EQ (BrowseSettings::getWindowX (settings), 30);

    auto shown = openOnDesktop (900, 650);
    ASSERT_TRUE (pumpUntil ([&] { return shown->isShowing(); }));
    // The timer is where the window notices that it is showing. From then on its size counts as
    // the user's, and closing it saves 900 x 650 over the stored 1000 x 700.
    shown->timerCallback();   // the first showing
    EXPECT_EQ (log.count ("Browse editor first showing"), 1);
    shown->removeFromDesktop();
    shown.reset();
    EXPECT_EQ (BrowseSettings::getWindowWidth (settings), 900);
    EXPECT_EQ (BrowseSettings::getWindowHeight (settings), 650);
}

TEST_F (BrowseEditor, TheStandaloneWindowIsAdjustedOnlyAfterConstruction)
{
    seams.forceStandalone = true;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto window = std::make_unique<juce::DocumentWindow> ("Corvane Radude", juce::Colours::black, juce::DocumentWindow::closeButton);
    window->setUsingNativeTitleBar (true);
    // The window takes ownership of the editor and fits itself around it. The editor is
    // constructed before it has a parent, so it cannot find its window yet.
    window->setContentOwned (new CorvaneBrowseEditor (*processor), true);
    EXPECT_EQ (window->getName(), "Corvane Radude") << "nothing is touched inside the constructor";
    window->setVisible (true);

    // The adjustment is posted as a message, so the new title is waited for. It is the last sign
    // needed before the title bar and the look are checked.
    ASSERT_TRUE (pumpUntil ([&] { return window->getName() == "Corvane Radude - Standalone"; }));
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_NE (dynamic_cast<StandaloneWindowLookAndFeel*> (&window->getLookAndFeel()), nullptr);
    // Deletes the editor while the window still exists, so whatever the editor did to the window
    // can be undone on a living object.
    window->clearContentComponent();
}

TEST_F (BrowseEditor, APluginWindowIsLeftAlone)
{
    auto window = std::make_unique<juce::DocumentWindow> ("Host window", juce::Colours::black, juce::DocumentWindow::closeButton);
    window->setContentOwned (new CorvaneBrowseEditor (*processor), true);
    window->setVisible (true);
    // By now a posted adjustment would have run. Checking the name without this step would pass
    // even if the window were about to be changed.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (window->getName(), "Host window");
    EXPECT_EQ (dynamic_cast<StandaloneWindowLookAndFeel*> (&window->getLookAndFeel()), nullptr);
    window->clearContentComponent();
}

TEST_F (BrowseEditor, AWindowClosedMaximisedSavesItsLastNormalSize)
{
    seams.forceStandalone = true;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    // The window sits in a plain desktop component: a bare X server has no
    // window manager to maximise a window of its own.
    juce::Component screen;
    screen.setSize (2400, 1600);
    screen.addToDesktop (0);
    screen.setVisible (true);
    juce::DocumentWindow window ("Corvane Radude", juce::Colours::black, juce::DocumentWindow::closeButton);
    auto* editor = new CorvaneBrowseEditor (*processor);
    editor->setScreenPlacementForTesting ({ 0, 0, 2400, 1600 }, {});
    window.setContentOwned (editor, true);
    screen.addAndMakeVisible (window);
    ASSERT_TRUE (pumpUntil ([&] { return window.getName() == "Corvane Radude - Standalone"; }));
    ASSERT_TRUE (editor->isShowing());
    // Lets the editor notice its first showing. Without it the closing below would count as a
    // window never shown, and another rule would decide what is saved.
    editor->timerCallback();
    // The normal size is read before the window is maximised, because this is the size that has to
    // come back.
    const int normalW = editor->getLogicalWidth(), normalH = editor->getLogicalHeight();

    // A window inside another component is maximised by filling its parent, here 2400 x 1600.
    window.setFullScreen (true);
    ASSERT_TRUE (window.isFullScreen());
    EXPECT_GT (editor->getLogicalWidth(), normalW);

    EditorLogCapture log;
    // Clearing the content deletes the editor while the window is still maximised, which is the
    // case under test. Afterwards the settings have to hold the size from before.
    window.clearContentComponent();
    EXPECT_EQ (log.count ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (normalW)), 1);
    EXPECT_EQ (BrowseSettings::getWindowWidth (settings), normalW);
    EXPECT_EQ (BrowseSettings::getWindowHeight (settings), normalH);
    screen.removeChildComponent (&window);
    screen.removeFromDesktop();
}

TEST_F (BrowseEditor, KeysLeaveTextToTheSearchBoxAndFocusItOnCtrlF)
{
    auto editor = open();
    auto& box = editor->search().getSearchBox();
    // The text is set without a notification and no search is run. That is why Escape is among the
    // unused keys below; once a search has run, the window takes it.
    box.setText ("drums", juce::dontSendNotification);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('f', juce::ModifierKeys::commandModifier, 'f')));
    // The range 0 to 5 is the whole of "drums", so typing after the shortcut replaces the old
    // search.
    EXPECT_EQ (box.getHighlightedRegion(), juce::Range<int> (0, 5));

    // Returning false passes a key on to whoever comes next, such as the host with its space bar.
    // The last entry differs from the settings shortcut only by Shift, so the modifiers have to
    // match exactly.
    const juce::KeyPress unused[] {
        juce::KeyPress (juce::KeyPress::spaceKey),
        juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '),
        juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::commandModifier, ' '),
        juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0),
        juce::KeyPress (juce::KeyPress::escapeKey),
        juce::KeyPress (',', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, ','),
    };
    for (const auto& key : unused)
        EXPECT_FALSE (editor->keyPressed (key)) << key.getTextDescription();
    EXPECT_EQ (settingsOpened, 0);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (',', juce::ModifierKeys::commandModifier, ',')));
    EXPECT_EQ (settingsOpened, 1);
}

TEST_F (BrowseEditor, EscapeInTheWindowClearsASearchThatHasRun)
{
    auto editor = open();
    auto& box = editor->search().getSearchBox();
    box.setText ("drums", juce::dontSendNotification);
    // Runs the search as Return does. Escape is meant to act on a search that has run, not on text
    // that merely stands in the box.
    editor->search().onSearchSubmitted();
    ASSERT_EQ (editor->search().getSearchText(), "drums");

    // The focus is elsewhere, as after Enter: the window's Escape ends the search.
    editor->table().getFileTable().grabKeyboardFocus();
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (editor->search().getSearchText().isEmpty());
    EXPECT_TRUE (box.getText().isEmpty());
    // With no search left, Escape is not the window's.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Nor with a modifier held while a search runs.
    box.setText ("bass", juce::dontSendNotification);
    editor->search().onSearchSubmitted();
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (editor->search().getSearchText(), "bass");
}

TEST_F (BrowseEditor, TheBannerSaysWhichSearchWordsWereNotUnderstoodUntilTheSearchReadsThemAll)
{
    auto editor = open();
    auto& box = editor->search().getSearchBox();
    const auto& banner = editor->fileList().getStatusBanner();
    // Runs one search and returns the note that belongs to it. The count beside the note quotes
    // the search, so waiting for that quote makes sure the banner has moved on from the previous
    // search. Reading the note at once could return the old one.
    const auto noteAfterRunning = [&] (const char* text)
    {
        box.setText (text, juce::dontSendNotification);
        editor->search().onSearchSubmitted();
        // The banner follows the list's answer to the search.
        const auto quoted = "\"" + juce::String (text) + "\"";
        EXPECT_TRUE (pumpUntil ([&] { return banner.getCountsText (false).contains (quoted); }, 5000)) << text;
        return banner.getSearchNote();
    };

    // Both words are unreadable to the search, and the note names them in the order typed, each
    // with a hint of its own. A range is answered with the two comparisons that express it, and
    // those very comparisons are then tried below.
    const auto note = noteAfterRunning ("bpm:100-130 type:chord");
    EXPECT_EQ (note, "Not understood: bpm:100-130 (use bpm:>=100 bpm:<=130); type:chord (use the Type column's filter)");
    EXPECT_TRUE (banner.getCountsText (false).contains ("\"bpm:100-130 type:chord\"")) << "beside the count it changed";

    EXPECT_TRUE (noteAfterRunning ("bpm:>=100 bpm:<=130").isEmpty()) << "a search read whole says nothing more";
    EXPECT_FALSE (noteAfterRunning ("tempo:fast").isEmpty());
    editor->search().clearSearch();
    // The cleared search reaches the banner through messages, so the note is read after they have
    // been delivered.
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (banner.getSearchNote().isEmpty());
}

TEST_F (BrowseEditor, TheSettingsShortcutFollowsTheEditorToItsNewWindow)
{
    juce::Component first, second, childOfSecond;
    for (auto* window : { &first, &second })
    {
        window->setSize (900, 700);
        window->addToDesktop (0);
        window->setVisible (true);
    }
    second.addAndMakeVisible (childOfSecond);

    auto editor = open();
    // Adding the editor to a window changes its top-level component. The editor puts its key
    // listener there and has to take it away again when it moves.
    first.addAndMakeVisible (*editor);
    EXPECT_EQ (editor->getKeyListenerHost(), &first);
    second.addAndMakeVisible (*editor);
    EXPECT_EQ (editor->getKeyListenerHost(), &second);

    const juce::KeyPress settingsKey (',', juce::ModifierKeys::commandModifier, ',');
    ASSERT_NE (second.getPeer(), nullptr);
    // The key goes in at the native window, as a real one would, and so passes through the
    // listener. Calling the editor's keyPressed would not show whether the listener is attached.
    second.getPeer()->handleKeyPress (settingsKey);
    EXPECT_EQ (settingsOpened, 1) << "Ctrl+, reaches the editor through its window's key listener";
    first.getPeer()->handleKeyPress (settingsKey);
    EXPECT_EQ (settingsOpened, 1) << "the old window forwards nothing any more";

    second.removeChildComponent (editor.get());
    editor.reset();
    for (auto* window : { &first, &second })
        window->removeFromDesktop();
}

TEST_F (BrowseEditor, ClosuresPostedBeforeDestructionDoNothingAfterIt)
{
    auto editor = open();
    // The test keeps its own handle on the flag, so it can still be read when the editor that set
    // it is gone. The posted closures rely on the same property.
    const auto flag = editor->getDestroyedFlag();
    int ran = 0;
    postToEditorIfAlive (*editor, flag, [&] (CorvaneBrowseEditor&) { ++ran; });
    postToEditorIfAlive (*editor, flag, [&] (CorvaneBrowseEditor&) { ++ran; });
    editor.reset();
    EXPECT_TRUE (flag->load());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (ran, 0);

    // The counterpart: with a living editor the same call does run the closure, so the zero above
    // is not due to messages that were never delivered.
    auto alive = open();
    postToEditorIfAlive (*alive, alive->getDestroyedFlag(), [&] (CorvaneBrowseEditor&) { ++ran; });
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (ran, 1);
}

TEST_F (BrowseEditor, ABusyPoolDelaysDestructionByItsBoundedWait)
{
    EditorLogCapture log;
    // The log line written when the join has ended is the signal the jobs watch. It lets a job on
    // another thread learn that the destructor has stopped waiting.
    const auto joinLogged = [&log] { return log.capture.contains ("editor-dtor galaxyScopePool join took"); };
    const std::pair<CorvaneBrowseEditor::Pool, const char*> pools[] = {
        { CorvaneBrowseEditor::Pool::galaxyScope, "galaxyScopePool" },
        { CorvaneBrowseEditor::Pool::folderCount, "folderCountPool" },
        { CorvaneBrowseEditor::Pool::membership, "membershipPool" },
        { CorvaneBrowseEditor::Pool::galaxyStore, "galaxyStorePool" },
    };
    for (const auto& [pool, name] : pools)
    {
        SCOPED_TRACE (name);
        // The name is copied into the lambda as a string of its own, since this runs on the pool's
        // thread as well as on the test's.
        const auto poolJoinLogged = [&log, name = juce::String (name)] {
            return log.capture.contains ("editor-dtor " + name + " join took");
        };
        // The join waits for a job that stops when asked: with ten minutes
        // to wait, the job's wind-down, however slow, ends before the join
        // does. A join that did not wait would be logged while the job still
        // winds down (for up to half a second, or until that log line).
        seams.poolJoinTimeoutMs = 600000;
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        auto editor = open();
        // These are shared between the job and the test thread, hence atomic. The job refers to
        // them by address, so it has to end before this round of the loop does.
        std::atomic<bool> started { false }, ended { false }, joinEndedFirst { false };
        editor->getPool (pool).addJob ([&] {
            auto* self = juce::ThreadPoolJob::getCurrentThreadPoolJob();
            started = true;
            // Spins until the pool asks it to stop, which happens when the editor is destroyed.
            // Without that request the job would go on and the join would use up its timeout.
            while (! self->shouldExit())
                juce::Thread::sleep (1);
            for (int i = 0; i < 50 && ! joinEndedFirst.load(); ++i)
            {
                juce::Thread::sleep (10);
                joinEndedFirst = poolJoinLogged();
            }
            ended = true;
        });
        // The job must be running before the editor goes. One still waiting in the queue could be
        // removed without having run, and the join would have nothing to wait for.
        ASSERT_TRUE (pumpUntil ([&] { return started.load(); }));
        editor.reset();
        EXPECT_TRUE (ended.load());
        EXPECT_FALSE (joinEndedFirst.load()) << "the join returned before the job it had asked to stop had ended";
        EXPECT_TRUE (poolJoinLogged());
        // Clears the lines of this pool, so each round starts with an empty capture and cannot be
        // satisfied by an earlier join.
        log.capture.clear();
        // A freshly made Seams holds the usual timeout. It is put back because the last part of
        // the test depends on the join giving up after a short time.
        seams.poolJoinTimeoutMs = CorvaneBrowseEditor::Seams().poolJoinTimeoutMs;
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    }

    auto editor = open();
    std::atomic<bool> started { false }, joinEndedFirst { false };
    // A job that ignores the interruption, as a long query would: it runs on
    // until the destructor's join of its pool has given up (or for twenty
    // seconds, which a join that waited for the job would take).
    editor->getPool (CorvaneBrowseEditor::Pool::galaxyScope).addJob ([&] {
        started = true;
        // Here shouldExit is not asked at all. The loop ends when the join has been logged, or
        // after 2000 steps of 10 ms.
        for (int i = 0; i < 2000 && ! joinEndedFirst.load(); ++i)
        {
            juce::Thread::sleep (10);
            joinEndedFirst = joinLogged();
        }
    });
    ASSERT_TRUE (pumpUntil ([&] { return started.load(); }));
    editor.reset();
    EXPECT_TRUE (joinEndedFirst.load()) << "the join gave the busy job up instead of waiting for it";
}

TEST_F (BrowseEditor, StartUpPagesGoToTheFirstEditorOnScreenOnly)
{
    // With something to import, pages are due, so there is something the two editors could both
    // try to show.
    seams.prompts.legacyImportCandidate = [] { return true; };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);

    auto first = openOnDesktop();
    auto second = openOnDesktop();
    // Both editors have started their prompts, yet the disk check at the end of the sequence runs
    // once. An editor without the claim does nothing more.
    ASSERT_TRUE (pumpUntil ([&] { return diskChecks == 1; }));
    ASSERT_EQ (pager.shown.size(), 1u);
    EXPECT_EQ (pager.shown[0], (std::vector<int> { 1, 2 }));
    ASSERT_NE (first->prompts().getStartupPages()->getState(), nullptr) << "the first editor walks the pages";
    EXPECT_EQ (second->prompts().getStartupPages()->getState(), nullptr);
    EXPECT_TRUE (first->prompts().ownsStartupPrompts());
    EXPECT_FALSE (second->prompts().ownsStartupPrompts());

    first->removeFromDesktop();
    first.reset();
    second->removeFromDesktop();
    second.reset();
    // The claim is process-wide and the call takes it if it is free. The test therefore holds it
    // when this succeeds and has to release it, or later editors would find it taken.
    EXPECT_TRUE (StartupPromptQueue::tryClaimStartupPrompts()) << "the closed editor gave the flag back";
    StartupPromptQueue::releaseStartupPrompts();
}

TEST_F (BrowseEditor, AnEditorOffScreenGivesThePagesBack)
{
    // An unanswered consent makes a page due, but this editor is not on screen and has nowhere to
    // show it. It goes on to the disk check without a pager and keeps neither the claim nor the
    // queue.
    store (R"({"usageConsent": "unset"})");
    auto editor = open();
    ASSERT_TRUE (pumpUntil ([&] { return diskChecks == 1; }));
    EXPECT_TRUE (pager.shown.empty());
    EXPECT_FALSE (editor->prompts().ownsStartupPrompts());
    EXPECT_EQ (editor->prompts().getStartupPromptQueue(), nullptr);
    EXPECT_TRUE (StartupPromptQueue::tryClaimStartupPrompts());
    StartupPromptQueue::releaseStartupPrompts();

    store (R"({"usageConsent": "granted"})");
    // Set back to 0, so the count below belongs to this second run. The run is called directly and
    // finishes inside the call.
    diskChecks = 0;
    editor->prompts().runStartupPrompts();
    EXPECT_EQ (diskChecks, 1) << "no page due: straight to the disk check";
}

TEST_F (BrowseEditor, TheTimerLogsGapsAndWritesTheStatusBar)
{
    // The processor opens the library when it is made and starts the backfill
    // on a thread of its own; while that runs the status bar says
    // "Scanning...", and on a busy machine it can outlast the ticks below. A
    // processor made under the capture logs the backfill's end, so the ticks
    // start only once nothing runs in the background.
    processor.reset();
    EditorLogCapture log;
    processor = std::make_unique<CorvaneMasterProcessor>();
    // The fixture's constructor set this on the processor just thrown away. The new one needs it
    // too, before an editor starts its update check.
    processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("backfill: done") == 1 && ! processor->library().getBackfillState()->running.load(); }));

    auto editor = open();
    // The first tick has no earlier one to compare with and sets the starting time. The next comes
    // 249 ms later and is not reported, and the one after that, at 250 ms, is.
    editor->timerCallback();
    clock += 249;
    editor->timerCallback();
    EXPECT_EQ (log.count ("[timing] mt-gap"), 0);
    clock += 250;
    editor->timerCallback();   // the third tick: also a slow one
    EXPECT_EQ (log.count ("[timing] mt-gap 250 ms"), 1);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getStatusText(), "Ready");

    // Target 1 is a Receiver, and none is connected here. The status text has to say so, while the
    // notice stands in a place of its own beside it.
    processor->audition().setAuditionOutputTarget (1, false);
    editor->statusBar().showStatusNotice ("Copied");
    // The status bar is written on one tick in three, so three ticks are sure to include such a
    // slow one wherever the count stands. The clock does not move, so no gap is logged.
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    EXPECT_EQ (editor->statusBar().getStatusPanel().getStatusText(), "No Receiver plugins connected");
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "Copied");
    clock += 8000;
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().isEmpty()) << "notices last 8 s";
}

TEST_F (BrowseEditor, AStackCellShortenedBeforeTheWindowOpenedIsNotToldOneAfterIsToldOnce)
{
    // Three ticks, for one of them is the slow tick that looks at the cells and at the age of the
    // notice.
    const auto slowTick = [] (CorvaneBrowseEditor& editor) {
        for (int i = 0; i < 3; ++i)
            editor.timerCallback();
    };
    auto snapshot = std::make_unique<RowSnapshot>();
    // More than the 4096 notes a cell can play, so this clip is shortened when it is published.
    // The window opens afterwards and has to take it as already known.
    snapshot->sourceNoteCount = 5000;
    processor->stack().publishClipToSlot (0, *snapshot);

    auto editor = open();
    slowTick (*editor);
    EXPECT_FALSE (editor->statusBar().getStatusPanel().getNoticeText().contains ("Cell shortened"));

    // Publishing again with another count is a new shortening, this time with a window to tell.
    // The text gives the full count of the clip beside the limit.
    snapshot->sourceNoteCount = 6000;
    processor->stack().publishClipToSlot (0, *snapshot);
    slowTick (*editor);
    EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), "Cell shortened: it has 6000 notes, only the first 4096 play.");
    // The notice lasts 8000 ms: it is still there after 7990 and gone 10 ms later. The cell is
    // still shortened at that point, so its disappearance also shows that it is not announced
    // again.
    clock += 7990;
    slowTick (*editor);
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().startsWith ("Cell shortened"));
    clock += 10;
    slowTick (*editor);
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().isEmpty()) << "told once, for 8 s";
}

TEST_F (BrowseEditor, TheListGalaxySwitchEndsTheSearchRowAndTheListSideHidesNothing)
{
    auto editor = openOnDesktop (1200, 800);
    auto& strip = editor->fileList().getCenterTabStrip();
    const auto& search = editor->search().getSearchBox();
    ASSERT_TRUE (strip.isVisible());
    EXPECT_EQ (strip.getY(), search.getY());
    EXPECT_EQ (strip.getHeight(), search.getHeight());
    EXPECT_EQ (strip.getX() - search.getRight(), 6);
    // The strip is as wide as its two tabs, plus 16 and 2 pixels around them. The search box takes
    // the rest of the row and ends 6 pixels before it.
    EXPECT_EQ (strip.getWidth(), 16 + CenterTabStrip::getTabWidth (0) + CenterTabStrip::getTabWidth (1) + 2);
    EXPECT_TRUE (strip.isGalaxyAvailable());
    EXPECT_EQ (strip.getActiveIndex(), 0);
    ASSERT_NE (editor->galaxy().getGalaxyRenderer(), nullptr);
    EXPECT_FALSE (editor->galaxy().getGalaxyRenderer()->isVisible());

    // The view switch saves and logs a change only, and the Galaxy side
    // shows neither the result tabs nor the banner.
    EditorLogCapture log;
    strip.onTabSelected (1);
    // The second call asks for the side already shown. It must add neither a log line nor a write,
    // which the count of 1 checks.
    strip.onTabSelected (1);
    EXPECT_EQ (strip.getActiveIndex(), 1);
    EXPECT_EQ (log.count ("ui: view -> galaxy"), 1);
    EXPECT_EQ (BrowseSettings::getBrowseCenterTab (settings), 1);
    EXPECT_FALSE (editor->fileList().getBrowseTabStrip().isVisible());
    EXPECT_FALSE (editor->fileList().getStatusBanner().isVisible());
    EXPECT_FALSE (editor->table().getFileTable().isVisible());
    // The map takes the list's place, below a search row of 58.
    EXPECT_TRUE (editor->galaxy().getGalaxyRenderer()->isVisible());
    EXPECT_EQ (editor->galaxy().getGalaxyRenderer()->getBounds(), editor->table().getFileTable().getBounds());
    // The search box sits 4 pixels below the top of its row, so the row starts at its y less 4 and
    // ends 58 further down, where the map begins.
    EXPECT_EQ (editor->galaxy().getGalaxyRenderer()->getY(), search.getY() - 4 + 58);

    strip.onTabSelected (0);
    EXPECT_FALSE (editor->galaxy().getGalaxyRenderer()->isVisible());
    EXPECT_EQ (log.count ("ui: view -> list"), 1);
    EXPECT_EQ (BrowseSettings::getBrowseCenterTab (settings), 0);
    EXPECT_TRUE (editor->fileList().getBrowseTabStrip().isVisible());
    EXPECT_TRUE (editor->fileList().getStatusBanner().isVisible());
    EXPECT_TRUE (editor->table().getFileTable().isVisible());
    // Back on the list side the result tabs return directly under the search box and the banner
    // under the tabs, so the table starts lower than the map did.
    EXPECT_EQ (editor->fileList().getBrowseTabStrip().getY(), search.getBottom() + 4);
    EXPECT_EQ (editor->fileList().getStatusBanner().getY(), editor->fileList().getBrowseTabStrip().getBottom());
}

TEST_F (BrowseEditor, AScanThatCouldNotReachFoldersOrPathsSaysSoInTheStatusNotice)
{
    auto editor = open();
    auto tick = [&] { for (int i = 0; i < 3; ++i) editor->timerCallback(); };   // the status follows within three ticks
    LibraryScanner::Completion c;
    c.kind = LibraryScanner::RequestKind::scanFolder;
    c.success = true;
    // Calls the library's own completion callback with a made-up result. No scan runs, so the
    // counts and the problem list can be chosen freely.
    processor->library().onScanCompleted (c);
    tick();
    EXPECT_TRUE (editor->statusBar().getStatusPanel().getNoticeText().isEmpty()) << "nothing skipped, nothing to say";

    using Kind = MidiFileWalkProblem::Kind;
    // The numbers come from the totals and the path from the first entry of the list: the second
    // case reports 2 folders and 3 paths although it lists two problems. The dots say that more
    // was skipped than the path shown. Words follow the count, "1 folder" but "2 folders", and a
    // total of 0 is left out.
    const struct
    {
        juce::int32 folders, paths;
        std::vector<MidiFileWalkProblem> skipped;
        juce::String notice;
    } cases[] = {
        { 1, 0, { { Kind::unreadableFolder, "/m/locked", "folder cannot be read: Permission denied" } },
          "Scan skipped 1 folder that cannot be read: /m/locked" },
        { 2, 3, { { Kind::pathTooLong, "/m/deep/x.mid", "path is longer than the system allows" },
                  { Kind::unreadableFolder, "/m/locked", "folder cannot be read: Permission denied" } },
          "Scan skipped 2 folders that cannot be read and 3 paths too long to open: /m/deep/x.mid ..." },
        { 0, 1, { { Kind::pathTooLong, "/m/deep/x.mid", "path is longer than the system allows" } },
          "Scan skipped 1 path too long to open: /m/deep/x.mid" },
    };
    for (const auto& scan : cases)
    {
        c.kind = LibraryScanner::RequestKind::scanAll;
        c.unreadableFolders = scan.folders;
        c.overlongPaths = scan.paths;
        c.skipped = scan.skipped;
        // The clock stands still during the loop, so the previous notice has not expired. A new
        // result has to replace it at once.
        processor->library().onScanCompleted (c);
        tick();
        EXPECT_EQ (editor->statusBar().getStatusPanel().getNoticeText(), scan.notice);
    }

    editor.reset();
    processor->library().onScanCompleted (c);   // no window: nobody to tell, nothing breaks
}

TEST_F (BrowseEditor, AScanShowsCancelWithinOneSlowTick)
{
    processor->library().initLibraryDatabase();
    ASSERT_TRUE (processor->library().isDatabaseReady());
    const auto folder = home.home().getChildFile ("midi");
    ASSERT_TRUE (folder.createDirectory());
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 480);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    // Four hundred small files give the scan enough work to be seen running. Each holds a single
    // note one quarter long, from tick 0 to 480.
    for (int i = 0; i < 400; ++i)
    {
        juce::FileOutputStream out (folder.getChildFile ("f" + juce::String (i) + ".mid"));
        ASSERT_TRUE (file.writeTo (out));
    }

    auto editor = open();
    EXPECT_FALSE (editor->statusBar().getScanCancelButton().isVisible());
    const auto added = processor->library().addWatchedFolder (folder);
    ASSERT_GT (added.folderId, 0) << added.message;
    ASSERT_TRUE (processor->library().startLibraryScan (folder, added.folderId));
    // On a fast machine the scan may have ended already. There would then be no button to check,
    // so the test is skipped and does not fail.
    if (! processor->library().isLibraryScanning())
        GTEST_SKIP() << "the scan ended before the editor could look";

    for (int i = 0; i < 3; ++i)   // 60 ms of ticks
        editor->timerCallback();
    EXPECT_TRUE (editor->statusBar().getScanCancelButton().isVisible());
    // The status text gives up 100 pixels on the right while the button is visible, so the two do
    // not overlap. Without the button the inset is 0 again.
    EXPECT_EQ (editor->statusBar().getStatusPanel().getRightInset(), 100);

    editor->statusBar().getScanCancelButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->library().isLibraryScanning(); }, 60000));
    // The button is hidden by a slow tick and not by the end of the scan itself, so the ticks are
    // given inside the wait.
    ASSERT_TRUE (pumpUntil ([&] {
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        return ! editor->statusBar().getScanCancelButton().isVisible();
    }, 60000));
    EXPECT_EQ (editor->statusBar().getStatusPanel().getRightInset(), 0);
}

TEST_F (BrowseEditor, SidebarSectionsNeverShutTogetherAndTheirStateIsSaved)
{
    auto editor = open();
    // The argument chooses the section: true for the collections, false for the folders. Shutting
    // one while the other is shut opens the other, so one of them stays open.
    editor->sidebar().toggleSectionCollapsed (true);
    EXPECT_TRUE (editor->sidebar().areCollectionsCollapsed());
    editor->sidebar().toggleSectionCollapsed (false);   // folders shut: collections open again
    EXPECT_TRUE (editor->sidebar().areFoldersCollapsed());
    EXPECT_FALSE (editor->sidebar().areCollectionsCollapsed());
    EXPECT_FALSE (BrowseSettings::getCollectionsCollapsed (settings));
    EXPECT_TRUE (BrowseSettings::getFoldersCollapsed (settings));
}

TEST_F (BrowseEditor, DragBarsAreBoundedByTheContentAndSavedWhenTheyEnd)
{
    auto editor = open();
    // A content 1000 wide gives round numbers for the limits below.
    contentOf (*editor).setSize (1000, 620);

    // The share is in thousandths and starts at 400. The sections share 494 px, so 99 px are about
    // 200 thousandths, and dragging by +99 takes 400 down to 200. Long drags stop at 900 and 100,
    // which keeps a part of both sections visible.
    const std::pair<int, int> sectionDrags[] { { -10000, 900 }, { 10000, 100 }, { 0, 400 }, { 99, 200 } };
    for (const auto& [delta, permille] : sectionDrags)
    {
        editor->sidebar().beginSectionDrag();
        // The distance is counted from the start of the drag, not from the previous call. That is
        // why a distance of 0 restores the starting value and the next round begins at 400 again.
        editor->sidebar().dragSection (delta);
        EXPECT_EQ (editor->sidebar().getCollectionsSplitPermille(), permille) << delta;
        editor->sidebar().dragSection (0);   // back to where the drag started
    }
    editor->sidebar().beginSectionDrag();
    editor->sidebar().dragSection (99);   // 99 of the 494 px the two sections share
    editor->sidebar().endSectionDrag();
    EXPECT_EQ (BrowseSettings::getCollectionsSplitPermille (settings), 200);

    // A browser wider than its minimum shows that a sidebar drag may push it together: it goes
    // from 600 to 330. The sidebar then ends at 1000 - 330 - 260 = 410.
    editor->inspector().setInspectorWidth (600);
    editor->sidebar().beginSidebarDrag();
    editor->sidebar().dragSidebar (5000);
    EXPECT_EQ (editor->sidebar().getLeftPanelWidth(), 410) << "the browser keeps 330 and the drawer 260";
    EXPECT_EQ (editor->inspector().getInspectorWidth(), 330);
    // Counted from the start of the drag too, so the earlier 5000 plays no part. The sidebar stops
    // at its minimum of 120.
    editor->sidebar().dragSidebar (-5000);
    EXPECT_EQ (editor->sidebar().getLeftPanelWidth(), 120);
    editor->sidebar().endSidebarDrag();
    EXPECT_EQ (BrowseSettings::getLeftPanelWidth (settings), 120);

    editor->setUiScale (2.0f);
    // The new scale resizes the window and with it the content, so the width of 1000 is set again.
    contentOf (*editor).setSize (1000, 620);
    editor->inspector().beginInspectorDrag();
    const int start = editor->getInspectorLaidOutWidth();
    // Distances come in screen pixels and have to be divided by the scale: 103 / 2 = 51.5, rounded
    // to 52. The drag starts from the width on screen, which can differ from the stored one.
    editor->inspector().dragInspector (103);   // 51.5 logical pixels
    EXPECT_EQ (editor->inspector().getInspectorWidth(), start + 52);
    editor->inspector().dragInspector (-5000);
    EXPECT_EQ (editor->inspector().getInspectorWidth(), 330);
    editor->inspector().endInspectorDrag();
    EXPECT_EQ (BrowseSettings::getInspectorWidth (settings), 330);
}

TEST_F (BrowseEditor, DrawerTabsAreChosenAndMovedNotSwapped)
{
    auto editor = open();
    // There are ten tabs, so 14 is out of range and is brought back to the last index, 9. The
    // value saved is the corrected one.
    editor->drawer().selectDrawerTab (14);
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 9);
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 9);

    // The tab is taken out and put in at its new place, and those between move up by one: 0, 1, 9,
    // 2 becomes 1, 9, 2, 0. A swap would have given 2, 1, 9, 0.
    editor->drawer().moveDrawerTab (0, 3);
    EXPECT_EQ (editor->drawer().getDrawerTabOrder(), (std::array<int, 10> { 1, 9, 2, 0, 8, 7, 3, 4, 6, 5 }));
    // Index 12 is treated as the last one, so the tab at the end, 5, goes to the front and the
    // others move down by one.
    editor->drawer().moveDrawerTab (12, 0);
    EXPECT_EQ (editor->drawer().getDrawerTabOrder(), (std::array<int, 10> { 5, 1, 9, 2, 0, 8, 7, 3, 4, 6 }));
    EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), editor->drawer().getDrawerTabOrder());
    editor->drawer().moveDrawerTab (4, 4);
    EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), editor->drawer().getDrawerTabOrder());
}

namespace
{
// Collects copies of the reported events for as long as it lives. It signs on and off by itself,
// so the process-wide list of sinks does not keep a pointer to it after the test.
struct ActivityRecorder : CorvaneActivity::Sink
{
    ActivityRecorder() { CorvaneActivity::addSink (this); }
    ~ActivityRecorder() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override { events.push_back (event); }
    std::vector<CorvaneActivity::Event> events;
};
} // namespace

TEST_F (BrowseEditor, OutputChoicesSetTheTargetAndRecordTheMode)
{
    ActivityRecorder recorder;
    auto editor = open();

    struct Case
    {
        int kind;
        const char* uuid;
        bool namesOne;
        int target;
        juce::StringArray keys, values;
    };
    // The menu's kinds and the processor's targets are numbered differently: kind 0 is the host's
    // track and target 2, kind 1 the synthesiser and target 0, kind 2 a Receiver and target 1. The
    // event carries a uuid only when there is one.
    const Case cases[] {
        { 1, "", false, 0, { "mode" }, { "gm" } },
        { 0, "", false, 2, { "mode" }, { "direct" } },
        { 2, "", false, 1, { "mode" }, { "receiver" } },
        { 2, "u-1", false, 1, { "mode", "uuid" }, { "receiver", "u-1" } },
    };
    for (const auto& c : cases)
    {
        recorder.events.clear();
        editor->header().chooseOutputTarget (c.kind, c.uuid, c.namesOne);
        EXPECT_EQ (processor->audition().getAuditionOutputTarget(), c.target) << c.kind;
        ASSERT_EQ (recorder.events.size(), 1u);
        EXPECT_EQ (recorder.events[0].name, "output.mode.set");
        EXPECT_EQ (recorder.events[0].keys, c.keys);
        EXPECT_EQ (recorder.events[0].values, c.values);
    }

    recorder.events.clear();
    // An unknown kind is ignored as a whole: nothing is recorded and the target stays at 1 from
    // the last case.
    editor->header().chooseOutputTarget (7, {}, false);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 1);

    // An entry naming one Receiver chooses it; "Remove" forgets it again.
    processor->audition().setAuditionOutputTarget (2, false);
    editor->header().chooseOutputTarget (2, "u-2", true);
    EXPECT_EQ (processor->routing().getAuditionReceiverUuid(), "u-2");
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 1);
    ASSERT_EQ (recorder.events.size(), 1u);
    EXPECT_EQ (recorder.events[0].values, (juce::StringArray { "receiver", "u-2" }));
    // The last argument decides whether the uuid is a choice. With false the call selects the
    // Receiver output in general, so "u-3" must not replace "u-2".
    editor->header().chooseOutputTarget (2, "u-3", false);
    EXPECT_EQ (processor->routing().getAuditionReceiverUuid(), "u-2") << "an entry naming none keeps the chosen one";

    editor->header().forgetOutputReceiver();
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 2) << "the plug-in falls back to its own track";
    EXPECT_TRUE (processor->routing().getAuditionReceiverUuid().isEmpty());
    editor.reset();

    seams.forceStandalone = true;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto standalone = open();
    // Target 1 is set first, so forgetting the Receiver has something to fall back from. The
    // result is 0 and not 2, because the standalone program has no host track.
    standalone->header().chooseOutputTarget (2, {}, false);
    standalone->header().forgetOutputReceiver();
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 0) << "the standalone program falls back to the synthesiser";
    ASSERT_FALSE (recorder.events.empty());
    EXPECT_EQ (recorder.events.back().values, juce::StringArray ("receiver"));
}

TEST_F (BrowseEditor, TheHeaderShowsTheOutputChoiceForTheStandaloneProgramAndTheHost)
{
    // The middle dot is given as its two UTF-8 bytes and decoded explicitly, since a JUCE string
    // made from a plain literal expects ASCII.
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    seams.forceStandalone = true;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto standalone = open();
    EXPECT_EQ (standalone->header().getDawCaption().getText(), "No Receivers detected");
    EXPECT_EQ (standalone->header().getDawSetupButton().getButtonText(), "DAW setup");
    ASSERT_EQ (standalone->header().getOutputPreviewPicker().getItems().size(), 1u) << "no track of its own to play on";
    EXPECT_EQ (standalone->header().getOutputPreviewPicker().getItems()[0].label, "GM");
    standalone.reset();

    seams.forceStandalone = false;
    // The seam returns the path of the host's program, and the header turns it into a short name
    // for the caption and the button.
    seams.hostText = [] { return juce::String ("/usr/bin/qtractor"); };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    processor->audition().follow().setDawSyncEnabled (false);
    auto editor = open();
    EXPECT_EQ (editor->header().getDawCaption().getText(), "Qtractor" + dot + "0 Receivers" + dot + "No sync");
    EXPECT_EQ (editor->header().getDawSetupButton().getButtonText(), "Qtractor setup");
    // As a plug-in there is a second entry, the host's own track, after the synthesiser.
    EXPECT_EQ (editor->header().getOutputPreviewPicker().getItems().size(), 2u);

    // A chosen Receiver that has gone stays chosen, shown and not choosable.
    processor->routing().setAuditionReceiverUuid ("gone");
    processor->audition().setAuditionOutputTarget (1, false);
    editor->header().refreshOutputChoices();
    const auto& picker = editor->header().getOutputPreviewPicker();
    ASSERT_EQ (picker.getItems().size(), 3u);
    EXPECT_EQ (picker.getItems()[2].label, "Receiver (offline)");
    EXPECT_FALSE (picker.getItems()[2].online);
    EXPECT_EQ (picker.getSelectedIndex(), 2);

    // Choosing a program also moves the output to the synthesiser. Programs count from 0 inside
    // and from 001 on screen.
    editor->header().chooseOutputProgram (0, false);
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 0);
    EXPECT_EQ (picker.getChipLabel(), "001 - Acoustic Grand Piano");
    EXPECT_EQ (editor->header().getOutputCaption().getText(), "File preview: Internal Synth (GM)");
    // The drum kit is chosen by the flag, and -1 says that no program comes with it. The stored
    // program keeps its value of 0.
    editor->header().chooseOutputProgram (-1, true);
    EXPECT_EQ (picker.getChipLabel(), "Drums");
    EXPECT_EQ (processor->audition().getAuditionGmProgram(), 0) << "the drum kit leaves the program alone";

    // The DAW setup panel's Receiver without a uuid changes nothing.
    editor->header().setOutputTarget (2, {});
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 0);
    // The panel counts its outputs in its own order. Its 0 is the host's track, which the
    // processor calls target 2 and the picker shows at index 1.
    editor->header().setOutputTarget (0, {});
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 2);
    EXPECT_EQ (picker.getSelectedIndex(), 1);
}

TEST_F (BrowseEditor, TheOutputChoiceIsRebuiltOnlyWhenSomethingShownChanged)
{
    auto editor = open();
    // What changed while the window opened (the built-in sound's state, the
    // follow settings read from the other instances) is shown first.
    editor->header().refreshOutputChoices();
    // The caption is overwritten with a marker. A rebuild would put the real text back, so the
    // marker shows whether one took place.
    editor->header().getDawCaption().setText ("untouched", juce::dontSendNotification);
    editor->header().refreshOutputChoices();
    EXPECT_EQ (editor->header().getDawCaption().getText(), "untouched") << "nothing changed: nothing is rebuilt";

    processor->audition().setAuditionGmProgram (5);
    editor->header().refreshOutputChoices();
    EXPECT_NE (editor->header().getDawCaption().getText(), "untouched");
    EXPECT_EQ (editor->header().getOutputPreviewPicker().getChipLabel(), "006 - Electric Piano 2");
}

TEST_F (BrowseEditor, TheDawStatusIsShownWholeAtTheFirstWindowSize)
{
    // A window not yet shown keeps the first logical size, 880 x 620, where
    // the setup button leaves no room beside it.
    seams.forceStandalone = true;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto editor = open();
    const auto& caption = editor->header().getDawCaption();
    const auto& button = editor->header().getDawSetupButton();
    const auto& stop = editor->header().getStopAllButton();
    ASSERT_EQ (caption.getText(), "No Receivers detected");
    // The space the text needs: its width in the label's own font, rounded up, plus the label's
    // border on both sides. A narrower label would shorten the status.
    const int needed = (int) std::ceil (caption.getFont().getStringWidthFloat (caption.getText()))
                       + caption.getBorderSize().getLeftAndRight();
    EXPECT_GE (caption.getWidth(), needed) << "the status is cut";
    EXPECT_LE (caption.getRight(), stop.getX());
    // The caption may share the button's horizontal range but not its area. With no room to the
    // right of the button it has to stand above or below it.
    EXPECT_GE (caption.getX(), button.getX());
    EXPECT_FALSE (caption.getBounds().intersects (button.getBounds()));
}

TEST_F (BrowseEditor, HeaderSeparatorsFrameTheOutputChoiceAndTheSetupButtonCarriesTheGear)
{
    auto editor = open();
    // Wide enough for the header's parts to stand side by side, so their order from left to right
    // can be read from the positions.
    editor->setSize (1400, 800);
    auto& left = editor->header().getHeaderSeparator (0);
    auto& mid = editor->header().getHeaderSeparator (1);
    for (auto* sep : { &left, &mid })
    {
        EXPECT_TRUE (sep->isVisible());
        EXPECT_EQ (sep->getWidth(), 1);
        EXPECT_EQ (sep->getHeight(), 32);
        bool self = true, children = true;
        // Both values are filled in by the call. The first tells whether the separator itself
        // takes clicks, and it must not, as it lies in the window's header.
        sep->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self) << "clicks pass through";
    }
    // Left to right: version, separator, picker, separator, setup button, status.
    const auto& picker = editor->header().getOutputPreviewPicker();
    const auto& button = editor->header().getDawSetupButton();
    EXPECT_LT (left.getRight(), picker.getX());
    EXPECT_LT (picker.getRight(), mid.getX());
    EXPECT_LT (mid.getRight(), button.getX());
    // The status follows the button, beside it or, where that leaves it no room, above it.
    const auto& status = editor->header().getDawCaption();
    EXPECT_TRUE (button.getRight() <= status.getX() || (status.getX() >= button.getX() && status.getBottom() <= button.getY()))
        << status.getBounds().toString() << " beside " << button.getBounds().toString();
    EXPECT_EQ (editor->header().getOutputCaption().getX(), picker.getX()) << "the caption stands above the picker";
    EXPECT_LT (editor->header().getOutputCaption().getBottom(), picker.getY());

    const auto image = left.createComponentSnapshot (left.getLocalBounds());
    const auto pixel = image.getPixelAt (0, 16);
    // The line is drawn partly transparent, 0xbf of 0xff or about three quarters. The image keeps
    // its colours multiplied by the alpha, and converting back may be off by one, hence the
    // tolerance on red.
    EXPECT_EQ (pixel.getAlpha(), 0xbf);
    EXPECT_NEAR (pixel.getRed(), 0x3a, 1) << "(stored premultiplied)";
    EXPECT_TRUE (button.hasIcon());
    // JUCE compares the pixel data the two images share, not their contents. The test therefore
    // asks for one common image, not for two that look alike.
    EXPECT_TRUE (button.getIconImage() == headerGearImage()) << "the same gear as the settings button";
}

TEST_F (BrowseEditor, TheDawSetupButtonHandsTheCallOutAStateWhoseHooksActOnTheProcessor)
{
    std::vector<DawSetupState> shown;
    seams.hostText = [] { return juce::String ("/opt/bitwig-studio/bitwig-studio"); };
    // Keeps a copy of the state instead of opening the call-out. The hooks in the copy can then be
    // called by the test, even after the window has gone.
    seams.header.dawSetupPanel = [&shown] (const DawSetupState& s) { shown.push_back (s); };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto& follow = processor->audition().follow();
    // Each value starts as the opposite of what the hooks set later, or at least different from
    // it, so every check after the calls stands for a real change.
    follow.setDawSyncEnabled (false);
    follow.setAutoFollowDawTransport (false);
    follow.setTransportFollowSource (2);
    processor->audition().setPlaybackQuantization (1);
    auto editor = open();

    // The click is delivered as a message, so the panel has its state only after the queue has
    // been emptied.
    editor->header().getDawSetupButton().triggerClick();
    corvane::test::deliverPendingMessages();
    ASSERT_EQ (shown.size(), 1u);
    const auto& state = shown[0];
    EXPECT_EQ (state.title, "Bitwig");
    EXPECT_TRUE (state.isPlugin);
    EXPECT_EQ (state.rows[0].name, "Drums");
    EXPECT_EQ (state.rows[0].targetText, "This track");
    EXPECT_EQ (state.rows[0].channelText, "Ch 10");
    const auto& hooks = state.hooks;

    hooks.onDawSyncChanged (true);
    hooks.onFollowTransportChanged (true);
    // The flag is turned into a source number, true giving 1, and the same choice is saved under
    // the name "midistack".
    hooks.onFollowSourceChanged (true);
    hooks.onLaunchQuantizationChanged (0);
    EXPECT_TRUE (follow.getDawSyncEnabled());
    EXPECT_TRUE (follow.getAutoFollowDawTransport());
    EXPECT_EQ (follow.getTransportFollowSource(), 1);
    EXPECT_EQ (BrowseSettings::getAutoFollowSource (settings), "midistack");
    EXPECT_EQ (processor->audition().getPlaybackQuantization(), 0);
    hooks.onPreviewTargetChosen (1, {});
    EXPECT_EQ (processor->audition().getAuditionOutputTarget(), 0);

    // "Open MidiStack" opens the drawer on its first tab once the click is over.
    editor->drawer().setDrawerCollapsed (true);
    editor->drawer().selectDrawerTab (3);
    hooks.onOpenMidiStack();
    // Still on tab 3 here: the hook posts its work and returns, so that the drawer does not change
    // while the call-out is handling the click.
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 3);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->drawer().getDrawerActiveTab(), 0);
    EXPECT_FALSE (editor->drawer().isDrawerCollapsed());
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 0);
    EXPECT_FALSE (BrowseSettings::getDrawerCollapsed (settings));

    // "Auto assign" has the MidiStack grid match Receivers to rows once the
    // call-out is gone.
    {
        corvane::test::ScopedLogCapture log;
        hooks.onAutoAssign();
        EXPECT_EQ (log.count ("Grid click: auto-assign receivers"), 0);
        corvane::test::deliverPendingMessages();
        EXPECT_EQ (log.count ("Grid click: auto-assign receivers"), 1);
    }

    // The call-out may outlive the window: its hooks then change nothing.
    editor.reset();
    // The values asked for differ from the current ones, so an effect would show. The state the
    // test holds keeps the hooks themselves alive, and they have to notice that their window has
    // gone.
    hooks.onDawSyncChanged (false);
    hooks.onLaunchQuantizationChanged (2);
    EXPECT_TRUE (follow.getDawSyncEnabled());
    EXPECT_EQ (processor->audition().getPlaybackQuantization(), 0);
}

/** A player that reports one library clip as playing, without playing it. */
class PlayingClipPlayer final : public AuditionPlayer
{
public:
    AuditionPlayerState getPlaybackState() const noexcept override { return state; }
    AuditionPlayerState state;
};

TEST_F (BrowseEditor, ANewOutputReplaysThePlayingFileOnlyWhereItsOwnSoundChangesAndStopAllForgetsIt)
{
    auto player = std::make_unique<PlayingClipPlayer>();
    // The reference is taken before the player is handed over. Moving the pointer does not move
    // the object, so the test can go on changing what is reported as playing while the processor
    // owns the player.
    auto& clip = player->state;
    clip.active = clip.playing = true;
    clip.dbId = 42;
    clip.lengthBeats = 8.0;
    clip.positionBeats = 2.0;
    clip.program = 12;
    processor->audition().setAuditionPlayer (std::move (player));
    auto editor = open();
    EXPECT_EQ (editor->header().getOutputPreviewPicker().getChipLabel(), "Auto (013 - Marimba)") << "what plays names the automatic program";

    // The host's track plays the file's own sound already: nothing restarts.
    editor->header().setOutputTarget (0, {});
    // The id of the file the change started again, or -1 for none. The fake player never plays, so
    // this is how a replay can be seen.
    EXPECT_EQ (editor->header().getPlayingFileId(), -1);
    // The synthesiser with the file's own programs plays it again.
    editor->header().setOutputTarget (1, {});
    // The 42 is the library id the player reports. The header starts the file again by that id.
    EXPECT_EQ (editor->header().getPlayingFileId(), 42);

    // After stopping, no file may be remembered, or a later change of output would bring the
    // stopped one back.
    editor->header().stopAll();
    EXPECT_EQ (editor->header().getPlayingFileId(), -1);

    // A clip sent to the drums follows every change of output.
    clip.drumRouted = true;
    editor->header().setOutputTarget (0, {});
    EXPECT_EQ (editor->header().getPlayingFileId(), 42);
    editor->header().refreshOutputChoices();
    EXPECT_EQ (editor->header().getOutputPreviewPicker().getChipLabel(), "Auto (Drums)");
}

TEST_F (BrowseEditor, StopAllStopsTheAuditionAndAsksTheHostOutputForItsControllerReset)
{
    auto editor = open();
    // The test plays the part of the host: it prepares the processor and asks for blocks itself,
    // so what happens between two blocks is under its control.
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // A one-bar file playing now.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    // A bar of four quarters at 480 ticks is 1920 ticks. The note ends just before that and keeps
    // sounding through the first short block.
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 1900.0);
    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (480);
    midiFile.addTrack (track);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("stop-all.mid");
    {
        juce::FileOutputStream out (file);
        // JUCE opens an existing file for appending. Going back to the start and cutting the file
        // there makes sure that nothing from an earlier run remains in front of the new data.
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (midiFile.writeTo (out));
    }
    processor->audition().auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr);
    // The playing state is reported once the audio side has taken the file up, which takes one
    // block.
    processor->processBlock (buffer, midi);
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);
    // Empties the buffer of the started note, so whatever it holds after the next block comes from
    // the stop.
    midi.clear();

    const auto panicsBefore = processor->audioState().diagnostics.panicCount.load();
    editor->header().getStopAllButton().onClick();
    // The button leaves a request and the audio side carries it out, so the effect on the player,
    // the counter and the output is read after another block.
    processor->processBlock (buffer, midi);
    EXPECT_FALSE (processor->audition().getPlaybackState().playing);
    EXPECT_EQ (processor->audioState().diagnostics.panicCount.load(), panicsBefore + 1);
    EXPECT_FALSE (midi.isEmpty()) << "the controller resets went out on the plug-in's own output";
    processor->releaseResources();
}

TEST_F (BrowseEditor, AnUpdateNoticeIsShownOnceAndAnAnsweredVersionNeverAgain)
{
    EditorLogCapture log;
    auto editor = open();
    ASSERT_TRUE (processor->notifications().onUpdateAvailable != nullptr);
    // The same callback the update check uses, called directly, so no server has to answer.
    processor->notifications().onUpdateAvailable ("2.3.0");
    auto* notice = editor->prompts().getUpdateNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isVisible());
    EXPECT_EQ (notice->getBounds().getCentre(), editor->getLocalBounds().getCentre());
    EXPECT_EQ (log.count ("Update notice shown: bounds="), 1);

    // The newer version does not replace the open notice. The notice goes on offering 2.3.0, and
    // that is the version stored as dismissed below.
    editor->prompts().showUpdateNotice ("2.4.0");
    EXPECT_EQ (editor->prompts().getUpdateNotice(), notice) << "one notice at a time";

    notice->getNotNowButton().triggerClick();
    // The click and the removal of the notice both go through messages. The pointer from above
    // must not be used after this wait.
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getUpdateNotice() == nullptr; }));
    EXPECT_EQ (settings.getDismissedUpdateVersion(), "2.3.0");
    editor->prompts().showUpdateNotice ("2.3.0");
    EXPECT_EQ (editor->prompts().getUpdateNotice(), nullptr) << "an answered version is not offered again";

    editor.reset();
    EXPECT_TRUE (processor->notifications().onUpdateAvailable == nullptr) << "the closed window takes its callback back";
}

TEST_F (BrowseEditor, AnUpdateNoticeWaitsWhileAModalOverlayIsOpen)
{
    EditorLogCapture log;
    auto editor = openOnDesktop();
    juce::Component overlay;
    editor->addAndMakeVisible (overlay);
    // Any modal component counts, even a plain one like this. The notice is still created, but
    // stays hidden so that it does not cover a dialog the user is answering.
    overlay.enterModalState (false);

    editor->prompts().showUpdateNotice ("3.0.0");
    ASSERT_NE (editor->prompts().getUpdateNotice(), nullptr);
    EXPECT_FALSE (editor->prompts().getUpdateNotice()->isVisible());
    EXPECT_EQ (log.count ("Update notice deferred (modal open)"), 1);

    overlay.exitModalState (0);
    // One tick is enough: the timer checks for a waiting notice and shows it once nothing modal is
    // left.
    editor->timerCallback();
    EXPECT_TRUE (editor->prompts().getUpdateNotice()->isVisible());
    editor->removeChildComponent (&overlay);
    editor->removeFromDesktop();
}

TEST_F (BrowseEditor, ASpaceTypedIntoTheSearchBoxIsText)
{
    auto editor = openOnDesktop();
    auto& box = editor->search().getSearchBox();
    box.grabKeyboardFocus();
    // A bare display may refuse the focus. The key would then not reach the box, which says
    // nothing about the code, so the test is skipped.
    if (! box.hasKeyboardFocus (true))
        GTEST_SKIP() << "the X server gave no keyboard focus";
    box.setText ("kick", juce::dontSendNotification);
    box.moveCaretToEnd();
    ASSERT_NE (editor->getPeer(), nullptr);
    // Sent through the native window with the box focused, so the window's own key handling gets
    // its chance to take the space. It must let it through.
    editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ (box.getText(), "kick ");
    EXPECT_TRUE (pumpUntil ([&] { return editor->search().getSearchText() == "kick "; }, 2000)) << "the box reports its text later";
    editor->removeFromDesktop();
}

TEST_F (BrowseEditor, TypingWaitsForReturnUnlessLiveTypingIsOn)
{
    struct Case
    {
        const char* json;
        bool pendingAfterTyping;
    };
    // By default the list waits for Return. With live typing the same change starts a delayed run,
    // which shows as a pending search.
    const Case cases[] { { "{}", false }, { R"({"searchLiveTyping": true})", true } };
    for (const auto& c : cases)
    {
        store (c.json);
        auto editor = open();
        // Made after the editor, so events from building the window are not in the list and the
        // counts below concern the search alone.
        ActivityRecorder recorder;
        auto& box = editor->search().getSearchBox();
        box.setText ("bass", juce::dontSendNotification);
        editor->search().onSearchTextChanged();
        // The typed text is taken over at once in both cases; the setting decides only whether a
        // run is scheduled for it.
        EXPECT_EQ (editor->search().getSearchText(), "bass");
        EXPECT_EQ (editor->search().isSearchPending(), c.pendingAfterTyping) << c.json;

        box.setText ("bass tempo:>120", juce::dontSendNotification);
        // Return runs the search now and cancels the scheduled run. Without that, live typing
        // would search twice and record a second event.
        editor->search().onSearchSubmitted();
        EXPECT_EQ (editor->search().getSearchText(), "bass tempo:>120");
        EXPECT_FALSE (editor->search().isSearchPending());
        ASSERT_EQ (recorder.events.size(), 1u) << "typing records nothing, Return records the run";
        EXPECT_EQ (recorder.events[0].name, "search.run");
        EXPECT_EQ (recorder.events[0].keys, juce::StringArray ("query"));
        EXPECT_EQ (recorder.events[0].values, juce::StringArray ("bass tempo:>120"));

        // An emptied box still ends the search when Return is pressed, but nothing is recorded, so
        // the count stays at 1.
        box.clear();
        editor->search().onSearchSubmitted();
        EXPECT_EQ (recorder.events.size(), 1u) << "an empty search is no run";

        editor->search().clearSearch();
        EXPECT_TRUE (box.isEmpty());
        EXPECT_TRUE (editor->search().getSearchText().isEmpty());
    }
}

TEST_F (BrowseEditor, CancelStopsTheScanAndTheBackgroundJob)
{
    auto editor = open();
    // The handle is shared with the library's background job, so the test sees the very flag the
    // job looks at.
    auto state = processor->library().getBackfillState();
    ASSERT_NE (state, nullptr);
    // Starts from a known value, since the wait below must be ended by the click and not by an
    // earlier request.
    state->cancelRequested = false;
    // No scan is running and the button may be hidden, yet its click has to reach the background
    // job. One button serves both kinds of work.
    editor->statusBar().getScanCancelButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return state->cancelRequested.load(); }, 2000));
}
