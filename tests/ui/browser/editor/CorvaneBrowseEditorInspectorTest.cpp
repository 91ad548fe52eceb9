// The inspector in the browser window on a real processor in a temporary
// home: the selected file reaches it, its chevron sits in its slot, its notes
// reach the library (also when the window closes right after typing) and its
// speed and tempo controls reach the audition.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/inspector/panel/InspectorLayout.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace browse_editor_inspector_test
{
using corvane::test::pumpUntil;

// Fills a library database with SQL rows and runs the real browser window over them, checking what
// the inspector shows and what its controls send back. The fixture makes the processor, inserts
// two files and stores file 7 as the last one browsed. openWindow then builds the editor and pumps
// messages until the inspector holds a file, so rows and settings must be in place before it is
// called. The tests act through the inspector host or the inspector itself and read the outcome
// from the processor, the settings or the list.
void runSql (const juce::String& sql)
{
    CorvaneDatabase db;
    // A fatal assertion leaves just the function it stands in: if the open fails, the caller goes
    // on without its rows.
    ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        // sqlite3_exec runs the statements of the string in order and stops at the first that
        // fails. The message it then allocates belongs to the caller, hence sqlite3_free, which
        // accepts the null left by a success.
        char* error = nullptr;
        EXPECT_EQ (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free (error);
    });
}

class BrowseEditorInspector : public ::testing::Test
{
protected:
    BrowseEditorInspector()
    {
        CorvaneLog::ensureLogger();
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        // File 7 has a value in each field the first test checks; file 8 is mostly blank. Neither
        // path is created on disk, which the drag test relies on for its empty answer.
        runSql ("INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) "
                "VALUES (1, '/lib/grooves', 'grooves', 0, 1);"
                "INSERT INTO midi_files (id, file_name, file_path, watched_folder_id, date_added, genre, time_signature, rating, "
                "key, tempo, duration, description) VALUES "
                "(7, 'funk take.mid', '/lib/grooves/funk take.mid', 1, 0, '', '4/4', 3, 'A min', 96, 7.9, 'old note'),"
                "(8, 'other.mid', '/lib/grooves/other.mid', 1, 0, '', '4/4', 0, 'C', 120, 4, '');");
        // The window takes its first selection from this setting, so it has to be stored before
        // the editor is built.
        BrowseSettings::setLastBrowseFileId (settings, 7);
    }

    ~BrowseEditorInspector() override
    {
        // The editor was built on the processor and goes first. Messages still queued are then
        // delivered while the processor and the temporary home exist.
        editor.reset();
        corvane::test::deliverPendingMessages();
    }

    void openWindow()
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // The selected file arrives through the message loop, so the inspector is still empty
        // right after the constructor and has to be waited for.
        ASSERT_TRUE (pumpUntil ([&] { return editor->inspector().getInspector().hasShownFile(); }, 30000));
    }

    // Asks the processor's library rather than the window, so it also works after the editor is
    // gone.
    juce::String storedNotes (juce::int64 id) { return processor->library().getLibraryFileById (id).description; }

    // Members are built from the top down and destroyed in reverse: the home comes before
    // everything that reads or writes in it and outlives it all.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorInspector, TheSelectedFileFillsTheInspectorAndTheChevronSitsInItsSlot)
{
    openWindow();
    auto& inspector = editor->inspector().getInspector();
    EXPECT_EQ (editor->fileList().getSelectedFileId(), 7);
    EXPECT_EQ (inspector.getFile().id, 7);
    EXPECT_EQ (inspector.getRating(), 3);
    EXPECT_EQ (inspector.getStoredNotes(), "old note");
    // The stored duration 7.9 shows as 7, so rounding to the nearest whole number, which gives 8,
    // would fail here.
    EXPECT_EQ (inspector.buildFactsLine(), "A min   7 bar   96 bpm");
    EXPECT_EQ (inspector.getHeight(), InspectorGeometry::fullHeight);

    auto& chevron = *editor->inspector().getInspectorCollapseButton();
    // Converts the chevron's bounds from its own parent's coordinates to the inspector's. It is a
    // lambda so that the check after the collapse reads the bounds anew.
    auto chevronInPanel = [&] { return inspector.getLocalArea (chevron.getParentComponent(), chevron.getBounds()); };
    EXPECT_EQ (chevronInPanel().getCentre(), inspector.computeLayout().toggleSlot.getCentre());

    editor->inspector().setInspectorCollapsed (true);
    EXPECT_TRUE (inspector.isCollapsed());
    EXPECT_EQ (inspector.getHeight(), InspectorGeometry::collapsedHeight);
    // The collapsed panel has a layout of its own, so the chevron must have moved to that layout's
    // slot and not kept the old place.
    EXPECT_EQ (chevronInPanel().getCentre(), inspector.computeCollapsedLayout().toggleSlot.getCentre());
}

