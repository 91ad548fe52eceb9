// The results list with a fake processor: preview states, saving, selection
// and the files handed to a drag.

#include "ui/variations/cards/VariationResultsList.h"

#include "foundation/DragFileFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// Records what the list asks for and plays nothing. A card's preview therefore ends by itself only
// when a test reports the player's state through updatePreviewPlayback.
struct FakeResultsHost : VariationResultsHost
{
    juce::StringArray auditioned;
    int stops = 0;
    // Names of the saves that succeeded, in call order; a refused save leaves no entry.
    juce::StringArray saved;
    // Full path of the one file whose save fails. While it is empty, every result of these tests
    // can be saved.
    juce::String refuseSaveOf;
    Placement placement { 2, 4, 0 };

    void auditionResult (const juce::String& path, const VariationLoopRegion&, bool lengthFromNotes) override
    {
        // The suffix puts the flag into the recorded text, so one string comparison checks both
        // the path and how the length was chosen.
        auditioned.add (path + (lengthFromNotes ? " by notes" : ""));
    }
    // Sets and resets share one list so that a test can check their order too.
    juce::StringArray loopCalls;
    void setAuditionLoopRegion (double start, double end) override
    {
        loopCalls.add ("set " + juce::String (start) + " " + juce::String (end));
    }
    void resetAuditionLoopRegion() override { loopCalls.add ("reset"); }
    void stopPlayback() override { ++stops; }
    juce::Result saveVariationToLibrary (const juce::String& path, const juce::String& name) override
    {
        if (path == refuseSaveOf)
            return juce::Result::fail ("disk full");
        saved.add (name);
        return juce::Result::ok();
    }
    Placement sendFileToStackRow (const juce::String&, int, int, const juce::String&) override { return placement; }
    juce::StringArray getStackRowLabels() override { return { "Drums", "Bass", "Chords", "Melody" }; }
};

// Gives each test its own temporary folder and a list wired to the fake host. The host is declared
// before the list, which keeps a reference to it, so it is built first and destroyed last.
struct ResultsFixture : ::testing::Test
{
    ResultsFixture()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("results", "");
        folder.createDirectory();
        list.onSummary = [this] (const juce::String& s) { summaries.add (s); };
        list.setSize (500, 400);
    }
    ~ResultsFixture() override
    {
        // The cards go while all members are still alive. Members are destroyed in reverse order,
        // so summaries, which onSummary writes to, would be gone before the list.
        list.clearResults();
        folder.deleteRecursively();
    }

    /** A result whose file holds its own name as text; a note unless empty. */
    VariationCard& add (const juce::String& name, bool withNotes = true, bool createFile = true)
    {
        const auto file = folder.getChildFile (name + ".mid");
        // Without this step the result still carries a full path, but nothing exists there: the
        // case of a file that has disappeared.
        if (createFile)
            file.replaceWithText (name);
        VariationCardResult r;
        r.path = file.getFullPathName();
        r.fileName = file.getFileName();
        r.methodName = "Shrink / Expand";
        r.saveName = "Song_ShrinkExpand_" + name + ".mid";
        r.algorithmId = "shrinkexpand";
        if (withNotes)
        {
            r.pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
            // Five beats deliberately fill no whole number of four-beat bars, so the tests can see
            // the length rounded up to eight.
            r.pattern.lengthBeats = 5.0;
        }
        list.addResult (std::move (r));
        // The new card is the last one. Tests keep this reference while adding more cards, so a
        // card must not move when the list grows; clearResults ends its life.
        return *list.getCard (list.getNumCards() - 1);
    }

    juce::File folder;
    FakeResultsHost host;
    VariationResultsList list { host };
    juce::StringArray summaries;
};
} // namespace

