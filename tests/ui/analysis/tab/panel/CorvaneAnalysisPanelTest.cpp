/*
 * Drives a whole analysis panel with a recording host, a temporary home and replaceable job
 * bodies. Selecting a file while the panel is active starts an analysis on a worker; its result
 * comes back through the message loop, so tests pump messages until the panel reports it. With the
 * Similar sub-tab open, a second job looks for similar files in the same way. Many tests hold a
 * job on a flag, act while it is pending, then release it and check the panel. Settings written
 * before the panel is built decide its first sub-tab and query options.
 */
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"

#include "ui/analysis/tab/panel/AnalysisSettings.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "support/DrawnText.h"
#include "support/HelpCardContent.h"
#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace corvane_analysis_panel_test
{
using widget_test::mouseAt;
using widget_test::pumpUntil;

// Records what the panel asks of its host instead of doing it: nothing plays, no file manager
// opens and no drag begins. The answers are plain members, so a test can change them between two
// clicks.
struct FakeAnalysisHost : AnalysisPanelHost
{
    std::vector<juce::int64> auditions;
    int stops = 0;
    AnalysisPlaybackState state;
    bool clipboardAccepts = true;
    juce::String clipboard;
    juce::StringArray revealed;
    juce::StringArray dragged;

    void auditionLibraryFile (juce::int64 id) override { auditions.push_back (id); }
    void stopPlayback() override { ++stops; }
    AnalysisPlaybackState playbackState() override { return state; }
    bool copyToClipboard (const juce::String& text) override
    {
        // A refused copy leaves the earlier text in place; the panel turns the false into its
        // failed state.
        if (clipboardAccepts)
            clipboard = text;
        return clipboardAccepts;
    }
    void revealInFileManager (const juce::String& path) override { revealed.add (path); }
    bool dragFilesOut (const juce::StringArray& paths, juce::Component*) override
    {
        dragged.addArray (paths);
        return true;
    }
    juce::File libraryDatabaseFile() override { return juce::File ("/nowhere/Corvane_Library.db"); }
};

// An analysis body the test holds until it lets it go; the report's note
// count tells which file it describes. The body shares the state: a job the
// panel's close left running outlives the test that started it.
struct HeldAnalysis
{
    std::atomic<bool> release { false };
    std::atomic<int> started { 0 }, finished { 0 };

    // The returned job owns a share of the flags, so they live as long as a worker still holds it.
    // It ignores the closing flag, so only release ends it; that is how a test can see a panel
    // close while its job is still running.
    static decltype (AnalysisPanelSeams::analyse) body (std::shared_ptr<HeldAnalysis> self)
    {
        return [self] (const juce::File& file, const std::atomic<bool>&) -> std::optional<FileAnalysisOutcome>
        {
            ++self->started;
            while (! self->release.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            FileAnalysisOutcome out;
            out.report.valid = true;
            // b.mid gives 2 notes and a.mid gives 1, so a count of 2 in the panel proves that
            // fileB's result was applied.
            out.report.noteCount = file.getFileName().startsWith ("b") ? 2 : 1;
            out.report.hasGroove = true;
            // Only a name containing "harm" reports harmony, which the out-of-scale chip needs;
            // a.mid and b.mid have groove alone.
            out.report.hasHarmony = file.getFileName().contains ("harm");
            out.pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
            out.pattern.lengthBeats = 4.0;
            // Counted before the outcome is handed back, so finished can reach its number before
            // the panel has the result. A test that needs the result waits for isAnalysed as well.
            ++self->finished;
            return out;
        };
    }
};

// Builds the record handed to the panel on selection. The default id 7 is the one the query log is
// later compared with; a test passes 0 for a file outside the library.
CorvaneDatabase::FileRecord recordOf (const juce::File& file, juce::int64 id = 7)
{
    CorvaneDatabase::FileRecord r;
    r.id = id;
    r.filePath = file.getFullPathName();
    r.fileName = file.getFileName();
    r.key = "A Minor";
    r.tempo = 120;
    return r;
}

// Gives each test its own home with two readable files, a recording host and an analysis that
// stays held until held.release is set. The order of the members matters: folder and files are
// made from home, and held refers into heldState, so each must come after what it uses.
struct AnalysisPanelFixture : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    juce::File folder = home.home().getChildFile ("music");
    juce::File fileA = folder.getChildFile ("a.mid");
    juce::File fileB = folder.getChildFile ("b.mid");
    FakeAnalysisHost host;
    std::shared_ptr<HeldAnalysis> heldState = std::make_shared<HeldAnalysis>();
    HeldAnalysis& held = *heldState;
    using Query = std::tuple<juce::int64, int, int>;
    std::mutex queryLock;   // the fake query runs on the panel's worker
    std::vector<Query> queryLog;
    // The fake query returns this on the worker without taking the lock, so a test fills it before
    // the panel can start a query.
    SimilarFilesQueryResult queryAnswer;

    /** The similar-file queries asked for so far (id, mode, strictness). */
    std::vector<Query> queries()
    {
        // The copy is made under the lock because the worker may be appending; the caller can then
        // index it freely.
        const std::lock_guard<std::mutex> guard (queryLock);
        return queryLog;
    }

    void SetUp() override
    {
        // The analysis is faked, but the files must exist on disk: one test moves fileA's
        // modification time, and rows that point to fileB must find it.
        ASSERT_TRUE (corvane::test::writeBeatsFile (fileA, 8));
        ASSERT_TRUE (corvane::test::writeBeatsFile (fileB, 8));
    }

    // A test that never let its job go leaves it held on a worker nobody
    // waits for: let it finish instead of spinning for the rest of the run.
    void TearDown() override { held.release = true; }

    // Fakes both jobs and puts the settings inside the temporary home, so a CorvaneSettings opened
    // on the same folder shares the panel's stored values. Each call makes a new set around the
    // same heldState, and a test may replace single members before it builds a panel.
    AnalysisPanelSeams seams()
    {
        AnalysisPanelSeams s;
        s.analyse = HeldAnalysis::body (heldState);
        // Captures the fixture, unlike the analysis body, so it must have returned before the
        // fixture is destroyed. It waits on no flag and answers as soon as the query is logged.
        s.similarQuery = [this] (const juce::File&, juce::int64 id, int mode, int strictness,
                                 const std::shared_ptr<std::atomic<bool>>&)
        {
            {
                const std::lock_guard<std::mutex> guard (queryLock);
                queryLog.emplace_back (id, mode, strictness);
            }
            return queryAnswer;
        };
        s.settingsFolder = home.home().getChildFile ("settings");
        // A panel closed over a held analysis waits this bound out in full, so it is kept to 20
        // ms.
        s.closeWaitMs = 20;
        return s;
    }

    // The panel comes back inactive and with no file, so nothing is analysed yet. Its size has to
    // be set here because the chips, tabs and pills get their bounds from it, and the click
    // helpers aim at those.
    std::unique_ptr<CorvaneAnalysisPanel> makePanel (int width = 640, int height = 620)
    {
        auto panel = std::make_unique<CorvaneAnalysisPanel> (host, nullptr, seams());
        panel->setSize (width, height);
        return panel;
    }

    // Paints the panel with its children into an image, without a window. Painting also places the
    // copy chip, so a test renders before it asks where the chip is.
    juce::Image render (CorvaneAnalysisPanel& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        return image;
    }

    /** A shown panel whose analysis of fileA is in and painted, so the copy
        chip has its place. */
    std::unique_ptr<CorvaneAnalysisPanel> analysedPanelOfFileA()
    {
        auto panel = makePanel (760, 640);
        panel->setActive (true);
        panel->setSelectedFile (recordOf (fileA));
        // The flag stays set, so a later selection in the same test is analysed without another
        // release.
        held.release = true;
        EXPECT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
        render (*panel);
        return panel;
    }

    // Sends the mouse-down alone: the panel's own chips and sub-tabs act on the press and need no
    // mouse-up.
    static void click (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown (mouseAt (c, p.toFloat(), mods));
    }

    // A button's whole click, handled before this returns.
    static void press (juce::Component& button)
    {
        // Down and up at the centre make JUCE run the click inside mouseUp. triggerClick instead
        // posts a message, so tests that use it have to pump before they look.
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown (mouseAt (button, centre));
        button.mouseUp (mouseAt (button, centre));
    }
};

TEST_F (AnalysisPanelFixture, QuickSwitchAppliesOnlyTheLastFileAndLogsItAlone)
{
    corvane::test::ScopedLogCapture log;
    auto panel = makePanel();
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    // Both selections start a job, but the first one's result is out of date from here on.
    panel->setSelectedFile (recordOf (fileB, 8));
    EXPECT_EQ (panel->getAnalysesStarted(), 2);
    EXPECT_TRUE (panel->isAnalysing());

    held.release = true;
    // Both bodies must have ended before the log is counted. Otherwise a single line could mean
    // that fileA's result was still on its way, not that it was discarded.
    ASSERT_TRUE (pumpUntil ([&] { return held.finished.load() == 2 && panel->isAnalysed(); }));
    // Gives a late result for fileA time to arrive, so that a second log line would be seen.
    widget_test::pumpMessages (20);
    EXPECT_EQ (panel->getReport().noteCount, 2);
    EXPECT_EQ (log.count ("[Analysis] valid="), 1);
    EXPECT_TRUE (log.contains ("[Analysis] valid=1 notes=2 "));
    EXPECT_FALSE (panel->isAnalysing());
}

TEST_F (AnalysisPanelFixture, AFileReselectedAfterItsJobWasDroppedIsAnalysedWhenTheTabReopens)
{
    auto panel = makePanel();
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    // Closing the tab gives up the analysis of fileA while its body is still held.
    panel->setActive (false);
    panel->setSelectedFile (recordOf (fileB, 8));
    panel->setSelectedFile (recordOf (fileA));
    // An empty key means that no analysis covers the selected file. If fileA's old key were still
    // here, reopening the tab would find it unchanged and start nothing.
    EXPECT_TRUE (panel->getLastAnalysisKey().isEmpty());
    panel->setActive (true);
    // One start comes from the first selection and one from reopening; the two selections made
    // while inactive add none.
    EXPECT_EQ (panel->getAnalysesStarted(), 2);

    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
    EXPECT_EQ (panel->getReport().noteCount, 1);
    EXPECT_FALSE (panel->isAnalysing());
}

TEST_F (AnalysisPanelFixture, SchedulesOnlyWhileActiveAndOnlyForANewKey)
{
    auto panel = makePanel();
    panel->setSelectedFile (recordOf (fileA));
    // While inactive the panel only remembers the file; activating it starts the analysis without
    // a second selection.
    EXPECT_EQ (panel->getAnalysesStarted(), 0);
    panel->setActive (true);
    EXPECT_EQ (panel->getAnalysesStarted(), 1);
    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));

    panel->setSelectedFile (recordOf (fileA));
    EXPECT_EQ (panel->getAnalysesStarted(), 1) << "same path and time keep the result";
    EXPECT_TRUE (panel->hasAnalysableNotes());

    // A whole hour ahead, so the new time differs from the old one even where the file system
    // keeps coarse times.
    ASSERT_TRUE (fileA.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    panel->setSelectedFile (recordOf (fileA));
    EXPECT_EQ (panel->getAnalysesStarted(), 2) << "a file written since is analysed again";

    // An empty record means no selection, and the key goes with it, so the same file would count
    // as new afterwards.
    panel->setSelectedFile ({});
    EXPECT_FALSE (panel->hasSelectedFile());
    EXPECT_TRUE (panel->getLastAnalysisKey().isEmpty());
}

