// The Maintenance settings page: its rows after resized, each job's
// question (a cancel does nothing, a confirmation closes the overlay before
// the job starts), the database size in the shrink question, the re-import
// hand-over, an answer that comes after the page is gone, and the jobs bound
// to a real processor.

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/tabs/maintenance/SettingsMaintenanceTab.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace settings_maintenance_tab_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;
using Calls = std::vector<juce::String>;

/** The page in a desktop window (its questions cover the window), with jobs
    that only note that they ran, in order with the overlay's close. */
struct Rig
{
    // Declared first, because the database path is derived from it and the folder must outlast the
    // page.
    corvane::test::ScopedTestHome home;
    // One list for the jobs, the close and the re-import, so comparing it checks their order too.
    Calls calls;
    // Just a path: no file exists there until a test writes one.
    juce::File databaseFile = home.home().getChildFile ("db/library.db");
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<SettingsMaintenanceTab> tab;

    explicit Rig (bool withReimport = true)
    {
        SettingsMaintenanceJobs jobs;
        jobs.quickScan = [this] { calls.push_back ("quickScan"); };
        jobs.fullScan = [this] { calls.push_back ("fullScan"); };
        jobs.recalculateGalaxy = [this] { calls.push_back ("recalculateGalaxy"); };
        jobs.clearRecent = [this] { calls.push_back ("clearRecent"); };
        jobs.shrinkDatabase = [this] { calls.push_back ("shrinkDatabase"); };
        jobs.databaseFile = databaseFile;
        // Stays empty when withReimport is false, which is the page without a re-import handler.
        std::function<void()> reimport;
        if (withReimport)
            reimport = [this] { calls.push_back ("reimport"); };

        window = std::make_unique<juce::Component>();
        window->setBounds (0, 0, 1000, 700);
        window->addToDesktop (0);
        window->setVisible (true);
        // Closing is only noted and the page stays alive, so a test can go on using it afterwards.
        tab = std::make_unique<SettingsMaintenanceTab> (jobs, [this] { calls.push_back ("close"); }, reimport);
        tab->setSize (788, tab->getContentHeight());
        window->addAndMakeVisible (*tab);
    }

    ~Rig()
    {
        // The page goes before the window, and messages left over from either are delivered while
        // the home still exists.
        tab.reset();
        window.reset();
        deliverPendingMessages();
    }

    // The questions are children of the window and not of the page, so they are looked for here
    // and can outlive the page.
    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : window->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }

    /** Clicks the row's button and waits for its question. */
    CorvaneMessageDialog* ask (SettingsMaintenanceTab::Row row)
    {
        tab->getButton (row).triggerClick();
        // The click is posted as a message, so the question appears later. After five seconds
        // without one this gives up and the caller gets null, which the tests check for.
        pumpUntil ([this] { return dialog() != nullptr; }, 5000);
        return dialog();
    }

    // Presses the first button to confirm or the second to cancel. A failed ASSERT leaves just
    // this method; the test itself goes on.
    void answer (bool confirm)
    {
        auto* d = dialog();
        ASSERT_NE (d, nullptr);
        ASSERT_NE (d->getSecondButton(), nullptr);
        (confirm ? d->getFirstButton() : *d->getSecondButton()).triggerClick();
        // Waits until the question has gone, then delivers what its answer may have posted, so the
        // list of calls is complete on return.
        ASSERT_TRUE (pumpUntil ([this] { return dialog() == nullptr; }, 5000));
        deliverPendingMessages();
    }
};

// Searches the children at every depth, labels included, for a label whose whole text matches. The
// parent itself is not compared.
bool showsText (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); (label != nullptr && label->getText() == text) || showsText (*child, text))
            return true;
    return false;
}

