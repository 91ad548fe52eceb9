// The window's overlays of the file actions on a real processor in a
// temporary home: one notice at a time, dialogs that refuse a second
// request, and what their answers do to the library and the files.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "master/routing/RegistryHandle.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/inspector/actions/overlays/FileActionEntry.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorOverlaysTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::execOnLibrary;
using corvane::test::master::pumpUntil;
using corvane::test::master::scalarOnLibrary;
using corvane::test::master::textOnLibrary;
using corvane::test::master::writeSmallMidiFile;

// Gives every test its own temporary home, a processor with a settled library and an open editor.
// Tests add rows and files with libraryFile, drive the dialogs through editor->overlays(), and
// read the outcome back from the database with column. Dialog answers and library writes finish
// later than the call that starts them, so a test either delivers the pending messages or pumps
// until the expected value appears.
class BrowseOverlays : public ::testing::Test
{
protected:
    // The order matters: the seams must be in place before the editor is built, and the editor
    // needs the processor. The temporary home already exists here because members are constructed
    // before this body runs.
    BrowseOverlays()
    {
        CorvaneLog::ensureLogger();
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = corvane::test::master::makeSettledLibraryProcessor();
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        // A known size is needed because some tests compare overlay bounds with those of the
        // editor.
        editor->setSize (900, 600);
        deliverPendingMessages();
    }

    // The editor is released first, while the processor it refers to is still alive, and messages
    // it left behind are delivered before the members go. A test may already have reset the
    // editor, in which case the first line does nothing. The seams are shared by later editors, so
    // they are put back to their defaults.
    ~BrowseOverlays() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    // Adds a library row and, unless onDisk is false, a small MIDI file at the path the row names.
    // With onDisk false the row points at a file that doesn't exist, which is how a test provokes
    // a failing rewrite. The name and classification go into the SQL text as they are, so they
    // must not contain a single quote.
    FileActionEntry libraryFile (const juce::String& name, const juce::String& classification = "drums",
                                 bool onDisk = true)
    {
        const auto file = home.home().getChildFile ("midi").getChildFile (name);
        file.getParentDirectory().createDirectory();
        if (onDisk)
            writeSmallMidiFile (file);
        const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, tempo, key, date_added)"
                         " VALUES ('" + name + "', '" + file.getFullPathName() + "', '" + classification
                         + "', 120, 'C maj', 0)";
        EXPECT_TRUE (execOnLibrary (sql.toRawUTF8()));
        // The entry mirrors the new row, with tempo 120 and the newest id. The key is left empty
        // in the entry although the row stores C maj.
        return { scalarOnLibrary ("SELECT max(id) FROM midi_files"), file.getFullPathName(), name, classification, {}, 120 };
    }

    // Reads a column as text whatever its type, so a tempo compares as "120".
    static juce::String column (const char* name, juce::int64 id)
    {
        return textOnLibrary ("SELECT " + juce::String (name) + " FROM midi_files WHERE id = " + juce::String (id));
    }

    /** Types into the open text dialog and presses Return. */
    void submitText (const juce::String& text)
    {
        // The key press is handed straight to the dialog, so the test needs no keyboard focus. A
        // missing dialog ends only this helper, and the calling test goes on.
        auto* dialog = editor->overlays().getTextInputOverlay();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (text, false);
        dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // The home is declared first and so destroyed last, after the editor and the processor that
    // work inside it.
    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseOverlays, ASecondNoticeReplacesTheFirstAndOkLeavesNoOverlay)
{
    // A notice needs both a failure and a text. Failure with an empty text shows nothing, and
    // neither does success with a text.
    editor->overlays().makeFailureNotice ("Rename Failed") (false, {});
    editor->overlays().makeFailureNotice ("Rename Failed") (true, "ignored");
    EXPECT_EQ (editor->overlays().getMessageOverlay(), nullptr);

    editor->overlays().showMessageOverlay ("First", "one");
    editor->overlays().makeFailureNotice ("Delete Failed") (false, "disk full");
    deliverPendingMessages();   // the first notice's modal end arrives after the second is shown
    auto* notice = editor->overlays().getMessageOverlay();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getTitle(), "Delete Failed");
    EXPECT_EQ (notice->getMessage(), "disk full");
    EXPECT_EQ (notice->getBounds(), editor->getLocalBounds());

    // triggerClick posts the click instead of running it at once, so the notice closes only when
    // the messages are delivered.
    notice->getOkButton().triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getMessageOverlay(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// The tempo, rename, key and mapping name dialogs use the same slot. While one is open, a request
// for another is dropped and the open dialog stays as it is.
TEST_F (BrowseOverlays, TextDialogsShareOneSlotAndRefuseBadInput)
{
    const auto entry = libraryFile ("song.mid");
    editor->overlays().showChangeBpmDialog ({ entry });
    auto* dialog = editor->overlays().getTextInputOverlay();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextField().getText(), "120");

    editor->overlays().showRenameFileDialog (entry);
    editor->overlays().showChangeKeyDialog ({ entry });
    editor->overlays().saveDrumMappingAs ("Kit", [] (juce::String) { ADD_FAILURE(); });
    // The same pointer shows that the first dialog was neither replaced nor rebuilt. The save
    // callback of the refused request fails the test if it ever runs.
    EXPECT_EQ (editor->overlays().getTextInputOverlay(), dialog);

    // 19 and 1001 lie just outside the range of 20 to 1000, 12.5 is a number but not whole, and
    // "fast" is no number. Each refusal leaves the dialog open for the next attempt.
    for (auto* bad : { "19", "1001", "12.5", "fast" })
    {
        submitText (bad);
        EXPECT_EQ (dialog->getErrorText(), "Please enter a whole number between 20 and 1000.") << bad;
    }
    // Escape closes the dialog without storing anything, so the tempo below is still the 120 from
    // the insert.
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getTextInputOverlay(), nullptr);
    EXPECT_EQ (column ("tempo", entry.libraryId), "120");
}

