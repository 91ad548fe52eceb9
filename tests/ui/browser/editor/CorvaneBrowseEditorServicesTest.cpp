// The browser window's share of the processor's update check, the import of
// the previous generation's data, the first-run pages and the processor's
// notifications, on a real processor in a temporary home. The update service
// is a local server: nothing leaves the machine.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "ui/browser/filelist/FileTableModel.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterContext.h"
#include "master/MasterEditorFactory.h"
#include "master/MasterUpdateCheck.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "registry/SessionRegistry.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/services/StartupPromptPages.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/services/StartupPromptState.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace CorvaneBrowseEditorServicesTest
{
using corvane::test::LocalHttpServer;
using corvane::test::master::execOnLibrary;
using corvane::test::master::scalarOnLibrary;
using corvane::test::master::pumpUntil;
using corvane::test::master::deliverPendingMessages;

/** A setup pager that keeps the pages' callbacks, so a test can answer. */
struct AnsweringPager final : SetupPagerHost
{
    // Not owned: it points at the state createPager() was given, and showCurrentPage() reads it,
    // so createPager() has to come first and the state has to live as long as the pages do.
    const StartupPromptState* state = nullptr;
    // The two ways back into the prompts. A test calls them by hand: onAction as a button on the
    // page would, onClosed as the end of the modal loop would.
    std::function<void (int)> onAction, onClosed;
    // One entry per page shown: createPager() adds the first, showCurrentPage() those after it.
    std::vector<int> shownKinds;
    std::vector<int> endedWith;
    bool exists = false;

    bool createPager (const StartupPromptState& s, std::function<void (int)> action) override
    {
        state = &s;
        onAction = std::move (action);
        exists = true;
        shownKinds.push_back (s.currentKind());
        return true;
    }
    // Returns at once without blocking or making anything modal, so the test body keeps control
    // while the prompts take the pager for open.
    bool enterPagerModal (std::function<void (int)> closed) override
    {
        onClosed = std::move (closed);
        return true;
    }
    void showCurrentPage() override { shownKinds.push_back (state->currentKind()); }
    // Notes the result and does not call onClosed. A test that wants the pages to finish has to
    // pass the result on to onClosed itself.
    void endPagerModal (int result) override { endedWith.push_back (result); }
    void deletePager() override { exists = false; }
    bool hasPager() const override { return exists; }
};

// Writes to the roaming root the files an import looks for. The ASSERT macros need a void function
// and leave just this helper when they fail, not the calling test. The database file holds a few
// header characters and no tables, so the tests that ask for it replace the database import with a
// function of their own.
void writeLegacyFiles (bool withDatabase)
{
    const auto legacy = getRoamingAppDataRoot();
    ASSERT_TRUE (legacy.createDirectory());
    ASSERT_TRUE (legacy.getChildFile ("loop_regions.json").replaceWithText ("{\"a\":1}"));
    if (withDatabase)
    {
        ASSERT_TRUE (legacy.getChildFile ("db").createDirectory());
        ASSERT_TRUE (legacy.getChildFile ("db/Corvane_Library.db").replaceWithText ("SQLite format 3"));
    }
}

/** Closes the dialog the window shows on top, as its button would. */
bool closeTopDialog()
{
    // The modal component found is the front one, so stacked dialogs close from the top down.
    // exitModalState() delivers its callbacks later, through the message loop: callers have to
    // pump before they look for the effect. False means that nothing was modal, which also ends
    // the loop in the fixture's destructor.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    if (modal == nullptr)
        return false;
    modal->exitModalState (1);
    return true;
}

// Gives each test a temporary home, a local update server and one processor. Windows are opened by
// the tests themselves, so a test can still change the seams, the server's reply or the
// processor's hooks first.
class BrowseEditorServices : public ::testing::Test
{
protected:
    BrowseEditorServices()
    {
        CorvaneLog::ensureLogger();
        // Captures the fixture, which is why the destructor replaces the seams before anything
        // else.
        seams.prompts.checkLowDiskSpace = [this] { ++diskChecks; };
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        // No import is offered by default. A test that wants the offer returns true here and
        // installs the seams again before it opens a window.
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        // 2.2.6 is a version that leads to no offer, so tests about other things see no update
        // notice. This has to precede a window, because opening one starts the check.
        server.setDefaultReply ({ 200, R"({"version":"2.2.6"})" });
        processor = makeProcessor();
    }

    ~BrowseEditorServices() override
    {
        // First drop the seams that point into this fixture, then close what a failed test may
        // have left modal, one dialog per pass, with the messages delivered in between so that the
        // closing callbacks run while the processor still exists.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        while (closeTopDialog())
            deliverPendingMessages();
        deliverPendingMessages();
    }

    std::unique_ptr<CorvaneMasterProcessor> makeProcessor()
    {
        auto p = std::make_unique<CorvaneMasterProcessor>();
        // Has to be set before the check starts, and both the first editor and
        // startUpdateCheckOnce() start it. Otherwise the request would not go to the local server.
        p->updateCheck().setUpdateVersionFileUrl (server.url ("/downloads/version.json"));
        deliverPendingMessages();
        return p;
    }

    std::unique_ptr<CorvaneBrowseEditor> openOnDesktop()
    {
        auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // The window gets a real desktop peer of its own, without a host around it. The fixed size
        // matters to tests that compare bounds with the window's.
        editor->addToDesktop (0);
        editor->setSize (800, 600);
        editor->setVisible (true);
        return editor;
    }

    // Takes the pointer by reference and leaves it null, so a test can put its next window in the
    // same variable.
    void closeEditor (std::unique_ptr<CorvaneBrowseEditor>& editor)
    {
        editor->removeFromDesktop();
        editor.reset();
    }

    // Members are destroyed in reverse order: the processor goes first, then the server it talks
    // to, and the temporary home last. Keep the home at the top and the processor at the bottom.
    corvane::test::ScopedTestHome home;
    LocalHttpServer server;
    CorvaneBrowseEditor::Seams seams;
    int diskChecks = 0;
    std::unique_ptr<CorvaneMasterProcessor> processor;
};

//==============================================================================
TEST_F (BrowseEditorServices, TheFirstEditorStartsOneCheckAndANewerVersionIsOfferedUntilAnswered)
{
    server.setDefaultReply ({ 200, R"({"version":"2.3"})" });
    auto editor = openOnDesktop();
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getUpdateNotice() != nullptr; }));
    ASSERT_EQ (server.requests().size(), 1u);
    // Index 0 is valid because of the ASSERT on the size above. The query must be digits alone, so
    // the test checks its form and not its changing value.
    const auto target = server.requests()[0].target;
    EXPECT_TRUE (target.startsWith ("/downloads/version.json?t=")) << target;
    EXPECT_TRUE (target.fromFirstOccurrenceOf ("?t=", false, false).containsOnly ("0123456789")) << target;
    EXPECT_EQ (processor->updateCheck().getPendingUpdateNotice(), "2.3");

    // A later window of the same processor offers the pending version at once
    // and asks the service no second time.
    closeEditor (editor);
    editor = openOnDesktop();
    // Checked without pumping: the pending version has to be on show by the time the window is
    // open, not after another round of messages.
    ASSERT_NE (editor->prompts().getUpdateNotice(), nullptr);
    // Calls what the notice's button would call. The answer does two things, checked below: the
    // version is stored as dismissed in the settings, which outlive the processor, and the pending
    // notice is emptied.
    editor->prompts().getUpdateNotice()->onDismiss();
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getUpdateNotice() == nullptr; }));
    EXPECT_EQ (CorvaneSettings().getDismissedUpdateVersion(), "2.3");
    EXPECT_TRUE (processor->updateCheck().getPendingUpdateNotice().isEmpty());
    EXPECT_EQ (server.requests().size(), 1u);
    closeEditor (editor);

    // The next processor finds the same version again and keeps quiet.
    processor = makeProcessor();
    editor = openOnDesktop();
    // The server counts over both processors: one request from the first, one from this one.
    ASSERT_TRUE (server.waitForRequests (2, 10000));
    // The window has started this processor's check already, so this call must add no request; the
    // count below stays at 2.
    processor->updateCheck().startUpdateCheckOnce();
    // A notice that never comes cannot be waited for, so messages are pumped for 500 ms to give a
    // wrong one time to appear. The 1000 ms limit is longer, so the wait ends by the condition and
    // not by the timeout.
    const auto until = juce::Time::getMillisecondCounter() + 500;
    pumpUntil ([&] { return juce::Time::getMillisecondCounter() > until; }, 1000);
    EXPECT_EQ (editor->prompts().getUpdateNotice(), nullptr);
    EXPECT_TRUE (processor->updateCheck().getPendingUpdateNotice().isEmpty());
    EXPECT_EQ (server.requests().size(), 2u);
}

