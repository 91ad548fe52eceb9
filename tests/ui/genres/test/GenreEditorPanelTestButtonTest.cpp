// The Test button on a real panel: the count runs on the panel's own thread
// with the unsaved rules, reports through the message loop, and a count that
// is no longer current reports nothing.

#include "ui/genres/editor/GenreEditorFixture.h"

#include "library/database/CorvaneDatabase.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace GenreEditorPanelTestButtonTest
{
juce::StringArray dialogTexts (juce::Component& panel)
{
    juce::StringArray texts;
    for (auto* child : panel.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            texts.add (dialog->getMessageLabel().getText());
    return texts;
}

class GenreEditorTestButton : public GenreEditorFixture
{
protected:
    void addFiles (const juce::StringArray& paths)
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        for (const auto& path : paths)
            ASSERT_TRUE (db.execSqlLogged ("INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('f', '"
                                           + path + "', 0)"));
    }

    /** Only the edited genre "House" (keyword house), selected and unsaved. */
    void openWithHouse()
    {
        openPanel();
        GenreManager::Genre house;
        house.name = "House";
        house.keywords = { "house" };
        panel->genres = { house };
        panel->selectedIndex = -1;
        panel->genreList.updateContent();
        panel->genreList.deselectAllRows();
        panel->genreList.selectRow (0);
        ASSERT_EQ (panel->selectedIndex, 0);
    }
};

TEST_F (GenreEditorTestButton, countsWithTheUnsavedRulesOnTheJobThreadAndShowsTheResult)
{
    addFiles ({ "/m/Deep House/a.mid", "/m/loops/house_loop_01.mid", "/m/x/Housework.mid", "/m/x/warehouse.mid" });
    openWithHouse();

    panel->startTest();
    EXPECT_TRUE (panel->testRunning);
    EXPECT_EQ (panel->testButton.getButtonText(), "Counting...");
    EXPECT_FALSE (panel->testButton.isEnabled());
    panel->startTest();   // ignored while counting
    EXPECT_EQ (panel->jobThreads.numThreads(), 1);

    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->testRunning; }));
    EXPECT_EQ (panel->testButton.getButtonText(), "Test");
    EXPECT_TRUE (panel->testButton.isEnabled());
    const auto texts = dialogTexts (*panel);
    ASSERT_EQ (texts.size(), 1);
    EXPECT_TRUE (texts[0].startsWith ("2 files would be assigned to \"House\".\n\n4 files contain a keyword"))
        << texts[0];
}

TEST_F (GenreEditorTestButton, aCountThatIsNoLongerCurrentReportsNothing)
{
    addFiles ({ "/m/Deep House/a.mid" });
    openWithHouse();

    panel->startTest();
    ++*panel->testGeneration;   // as a newer count or the panel's destruction does
    panel->jobThreads.joinAll();
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (panel->testRunning);
    EXPECT_TRUE (dialogTexts (*panel).isEmpty());

    // Destroyed while counting: the thread is joined and lets go of what it
    // shared with the panel, and nothing is reported.
    panel->testRunning = false;
    panel->startTest();
    const auto destroyed = panel->destroyedFlag;
    const auto generation = panel->testGeneration;
    panel.reset();
    EXPECT_TRUE (destroyed->load());
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (destroyed.use_count(), 1);
    EXPECT_EQ (generation.use_count(), 1);
    EXPECT_EQ (startupLog.count ("genre test"), 0);
}

TEST_F (GenreEditorTestButton, aGenreWithoutKeywordsOrPinsIsNotCounted)
{
    openWithHouse();
    panel->genres[0].keywords.clear();
    panel->loadSelectedGenreIntoForm();
    panel->startTest();
    EXPECT_FALSE (panel->testRunning);
    EXPECT_EQ (panel->jobThreads.numThreads(), 0);
    EXPECT_EQ (dialogTexts (*panel), juce::StringArray ("No keywords or pinned folders defined for \"House\"."));
}
} // namespace GenreEditorPanelTestButtonTest