TEST_F (AnalysisPanelFixture, TeardownDuringAJobReturnsWithinItsBoundAndPostsNothing)
{
    corvane::test::ScopedLogCapture log;
    auto panel = makePanel();
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    // The job has to be running before the panel goes. One still in the queue could be dropped,
    // and the bounded wait would not be tested.
    ASSERT_TRUE (pumpUntil ([&] { return held.started.load() == 1; }));

    panel.reset();   // the job is still held: a destructor that waited for it would not return
    EXPECT_EQ (held.finished.load(), 0);

    // The job left behind now finishes on its shared flags. Its result must find no panel to go
    // to, so after some pumping there is still no log line.
    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return held.finished.load() == 1; }));
    widget_test::pumpMessages (30);
    EXPECT_EQ (log.count ("[Analysis] valid="), 0);
}

TEST_F (AnalysisPanelFixture, TeardownTellsTheSimilarQueryToStopBeforeWaitingForTheAnalysis)
{
    // Sub-tab 2 is stored before the panel is built, so it opens on Similar and one selection
    // starts both jobs.
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });
    // Each job holds until told to stop; the analysis notes whether the
    // query had been told already when its own stop came.
    struct Order
    {
        std::shared_ptr<std::atomic<bool>> queryCancel;
        std::atomic<bool> querying { false }, analysing { false }, cancelledFirst { false }, analysisStopped { false };
    };
    auto order = std::make_shared<Order>();
    auto s = seams();
    s.analyse = [order] (const juce::File&, const std::atomic<bool>& closing) -> std::optional<FileAnalysisOutcome>
    {
        order->analysing = true;
        while (! closing.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // Runs just after closing has turned true. If the query's flag is already set at this
        // point, the panel cancelled the query before it told the analysis to stop.
        order->cancelledFirst = order->queryCancel != nullptr && order->queryCancel->load();
        order->analysisStopped = true;
        return std::nullopt;
    };
    s.similarQuery = [order] (const juce::File&, juce::int64, int, int, const std::shared_ptr<std::atomic<bool>>& cancel)
    {
        // Stored before querying is set. The test waits for querying before it closes the panel,
        // so the analysis reads this pointer only after it has been written.
        order->queryCancel = cancel;
        order->querying = true;
        while (! cancel->load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return SimilarFilesQueryResult {};
    };

    auto panel = std::make_unique<CorvaneAnalysisPanel> (host, nullptr, s);
    panel->setSize (640, 620);
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    ASSERT_TRUE (pumpUntil ([&] { return order->analysing.load() && order->querying.load(); }));
    panel.reset();
    // The panel's wait is bounded and may end before the analysis has noted its stop, so the test
    // waits for the flag; order is shared and still valid then.
    ASSERT_TRUE (pumpUntil ([&] { return order->analysisStopped.load(); }));
    EXPECT_TRUE (order->cancelledFirst.load());
}

TEST_F (AnalysisPanelFixture, AJobThatThrowsShowsAFileWithoutNotesAndAnEmptyList)
{
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });
    corvane::test::ScopedLogCapture log;
    auto s = seams();
    // Both jobs throw on their worker thread, one a std::bad_alloc and the other a
    // std::runtime_error. Each has to be caught there, since an exception that leaves a thread
    // ends the program.
    s.analyse = [] (const juce::File&, const std::atomic<bool>&) -> std::optional<FileAnalysisOutcome>
    { throw std::bad_alloc(); };
    s.similarQuery = [] (const juce::File&, juce::int64, int, int, const std::shared_ptr<std::atomic<bool>>&)
        -> SimilarFilesQueryResult { throw std::runtime_error ("database gone"); };

    CorvaneAnalysisPanel panel (host, nullptr, s);
    panel.setSize (640, 620);
    panel.setActive (true);
    panel.setSelectedFile (recordOf (fileA));
    // A failed job still counts as finished. Without that the panel would go on loading and this
    // wait would run out.
    ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed() && panel.isSimilarLoaded(); }));
    EXPECT_FALSE (panel.hasAnalysableNotes());
    EXPECT_FALSE (panel.isAnalysing());
    EXPECT_TRUE (log.contains ("[Analysis] valid=0 notes=0 "));
    EXPECT_EQ (panel.getNumSimilarRows(), 0);
}