TEST_F (ResultsFixture, OnePreviewAtATimeAndItEndsWhenAnotherFilePlays)
{
    auto& a = add ("a");
    auto& b = add ("b");

    list.togglePreview (a);
    list.togglePreview (b);
    // The stop belongs to A, which was still playing when B was toggled.
    EXPECT_EQ (host.stops, 1) << "A stops once before B starts";
    EXPECT_FALSE (a.isPlaying());
    EXPECT_TRUE (b.isPlaying());
    list.togglePreview (b);
    EXPECT_EQ (host.stops, 2);
    EXPECT_FALSE (b.isPlaying());

    // A start synchronised to the host waits; the end of the card's own
    // audition ends the preview.
    list.togglePreview (a);
    // The player has not yet reported this card's file as playing, so an idle report means "not
    // started". The same report further down, after the file was seen playing, means "finished".
    list.updatePreviewPlayback (false, {}, 0.0f, 0.0);
    EXPECT_TRUE (a.isPlaying());
    list.updatePreviewPlayback (true, a.getPath(), 0.5f, 2.0);
    EXPECT_TRUE (a.isPlaying());
    list.updatePreviewPlayback (false, {}, 0.0f, 0.0);
    EXPECT_FALSE (a.isPlaying());

    // An audition of another file started elsewhere takes the player.
    list.togglePreview (b);
    // The path decides whose audition it is: a playing report for a file that is not the card's
    // ends the card's preview.
    list.updatePreviewPlayback (true, folder.getChildFile ("other.mid").getFullPathName(), 0.1f, 1.0);
    EXPECT_FALSE (b.isPlaying());
    EXPECT_FALSE (list.isPreviewing());
    EXPECT_EQ (host.stops, 2) << "the other audition is not stopped";
}

TEST_F (ResultsFixture, SavingAllReportsEveryOutcomeInOneLine)
{
    auto& a = add ("a");
    add ("gone");
    auto& c = add ("c");
    add ("d");
    // The file disappears after its card was made, so saving has to look at the disk again and not
    // rely on what the card knew.
    folder.getChildFile ("gone.mid").deleteFile();
    host.refuseSaveOf = c.getPath();

    list.saveAllResults();
    // Two cards fail, for different reasons, and the line quotes only the first in list order:
    // "gone" comes before "c", so "disk full" does not appear.
    EXPECT_EQ (summaries.joinIntoString ("|"), "Saved 2 of 4; 2 failed: The variation file no longer exists.");
    EXPECT_EQ (host.saved, juce::StringArray ("Song_ShrinkExpand_a.mid", "Song_ShrinkExpand_d.mid"));
    EXPECT_TRUE (a.isSaved());
    EXPECT_FALSE (a.getSaveButton().isEnabled());
    EXPECT_FALSE (c.isSaved()) << "a failed save can be tried again";

    host.refuseSaveOf.clear();
    // Card a is saved already, so this call neither reaches the host nor writes a summary.
    // Otherwise the next summary would not be at index 1, and the host would hold more than three
    // names.
    list.saveResult (a);
    list.saveAllResults();
    // Only "gone" and "c" are left: c now succeeds and the missing file fails again.
    EXPECT_EQ (summaries[1], "Saved 1 of 2; 1 failed: The variation file no longer exists.")
        << "saved cards are not saved again";
    EXPECT_EQ (host.saved.size(), 3);
}

TEST_F (ResultsFixture, ACardWithoutItsFileOrNotesOffersNothing)
{
    // This result has notes but no file, so it is the missing file that disables the controls.
    auto& missing = add ("missing", true, false);
    for (juce::Component* c : { (juce::Component*) &missing.getSaveButton(), (juce::Component*) &missing.getSendButton(),
                                (juce::Component*) &missing.getReuseButton(), (juce::Component*) &missing.getSelectToggle() })
        EXPECT_FALSE (c->isEnabled());
    for (const auto& m : missing.getThumbnail().getGutter().getEntries())
        EXPECT_FALSE (m.enabled) << m.id;
    // The result was given a method name but no variant text, so the card fills in the word
    // itself.
    EXPECT_EQ (missing.getMethodLabel().getText(), "Shrink / Expand - Variant");

    int opened = 0;
    list.onOpenDetailRoll = [&opened] (const NotePattern&, const juce::File&, const juce::String&, ThumbLoopAccessor) {
        ++opened;
    };
    // Here the file exists but the pattern has no notes, so the detail roll stays closed. The next
    // card has both and accounts for the single opening.
    add ("empty", false).openInDetailRoll();
    add ("full").openInDetailRoll();
    EXPECT_EQ (opened, 1);

    // The file is checked before the result becomes the source, and the failure is told through
    // the summary line.
    list.useResultAsSource (missing);
    EXPECT_EQ (summaries.joinIntoString ("|"), "The variation file no longer exists.");
}

