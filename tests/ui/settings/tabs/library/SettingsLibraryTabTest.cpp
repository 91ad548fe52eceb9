// The Library page: its rows after resized, what each control writes, the
// reload that normalises the two counts keys and writes nothing else, the
// reset, and the report button against a real library and a missing one.

#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "tools/analysis/report/LibraryReport.h"
#include "ui/settings/keys/SettingsKeys.h"
#include "ui/settings/tabs/library/SettingsLibraryTab.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace settings_library_tab_test
{
using corvane::test::deliverPendingMessages;
using widget_test::pumpUntil;

// Keeps the settings, the reports and the database under one temporary home, and replaces the
// report's clock and folders so that its file name and place are known in advance.
struct LibraryTabWindow
{
    // The default is an empty object, so no key is stored and the tab shows its defaults.
    explicit LibraryTabWindow (const juce::String& settingsJson = "{}")
    {
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (reports.createDirectory());
        // Has to be on disk before open, because the tab reads and may rewrite it while opening.
        EXPECT_TRUE (folder.getChildFile ("settings.json").replaceWithText (settingsJson));
        environment.reportsFolder = [this] { return reports; };
        // juce::Time counts months from 0, so this is 15 January 2026 and the report's name ends
        // in 2026-01-15.
        environment.now = [] { return juce::Time (2026, 0, 15, 9, 5, 7); };
        environment.corruptedLog = [this] { return home.home().getChildFile ("no-corrupted.log"); };
        // A test that changes the environment afterwards also builds a new runner from it.
        runner = std::make_unique<LibraryReport> (environment);
        window = std::make_unique<juce::Component>();
        window->setBounds (0, 0, 900, 700);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    ~LibraryTabWindow()
    {
        // The tab refers to the runner, so it goes first. Messages still queued are delivered
        // before the runner is destroyed.
        tab.reset();
        window.reset();
        deliverPendingMessages();
        runner.reset();
    }

    SettingsLibraryTab& open (const juce::File& database)
    {
        // Finished pages are collected in a list instead of being shown, and tests wait on its
        // size.
        tab = std::make_unique<SettingsLibraryTab> (*runner, folder, database, [this] (const juce::File& page) { opened.add (page); });
        window->addAndMakeVisible (*tab);
        tab->setBounds (0, 0, 900, SettingsLibraryTab::contentHeight);
        return *tab;
    }

    /** An empty library database in the home folder. */
    juce::File makeLibrary() const
    {
        const auto database = home.home().getChildFile ("db").getChildFile ("Corvane_Library.db");
        // Lives just for this call; what remains for the tab is the file it created.
        CorvaneDatabase db;
        EXPECT_TRUE (database.getParentDirectory().createDirectory());
        EXPECT_TRUE (db.open (database.getFullPathName()));
        return database;
    }

    // Reads the file in this fixture's own folder again on each call, so it shows what was really
    // saved.
    juce::var stored (const char* key) const { return CorvaneSettings (folder).load()[juce::Identifier (key)]; }
    juce::String settingsText() const { return folder.getChildFile ("settings.json").loadFileAsString(); }

    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : window->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }

    // Comes before the folders below, which are derived from it in their initialisers.
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("settings");
    juce::File reports = home.home().getChildFile ("Downloads");
    LibraryReport::Environment environment;
    std::unique_ptr<LibraryReport> runner;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<SettingsLibraryTab> tab;
    juce::Array<juce::File> opened;
};

TEST (SettingsLibraryTab, RowsSitInTheirSectionsAndShrinkInAShortTab)
{
    LibraryTabWindow w;
    auto& tab = w.open (w.home.home().getChildFile ("none.db"));
    // Rows are 60 high and touch within a section, as 114 and 174 do. A new section adds 48 for
    // its heading and gap: 174 + 60 + 48 = 282. The width is 900 less 32 on each side.
    const int rowYs[] { 114, 174, 282, 342, 450 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tab.getRow (i).getBounds(), juce::Rectangle<int> (32, rowYs[i], 836, 60)) << "row " << i;
    EXPECT_EQ (tab.getRow (4).getBottom() + 18, tab.getContentHeight());
    EXPECT_EQ (tab.getStrictnessBox().getBounds().getWidth(), 190);
    EXPECT_EQ (tab.getReportButton().getHeight(), 28);

    tab.setSize (900, 400);
    // The rows end 18 above the bottom edge, at 382. Row 3 starts at 342 and keeps 40 of its 60;
    // row 4 would start below that edge and gets nothing.
    EXPECT_EQ (tab.getRow (3).getBounds(), juce::Rectangle<int> (32, 342, 836, 40));
    EXPECT_TRUE (tab.getRow (4).getBounds().isEmpty());
}

TEST (SettingsLibraryTab, EachControlWritesItsKeys)
{
    LibraryTabWindow w;
    // An empty file stands for the database, as these controls touch the settings alone.
    auto& tab = w.open ({});
    tab.getBackgroundScanToggle().triggerClick();
    tab.getFileCountsToggle().triggerClick();
    tab.getEmptyFoldersToggle().triggerClick();
    // Item ids start at 1 and stored values at 0, so id 3 is saved as 2. The synchronous
    // notification runs the change handler within this call, while the toggle clicks above wait
    // for the message loop.
    tab.getStrictnessBox().setSelectedId (3, juce::sendNotificationSync);
    deliverPendingMessages();

    EXPECT_EQ (w.stored ("backgroundScanEnabled"), juce::var (false));
    // The one file counts switch writes this key and the next together.
    EXPECT_EQ (w.stored ("showSubfolderCounts"), juce::var (false));
    EXPECT_EQ (w.stored ("browseShowCollectionCounts"), juce::var (false));
    EXPECT_EQ (w.stored ("showEmptyFolders"), juce::var (false));
    EXPECT_EQ (w.stored ("analysisDuplicateStrictness"), juce::var (2));
    EXPECT_EQ (SettingsKeys::getAnalysisDuplicateStrictness (CorvaneSettings (w.folder)), 2);
}

TEST (SettingsLibraryTab, OpeningShowsTheStoredStateAndOnlyEvensOutTheCounts)
{
    struct Case
    {
        const char* json;
        int storedStrictness, selectedId;
        bool counts;
        bool rewritten;
    };
    // An out-of-range strictness is limited for display and left as stored: 7 shows id 3 and -1
    // shows id 1. Counts keys that disagree, in either direction, both become false. The last case
    // has neither counts key, so the switch shows its default of on and nothing is written.
    const Case cases[] {
        { R"({"analysisDuplicateStrictness": 7, "showSubfolderCounts": true, "browseShowCollectionCounts": false})", 7, 3, false, true },
        { R"({"analysisDuplicateStrictness": -1, "showSubfolderCounts": false, "browseShowCollectionCounts": true})", -1, 1, false, true },
        { R"({"analysisDuplicateStrictness": 1, "backgroundScanEnabled": false, "showEmptyFolders": false})", 1, 2, true, false },
    };
    for (const auto& c : cases)
    {
        LibraryTabWindow w (c.json);
        // Taken before opening, because opening is what may rewrite the file.
        const auto before = w.settingsText();
        auto& tab = w.open ({});
        deliverPendingMessages();
        EXPECT_EQ (tab.getStrictnessBox().getSelectedId(), c.selectedId) << c.json;
        EXPECT_EQ (tab.getFileCountsToggle().getToggleState(), c.counts) << c.json;
        EXPECT_EQ (w.settingsText() != before, c.rewritten) << c.json;
        if (c.rewritten)
        {
            EXPECT_EQ (w.stored ("showSubfolderCounts"), juce::var (false));
            EXPECT_EQ (w.stored ("browseShowCollectionCounts"), juce::var (false));
        }
        EXPECT_EQ (w.stored ("analysisDuplicateStrictness"), juce::var (c.storedStrictness)) << c.json;
        // In the table this key and the one below appear only with the value false, so a key found
        // in the text means its switch is off. A case that stores true would need its own column.
        EXPECT_EQ (tab.getBackgroundScanToggle().getToggleState(), ! juce::String (c.json).contains ("backgroundScanEnabled"));
        EXPECT_EQ (tab.getEmptyFoldersToggle().getToggleState(), ! juce::String (c.json).contains ("showEmptyFolders"));
    }
}

TEST (SettingsLibraryTab, ResetWritesTheDefaultsAndShowsThem)
{
    // Each of the page's keys starts away from its default. The language belongs to another page
    // and has to survive the reset.
    LibraryTabWindow w (R"({"backgroundScanEnabled": false, "analysisDuplicateStrictness": 2, "showSubfolderCounts": false,
                            "browseShowCollectionCounts": false, "showEmptyFolders": false, "uiLanguage": "de"})");
    auto& tab = w.open ({});
    // The checks follow without pumping messages, so the reset must have written the file and
    // updated the controls by the time it returns.
    tab.resetToDefaults();
    for (const auto* key : { "backgroundScanEnabled", "showSubfolderCounts", "browseShowCollectionCounts", "showEmptyFolders" })
        EXPECT_EQ (w.stored (key), juce::var (true)) << key;
    EXPECT_EQ (w.stored ("analysisDuplicateStrictness"), juce::var (0));
    EXPECT_EQ (w.stored ("uiLanguage"), juce::var ("de"));
    EXPECT_EQ (tab.getStrictnessBox().getSelectedId(), 1);
    EXPECT_TRUE (tab.getBackgroundScanToggle().getToggleState() && tab.getFileCountsToggle().getToggleState()
                 && tab.getEmptyFoldersToggle().getToggleState());
}

