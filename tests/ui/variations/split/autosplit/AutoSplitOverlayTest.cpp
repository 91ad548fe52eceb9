// The AutoSplit overlay over a fake host: its texts, the row choice the
// buttons edit, the keys, the part preview and its end, the thumbnails and
// what closing it leaves behind.

#include "ui/variations/split/autosplit/AutoSplitOverlay.h"

#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace AutoSplitOverlayTest
{
using corvane::test::pumpUntil;
using widget_test::mouseAt;

// Records what the overlay asks for and plays nothing. Playback changes only when a test assigns
// `playback`, so after a start the test has to say itself what is now playing. Pattern loads
// arrive on a pool thread, which is why their records are locked while the audition, seek and stop
// records, made on the test's own thread, are not.
class FakeHost : public AutoSplitHost
{
public:
    // Four labels, one for each stack row; the tooltips and the count of rows in the subtitle are
    // checked against them.
    juce::StringArray getStackRowLabels() override { return { "Drums", "Bass", "Keys", "Lead" }; }

    void auditionPart (const juce::String& path, double startFraction) override
    {
        auditions.push_back ({ path, startFraction });
    }
    // Only counts. `playback` keeps its value, so a test that needs the file to have stopped must
    // reset it.
    void stopPlayback() override { ++stops; }
    void seekAudition (double fraction) override { seeks.push_back (fraction); }
    AutoSplitPlayback getPlaybackState() override { return playback; }

    NotePattern loadPartPattern (const juce::File& file) override
    {
        {
            // The lock covers the records only and is released before the wait below. Held across
            // it, loadedFiles() would block the test for as long as the load is held.
            const std::lock_guard<std::mutex> guard (lock);
            // Once true it stays true, so a single load on the message thread is enough to fail
            // the check, whichever load it was.
            loadedOnMessageThread = loadedOnMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
            loaded.add (file.getFileName());
        }
        // A held load gives way only when the pool asks its job to stop.
        while (holdLoads)
        {
            // getCurrentThreadPoolJob() returns null outside a pool thread, hence the test before
            // shouldExit().
            if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob(); job != nullptr && job->shouldExit())
                break;
            // A short sleep keeps the wait from taking up a whole core.
            juce::Thread::sleep (1);
        }
        // Runs even when the job was told to stop, so a released load still produces a result, and
        // that may come after the overlay has gone.
        return AutoSplitHost::loadPartPattern (file);
    }

    juce::StringArray loadedFiles() const
    {
        // The copy is made under the lock, so the caller can use it while the pool adds more
        // names.
        const std::lock_guard<std::mutex> guard (lock);
        return loaded;
    }

    struct Audition
    {
        juce::String path;
        double start = 0.0;
    };
    std::vector<Audition> auditions;
    std::vector<double> seeks;
    int stops = 0;
    AutoSplitPlayback playback;
    // Written by the test and read in the pool thread's loop, so it has to be atomic.
    std::atomic<bool> holdLoads { false };
    bool loadedOnMessageThread = false;

private:
    // Mutable so that the const loadedFiles() can lock it.
    mutable std::mutex lock;
    juce::StringArray loaded;
};

/** Three part files (drums, bass, keys) with a proposal of rows 0, 1, -1. */
struct Parts
{
    // Writes real MIDI files, since the overlay checks that a part's file exists and the base
    // loader reads it. Part i has 4 + i notes, giving 4, 5 and 6, on channels 10, 1 and 2. The
    // different note counts let a test see that each row got its own pattern.
    Parts()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("autosplit-parts");
        const char* names[] { "Drums", "Bass", "Keys" };
        for (int i = 0; i < 3; ++i)
        {
            const auto file = folder.getChildFile ("song_part" + juce::String (i) + ".mid");
            corvane::test::writeBeatsFile (file, 4 + i, i == 0 ? 10 : i);
            SplitPartDto part;
            part.name = names[i];
            part.channel = i == 0 ? 10 : i;
            part.noteCount = 4 + i;
            part.filePath = file.getFullPathName();
            proposal.parts.push_back (part);
        }
        // Indexed by part, holding the stack row it goes to: the drums get row 0, the bass row 1,
        // and -1 leaves the keys out.
        proposal.roleOfPart = { 0, 1, -1 };
    }
    // The fake playback state names its file by this path, and the overlay recognises its own
    // preview by it.
    juce::String path (int i) const { return proposal.parts[(size_t) i].filePath; }
    AutoSplitProposal proposal;
};