TEST_F (BrowseEditorServices, AVersionFoundWithNoWindowOpenIsOfferedByTheNextEditor)
{
    // The version is a JSON number here, not a string, and must still come out as "3.1".
    server.setDefaultReply ({ 200, R"({"version":3.1})" });
    processor->updateCheck().startUpdateCheckOnce();
    ASSERT_TRUE (pumpUntil ([&] { return processor->updateCheck().getPendingUpdateNotice().isNotEmpty(); }));
    EXPECT_EQ (processor->updateCheck().getPendingUpdateNotice(), "3.1");

    auto editor = openOnDesktop();
    ASSERT_NE (editor->prompts().getUpdateNotice(), nullptr);
    // Download is an answer as much as dismissing is: the notice goes and the version is stored as
    // dismissed, so it is not offered again.
    editor->prompts().getUpdateNotice()->onDownload();
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getUpdateNotice() == nullptr; }));
    EXPECT_EQ (CorvaneSettings().getDismissedUpdateVersion(), "3.1");
    closeEditor (editor);
}

TEST_F (BrowseEditorServices, CheckResultsThatOfferNothing)
{
    struct Case
    {
        LocalHttpServer::Reply reply;
        bool closedPort;
        const char* logLine;   // empty: nothing logged
    };
    // The first two are well-formed answers that lead to no offer and no log line, the bare "3"
    // among them although it is above 2.2.6. "[]" parses as JSON but is no object with a version.
    // In the last case the reply is never served, because the request goes to a closed port.
    const Case cases[] = {
        { { 200, R"({"version":"2.2.6"})" }, false, "" },
        { { 200, R"({"version":"3"})" }, false, "" },
        { { 200, "[]" }, false, "Update check failed: Invalid response from update server" },
        { { 200, "" }, true, "Update check failed: Could not connect to update server" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply.body + (c.closedPort ? " (closed port)" : ""));
        corvane::test::ScopedLogCapture log;
        LocalHttpServer local;
        local.setDefaultReply (c.reply);
        // A processor checks once in its life, so each case needs a new one; the fixture's own
        // stays idle here.
        auto p = std::make_unique<CorvaneMasterProcessor>();
        p->updateCheck().setUpdateVersionFileUrl (c.closedPort ? LocalHttpServer::closedPortUrl ("/downloads/version.json")
                                                 : local.url ("/downloads/version.json"));
        juce::StringArray offered;
        p->notifications().onUpdateAvailable = [&] (const juce::String& v) { offered.add (v); };
        p->updateCheck().startUpdateCheckOnce();
        // The repeated call must do nothing. The request count at the end of the case would be 2
        // if it started another check.
        p->updateCheck().startUpdateCheckOnce();
        // A failure is over once its line is logged. A quiet case leaves no such trace, so the
        // arrival of the request is the one thing to wait for.
        if (juce::String (c.logLine).isNotEmpty())
            ASSERT_TRUE (pumpUntil ([&] { return log.count (c.logLine) == 1; }, 15000));
        else
            ASSERT_TRUE (local.waitForRequests (1, 10000));
        // The request's arrival does not mean that its answer has been handled, so messages are
        // pumped for another 300 ms before the test concludes that nothing was offered.
        const auto until = juce::Time::getMillisecondCounter() + 300;
        pumpUntil ([&] { return juce::Time::getMillisecondCounter() > until; }, 1000);
        EXPECT_TRUE (offered.isEmpty());
        EXPECT_TRUE (p->updateCheck().getPendingUpdateNotice().isEmpty());
        // Counts the prefix both failure lines share, so a second failure with a different text
        // would be noticed too.
        EXPECT_EQ (log.count ("Update check failed"), juce::String (c.logLine).isEmpty() ? 0 : 1);
        if (! c.closedPort)
        {
            EXPECT_EQ (local.requests().size(), 1u) << "one check per processor";
        }
    }
}