TEST_F (ResultsFixture, AListRowPlacesItsControlsInTheirColumns)
{
    auto& card = add ("a");
    list.setViewMode (VariationResultsList::ViewMode::list);
    // The play button fills the 28 px play column that starts at x = 6. With 4 px above and below,
    // its 34 px fit a 42 px row.
    EXPECT_EQ (card.getPlayButton().getBounds(), juce::Rectangle<int> (6, 4, 28, 34));
    EXPECT_EQ (card.getSelectToggle().getBounds().getWidth(), 28);
    EXPECT_EQ (card.getSelectToggle().getBounds().getHeight(), 26);
    // Only the size and the vertical inset are checked; withX (0) drops the horizontal position,
    // which follows the row's width.
    EXPECT_EQ (card.getDragGutter().getBounds().withX (0), juce::Rectangle<int> (0, 6, 26, 30));
    const auto& markers = card.getThumbnail().getGutter().getEntries();
    ASSERT_EQ (markers.size(), 1u);
    EXPECT_EQ (markers[0].id, "expand");
}

// The detail roll can hold an accessor longer than the list holds the card. Once the card is gone,
// writes must be dropped and reads must give the whole clip, 0 to 1 with the loop off, without
// touching the destroyed card.
TEST_F (ResultsFixture, ALoopAccessorOutlivingItsCardReadsTheWholeClip)
{
    auto& card = add ("a");
    auto accessor = card.makeLoopAccessor();
    EXPECT_EQ (accessor.lengthBeats, 8.0) << "5 beats round up to two bars";
    accessor.setLoopRegion (0.25, 0.5, true);
    EXPECT_EQ (card.getLoopRegion().start, 0.25);
    list.clearResults();
    accessor.setLoopRegion (0.1, 0.2, true);
    const auto region = accessor.getLoopRegion();
    EXPECT_EQ (region.start, 0.0);
    EXPECT_EQ (region.end, 1.0);
    EXPECT_FALSE (region.enabled);
}

TEST_F (ResultsFixture, SelectAllTogglesEveryCard)
{
    add ("a");
    auto& b = add ("b");
    // With one of two cards selected, the first toggle must complete the selection, not invert it.
    // Only when every card is selected does the toggle clear them.
    b.setSelected (true);
    list.toggleSelectAll();
    EXPECT_EQ (list.getNumSelected(), 2);
    list.toggleSelectAll();
    EXPECT_EQ (list.getNumSelected(), 0);
}

TEST_F (ResultsFixture, ADragNeverTouchesTheCardsOwnFileNorFollowsAPlantedLink)
{
    // The first card's file already lies in the drag folder under its save
    // name; the second card's file does not.
    const auto dragFolder = folder.getChildFile ("drag");
    dragFolder.createDirectory();
    const auto ownInFolder = dragFolder.getChildFile ("Song_ShrinkExpand_own.mid");
    ownInFolder.replaceWithText ("own");
    const auto otherFile = folder.getChildFile ("other.mid");
    otherFile.replaceWithText ("other");
    // The second and third cards share a file and a save name, but only the first two cards are
    // selected, so the third must not appear among the dragged files.
    for (const auto& path : { ownInFolder, otherFile, otherFile })
    {
        VariationCardResult r;
        r.path = path.getFullPathName();
        // For "Song_ShrinkExpand_own" the text after the last underscore is "own". "other" has no
        // underscore and comes back whole, so the names become Song_ShrinkExpand_own.mid and
        // Song_ShrinkExpand_other.mid.
        r.saveName = "Song_ShrinkExpand_" + path.getFileNameWithoutExtension().fromLastOccurrenceOf ("_", false, false)
                     + ".mid";
        list.addResult (std::move (r));
    }
    list.getCard (0)->setSelected (true);
    list.getCard (1)->setSelected (true);

    // Someone planted a link at the other card's target name.
    const auto victim = folder.getChildFile ("victim.txt");
    victim.replaceWithText ("precious");
    // A plain copy to this name would write through the link into victim.txt. symlink returns 0 on
    // success; without the link the test would prove nothing, hence the assert.
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(),
                          dragFolder.getChildFile ("Song_ShrinkExpand_other.mid").getFullPathName().toRawUTF8()),
               0);

    list.setDragFolderProvider ([dragFolder] { return dragFolder; });
    const auto files = list.collectDragFiles();

    ASSERT_EQ (files.size(), 2);
    // This file already lies in the drag folder under its save name, so it is handed over as it
    // is. Copying it onto itself could destroy it.
    EXPECT_EQ (files[0], ownInFolder.getFullPathName());
    EXPECT_EQ (ownInFolder.loadFileAsString(), "own");
    // The link occupies the plain name, so the copy takes the next free one, with _1 before the
    // extension.
    EXPECT_EQ (files[1], dragFolder.getChildFile ("Song_ShrinkExpand_other_1.mid").getFullPathName());
    EXPECT_EQ (juce::File (files[1]).loadFileAsString(), "other");
    EXPECT_EQ (victim.loadFileAsString(), "precious");
}