class AutoSplitOverlayUi : public ::testing::Test
{
protected:
    // With partsMode the overlay is about parts already picked; without it, about splitting a
    // whole file, which changes the title and subtitle. A test that alters `parts` does so before
    // calling this.
    std::unique_ptr<AutoSplitOverlay> open (bool partsMode = true, int width = 800)
    {
        auto overlay = std::make_unique<AutoSplitOverlay> (host, "song.mid", parts.proposal, partsMode);
        // 600 is high enough for the three rows without a scroll bar.
        overlay->setSize (width, 600);
        return overlay;
    }

    /** A click on row button `button` of part `part`, as the pointer gives it. */
    static void clickRowButton (AutoSplitOverlay& overlay, int part, int button)
    {
        // Takes the button's place from the row's own layout, so the helper works for wide and
        // compact rows alike. The row acts on release, so no press is sent.
        auto& row = *overlay.getRow (part);
        const auto centre = row.getLayout().rowButtons[(size_t) button].getCentre().toFloat();
        row.mouseUp (mouseAt (row, centre));
    }

    static void clickThumbnail (AutoSplitOverlay& overlay, int part, double fraction)
    {
        auto& thumbnail = overlay.getRow (part)->getThumbnail();
        const auto area = thumbnail.getNoteArea();
        // A fraction from 0 to 1 is laid across the note area, not the whole thumbnail, because
        // that is the range the overlay turns back into a start position.
        const juce::Point<float> at ((float) area.getX() + (float) fraction * (float) area.getWidth(), (float) area.getCentreY());
        thumbnail.mouseDown (mouseAt (thumbnail, at));
        thumbnail.mouseUp (mouseAt (thumbnail, at, juce::ModifierKeys()));
    }

    static juce::String tooltipOver (AutoSplitOverlay::PartRow& row, juce::Point<int> point)
    {
        // The row's tooltip follows its hovered button, which only a mouse move updates, so the
        // move has to come before the question.
        row.mouseMove (mouseAt (row, point.toFloat(), juce::ModifierKeys()));
        return row.getTooltip();
    }

    // The overlays hold on to this host and call it even while closing. As locals of the test
    // bodies they are gone before the fixture's members are.
    FakeHost host;
    Parts parts;
};

TEST_F (AutoSplitOverlayUi, TitleSubtitleAndCounterSayWhatWillBeSent)
{
    const auto picked = open (true);
    EXPECT_EQ (picked->getTitle(), "Send parts to the MidiStack");
    EXPECT_EQ (picked->getSubtitle(), "Pick a row for each part. Each row plays through its own track and takes one part; "
                                      "parts without a row are left out.");
    // The proposal gives rows to the drums and the bass but not to the keys, hence 2 of 3.
    EXPECT_EQ (picked->getCounterText(), "2 of 3 tracks will be sent");
    EXPECT_EQ (picked->getRow (0)->getInfoLabel().getText(), "Ch 10, 4 notes");
    EXPECT_EQ (picked->getRow (2)->getNameLabel().getText(), "Keys");

    const auto file = open (false);
    EXPECT_EQ (file->getTitle(), "Split song.mid and send it to the MidiStack");
    EXPECT_EQ (file->getSubtitle(), "This file has 3 tracks, the MidiStack has 4 rows. Pick a row for each track you "
                                    "want to keep. Each row takes one track; tracks without a row are left out.");
}