// A panel that analyses real files: one with notes, one that is no MIDI file.
struct AnalysisPanelRealFiles : ::testing::Test
{
    corvane::test::ScopedTestHome home;
    juce::File good = home.home().getChildFile ("good.mid");
    juce::File bad = home.home().getChildFile ("bad.mid");
    FakeAnalysisHost host;
    // Only the settings folder is set below; analyse keeps its default, which reads the file
    // itself.
    AnalysisPanelSeams seams;

    void SetUp() override
    {
        ASSERT_TRUE (corvane::test::writeBeatsFile (good, 8));
        // Begins with the letters of a MIDI header, but what follows is plain text that does not
        // parse.
        ASSERT_TRUE (bad.replaceWithText ("MThd this is not a midi file"));
        seams.settingsFolder = home.home();
    }

    // Active before any file is chosen, so each later selection starts its analysis at once. Tests
    // that change the seams must do so before this call, because the panel is built from them
    // here.
    std::unique_ptr<CorvaneAnalysisPanel> open()
    {
        auto panel = std::make_unique<CorvaneAnalysisPanel> (host, nullptr, seams);
        panel->setSize (600, 600);
        panel->setActive (true);
        return panel;
    }
};

TEST_F (AnalysisPanelRealFiles, ReadableAndUnparsableFilesLogTheirValidity)
{
    auto opened = open();
    auto& panel = *opened;

    corvane::test::ScopedLogCapture log;
    panel.setSelectedFile (recordOf (good));
    ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed(); }));
    // The 8 passed to writeBeatsFile comes back as eight notes.
    EXPECT_TRUE (log.contains ("[Analysis] valid=1 notes=8 ppq=480 smf=1 "));
    EXPECT_TRUE (panel.hasAnalysableNotes());
    EXPECT_TRUE (panel.getThumbnail().hasPattern());

    panel.setSelectedFile (recordOf (bad, 9));
    // Selecting the bad file has to clear the earlier result at once; otherwise this wait would
    // end on the good file's state.
    ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed(); }));
    EXPECT_TRUE (log.contains ("[Analysis] valid=0 notes=0 "));
    EXPECT_FALSE (panel.hasAnalysableNotes());
    EXPECT_FALSE (panel.getThumbnail().hasPattern());
    // No pattern and a pattern without notes are both accepted; notes left over from the good file
    // are not.
    EXPECT_FALSE (panel.getPattern().has_value() && ! panel.getPattern()->notes.empty());
}