TEST_F (BrowseEditorInspector, NotesTypedJustBeforeTheWindowClosesReachTheLibrary)
{
    openWindow();
    // With false the text editor sends no change message, so the close that follows has to pick
    // the text up by itself. 600 characters go in, more than the library keeps.
    editor->inspector().getInspector().getNotesEditor().setText (juce::String::repeatedString ("n", 600), false);
    editor.reset();
    // The write may finish after the window is gone, so the test pumps until it shows. The old
    // note has 8 characters, so a length of 500 can come just from the new text, cut from 600.
    EXPECT_TRUE (pumpUntil ([&] { return storedNotes (7).length() == 500; }, 30000)) << storedNotes (7).length();
}

TEST_F (BrowseEditorInspector, SpeedAndTypedTempoReachTheAudition)
{
    openWindow();
    auto& audition = processor->audition();
    audition.setAuditionOutputTarget (2, false);
    editor->inspector().setAuditionTempoFromInspector (140);
    EXPECT_TRUE (editor->inspector().getInspector().getSpeedChip().isEnabled()) << "the host's MIDI output keeps its own clock";

    audition.setAuditionOutputTarget (0, false);
    // Typed tempos are held to 20..1000: 5 becomes 20, and 9999 below becomes 1000.
    editor->inspector().setAuditionTempoFromInspector (5);
    EXPECT_EQ (audition.getCustomTempo(), 20.0);
    editor->inspector().setAuditionTempoFromInspector (9999);
    EXPECT_EQ (audition.getCustomTempo(), 1000.0);
    EXPECT_FALSE (editor->inspector().getInspector().getSpeedChip().isEnabled()) << "a typed tempo holds the speed";

    // Speed and typed tempo exclude each other: choosing a speed sets the custom tempo to 0, which
    // means none. Speeds are held to 0.25..4, so 8 becomes 4, and 0.1 below becomes 0.25.
    editor->inspector().setAuditionSpeedFromInspector (8.0);
    EXPECT_EQ (audition.getCustomTempo(), 0.0) << "a chosen speed ends the typed tempo";
    EXPECT_EQ (audition.getAuditionSpeed(), 4.0);
    EXPECT_TRUE (editor->inspector().getInspector().getSpeedChip().isEnabled());
    editor->inspector().setAuditionSpeedFromInspector (0.1);
    EXPECT_EQ (audition.getAuditionSpeed(), 0.25);
}
TEST_F (BrowseEditorInspector, ChipsSwitchTheirTransformAndOpenItsToolOnlyWhenSwitchedOn)
{
    openWindow();
    auto& inspector = editor->inspector().getInspector();
    auto& transforms = processor->transforms();
    // Starting from tab 0 makes a tab opened by a chip visible as a change of the stored tab.
    editor->drawer().selectDrawerTab (0);
    // The checks count from this value: each of the four switches in this test raises the version
    // by one, which gives version + 4 at the end.
    const int version = editor->audition().getTransformVersion();

    inspector.toggleTransform (2); // Groove on
    EXPECT_TRUE (transforms.getValues().groove.enabled);
    EXPECT_FALSE (transforms.isGroovePresetDirty()) << "switching is no edit of the preset";
    EXPECT_EQ (editor->audition().getTransformVersion(), version + 1);
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 6);

    // Back to tab 0, since switching on has just opened tab 6; otherwise a tab opened by switching
    // off would go unnoticed.
    editor->drawer().selectDrawerTab (0);
    inspector.toggleTransform (2); // Groove off: no tab opens
    EXPECT_FALSE (transforms.getValues().groove.enabled);
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 0);

    inspector.toggleTransform (1); // Chord Fit on
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 4);
    inspector.toggleTransform (3); // DrumMap on
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 5);
    EXPECT_TRUE (transforms.getChordFitSettings().enabled);
    EXPECT_TRUE (transforms.getDrumMapSettings().enabled);
    // Groove was switched off again above, so the three chips must hold their states independently
    // of one another.
    EXPECT_TRUE (inspector.isTransformOn (1) && inspector.isTransformOn (3) && ! inspector.isTransformOn (2));
    EXPECT_EQ (editor->audition().getTransformVersion(), version + 4);
}