TEST_F (AutoSplitOverlayUi, ClickingTheRowAPartHoldsLeavesItOutAndAnotherPartsRowMovesOver)
{
    const auto overlay = open();
    auto& drums = *overlay->getRow (0);
    auto& bass = *overlay->getRow (1);
    auto& keys = *overlay->getRow (2);
    EXPECT_EQ (drums.getAssignedRow(), 0);
    // Taken means held by another part: from the keys' side rows 0 and 1 are, and row 2 is free.
    EXPECT_TRUE (keys.isRowTaken (0) && keys.isRowTaken (1) && ! keys.isRowTaken (2));

    // The bass's own row: left out, one fewer sent.
    clickRowButton (*overlay, 1, 1);
    EXPECT_EQ (overlay->getRowChoice(), (std::vector<int> { 0, -1, -1 }));
    EXPECT_EQ (overlay->getCounterText(), "1 of 3 tracks will be sent");
    EXPECT_NEAR (bass.getAlpha(), 0.45f, 0.01f);
    // 0.45 x 255 is about 115: the label's own text colour is dimmed as well as the row.
    EXPECT_EQ (bass.getNameLabel().findColour (juce::Label::textColourId).getAlpha(), 115);

    // Row 0 to the keys while the drums hold it: it moves, the count stays.
    clickRowButton (*overlay, 2, 0);
    // A stack row takes one part, so giving row 0 to the keys clears the drums' choice in the same
    // click. One part gained a row and one lost it, so the count stays at 1.
    EXPECT_EQ (overlay->getRowChoice(), (std::vector<int> { -1, -1, 0 }));
    EXPECT_EQ (overlay->getCounterText(), "1 of 3 tracks will be sent");
    EXPECT_EQ (drums.getAssignedRow(), -1);
    // The row the drums just lost now counts as taken for them, while the keys do not see their
    // own row as taken.
    EXPECT_TRUE (drums.isRowTaken (0));
    EXPECT_EQ (keys.getAssignedRow(), 0);
    EXPECT_FALSE (keys.isRowTaken (0));
    EXPECT_EQ (keys.getAlpha(), 1.0f);
    EXPECT_EQ (keys.getNameLabel().findColour (juce::Label::textColourId).getAlpha(), 255);
    // The notes change colour with the choice: row 0's red for the keys, and the lighter grey of a
    // part without a row for the drums.
    EXPECT_EQ (keys.getThumbnail().trackColours, (std::vector<juce::Colour> { juce::Colour (0xffe84040) }));
    EXPECT_EQ (drums.getThumbnail().trackColours, (std::vector<juce::Colour> { juce::Colour (0xff999999) }));
    EXPECT_TRUE (overlay->getSendButton().isEnabled());

    // Nothing left: Send is off, so no all-out choice can be sent.
    clickRowButton (*overlay, 2, 0);
    EXPECT_EQ (overlay->getCounterText(), "0 of 3 tracks will be sent");
    EXPECT_FALSE (overlay->getSendButton().isEnabled());

    // One assignment is enough to enable Send again, and the list sent keeps an entry for each
    // part, with -1 for those left out.
    clickRowButton (*overlay, 1, 3);
    std::vector<int> sent;
    overlay->onSend = [&sent] (const std::vector<int>& rows) { sent = rows; };
    overlay->getSendButton().triggerClick();
    // triggerClick() only posts the click, so messages must run before onSend is called. If the
    // wait times out, the comparison below fails.
    pumpUntil ([&] { return ! sent.empty(); }, 2000);
    EXPECT_EQ (sent, (std::vector<int> { -1, 3, -1 }));
}

