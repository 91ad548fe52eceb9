// What the browser window says of the selected file besides the inspector:
// the status line's notice (a folder that is offline, a file never analysed,
// a metre other than 4/4, more notes than a stack cell plays), the audition's
// file tempo, and, for a file gone from disk, the log line and the marks of
// the inspector's picture and of the table's row. The disk and the library
// are asked once per selected file.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "library/database/CorvaneDatabase.h"
#include "support/ListedFilesWindow.h"
#include "support/LogCapture.h"
#include "support/QuietWindowSeams.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/status/EditorStatusText.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <gtest/gtest.h>

namespace selected_file_info_window_test
{
using corvane::test::ListedFileFacts;

TEST (SelectedFileNotice, EachFactHasItsTextAndTheFirstThatAppliesWins)
{
    const struct
    {
        bool online;
        int notes;
        const char* metre;
        const char* text;
    } cases[] = {
        { true, 40, "4/4", "" },
        { true, 40, "", "Not analysed yet" },
        { true, 40, "3/4", "Time signature 3/4" },
        { true, 4096, "7/8", "Time signature 7/8" },
        { true, 4097, "3/4", "Has 4097 notes - only the first 4096 play in a cell." },
        { true, 5000, "", "Has 5000 notes - only the first 4096 play in a cell." },
        { false, 5000, "", "Folder is not reachable" },
        { false, 0, "4/4", "Folder is not reachable" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selectedFileNoticeText (c.online, c.notes, c.metre), c.text) << c.notes << " " << c.metre;
}

class SelectedFileInfoWindow : public corvane::test::ListedFilesWindow
{
protected:
    SelectedFileInfoWindow()
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 1800.0);
        track.updateMatchedPairs();
        addFile (folder.getChildFile ("Waltz.mid"), track, ListedFileFacts ("melody", "C maj", "3/4"));
        addFile (folder.getChildFile ("Raw.mid"), track, ListedFileFacts ("melody", "C maj", ""));
        addFile (folder.getChildFile ("Plain.mid"), track, ListedFileFacts ("melody", "C maj", "4/4"));
    }

    juce::String statusText()
    {
        editor->statusBar().updateStatusBar();
        return editor->statusBar().getStatusPanel().getStatusText();
    }

    corvane::test::QuietWindowSeams quiet;
    juce::File folder = home.home().getChildFile ("Music").getChildFile ("Tunes");
};

TEST_F (SelectedFileInfoWindow, TheStatusLineSaysWhatIsSpecialAboutTheSelectedFile)
{
    openWindow (0);
    // The start-up's fill of missing metres has had its go; then a metre
    // nobody read yet is the library's (the rows keep what they were given).
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        return ! processor->library().isLibraryScanning() && ! processor->library().getBackfillState()->running.load();
    }, 30000));
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
    ASSERT_TRUE (db.execSqlLogged ("UPDATE midi_files SET time_signature = '' WHERE file_name = 'Raw.mid'"));
    select ("Waltz.mid");
    EXPECT_EQ (statusText(), "Time signature 3/4");
    EXPECT_EQ (processor->audition().getSelectedFileTempo(), 120.0);
    select ("Raw.mid");
    EXPECT_EQ (statusText(), "Not analysed yet");
    select ("Plain.mid");
    EXPECT_EQ (statusText(), "Ready");

    // The folder went offline: the library knows, the loaded rows do not.
    ASSERT_TRUE (db.setWatchedFolderOnline (folderId, false));
    select ("Waltz.mid");
    EXPECT_EQ (statusText(), "Folder is not reachable");

    editor->fileList().selectedFileId = 0;
    editor->fileList().updateSelectedFileInfo();
    EXPECT_EQ (editor->fileList().getSelectedFileNotice(), "");
    EXPECT_EQ (processor->audition().getSelectedFileTempo(), 0.0);
}

TEST_F (SelectedFileInfoWindow, AFileGoneFromDiskIsLoggedAndMarkedOncePerSelection)
{
    openWindow (0);
    ASSERT_TRUE (folder.getChildFile ("Raw.mid").deleteFile());
    corvane::test::ScopedLogCapture log;
    select ("Raw.mid");
    const auto gone = "Selected file is gone from disk: " + folder.getChildFile ("Raw.mid").getFullPathName();
    EXPECT_EQ (log.count (gone), 1);
    EXPECT_TRUE (editor->inspector().getInspector().thumbnail.fileMissing);
    EXPECT_EQ (editor->fileList().getActiveModel()->missingFileId, editor->fileList().getSelectedFileId());

    // The same selection refreshed asks the disk no more.
    editor->fileList().updateSelectedFileInfo();
    EXPECT_EQ (log.count (gone), 1);
    EXPECT_TRUE (editor->inspector().getInspector().thumbnail.fileMissing);

    select ("Plain.mid");
    EXPECT_FALSE (editor->inspector().getInspector().thumbnail.fileMissing);
    EXPECT_EQ (editor->fileList().getActiveModel()->missingFileId, 0);
    select ("Raw.mid");
    EXPECT_EQ (log.count (gone), 2) << "selecting it again asks again";
}
TEST_F (SelectedFileInfoWindow, ARowSelectedBeforeItsPageCameIsTheSelectedFileWhenItsPageComes)
{
    // End on a long list selects the last row before its page is read; the
    // pages around it come one by one, its own not necessarily first.
    openWindow (0);
    auto& list = editor->fileList();
    auto& model = *list.getActiveModel();
    auto& table = editor->table();
    auto* tab = list.getTab (list.getActiveTabIndex());
    ASSERT_NE (tab, nullptr);
    const auto rows = processor->library().getBrowseRowsByIds ({ ids[1] });
    ASSERT_EQ (rows.size(), 1u);
    const int perPage = FileTableModel::rowsPerPage;

    model.clearRows();
    model.totalRows = 3 * perPage;
    table.getFileTable().updateContent();
    const juce::int64 before = list.getSelectedFileId();
    ASSERT_NE (before, ids[1]);
    table.getFileTable().selectRow (3 * perPage - 1);
    EXPECT_EQ (list.getSelectedFileId(), before) << "nothing to show until the row is read";

    std::vector<CorvaneDatabase::BrowseRow> pageAbove ((size_t) perPage, rows[0]);
    pageAbove[0].id = ids[0];
    table.handlePageLoaded (*tab, 1, pageAbove);
    EXPECT_EQ (list.getSelectedFileId(), before) << "the page above holds another row";
    table.handlePageLoaded (*tab, 2, std::vector<CorvaneDatabase::BrowseRow> ((size_t) perPage, rows[0]));
    EXPECT_EQ (list.getSelectedFileId(), ids[1]);
}
} // namespace selected_file_info_window_test