TEST_F (BrowseEditorServices, AProcessorClosedWhileTheServiceStallsGoesAtOnceAndOffersNothing)
{
    // The answer would take ten minutes: a processor that waited for it
    // could not close, one that gives the check up hangs up on the server.
    server.setDefaultReply ({ 200, R"({"version":"2.3"})", 600000 });
    bool offered = false;
    processor->notifications().onUpdateAvailable = [&] (const juce::String&) { offered = true; };
    processor->updateCheck().startUpdateCheckOnce();
    // The request must be under way before the processor goes. Without this wait the processor
    // could be gone before it connected, and the server would have no reply to see abandoned.
    ASSERT_TRUE (server.waitForRequests (1, 10000));
    processor.reset();
    EXPECT_TRUE (server.waitForAbandonedReplies (1, 10000));
    // A result posted just before the processor went would be delivered here, ahead of the check
    // that nothing was offered.
    deliverPendingMessages();
    EXPECT_FALSE (offered);
}

//==============================================================================
TEST_F (BrowseEditorServices, AnImportCoversTheWindowLetsGoOfTheLibraryAndReportsWhenDone)
{
    writeLegacyFiles (true);
    // Atomic because the import job runs on another thread while the test pumps messages on this
    // one. The job raises importing and then holds until release is set, which keeps the import in
    // progress for as long as the test needs to look at it.
    std::atomic<bool> importing { false }, release { false };
    processor->library().getLegacyImportRunner().setDatabaseImportForTesting (
        [&] (const juce::String&, const juce::String&, const auto&, const std::atomic<bool>&) {
            importing = true;
            while (! release.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            return std::pair<int, juce::String> { 0, "imported" };
        });
    corvane::test::ScopedLogCapture log;
    auto editor = openOnDesktop();
    int done = 0;
    // The true shows up as overwrite=1 in the log line checked below. The callback belongs to the
    // closing of the report, not to the end of the job.
    editor->prompts().startLegacyImport (true, [&] { ++done; });

    // No pumping before these checks: the overlay, the pause of the library and the closing of its
    // handles must be complete when startLegacyImport() returns, before the job touches the
    // database.
    ASSERT_NE (editor->prompts().getLegacyImportOverlay(), nullptr);
    EXPECT_EQ (editor->prompts().getLegacyImportOverlay()->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->prompts().getLibraryBarrier().isLibraryPaused());
    EXPECT_EQ (log.count ("pluginDb handles quiesced"), 1);
    ASSERT_TRUE (pumpUntil ([&] { return importing.load(); }));

    editor->setSize (900, 640);
    EXPECT_EQ (editor->prompts().getLegacyImportOverlay()->getBounds(), editor->getLocalBounds()) << "it keeps covering the window";

    release = true;
    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getLegacyImportOverlay() == nullptr; }));
    EXPECT_FALSE (editor->prompts().getLibraryBarrier().isLibraryPaused());
    EXPECT_EQ (log.count ("legacy import: finished (overwrite=1)"), 1);
    EXPECT_TRUE (processor->library().isDatabaseReady());
    EXPECT_EQ (done, 0) << "the report is still open";
    // True proves that the report was really open; the callback may run only after this.
    ASSERT_TRUE (closeTopDialog());
    ASSERT_TRUE (pumpUntil ([&] { return done == 1; }));
    closeEditor (editor);
}