TEST_F (AutoSplitOverlayUi, TheRowButtonsSayWhatAClickWouldDo)
{
    const auto overlay = open();
    auto& bass = *overlay->getRow (1);
    const auto layout = bass.getLayout();
    // Seen from the bass, which holds row 1: its own row offers to leave it out, the row held by
    // the drums offers a move, and the free rows 2 and 3 offer a plain assignment named by the
    // row's label.
    const struct { int button; const char* tip; } cases[] {
        { 1, "Leave this track out" },          // its own row
        { 0, "Move Drums to this track" },      // the drums' row
        { 2, "Assign this track to Keys" },
        { 3, "Assign this track to Lead" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tooltipOver (bass, layout.rowButtons[(size_t) c.button].getCentre()), c.tip) << c.button;
        EXPECT_EQ (bass.getHoverButton(), c.button);
    }
    EXPECT_EQ (tooltipOver (bass, layout.play.getCentre()), "");
    EXPECT_EQ (bass.getHoverButton(), -1);
    // Hovers a button first, so that leaving the row has a tooltip and a hover to clear.
    tooltipOver (bass, layout.rowButtons[2].getCentre());
    bass.mouseExit (mouseAt (bass, { 0.0f, 0.0f }, juce::ModifierKeys()));
    EXPECT_EQ (bass.getTooltip(), "");
    EXPECT_EQ (bass.getHoverButton(), -1);
}