TEST_F (BrowseOverlays, AMappingNameMustStayInItsFolderAndIsSavedTrimmed)
{
    juce::StringArray saved;
    editor->overlays().saveDrumMappingAs ("Kit", [&] (juce::String name) { saved.add (name); });
    auto* dialog = editor->overlays().getTextInputOverlay();
    ASSERT_NE (dialog, nullptr);
    // Spaces alone count as an empty name.
    submitText ("  ");
    EXPECT_EQ (dialog->getErrorText(), "Please enter a name.");
    // A separator of either kind or a parent folder name could lead out of the mapping folder, so
    // each one is refused with an error text.
    for (auto* bad : { "../Kit", "a/b", "a\\b", ".." })
    {
        submitText (bad);
        EXPECT_TRUE (dialog->getErrorText().isNotEmpty()) << bad;
    }
    EXPECT_EQ (editor->overlays().getTextInputOverlay(), dialog);
    EXPECT_TRUE (saved.isEmpty());

    // Only the outer spaces are removed: " Kit 2 " is saved as "Kit 2", with the inner space kept.
    // The callback runs once.
    submitText (" Kit 2 ");
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getTextInputOverlay(), nullptr);
    EXPECT_EQ (saved, juce::StringArray ("Kit 2"));
}

TEST_F (BrowseOverlays, ChangeKeyStoresTheShortFormOfTheTypedKey)
{
    // "f# minor" becomes "F# min": the note is capitalised and the mode shortened. Blank input
    // parses to an empty key, and the check returns an empty text for it, which means no error, so
    // a blank key is accepted.
    EXPECT_EQ (WindowOverlays::parseKeyInput ("f# minor"), "F# min");
    EXPECT_EQ (WindowOverlays::parseKeyInput ("  "), "");
    EXPECT_EQ (WindowOverlays::checkKeyText ("   "), "");
    EXPECT_TRUE (WindowOverlays::checkKeyText ("xyz").isNotEmpty());

    const auto a = libraryFile ("a.mid"), b = libraryFile ("b.mid");
    editor->overlays().showChangeKeyDialog ({ a, b });
    submitText ("f# minor");
    // The edit covers both files. The wait is on the second one in the list, and the first is then
    // expected to be stored already.
    EXPECT_TRUE (pumpUntil ([&] { return column ("key", b.libraryId) == "F# min"; }));
    EXPECT_EQ (column ("key", a.libraryId), "F# min");
    EXPECT_EQ (editor->overlays().getTextInputOverlay(), nullptr);
}

