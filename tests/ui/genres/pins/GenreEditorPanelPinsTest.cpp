// Pinning folders on a real panel: what is accepted and in which spelling,
// what the Test count then assigns through the pin, the refusals, chip
// removal and the matching-folders preview with its header.

#include "ui/genres/editor/GenreEditorFixture.h"

#include "library/database/CorvaneDatabase.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

namespace GenreEditorPanelPinsTest
{
// Collects the message text of each CorvaneMessageDialog that is a direct child of the panel, in
// child order. Titles are not part of the result, and an empty array means that no such dialog is
// open on the panel.
juce::StringArray dialogTitlesAndTexts (juce::Component& panel)
{
    juce::StringArray texts;
    for (auto* child : panel.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            texts.add (dialog->getMessageLabel().getText());
    return texts;
}

// Deletes the dialogs that are still children of the panel, so that the next
// dialogTitlesAndTexts() reports only newer ones. It counts down because deleting a child also
// takes it out of its parent and shifts the indices after it.
void closeDialogs (juce::Component& panel)
{
    for (int i = panel.getNumChildComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (panel.getChildComponent (i)))
            delete dialog;
}

class GenreEditorPins : public GenreEditorFixture
{
protected:
    juce::File music, disabled;

    /** Music (enabled) and Disabled (disabled) as library folders, three
        files in Music/House/Deep, one in Music/Other; "Groove" (keyword
        groove, saved) is the selected genre; two files are tagged Groove. */
    void openWithLibrary()
    {
        music = home.home().getChildFile ("Music");
        disabled = home.home().getChildFile ("Disabled");
        // The folders must exist on disk, not just in the database, because a missing folder is
        // refused as a pin. A failing ASSERT in this helper only leaves the helper; the calling
        // test goes on.
        ASSERT_TRUE (music.getChildFile ("House/Deep").createDirectory());
        ASSERT_TRUE (music.getChildFile ("Other").createDirectory());
        ASSERT_TRUE (disabled.getChildFile ("Sub").createDirectory());
        // The link lies outside Music but leads to Music/House, so a path typed through it has to
        // be translated before it counts as inside the library.
        ASSERT_TRUE (music.getChildFile ("House").createSymbolicLink (home.home().getChildFile ("houselink"), true));

        CorvaneDatabase db;
        ASSERT_TRUE (db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()));
        const auto m = music.getFullPathName();
        // Both folders were scanned to the end: a folder never scanned
        // whole is scanned again when the library opens.
        ASSERT_TRUE (db.execSqlLogged (
            "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order, enabled, last_scan) "
            "VALUES (1, '" + m + "', 'Music', 0, 1, 1, 1), (2, '" + disabled.getFullPathName() + "', 'Disabled', 0, 2, 0, 1)"));
        // Three files lie under Music/House (a, b and c), but only c and d are tagged. The pin's
        // count is therefore 3, while the breakdown by tag has two folders, House and Other.
        ASSERT_TRUE (db.execSqlLogged (
            "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, genre) VALUES "
            "('a', '" + m + "/House/Deep/a.mid', 1, 0, ''), ('b', '" + m + "/House/Deep/b.mid', 1, 0, ''), "
            "('c', '" + m + "/House/c.mid', 1, 0, 'Groove'), ('d', '" + m + "/Other/d.mid', 1, 0, 'Groove')"));

        openPanel();
        GenreManager::Genre groove;
        groove.name = "Groove";
        groove.keywords = { "groove" };
        panel->genres = { groove };
        // Equal working and saved lists make the genre start as unmodified, so that later changes
        // to the label come from the test's own edits.
        panel->savedGenres = panel->genres;
        panel->refreshGenreCounts();
        // ListBox reports a selection only when it changes. Clearing both the index and the row
        // first makes selectRow (0) a real change, and the assertion after it proves that the
        // panel has reacted.
        panel->selectedIndex = -1;
        panel->genreList.updateContent();
        panel->genreList.deselectAllRows();
        panel->genreList.selectRow (0);
        ASSERT_EQ (panel->selectedIndex, 0);
        panel->setActiveTab (1);
    }

    // Enters the text and calls the panel's add method directly, so the outcome can be checked as
    // soon as this returns. The field must end up empty after a pin, a duplicate and a refusal
    // alike.
    void typeFolder (const juce::String& text)
    {
        panel->folderField.setText (text);
        panel->addPinnedFolderFromField();
        EXPECT_TRUE (panel->folderField.isEmpty()) << "the field is emptied whatever the outcome";
    }
};

TEST_F (GenreEditorPins, aPinThroughALinkIsStoredInTheLibrarysSpellingAndClaimsItsFiles)
{
    openWithLibrary();
    EXPECT_EQ (panel->matchingLabel.getText(), "Matching folders:");
    ASSERT_EQ (panel->preview.rows.size(), 2u) << "the breakdown of the two tagged files";

    // Both the link and the trailing slash must disappear: "houselink/" is stored as
    // "Music/House", the path under which the library keeps its files.
    typeFolder (home.home().getChildFile ("houselink").getFullPathName() + "/");
    const auto pinned = music.getFullPathName() + "/House";
    EXPECT_EQ (panel->genres[0].pinnedFolders, juce::StringArray (pinned));
    EXPECT_TRUE (panel->dirty);
    ASSERT_EQ (panel->pinnedChips.size(), 1u);
    EXPECT_EQ (panel->pinnedChips[0]->folderPath, pinned);
    EXPECT_TRUE (dialogTitlesAndTexts (*panel).isEmpty());
    EXPECT_EQ (panel->matchingLabel.getText(), "Matching folders (last saved scan):");
    // The pinned folder comes first, followed by the two folders of the tagged files.
    ASSERT_EQ (panel->preview.rows.size(), 3u);
    EXPECT_EQ (panel->preview.rows[0].text, ".../" + home.home().getFileName() + "/Music/House/  (pinned)");
    EXPECT_EQ (panel->preview.rows[0].fileCount, 3);

    typeFolder (pinned);   // already pinned: nothing, no message
    EXPECT_EQ (panel->genres[0].pinnedFolders.size(), 1);
    EXPECT_TRUE (dialogTitlesAndTexts (*panel).isEmpty());

    // The pin claims House/Deep's files although no keyword matches them.
    panel->startTest();
    // The count finishes later, through the message loop, so its dialog can be read only once
    // testRunning is false.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! panel->testRunning; }));
    // The pin brings in a, b and c. File d is tagged Groove, but it lies outside the pin and its
    // path does not contain the keyword, so it is not counted.
    EXPECT_EQ (dialogTitlesAndTexts (*panel), juce::StringArray ("3 files would be assigned to \"Groove\"."));
    closeDialogs (*panel);

    // onRemove() only queues the removal. The genre and its chips change when the pending messages
    // are delivered.
    panel->pinnedChips[0]->onRemove();
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (panel->genres[0].pinnedFolders.isEmpty());
    EXPECT_TRUE (panel->pinnedChips.empty());
    EXPECT_EQ (panel->matchingLabel.getText(), "Matching folders:") << "the same as saved again";
}

TEST_F (GenreEditorPins, aChipRemovesOnlyTheFolderItShowsOfTheGenreItWasShownFor)
{
    openWithLibrary();
    typeFolder (music.getFullPathName() + "/House");
    typeFolder (music.getFullPathName() + "/Other");
    ASSERT_EQ (panel->pinnedChips.size(), 2u);

    // Two presses delivered before the removal runs remove one folder.
    panel->pinnedChips[0]->onRemove();
    // The chips have not been rebuilt yet, so this is the House chip again. Its second message
    // must find House gone and do nothing; a removal by position would now take Other as well.
    panel->pinnedChips[0]->onRemove();
    corvane::test::deliverPendingMessages();
    ASSERT_EQ (panel->genres[0].pinnedFolders, juce::StringArray (music.getFullPathName() + "/Other"));

    // A press on one genre's chip does nothing once another genre is shown.
    GenreManager::Genre other;
    other.name = "Other";
    other.pinnedFolders = { music.getFullPathName() + "/Other" };
    panel->genres.push_back (other);
    // The list has to learn its new row count first, as selectRow (1) would otherwise be out of
    // range.
    panel->genreList.updateContent();
    // The press is queued for genre 0 and delivered while genre 1 is shown. Both pin the same
    // Music/Other, so comparing the path alone would not be enough to leave genre 1 untouched.
    panel->pinnedChips[0]->onRemove();
    panel->genreList.selectRow (1);
    ASSERT_EQ (panel->selectedIndex, 1);
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (panel->genres[0].pinnedFolders.size(), 1);
    EXPECT_EQ (panel->genres[1].pinnedFolders.size(), 1);
}

TEST_F (GenreEditorPins, foldersOutsideTheEnabledLibraryFoldersOrMissingAreRefused)
{
    openWithLibrary();
    // Sub exists on disk, so the refusal can only come from its library folder being disabled. The
    // message lists Music alone.
    typeFolder (disabled.getChildFile ("Sub").getFullPathName());
    EXPECT_EQ (dialogTitlesAndTexts (*panel),
               juce::StringArray ("This folder is not inside any of your library folders:\n"
                                  + disabled.getChildFile ("Sub").getFullPathName()
                                  + "\n\nYour library folders:\n  " + music.getFullPathName()));
    closeDialogs (*panel);

    // Only the case differs from the existing House, which relies on a case-sensitive file system.
    // The message shows the path without its trailing slashes.
    typeFolder (music.getFullPathName() + "/house//");
    EXPECT_EQ (dialogTitlesAndTexts (*panel),
               juce::StringArray ("The folder does not exist:\n" + music.getFullPathName() + "/house"));
    EXPECT_TRUE (panel->genres[0].pinnedFolders.isEmpty());
    EXPECT_FALSE (panel->dirty);
}

TEST_F (GenreEditorPins, thePreviewSaysWhyItIsEmpty)
{
    openWithLibrary();
    // The keyword is still there while the counts are gone, which selects the text for a genre
    // that could match but has no tagged files.
    panel->genreFileCounts.clear();
    panel->updateMatchingFolders();
    EXPECT_TRUE (panel->preview.rows.empty());
    EXPECT_EQ (panel->preview.emptyText, "No files tagged yet.\nUse Test to check how many files would match.");

    // Without its only keyword the genre has nothing left to match by, so the other text appears.
    // The removal refreshes the preview itself, and the label changes because the genre now
    // differs from the saved one.
    panel->removeKeyword (0);
    EXPECT_EQ (panel->preview.emptyText, "(add keywords or pin folders to match files)");
    EXPECT_EQ (panel->matchingLabel.getText(), "Matching folders (last saved scan):");
}
} // namespace GenreEditorPanelPinsTest
