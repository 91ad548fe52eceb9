// The Genre Wizard inside a real genre editor: the scan on the editor's own
// thread, the cached counts on reopening, stale results and the apply step.

#include "../editor/GenreEditorFixture.h"

#include "library/database/CorvaneDatabase.h"
#include "ui/genres/wizard/GenreWizardPanel.h"

// Drives the wizard through the editor panel that owns it, from the library rows to the edited
// genre list. Opening it either starts a scan on a job thread or, when folderNameCache is filled,
// shows the cached counts at once. A scan's result comes back through the message loop and is
// taken only if its generation is still the panel's current one. Tests that scan insert their rows
// before they start, and have to pump messages before they can see a result.
class GenreEditorWizardTest : public GenreEditorFixture
{
protected:
    // Needs an open processor. A failing ASSERT leaves only this helper, not the test that called
    // it.
    void addLibraryFiles (const juce::String& folder, int files)
    {
        for (int i = 0; i < files; ++i)
            ASSERT_TRUE (processor->library().database().execSqlLogged (
                "INSERT INTO midi_files (file_name, file_path, date_added) VALUES ('f.mid', '" + folder + "/f"
                + juce::String (i) + ".mid', 0)"));
    }

    // Points into the wizard's own vector, so look the entry up again after anything that may
    // rebuild the entries. Null means no entry has that name.
    const GenreWizardEntry* wizardEntry (const juce::String& name) const
    {
        for (const auto& entry : panel->wizard->entries)
            if (entry.genre.name == name)
                return &entry;
        return nullptr;
    }
};

TEST_F (GenreEditorWizardTest, ScansOnceOnItsOwnThreadThenReusesTheCounts)
{
    openProcessor();
    addLibraryFiles ("/music/a/House", 30);
    addLibraryFiles ("/music/b/House", 40);
    addLibraryFiles ("/music/c/house", 5);
    addLibraryFiles ("/music/Zorblax", 40);
    openPanel();

    panel->startWizardScan();
    EXPECT_TRUE (panel->wizardVisible);
    EXPECT_TRUE (panel->wizard->isScanning());
    EXPECT_TRUE (panel->wizard->isVisible());
    EXPECT_EQ (panel->jobThreads.numThreads(), 1);

    // The result is applied on the message thread, so waiting without pumping would never see the
    // scan end.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->wizard->isScanning(); }, 60000));
    // Counts are summed by folder name across parents (30 + 40 = 70) and keep the case of the
    // name, so "house" has its own count. The wizard's entry then ignores case: 70 + 5 = 75.
    EXPECT_EQ (panel->folderNameCache, (FolderNameCounts { { "House", 70 }, { "Zorblax", 40 }, { "house", 5 } }));
    EXPECT_EQ (panel->wizard->totalFiles, 115);
    ASSERT_NE (wizardEntry ("Dance/EDM"), nullptr);
    EXPECT_EQ (wizardEntry ("Dance/EDM")->fileCount, 75);
    ASSERT_NE (wizardEntry ("Zorblax"), nullptr);

    panel->toggleGenreWizard();
    EXPECT_FALSE (panel->wizardVisible);
    EXPECT_FALSE (panel->wizard->isVisible());

    // These rows arrive after the scan. The cached counts are shown again, so the total stays 30 +
    // 40 + 5 + 40 = 115 and the new folder gets no entry.
    addLibraryFiles ("/music/Quuxwave", 60);
    panel->startWizardScan();
    EXPECT_FALSE (panel->wizard->isScanning());
    EXPECT_EQ (panel->jobThreads.numThreads(), 1) << "no second scan";
    EXPECT_EQ (panel->wizard->totalFiles, 115);   // the cache's sum
    EXPECT_EQ (wizardEntry ("Quuxwave"), nullptr);
    EXPECT_TRUE (panel->wizard->isVisible());
}

