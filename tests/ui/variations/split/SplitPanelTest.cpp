/*
 * Runs a SplitPanel against a fake host whose splits and thumbnail loads can be held back by
 * events. Choosing a source or changing an option schedules a split; a worker calls the host, and
 * the cards appear once the message loop has delivered the result. Tests therefore pump messages
 * until the status text reads as finished, and compare the host's split count where an earlier
 * status could be mistaken for the new one. A panel must be shown before it splits, so most of the
 * flow starts with ShownPanel::show. Single cards and the transform pill are also driven directly
 * through their callbacks.
 */
#include "ui/variations/split/SplitPanel.h"

#include "ui/help/HelpPages.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "support/HelpCardContent.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <mutex>

#include "analysis/read/NoteOverview.h"
#include "foundation/userdata/BrowseEditorSettings.h"

#include <map>

using namespace corvane::test;

namespace
{
// Returns ready-made parts and keeps the options of each split, so tests can check what the panel
// asked for and how often.
class FakeSplitHost : public SplitHost
{
public:
    // Both gates start open. A test that wants to look at the state in between resets one before
    // it triggers the work and signals it when done.
    FakeSplitHost()
    {
        loadsMayFinish.signal();
        splitsMayFinish.signal();
    }

    // Ignores the file. The counter shows whether the panel reused an earlier analysis or asked
    // for a new one.
    SplitSourceAnalysis analyseSplitSource (const juce::File&) override
    {
        ++analyses;
        return { analysisParts, suggestedMode };
    }

    // Must run on the panel's worker. It reports its start, waits at the gate and only then
    // records the options, so splits() counts a split after it has been let through.
    SplitResult applySplit (const juce::File&, const SplitOptions& options) override
    {
        const auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        EXPECT_FALSE (onMessageThread);
        splitStarted.signal();
        if (! onMessageThread) // a split on the message thread would wait for itself
            splitsMayFinish.wait (-1);
        // Taken after the gate, not before it: otherwise splits() on the message thread would
        // block for as long as a test holds the split back.
        std::lock_guard<std::mutex> guard (lock);
        voiceCounts.push_back (options.voiceCount);
        directions.push_back (options.direction);
        sourceParts.push_back (options.sourcePart);
        SplitResult result;
        // Parts beyond the end of partFiles get an empty path, which is how a test makes a part
        // without a file. Channels count from 1 along with the part names.
        for (int i = 0; i < partsToReturn; ++i)
            result.parts.push_back ({ "Part " + juce::String (i + 1), i + 1, i + 1, 48, 60, 4, -1,
                                      static_cast<size_t> (i) < partFiles.size() ? partFiles[static_cast<size_t> (i)].getFullPathName() : juce::String() });
        return result;
    }

    // The lock is needed because the worker may be appending while a test polls this from the
    // message thread.
    int splits() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return (int) voiceCounts.size();
    }

    // Returns the semitones as they are at the time of the call, so a test can change the
    // transform between two renderings.
    TransformChain partTransformChain (bool) override
    {
        TransformChain chain;
        chain.semitones = semitones;
        return chain;
    }

    SplitTransformState transformState() override { return transforms; }

    // Waits at the gate and then reads the file with the real loader, so a test can change
    // something while a card's notes are still on their way.
    NotePattern loadPartPattern (const juce::File& file) override
    {
        loadsMayFinish.wait (-1);
        return SplitHost::loadPartPattern (file);
    }

    // The two gates are manual-reset: once signalled they let all waiters through until reset.
    // splitStarted resets itself, so one successful wait uses up one start.
    juce::WaitableEvent loadsMayFinish { true }, splitsMayFinish { true }, splitStarted;
    std::atomic<int> analyses { 0 };
    std::vector<juce::File> partFiles;
    int semitones = 0;
    // Name, channel and number of notes. Bass has more notes, so index 1 is the default source
    // part where the note count decides.
    std::vector<SplitSourcePart> analysisParts { { "Piano", 1, 10 }, { "Bass", 2, 20 } };
    SplitTransformState transforms;
    SplitMode suggestedMode = SplitMode::byChannels;
    int partsToReturn = 2;
    // One entry per split in the order they ran, so back() is the latest. Guarded by lock.
    std::vector<int> voiceCounts, sourceParts, directions;
    mutable std::mutex lock;
};