// The dialog offers the name without its extension, and the extension is put back on renaming:
// "Renamed Song" becomes "Renamed Song.mid" in the same folder.
TEST_F (BrowseOverlays, RenameRefusesASlashAndRenamesTheFileOnDisk)
{
    const auto entry = libraryFile ("old name.mid");
    editor->overlays().showRenameFileDialog (entry);
    ASSERT_NE (editor->overlays().getTextInputOverlay(), nullptr);
    EXPECT_EQ (editor->overlays().getTextInputOverlay()->getTextField().getText(), "old name");

    submitText ("../escape");
    EXPECT_TRUE (editor->overlays().getTextInputOverlay()->getErrorText().isNotEmpty());
    // The refused name left the dialog open, so the second name goes into the same one.
    submitText ("Renamed Song");
    const auto renamed = juce::File (entry.path).getSiblingFile ("Renamed Song.mid");
    EXPECT_TRUE (pumpUntil ([&] { return renamed.existsAsFile(); }));
    EXPECT_FALSE (juce::File (entry.path).exists());
    // From the midi folder "../escape" would have landed one level up, in the home folder, so that
    // is where the test looks.
    EXPECT_FALSE (juce::File (entry.path).getParentDirectory().getParentDirectory().getChildFile ("escape.mid").exists());
}

// Both files have a row, but only one exists on disk. With the switch on, the tempo is also
// written into the MIDI file, which can't work for the missing one, so the notice reports 1 of 2.
TEST_F (BrowseOverlays, ATempoRewriteThatFailsInSomeFilesNamesTheCount)
{
    const auto missing = libraryFile ("gone.mid", "drums", false);
    const auto present = libraryFile ("here.mid");
    editor->overlays().showChangeBpmDialog ({ missing, present });
    auto* dialog = editor->overlays().getTextInputOverlay();
    ASSERT_NE (dialog, nullptr);
    dialog->getToggle().setOn (true, false);
    submitText ("100");
    EXPECT_TRUE (pumpUntil ([&] { return editor->overlays().getMessageOverlay() != nullptr; }));
    EXPECT_EQ (editor->overlays().getMessageOverlay()->getMessage(), "Could not change the tempo in 1 of 2 files.");
    // The setting is read through a fresh settings object, so the choice must have been stored and
    // not just kept in the dialog.
    EXPECT_TRUE (BrowseSettings::getChangeTempoInMidiFile (CorvaneSettings()));

    // The switch opens as it was last submitted.
    editor->overlays().getMessageOverlay()->getOkButton().triggerClick();
    deliverPendingMessages();
    editor->overlays().showChangeBpmDialog ({ present });
    ASSERT_NE (editor->overlays().getTextInputOverlay(), nullptr);
    EXPECT_TRUE (editor->overlays().getTextInputOverlay()->getToggle().getToggleState());
}

