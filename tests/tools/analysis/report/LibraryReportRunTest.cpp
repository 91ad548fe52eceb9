// A report run end to end on a real library file: the files it writes and
// their names, the failures it reports (never synchronously), and that the
// object joins its worker and calls nothing once destroyed.

#include "tools/analysis/report/LibraryReport.h"

#include "ReportFifo.h"

#include "library/database/LibraryFixture.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"

#include <thread>

namespace LibraryReportRunTest
{
// Runs LibraryReport against a real library file, with the reports folder, the clock and the
// corrupted log supplied through its Environment. A worker does the work, and the completion
// arrives as a message, so a test must pump the message queue to hear it. Most tests do this
// through runOnce, which collects the result in a Heard. The last two hold the report themselves,
// to destroy it while the worker is busy and again once the completion is already queued.
struct Heard
{
    int calls = 0;
    bool written = false;
    juce::File page;
};

class LibraryReportRun : public corvane::test::LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // createTempFile only picks an unused name, so the folder still has to be created.
        folder = juce::File::createTempFile ("reports");
        ASSERT_TRUE (folder.createDirectory());
        // The member is read when the report asks, so a test can point folder elsewhere after
        // SetUp.
        environment.reportsFolder = [this] { return folder; };
        // Months count from 0, so this is 15 January, 09:05:07; the fixed time makes the file
        // names predictable.
        environment.now = [] { return juce::Time (2026, 0, 15, 9, 5, 7); };
        environment.corruptedLog = [this] { return log; };
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        log.deleteFile();
    }

    /** Starts one run and pumps messages until its completion came. */
    Heard runOnce (const juce::String& databasePath)
    {
        LibraryReport report (environment);
        Heard heard;
        report.startGeneration (databasePath, [&heard] (bool written, juce::File page) {
            ++heard.calls;
            heard.written = written;
            heard.page = page;
        });
        // This holds for failures too: even a path that is refused at once must be answered
        // through the message queue.
        EXPECT_EQ (heard.calls, 0) << "the completion came synchronously";
        EXPECT_TRUE (corvane::test::pumpUntil ([&] { return heard.calls > 0; }));
        // Delivers whatever is still queued, so that a second completion would show up in the
        // count below.
        corvane::test::deliverPendingMessages();
        EXPECT_EQ (heard.calls, 1);
        return heard;
    }

    juce::File folder;
    // Only a name so far; the log does not exist until a test writes to it.
    juce::File log = juce::File::createTempFile ("corrupted.log");
    LibraryReport::Environment environment;
};

TEST_F (LibraryReportRun, APageAndTheCorruptedListAreWrittenAndASecondRunNeverReplacesTheFirst)
{
    // Adds 1,000 files without a watched folder, which is why the page speaks of 0 folders. The
    // three log lines below are then 0.3% of the library.
    exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO midi_files "
          "(file_name, file_path, date_added, genre) SELECT 'f' || i, '/lib/f' || i || '.mid', 1, 'House' FROM n");
    ASSERT_TRUE (log.replaceWithText ("09:00:00.000 Corrupted MIDI file: /lib/Bad/x.mid - Reason: Invalid MIDI file format\n"
                                      "09:00:01.000 Corrupted MIDI file: /lib/Bad/y.mid - Reason: Invalid MIDI file format\n"
                                      "09:00:02.000 Corrupted MIDI file: /lib/z.mid - Reason: Metadata validation failed\n"));
    corvane::test::ScopedLogCapture lines;

    const auto first = runOnce (path);
    EXPECT_TRUE (first.written);
    EXPECT_EQ (first.page, folder.getChildFile ("Corvane_Library_Report_2026-01-15.html"));
    const auto page = first.page.loadFileAsString();
    EXPECT_TRUE (page.contains ("A data portrait of 1,000 MIDI files across 0 folders."));
    EXPECT_TRUE (page.contains ("(0.3% of library)"));
    EXPECT_TRUE (page.endsWith ("</html>"));
    EXPECT_TRUE (folder.getChildFile ("corrupted_files.txt").loadFileAsString().startsWith ("Corrupted MIDI files - 3 entries\n"));
    EXPECT_EQ (lines.count ("[LibraryReport] Starting report generation"), 1);
    EXPECT_EQ (lines.count ("[LibraryReport] Written to: " + first.page.getFullPathName()), 1);

    // The marker text would be lost if a later run wrote to the same file.
    ASSERT_TRUE (first.page.replaceWithText ("the first report"));
    const auto second = runOnce (path);
    EXPECT_TRUE (second.written);
    // The plain date is tried first, then the date with the time, then a number from _2 on. The
    // clock stands still, so the third run finds both earlier names taken.
    EXPECT_EQ (second.page, folder.getChildFile ("Corvane_Library_Report_2026-01-15_09-05-07.html"));
    const auto third = runOnce (path);
    EXPECT_EQ (third.page, folder.getChildFile ("Corvane_Library_Report_2026-01-15_09-05-07_2.html"));
    EXPECT_TRUE (third.page.existsAsFile());
    EXPECT_EQ (first.page.loadFileAsString(), "the first report");
    EXPECT_TRUE (second.page.loadFileAsString().contains ("1,000 MIDI files"));
}

TEST_F (LibraryReportRun, WithoutCorruptedLinesNoListIsWritten)
{
    const auto heard = runOnce (path);
    EXPECT_TRUE (heard.written);
    EXPECT_FALSE (heard.page.loadFileAsString().contains ("id='health'"));
    EXPECT_FALSE (folder.getChildFile ("corrupted_files.txt").exists());
}

