// Pointing a missing watched folder to its new place, on a real processor in
// a temporary home. The other-volume lookup, the processor's sample checks and
// moves and the folder chooser are replaced by recording fakes, so the tests
// see what the window asks for and answer it themselves.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/folders/relocation/OtherVolumeLookup.h"

#include <gtest/gtest.h>

#include <atomic>

namespace browse_editor_relocation_test
{
using Probe = std::function<void (const MasterLibrary::RelocateProbeResult&)>;
using Move = std::function<void (const MasterLibrary::RelocateResult&)>;

// Checks how the window moves a missing watched folder to a new path while the test plays the slow
// parts. A test starts an attempt, reads the request that was recorded, calls the stored callback
// with the answer it wants and then looks at the dialog, the notice or the next request. Requests
// and callbacks are stored in pairs of vectors that share an index, and the indexes keep growing
// through a test. The lookup runs away from the message thread, which is why its counters and its
// hold flag are atomic and why tests pump messages before reading its effects.
class BrowseEditorRelocation : public ::testing::Test
{
protected:
    BrowseEditorRelocation()
    {
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Set before the editor is built, because it takes these seams at construction; the
        // relocation seams below belong to the finished editor and are replaced afterwards.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);

        auto& s = editor->folderOps().relocationSeams;
        s.lookUpOtherVolumes = [this] (const juce::String& root) {
            // Counts lookups that started. finishedLookups goes up just before the return, so the
            // two differ while a lookup is held.
            lookups.fetch_add (1);
            // Blocks the worker for as long as the test wants, sleeping 2 ms per turn so that it
            // does not burn a core.
            while (holdLookup.load())
                juce::Thread::sleep (2);
            auto answer = lookupAnswer (root);
            finishedLookups.fetch_add (1);
            return answer;
        };
        s.probeRelocate = [this] (juce::int64 id, const juce::String& root, int count, Probe done) {
            // The request and its callback are pushed together, so probes[i] is always answered
            // through probeAnswers[i].
            probes.push_back ({ id, root, count });
            probeAnswers.push_back (std::move (done));
        };
        s.relocateFolders = [this] (std::vector<MasterLibrary::RelocateItem> items, Move done) {
            // Nothing is moved in the library; the attempt stays open until the test calls the
            // stored callback.
            moves.push_back (std::move (items));
            moveAnswers.push_back (std::move (done));
        };
        // The chooser never appears. The test plays its result by calling relocateChooserDone.
        s.openChooser = [this] (const juce::String& title) { chooserTitles.add (title); };
    }

    ~BrowseEditorRelocation() override
    {
        // Releases a lookup that is still waiting; otherwise its loop would never end and would go
        // on reading this fixture.
        holdLookup = false;
        // The vectors and flags used by the fakes are declared after the editor and so would be
        // destroyed before it. Resetting here closes the editor while they still exist.
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // Looks through the editor's direct children and skips hidden dialogs, so one that was already
    // dismissed does not count. Returns null when none is showing.
    CorvaneMessageDialog* dialog() const
    {
        CorvaneMessageDialog* found = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child); d != nullptr && d->isVisible())
                found = d;
        return found;
    }

    // Answers the probe with that index; at() throws if the window has not asked that many.
    // Passing false for ran plays a probe that could not be carried out.
    void answerProbe (size_t index, int sampled, int found, int total, bool ran = true)
    {
        MasterLibrary::RelocateProbeResult r;
        r.ran = ran;
        r.sampled = sampled;
        r.found = found;
        r.total = total;
        probeAnswers.at (index) (r);
    }

    juce::String notice() const { return editor->statusBar().getStatusPanel().getNoticeText(); }

    struct ProbeCall
    {
        juce::int64 id;
        juce::String root;
        int count;
    };

    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneBrowseEditor> editor;