TEST (SettingsMaintenanceTab, RowsAndCaptionsAfterResized)
{
    Rig rig;
    // The last row starts at 510 and is 60 high, with 18 left under it.
    EXPECT_EQ (rig.tab->getContentHeight(), 588);
    const int w = 788 - 64;
    // Rows in a section are 60 apart. A new section adds 48, so 234 is followed by 342 and 402 by
    // 510.
    const int rowY[] { 114, 174, 234, 342, 402, 510 };
    const char* buttonText[] { "Run", "Run", "Run", "Clear", "Shrink", "Import" };
    for (int row = 0; row < SettingsMaintenanceTab::rowCount; ++row)
    {
        const auto r = (SettingsMaintenanceTab::Row) row;
        EXPECT_EQ (rig.tab->getRow (r).getBounds(), juce::Rectangle<int> (32, rowY[row], w, 60)) << row;
        const auto& button = rig.tab->getButton (r);
        EXPECT_EQ (button.getButtonText(), buttonText[row]);
        // The button ends 4 before the row's right edge, and its 28 px are centred in the row: (60
        // - 28) / 2 = 16. Its width comes from the same measuring function the page painters use,
        // so the test does not depend on the font.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (w - 4 - measureSettingsButtonWidth (buttonText[row]), 16,
                                                             measureSettingsButtonWidth (buttonText[row]), 28)) << row;
    }
    EXPECT_EQ (rig.tab->getRow (SettingsMaintenanceTab::clearRecentRow).getTitle(), "Clear \"Recent\" collection");

    // A short page squeezes its last rows instead of running past its edge.
    rig.tab->setSize (788, 400);
    // At height 400 the rows end at 382, 18 above the edge. The shrink row would start at 402, so
    // it is held at 382 with no height.
    EXPECT_EQ (rig.tab->getRow (SettingsMaintenanceTab::shrinkDatabaseRow).getBounds(), juce::Rectangle<int> (32, 382, w, 0));
    EXPECT_EQ (rig.tab->getRow (SettingsMaintenanceTab::importRow).getHeight(), 0);
}

TEST (SettingsMaintenanceTab, ACancelDoesNothingAndAConfirmationClosesTheOverlayBeforeTheJob)
{
    struct Case
    {
        SettingsMaintenanceTab::Row row;
        juce::String title, confirmText, job;
    };
    const Case cases[] {
        { SettingsMaintenanceTab::quickScanRow, "Quick Scan", "Run", "quickScan" },
        { SettingsMaintenanceTab::fullScanRow, "Full Scan", "Start Scan", "fullScan" },
        { SettingsMaintenanceTab::recalculateGalaxyRow, "Recalculate Galaxy", "Calculate", "recalculateGalaxy" },
        { SettingsMaintenanceTab::clearRecentRow, "Clear Recent Files", "Clear", "clearRecent" },
        { SettingsMaintenanceTab::shrinkDatabaseRow, "Shrink database", "Optimize", "shrinkDatabase" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        SCOPED_TRACE (c.title);
        auto* d = rig.ask (c.row);
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (showsText (*d, c.title));
        EXPECT_EQ (d->getFirstButton().getButtonText(), c.confirmText);
        EXPECT_EQ (d->getSecondButton()->getButtonText(), "Cancel");
        rig.answer (false);
        EXPECT_TRUE (rig.calls.empty());

        // Asked again on the same page, so this also shows that a cancel leaves the button usable.
        rig.ask (c.row);
        rig.answer (true);
        // Compares the whole list: the close comes first, the job runs once and no other job runs.
        EXPECT_EQ (rig.calls, (Calls { "close", c.job }));
    }
}

TEST (SettingsMaintenanceTab, TheScanAndGalaxyQuestionsSayTheJobsRunInTheBackground)
{
    for (const auto row : { SettingsMaintenanceTab::fullScanRow, SettingsMaintenanceTab::recalculateGalaxyRow })
    {
        Rig rig;
        auto* d = rig.ask (row);
        ASSERT_NE (d, nullptr);
        const auto message = d->getMessageLabel().getText();
        EXPECT_TRUE (message.contains ("Runs in the background; progress shows in the status bar")) << message;
        // Phrases that would contradict a job running in the background, or misstate what it
        // covers.
        for (const char* promise : { "dialog window", "must wait", "Cannot use the app", "only missing files" })
            EXPECT_FALSE (message.contains (promise)) << message;
        rig.answer (false);
    }
}

TEST (SettingsMaintenanceTab, TheShrinkQuestionStatesTheDatabaseSize)
{
    struct Case
    {
        juce::int64 bytes;   // -1: no file
        juce::String size;
    };
    // A megabyte is 1048576 bytes here and the size has one decimal: 3670016 / 1048576 = 3.5, and
    // 104858 bytes on top of 12 MB are about 0.1 more, giving 12.1. A missing file counts as 0.0
    // and does not stop the question.
    const Case cases[] { { -1, "0.0 MB" }, { 0, "0.0 MB" }, { 3670016, "3.5 MB" }, { 1048576 * 12 + 104858, "12.1 MB" } };
    for (const auto& c : cases)
    {
        Rig rig;
        if (c.bytes >= 0)
        {
            ASSERT_TRUE (rig.databaseFile.getParentDirectory().createDirectory());
            juce::MemoryBlock data ((size_t) c.bytes, true);
            ASSERT_TRUE (rig.databaseFile.replaceWithData (data.getData(), data.getSize()));
        }
        auto* d = rig.ask (SettingsMaintenanceTab::shrinkDatabaseRow);
        ASSERT_NE (d, nullptr);
        const auto message = d->getMessageLabel().getText();
        EXPECT_TRUE (message.contains ("\n\nCurrent database size: " + c.size + "\n\nThis may take a few minutes")) << message;
        rig.answer (false);
    }
}

TEST (SettingsMaintenanceTab, ImportClosesTheOverlayThenHandsOverWithoutAQuestion)
{
    for (const bool withReimport : { true, false })
    {
        Rig rig (withReimport);
        rig.tab->getButton (SettingsMaintenanceTab::importRow).triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! rig.calls.empty(); }, 5000));
        // The wait above ends at the first call, so this lets a hand-over or an unwanted question
        // that comes later arrive before the checks.
        deliverPendingMessages();
        EXPECT_EQ (rig.dialog(), nullptr);
        // Without a handler the overlay still closes, and the empty function is not called.
        EXPECT_EQ (rig.calls, withReimport ? (Calls { "close", "reimport" }) : (Calls { "close" }));
    }
}