TEST_F (LibraryReportRun, ANameTakenByAFolderOrALinkMovesTheReportToTheTimedName)
{
    const auto now = juce::Time (2026, 0, 15, 23, 59, 58);
    ASSERT_TRUE (folder.getChildFile ("Corvane_Library_Report_2026-01-15.html").createDirectory());
    EXPECT_EQ (LibraryReport::choosePageFile (folder, now),
               folder.getChildFile ("Corvane_Library_Report_2026-01-15_23-59-58.html"));
    // The link's target is never created, so a check that follows links would call this name free.
    // It must count as taken all the same.
    ASSERT_TRUE (folder.getChildFile ("elsewhere.html")
                     .createSymbolicLink (folder.getChildFile ("Corvane_Library_Report_2026-01-15_23-59-58.html"), false));
    EXPECT_EQ (LibraryReport::choosePageFile (folder, now),
               folder.getChildFile ("Corvane_Library_Report_2026-01-15_23-59-58_2.html"));
    // On a day without a report the plain date is enough; month 1 is February.
    EXPECT_EQ (LibraryReport::choosePageFile (folder, juce::Time (2026, 1, 1, 0, 0, 0)),
               folder.getChildFile ("Corvane_Library_Report_2026-02-01.html"));
}

TEST_F (LibraryReportRun, AFolderThatCannotBeWrittenGivesFalseWithThePage)
{
    // Not even root can create a folder below a regular file.
    const auto plainFile = folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    folder = plainFile.getChildFile ("reports");
    const auto heard = runOnce (path);
    EXPECT_FALSE (heard.written);
    // The name had been chosen before writing failed, so the completion still carries it, unlike a
    // run that never opened the library.
    EXPECT_EQ (heard.page, folder.getChildFile ("Corvane_Library_Report_2026-01-15.html"));
    // Points back at the real folder so that TearDown deletes it.
    folder = plainFile.getParentDirectory();
}

TEST_F (LibraryReportRun, ARunThatCannotStartOrOpenTheLibraryGivesFalseAndNoFileLater)
{
    const auto notALibrary = folder.getChildFile ("not-a-library.db");
    ASSERT_TRUE (notALibrary.replaceWithText ("this is not a database"));
    // Neither may be opened: a FIFO blocks the worker until a writer comes, a device may never end.
    const ReportFifo::FedFifo fifo (folder.getChildFile ("fifo.db"), "not a database");
    corvane::test::ScopedLogCapture lines;
    // In turn: no path, a relative one, a folder, a missing file, a text file, a FIFO and a
    // device.
    for (const auto& bad : { juce::String(), juce::String ("relative/library.db"), folder.getFullPathName(),
                             folder.getChildFile ("missing.db").getFullPathName(), notALibrary.getFullPathName(),
                             fifo.file.getFullPathName(), juce::String ("/dev/null") })
    {
        const auto heard = runOnce (bad);
        EXPECT_FALSE (heard.written) << bad;
        // No page was ever chosen, so the file handed over is an empty one.
        EXPECT_EQ (heard.page, juce::File()) << bad;
    }
    // Only the file that exists gets as far as a worker.
    EXPECT_EQ (lines.count ("[LibraryReport] Starting report generation"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.html"), 0);
    EXPECT_FALSE (fifo.wasOpened());
}

TEST_F (LibraryReportRun, DestroyingTheReportJoinsItsWorkerAndCallsNothingAfterwards)
{
    // Atomic because the worker, the releasing thread and this one share them.
    std::atomic<bool> entered { false }, release { false }, returned { false };
    // Holds the worker inside its run. The lambda refers to locals of this test, so the worker
    // must have ended before they go.
    environment.reportsFolder = [&] {
        entered = true;
        while (! release)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        returned = true;
        return folder;
    };

    int calls = 0;
    auto report = std::make_unique<LibraryReport> (environment);
    report->startGeneration (path, [&calls] (bool, juce::File) { ++calls; });
    // Waits until the worker is really inside, so that the destructor meets a run in progress.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return entered.load(); }));

    // The worker is held until well after a destructor that did not wait
    // would have returned.
    std::thread releaser ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        release = true;
    });
    // This thread is blocked here until the worker ends, which is why another one has to release
    // it. returned is set only after the release, so finding it true shows that the destructor
    // waited.
    report.reset();
    EXPECT_TRUE (returned.load());
    releaser.join();

    corvane::test::deliverPendingMessages();
    EXPECT_EQ (calls, 0);
    // The worker was given a folder after its release, yet it wrote no page: destruction ends the
    // run early.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.html"), 0);
}

TEST_F (LibraryReportRun, ACompletionAlreadyPostedWhenTheReportIsDestroyedIsNeverCalled)
{
    // The worker's copy of the environment lives exactly as long as the
    // worker's body, which posts the completion last. Once only this test's
    // and the report's copies of the token remain, the run is over and its
    // completion waits in the message queue; nothing has been delivered yet.
    const auto token = std::make_shared<int> (0);
    environment.now = [token] { return juce::Time (2026, 0, 15, 9, 5, 7); };
    int calls = 0;
    auto report = std::make_unique<LibraryReport> (environment);
    // Measured once the report has its own copy; any count above this belongs to the worker.
    const auto heldOutsideTheWorker = token.use_count();
    report->startGeneration (path, [&calls] (bool, juce::File) { ++calls; });
    // Sleeps instead of pumping, since pumping would deliver the completion too early. The loop
    // gives up after 20000 waits of at least 1 ms, about 20 seconds.
    for (int waits = 0; token.use_count() > heldOutsideTheWorker && waits < 20000; ++waits)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_EQ (token.use_count(), heldOutsideTheWorker) << "the run did not end";
    // The page is there, so the run went through to its end, unlike in the test before.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.html"), 1);

    report.reset();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (calls, 0);
}
} // namespace LibraryReportRunTest
