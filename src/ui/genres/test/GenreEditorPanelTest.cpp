// The Test button: counts, on the panel's own job thread, how many library
// files the selected genre would receive with the editor's unsaved rules.

#include "ui/genres/editor/GenreEditorPanel.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/genres/test/GenreTestCount.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

// Takes a count from the button press through a background job to a dialog. startTest turns away a
// missing selection, a count still running, a genre without rules and a library not yet loaded,
// then hands the job its inputs by value. The job counts and posts its result to the message
// thread, where showTestResults restores the button and shows the text. The shared destroyed flag
// and generation number decide during the count and again on arrival whether the result is still
// wanted.
void GenreEditorPanel::startTest()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()) || testRunning)
        return;

    // Form edits must reach the genre first, or the check below and the count would use the old
    // keywords.
    commitFormToSelectedGenre();
    const auto& genre = genres[(size_t) selectedIndex];
    if (genre.keywords.isEmpty() && genre.pinnedFolders.isEmpty())
    {
        showMessageDialog (this, TRANS ("Test Results"),
                           TRANS ("No keywords or pinned folders defined for \"") + genre.name + "\".");
        return;
    }
    // Before the library has loaded its file may still be migrating; a
    // private read of it could see half a schema.
    if (! processor.library().isDatabaseReady())
    {
        showMessageDialog (this, TRANS ("Test Results"),
                           TRANS ("The library is still loading. Try again in a moment."));
        return;
    }

    // The request holds its own match tables and keywords, so edits made while the job runs do not
    // change the count.
    auto request = makeGenreTestCountRequest (genres, selectedIndex);
    const int generation = ++*testGeneration;
    const auto libraryFile = getLibraryDatabaseFile (getAppDataRoot());

    testRunning = true;
    testButton.setButtonText (TRANS ("Counting..."));
    testButton.setEnabled (false);

    auto job = [request = std::move (request), libraryFile, generation, flag = destroyedFlag, counter = testGeneration,
                panel = juce::Component::SafePointer<GenreEditorPanel> (this)]
    {
        const auto isStale = [&] { return flag->load() || counter->load() != generation; };
        const auto result = runGenreTestCount (libraryFile, request, juce::jmax (1, juce::SystemStats::getNumCpus()),
                                               isStale);
        if (result.outcome == GenreTestCountResult::Outcome::stopped)
            return;

        const bool posted = juce::MessageManager::callAsync (
            [result, generation, flag, counter, panel]
            {
                // The editor can go or the generation move on while this message waits in the
                // queue, so the check made during the count is repeated before the panel is
                // touched.
                if (flag->load() || counter->load() != generation || panel == nullptr)
                    return;
                panel->showTestResults (result);
            });
        if (! posted)
            CorvaneLog::log (result.outcome == GenreTestCountResult::Outcome::notOpened
                                 ? "genre test DB-open failure scheduling failed"
                                 : "genre test completion scheduling failed");
    };

    if (! jobThreads.launch (std::move (job)))
    {
        // No job will call showTestResults now, so the button state set above is undone here.
        CorvaneLog::log ("genre test could not start a thread");
        testRunning = false;
        testButton.setButtonText (TRANS ("Test"));
        testButton.setEnabled (true);
    }
}

void GenreEditorPanel::showTestResults (const GenreTestCountResult& result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (destroyedFlag->load())
        return;

    testRunning = false;
    testButton.setButtonText (TRANS ("Test"));
    testButton.setEnabled (true);

    // A library that could not be opened gives the button back without a word.
    if (result.outcome == GenreTestCountResult::Outcome::notOpened)
        return;
    showMessageDialog (this, TRANS ("Test Results"), genreTestResultText (result));
}