// Owns a panel of a fixed size that stays hidden until show() is called, so a test can choose a
// source or a mode beforehand.
struct ShownPanel
{
    explicit ShownPanel (SplitHost& host, const CorvaneSettings* settings = nullptr) : panel (host, settings)
    {
        panel.setSize (500, 400);
    }
    void show()
    {
        // Without a place on the desktop the component would not count as showing, even when
        // visible.
        panel.addToDesktop (0);
        panel.setSize (500, 400);
        panel.setVisible (true);
    }
    SplitPanel panel;
};

// True for either text a finished split leaves. The text of an earlier split also matches, so a
// wait for a later one can test host.splits() as well.
bool settled (const SplitPanel& panel) { return panel.getStatusText().endsWith ("extracted") || panel.getStatusText() == "No parts found"; }

// The fake's analysis and split ignore the file, so it need not exist for them.
const juce::File source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("song.mid");
} // namespace

TEST (SplitPanel, AHiddenPanelWaitsForItsTabAndThenSplitsOnItsWorker)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.panel.setSourceFile (source, "Song");
    EXPECT_EQ (shown.panel.getStatusText(), "Select Split tab to extract");
    EXPECT_FALSE (shown.panel.isSplitScheduled());

    // Closed before the panel is shown, because showing it starts the split that was waiting.
    host.splitsMayFinish.reset();
    shown.show();
    EXPECT_EQ (shown.panel.getStatusText(), "Splitting...");
    // While the worker splits, the message thread stays free and says so.
    ASSERT_TRUE (pumpUntil ([&] { return host.splitStarted.wait (0); }));
    EXPECT_EQ (shown.panel.getStatusText(), "Pattern loading");
    host.splitsMayFinish.signal();
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    EXPECT_EQ (shown.panel.getStatusText(), "2 parts extracted");
    EXPECT_EQ (host.analyses.load(), 1);
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    // The card takes its channel's colour: channel 1 has the first of the five.
    EXPECT_EQ (shown.panel.getCard (0)->getColour().getARGB(), 0xffe06060u);
    EXPECT_EQ (shown.panel.getCard (0)->getNameText(), "Ch 1: Part 1");

    // Re-choosing the same file keeps the analysis.
    shown.panel.setSourceFile (source, "Song");
    // The status may still be the first split's, so the count of 2 proves that the second one ran.
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
    EXPECT_EQ (host.analyses.load(), 1);
}

TEST (SplitPanel, HelpSitsAtTheEndOfTheTabRowAndShowsTheSplitPageUntilThePanelHides)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    auto& panel = shown.panel;
    shown.show();
    // 500 - 6 - 22 = 472. After the resize to 420 the same sum gives 392.
    EXPECT_EQ (panel.getHelpButton().getBounds(), juce::Rectangle<int> (472, 6, 22, 22));
    EXPECT_LE (panel.getTransformPill().getRight(), panel.getHelpButton().getX()) << "the pill leaves the button room";
    EXPECT_EQ (panel.getHelpButton().getTooltip(), "Help");

    panel.getHelpButton().onClick();
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpOverlay(), HelpPages::buildSplitHelpPage()));
    EXPECT_EQ (panel.getHelpOverlay().getBounds(), panel.getLocalBounds());
    panel.setSize (420, 380);
    EXPECT_EQ (panel.getHelpOverlay().getBounds(), panel.getLocalBounds()) << "the card follows the panel's size";
    EXPECT_EQ (panel.getHelpButton().getX(), 392);

    panel.setVisible (false);
    EXPECT_FALSE (panel.getHelpOverlay().isVisible());
}

TEST (SplitPanel, TwoVoiceChangesInOneBurstGiveOneSplitWithTheLastValue)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setMode (SplitMode::byVoice);
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (host.splits(), 1);

    // Started after the first split has settled, so the count below covers the burst alone.
    ScopedLogCapture log;
    shown.panel.setVoiceCount (3);
    shown.panel.setVoiceCount (4);
    EXPECT_TRUE (shown.panel.isSplitScheduled());
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    // Let any second split that was wrongly queued arrive too.
    pumpUntil ([] { return false; }, 250);

    EXPECT_EQ (log.count ("split: extracted "), 1);
    ASSERT_EQ (host.splits(), 2);
    EXPECT_EQ (host.voiceCounts.back(), 4);
}

TEST (SplitPanel, ASplitWithoutPartsSaysSo)
{
    FakeSplitHost host;
    // No parts is a normal end of a split with its own text; a panel that stayed on a busy text
    // would time out here.
    host.partsToReturn = 0;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    EXPECT_EQ (shown.panel.getStatusText(), "No parts found");
    EXPECT_EQ (shown.panel.getNumCards(), 0);

    shown.panel.clearSource();
    EXPECT_EQ (shown.panel.getStatusText(), "");
}

