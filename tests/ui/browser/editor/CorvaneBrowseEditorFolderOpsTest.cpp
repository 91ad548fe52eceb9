// The window's folder operations on a real processor in a temporary home:
// files dropped on a watched folder (copied, moved with their library data,
// refused outside the library), the removal of watched folders after the
// question, and a folder export that never overwrites and never writes into
// the folder it exports.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "support/HeldWriteLock.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/pianoroll/folderexport/FolderExportOverlay.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/inspector/output/OutputChoice.h"

#include <gtest/gtest.h>

namespace browse_editor_folder_ops_test
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::execOnLibrary;
using corvane::test::master::pumpUntil;
using corvane::test::master::scalarOnLibrary;
using corvane::test::master::writeSmallMidiFile;

// Runs the editor's folder operations on real MIDI files that the library has scanned. A test
// writes files with midi, registers their folder with watch, which waits for the scan, and only
// then asks idOf for row ids. The operations answer through the status bar's notice, a confirm
// question or the export card, and the results are checked on disk and in the library. The seams
// are static state that an editor takes when it is built, so they are set before construction and
// reset at the end.
class BrowseFolderOps : public ::testing::Test
{
protected:
    BrowseFolderOps()
    {
        // Fixed answers replace the startup checks, so the disk space or the software on the test
        // machine does not decide what the window shows.
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // This has to come before the editor is built below, since it applies to new editors only.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = corvane::test::master::makeSettledLibraryProcessor();
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (900, 600);
        // Delivers what opening the window queued, so each test starts with a settled editor.
        deliverPendingMessages();
    }

    ~BrowseFolderOps() override
    {
        editor.reset();
        // A default Seams value keeps this fixture's replacements from reaching editors that later
        // tests build.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    juce::File file (const juce::String& relative) const { return home.home().getChildFile (relative); }

    // Creates the parent folders first, because a file cannot be written into a folder that does
    // not exist, and returns the file so that callers can use its path.
    juce::File midi (const juce::String& relative) const
    {
        const auto f = file (relative);
        f.getParentDirectory().createDirectory();
        writeSmallMidiFile (f);
        return f;
    }

    bool scansDone() { return pumpUntil ([&] { return ! processor->library().isLibraryScanning(); }); }

    /** Watches the folder and waits for its first scan. */
    juce::int64 watch (const juce::File& folder)
    {
        // An existing folder is left as it is, so a test can fill it with midi first and have
        // those files found by the first scan.
        folder.createDirectory();
        const auto added = processor->library().addWatchedFolder (folder);
        // A status of 0 is taken as success. EXPECT is used because ASSERT returns without a value
        // and would not compile in a function that returns an id.
        EXPECT_EQ (added.status, 0) << folder.getFullPathName();
        EXPECT_TRUE (scansDone());
        return added.folderId;
    }

    // Matches the full path as text, so the file must be written exactly as it was stored. Callers
    // take a number above zero as proof that the row exists.
    juce::int64 idOf (const juce::File& f)
    {
        const auto sql = "SELECT id FROM midi_files WHERE file_path = '" + f.getFullPathName() + "'";
        return scalarOnLibrary (sql.toRawUTF8());
    }

    juce::String notice() const { return editor->statusBar().getStatusPanel().getNoticeText(); }

    /** The MIDI channels the file's notes use. */
    static juce::Array<int> noteChannels (const juce::File& f)
    {
        // Each channel is listed once, in the order its first note is met. A file that cannot be
        // opened or parsed gives an empty list.
        juce::Array<int> channels;
        juce::MidiFile midiFile;
        juce::FileInputStream in (f);
        if (! in.openedOk() || ! midiFile.readFrom (in))
            return channels;
        // Only note events count, because meta events such as a tempo carry no channel and would
        // add a 0 to the list.
        for (int t = 0; t < midiFile.getNumTracks(); ++t)
            for (const auto* event : *midiFile.getTrack (t))
                if (event->message.isNoteOnOrOff())
                    channels.addIfNotAlreadyThere (event->message.getChannel());
        return channels;
    }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseFolderOps, DroppedFilesAreCopiedBesideWhatIsThereAndTheMissingOneIsCounted)
{
    const auto music = file ("Music");
    // The target already holds a file with the name of one that will be dropped, which forces the
    // numbered name checked below.
    midi ("Music/Target/Beat.MID");
    watch (music);
    const auto target = music.getChildFile ("Target");

    // Two of the three paths exist and the last was never written, which gives 2 copied and 1
    // skipped. The extensions .MID and .Kar show that upper and mixed case are accepted.
    const juce::StringArray dropped { midi ("Drops/Beat.MID").getFullPathName(), midi ("Drops/Tune.Kar").getFullPathName(),
                                      file ("Drops/gone.mid").getFullPathName() };
    // The empty second list means that no library ids come with the drop, and the final false asks
    // for a copy, where true would move the files.
    EXPECT_TRUE (editor->folderOps().importDroppedFiles (dropped, {}, target.getFullPathName(), false));
    EXPECT_EQ (notice(), "Copied 2 MIDI files (1 skipped)");
    EXPECT_TRUE (target.getChildFile ("Beat_1.MID").existsAsFile()) << "the file already there keeps its name";
    EXPECT_TRUE (target.getChildFile ("Tune.Kar").existsAsFile());
    EXPECT_TRUE (file ("Drops/Beat.MID").existsAsFile()) << "a copy leaves the source";
    // The import leads to a scan of the target, so the new row can be looked up only after the
    // scan has ended.
    ASSERT_TRUE (scansDone());
    EXPECT_GT (idOf (target.getChildFile ("Tune.Kar")), 0) << "the target is scanned";

    // A folder outside every watched folder takes nothing.
    const auto outside = file ("Elsewhere");
    // The folder really exists, so the refusal below comes from its not being watched and not from
    // a missing path.
    outside.createDirectory();
    EXPECT_FALSE (editor->folderOps().importDroppedFiles ({ file ("Drops/Beat.MID").getFullPathName() }, {},
                                              outside.getFullPathName(), false));
    EXPECT_EQ (notice(), "Drop target is not watched");
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFiles), 0);

    // Dropping a file on the folder it lives in places nothing.
    EXPECT_FALSE (editor->folderOps().importDroppedFiles ({ target.getChildFile ("Tune.Kar").getFullPathName() }, {},
                                              target.getFullPathName(), false));
    // The file is already where it was dropped, so it counts as skipped. No Tune_1.Kar is made
    // beside it.
    EXPECT_EQ (notice(), "No MIDI files imported (1 skipped)");
}