    // An empty answer means nothing was found. A test replaces the function before it starts the
    // lookup, since the worker thread reads it.
    std::function<OtherVolumeAnswer (const juce::String&)> lookupAnswer = [] (const juce::String&) { return OtherVolumeAnswer {}; };
    std::atomic<int> lookups { 0 }, finishedLookups { 0 };
    std::atomic<bool> holdLookup { false };
    std::vector<ProbeCall> probes;
    std::vector<Probe> probeAnswers;
    std::vector<std::vector<MasterLibrary::RelocateItem>> moves;
    std::vector<Move> moveAnswers;
    juce::StringArray chooserTitles;
};

TEST_F (BrowseEditorRelocation, AFolderOnAnotherVolumeIsOfferedWithoutAChooserAndMovedOnConfirm)
{
    corvane::test::ScopedLogCapture log;
    lookupAnswer = [] (const juce::String&) { return OtherVolumeAnswer { "/media/u/New/Drums", 1 }; };
    // Passing true allows the lookup on other volumes; the test that passes false goes straight to
    // the chooser.
    editor->folderOps().chooseRelocateTarget (7, "/media/u/Old/Drums", true);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! probes.empty(); }));
    EXPECT_TRUE (chooserTitles.isEmpty());
    EXPECT_EQ (probes[0].root, "/media/u/New/Drums");
    EXPECT_EQ (probes[0].count, 20);
    EXPECT_TRUE (log.contains ("Relocate: found on another volume /media/u/Old/Drums -> /media/u/New/Drums"));

    // All 20 sampled files were found, out of 40 in the folder, so the dialog offers the move
    // itself as its first button.
    answerProbe (0, 20, 20, 40);
    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (d->getMessageLabel().getText().startsWith ("This folder was found on another drive:"));
    EXPECT_EQ (d->getFirstButton().getButtonText(), "Change location");
    ASSERT_NE (d->getThirdButton(), nullptr);
    EXPECT_EQ (d->getSecondButton()->getButtonText(), "Choose another folder...");
    EXPECT_EQ (d->getThirdButton()->getButtonText(), "Cancel");

    // triggerClick posts the click as a message, so the move has not been requested yet when it
    // returns.
    d->getFirstButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! moves.empty(); }));
    ASSERT_EQ (moves[0].size(), 1u);
    EXPECT_EQ (moves[0][0].folderId, 7);
    EXPECT_EQ (moves[0][0].oldRoot, "/media/u/Old/Drums");
    EXPECT_EQ (moves[0][0].newRoot, "/media/u/New/Drums");
    MasterLibrary::RelocateResult ok;
    ok.ok = true;
    ok.relinkedFiles = 40;
    // The callback runs on this thread and the notice is set inside it, so no pump is needed
    // before the check.
    moveAnswers[0] (ok);
    EXPECT_EQ (notice(), "Moved folder, 40 files re-linked");

    // The lookup ran once for this folder: the next attempt asks at once.
    editor->folderOps().chooseRelocateTarget (7, "/media/u/Old/Drums", true);
    // No pump comes before this check: the chooser must be asked for within the call itself, which
    // shows that no second lookup was started.
    EXPECT_EQ (chooserTitles, juce::StringArray { "Select the new location of this folder" });
    EXPECT_EQ (lookups.load(), 1);
}