TEST (SettingsMaintenanceTab, AnAnswerAfterThePageIsGoneDoesNothing)
{
    Rig rig;
    ASSERT_NE (rig.ask (SettingsMaintenanceTab::clearRecentRow), nullptr);
    // Deletes the page while its question is open. The question belongs to the window and can
    // still be answered, but neither the close nor the job may run.
    rig.tab.reset();
    rig.answer (true);
    EXPECT_TRUE (rig.calls.empty());
}

/** The activity events recorded while it lives. */
struct RecordedEvents final : public CorvaneActivity::Sink
{
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        // Events may be recorded on another thread than the one asking, so both methods take the
        // lock before touching the names.
        std::lock_guard<std::mutex> guard (lock);
        names.add (event.name);
    }
    bool saw (const juce::String& name)
    {
        std::lock_guard<std::mutex> guard (lock);
        return names.contains (name);
    }
    std::mutex lock;
    juce::StringArray names;
};

TEST (SettingsMaintenanceTab, TheProcessorsJobsReachItsLibrary)
{
    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture log;
    auto processor = corvane::test::makeSettledWindowProcessor (log);
    // Starts listening once the processor has settled, so start-up events cannot satisfy the
    // checks below. Declared last, it is also removed before the processor is destroyed.
    RecordedEvents events;

    auto jobs = SettingsMaintenanceJobs::forProcessor (*processor);
    // The shrink question measures this file, so it must be the processor's own library.
    EXPECT_EQ (jobs.databaseFile, getLibraryDatabaseFile (getAppDataRoot()));

    jobs.recalculateGalaxy();
    jobs.clearRecent();
    jobs.shrinkDatabase();
    // No messages are pumped in between, so each job must have recorded its event by the time its
    // call returned.
    EXPECT_TRUE (events.saw ("galaxy.rebuild"));
    EXPECT_TRUE (events.saw ("db.clearRecent"));
    EXPECT_TRUE (events.saw ("db.vacuum"));
    EXPECT_EQ (log.count ("not maintenance owner"), 0) << "this Radude owns maintenance";
    // Delivers what the jobs posted while the processor is still alive.
    deliverPendingMessages();
}
} // namespace settings_maintenance_tab_test