TEST_F (BrowseEditorServices, ClosingTheWindowMidImportReopensTheLibraryAndGivesMaintenanceBack)
{
    writeLegacyFiles (true);
    // The job, once cancelled, is held until the test lets it go: a window
    // that waited for it could not close.
    std::atomic<bool> importing { false }, cancelled { false }, letGo { false };
    processor->library().getLegacyImportRunner().setDatabaseImportForTesting (
        [&] (const juce::String&, const juce::String&, const auto&, const std::atomic<bool>& cancel) {
            importing = true;
            while (! cancel.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            cancelled = true;
            while (! letGo.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            return std::pair<int, juce::String> { 1, "cancelled" };
        });
    auto editor = openOnDesktop();
    editor->prompts().startLegacyImport (false, {});
    ASSERT_TRUE (pumpUntil ([&] { return importing.load(); }));
    // The library stays closed while the job works, which is what makes the reopening below worth
    // checking.
    EXPECT_FALSE (processor->library().isDatabaseReady());

    closeEditor (editor);
    // Certain at this point, because the job cannot end before letGo is set. If closing waited for
    // the job, the test would hang in the line above.
    EXPECT_TRUE (processor->library().getLegacyImportRunner().isRunning()) << "the window does not wait for the job";
    EXPECT_TRUE (pumpUntil ([&] { return cancelled.load(); })) << "closing the window cancels it";
    letGo = true;

    ASSERT_TRUE (pumpUntil ([&] { return ! processor->library().getLegacyImportRunner().isRunning(); }));
    EXPECT_TRUE (processor->library().isDatabaseReady());
    // The job has ended by now, but maintenance may be handed back a little later, so this is
    // pumped for.
    EXPECT_TRUE (pumpUntil ([&] { return ! processor->registry().isMaintenanceOwnerNoClaim(); }));
    // A registry object of its own asks under another name. That shows the ownership is free for
    // others, not just forgotten by this processor.
    SessionRegistry observer;
    EXPECT_TRUE (observer.claimMaintenanceOwnership ("someone-else"));
}

//==============================================================================
TEST_F (BrowseEditorServices, ImportOnTheOfferRunsItInTheWindowAndTheConsentPageFollows)
{
    // Without a database there is just the JSON file to bring over, so the real import can run and
    // needs no replacement.
    writeLegacyFiles (false);
    // Declared before the editor so that it outlives it: the window keeps using this pager through
    // a plain pointer.
    AnsweringPager pager;
    seams.prompts.setupPager = &pager;
    seams.prompts.legacyImportCandidate = [] { return true; };
    // The constructor installed the seams before the pager was in them, so they have to be
    // installed again before the window opens.
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);

    auto editor = openOnDesktop();
    ASSERT_TRUE (pumpUntil ([&] { return pager.exists; }));
    ASSERT_EQ (pager.shownKinds, (std::vector<int> { StartupPromptState::legacyImport }));
    EXPECT_TRUE (editor->prompts().ownsStartupPrompts());
    // Stored as soon as the page is shown, before any answer.
    EXPECT_TRUE ((bool) CorvaneSettings().load()["legacyImportPromptShown"]);

    pager.onAction (StartupPromptPages::confirm);
    ASSERT_EQ (pager.endedWith, (std::vector<int> { StartupPromptPages::importChosenResult }));
    // Plays the end of the modal loop, which this pager does not run. The import starts from here,
    // not from the button's action.
    pager.onClosed (StartupPromptPages::importChosenResult);
    EXPECT_FALSE (pager.exists);
    EXPECT_NE (editor->prompts().getLegacyImportOverlay(), nullptr) << "the import runs under the window's overlay";

    ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getLegacyImportOverlay() == nullptr; }));
    // The file has moved from the roaming root to the current data root with its content
    // unchanged.
    EXPECT_EQ (getAppDataRoot().getChildFile ("loop_regions.json").loadFileAsString(), "{\"a\":1}");
    EXPECT_FALSE (pager.exists) << "the pages wait for the report to close";
    ASSERT_TRUE (closeTopDialog());
    ASSERT_TRUE (pumpUntil ([&] { return pager.exists; }));
    EXPECT_EQ (pager.shownKinds.back(), StartupPromptState::usageConsent);
    // The claim on the start-up prompts is held across the import and its report, and the disk
    // check has to wait until the last page is answered.
    EXPECT_TRUE (editor->prompts().ownsStartupPrompts());
    EXPECT_EQ (diskChecks, 0);

    pager.onAction (StartupPromptPages::skip);
    // Hands back whatever result the skip ended with, so the test does not depend on its value.
    pager.onClosed (pager.endedWith.back());
    EXPECT_FALSE (editor->prompts().ownsStartupPrompts());
    EXPECT_FALSE (StartupPromptQueue::areStartupPromptsClaimed());
    ASSERT_TRUE (pumpUntil ([&] { return diskChecks == 1; }));
    closeEditor (editor);
}