TEST_F (AutoSplitOverlayUi, OnlyAPlainEscapeCancels)
{
    const auto overlay = open();
    int cancels = 0;
    overlay->onCancel = [&cancels] { ++cancels; };
    using K = juce::ModifierKeys;
    // A key that is not consumed returns false, which lets JUCE offer it to the parent components.
    // The plain Escape comes last, and the count of 1 after the loop shows that none of the others
    // cancelled.
    const struct { int key; int modifiers; bool consumed; } cases[] {
        { juce::KeyPress::escapeKey, K::ctrlModifier, false },
        { juce::KeyPress::escapeKey, K::shiftModifier, false },
        { juce::KeyPress::escapeKey, K::altModifier, false },
        { juce::KeyPress::returnKey, 0, false },
        { juce::KeyPress::escapeKey, 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (overlay->keyPressed (juce::KeyPress (c.key, K (c.modifiers), 0)), c.consumed) << c.key << " " << c.modifiers;
    EXPECT_EQ (cancels, 1);

    overlay->getCancelButton().triggerClick();
    // The button's click arrives as a message and raises the count from 1 to 2, through the same
    // callback as the key.
    pumpUntil ([&] { return cancels == 2; }, 2000);
    EXPECT_EQ (cancels, 2);
}

TEST_F (AutoSplitOverlayUi, PlayingAnotherPartSwitchesThePreviewAndASecondPressStopsIt)
{
    const auto overlay = open();
    int beforePreview = 0;
    // Called once for each preview that starts, which the counts of 1 and then 2 below follow.
    overlay->onBeforePreview = [&beforePreview] { ++beforePreview; };

    overlay->getRow (0)->getPlayButton().triggerClick();
    pumpUntil ([&] { return ! host.auditions.empty(); }, 2000);
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_EQ (host.auditions[0].path, parts.path (0));
    EXPECT_EQ (host.auditions[0].start, 0.0);
    EXPECT_EQ (beforePreview, 1);
    EXPECT_TRUE (overlay->getRow (0)->isPlaying());
    EXPECT_EQ (overlay->getRow (0)->getPlayButton().getTooltip(), "Stop");

    // In order: playing, launch pending, the file's path, and its progress. With this the host
    // reports part 0 as running before part 1 is asked for.
    host.playback = { true, false, parts.path (0), 0.5f, 4.0 };
    overlay->playPart (1);
    EXPECT_EQ (overlay->getPreviewIndex(), 1);
    EXPECT_FALSE (overlay->getRow (0)->isPlaying());
    EXPECT_EQ (overlay->getRow (0)->getPlayButton().getTooltip(), "Play");
    EXPECT_TRUE (overlay->getRow (1)->isPlaying());
    ASSERT_EQ (host.auditions.size(), 2u);
    EXPECT_EQ (host.auditions[1].path, parts.path (1));
    EXPECT_EQ (host.stops, 0);   // the new audition replaces the old one
    EXPECT_EQ (beforePreview, 2);

    // Pressed again while its file plays: stopped and forgotten.
    host.playback = { true, false, parts.path (1), 0.2f, 4.0 };
    overlay->playPart (1);
    EXPECT_EQ (host.stops, 1);
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
    EXPECT_FALSE (overlay->getRow (1)->isPlaying());

    // Pressed again after its file stopped: forgotten without a stop.
    overlay->playPart (2);
    // A default state means nothing plays. The preview index still points to part 2, so the press
    // is taken as a stop and not as a new start, but there is nothing to ask the host for.
    host.playback = {};
    overlay->playPart (2);
    EXPECT_EQ (host.stops, 1);
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
}

TEST_F (AutoSplitOverlayUi, APartWithoutItsFileCannotBePreviewed)
{
    // No file has this path. It is set before open(), because the play button's state is checked
    // right after the overlay is built.
    parts.proposal.parts[1].filePath = parts.path (1) + ".gone";
    const auto overlay = open();
    int beforePreview = 0;
    overlay->onBeforePreview = [&beforePreview] { ++beforePreview; };
    EXPECT_FALSE (overlay->getRow (1)->getPlayButton().isEnabled());
    EXPECT_TRUE (overlay->getRow (0)->getPlayButton().isEnabled());

    // Calls playPart directly, past the disabled button, and then tries the thumbnail: both ways
    // in must refuse. onBeforePreview stays silent too, so a refused start has no effect on its
    // listener.
    overlay->playPart (1);
    clickThumbnail (*overlay, 1, 0.5);
    EXPECT_TRUE (host.auditions.empty());
    EXPECT_EQ (beforePreview, 0);
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
}

TEST_F (AutoSplitOverlayUi, AThumbnailClickSeeksThePartThatPlaysAndStartsAnyOther)
{
    const auto overlay = open();
    overlay->playPart (0);
    // A seek needs both conditions: the part is the one previewed, and the host says its file is
    // playing. The three clicks below meet both, miss the first, and miss the second.
    host.playback = { true, false, parts.path (0), 0.1f, 4.0 };

    clickThumbnail (*overlay, 0, 0.5);
    ASSERT_EQ (host.seeks.size(), 1u);
    EXPECT_NEAR (host.seeks[0], 0.5, 0.02);
    EXPECT_EQ (host.auditions.size(), 1u);

    clickThumbnail (*overlay, 2, 0.25);
    ASSERT_EQ (host.auditions.size(), 2u);
    EXPECT_EQ (host.auditions[1].path, parts.path (2));
    // Starting another part from its thumbnail begins at the clicked place, unlike the play
    // button, which starts at 0.
    EXPECT_NEAR (host.auditions[1].start, 0.25, 0.02);
    EXPECT_EQ (overlay->getPreviewIndex(), 2);

    // The previewed part whose file no longer plays starts again at the click.
    host.playback = {};
    clickThumbnail (*overlay, 2, 0.75);
    // Still the one seek from the first click; this click became a third audition.
    EXPECT_EQ (host.seeks.size(), 1u);
    ASSERT_EQ (host.auditions.size(), 3u);
    EXPECT_NEAR (host.auditions[2].start, 0.75, 0.02);
}

TEST_F (AutoSplitOverlayUi, ThePlaybackUpdateEndsThePreviewWhenItsFileIsNoLongerWhatPlays)
{
    const auto overlay = open();
    // The states are handed straight to updatePreviewPlayback and no messages are pumped, so the
    // wait count below comes from these calls alone and not from elapsed time.
    const auto ownFile = [this] (float progress) { return AutoSplitPlayback { true, false, parts.path (1), progress, 8.0 }; };

    // Playing its file: started, the thumbnail's playhead follows.
    overlay->playPart (1);
    overlay->updatePreviewPlayback (ownFile (0.25f));
    EXPECT_TRUE (overlay->hasPreviewStarted());
    EXPECT_EQ (overlay->getRow (1)->getThumbnail().getPlayhead(), 0.25f);

    // Stopped after it had started.
    overlay->updatePreviewPlayback ({});
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
    EXPECT_FALSE (overlay->getRow (1)->isPlaying());
    // A negative playhead means none is shown.
    EXPECT_LT (overlay->getRow (1)->getThumbnail().getPlayhead(), 0.0f);

    // Another file took over.
    overlay->playPart (1);
    // A different file playing ends the preview at once, even though its own file was never seen
    // to start.
    overlay->updatePreviewPlayback ({ true, false, parts.path (2), 0.1f, 4.0 });
    EXPECT_EQ (overlay->getPreviewIndex(), -1);

    // Never started: 24 quiet updates keep it, the 25th ends it; a pending
    // launch meanwhile starts the count again.
    overlay->playPart (1);
    // Counts 20 quiet updates, then the pending launch sets the count to 0. Without that reset the
    // next 24 would bring it to 44, well past the limit of 25.
    for (int i = 0; i < 20; ++i)
        overlay->updatePreviewPlayback ({});
    overlay->updatePreviewPlayback ({ false, true, {}, 0.0f, 0.0 });
    EXPECT_EQ (overlay->getPreviewWaitTicks(), 0);
    for (int i = 0; i < 24; ++i)
        overlay->updatePreviewPlayback ({});
    EXPECT_EQ (overlay->getPreviewIndex(), 1);
    EXPECT_EQ (overlay->getPreviewWaitTicks(), 24);
    overlay->updatePreviewPlayback ({});
    EXPECT_EQ (overlay->getPreviewIndex(), -1);
    EXPECT_EQ (overlay->getPreviewWaitTicks(), 0);
    EXPECT_FALSE (overlay->getRow (1)->isPlaying());
}

TEST_F (AutoSplitOverlayUi, ThumbnailsLoadOffTheMessageThreadInTheRowsColour)
{
    const auto overlay = open();
    // Patterns are loaded in the pool but reach the thumbnails through the message thread, so the
    // wait has to pump messages and not merely sleep.
    ASSERT_TRUE (pumpUntil ([&] {
        for (int i = 0; i < 3; ++i)
            if (! overlay->getRow (i)->getThumbnail().hasPattern())
                return false;
        return true;
    }));
    EXPECT_FALSE (host.loadedOnMessageThread);
    // The 4, 5 and 6 notes show that no result went to the wrong row.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ ((int) overlay->getRow (i)->getPattern().notes.size(), 4 + i) << i;
    EXPECT_EQ (overlay->getRow (1)->getThumbnail().trackColours, (std::vector<juce::Colour> { juce::Colour (0xff4080e8) }));
    EXPECT_EQ (overlay->getRow (2)->getThumbnail().trackColours, (std::vector<juce::Colour> { juce::Colour (0xff999999) }));
}

TEST_F (AutoSplitOverlayUi, ClosingStopsItsPreviewDropsWaitingThumbnailsAndIgnoresLateOnes)
{
    // Must be set before the overlay opens, because opening it queues the loads.
    host.holdLoads = true;
    auto overlay = open();
    // Waits until the first load is inside the host and stuck there, with the other two still
    // queued behind it. Closing any earlier could leave nothing running to test.
    ASSERT_TRUE (pumpUntil ([&] { return host.loadedFiles().size() == 1; }));
    overlay->playPart (2);
    host.playback = { true, false, parts.path (2), 0.5f, 4.0 };

    // The held load gives way to the pool's stop request; the two queued
    // ones never run; the running one's result comes after the overlay.
    overlay.reset();
    // The host still reported the preview's own file as playing, so closing asked for exactly one
    // stop.
    EXPECT_EQ (host.stops, 1);
    EXPECT_EQ (host.loadedFiles(), juce::StringArray ("song_part0.mid"));
    // Gives messages posted by the released load a chance to run with the overlay already deleted;
    // they must not reach it.
    widget_test::pumpMessages (50);
    EXPECT_EQ (host.loadedFiles().size(), 1);
}

TEST_F (AutoSplitOverlayUi, ClosingWithoutAPreviewPlayingStopsNothing)
{
    auto overlay = open();
    overlay->playPart (0);
    host.playback = { true, false, "/elsewhere/other.mid", 0.5f, 4.0 };   // the user played another file
    // The preview index is still 0 here, but the playing path is not part 0's. Closing compares
    // the two and leaves the other file running.
    overlay.reset();
    EXPECT_EQ (host.stops, 0);
}

TEST_F (AutoSplitOverlayUi, At600TheCardIs576WideWithCompactRowsAndAt800It720With44HighRows)
{
    const struct { int width; int cardWidth; int rowHeight; bool compact; } cases[] { { 600, 576, 70, true }, { 800, 720, 44, false } };
    for (const auto& c : cases)
    {
        // The overlay is rebuilt for each width, so no layout carries over from the previous case.
        const auto overlay = open (true, c.width);
        const auto card = overlay->getCardLayout();
        EXPECT_EQ (card.card.getWidth(), c.cardWidth);
        EXPECT_EQ (overlay->getViewport().getBounds(), card.viewport);
        for (int i = 0; i < overlay->getNumRows(); ++i)
        {
            const auto* row = overlay->getRow (i);
            // Row bounds are relative to the scrolled content, so the first starts at 0 and each
            // next one a row height lower.
            EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, i * c.rowHeight, c.cardWidth, c.rowHeight)) << c.width;
            EXPECT_EQ (row->getLayout().compact, c.compact);
        }
        EXPECT_EQ (overlay->getSendButton().getBounds(), card.sendButton);
    }

    // Rows that overflow leave room for the scroll bar.
    for (int i = 0; i < 9; ++i)
        parts.proposal.parts.push_back (parts.proposal.parts[0]);
    // Twelve rows need 12 x 44 = 528. An overlay 400 high allows a card of 370 at most, and header
    // and footer come off that, so the scroll bar is needed and the rows give up its thickness.
    auto crowded = std::make_unique<AutoSplitOverlay> (host, "song.mid", parts.proposal, true);
    crowded->setSize (800, 400);
    EXPECT_EQ (crowded->getRow (0)->getWidth(), 720 - crowded->getViewport().getScrollBarThickness());
}