// Guards against a race: a card's notes can arrive after the transforms changed and the cards were
// redrawn. The late notes must then be drawn with the transforms of now, not those in force when
// the load began.
TEST (SplitPanel, ACardLoadedAfterATransformChangeIsRenderedAgainWithTheCurrentTransforms)
{
    const auto folder = juce::File::createTempFile ("split-cards");
    // createTempFile only picks an unused name, so the folder still has to be made.
    ASSERT_TRUE (folder.createDirectory());
    FakeSplitHost host;
    // Writes one note per file, 60 in the first and 61 in the second, so the pitch shown tells
    // which card and which transform was used.
    for (int i = 0; i < 2; ++i)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (i + 1, 60 + i, (juce::uint8) 100).withTimeStamp (0));
        track.addEvent (juce::MidiMessage::noteOff (i + 1, 60 + i).withTimeStamp (480));
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        const auto file = folder.getChildFile ("part" + juce::String (i) + ".mid");
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
        host.partFiles.push_back (file);
    }
    host.semitones = 12;
    // Keeps the notes from arriving: the split can settle and the cards exist while their patterns
    // are still empty.
    host.loadsMayFinish.reset();

    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (shown.panel.getNumCards(), 2);

    // The first loads are still on their way when the transforms change.
    ScopedLogCapture log;
    host.semitones = 7;
    // Redraws while no card has notes yet. The loads that follow have to notice that a redraw came
    // in between.
    shown.panel.rerenderCards();
    host.loadsMayFinish.signal();
    const auto shows = [&] (int card, int note)
    {
        const auto& notes = shown.panel.getCard (card)->getPattern().notes;
        return notes.size() == 1 && notes[0].noteNumber == note;
    };
    // 60 + 7 = 67 and 61 + 7 = 68. Cards drawn with the old transform would show 72 and 73.
    ASSERT_TRUE (pumpUntil ([&] { return shows (0, 67) && shows (1, 68); }));
    // Gives a late redraw with old values time to arrive and spoil the result before it is checked
    // again.
    pumpUntil ([] { return false; }, 100);

    EXPECT_TRUE (shows (0, 67) && shows (1, 68));
    // The raw pattern keeps the file's own pitch. Each redraw starts from it, so transforms
    // replace one another: 67, not 60 + 12 + 7 = 79.
    EXPECT_EQ (shown.panel.getCard (0)->rawPattern.notes.at (0).noteNumber, 60);
    EXPECT_EQ (log.count ("split: thumb loaded after redraw, redrawing card"), 2);
    folder.deleteRecursively();
}

TEST (SplitPanel, MuteAndSoloCarryOverOnlyToASplitWithTheSameKey)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    // These callbacks are what the card's mute and solo buttons are wired to. The split below may
    // build new cards, so cards are fetched by index again each time.
    shown.panel.getCard (0)->onMute();
    shown.panel.getCard (1)->onSolo();

    shown.panel.setSourceFile (source, "Song"); // the same file and options: the same key
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    EXPECT_TRUE (shown.panel.getCard (0)->isMuted());
    EXPECT_TRUE (shown.panel.getCard (1)->isSoloed());

    // The mode is by channels and the same two parts come back, yet the changed voice count alone
    // makes another key and drops mute and solo.
    shown.panel.setVoiceCount (3);              // part of the key
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 3; }));
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    EXPECT_FALSE (shown.panel.getCard (0)->isMuted());
    EXPECT_FALSE (shown.panel.getCard (1)->isSoloed());
}

TEST (SplitPanel, TheFirstAnalysisPicksTheModeAndThePartWithTheMostNotesUntilAnotherIsChosen)
{
    FakeSplitHost host; // Piano has 10 notes, Bass 20
    host.suggestedMode = SplitMode::byVoice;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    EXPECT_EQ (shown.panel.getMode(), SplitMode::byVoice);
    EXPECT_EQ (shown.panel.getNumSourcePartChoices(), 2);
    // The split receives the part's index, not its channel: Bass is at 1.
    EXPECT_EQ (host.sourceParts, std::vector<int> { 1 });

    shown.panel.setSourcePart (0);
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
    EXPECT_EQ (host.sourceParts, (std::vector<int> { 1, 0 }));

    // Another mode takes its own default part: By Drums the channel-10 part.
    host.analysisParts = { { "Keys", 1, 30 }, { "Kit", 10, 5 } };
    shown.panel.setSourceFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("other.mid"), "Other");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 3; }));
    shown.panel.setMode (SplitMode::byDrums);
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 4; }));
    // The kit wins by its channel 10 although it has 5 notes against 30. Back in By Voice the note
    // count decides again and gives index 0.
    EXPECT_EQ (host.sourceParts.back(), 1);
    shown.panel.setMode (SplitMode::byVoice);
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 5; }));
    EXPECT_EQ (host.sourceParts.back(), 0);
}