TEST (SettingsLibraryTab, RunAsksAndCancelLeavesTheButtonAlone)
{
    LibraryTabWindow w;
    // The database does not exist, which does not matter here: the question comes before the
    // report is started.
    auto& tab = w.open (w.home.home().getChildFile ("none.db"));
    tab.getReportButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() != nullptr; }));
    EXPECT_EQ (w.dialog()->getFirstButton().getButtonText(), "Generate");
    ASSERT_NE (w.dialog()->getSecondButton(), nullptr);
    w.dialog()->getSecondButton()->triggerClick();
    // The dialog closes through the message loop, so the button is checked only after it has gone.
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() == nullptr; }));
    EXPECT_TRUE (tab.getReportButton().isEnabled());
    EXPECT_EQ (tab.getReportButton().getButtonText(), "Run");
}

TEST (SettingsLibraryTab, AReportOfARealLibraryIsOpenedEvenAfterTheTabHasGone)
{
    LibraryTabWindow w;
    const auto database = w.makeLibrary();
    ASSERT_TRUE (database.existsAsFile());
    auto& tab = w.open (database);
    const int widthBefore = tab.getReportButton().getWidth();
    // Starts the report directly, without the question that the Run button asks first.
    tab.generateLibraryReport();
    // Checked before any message is pumped, so the report cannot yet have finished and freed the
    // button.
    EXPECT_FALSE (tab.getReportButton().isEnabled());
    EXPECT_EQ (tab.getReportButton().getButtonText(), "Generating...");
    // The longer text must not widen the button.
    EXPECT_EQ (tab.getReportButton().getWidth(), widthBefore);
    // Deletes the tab while its report is under way. The result must still reach the opener
    // without touching the tab, and the runner stays alive for it. The local reference is dangling
    // from here on.
    w.tab.reset();

    ASSERT_TRUE (pumpUntil ([&] { return w.opened.size() == 1; }));
    EXPECT_EQ (w.opened[0], w.reports.getChildFile ("Corvane_Library_Report_2026-01-15.html"));
    EXPECT_TRUE (w.opened[0].existsAsFile());
}