TEST_F (BrowseFolderOps, AMovedLibraryFileKeepsItsRatingNotesAndGenre)
{
    const auto music = file ("Music");
    const auto song = midi ("Music/In/Song.mid");
    // Out lies below the watched Music folder, which makes it a valid target, and it exists before
    // the move.
    file ("Music/Out").createDirectory();
    const auto folderId = watch (music);
    const auto id = idOf (song);
    ASSERT_GT (id, 0);
    auto& db = processor->library().database();
    // Rating, description and genre are set on the row through the database after the scan, so
    // they show whether this very row survives the move.
    ASSERT_TRUE (db.setFilesRating ({ id }, 4));
    ASSERT_TRUE (db.setFileDescription (id, "keeper"));
    ASSERT_TRUE (db.toggleFileGenre (id, "Bossa"));

    const auto out = music.getChildFile ("Out");
    // The id goes along with the path, so the move can update the existing row instead of leaving
    // the file to be found as a new one.
    EXPECT_TRUE (editor->folderOps().importDroppedFiles ({ song.getFullPathName() }, { id }, out.getFullPathName(), true));
    EXPECT_EQ (notice(), "Moved 1 MIDI file");
    EXPECT_FALSE (song.exists());
    // Delivering the messages after the first wait may start another scan, so the wait is repeated
    // before the row is read.
    ASSERT_TRUE (scansDone());
    deliverPendingMessages();
    ASSERT_TRUE (scansDone());

    // The lookup uses the id from before the move. Finding it with the new path means the row was
    // changed in place.
    const auto record = processor->library().getLibraryFileById (id);
    ASSERT_TRUE (record.found) << "the row followed the file instead of being replaced";
    EXPECT_EQ (record.filePath, out.getChildFile ("Song.mid").getFullPathName());
    EXPECT_EQ (processor->library().getFileRating (id), 4);
    const auto kept = "SELECT count(*) FROM midi_files WHERE description = 'keeper' AND genre = 'Bossa' "
                      "AND watched_folder_id = " + juce::String (folderId);
    EXPECT_EQ (scalarOnLibrary (kept.toRawUTF8()), 1);
    // A total of one rules out both an old row left behind and a second row for the new path.
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 1);
}