namespace
{
// Writes files of one note and registers them with the host as the parts' files, in part order.
// The caller deletes the returned folder.
juce::File writeOneNoteFiles (FakeSplitHost& host, int count)
{
    const auto folder = juce::File::createTempFile ("split-parts");
    folder.createDirectory();
    for (int i = 0; i < count; ++i)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (0));
        track.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (480));
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        const auto file = folder.getChildFile ("part" + juce::String (i) + ".mid");
        // The stream is closed at the end of each pass, so the file is complete on disk before a
        // card can load it.
        juce::FileOutputStream out (file);
        midi.writeTo (out);
        host.partFiles.push_back (file);
    }
    return folder;
}
} // namespace

TEST (SplitPanel, TheVoiceCountAndOrderComeFromTheSettingsAndAreWrittenBack)
{
    const auto folder = juce::File::createTempFile ("split-settings");
    ASSERT_TRUE (folder.createDirectory());
    CorvaneSettings settings (folder);
    BrowseSettings::setBrowseSplitVoiceCount (settings, 4);
    BrowseSettings::setBrowseSplitVoiceDirection (settings, "PitchRange");
    {
        FakeSplitHost host;
        host.suggestedMode = SplitMode::byVoice;
        ShownPanel shown (host, &settings);
        EXPECT_EQ (shown.panel.getVoiceCount(), 4);
        // The menu's order counts from 1 and the split's direction from 0: "PitchRange" is order 3
        // and direction 2, "TopDown" is order 2 and direction 1.
        EXPECT_EQ (shown.panel.getVoiceOrder(), 3);
        shown.show();
        shown.panel.setSourceFile (source, "Song");
        ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
        EXPECT_EQ (host.directions.back(), 2);

        shown.panel.setVoiceOrder (2);
        shown.panel.setVoiceCount (5);
        // Both changes above end up in a single split, so the count goes from 1 to 2 and the last
        // entries hold both new values.
        ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
        EXPECT_EQ (host.directions.back(), 1);
        EXPECT_EQ (host.voiceCounts.back(), 5);
    }
    // Read after the panel is gone, so the values must have reached the settings and not just the
    // panel.
    EXPECT_EQ (BrowseSettings::getBrowseSplitVoiceDirection (settings), "TopDown");
    EXPECT_EQ (BrowseSettings::getBrowseSplitVoiceCount (settings), 5);

    BrowseSettings::setBrowseSplitVoiceDirection (settings, "Sideways");
    FakeSplitHost host;
    SplitPanel panel (host, &settings);
    // A stored name that is not known falls back to the first order.
    EXPECT_EQ (panel.getVoiceOrder(), 1);
    folder.deleteRecursively();
}

TEST (SplitPanel, SelectingPartsShowsTheBarDragsOnlyTheirFilesAndSurvivesASplitWithTheSameCount)
{
    FakeSplitHost host;
    host.partsToReturn = 3;
    const auto folder = writeOneNoteFiles (host, 2); // the third part has no file
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (shown.panel.getNumCards(), 3);
    EXPECT_FALSE (shown.panel.isSelectionBarVisible());

    for (int i : { 1, 2 })
        shown.panel.getCard (i)->onSelectToggle();
    EXPECT_TRUE (shown.panel.isSelectionBarVisible());
    EXPECT_EQ (shown.panel.getSelectedLabelText(), "Selected (2)");
    // Card 2 is selected but has no file, so the drag holds just the second part's file and no
    // empty path.
    EXPECT_EQ (shown.panel.collectDragFiles(), juce::StringArray (host.partFiles[1].getFullPathName()));

    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel) && host.splits() == 2; }));
    // Selection is kept by position: after a split with three parts again, cards 1 and 2 are
    // selected and card 0 is not.
    EXPECT_FALSE (shown.panel.getCard (0)->isSelected());
    EXPECT_TRUE (shown.panel.getCard (1)->isSelected() && shown.panel.getCard (2)->isSelected());

    shown.panel.deselectAll();
    EXPECT_EQ (shown.panel.getNumSelected(), 0);
    EXPECT_FALSE (shown.panel.isSelectionBarVisible());
    folder.deleteRecursively();
}

