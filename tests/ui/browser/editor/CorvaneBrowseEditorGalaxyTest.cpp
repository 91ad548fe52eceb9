// The browser window's Galaxy host on a settled processor with a small
// library on disk: the centre view switch, showing a file in the list, the
// record a tool works on for a stack cell, and the stack's and the list's
// small actions.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "support/MidiTestFiles.h"
#include "support/QuietWindowSeams.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorGalaxyTest
{
using corvane::test::pumpUntil;

void writeTwoBars (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 8; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), beat * 480.0 + 240.0);
    }
    file.getParentDirectory().createDirectory();
    corvane::test::writeTrackFile (file, track);
}

// Loops/ is watched; Loops/Sub/ lies below it; loops/ (lower case) is another
// folder whose name differs from the watched one only in letter case (its
// file belongs to the watched folder Other).
class GalaxyHostWindow : public ::testing::Test
{
protected:
    GalaxyHostWindow()
    {
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        CorvaneDatabase db;
        EXPECT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        loopsId = db.addWatchedFolder (loops().getFullPathName(), "Loops");
        const auto otherId = db.addWatchedFolder (home.home().getChildFile ("Other").getFullPathName(), "Other");
        for (const char* relative : { "Loops/kick.mid", "Loops/snare.mid", "Loops/Sub/deep.mid", "loops/case.mid" })
        {
            ScannedFileRecord file;
            file.filePath = home.home().getChildFile (relative).getFullPathName();
            file.fileName = juce::File (file.filePath).getFileName();
            file.watchedFolderId = juce::String (relative).startsWith ("Loops/") ? loopsId : otherId;
            file.key = "C min";
            file.tempo = 120;
            writeTwoBars (juce::File (file.filePath));
            ids[relative] = db.upsertMidiFile (file);
            EXPECT_GT (ids[relative], 0) << relative;
        }
    }

    ~GalaxyHostWindow() override
    {
        editor.reset();
        corvane::test::deliverPendingMessages();
    }

    void openWindow (int expectedRows)
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == expectedRows; }, 30000)) << rowsShown();
    }

    int rowsShown() const
    {
        return editor != nullptr && editor->getActiveModel() != nullptr ? editor->getActiveModel()->getNumRows() : -1;
    }

    /** The id of the file shown in the selected row, or -1. */
    juce::int64 selectedRowFile() const
    {
        const int row = editor->getFileTable().getSelectedRow (0);
        const auto* r = editor->getActiveModel()->getRow (row);
        return r != nullptr ? r->id : -1;
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }
    juce::String pathOf (const char* relative) const { return home.home().getChildFile (relative).getFullPathName(); }

    corvane::test::ScopedTestHome home;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    corvane::test::QuietWindowSeams quiet;
    CorvaneSettings settings;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::map<juce::String, juce::int64> ids;
    juce::int64 loopsId = 0;
};

TEST_F (GalaxyHostWindow, TheCentreViewIsClampedToListOrGalaxy)
{
    openWindow (4);
    struct Case
    {
        int asked, shown;
    };
    for (const auto c : { Case { 5, 1 }, Case { -3, 0 } })
    {
        editor->setCenterView (c.asked);
        EXPECT_EQ (editor->getCenterView(), c.shown) << c.asked;
        EXPECT_EQ (BrowseSettings::getBrowseCenterTab (settings), c.shown) << c.asked;
    }
}

TEST_F (GalaxyHostWindow, RevealShowsTheFileInItsOwnFolderWithoutSearchOrCollection)
{
    openWindow (4);
    struct Case
    {
        const char* file;
        bool byWatchedFolderId;   // else by the folder's path
        int rows;
    };
    // A subfolder, and a folder that differs from the watched one only in
    // letter case, are scoped by their path; the watched folder by its id.
    const Case cases[] = { { "Loops/Sub/deep.mid", false, 1 }, { "Loops/kick.mid", true, 3 }, { "loops/case.mid", false, 1 } };
    for (const auto& c : cases)
    {
        editor->setCenterView (1);
        editor->getSearchBox().setText ("zzz", juce::dontSendNotification);
        editor->onSearchSubmitted();
        editor->selectCollection (ActiveCollection { 1, {} }, false);

        const auto id = ids[c.file];
        editor->revealFileInList (id);
        EXPECT_EQ (editor->getCenterView(), 0) << c.file;
        EXPECT_TRUE (editor->getSearchText().isEmpty()) << c.file;
        EXPECT_TRUE (editor->getSearchBox().getText().isEmpty()) << c.file;
        EXPECT_TRUE (editor->getActiveCollections().empty()) << c.file;
        const auto& scope = editor->getFolderScope();
        const auto folder = juce::File (pathOf (c.file)).getParentDirectory().getFullPathName();
        if (c.byWatchedFolderId)
        {
            EXPECT_EQ (scope.folderIds, std::vector<juce::int64> { loopsId }) << c.file;
            EXPECT_TRUE (scope.pathPrefixes.empty()) << c.file;
        }
        else
        {
            EXPECT_TRUE (scope.folderIds.empty()) << c.file;
            EXPECT_EQ (scope.pathPrefixes, std::vector<juce::String> { folder }) << c.file;
        }
        EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), juce::StringArray { folder }) << c.file;
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == c.rows && selectedRowFile() == id; }, 30000)) << c.file;
        EXPECT_EQ (editor->getSelectedFileId(), id);
    }
}