TEST_F (GenreEditorWizardTest, ReopeningWhileItsScanReadsStartsNoSecondScanAndACacheFilledMeanwhileIsShown)
{
    openProcessor();
    addLibraryFiles ("/music/Zorblax", 40);
    openPanel();

    panel->startWizardScan();
    ASSERT_TRUE (panel->wizard->isScanning());
    // No messages are pumped between here and the checks below, so the scan cannot report in
    // between, even if its thread has already finished reading.
    const auto generation = panel->wizardGeneration->load();
    panel->toggleGenreWizard();
    panel->startWizardScan();
    EXPECT_TRUE (panel->wizardVisible);
    EXPECT_EQ (panel->wizardGeneration->load(), generation) << "the running scan stays the current one";
    EXPECT_TRUE (panel->wizard->isScanning());

    // Back again; another scan fills the cache before this one reports.
    panel->toggleGenreWizard();
    // Written by hand in place of a second scan's result. A filled cache is shown at once, even
    // while the first scan is still out.
    panel->folderNameCache = { { "Quuxwave", 60 } };
    panel->startWizardScan();
    EXPECT_FALSE (panel->wizard->isScanning());
    EXPECT_EQ (panel->wizard->totalFiles, 60);
    EXPECT_NE (wizardEntry ("Quuxwave"), nullptr);

    // Join first, then deliver: once the thread has ended, whatever it posted is already waiting.
    // The other way round, a late result could slip past the checks.
    panel->jobThreads.joinAll();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (panel->folderNameCache, (FolderNameCounts { { "Quuxwave", 60 } })) << "the older scan's result is dropped";
    EXPECT_EQ (panel->wizard->totalFiles, 60);
}

TEST_F (GenreEditorWizardTest, DropsResultsOfAnOlderScan)
{
    openPanel();
    GenreWizardScanResult result;
    result.destroyedFlag = panel->destroyedFlag;
    result.generationCounter = panel->wizardGeneration;
    result.editor = panel.get();
    // One behind the current counter, as a scan is after a newer one has started.
    result.generation = panel->wizardGeneration->load() - 1;
    result.counts = { { "Zorblax", 40 } };
    result.totalFiles = 40;

    // A copy is handed over, so the same result can be sent again below with only its generation
    // changed.
    panel->applyWizardScanResult (GenreWizardScanResult (result));
    EXPECT_TRUE (panel->folderNameCache.empty());

    result.generation = panel->wizardGeneration->load();
    panel->applyWizardScanResult (GenreWizardScanResult (result));
    EXPECT_EQ (panel->folderNameCache.size(), 1u);
    EXPECT_EQ (panel->wizard->totalFiles, 40);
}

TEST_F (GenreEditorWizardTest, AddingTickedGenresChangesOnlyTheWorkingCopyAndReturnsToTheForm)
{
    openPanel();
    // With the cache filled by hand, opening the wizard starts no thread.
    panel->folderNameCache = { { "Zorblax", 40 } };
    // Held as a copy, so the last check can show that the saved catalogue did not change with the
    // working list.
    const auto catalogueBefore = processor->library().getGenreManager().getGenres();

    panel->startWizardScan();
    EXPECT_EQ (panel->jobThreads.numThreads(), 0);
    for (auto& entry : panel->wizard->entries)
        entry.selected = entry.genre.name == "Zorblax";
    panel->wizard->addSelectedGenres();

    ASSERT_FALSE (panel->genres.empty());
    EXPECT_EQ (panel->genres.back().name, "Zorblax");
    EXPECT_EQ (panel->genres.back().keywords, juce::StringArray { "zorblax" });
    EXPECT_TRUE (panel->dirty);
    EXPECT_TRUE (panel->saveButton.isEnabled());
    EXPECT_FALSE (panel->wizardVisible);
    EXPECT_FALSE (panel->wizard->isVisible());
    EXPECT_EQ (panel->selectedIndex, 0);
    EXPECT_EQ (processor->library().getGenreManager().getGenres(), catalogueBefore);
}

TEST_F (GenreEditorWizardTest, KeywordsMergedIntoTheSelectedFirstGenreShowInTheForm)
{
    openPanel();
    GenreManager::Genre rock;
    rock.name = "Rock";
    rock.keywords = { "rock", "punk" };
    panel->genres = { rock };
    // Clearing the index and the row selection makes selecting row 0 a real change, which loads
    // Rock and its two chips into the form.
    panel->selectedIndex = -1;
    panel->genreList.updateContent();
    panel->genreList.deselectAllRows();
    panel->genreList.selectRow (0);
    ASSERT_EQ (panel->selectedIndex, 0);
    ASSERT_EQ (panel->keywordChips.size(), 2u);

    panel->folderNameCache = { { "Rock", 40 } };
    panel->startWizardScan();
    auto ticked = 0;
    // The assignment inside the condition is meant: it sets every tick and counts the one that
    // stays on.
    for (auto& entry : panel->wizard->entries)
        if ((entry.selected = entry.genre.name == "Rock"))
            ++ticked;
    ASSERT_EQ (ticked, 1);
    panel->wizard->addSelectedGenres();

    ASSERT_EQ (panel->genres.size(), 1u);
    EXPECT_GT (panel->genres[0].keywords.size(), 2);
    // Rock was already selected before the merge, so the chips must be rebuilt even though the
    // selected row is the same.
    EXPECT_EQ (panel->keywordChips.size(), (size_t) panel->genres[0].keywords.size());
}