// Here the failure comes from the library: one entry carries an id that has no row. The notice
// must count it while the other file still gets its new value.
TEST_F (BrowseOverlays, AKeyOrTempoEditThatMissesSomeFilesNamesTheCount)
{
    const auto kept = libraryFile ("kept.mid");
    const FileActionEntry gone { 987654, "/nowhere/gone.mid", "gone.mid", {}, {}, 0 };
    // Each case holds how to open the dialog, what to type, the notice expected and the column
    // value the existing file should end with.
    struct Case
    {
        std::function<void()> open;
        const char* typed;
        const char* title;
        const char* body;
        const char* column;
        const char* stored;
    };
    // The missing entry comes last in the tempo case and first in the key case, so a miss must not
    // stop the files after it. "Bb" without a mode is stored as "Bb maj".
    const Case cases[] {
        { [&] { editor->overlays().showChangeBpmDialog ({ kept, gone }); }, "100", "Change BPM Failed",
          "Could not change the tempo in 1 of 2 files.", "tempo", "100" },
        { [&] { editor->overlays().showChangeKeyDialog ({ gone, kept }); }, "Bb", "Change Key Failed",
          "Could not change the key in 1 of 2 files.", "key", "Bb maj" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        // The switch is turned off where the dialog has one, so that the tempo case changes the
        // library only and doesn't depend on a remembered choice.
        if (auto* dialog = editor->overlays().getTextInputOverlay(); dialog != nullptr && dialog->hasToggleSwitch())
            dialog->getToggle().setOn (false, false);
        submitText (c.typed);
        ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getMessageOverlay() != nullptr; }));
        EXPECT_EQ (editor->overlays().getMessageOverlay()->getTitle(), c.title);
        EXPECT_EQ (editor->overlays().getMessageOverlay()->getMessage(), c.body);
        EXPECT_EQ (column (c.column, kept.libraryId), c.stored);
        // The notice has to be gone before the next case, or its wait would be satisfied by this
        // old one.
        editor->overlays().getMessageOverlay()->getOkButton().triggerClick();
        deliverPendingMessages();
    }
}

// Ten files are queued: eight are listed by name and the message ends with "...and 2 more".
TEST_F (BrowseOverlays, DeleteAsksOnceListsTheFirstEightAndDeletesOnConfirm)
{
    std::vector<FileActionEntry> entries;
    for (int i = 0; i < 10; ++i)
        entries.push_back (libraryFile ("f" + juce::String (i) + ".mid"));
    editor->overlays().confirmDeleteFiles (entries);
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->getMessage().endsWith ("...and 2 more"));
    // Neither a second delete request nor a general confirmation may replace the open question.
    // The general one fails the test if its action runs.
    editor->overlays().confirmDeleteFiles ({ entries.front() });
    editor->overlays().showConfirmOverlay ("T", "M", "Confirm", [] { ADD_FAILURE(); });
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), question);

    question->getConfirmButton().triggerClick();
    // The wait is for the library to be empty, then the last file is checked to be gone from disk
    // as well.
    EXPECT_TRUE (pumpUntil ([&] { return scalarOnLibrary ("SELECT count(*) FROM midi_files") == 0; }));
    EXPECT_FALSE (juce::File (entries.back().path).exists());
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
}

// The action runs from the message loop, not inside the click. In the first half it runs once the
// messages are delivered. In the second the editor is destroyed between click and delivery, and
// the count stays at 1.
TEST_F (BrowseOverlays, AConfirmationRunsItsActionAfterTheButtonAndNeverAfterTheWindowCloses)
{
    int confirmed = 0;
    editor->overlays().showConfirmOverlay ("Set Type", "Set 60 files?", "Confirm", [&] { ++confirmed; });
    editor->overlays().getConfirmOverlay()->getConfirmButton().triggerClick();
    EXPECT_EQ (confirmed, 0);
    deliverPendingMessages();
    EXPECT_EQ (confirmed, 1);

    editor->overlays().showConfirmOverlay ("Set Type", "Set 60 files?", "Confirm", [&] { ++confirmed; });
    editor->overlays().getConfirmOverlay()->getConfirmButton().triggerClick();
    editor.reset();
    deliverPendingMessages();
    EXPECT_EQ (confirmed, 1);
}