TEST (SettingsLibraryTab, TheReportRowSaysWhereThePageWasWritten)
{
    LibraryTabWindow w;
    const auto database = w.makeLibrary();
    ASSERT_TRUE (database.existsAsFile());
    // The real reports folder in a home with neither Downloads nor Desktop.
    ASSERT_TRUE (w.reports.deleteRecursively());
    // Without this override the report picks its folder by itself. The fixture's Downloads folder
    // was deleted above, so the report has to create it again.
    w.environment.reportsFolder = nullptr;
    // Replaced while no tab is open, since a tab keeps a reference to the runner it was given.
    w.runner = std::make_unique<LibraryReport> (w.environment);
    auto& tab = w.open (database);
    const auto& row = tab.getRow (4);
    EXPECT_EQ (row.getDescription(), "HTML report of your library - counts, key/tempo, genres.");

    tab.generateLibraryReport();
    ASSERT_TRUE (pumpUntil ([&] { return w.opened.size() == 1; }));
    const auto page = w.reports.getChildFile ("Corvane_Library_Report_2026-01-15.html");
    EXPECT_EQ (w.opened[0], page) << "into a Downloads folder made for it, not the home folder";
    EXPECT_TRUE (page.existsAsFile());
    EXPECT_EQ (row.getDescription(), "Saved to: " + page.getFullPathName());

    // The tab still refers to the old runner, which is replaced below, so it has to go first. The
    // row reference ends with it.
    w.tab.reset();

    // A page that cannot be written is named as well: a plain file stands
    // where the reports folder should be.
    const auto blocked = w.home.home().getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    w.environment.reportsFolder = [blocked] { return blocked; };
    w.runner = std::make_unique<LibraryReport> (w.environment);
    auto& failing = w.open (database);
    failing.generateLibraryReport();
    // A failed save opens a dialog as well as changing the row, so waiting for the dialog also
    // waits for the description.
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() != nullptr; }));
    EXPECT_EQ (failing.getRow (4).getDescription(),
               "Save failed: " + blocked.getChildFile ("Corvane_Library_Report_2026-01-15.html").getFullPathName());
    w.dialog()->getFirstButton().triggerClick();
    pumpUntil ([&] { return w.dialog() == nullptr; });
}

TEST (SettingsLibraryTab, AFailedReportSaysSoAndFreesTheButton)
{
    LibraryTabWindow w;
    // This file is never created, so the report has no library to read.
    auto& tab = w.open (w.home.home().getChildFile ("missing.db"));
    tab.generateLibraryReport();
    ASSERT_TRUE (pumpUntil ([&] { return w.dialog() != nullptr; }));
    EXPECT_TRUE (w.dialog()->getMessageLabel().getText().contains ("Could not generate the library report."));
    EXPECT_TRUE (tab.getReportButton().isEnabled());
    EXPECT_EQ (tab.getReportButton().getButtonText(), "Run");
    // A failure hands no page to the opener.
    EXPECT_TRUE (w.opened.isEmpty());
    w.dialog()->getFirstButton().triggerClick();
    pumpUntil ([&] { return w.dialog() == nullptr; });
}
} // namespace settings_library_tab_test