TEST_F (AnalysisPanelRealFiles, AFinishedAnalysisWithoutNotesSaysWhyInsteadOfLoading)
{
    // The picture said "Pattern loading" for good once an analysis had found
    // nothing to draw: a file gone from disk says so, one without notes or
    // unreadable shows its empty picture, and a new file loads again.
    const auto gone = home.home().getChildFile ("gone.mid");
    std::atomic<bool> holdGood { false };
    seams.analyse = [&holdGood] (const juce::File& file, const std::atomic<bool>& closing) {
        // Holds good.mid alone, and only until the panel closes. The flag is a local declared
        // before the panel, so the panel is destroyed first and its closing flag ends a held job.
        while (file.getFileName() == "good.mid" && holdGood.load() && ! closing.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return FileAnalysisJob::run (file, closing);
    };
    auto opened = open();
    auto& panel = *opened;
    auto& thumbnail = panel.getThumbnail();
    // Paints the thumbnail by itself and returns which of the two messages it drew. An empty list
    // means a picture with neither.
    auto drawnTexts = [&thumbnail] {
        DrawnText drawn (thumbnail.getWidth(), thumbnail.getHeight());
        drawn.paint (thumbnail);
        juce::StringArray texts;
        for (auto* text : { "Pattern loading", "File not found" })
            if (drawn.find (text))
                texts.add (text);
        return texts;
    };
    // With hardly any width a message might not be drawn at all, and the empty lists expected
    // below would prove nothing.
    ASSERT_GT (thumbnail.getWidth(), 100);

    // The bad file comes again after the missing one to show that "File not found" goes away once
    // a file exists, even if it has no notes.
    const std::pair<juce::File, juce::StringArray> cases[] = {
        { good, {} }, { bad, {} }, { gone, { "File not found" } }, { bad, {} },
    };
    juce::int64 id = 1;
    for (const auto& [file, texts] : cases)
    {
        panel.setSelectedFile (recordOf (file, id++));
        ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed(); })) << file.getFileName();
        EXPECT_EQ (drawnTexts(), texts) << file.getFileName();
    }

    // A new file shows that it loads, until its analysis ends.
    holdGood = true;
    // The good file was analysed in the first case, but later selections have replaced its key. It
    // is therefore analysed again, and this time held.
    panel.setSelectedFile (recordOf (good, id++));
    EXPECT_EQ (drawnTexts(), juce::StringArray { "Pattern loading" });
    holdGood = false;
    ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed(); }));
    EXPECT_EQ (drawnTexts(), juce::StringArray());
}

TEST_F (AnalysisPanelFixture, TogglesReactOnlyWithNotesAndOutOfScaleOnlyWithHarmony)
{
    auto panel = makePanel();
    const auto chip = [&] (int i) { return panel->getToggleBounds (i).getCentre(); };

    click (*panel, chip (1));
    // Chip 1 is on from the start and a working click would turn it off, so true means that the
    // click was ignored.
    EXPECT_TRUE (panel->getToggle (1)) << "no file: the chips do nothing";

    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    click (*panel, chip (1));
    EXPECT_TRUE (panel->getToggle (1)) << "before a result the chips do nothing";

    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
    click (*panel, chip (1));
    // With a result there the same click counts, and the thumbnail's colouring by track goes off
    // together with the chip.
    EXPECT_FALSE (panel->getToggle (1));
    EXPECT_FALSE (panel->getThumbnail().colourByTrack);
    click (*panel, chip (2));
    EXPECT_FALSE (panel->getToggle (2)) << "no harmony: out of scale stays off";

    const auto harm = folder.getChildFile ("harm.mid");
    // The name makes the fake analysis report harmony. The release flag is already set, so this
    // job ends by itself.
    ASSERT_TRUE (corvane::test::writeBeatsFile (harm, 4));
    panel->setSelectedFile (recordOf (harm, 11));
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
    click (*panel, chip (2));
    EXPECT_TRUE (panel->getToggle (2));
    EXPECT_TRUE (panel->getThumbnail().highlightPitchClasses);
}

TEST_F (AnalysisPanelFixture, SubtabsSwitchWithoutAFileAndAStoredUnknownOneShowsADash)
{
    CorvaneSettings settings (seams().settingsFolder);
    // The tabs run from 0 to 2. A stored 5 is kept as it stands, neither clamped nor replaced by
    // the first tab.
    setAnalysisSubtab (settings, 5);
    auto panel = makePanel();
    EXPECT_EQ (panel->getSubtab(), 5);

    // The content shows only the dash: no tab underline is orange.
    const auto image = render (*panel);
    const auto content = panel->getContentArea();
    const auto centre = content.getCentre();
    // The ink's width tells the dash from a sentence such as "Select a file to analyse".
    int left = content.getRight(), right = content.getX() - 1;
    // Scans 17 rows around the centre for pixels unlike the background and keeps their leftmost
    // and rightmost columns. The start values are crossed, so if nothing is drawn left stays at
    // the right edge and the first check below fails.
    for (int y = centre.y - 8; y <= centre.y + 8; ++y)
        for (int x = content.getX(); x < content.getRight(); ++x)
            if (image.getPixelAt (x, y) != juce::Colour (0xff242424))
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    EXPECT_LE (left, centre.x + 2);
    EXPECT_GE (right, centre.x - 2);
    EXPECT_LT (right - left, 24) << "only a dash is drawn";
    for (int i = 0; i < 3; ++i)
    {
        // Samples the middle of the tab's bottom row, where the orange underline of a chosen tab
        // would lie.
        const auto tab = panel->getSubtabBounds (i);
        EXPECT_NE (image.getPixelAt (tab.getCentreX(), tab.getBottom() - 1), juce::Colour (0xffff8c00)) << i;
    }

    click (*panel, panel->getSubtabBounds (1).getCentre());
    EXPECT_EQ (panel->getSubtab(), 1);
    // The click also writes the choice to the settings file, where 1 replaces the unknown 5.
    EXPECT_EQ (getAnalysisSubtab (settings), 1);
}

