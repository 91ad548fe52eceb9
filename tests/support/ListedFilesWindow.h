#pragma once

// A fixture for browser-window tests over files on disk: a settled processor
// whose library lists the files a test writes (one watched folder), the
// window opened on a drawer tab once every file is listed, and a row chosen
// by its file name. The window's seams are the test's own (install them
// before openWindow). Header-only; only suites that link the browser window
// include it.

#include "ui/browser/editor/CorvaneBrowseEditor.h"
#include "ui/browser/filelist/FileTableModel.h"

#include "support/MidiTestFiles.h"
#include "support/SettledProcessor.h"
#include "support/TestEnvironment.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/ScannedFileRecord.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/listarea/FileListArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace corvane::test
{
/** What the library records of a file besides its path and size. */
struct ListedFileFacts
{
    ListedFileFacts (juce::String typeOfFile, juce::String keyOfFile = {}, juce::String metreOfFile = "4/4")
        : type (std::move (typeOfFile)), key (std::move (keyOfFile)), metre (std::move (metreOfFile))
    {
    }

    juce::String type, key, metre;
    int noteCount = 0;
    double duration = 0.0;
    int tempo = 120;
};

class ListedFilesWindow : public ::testing::Test
{
protected:
    ~ListedFilesWindow() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    /** Writes the track as a file and enters it in the library at the facts' tempo;
        its id is appended to `ids`, its path to `paths`. */
    void addFile (const juce::File& file, const juce::MidiMessageSequence& track, const ListedFileFacts& facts)
    {
        ASSERT_TRUE (writeTrackFile (file, track));
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
        if (folderId == 0)
            folderId = db.addWatchedFolder (file.getParentDirectory().getFullPathName(), "Music");
        ScannedFileRecord record;
        record.filePath = file.getFullPathName();
        record.fileName = file.getFileName();
        record.watchedFolderId = folderId;
        record.timeSignature = facts.metre;
        record.midiClassification = facts.type;
        record.key = facts.key;
        record.tempo = facts.tempo;
        record.noteCount = facts.noteCount;
        record.duration = facts.duration;
        record.fileSize = file.getSize();
        record.lastModified = file.getLastModificationTime().toMilliseconds();
        const auto id = db.upsertMidiFile (record);
        ASSERT_GT (id, 0);
        ids.push_back (id);
        paths.add (file.getFullPathName());
    }

    /** Opens the window on `tab` with every file added so far listed. */
    void openWindow (int tab)
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1280, 800);
        editor->drawer().selectDrawerTab (tab);
        ASSERT_TRUE (pumpUntil ([&] {
            return editor->fileList().getActiveModel() != nullptr && editor->fileList().getActiveModel()->getNumRows() == paths.size();
        }, 30000));
    }

    /** The row of the active list that lists the file, -1 when none does. */
    int rowOf (const juce::String& fileName)
    {
        auto& model = *editor->fileList().getActiveModel();
        for (int row = 0; row < model.getNumRows(); ++row)
            if (model.getRow (row)->fileName == fileName)
                return row;
        return -1;
    }

    /** Selects the file's row as a click would and lets what it posted run. */
    void select (const juce::String& fileName)
    {
        const int row = rowOf (fileName);
        ASSERT_GE (row, 0) << fileName.toStdString() << " is not listed";
        ASSERT_TRUE (editor->fileList().selectListRow (row));
        ASSERT_EQ (editor->fileList().getSelectedFileId(), editor->fileList().getActiveModel()->getRow (row)->id);
        deliverPendingMessages();
    }

    ScopedTestHome home;
    ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor = makeSettledWindowProcessor (startupLog);
    std::unique_ptr<CorvaneBrowseEditor> editor;
    juce::int64 folderId = 0;
    std::vector<juce::int64> ids;
    juce::StringArray paths;
};
} // namespace corvane::test