TEST (SplitPanel, ACardClickSelectsButADragDoesNot)
{
    SplitPartRecord part;
    part.name = "Lead";
    SplitChannelCard card (part, SplitMode::byChannels);
    card.setBounds (0, 0, 300, 120);
    int toggles = 0;
    card.onSelectToggle = [&] { ++toggles; };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds an event for a pointer position with the press fixed at (10, 10), so the card can
    // measure how far the pointer moved.
    const auto at = [&] (float x, float y)
    {
        return juce::MouseEvent (source, { x, y }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &card, &card, juce::Time(),
                                 { 10.0f, 10.0f }, juce::Time(), 1, false);
    };
    // A release counts as a click while the distance from the press is under 5. Moves of 4 and of
    // (3, 3.9), about 4.92, toggle; moves of 5 and of (3, 4), exactly 5, do not. The expected
    // number is a running total.
    const struct { float x, y; int toggles; } releases[] { { 14.0f, 10.0f, 1 }, { 15.0f, 10.0f, 1 }, { 13.0f, 13.9f, 2 }, { 13.0f, 14.0f, 2 } };
    for (const auto& r : releases)
    {
        card.mouseDown (at (10.0f, 10.0f));
        card.mouseUp (at (r.x, r.y));
        EXPECT_EQ (toggles, r.toggles) << r.x << "," << r.y;
    }
}

TEST (SplitPanel, ASwitchedOnTransformTurnsApplyOnAndAsksTheWindow)
{
    FakeSplitHost host;
    SplitPanel panel (host);
    std::vector<std::pair<SplitTransformPill::Transform, bool>> asked;
    panel.onTransformToggled = [&] (SplitTransformPill::Transform t, bool on) { asked.emplace_back (t, on); };
    auto& pill = panel.getTransformPill();
    // Apply starts off and groove is the one transform that is on, so the first click switches
    // something off and the second switches something on.
    pill.setApplyOn (false);
    pill.setTransformStates ("C", false, true, false, false);

    // The callback gets the state that is asked for, the opposite of the one shown: groove was on,
    // so false is sent.
    pill.onTransformClicked (SplitTransformPill::Transform::groove);     // on -> off: apply stays off
    EXPECT_FALSE (pill.isApplyOn());
    pill.onTransformClicked (SplitTransformPill::Transform::chordFit);   // off -> on
    EXPECT_TRUE (pill.isApplyOn());
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[0], std::make_pair (SplitTransformPill::Transform::groove, false));
    EXPECT_EQ (asked[1], std::make_pair (SplitTransformPill::Transform::chordFit, true));
}

TEST (SplitPanel, ThePillShowsTheHostsTransformsOnlyWhileThePanelShows)
{
    FakeSplitHost host;
    // The key label, then key, groove and chord fit in the order of the pill's segments 1 to 3.
    host.transforms = { "Dmin", true, false, true, false };
    ShownPanel shown (host);
    auto& pill = shown.panel.getTransformPill();
    shown.panel.refreshTransformPill();
    EXPECT_FALSE (pill.isSegmentOn (1)); // hidden: not asked

    shown.show();
    EXPECT_EQ (pill.getSegmentLabel (1), "Key Dmin");
    EXPECT_TRUE (pill.isSegmentOn (1));
    EXPECT_FALSE (pill.isSegmentOn (2));
    EXPECT_TRUE (pill.isSegmentOn (3));

    // A click asks the window, and the pill shows what the window then holds.
    shown.panel.onTransformToggled = [&] (SplitTransformPill::Transform, bool on) { host.transforms.grooveOn = on; };
    pill.onTransformClicked (SplitTransformPill::Transform::groove);
    EXPECT_TRUE (pill.isSegmentOn (2));
    shown.panel.onTransformToggled = nullptr; // the window refuses
    pill.onTransformClicked (SplitTransformPill::Transform::chordFit);
    // Nobody took the wish, so the host still has chord fit on and the pill shows that instead of
    // switching by itself.
    EXPECT_TRUE (pill.isSegmentOn (3));
}