TEST_F (AnalysisPanelFixture, GrooveStripShowsOnTheGrooveTabOnceTheFilesGrooveIsThere)
{
    auto panel = makePanel();
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    // The tab is chosen while the analysis is still held. The strip needs both the tab and the
    // result, so it stays hidden now and has to appear when the result arrives, with no second
    // click.
    click (*panel, panel->getSubtabBounds (1).getCentre());
    EXPECT_FALSE (panel->getGrooveStrip().isVisible()) << "still analysing";

    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
    EXPECT_TRUE (panel->getGrooveStrip().isVisible());
    EXPECT_TRUE (panel->getGrooveStrip().profile.has_value());
    EXPECT_EQ (panel->getGrooveStrip().getBounds(), panel->getGrooveStripBounds());

    click (*panel, panel->getSubtabBounds (0).getCentre());
    EXPECT_FALSE (panel->getGrooveStrip().isVisible());
    // Leaving the tab drops the strip's profile as well as hiding it; coming back has to set it
    // again.
    EXPECT_FALSE (panel->getGrooveStrip().profile.has_value());
}

TEST_F (AnalysisPanelFixture, HelpShowsTheAnalysisPageUntilThePanelHides)
{
    auto panel = makePanel();
    panel->setVisible (true);
    panel->getHelpButton().triggerClick();
    // triggerClick only posts the click, so the card opens once messages are pumped.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getHelpCard().isVisible(); }));
    EXPECT_TRUE (corvane::test::showsHelpPage (panel->getHelpCard(), HelpPages::buildAnalysisHelpPage()));
    EXPECT_EQ (panel->getHelpCard().getBounds(), panel->getLocalBounds());
    // The card closes with the panel, so it would not still cover the content when the panel is
    // shown again.
    panel->setVisible (false);
    EXPECT_FALSE (panel->getHelpCard().isVisible());
}

TEST_F (AnalysisPanelFixture, CopyChipSaysWhetherTheClipboardTookTheReport)
{
    auto panel = analysedPanelOfFileA();
    const auto chip = panel->getCopyButtonBounds();
    ASSERT_FALSE (chip.isEmpty());

    // The refusal comes first, so the next click also shows that a success replaces the failed
    // state directly, without a return to idle in between.
    host.clipboardAccepts = false;
    click (*panel, chip.getCentre());
    EXPECT_EQ (panel->getCopyState(), AnalysisCopyState::failed);

    host.clipboardAccepts = true;
    click (*panel, chip.getCentre());
    EXPECT_EQ (panel->getCopyState(), AnalysisCopyState::copied);
    EXPECT_TRUE (host.clipboard.startsWith ("Corvane Analysis"));
    EXPECT_TRUE (host.clipboard.contains (fileA.getFullPathName()));

    const auto reports = home.home().getChildFile ("reports");
    ASSERT_TRUE (reports.createDirectory());
    panel->reportsFolder = [reports] { return reports; };
    // With Alt held the same chip writes the report to a file in reportsFolder and has the host
    // reveal it.
    click (*panel, chip.getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    ASSERT_EQ (host.revealed.size(), 1);
    EXPECT_TRUE (juce::File (host.revealed[0]).existsAsFile());
    EXPECT_EQ (juce::File (host.revealed[0]).getParentDirectory(), reports);

    // Another sub-tab clears the chip: a press on its old place does nothing.
    click (*panel, panel->getSubtabBounds (1).getCentre());
    render (*panel);
    EXPECT_TRUE (panel->getCopyButtonBounds().isEmpty());
}

TEST_F (AnalysisPanelFixture, ASavedReportSaysWhereItWent)
{
    auto panel = analysedPanelOfFileA();
    ASSERT_FALSE (panel->getCopyButtonBounds().isEmpty());
    // The centre is kept by value: it is compared after the notice has been painted, and clicked
    // again later.
    const auto chip = panel->getCopyButtonBounds().getCentre();
    const auto altClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_TRUE (panel->getReportNotice().isEmpty());

    // No Downloads and no Desktop: the report goes into a Downloads folder
    // made for it, not the home folder, and the panel says so.
    const auto downloads = home.home().getChildFile ("Downloads");
    // If the folder were already there, the test could not show that saving creates it.
    ASSERT_FALSE (downloads.exists());
    click (*panel, chip, altClick);
    ASSERT_EQ (host.revealed.size(), 1);
    const juce::File saved (host.revealed[0]);
    EXPECT_EQ (saved.getParentDirectory(), downloads);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (panel->getReportNotice(), "Saved to: " + saved.getFullPathName());

    // The notice takes the Overview's last line: the chip stays where it was.
    render (*panel);
    EXPECT_EQ (panel->getCopyButtonBounds().getCentre(), chip);

    // A folder it cannot write in is named too.
    const auto gone = home.home().getChildFile ("gone");
    panel->reportsFolder = [gone] { return gone; };
    // This folder was never created and saving does not make it, so the write fails. The count of
    // revealed files stays at the 1 from the first save.
    click (*panel, chip, altClick);
    EXPECT_EQ (host.revealed.size(), 1) << "nothing to show";
    EXPECT_EQ (panel->getReportNotice(), "Save failed: " + gone.getFullPathName());

    // The notice speaks of one file's report, so selecting another file clears it at once, before
    // any analysis of fileB is in.
    panel->setSelectedFile (recordOf (fileB));
    EXPECT_TRUE (panel->getReportNotice().isEmpty()) << "another file, another report";
}

TEST_F (AnalysisPanelFixture, CopyChipReturnsToItsLabelAfterTheDelay)
{
    auto s = seams();
    // Shortens the time the chip shows its outcome to 30 ms, so the test can wait for it to pass.
    s.copiedMs = 30;
    CorvaneAnalysisPanel panel (host, nullptr, s);
    panel.setSize (760, 640);
    panel.setActive (true);
    panel.setSelectedFile (recordOf (fileA));
    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel.isAnalysed(); }));
    render (panel);
    const auto chip = panel.getCopyButtonBounds().getCentre();

    // Each round waits for idle before the next click, so both the success and the failure are
    // seen to appear and to expire.
    for (const bool accepts : { true, false })
    {
        host.clipboardAccepts = accepts;
        click (panel, chip);
        EXPECT_EQ (panel.getCopyState(), accepts ? AnalysisCopyState::copied : AnalysisCopyState::failed);
        ASSERT_TRUE (pumpUntil ([&] { return panel.getCopyState() == AnalysisCopyState::idle; })) << accepts;
    }
}