TEST_F (BrowseEditorRelocation, ALookupThatHangsGivesWayToTheChooserAndItsLateAnswerIsDropped)
{
    corvane::test::ScopedLogCapture log;
    // A timeout of 30 ms keeps the test short; the lookup is held far longer, so the timeout wins.
    editor->folderOps().relocationSeams.volumeLookupTimeoutMs = 30;
    holdLookup = true;
    lookupAnswer = [] (const juce::String&) { return OtherVolumeAnswer { "/media/u/New/Drums", 1 }; };
    editor->folderOps().chooseRelocateTarget (7, "/media/u/Old/Drums", true);
    EXPECT_TRUE (editor->folderOps().isVolumeLookupPending());
    editor->folderOps().chooseRelocateTarget (8, "/media/u/Old/Keys", true); // refused while the lookup runs
    // Neither call has led to a chooser: the first still waits for its lookup and the second was
    // turned away.
    EXPECT_EQ (chooserTitles.size(), 0);

    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return chooserTitles.size() == 1; }));
    EXPECT_TRUE (log.contains ("Relocate: volume lookup timed out, asking instead: /media/u/Old/Drums"));
    EXPECT_TRUE (editor->sidebar().isFolderChooserOpen());
    // An empty list of files is how the chooser reports a cancel.
    editor->folderOps().relocateChooserDone (7, "/media/u/Old/Drums", {}); // cancelled: nothing follows
    EXPECT_FALSE (editor->sidebar().isFolderChooserOpen());

    holdLookup = false;
    // This counter rises inside the fake, before its answer has been posted, so it is not enough
    // on its own to prove that the answer was dropped.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return finishedLookups.load() == 1; }));
    // The job counts as running until it has posted its answer.
    ASSERT_TRUE (corvane::test::pumpUntil ([] { return FolderProbePool::acquire()->getNumJobsInFlight() == 0; }));
    // Comes last of the three steps: the lookup ends, its job ends, then its message is delivered.
    // Checked any earlier, the probes would be empty simply because the answer had not arrived.
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (probes.empty()) << "the late answer is dropped";
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (BrowseEditorRelocation, ASampleWithoutHitsOffersAnotherChoiceAndTheUnchangedPathDoesNothing)
{
    editor->folderOps().chooseRelocateTarget (7, "/m/Old/Drums", false);
    ASSERT_EQ (chooserTitles.size(), 1);
    // The choice equals the old root, so there is nothing to move and no sample is asked for.
    editor->folderOps().relocateChooserDone (7, "/m/Old/Drums", { juce::File ("/m/Old/Drums") });
    EXPECT_TRUE (probes.empty());

    editor->folderOps().chooseRelocateTarget (7, "/m/Old/Drums", false);
    editor->folderOps().relocateChooserDone (7, "/m/Old/Drums", { juce::File ("/m/Other/Drums") });
    ASSERT_EQ (probes.size(), 1u);
    // None of the 20 sampled files were found, so the first button no longer offers the move but
    // another choice of folder.
    answerProbe (0, 20, 0, 50);
    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (d->getMessageLabel().getText().contains ("None of the sampled files are in this folder."));
    EXPECT_EQ (d->getFirstButton().getButtonText(), "Choose another folder...");
    d->getFirstButton().triggerClick();
    // Three titles: two from the calls above and one from the dialog's button.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return chooserTitles.size() == 3; }));
    EXPECT_EQ (lookups.load(), 0);
    EXPECT_TRUE (moves.empty());
}