TEST_F (AutoSplitOverlayUi, TheFileNameInTheTitleIsOrangeOnlyWhenTheTitleFits)
{
    // Counts title pixels close to the highlight, 255, 140, 0. The limits leave room for softened
    // letter edges yet shut out white and grey text, whose blue is as strong as its red.
    const auto orangeInTitle = [] (AutoSplitOverlay& overlay) {
        const auto image = widget_test::renderComponent (overlay);
        const auto title = overlay.getCardLayout().title;
        int count = 0;
        for (int y = title.getY(); y < title.getBottom(); ++y)
            for (int x = title.getX(); x < title.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += p.getRed() > 200 && p.getGreen() > 100 && p.getGreen() < 170 && p.getBlue() < 60 ? 1 : 0;
            }
        return count;
    };

    const auto fits = open (false, 800);
    EXPECT_GT (orangeInTitle (*fits), 20);

    // 120 characters and an extension cannot fit the 576 - 36 = 540 px the title has here, so it
    // is drawn without the highlight.
    auto tooLong = std::make_unique<AutoSplitOverlay> (host, juce::String::repeatedString ("very_long_name_", 8) + ".mid",
                                                       parts.proposal, false);
    tooLong->setSize (600, 600);
    EXPECT_EQ (orangeInTitle (*tooLong), 0);

    // The title for picked parts does not contain the file's name, so there is nothing to colour
    // even with room to spare.
    const auto picked = open (true, 800);
    EXPECT_EQ (orangeInTitle (*picked), 0);

    // Outside the card the window shows through black at alpha 140.
    const auto image = widget_test::renderComponent (*fits);
    // At a width of 800 the card starts at x 40, so the pixel at 2, 2 shows only the overlay's own
    // backdrop.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 140);
    EXPECT_EQ (image.getPixelAt (2, 2).getRed(), 0);
}
} // namespace AutoSplitOverlayTest