TEST_F (GalaxyHostWindow, AnIdTheLibraryDoesNotKnowIsLoggedAndChangesNothing)
{
    openWindow (4);
    editor->setCenterView (1);
    corvane::test::ScopedLogCapture log;
    editor->revealFileInList (999);
    EXPECT_EQ (log.count ("reveal skipped: db id 999 not in library"), 1);
    EXPECT_EQ (editor->getCenterView(), 1);
    EXPECT_TRUE (editor->getFolderScope().isEmpty());
}

TEST_F (GalaxyHostWindow, SelectingByIdKeepsAListedFileInPlaceAndRevealsAnotherOne)
{
    openWindow (4);
    editor->revealFileInList (ids["Loops/Sub/deep.mid"]);
    ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 1; }, 30000));

    editor->selectFileInListById (ids["Loops/Sub/deep.mid"]);
    EXPECT_EQ (editor->getFolderScope().pathPrefixes.size(), 1u);
    EXPECT_EQ (selectedRowFile(), ids["Loops/Sub/deep.mid"]);

    editor->selectFileInListById (ids["Loops/snare.mid"]);
    EXPECT_EQ (editor->getFolderScope().folderIds, std::vector<juce::int64> { loopsId });
    EXPECT_TRUE (pumpUntil ([&] { return rowsShown() == 3 && selectedRowFile() == ids["Loops/snare.mid"]; }, 30000));
}

TEST_F (GalaxyHostWindow, AStackCellOfADerivedFileWorksOnItsSourcesRecordAndAnyOtherCellOnItsOwnFile)
{
    openWindow (4);
    const auto derived = loops().getChildFile ("kick_var2.mid");
    writeTwoBars (derived);

    struct Case
    {
        juce::String file;
        juce::int64 cellId;
        juce::int64 expectedId;    // -1: no target
        const char* logged;        // empty: nothing logged
    };
    const auto kick = ids["Loops/kick.mid"], snare = ids["Loops/snare.mid"];
    const Case cases[] = {
        { derived.getFullPathName(), kick, kick, "" },
        { derived.getFullPathName(), snare, 0, "misses / points elsewhere, using file" },
        { derived.getFullPathName(), 4242, 0, "misses / points elsewhere, using file" },
        { derived.getFullPathName(), -1, 0, "" },
        { loops().getChildFile ("gone.mid").getFullPathName(), kick, -1, "stack tool skipped: cell file missing " },
        { loops().getFullPathName(), kick, -1, "stack tool skipped: cell file missing " },   // a folder
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedLogCapture log;
        MidiStack::Cell cell;
        cell.state = 1;
        cell.filePath = c.file;
        cell.dbId = c.cellId;
        cell.key = "F# min";
        cell.tempo = 97;
        const auto target = editor->resolveStackCellToolTarget (cell);
        const juce::String label = c.file + " " + juce::String (c.cellId);
        if (c.expectedId < 0)
        {
            EXPECT_FALSE (target.has_value()) << label;
        }
        else
        {
            ASSERT_TRUE (target.has_value()) << label;
            EXPECT_EQ (target->id, c.expectedId) << label;
            if (c.expectedId == 0)
            {
                EXPECT_EQ (target->filePath, c.file) << label;
                EXPECT_EQ (target->fileName, "kick_var2.mid") << label;
                EXPECT_EQ (target->key, "F# min") << label;
                EXPECT_EQ (target->tempo, 97) << label;
            }
            else
            {
                EXPECT_EQ (target->filePath, pathOf ("Loops/kick.mid")) << label;
            }
        }
        const juce::String logged (c.logged);
        EXPECT_EQ (log.count (logged.isEmpty() ? juce::String ("stack ") : logged), logged.isEmpty() ? 0 : 1) << label;
    }
}

TEST_F (GalaxyHostWindow, PlayAllStartsTheStackAndStopsItWhileAnyRowSoundsOrWaits)
{
    openWindow (4);
    auto& stack = processor->stack();
    stack.loadStackCellFromFile (0, 0, juce::File (pathOf ("Loops/kick.mid")), ids["Loops/kick.mid"], 120, {}, 0.0, 0.0);
    auto sounding = [&] { return stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch(); };
    ASSERT_FALSE (sounding());
    editor->toggleStackPlayAll();
    EXPECT_TRUE (sounding());
    editor->toggleStackPlayAll();
    EXPECT_FALSE (sounding());
}

TEST_F (GalaxyHostWindow, ARandomRowIsNeverTheSelectedOneAndOnlyTheListViewPicksOne)
{
    openWindow (4);
    std::set<int> picked;
    for (int i = 0; i < 60; ++i)
    {
        editor->selectRow (1);
        editor->pickRandomListRow();
        const int row = editor->getFileTable().getSelectedRow (0);
        EXPECT_NE (row, 1);
        EXPECT_EQ (editor->getFileTable().getNumSelectedRows(), 1);
        picked.insert (row);
    }
    EXPECT_EQ (picked, (std::set<int> { 0, 2, 3 }));

    editor->setCenterView (1);
    editor->selectRow (1);
    editor->pickRandomListRow();
    EXPECT_EQ (editor->getFileTable().getSelectedRow (0), 1);

    // A list of one row always gives that row.
    editor->revealFileInList (ids["Loops/Sub/deep.mid"]);
    ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == 1 && selectedRowFile() == ids["Loops/Sub/deep.mid"]; }, 30000));
    editor->pickRandomListRow();
    EXPECT_EQ (editor->getFileTable().getSelectedRow (0), 0);
}
} // namespace CorvaneBrowseEditorGalaxyTest