TEST_F (AnalysisPanelFixture, LoopRegionOfTheSelectedFileBecomesThePictureSelection)
{
    auto panel = makePanel();
    std::optional<std::pair<double, double>> stored;
    // The answer depends on the path and reads stored by reference, so the test can change the
    // region without a new selection.
    panel->loopRegionFor = [&] (const juce::String& path) -> std::optional<std::pair<double, double>>
    { return path == fileA.getFullPathName() ? stored : std::nullopt; };

    stored = std::make_pair (0.25, 0.5);
    // The panel is inactive and no analysis has run, yet the region is applied as soon as the file
    // is selected.
    panel->setSelectedFile (recordOf (fileA));
    EXPECT_DOUBLE_EQ (panel->getThumbnail().getSelectionStart(), 0.25);
    EXPECT_TRUE (panel->getThumbnail().isSelectionVisible());

    stored.reset();
    // The region can change while the same file stays selected; this call asks for it again. With
    // none stored, the selection returns to 0.0 and is hidden.
    panel->refreshForSelection();
    EXPECT_DOUBLE_EQ (panel->getThumbnail().getSelectionStart(), 0.0);
    EXPECT_FALSE (panel->getThumbnail().isSelectionVisible());
}

TEST_F (AnalysisPanelFixture, MarkersFollowTheSelectionThePatternAndWhatPlays)
{
    auto panel = makePanel();
    // Fetched anew on each call, since the entries change with the state: the first one switches
    // between "play" and "stop".
    const auto markers = [&] { return panel->getThumbnail().getGutter().getEntries(); };
    for (const auto& m : markers())
        EXPECT_FALSE (m.enabled) << m.id;

    int toggles = 0;
    panel->onTogglePlay = [&] { ++toggles; };
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    // The first entry needs only a selected file, while the second also waits for the pattern from
    // the analysis.
    EXPECT_TRUE (markers()[0].enabled);
    EXPECT_FALSE (markers()[1].enabled) << "no pattern yet";
    held.release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }));
    EXPECT_TRUE (markers()[1].enabled);

    // The marker starts no playback itself but calls onTogglePlay. It turns into "stop" only when
    // updateAudition reports that the file plays.
    markers()[0].onClick();
    EXPECT_EQ (toggles, 1);
    panel->updateAudition (true, 0.5f, 8.0, 7);
    EXPECT_EQ (markers()[0].id, "stop");
    EXPECT_TRUE (panel->getThumbnail().getGutter().isPlaying());
    EXPECT_FLOAT_EQ (panel->getThumbnail().getPlayhead(), 0.5f);
    panel->updateAudition (false, 0.0f, 0.0, -1);
    EXPECT_EQ (markers()[0].id, "play");
    // A playhead below zero means that none is shown, which differs from 0.0, the start of the
    // file.
    EXPECT_LT (panel->getThumbnail().getPlayhead(), 0.0f);

    // The third entry hands the selected file's full path to the host for dragging out.
    markers()[2].onDrag();
    EXPECT_EQ (host.dragged, juce::StringArray (fileA.getFullPathName()));
}

//==============================================================================
CorvaneDatabase::SimilarFileRecord similarRecord (juce::int64 id, const juce::File& file, float score = 0.5f)
{
    CorvaneDatabase::SimilarFileRecord r;
    r.id = id;
    r.fileName = file.getFileName();
    r.filePath = file.getFullPathName();
    r.similarity = score;
    r.melodySimilarity = 0.8f;
    r.rhythmSimilarity = 0.6f;
    return r;
}

