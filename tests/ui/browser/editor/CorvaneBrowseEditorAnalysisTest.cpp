// The Analysis tool (drawer tab 7) in the browser window on a real processor
// with library files on disk: the selected file is analysed while the tab
// shows, a byte-identical copy is listed as its duplicate, and the picture's
// loop, roll and a row's "Show in browser" go through the window.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/MasterProcessorTestSupport.h"
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/widgets/WidgetTestSupport.h"

#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/QuietWindowSeams.h"
#include "support/ListedFilesWindow.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace browse_editor_analysis_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

// Drives the analysis panel with two files of identical content and follows the result out into
// the window: file list, loop store, inspector and note roll. The fixture adds the files before
// any window is open, and each test then opens the window on a chosen tab and selects by file
// name. Analysis and the similar-files list arrive later, so tests pump until the panel reports
// them before reading. Panel callbacks are called directly where a mouse gesture would otherwise
// be needed. Tab 8 serves to keep the panel hidden.
constexpr int analysisTab = 7, hooksTab = 8;

/** Four bars of a rising line on channel 1. */
juce::MidiMessageSequence leadBars()
{
    juce::MidiMessageSequence track;
    // 500000 microseconds per quarter note is 120 beats per minute.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int i = 0; i < 16; ++i)
    {
        // Steps of five semitones wrapped into one octave: 60, 65, 70, 63, 68 and so on. Since 5
        // and 12 share no factor, the first twelve notes are all different.
        const int note = 60 + (i * 5) % 12;
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), i * 480.0);
        // Ends 80 ticks before the next note starts, so repeated or neighbouring notes never
        // overlap.
        track.addEvent (juce::MidiMessage::noteOff (1, note), i * 480.0 + 400.0);
    }
    // Links each note-on with its note-off, which code asking the sequence for note lengths relies
    // on.
    track.updateMatchedPairs();
    return track;
}

/** A melodic file of 16 notes over 4 beats, as the scan records it. */
corvane::test::ListedFileFacts leadFacts()
{
    corvane::test::ListedFileFacts facts ("melody");
    // Must agree with the 16 notes written by leadBars, the count the finished report is checked
    // against.
    facts.noteCount = 16;
    facts.duration = 4.0;
    return facts;
}

// Adds both files in the constructor and leaves opening the window to the test, because the
// starting tab matters. The order of adding counts too: ids[1] is used below as the copy.
class AnalysisTool : public corvane::test::ListedFilesWindow
{
protected:
    AnalysisTool()
    {
        const auto folder = home.home().getChildFile ("Music");
        addFile (folder.getChildFile ("Lead Line.mid"), leadBars(), leadFacts());
        // The same notes under another name and folder, so a match has to come from the content
        // rather than the path.
        addFile (folder.getChildFile ("Copies").getChildFile ("Lead Line copy.mid"), leadBars(), leadFacts());
    }

    ~AnalysisTool() override
    {
        // The window goes before the quiet seams it was built with.
        editor.reset();
        deliverPendingMessages();
    }

    // A member of this class is destroyed before those of the base class, the window among them;
    // that is why the destructor resets the window by hand.
    corvane::test::QuietWindowSeams quiet;
};

TEST_F (AnalysisTool, TheOpenTabAnalysesTheSelectionAndAHiddenOneWaits)
{
    corvane::test::ScopedLogCapture log;
    // Opening on the other tab gives a panel that exists but is hidden, so the selection below
    // must start no analysis.
    openWindow (hooksTab);
    auto* panel = editor->analysisTools().getAnalysisPanel();
    ASSERT_NE (panel, nullptr);
    select ("Lead Line.mid");
    deliverPendingMessages();
    EXPECT_FALSE (panel->isActive());
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getAnalysesStarted(), 0);

    // Showing the tab has to pick up the selection made while it was hidden; no new selection is
    // made here.
    editor->drawer().selectDrawerTab (analysisTab);
    EXPECT_TRUE (panel->isActive());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_FALSE (panel->getBounds().isEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }, 30000));
    EXPECT_TRUE (panel->hasAnalysableNotes());
    EXPECT_EQ (panel->getReport().noteCount, 16);
    EXPECT_TRUE (log.contains ("[Analysis] valid=1 notes=16 "));

    // Back and forth between tabs, and the same selection again, analyse nothing new.
    editor->drawer().selectDrawerTab (hooksTab);
    editor->drawer().selectDrawerTab (analysisTab);
    select ("Lead Line.mid");
    deliverPendingMessages();
    // The one analysis is the one started when the tab was first shown.
    EXPECT_EQ (panel->getAnalysesStarted(), 1);
}