TEST_F (BrowseEditorServices, AWindowClosedWhileItShowsPagesGivesTheFlagBack)
{
    AnsweringPager pager;
    seams.prompts.setupPager = &pager;
    seams.prompts.legacyImportCandidate = [] { return true; };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);

    auto editor = openOnDesktop();
    ASSERT_TRUE (pumpUntil ([&] { return pager.exists; }));
    // The claim is asked of the queue's static function and not of a window, so one left behind
    // would outlast the window that made it.
    ASSERT_TRUE (StartupPromptQueue::areStartupPromptsClaimed());
    // Neither of the pager's callbacks has been called: closing the window alone has to release
    // the claim.
    closeEditor (editor);
    EXPECT_FALSE (StartupPromptQueue::areStartupPromptsClaimed());
}

//==============================================================================
TEST_F (BrowseEditorServices, AnAuditionRecordedInRecentReachesTheWindow)
{
    // The row can be inserted only once the library has its database.
    ASSERT_TRUE (pumpUntil ([&] { return processor->library().isDatabaseReady(); }));
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES (5, 'x.mid', '/nowhere/x.mid', 0)"));
    auto editor = openOnDesktop();
    const int before = editor->fileList().getRecentGeneration();
    processor->library().edits().trackPlayback ({ 5 });
    // Exactly one step: a single playback must not announce itself twice.
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getRecentGeneration() == before + 1; }));

    // A closed window is no longer told (a callback left behind would reach
    // the deleted window here).
    closeEditor (editor);
    processor->library().edits().trackPlayback ({ 5 });
    // Two is the sum of both playbacks, the one with the window and the one without. Reaching it
    // shows that the second was recorded, so its notification is due and would arrive in the
    // delivery below.
    ASSERT_TRUE (pumpUntil ([&] { return scalarOnLibrary ("SELECT play_count FROM midi_files WHERE id = 5") == 2; }));
    deliverPendingMessages();
}