TEST_F (AnalysisPanelFixture, SimilarQueryRunsOnTheSimilarTabOncePerKeyAndAgainForANewMode)
{
    corvane::test::ScopedLogCapture log;
    CorvaneSettings settings (seams().settingsFolder);
    // Stored before the panel is built, so the panel picks it up and passes it to its first query.
    setAnalysisDuplicateStrictness (settings, 2);
    queryAnswer.duplicates.push_back (similarRecord (20, fileB));
    queryAnswer.similarFiles.push_back (similarRecord (21, fileB));

    auto panel = makePanel();
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    EXPECT_EQ (panel->getSimilarQueriesStarted(), 0) << "not on the Similar tab";

    click (*panel, panel->getSubtabBounds (2).getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return panel->isSimilarLoaded(); }));
    ASSERT_EQ (queries().size(), 1u);
    // Id 7 comes from recordOf, mode 0 is what the panel uses with nothing stored, and strictness
    // 2 is the value written above.
    EXPECT_EQ (queries()[0], std::make_tuple (juce::int64 (7), 0, 2));
    EXPECT_TRUE (log.contains ("[Analysis] similar dups=1 sims=1"));
    // Duplicates are listed before similar files: row 0 is the duplicate and row 1 the similar
    // one, which has no visible explorer button.
    ASSERT_EQ (panel->getNumSimilarRows(), 2);
    EXPECT_TRUE (panel->getSimilarRow (0)->isDuplicate());
    EXPECT_TRUE (panel->getSimilarRow (0)->getExplorerButton().isVisible());
    EXPECT_FALSE (panel->getSimilarRow (1)->getExplorerButton().isVisible());

    // Going inactive and back must keep the loaded list, because the finished query still matches
    // the file and both options.
    panel->setActive (false);
    panel->setActive (true);
    EXPECT_EQ (panel->getSimilarQueriesStarted(), 1) << "same file, mode and strictness";

    auto& content = panel->getSimilarContent();
    const auto pill = panel->getModePillBounds (2);
    ASSERT_FALSE (pill.isEmpty());
    // The pills lie in the content component, not in the panel, so the press goes there and uses
    // its coordinates.
    content.mouseDown (mouseAt (content, pill.getCentre().toFloat()));
    EXPECT_EQ (panel->getSimilarityMode(), 2);
    EXPECT_EQ (getAnalysisSimilarityMode (settings), 2);
    // Counting the queries as well makes sure that the loaded state belongs to mode 2 and not to
    // the first query.
    ASSERT_TRUE (pumpUntil ([&] { return queries().size() == 2 && panel->isSimilarLoaded(); }));
    EXPECT_EQ (std::get<1> (queries()[1]), 2);

    // Id 0 marks a file outside the library. The old rows have to go even though no new query
    // replaces them.
    panel->setSelectedFile (recordOf (fileB, 0));
    widget_test::pumpMessages (20);
    EXPECT_EQ (queries().size(), 2u) << "a file outside the library is not queried";
    EXPECT_EQ (panel->getNumSimilarRows(), 0);
}

TEST_F (AnalysisPanelFixture, ModeSwitchesDuringAHeldQueryDropTheQueuedOneAndTheOldResult)
{
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });
    struct HeldQuery
    {
        std::atomic<bool> release { false };
        std::mutex mutex;
        std::vector<int> modes;
        std::vector<std::shared_ptr<std::atomic<bool>>> cancels;
    };
    auto q = std::make_shared<HeldQuery>();
    auto s = seams();
    // Shares q and copies fileB, so the job refers to nothing in the fixture.
    s.similarQuery = [q, fileB = fileB] (const juce::File&, juce::int64, int mode, int,
                                          const std::shared_ptr<std::atomic<bool>>& cancel)
    {
        {
            const std::lock_guard<std::mutex> lock (q->mutex);
            q->modes.push_back (mode);
            q->cancels.push_back (cancel);
        }
        // The cancel flag is recorded but not obeyed, so the first query still returns a full
        // result after it was cancelled. The panel itself has to recognise that result as out of
        // date.
        while (! q->release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        SimilarFilesQueryResult result;
        // Mode 0 answers with id 40 and any other mode with 41, so the row shown tells which
        // result was applied.
        result.similarFiles.push_back (similarRecord (mode == 0 ? 40 : 41, fileB));
        return result;
    };
    const auto ran = [q]
    {
        const std::lock_guard<std::mutex> lock (q->mutex);
        return q->modes;
    };

    // However the test ends, the held query is let go before the panel closes.
    struct LetGo
    {
        std::shared_ptr<HeldQuery> query;
        ~LetGo() { query->release = true; }
    };
    const LetGo letGo { q };
    CorvaneAnalysisPanel panel (host, nullptr, s);
    panel.setSize (640, 620);
    panel.setActive (true);
    panel.setSelectedFile (recordOf (fileA));
    // The query for mode 0 must be running before the pills are pressed; one still in the queue
    // would be dropped and could not deliver an old result.
    ASSERT_TRUE (pumpUntil ([&] { return ran().size() == 1u; }));

    auto& content = panel.getSimilarContent();
    // Mode 1 is queued behind the held query, and mode 2 then takes its place before it could
    // start.
    for (const int mode : { 1, 2 })
    {
        const auto pill = panel.getModePillBounds (mode);
        ASSERT_FALSE (pill.isEmpty()) << mode;
        content.mouseDown (mouseAt (content, pill.getCentre().toFloat()));
    }
    EXPECT_TRUE (q->cancels[0]->load()) << "the running query is told to stop";

    q->release = true;
    ASSERT_TRUE (pumpUntil ([&] { return panel.isSimilarLoaded(); }));
    widget_test::pumpMessages (20);
    EXPECT_EQ (ran(), (std::vector<int> { 0, 2 })) << "the query queued for mode 1 never ran";
    ASSERT_EQ (panel.getNumSimilarRows(), 1);
    EXPECT_EQ (panel.getSimilarRow (0)->getRecord().id, 41) << "the old mode's result is not applied";
    EXPECT_EQ (panel.getSimilarityMode(), 2);
}