TEST_F (BrowseEditorInspector, KeyShiftChipSwitchesKeyShiftAndASwitchShowsAtOnce)
{
    openWindow();
    auto& inspector = editor->inspector().getInspector();
    auto& transforms = processor->transforms();
    editor->drawer().selectDrawerTab (0);
    // Reads the title from the header on each call. No messages are pumped between a switch and
    // its check, so the title has to change within the call itself.
    auto patternTitle = [&] { return editor->table().getFileTable().getHeader().getColumnName (BrowseTableColumns::pattern); };
    ASSERT_EQ (patternTitle(), "Pattern");

    inspector.toggleTransform (0); // Key Shift on
    EXPECT_TRUE (transforms.getKeyShiftSettings().enabled);
    EXPECT_EQ (BrowseSettings::getDrawerActiveTab (settings), 3);
    inspector.toggleTransform (0);
    EXPECT_FALSE (transforms.getKeyShiftSettings().enabled);

    // The list's title follows the switch without waiting for the timer.
    editor->inspector().setChordFitEnabled (true);
    EXPECT_EQ (patternTitle(), "Pattern (raw)");
    editor->inspector().setChordFitEnabled (false);
    EXPECT_EQ (patternTitle(), "Pattern");

    // Switching the groove drops a groove edit still waiting for its refresh.
    editor->inspector().scheduleGrooveRefresh (7);
    // Nothing pumps messages after the scheduling, so the delayed refresh cannot have run yet.
    ASSERT_TRUE (editor->inspector().isGrooveRefreshPending());
    const int version = editor->audition().getTransformVersion();
    // Groove is already off in a fresh home, yet the call still counts as a switch: it raises the
    // version by one and cancels the pending refresh.
    editor->inspector().setGrooveEnabled (false);
    EXPECT_FALSE (editor->inspector().isGrooveRefreshPending());
    EXPECT_EQ (editor->audition().getTransformVersion(), version + 1) << "the switch counts once, the dropped refresh not at all";
}

TEST_F (BrowseEditorInspector, ARangeDrawnOnTheInspectorPictureIsTheSelectedFilesLoop)
{
    openWindow();
    auto& thumbnail = editor->inspector().getInspector().thumbnail;
    ASSERT_TRUE (thumbnail.onRangeSelected != nullptr && thumbnail.onSelectionCleared != nullptr);
    // The test calls the hooks the window installed instead of dragging a mouse. Positions are
    // fractions of the file, and 0.25 is exact in binary, so the start can be compared for
    // equality.
    thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (editor->audition().getPreviewLoopRegion().enabled);
    EXPECT_EQ (editor->audition().getPreviewLoopRegion().start, 0.25);
    // Regions are stored under the file's path, so the selected file's path finds the one just
    // drawn.
    EXPECT_TRUE (editor->fileList().getLoopRegions().getRegion ("/lib/grooves/funk take.mid").has_value());

    thumbnail.onSelectionCleared();
    EXPECT_FALSE (editor->audition().getPreviewLoopRegion().enabled);
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion ("/lib/grooves/funk take.mid").has_value());
}

TEST_F (BrowseEditorInspector, TheDragMarkerDragsOnlyAFileThatExists)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("inspector drag " + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("real.mid").replaceWithText ("MThd"));
    // A folder with a .mid name: the path exists on disk but is no file, so a plain test for
    // existence would wrongly accept it.
    ASSERT_TRUE (folder.getChildFile ("folder.mid").createDirectory());
    // Doubles single quotes, as an SQL string literal needs: a folder named it's goes in as it''s.
    // Without this such a path would end the literal early.
    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName().replace ("'", "''"); };
    runSql ("INSERT INTO midi_files (id, file_name, file_path, watched_folder_id, date_added, genre, time_signature) VALUES "
            "(20, 'real.mid', '" + path ("real.mid") + "', 1, 0, '', '4/4'),"
            "(21, 'folder.mid', '" + path ("folder.mid") + "', 1, 0, '', '4/4');");
    openWindow();
    EXPECT_EQ (editor->inspector().inspectorDragFile(), juce::File()) << "the shown file is not on disk";
    editor.reset();
    // The folder comes first and expects an empty File, then the real file expects its own path.
    // Each id gets a new window, because the selection is taken from the setting when a window
    // opens.
    for (const auto& [id, expected] : { std::pair<int, juce::File> { 21, {} }, { 20, folder.getChildFile ("real.mid") } })
    {
        BrowseSettings::setLastBrowseFileId (settings, id);
        openWindow();
        ASSERT_EQ (editor->inspector().getInspector().getFile().id, id);
        EXPECT_EQ (editor->inspector().inspectorDragFile(), expected) << id;
        editor.reset();
    }
    folder.deleteRecursively();
}
} // namespace browse_editor_inspector_test