TEST_F (BrowseFolderOps, AMovedFileTakesThePathOfARowWhoseFileWasDeletedOutsideTheApp)
{
    const auto music = file ("Music");
    const auto song = midi ("Music/In/Song.mid");
    const auto gone = midi ("Music/Out/Song.mid");
    watch (music);
    const auto id = idOf (song);
    ASSERT_GT (id, 0);
    // The row for Out/Song.mid must exist before its file is deleted, otherwise the move would
    // meet no conflict over the path.
    ASSERT_GT (idOf (gone), 0);
    ASSERT_TRUE (processor->library().database().setFilesRating ({ id }, 5));
    ASSERT_TRUE (gone.deleteFile());   // no rescan has seen this yet

    EXPECT_TRUE (editor->folderOps().importDroppedFiles ({ song.getFullPathName() }, { id }, gone.getParentDirectory().getFullPathName(),
                                             true));
    // The disk decides whether a name is taken, not the library, so the file becomes Song.mid and
    // not Song_1.mid.
    EXPECT_TRUE (gone.existsAsFile()) << "the name was free on the disk";
    ASSERT_TRUE (scansDone());
    deliverPendingMessages();
    ASSERT_TRUE (scansDone());

    EXPECT_EQ (idOf (gone), id) << "the moved file's row holds the path, not the stale one";
    EXPECT_EQ (processor->library().getFileRating (id), 5);
    // Two rows existed before the move. The stale one gave way, so one is left for the one file.
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 1);
}

TEST_F (BrowseFolderOps, RemovingFiveFoldersNamesThreeAndRemovesAllOnConfirm)
{
    std::vector<juce::int64> ids;
    for (auto* name : { "A", "B", "C", "D", "E" })
        ids.push_back (watch (file (juce::String ("Lib/") + name)));
    // The list now has six entries for five folders. The question and the final notice must both
    // say 5.
    ids.push_back (ids.front());   // a repeated id asks once

    editor->folderOps().removeFolders (ids);
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Remove Folders");
    EXPECT_TRUE (question->getMessage().startsWith ("Remove 5 folders from library?")) << question->getMessage();
    // Three names are spelled out and the rest is counted: 5 - 3 gives "2 more".
    EXPECT_TRUE (question->getMessage().endsWith ("A, B, C and 2 more")) << question->getMessage();
    EXPECT_EQ (processor->library().getWatchedFolders().size(), 5u) << "nothing goes before the answer";

    question->getConfirmButton().triggerClick();
    // The removal ends after the click has returned, so its notice is awaited before the list of
    // watched folders is checked.
    ASSERT_TRUE (pumpUntil ([&] { return notice() == "Removed 5 folders"; })) << notice();
    EXPECT_TRUE (processor->library().getWatchedFolders().empty());
}

TEST_F (BrowseFolderOps, AFolderRemovalLeavesTheWindowFreeAndSaysSoUntilItEnds)
{
    midi ("Lib/Big/One.mid");
    midi ("Lib/Big/Two.mid");
    const auto id = watch (file ("Lib/Big"));
    ASSERT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 2);

    // A writer holds the library: the removal waits for it, the window not.
    corvane::test::HeldWriteLock lock (corvane::test::master::libraryPath());
    // Without the lock the removal could finish at once, and the checks on the state in between
    // would prove nothing.
    ASSERT_TRUE (lock.isHeld());
    editor->folderOps().removeFolders ({ id });
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    question->getConfirmButton().triggerClick();
    // Lets the click take effect while the lock still keeps the removal from finishing.
    deliverPendingMessages();

    EXPECT_EQ (processor->library().getWatchedFolders().size(), 1u) << "the removal ran inside the click";
    EXPECT_EQ (editor->statusBar().getStatusPanel().getStatusText(), "Removing Big from the library...");
    EXPECT_EQ (notice(), "");
    // The first question must be gone here, or the check after the next call could not tell an old
    // overlay from a new one.
    ASSERT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
    editor->folderOps().removeFolders ({ id });
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr) << "no second removal while one runs";

    // With the lock released the waiting removal can write, and only then does the final notice
    // replace the progress text.
    lock.release();
    ASSERT_TRUE (pumpUntil ([&] { return notice() == "Removed folder: Big"; })) << notice();
    EXPECT_TRUE (processor->library().getWatchedFolders().empty());
    // Both rows of the folder go with it, from 2 to 0.
    EXPECT_EQ (scalarOnLibrary ("SELECT count(*) FROM midi_files"), 0);
    EXPECT_TRUE (editor->folderOps().getFoldersBeingRemoved().empty());
    EXPECT_FALSE (editor->statusBar().getStatusPanel().getStatusText().startsWith ("Removing"));
}