// The three files cover the cases of adding bass: one has only drums, one already has both types
// and one has none.
TEST_F (BrowseOverlays, SetTypeWritesOnlyChangedFiles)
{
    const auto a = libraryFile ("a.mid", "drums"), b = libraryFile ("b.mid", "bass;drums"), c = libraryFile ("c.mid", "");
    editor->overlays().showFileTypeOverlay ({ a, b, c }, true);
    auto* overlay = editor->overlays().getTypeOverlay();
    ASSERT_NE (overlay, nullptr);
    editor->overlays().showFileTypeOverlay ({ a }, true);
    EXPECT_EQ (editor->overlays().getTypeOverlay(), overlay);

    // Return with no row changed closes the overlay and writes nothing, so no stored texts are
    // awaited afterwards.
    overlay->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getTypeOverlay(), nullptr);
    EXPECT_FALSE (editor->overlays().isExpectingFileTexts());

    editor->overlays().showFileTypeOverlay ({ a, b, c }, true);
    overlay = editor->overlays().getTypeOverlay();
    // The click turns a mixed row into one set for all three: "drums" becomes "drums;bass", the
    // empty set becomes "bass", and "bass;drums" keeps its content and its order.
    overlay->clickRow (1);   // bass for all
    overlay->getOkButton().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return column ("midi_classification", c.libraryId) == "bass"; }));
    EXPECT_EQ (column ("midi_classification", a.libraryId), "drums;bass");
    EXPECT_EQ (column ("midi_classification", b.libraryId), "bass;drums");
    // An unchanged set is not written, so it is not marked as set by hand.
    EXPECT_EQ (column ("classification_source", b.libraryId), "auto");
    EXPECT_NE (column ("classification_source", a.libraryId), "auto");
    // The processor reports the stored texts after the rows are written.
    EXPECT_TRUE (pumpUntil ([&] { return ! editor->overlays().isExpectingFileTexts(); }));
}

TEST_F (BrowseOverlays, SetTypeRecountsTheCollectionsItChanges)
{
    // Without a session registry no library change counter moves: the edit itself must ask for the recount.
    processor->registry().close();
    const auto a = libraryFile ("a.mid", "drums");
    corvane::test::ScopedLogCapture log;
    // One pass is asked for and awaited here, so that later passes are measured from a quiet
    // state.
    editor->counts().onFileEditStored();
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("collection counts: pass done (") == 1; }));
    // The window's opening count may still owe a pass that waits for the list.
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->counts().isCountPassRunning() && ! editor->counts().isCountPassDeferred(); }));
    deliverPendingMessages();
    // Taken only after running and deferred passes have ended. A pass starting later than this
    // would otherwise be mistaken for the one caused by the edit.
    const auto passesBefore = log.count ("collection counts: pass start (");

    editor->overlays().showFileTypeOverlay ({ a }, true);
    ASSERT_NE (editor->overlays().getTypeOverlay(), nullptr);
    editor->overlays().getTypeOverlay()->clickRow (1);   // bass as well
    editor->overlays().getTypeOverlay()->getOkButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return column ("midi_classification", a.libraryId) == "drums;bass"; }));
    // The type counts are counted again, not left as they were before the edit.
    EXPECT_TRUE (pumpUntil ([&] { return log.count ("collection counts: pass start (") == passesBefore + 1; }, 5000));
}

// A notice, a question, the type overlay and a text dialog can be open together, since each kind
// has its own slot.
TEST_F (BrowseOverlays, OpenOverlaysFollowTheWindowSize)
{
    const auto file = libraryFile ("a.mid");
    editor->overlays().showMessageOverlay ("Title", "Message");
    editor->overlays().showConfirmOverlay ("Title", "Message", "Confirm", [] {});
    editor->overlays().showFileTypeOverlay ({ file }, true);
    editor->overlays().showRenameFileDialog (file);
    // The pointers are taken before the resize, so the check is that these same overlays were
    // resized to the window's new 1100 by 700 bounds.
    const std::vector<juce::Component*> overlays { editor->overlays().getMessageOverlay(), editor->overlays().getConfirmOverlay(),
                                                   editor->overlays().getTypeOverlay(), editor->overlays().getTextInputOverlay() };
    editor->setSize (1100, 700);
    for (auto* overlay : overlays)
    {
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    }
}
} // namespace CorvaneBrowseEditorOverlaysTest