TEST_F (AnalysisPanelFixture, RowButtonsAuditionRevealAndSayWhenTheFileIsGone)
{
    const auto gone = folder.getChildFile ("gone.mid");
    // Duplicates come first in the list, in the order given: row 0 is the missing file, row 1 the
    // duplicate that exists and row 2 the similar file with id 31.
    queryAnswer.duplicates.push_back (similarRecord (30, gone));
    queryAnswer.duplicates.push_back (similarRecord (32, fileB));
    queryAnswer.similarFiles.push_back (similarRecord (31, fileB));
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });

    auto panel = makePanel();
    std::vector<juce::int64> shown;
    panel->onShowInBrowser = [&] (juce::int64 id)
    {
        shown.push_back (id);
        return true;
    };
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    ASSERT_TRUE (pumpUntil ([&] { return panel->isSimilarLoaded(); }));
    ASSERT_EQ (panel->getNumSimilarRows(), 3);
    auto& goneDup = *panel->getSimilarRow (0);
    auto& dup = *panel->getSimilarRow (1);
    auto& sim = *panel->getSimilarRow (2);

    // Each button of a file deleted since the query says so, and hands nothing on.
    goneDup.getExplorerButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return goneDup.getInfoLabel().getText() == "File not found"; }));
    // Puts the path back in place of the first message, so the next "File not found" can only come
    // from the show button.
    goneDup.setNotice (gone.getFullPathName());
    goneDup.getShowButton().triggerClick();
    // This file exists, so its click does reach the hook. It is posted after the missing file's
    // click, and 31 as the only id shown proves that the earlier click handed nothing on.
    sim.getShowButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return shown.size() == 1u && goneDup.getInfoLabel().getText() == "File not found"; }));
    EXPECT_EQ (shown, std::vector<juce::int64> { 31 });
    EXPECT_TRUE (host.revealed.isEmpty());

    dup.getExplorerButton().triggerClick();
    sim.getPlayButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return host.auditions.size() == 1u && host.revealed.size() == 1; }));
    EXPECT_EQ (host.auditions[0], 31);
    EXPECT_EQ (host.revealed, juce::StringArray (fileB.getFullPathName()));

    // The panel finds the playing row by the audition id, 31, although the first argument is
    // false. That row's button then stops playback instead of starting it.
    panel->updateAudition (false, 0.25f, 4.0, 31);
    EXPECT_EQ (panel->getPlayingRow(), &sim);
    EXPECT_TRUE (sim.getPlayButton().isPlaying());
    sim.getPlayButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return host.stops == 1; })) << "the playing row's button stops";
    // Id 99 belongs to no row, so the playing mark has to be taken off and not left on the last
    // row.
    panel->updateAudition (false, 0.0f, 0.0, 99);
    EXPECT_EQ (panel->getPlayingRow(), nullptr);
    EXPECT_FALSE (sim.getPlayButton().isPlaying());
}

TEST_F (AnalysisPanelFixture, ShowInBrowserThatRebuildsTheListRunsAfterTheRowsClickReturned)
{
    queryAnswer.similarFiles.push_back (similarRecord (31, fileB));
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });

    auto panel = makePanel();
    bool inClick = false;
    std::vector<bool> hookRanInClick;
    // Like the window: showing the file selects it, which rebuilds the list.
    panel->onShowInBrowser = [&] (juce::int64 id)
    {
        // Notes whether the row's click is still being handled. If it were, the selection below
        // would rebuild the list and destroy the row whose button is in the middle of its click.
        hookRanInClick.push_back (inClick);
        panel->setSelectedFile (recordOf (fileB, id));
        return true;
    };
    panel->setActive (true);
    panel->setSelectedFile (recordOf (fileA));
    ASSERT_TRUE (pumpUntil ([&] { return panel->isSimilarLoaded(); }));
    ASSERT_EQ (panel->getNumSimilarRows(), 1);
    const int queriesBefore = panel->getSimilarQueriesStarted();

    // press is used because it handles the whole click between these two assignments; triggerClick
    // would run it later, when inClick is false in any case.
    inClick = true;
    press (panel->getSimilarRow (0)->getShowButton());
    inClick = false;
    EXPECT_TRUE (hookRanInClick.empty()) << "the hook waits for the click to return";

    // The list of fileA is still loaded until the hook selects fileB, so the loaded state counts
    // only after the hook has run.
    ASSERT_TRUE (pumpUntil ([&] { return ! hookRanInClick.empty() && panel->isSimilarLoaded(); }));
    widget_test::pumpMessages (20);
    EXPECT_EQ (hookRanInClick, std::vector<bool> { false });
    EXPECT_EQ (panel->getSimilarQueriesStarted(), queriesBefore + 1) << "the list was rebuilt once";
    ASSERT_EQ (panel->getNumSimilarRows(), 1);
    // The fake query gives the same answer for fileB, so the rebuilt list again has the one row
    // with id 31.
    EXPECT_EQ (panel->getSimilarRow (0)->getRecord().id, 31);
}

TEST_F (AnalysisPanelFixture, ARefusedShowInBrowserIsToldOnTheRowAndADestroyedPanelIsLeftAlone)
{
    queryAnswer.similarFiles.push_back (similarRecord (31, fileB));
    CorvaneSettings (seams().settingsFolder).update ([] (juce::DynamicObject& o) { o.setProperty ("analysisSubtab", 2); });

    int asked = 0;
    // Opens a panel on the Similar tab with one row loaded, whose hook counts its calls and
    // refuses each of them.
    const auto loadedPanel = [&]
    {
        auto panel = makePanel();
        panel->onShowInBrowser = [&asked] (juce::int64) { ++asked; return false; };
        panel->setActive (true);
        panel->setSelectedFile (recordOf (fileA));
        // EXPECT is used because a GoogleTest ASSERT cannot leave a function that returns a value.
        // The callers therefore assert the row count again before they use row 0.
        EXPECT_TRUE (pumpUntil ([&] { return panel->isSimilarLoaded() && panel->getNumSimilarRows() == 1; }));
        return panel;
    };

    auto panel = loadedPanel();
    ASSERT_EQ (panel->getNumSimilarRows(), 1);
    panel->getSimilarRow (0)->getShowButton().triggerClick();
    // The hook's false comes back to the row as its notice. The row is looked up on every pass, so
    // a rebuilt list would not leave a stale reference.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getSimilarRow (0)->getInfoLabel().getText() == "Not in the browser's list"; }));
    EXPECT_EQ (asked, 1);

    auto doomed = loadedPanel();
    ASSERT_EQ (doomed->getNumSimilarRows(), 1);
    // The click is fully handled here, but the hook call it leads to is still pending when the
    // panel is destroyed on the next line.
    press (doomed->getSimilarRow (0)->getShowButton());
    doomed.reset();
    // Gives the pending call its chance to run. It has to notice that the panel is gone, so the
    // count stays at the 1 from the first panel.
    widget_test::pumpMessages (30);
    EXPECT_EQ (asked, 1) << "a panel gone before its click was handled is not called";
}
} // namespace corvane_analysis_panel_test