TEST_F (BrowseFolderOps, AnExportMirrorsSubfoldersNeverOverwritesAndRefusesItsOwnFolder)
{
    const auto pack = file ("Music/Pack");
    midi ("Music/Pack/Groove.mid");
    midi ("Music/Pack/Sub/Groove.mid");
    watch (file ("Music"));
    const auto target = file ("Export");
    ASSERT_TRUE (target.createDirectory());
    // The text "mine" is not MIDI data, so any write over this file would show when it is read
    // back.
    target.getChildFile ("Groove.mid").replaceWithText ("mine");

    editor->folderOps().openFolderExportWithTransformations (pack.getFullPathName());
    auto* card = editor->folderOps().getFolderExportOverlay();
    ASSERT_NE (card, nullptr);

    // Calls the card's start callback directly with a target, in place of a folder picked by hand.
    // Sub lies inside Pack, so exporting there would add files to the very folder being read.
    card->onStartExport (pack.getChildFile ("Sub").getFullPathName());
    EXPECT_FALSE (editor->folderOps().isFolderExportRunning());
    EXPECT_EQ (card->getState(), FolderExportOverlay::State::idle) << "a target inside the exported folder is refused";

    // The refused start left the card idle, so the same card can be started again with a proper
    // target.
    card->onStartExport (target.getFullPathName());
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->folderOps().isFolderExportRunning(); }));
    EXPECT_EQ (card->getState(), FolderExportOverlay::State::finished);
    EXPECT_EQ (target.getChildFile ("Groove.mid").loadFileAsString(), "mine") << "nothing is overwritten";
    // Only the top level has a clash, so Groove.mid becomes Groove_1.mid there, while the one in
    // Sub keeps its name.
    EXPECT_TRUE (target.getChildFile ("Groove_1.mid").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("Sub/Groove.mid").existsAsFile());
    // The refused attempt must not have mirrored Sub into itself.
    EXPECT_FALSE (pack.getChildFile ("Sub/Sub").exists());

    // An empty folder opens no card.
    card->onCancelExport();
    // The old window is destroyed before the next one is built on the same processor. Its card
    // goes with it, so a null card below can only come from the empty folder.
    editor.reset();
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    file ("Music/Empty").createDirectory();
    editor->folderOps().openFolderExportWithTransformations (file ("Music/Empty").getFullPathName());
    EXPECT_EQ (editor->folderOps().getFolderExportOverlay(), nullptr);
    EXPECT_EQ (notice(), "No MIDI files in this folder");
}
TEST_F (BrowseFolderOps, WithDrumsOnChannelTenADrumFileGoesOutOnChannelTenEvenWithoutTransforms)
{
    const auto pack = file ("Music/Pack");
    const auto beat = midi ("Music/Pack/Beat.mid");
    midi ("Music/Pack/Tune.mid");
    watch (file ("Music"));
    // The type is written straight into the row, so the test does not depend on how a scan would
    // classify this small file.
    ASSERT_TRUE (execOnLibrary ("UPDATE midi_files SET midi_classification = 'drums' WHERE file_name = 'Beat.mid'"));
    processor->audition().setAuditionDrumsOnChannel10 (true);

    // A drop of the drum file on another folder places its channel-10 copy.
    const auto drops = file ("Music/Drops");
    ASSERT_TRUE (drops.createDirectory());
    EXPECT_TRUE (editor->folderOps().importDroppedFiles ({ beat.getFullPathName() }, { idOf (beat) }, drops.getFullPathName(), false));
    // The notice says "changed" because a copy with other channels is placed instead of the
    // original file.
    EXPECT_EQ (notice(), "Copied 1 changed MIDI file");
    // Looks for any .mid file, since the name of the changed copy is not part of what is tested.
    const auto dropped = drops.findChildFiles (juce::File::findFiles, false, "*.mid");
    ASSERT_EQ (dropped.size(), 1);
    // The list must hold 10 and nothing else, so a note left on its old channel would fail the
    // test.
    EXPECT_EQ (noteChannels (dropped[0]), juce::Array<int> { 10 }) << dropped[0].getFullPathName();

    // The export gives the same copy; the melodic file keeps its channel.
    const auto target = file ("Export");
    ASSERT_TRUE (target.createDirectory());
    editor->folderOps().openFolderExportWithTransformations (pack.getFullPathName());
    auto* card = editor->folderOps().getFolderExportOverlay();
    ASSERT_NE (card, nullptr);
    card->onStartExport (target.getFullPathName());
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->folderOps().isFolderExportRunning(); }));
    juce::StringArray channelsByName;
    // Files are told apart by how their names begin, and the first note channel is added, as in
    // "Beat 10". A file without notes would show a 0.
    for (const auto& f : target.findChildFiles (juce::File::findFiles, false, "*.mid"))
        channelsByName.add ((f.getFileName().startsWith ("Beat") ? "Beat " : "Tune ")
                            + juce::String (noteChannels (f).getFirst()));
    // The order of a directory listing is not fixed, so the entries are sorted before they are
    // joined and compared.
    channelsByName.sort (false);
    EXPECT_EQ (channelsByName.joinIntoString (", "), "Beat 10, Tune 1");
}