TEST_F (BrowseEditorServices, AGalaxyRebuildDropsTheLoadedPointsAndOutdatesARunningLoad)
{
    auto editor = openOnDesktop();
    // A load compares its generation with the current one to learn that it is out of date. The
    // number must rise by one per request, here by two, even though no load is running.
    const auto generation = editor->galaxy().currentGalaxyLoadGeneration();
    editor->notifications().requestGalaxyReload();
    editor->notifications().requestGalaxyReload();
    EXPECT_EQ (editor->galaxy().currentGalaxyLoadGeneration(), generation + 2);
    EXPECT_FALSE (editor->galaxy().isGalaxyReloadPending()) << "no scan runs";
    closeEditor (editor);
}

//==============================================================================
// The processor's dialogs over the window.

/** The message dialog shown over the window, or null. */
CorvaneMessageDialog* shownDialog (juce::Component& window)
{
    CorvaneMessageDialog* found = nullptr;
    // Looks at direct children alone. They are ordered from back to front, so the last visible
    // match is the one on top; hidden dialogs do not count.
    for (auto* child : window.getChildren())
        if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child); d != nullptr && d->isVisible())
            found = d;
    return found;
}

juce::StringArray labelsOf (CorvaneMessageDialog& dialog)
{
    juce::StringArray texts;
    for (auto* child : dialog.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    return texts;
}

TEST_F (BrowseEditorServices, ASecondRadudeIsWarnedOfOnceAndTheTickedBoxSilencesTheNextTime)
{
    CorvaneLog::ensureLogger();
    corvane::test::ScopedLogCapture log;
    // Shared with the processor's clock function, because the processor outlives this test's
    // locals. Time moves only when liveFor() advances it.
    auto clock = std::make_shared<juce::int64> (1'000'000);
    processor->setWallClock ([clock] { return *clock; });
    processor->registry().ensureSessionRegistry();
    processor->routing().ensureMasterSlotAndHeartbeat();
    // A second registry object on the same file plays the other Radude.
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    // The processor asks its own editor, as a host's window makes it; the
    // start-up pages stay out of the way (a modal page defers the warning).
    AnsweringPager pager;
    seams.prompts.setupPager = &pager;
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    // Set just for this one creation and cleared right after, so no later processor gets its
    // editor from here. createEditorIfNeeded() returns a plain pointer that the caller owns; the
    // unique_ptr takes it.
    MasterEditorFactory::set ([] (CorvaneMasterProcessor& p) -> juce::AudioProcessorEditor* { return new CorvaneBrowseEditor (p); });
    std::unique_ptr<CorvaneBrowseEditor> editor (dynamic_cast<CorvaneBrowseEditor*> (processor->createEditorIfNeeded()));
    MasterEditorFactory::set ({});
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setSize (800, 600);
    editor->setVisible (true);
    auto& routing = processor->routing();

    // Four seconds of another live Radude, each tick as the adopt timer's.
    auto liveFor = [&] (juce::int64 ms) {
        // The end is included and the clock moves after each tick. liveFor (3'500) makes eight
        // ticks at 0 to 3500 ms and leaves the clock at 4000, so the first tick of the next call
        // falls exactly on four seconds.
        for (juce::int64 t = 0; t <= ms; t += 500)
        {
            routing.MasterConflictWarn();
            *clock += 500;
            deliverPendingMessages();
        }
    };
    auto second = other.claimMasterSlot ({}, "second-radude");
    liveFor (3'500);
    EXPECT_EQ (shownDialog (*editor), nullptr) << "not before four seconds";
    liveFor (4'000);
    auto* dialog = shownDialog (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (labelsOf (*dialog).contains ("Several Masters are open."));
    EXPECT_TRUE (dialog->getMessageLabel().getText().startsWith ("You can keep several Masters open."));
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "OK");
    ASSERT_NE (dialog->getCheckBox(), nullptr);
    EXPECT_EQ (dialog->getCheckBox()->getButtonText(), "Got it - don't show this again");
    EXPECT_EQ (log.count ("MasterConflictWarn: second live master detected -> showing warning"), 1);

    // Closed without the box: nothing is remembered, and while the same
    // Radude stays nothing more is shown.
    dialog->getFirstButton().triggerClick();
    // triggerClick() only posts the click, so the dialog closes during this delivery. The old
    // pointer must not be used afterwards; the next dialog is looked up again.
    deliverPendingMessages();
    EXPECT_EQ (shownDialog (*editor), nullptr);
    EXPECT_FALSE (CorvaneSettings().getMasterConflictWarnDismissed());
    liveFor (6'000);
    EXPECT_EQ (shownDialog (*editor), nullptr);

    // It goes and comes back: warned again; this time the box is ticked.
    other.releaseMasterSlot (second.slot, "second-radude");
    // Two ticks with the slot empty let the processor notice that the other has gone. Without them
    // the return would look like one unbroken stay.
    liveFor (500);
    second = other.claimMasterSlot ({}, "second-radude");
    // Ten ticks from 0 to 4500 ms: the ninth reaches four seconds and one is to spare.
    liveFor (4'500);
    dialog = shownDialog (*editor);
    ASSERT_NE (dialog, nullptr);
    // Set without notifying, so the box has no effect of its own here; the setting is stored when
    // the button closes the dialog.
    dialog->getCheckBox()->setToggleState (true, juce::dontSendNotification);
    dialog->getFirstButton().triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (CorvaneSettings().getMasterConflictWarnDismissed());

    // The next appearance is only logged.
    other.releaseMasterSlot (second.slot, "second-radude");
    liveFor (500);
    second = other.claimMasterSlot ({}, "second-radude");
    liveFor (4'500);
    EXPECT_EQ (shownDialog (*editor), nullptr);
    EXPECT_EQ (log.count ("MasterConflictWarn: second live master detected -> silenced by user setting"), 1);
    // Two over the whole test, from the first and second appearance; the third added the silenced
    // line instead.
    EXPECT_EQ (log.count ("showing warning"), 2);
    other.releaseMasterSlot (second.slot, "second-radude");

    // A closed window takes its dialog back: the processor shows nothing.
    closeEditor (editor);
    EXPECT_TRUE (routing.showMasterConflictDialog == nullptr);
    processor->routing().stopMasterHeartbeat();
    processor->routing().releaseMasterSlot();
}

TEST_F (BrowseEditorServices, AFinishedLibraryRequestShowsItsDialogOverTheWindow)
{
    ASSERT_TRUE (pumpUntil ([&] { return processor->library().isDatabaseReady(); }));
    auto editor = openOnDesktop();
    // The completion is filled in by hand and passed straight to the library, so no scan runs and
    // no disk has to be full.
    LibraryScanner::Completion refused;
    refused.kind = LibraryScanner::RequestKind::scanFolder;
    refused.outcome = LibraryScanner::ScanOutcome::refusedDiskSpace;
    // 1610612736 is 1.5 x 1024^3 and 524288000 is 500 x 1024^2, which gives the "1.5 GB" and "500
    // MB" expected in the message.
    refused.needBytes = 1610612736;
    refused.freeBytes = 524288000;
    processor->library().onScanCompleted (refused);
    auto* dialog = shownDialog (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (labelsOf (*dialog).contains ("Not Enough Disk Space"));
    EXPECT_TRUE (dialog->getMessageLabel().getText().contains ("Estimated space needed: 1.5 GB\nFree space available: 500 MB"))
        << dialog->getMessageLabel().getText();
    dialog->getFirstButton().triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (shownDialog (*editor), nullptr);

    LibraryScanner::Completion cleared;
    cleared.kind = LibraryScanner::RequestKind::clearRecent;
    cleared.success = true;
    processor->library().onScanCompleted (cleared);
    dialog = shownDialog (*editor);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (labelsOf (*dialog).contains ("Recent Files Cleared"));
    dialog->getFirstButton().triggerClick();
    deliverPendingMessages();

    // Without a window the outcome is only logged.
    closeEditor (editor);
    EXPECT_TRUE (processor->notifications().onScanCompletionDialog == nullptr);
    // With the hook empty this call must get by without it; a hook left behind would reach the
    // deleted window.
    processor->library().onScanCompleted (cleared);
}

//==============================================================================
// The file table's callbacks: every action reaches the window by library id.

TEST_F (BrowseEditorServices, TableRatingAndNotesEditsReachTheLibraryByTheirId)
{
    ASSERT_TRUE (pumpUntil ([&] { return processor->library().isDatabaseReady(); }));
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES (7, 'x.mid', '/nowhere/x.mid', 0)"));
    auto editor = openOnDesktop();
    FileTableModel model;
    // Fills in the model's callbacks, which the test then calls directly in place of clicks in a
    // table.
    editor->table().installFileTableCallbacks (model);

    model.onRatingClicked (7, 4, 0);
    // The edit is stored in the background, so the database is polled until the value is there.
    ASSERT_TRUE (pumpUntil ([&] { return scalarOnLibrary ("SELECT rating FROM midi_files WHERE id = 7") == 4; }));

    // A note is cut to 500 characters before it is stored.
    model.onNotesChanged (7, juce::String::repeatedString ("n", 501));
    ASSERT_TRUE (pumpUntil ([&] { return scalarOnLibrary ("SELECT length(description) FROM midi_files WHERE id = 7") == 500; }));

    // Once the library has answered, the edits are no longer held for late pages.
    EXPECT_TRUE (pumpUntil ([&] { return editor->table().getPendingEditCount() == 0; }));
    closeEditor (editor);
}

TEST_F (BrowseEditorServices, TableSortRequestsSkipColumnsWithoutAnOrderAndRatingsStartHighestFirst)
{
    auto editor = openOnDesktop();
    FileTableModel model;
    editor->table().installFileTableCallbacks (model);

    // Play, Pattern, Type, the drag handle and Octave have no order.
    for (int column : { 1, 3, 7, 9, 17 })
    {
        model.onSortRequested (column, true);
        // 2 is the column sorted by from the start. It must stay after every one of these
        // requests, since a refused request leaves the order alone.
        EXPECT_EQ (editor->fileList().getSortColumnId(), 2) << "column " << column;
    }
    model.onSortRequested (16, false);
    EXPECT_EQ (editor->fileList().getSortColumnId(), 16) << "Comments sorts";

    // Ascending is asked for, yet the first sort by this column comes out descending. The same
    // request again then gives ascending, so the outcome depends on whether the column was already
    // the sorted one.
    model.onSortRequested (8, true);
    deliverPendingMessages();   // the header reports its new sort later
    EXPECT_EQ (editor->fileList().getSortColumnId(), 8);
    EXPECT_FALSE (editor->fileList().isSortForwards()) << "the first click on Rating sorts highest first";
    model.onSortRequested (8, true);
    EXPECT_TRUE (editor->fileList().isSortForwards()) << "a second click toggles as usual";
    closeEditor (editor);
}
} // namespace CorvaneBrowseEditorServicesTest