TEST_F (BrowseEditorRelocation, OtherMissingFoldersOfTheSamePathChangeMoveTogether)
{
    const auto oldBase = home.home().getChildFile ("Old");
    const auto newBase = home.home().getChildFile ("New");
    // Real folders are made because they are about to be registered as watched folders through the
    // real library.
    for (auto* name : { "Kits", "Loops", "Away" })
        ASSERT_TRUE (oldBase.getChildFile (name).createDirectory());
    auto& library = processor->library();
    const auto kits = library.addWatchedFolder (oldBase.getChildFile ("Kits")).folderId;
    const auto loops = library.addWatchedFolder (oldBase.getChildFile ("Loops")).folderId;
    const auto away = library.addWatchedFolder (oldBase.getChildFile ("Away")).folderId;
    ASSERT_GT (kits, 0);
    ASSERT_GT (loops, 0);
    ASSERT_GT (away, 0);
    // The disk went away: the folders are missing for good.
    ASSERT_TRUE (oldBase.deleteRecursively());
    // Marked offline by hand, so the test need not wait for the library to notice that the folders
    // are gone.
    for (auto id : { kits, loops, away })
        library.setWatchedFolderOnline (id, false);

    const auto oldKits = oldBase.getChildFile ("Kits").getFullPathName();
    // Starts at the sampling step and skips lookup and chooser. The change from Old to New in this
    // path is then tried on the other missing folders, so Loops is looked for in New/Loops.
    editor->folderOps().sampleRelocateTarget (kits, oldKits, newBase.getChildFile ("Kits").getFullPathName(), false);
    // 18 of 20 is a good enough sample to go on and probe the other folders.
    answerProbe (0, 20, 18, 30);
    ASSERT_EQ (probes.size(), 3u) << "one probe of 5 for each other missing folder";
    EXPECT_EQ (probes[1].count, 5);
    EXPECT_EQ (dialog(), nullptr) << "the dialog waits for the last answer";
    for (size_t i = 1; i < 3; ++i)
        answerProbe (i, 5, probes[i].id == loops ? 2 : 0, 10);

    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    const auto text = d->getMessageLabel().getText();
    // Two hits in five are enough to offer Loops along with Kits, while no hits put Away on the
    // list for separate repair.
    EXPECT_TRUE (text.contains ("These other missing folders fit the same path change:\nLoops (2/5)\n")) << text;
    EXPECT_TRUE (text.contains ("These missing folders need their own repair:\nAway (0/5)\n")) << text;
    ASSERT_NE (d->getCheckBox(), nullptr);
    EXPECT_EQ (d->getCheckBox()->getButtonText(), "Also move the 1 other folders");
    // The button counts the chosen folder as well, so Kits and one other make 2. The box is not
    // touched before the click, so it must start out ticked for Loops to move too.
    EXPECT_EQ (d->getFirstButton().getButtonText(), "Move 2 folders");

    d->getFirstButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! moves.empty(); }));
    ASSERT_EQ (moves[0].size(), 2u);
    EXPECT_EQ (moves[0][1].folderId, loops);
    EXPECT_EQ (moves[0][1].newRoot, newBase.getChildFile ("Loops").getFullPathName());
    MasterLibrary::RelocateResult ok;
    ok.ok = true;
    ok.relinkedFiles = 7;
    moveAnswers[0] (ok);
    EXPECT_EQ (notice(), "Moved 2 folders, 7 files re-linked");

    // One bulk probe without its database spoils the whole check.
    editor->folderOps().sampleRelocateTarget (kits, oldKits, newBase.getChildFile ("Kits").getFullPathName(), false);
    // The second round starts at index 3, because the first one used probes 0 to 2.
    answerProbe (3, 20, 18, 30);
    answerProbe (4, 5, 5, 10);
    // The probe did not run at all, which differs from finding nothing: the good answers of 18/20
    // and 5/5 no longer count.
    answerProbe (5, 0, 0, 0, false);
    d = dialog();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getMessageLabel().getText(), "The folder could not be moved. Nothing was changed.");
}

TEST_F (BrowseEditorRelocation, AFailedMoveSaysWhyAndAClosedWindowHearsNothing)
{
    editor->folderOps().startRelocate (7, "/m/Old", "/m/New", {});
    ASSERT_EQ (moves.size(), 1u);
    MasterLibrary::RelocateResult busy;
    // The code selects the text of the dialog; ok keeps its default, so the answer counts as a
    // failure.
    busy.code = "maintenance-busy";
    moveAnswers[0] (busy);
    auto* d = dialog();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getMessageLabel().getText(),
               "Corvane is working on the library right now. Please try again in a moment.");
    EXPECT_TRUE (notice().isEmpty());

    editor->folderOps().startRelocate (7, "/m/Old", "/m/New", {});
    editor->folderOps().startRelocate (7, "/m/Old", "/m/New", {});
    ASSERT_EQ (moves.size(), 3u);
    // Two moves are left unanswered, one to succeed and one to fail, and their callbacks are
    // called after the window has gone.
    auto lateOk = moveAnswers[1];
    auto lateFailed = moveAnswers[2];
    editor.reset();
    // The capture starts after the window closed, so it holds nothing but what the late answers
    // cause.
    corvane::test::ScopedLogCapture log;
    MasterLibrary::RelocateResult ok;
    ok.ok = true;
    lateOk (ok);
    lateFailed (busy);
    // Anything the callbacks posted has to be delivered before the log is read, or the two checks
    // would pass too early.
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (log.contains ("Relocate: done")) << "no notice for a closed window";
    EXPECT_FALSE (log.contains ("Relocate: failed")) << "no dialog for a closed window";
}
} // namespace browse_editor_relocation_test