TEST_F (BrowseFolderOps, AnExportWorksInShortSlicesAndCancelStopsBeforeTheNextOne)
{
    // A clock that moves 20 ms per reading: every slice has room for one file.
    double clock = 0.0;
    // The readings run 20, 40, 60 and so on, so the length of a slice depends on how often the
    // clock is read and not on the speed of the machine.
    seams.clockMs = [&clock] { return clock += 20.0; };
    // The fixture's editor was built with the earlier seams, so the new clock is registered and
    // the window is built again to take it.
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    editor.reset();
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);

    const auto pack = file ("Music/Pack");
    for (auto* name : { "a", "b", "c", "d" })
        midi ("Music/Pack/" + juce::String (name) + ".mid");
    watch (file ("Music"));
    const auto exportedFiles = [] (const juce::File& folder) {
        return folder.findChildFiles (juce::File::findFiles, true, "*.mid").size();
    };

    // The first round runs to the end and the second is cancelled. Each has its own target, so the
    // file counts do not mix.
    for (const bool cancel : { false, true })
    {
        const auto target = file (cancel ? "Cancelled" : "Whole");
        ASSERT_TRUE (target.createDirectory());
        editor->folderOps().openFolderExportWithTransformations (pack.getFullPathName());
        auto* card = editor->folderOps().getFolderExportOverlay();
        ASSERT_NE (card, nullptr);

        card->onStartExport (target.getFullPathName());
        // The first slice runs inside the start call. One of the four files is written before any
        // message is delivered, and the export is still running.
        EXPECT_TRUE (editor->folderOps().isFolderExportRunning()) << "the first slice leaves files for the next";
        EXPECT_EQ (exportedFiles (target), 1);
        if (cancel)
            card->onCancelExport();

        ASSERT_TRUE (pumpUntil ([&] { return ! editor->folderOps().isFolderExportRunning(); }));
        EXPECT_EQ (card->getState(), FolderExportOverlay::State::finished);
        // Cancel comes before the loop can run another slice, so the count stays at 1, while the
        // full run reaches 4. Both rounds end in the finished state.
        EXPECT_EQ (exportedFiles (target), cancel ? 1 : 4);
        // Closes the card and delivers the messages this leaves, so the next round opens a card of
        // its own.
        card->exitModalState (0);
        corvane::test::deliverPendingMessages();
    }
}
} // namespace browse_editor_folder_ops_test