TEST (SplitPanel, TheSourceThumbnailShowsTheStoredLoopRegionAndSnapsToBeats)
{
    FakeSplitHost host;
    host.partsToReturn = 0;
    ShownPanel shown (host);
    std::map<juce::String, std::pair<double, double>> regions { { source.getFullPathName(), { 0.25, 0.5 } } };
    // An empty optional means that the file has no stored region.
    shown.panel.loopRegionFor = [&] (const juce::String& path) -> std::optional<std::pair<double, double>>
    {
        auto it = regions.find (path);
        return it == regions.end() ? std::nullopt : std::optional<std::pair<double, double>> (it->second);
    };
    auto& thumb = shown.panel.getSourceThumbnail();
    shown.panel.setSourceFile (source, "Song");
    EXPECT_TRUE (thumb.isSelectionVisible());
    EXPECT_DOUBLE_EQ (thumb.getSelectionStart(), 0.25);
    EXPECT_DOUBLE_EQ (thumb.getSelectionEnd(), 0.5);

    regions.clear();
    // The panel is not told when regions change elsewhere; it asks again on this call. Without a
    // region the selection hides and its end returns to 1.0, the whole length.
    shown.panel.refreshThumbnailLoopRegion();
    EXPECT_FALSE (thumb.isSelectionVisible());
    EXPECT_DOUBLE_EQ (thumb.getSelectionEnd(), 1.0);

    // No notes yet: edges stay where they are.
    ASSERT_TRUE (thumb.snapPosition);
    EXPECT_DOUBLE_EQ (thumb.snapPosition (0.3), 0.3);
}

TEST (SplitPanel, ListViewShowsRowsUnderAHeaderAndANarrowToolbarDropsItsTexts)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    shown.show();
    shown.panel.setSourceFile (source, "Song");
    ASSERT_TRUE (pumpUntil ([&] { return settled (shown.panel); }));
    ASSERT_EQ (shown.panel.getNumCards(), 2);
    // List view, mode 1, is what a new panel starts with; mode 0 shows cards, which have no header
    // row above them.
    EXPECT_EQ (shown.panel.getViewMode(), 1);
    EXPECT_TRUE (shown.panel.getCard (0)->isListMode());
    EXPECT_EQ (shown.panel.getCard (0)->getY(), 20); // under the header

    shown.panel.setViewMode (0);
    EXPECT_FALSE (shown.panel.getCard (1)->isListMode());
    EXPECT_EQ (shown.panel.getCard (0)->getY(), 0);
    EXPECT_FALSE (shown.panel.isToolbarCompact());

    shown.panel.setSize (260, 400);
    EXPECT_TRUE (shown.panel.isToolbarCompact());
    // Widening again must bring the texts back, so the compact state has to be worked out at each
    // resize.
    shown.panel.setSize (500, 400);
    EXPECT_FALSE (shown.panel.isToolbarCompact());
}
TEST (SplitPanel, ANarrowPanelGivesTheModeTabsTheirOwnRow)
{
    FakeSplitHost host;
    ShownPanel shown (host);
    auto& panel = shown.panel;
    const auto font = makeUiFont (11.0f, juce::Font::bold);
    struct Case
    {
        int width;
        bool ownRow;
    };
    // 296 cannot hold the tabs and the transform pill side by side, so the pill moves below the
    // tabs; at 880 they share a row. The height of 362 is the same for both, so width alone
    // decides.
    for (const auto c : { Case { 296, true }, Case { 880, false } })
    {
        SCOPED_TRACE (c.width);
        panel.setSize (c.width, 362);
        std::vector<SplitPanel::ModeTab*> tabs;
        // Collects the tabs from the panel's children; tabs[0] and tabs[2] below follow the order
        // in which they were added.
        for (auto* child : panel.getChildren())
            if (auto* tab = dynamic_cast<SplitPanel::ModeTab*> (child))
                tabs.push_back (tab);
        ASSERT_EQ (tabs.size(), 3u);
        for (auto* tab : tabs)
        {
            // Measured with a bold font of size 11: no tab may be narrower than its own text,
            // whichever way the rows are arranged.
            EXPECT_GE ((float) tab->getWidth(), font.getStringWidthFloat (tab->getText())) << tab->getText();
            EXPECT_LE (tab->getRight(), panel.getHelpButton().getX());
        }
        const auto pill = panel.getTransformPill().getBounds();
        EXPECT_EQ (pill.getY() >= tabs[0]->getBottom(), c.ownRow);
        EXPECT_LE (pill.getRight(), panel.getHelpButton().getX());
        EXPECT_FALSE (pill.intersects (tabs[2]->getBounds()));
    }
}