// No folder provider is set here, so the list has to choose the place for the copies itself.
TEST_F (ResultsFixture, ADragWithoutAGivenFolderCopiesIntoAFreshFolderOfThisUsersOwnRoot)
{
    auto& a = add ("a");
    a.setSelected (true);
    const auto dragged = list.collectDragFiles();
    ASSERT_EQ (dragged.size(), 1);
    const juce::File copy (dragged[0]);
    const auto perDrag = copy.getParentDirectory();
    // Each drag gets a folder directly below the shared root, so the copy lies two levels down.
    EXPECT_EQ (perDrag.getParentDirectory(), DragFileFolders::perDragRoot());
    EXPECT_EQ (copy.loadFileAsString(), "a");
    EXPECT_EQ (juce::File (a.getPath()).loadFileAsString(), "a");
    // This folder lies outside the fixture's own, so the destructor would leave it behind.
    perDrag.deleteRecursively();
}

TEST_F (ResultsFixture, ACardsLoopSnapsToItsBarsAndReachesTheAuditionOnlyWhileItPlays)
{
    auto& playing = add ("a");
    auto& silent = add ("b");
    list.togglePreview (playing);
    // The recorded path has no " by notes" suffix, so the audition was asked for with
    // lengthFromNotes false.
    EXPECT_EQ (host.auditioned.joinIntoString (","), playing.getPath()) << "a result's clip is the whole file";

    auto& thumbnail = silent.getThumbnail();
    // On eight beats 0.3 is beat 2.4, which snaps to beat 2, and 2 / 8 = 0.25.
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), 0.25) << "five beats fill two bars: an eight-beat grid";
    // The thumbnail's callbacks are called directly, standing in for a range dragged with the
    // mouse. The card keeps the loop even though it is not playing.
    thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (silent.getLoopRegion().enabled);
    EXPECT_DOUBLE_EQ (silent.getLoopRegion().end, 0.5);
    EXPECT_TRUE (host.loopCalls.isEmpty()) << "the card that plays is another";

    // The last argument is the length in beats reported for the playing clip, and it replaces the
    // card's own bar grid: 0.3 of six beats is 1.8, which snaps to beat 2, or 2 / 6.
    list.updatePreviewPlayback (true, playing.getPath(), 0.2f, 6.0);
    EXPECT_DOUBLE_EQ (playing.getThumbnail().snapPosition (0.3), 2.0 / 6.0) << "the playing clip's six beats";
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), 0.25) << "a card that does not play keeps its bars";
    playing.getThumbnail().onRangeSelected (0.5, 0.75);
    playing.getThumbnail().onSelectionCleared();
    EXPECT_FALSE (playing.getLoopRegion().enabled);
    // Only the playing card's changes reach the host, first the new region and then its removal.
    // The silent card's earlier selection is still absent.
    EXPECT_EQ (host.loopCalls.joinIntoString ("|"), "set 0.5 0.75|reset");
}