TEST_F (AnalysisTool, ACopyIsItsDuplicateAndShowInBrowserSelectsIt)
{
    corvane::test::ScopedLogCapture log;
    openWindow (analysisTab);
    auto* panel = editor->analysisTools().getAnalysisPanel();
    ASSERT_NE (panel, nullptr);
    select ("Lead Line.mid");
    const auto source = editor->fileList().getSelectedFileId();
    // Clicks the middle of the third subtab directly on the panel, so no native window is needed.
    panel->mouseDown (widget_test::mouseAt (*panel, panel->getSubtabBounds (2).getCentre().toFloat()));
    ASSERT_EQ (panel->getSubtab(), 2);
    ASSERT_TRUE (pumpUntil ([&] { return panel->isSimilarLoaded(); }, 30000));
    // Exactly one entry also shows that the selected file is not listed as a duplicate of itself.
    ASSERT_EQ (panel->getDuplicates().size(), 1u);
    EXPECT_EQ (panel->getDuplicates()[0].fileName, "Lead Line copy.mid");
    EXPECT_TRUE (log.contains ("[Analysis] similar dups=1 sims="));

    auto* row = panel->getSimilarRow (0);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (row->isDuplicate());
    // The selection change rebuilds the panel's rows, so the row is not read
    // after the click.
    const auto copyId = row->getRecord().id;
    row->getShowButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->fileList().getSelectedFileId() == copyId; }, 30000));
    EXPECT_NE (editor->fileList().getSelectedFileId(), source);
}

TEST_F (AnalysisTool, ShowInBrowserRefusesALibraryRecordWithoutAPath)
{
    openWindow (analysisTab);
    auto* panel = editor->analysisTools().getAnalysisPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->onShowInBrowser != nullptr);
    select ("Lead Line.mid");
    const auto source = editor->fileList().getSelectedFileId();
    // The second file added by the fixture. It must differ from the selection, or the final check
    // could not tell a refusal from a jump.
    const auto copyId = ids[1];
    ASSERT_NE (copyId, source);

    // A connection of the test's own to the same library file: the path is emptied behind the back
    // of a window that has already loaded its rows.
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
    // Starts as an error, so the assertion below also fails if the lambda is never run.
    int status = SQLITE_ERROR;
    db.withConnection ([&] (sqlite3* c)
    {
        const auto sql = "UPDATE midi_files SET file_path = '' WHERE id = " + juce::String (copyId);
        status = sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    });
    ASSERT_EQ (status, SQLITE_OK);

    EXPECT_FALSE (panel->onShowInBrowser (copyId));
    // Lets a selection change that was merely queued come through before the selection is
    // compared.
    deliverPendingMessages();
    EXPECT_EQ (editor->fileList().getSelectedFileId(), source);
}

TEST_F (AnalysisTool, ThePictureIsTheSelectedFilesLoopAndRoll)
{
    openWindow (analysisTab);
    auto* panel = editor->analysisTools().getAnalysisPanel();
    ASSERT_NE (panel, nullptr);
    select ("Lead Line.mid");
    ASSERT_TRUE (pumpUntil ([&] { return panel->isAnalysed(); }, 30000));
    auto& picture = panel->getThumbnail();
    // The loop store is keyed by path, so the path is taken from the selected row itself.
    const auto path = editor->fileList().getActiveModel()->getRow (editor->table().getFileTable().getSelectedRow())->filePath;

    // Positions are fractions of the file: this loops its second quarter. The store hands them
    // back as floats, hence the float comparison.
    picture.onRangeSelected (0.25, 0.5);
    const auto stored = editor->fileList().getLoopRegions().getRegion (path);
    ASSERT_TRUE (stored.has_value());
    EXPECT_FLOAT_EQ (stored->first, 0.25f);

    // The opposite direction: a loop set or cleared in the inspector must show on the panel's
    // picture.
    editor->inspector().getInspector().onLoopRegionSet (0.5, 0.75);
    EXPECT_DOUBLE_EQ (picture.getSelectionStart(), 0.5);
    editor->inspector().getInspector().onLoopRegionCleared();
    EXPECT_FALSE (picture.isSelectionVisible());

    panel->openDetailRoll();
    ASSERT_NE (editor->roll().getDetailRoll(), nullptr);
    EXPECT_EQ (editor->roll().getDetailRoll()->libraryFileId, editor->fileList().getSelectedFileId());
    // Ends the roll's modal state and delivers what follows, so it is not left open for the
    // teardown.
    editor->roll().getDetailRoll()->exitModalState (0);
    deliverPendingMessages();
}
} // namespace browse_editor_analysis_test
