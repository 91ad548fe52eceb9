// Listening in the Split panel: the source, one part and the live mix
// through the host's audition, mute and solo around a running mix, the
// instruments of the output channels, the parts' output channels and the
// panel's playing states following the audition.

#include "ui/variations/split/preview/RecordingSplitHost.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace split_panel_preview_test
{
using namespace split_test;
using corvane::test::pumpUntil;

/** Parts of 16, 6 and 4 beats (loops of 16, 8 and 4) on channels 1, 2 and
    10, the source file and a mix file, in a folder of their own. */
struct Song
{
    // Writes the files and fills the fake host before a panel sees it. The folder has to be
    // created first, because createTempFile only picks an unused name.
    Song()
    {
        folder.createDirectory();
        const struct
        {
            const char* name;
            double beats;
            int channel;
        } made[] = { { "Piano", 16.0, 1 }, { "Bass", 6.0, 2 }, { "Drums", 4.0, 10 } };
        for (const auto& m : made)
        {
            const auto file = writeNoteFile (folder.getChildFile (juce::String (m.name) + ".mid"), m.beats, m.channel);
            host.parts.push_back ({ m.name, m.channel, m.channel, file.getFullPathName() });
            // The last value is the part's own program; -1 means it has none, so automatic
            // instruments have only names to go by here.
            host.sourceParts.push_back ({ m.name, m.channel, 4, -1 });
        }
        writeNoteFile (source, 16.0);
        // The file the fake host hands back for a mix. Tests compare its path with the audition's
        // to tell a mix from a single part.
        host.mixResult = writeNoteFile (folder.getChildFile ("mix.mid"), 16.0);
    }
    ~Song() { folder.deleteRecursively(); }

    juce::String partPath (int i) const { return host.parts[(size_t) i].path; }
    // Keeps the order of the indices, and StringArray comparison depends on order, so these checks
    // also fix the order in which parts reach the mix.
    juce::StringArray paths (std::initializer_list<int> indices) const
    {
        juce::StringArray list;
        for (auto i : indices)
            list.add (partPath (i));
        return list;
    }

    // Must stay above source, whose initialiser reads it: members are initialised in the order of
    // their declaration.
    juce::File folder = juce::File::createTempFile ("split-preview");
    juce::File source = folder.getChildFile ("song.mid");
    RecordingSplitHost host;
};

// Starts each test from a panel that has finished its first split and shows three cards: 0 is
// Piano, 1 is Bass, 2 is Drums. Tests act through the cards' callbacks and read the outcome from
// the recording host.
struct Listening : ::testing::Test
{
    void SetUp() override
    {
        shown = std::make_unique<ShownSplitPanel> (song.host, song.source, settings.get());
        // The number goes up with the splits a test causes: 1 for this first one, then 2 and 3
        // after later changes. A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE (shown->settle (1, song.host));
        ASSERT_EQ (panel().getNumCards(), 3);
    }
    void TearDown() override
    {
        // The panel goes first, since it was built on the host and the settings, which are still
        // alive at this point.
        shown.reset();
        settingsFolder.deleteRecursively();
    }

    SplitPanel& panel() { return shown->panel; }
    // Dereferences without a check; this relies on SetUp having confirmed three cards, so i must
    // be 0 to 2.
    SplitChannelCard& card (int i) { return *panel().getCard (i); }
    // Needs at least one recorded audition, as back() on an empty list is undefined. Tests call it
    // anew after each action instead of keeping the reference.
    const SplitAuditionRequest& lastAudition() const { return song.host.auditions.back(); }

    // Declared first so that it is destroyed last, after the settings and the panel that use it.
    Song song;
    juce::File settingsFolder = juce::File::createTempFile ("split-preview-settings");
    // The lambda creates the folder before the settings object is built on it, and reads
    // settingsFolder, which therefore has to be declared above.
    std::unique_ptr<CorvaneSettings> settings = [this]
    {
        settingsFolder.createDirectory();
        return std::make_unique<CorvaneSettings> (settingsFolder);
    }();
    std::unique_ptr<ShownSplitPanel> shown;
};

TEST_F (Listening, MutingEveryPartDisablesPlayAllAndASoloMakesOnlyThatPartAudible)
{
    auto& playAll = panel().getPlayAllButton();
    EXPECT_EQ (playAll.getButtonText(), "Play all (3)");
    EXPECT_TRUE (playAll.isEnabled());

    // onMute is a toggle, so one call per card from the unmuted start leaves all three muted.
    for (int i = 0; i < 3; ++i)
        card (i).onMute();
    EXPECT_EQ (playAll.getButtonText(), "Play all (0)");
    EXPECT_FALSE (playAll.isEnabled());
    EXPECT_TRUE (card (0).isMuted());
    EXPECT_FLOAT_EQ (card (0).getAlpha(), 0.4f);
    EXPECT_EQ (card (0).getNameColour().getARGB(), 0xff8a8a8au);

    // A solo outweighs every mute, and silences the other parts.
    card (1).onSolo();
    // Card 1 is still muted here as well, yet counts as audible and gets full opacity: while a
    // solo is set, the mute bits are not consulted.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel().isPartAudible (i), i == 1) << i;
        EXPECT_FLOAT_EQ (card (i).getAlpha(), i == 1 ? 1.0f : 0.4f) << i;
        EXPECT_EQ (card (i).getNameColour().getARGB(), i == 1 ? 0xffe8e8e8u : 0xff8a8a8au) << i;
    }
    EXPECT_EQ (playAll.getButtonText(), "Play all (1)");
    EXPECT_TRUE (card (1).isSoloed());
}

TEST_F (Listening, TheMixPlaysTheAudiblePartsAndAChangeRestartsItWhereTheLongestLoopAllows)
{
    // A first start passes the host's sync mode on as startMode. The restart further down has to
    // ignore it and use 0.
    song.host.syncMode = 2;
    panel().playAllClicked();
    ASSERT_EQ (song.host.mixes.size(), 1u);
    EXPECT_EQ (song.host.mixes[0], song.paths ({ 0, 1, 2 }));
    EXPECT_EQ (song.host.mixSources[0], song.source);
    ASSERT_EQ (song.host.auditions.size(), 1u);
    EXPECT_EQ (lastAudition().path, song.host.mixResult.getFullPathName());
    EXPECT_EQ (lastAudition().startFraction, 0.0);
    EXPECT_EQ (lastAudition().startMode, 2);
    EXPECT_FALSE (lastAudition().resume);
    EXPECT_FALSE (lastAudition().barAlignedLoop);
    EXPECT_TRUE (panel().isMixPlaying());
    EXPECT_EQ (panel().getPlayAllButton().getButtonText(), "Stop all (3)");
    EXPECT_TRUE (panel().getPlayAllButton().getToggleState());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (card (i).isPlaying()) << i;

    // A 32-beat mix clip at beat 18; with the 16-beat part still audible the
    // mix goes on at beat 2 of 16, at once.
    song.host.state = { true, false, song.host.mixResult.getFullPathName(), 0.5625, 32.0 };
    // The mute alone triggers the new mix, without another click on the button. 0.5625 of 32 beats
    // is beat 18, and 18 folded into 16 leaves 2, so the start is 2/16 = 0.125.
    card (2).onMute();
    ASSERT_EQ (song.host.mixes.size(), 2u);
    EXPECT_EQ (song.host.mixes[1], song.paths ({ 0, 1 }));
    ASSERT_EQ (song.host.auditions.size(), 2u);
    EXPECT_DOUBLE_EQ (lastAudition().startFraction, 0.125);
    EXPECT_EQ (lastAudition().startMode, 0);
    EXPECT_TRUE (lastAudition().resume);
    EXPECT_FALSE (card (2).isPlaying());

    // Without the 16-beat part the longest loop is 8: beat 18 is beat 2 of 8.
    card (0).onMute();
    // Only Bass is left. Its 6 beats round up to two bars of 4, a loop of 8, so the start is 2/8 =
    // 0.25. The fake host still reports beat 18, as the test has not changed its state.
    EXPECT_DOUBLE_EQ (lastAudition().startFraction, 0.25);
    // Both restarts replaced the running audition directly; a stop in between would show up here.
    EXPECT_EQ (song.host.stops, 0);
}

TEST_F (Listening, ClickingTheOnlySoundingCardStopsTheMixAndASilentCardJoinsIt)
{
    // With one solo set, the mix consists of card 0 alone, though no part is muted.
    card (0).onSolo();
    panel().playAllClicked();
    ASSERT_TRUE (panel().isMixPlaying());
    ASSERT_EQ (song.host.auditions.size(), 1u);

    // In solo mode a silent card joins by its solo bit.
    card (2).onPlay();
    EXPECT_TRUE (card (2).isSoloed());
    EXPECT_EQ (song.host.mixes.back(), song.paths ({ 0, 2 }));
    EXPECT_EQ (song.host.auditions.size(), 2u);

    card (2).onPlay();  // two sound: this one leaves
    EXPECT_FALSE (card (2).isSoloed());
    EXPECT_EQ (song.host.auditions.size(), 3u);

    // Taking out the last part would leave a mix without parts, so the click stops playback and
    // leaves the solo bit as it was.
    card (0).onPlay();  // the last one left: the mix stops instead
    EXPECT_EQ (song.host.stops, 1);
    EXPECT_FALSE (panel().isMixPlaying());
    EXPECT_TRUE (card (0).isSoloed());
    // Still three: the stop must not request one more audition.
    EXPECT_EQ (song.host.auditions.size(), 3u);
    EXPECT_FALSE (card (0).isPlaying());
}

TEST_F (Listening, MutingTheLastAudiblePartKeepsTheStopStateUntilAPartReturns)
{
    // Leaves Piano as the one audible part, so that muting it below empties a running mix.
    card (1).onMute();
    card (2).onMute();
    panel().playAllClicked();
    ASSERT_TRUE (panel().isMixPlaying());

    song.host.state = { true, false, song.host.mixResult.getFullPathName(), 0.5, 32.0 };
    card (0).onMute();
    EXPECT_EQ (song.host.stops, 1);
    // The mix mode outlives the sound: the host was stopped, but the panel still counts as playing
    // the mix. The button stays enabled at zero parts, unlike "Play all (0)", because it is the
    // way out of this mode.
    EXPECT_TRUE (panel().isMixPlaying());
    EXPECT_EQ (panel().getPlayAllButton().getButtonText(), "Stop all (0)");
    EXPECT_TRUE (panel().getPlayAllButton().isEnabled());
    EXPECT_EQ (song.host.auditions.size(), 1u);

    // Playback stopped, so the returning part starts the mix from its start.
    card (1).onMute();
    // Unmuting was enough to start a new audition, since the mix mode was still on.
    ASSERT_EQ (song.host.auditions.size(), 2u);
    EXPECT_EQ (lastAudition().startFraction, 0.0);
    EXPECT_EQ (song.host.mixes.back(), juce::StringArray (song.partPath (1)));

    // Now the click leaves the mode, which adds the second stop. The count in the label stays at 1
    // because the mutes are untouched.
    panel().playAllClicked();
    EXPECT_EQ (song.host.stops, 2);
    EXPECT_FALSE (panel().isMixPlaying());
    EXPECT_EQ (panel().getPlayAllButton().getButtonText(), "Play all (1)");
}

TEST_F (Listening, AFailedMixSaysSoAndLeavesNothingPlaying)
{
    // Points the host at a path where no file exists. The panel has to notice this before it asks
    // for an audition.
    song.host.mixResult = song.folder.getChildFile ("never-written.mid");
    panel().playAllClicked();
    EXPECT_EQ (panel().getStatusText(), "Mix preview failed");
    EXPECT_FALSE (panel().isMixPlaying());
    EXPECT_TRUE (song.host.auditions.empty());
    EXPECT_EQ (song.host.stops, 0);  // nothing of the panel was playing
}

TEST_F (Listening, ACardPlaysAloneWithItsLoopAndItsPlayheadHidesPastItsLoop)
{
    song.host.syncMode = 1;
    card (1).onPlay();
    ASSERT_EQ (song.host.auditions.size(), 1u);
    EXPECT_EQ (lastAudition().path, song.partPath (1));
    EXPECT_EQ (lastAudition().startMode, 1);
    // A single part plays its full range, 0 to 1, without bar alignment; the source preview asks
    // for bar alignment instead.
    EXPECT_FALSE (lastAudition().barAlignedLoop);
    EXPECT_EQ (lastAudition().loopStart, 0.0);
    EXPECT_EQ (lastAudition().loopEnd, 1.0);
    EXPECT_EQ (panel().getPlayingCard(), &card (1));
    EXPECT_TRUE (card (1).isPlaying());
    EXPECT_FALSE (card (0).isPlaying());

    // Another card replaces it without a stop; a second click stops.
    card (0).onPlay();
    // A new audition takes the place of the old one in the host, so switching cards must not send
    // a stop that would cut in between.
    EXPECT_EQ (song.host.stops, 0);
    EXPECT_FALSE (card (1).isPlaying());
    card (0).onPlay();
    EXPECT_EQ (song.host.stops, 1);
    EXPECT_EQ (panel().getPlayingCard(), nullptr);
    EXPECT_FALSE (card (0).isPlaying());

    // Loops of 16, 8 and 4 beats at mix position 6.
    panel().updateCardPlayheads (6.0);
    // The fraction is position over the card's own loop: 6/16 = 0.375 here and 6/8 = 0.75 for
    // Bass. Beat 6 lies past the 4 beats of Drums, which gives a negative value, the sign for a
    // hidden playhead.
    EXPECT_FLOAT_EQ (card (0).getPlayhead(), 6.0f / 16.0f);
    EXPECT_FLOAT_EQ (card (1).getPlayhead(), 0.75f);
    EXPECT_LT (card (2).getPlayhead(), 0.0f);
    panel().updateCardPlayheads (9.0);
    // Beat 9 is past the loop of 8. The playhead hides and does not wrap round to beat 1.
    EXPECT_LT (card (1).getPlayhead(), 0.0f);
    EXPECT_DOUBLE_EQ (panel().longestAudibleLoopBeats(), 16.0);
}

TEST_F (Listening, PreviewsPlayWithTheAdaptedChainOnlyWhileApplyIsOnAndSayWhatItHolds)
{
    // Both effects are on in the host's chain, so whatever is missing from an audition was taken
    // out by the panel.
    song.host.liveChain.groove.enabled = true;
    song.host.liveChain.chordFit.enabled = true;
    song.host.sourceKey = "A minor";
    // Has to exist before the first play, since the log lines counted below are written when a
    // card starts.
    corvane::test::ScopedLogCapture log;

    card (2).onPlay();  // channel 10: a drum part
    EXPECT_TRUE (lastAudition().chain.groove.enabled);
    // Chord fit is dropped for a drum part, while groove stays. The same chain keeps chord fit for
    // Piano below.
    EXPECT_FALSE (lastAudition().chain.chordFit.enabled);
    card (0).onPlay();
    EXPECT_TRUE (lastAudition().chain.chordFit.enabled);
    EXPECT_EQ (log.count ("split: preview chain apply=1 drum=1 keyShift=0 groove=1 chordFit=0 sourceKey='A minor'"), 1);
    EXPECT_EQ (log.count ("split: preview chain apply=1 drum=0 keyShift=0 groove=1 chordFit=1 sourceKey='A minor'"), 1);

    // The host's chain still has both effects enabled. With Apply off, the audition gets an
    // inactive chain all the same.
    panel().getTransformPill().setApplyOn (false);
    card (1).onPlay();
    EXPECT_FALSE (lastAudition().chain.isActive());
    EXPECT_EQ (log.count ("split: preview chain apply=0 drum=0 keyShift=0 groove=0 chordFit=0"), 1);
}

TEST_F (Listening, PlayingStatesEndWhenTheAuditionEndsOrAnotherFilePlays)
{
    panel().playAllClicked();
    // The host reports nothing playing both before a start takes hold and after an end. The panel
    // must tell the two apart, or this early tick would clear a preview that has only just been
    // asked for.
    panel().onSplitPlaybackTick();  // not yet playing: nothing ends
    EXPECT_TRUE (panel().isMixPlaying());

    song.host.state = { true, false, song.host.mixResult.getFullPathName(), 0.25, 16.0 };
    panel().onSplitPlaybackTick();
    EXPECT_FLOAT_EQ (card (0).getPlayhead(), 0.25f);   // beat 4 of its 16
    EXPECT_FLOAT_EQ (card (2).getPlayhead(), 1.0f);    // beat 4 of its 4

    // The same idle state as before the start, but the mix has been seen playing in between, so
    // this time it means the end.
    song.host.state = {};
    panel().onSplitPlaybackTick();
    EXPECT_FALSE (panel().isMixPlaying());
    EXPECT_LT (card (0).getPlayhead(), 0.0f);
    EXPECT_FALSE (card (0).isPlaying());

    card (1).onPlay();
    song.host.state = { true, false, song.partPath (1), 0.5, 8.0 };
    panel().onSplitPlaybackTick();
    EXPECT_FLOAT_EQ (card (1).getPlayhead(), 0.5f);
    // Something is playing, but its path is not the card's. The panel compares paths, so a foreign
    // file ends the card's state just as silence does.
    song.host.state = { true, false, "/elsewhere/other.mid", 0.1, 8.0 };
    panel().onSplitPlaybackTick();
    EXPECT_EQ (panel().getPlayingCard(), nullptr);
    EXPECT_FALSE (card (1).isPlaying());
    EXPECT_EQ (song.host.stops, 0);  // it ended by itself: nothing to stop
}

TEST_F (Listening, APreviewTheBuiltInSoundCannotPlayShowsNoStopButton)
{
    // Each kind of preview, pressed while the built-in synthesiser failed to
    // open: the audition never starts, so nothing may look as if it played.
    const std::pair<const char*, std::function<void()>> presses[] = {
        { "a card", [this] { card (1).onPlay(); } },
        { "the mix", [this] { panel().playAllClicked(); } },
    };
    for (const auto& [what, press] : presses)
    {
        // Clears the unheard flag left by the previous round, so that the second press starts from
        // an idle host too.
        song.host.state = {};
        press();
        panel().onSplitPlaybackTick();
        EXPECT_TRUE (card (1).isPlaying() || panel().isMixPlaying()) << what << ": waits while the start is on its way";

        // This flag is what sets a failed start apart from a pending one: the state is otherwise
        // as idle as on the tick before, which kept the preview waiting.
        song.host.state.unheard = true;
        panel().onSplitPlaybackTick();
        EXPECT_EQ (panel().getPlayingCard(), nullptr) << what;
        EXPECT_FALSE (panel().isMixPlaying()) << what;
        for (int i = 0; i < panel().getNumCards(); ++i)
            EXPECT_FALSE (card (i).isPlaying()) << what << ", card " << i;
    }
}

TEST_F (Listening, TheSourcePlaysWithItsStoredLoopAndAMissingSourceFails)
{
    // Stands in for the stored loops: a pair of start and end as fractions of the file, or nothing
    // for other paths. The values 0.25 and 0.5 have to arrive unchanged in the audition.
    panel().loopRegionFor = [&] (const juce::String& path) -> std::optional<std::pair<double, double>>
    {
        if (path == song.source.getFullPathName())
            return std::make_pair (0.25, 0.5);
        return std::nullopt;
    };
    // Reads the entries afresh on each call, because their ids and enabled states change with
    // playback and with the file. A disabled marker gets " off" appended, so one comparison covers
    // both.
    const auto markerIds = [&]
    {
        juce::StringArray ids;
        for (const auto& m : panel().getSourceThumbnail().getGutter().getEntries())
            ids.add (m.id + (m.enabled ? "" : " off"));
        return ids;
    };
    EXPECT_EQ (markerIds(), juce::StringArray ({ "play", "expand", "drag" }));

    // Gives the source something to replace, for the checks on the card and on the stop count
    // below.
    card (0).onPlay();
    ASSERT_TRUE (panel().startOriginalPreview());
    EXPECT_EQ (lastAudition().path, song.source.getFullPathName());
    EXPECT_TRUE (lastAudition().barAlignedLoop);
    EXPECT_EQ (lastAudition().loopStart, 0.25);
    EXPECT_EQ (lastAudition().loopEnd, 0.5);
    EXPECT_TRUE (panel().isSourcePreviewPlaying());
    EXPECT_TRUE (panel().getSourceThumbnail().getGutter().isPlaying());
    EXPECT_EQ (markerIds(), juce::StringArray ({ "stop", "expand", "drag" }));
    // The source replaced the card without a stop, and the card no longer shows as playing.
    EXPECT_EQ (song.host.stops, 0);
    EXPECT_FALSE (card (0).isPlaying());

    // Entry 0 is the play marker, which has become "stop", so clicking it ends the preview.
    panel().getSourceThumbnail().getGutter().getEntries()[0].onClick();
    EXPECT_EQ (song.host.stops, 1);
    EXPECT_FALSE (panel().isSourcePreviewPlaying());
    EXPECT_FALSE (panel().getSourceThumbnail().getGutter().isAnimating());
    EXPECT_EQ (markerIds()[0], "play");

    // The panel still holds the path, so the missing file is found only when the preview is
    // started.
    song.source.deleteFile();
    const auto before = song.host.auditions.size();
    EXPECT_FALSE (panel().startOriginalPreview());
    EXPECT_EQ (panel().getStatusText(), "Original preview failed");
    // The count from before the attempt shows that no audition was requested for a file that is
    // gone.
    EXPECT_EQ (song.host.auditions.size(), before);
    EXPECT_EQ (markerIds(), juce::StringArray ({ "play off", "expand off", "drag off" }));
}

TEST_F (Listening, TheSourceOpensInThePianoRollOnceItsNotesAreLoaded)
{
    std::vector<std::pair<juce::String, size_t>> opened;
    // Records the name and the number of notes, enough to prove that the loaded pattern was handed
    // over.
    panel().onOpenPianoRoll = [&] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                   const ThumbLoopAccessor&, const TransformChain&)
    {
        EXPECT_EQ (file, song.source);
        opened.emplace_back (name, pattern.notes.size());
    };
    panel().openSourceInPianoRoll();
    EXPECT_TRUE (opened.empty());  // this split brought no source notes

    // Source notes arrive with a split, so adding them to the host is not enough: setting the
    // source again starts a second split, and the test waits for it before clicking.
    song.host.sourceNotes.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    panel().setSourceFile (song.source, "Song");
    ASSERT_TRUE (shown->settle (2, song.host));
    // Entry 1 is "expand", between "play" and "drag".
    panel().getSourceThumbnail().getGutter().getEntries()[1].onClick();
    ASSERT_EQ (opened.size(), 1u);
    // The name comes from the file, song.mid without its extension, and not from the "Song" passed
    // to setSourceFile.
    EXPECT_EQ (opened[0], std::make_pair (juce::String ("song"), (size_t) 1));
}

// One menu the panel asked for, kept with its callback so that a test can answer it later, more
// than once, or after the panel is gone.
struct ShownMenu
{
    juce::StringArray texts;
    juce::Component* target = nullptr;
    std::function<void (int)> chosen;
};

// Replaces the panel's way of showing menus, so that no real popup opens and nothing waits for a
// user. The list is captured by reference and must be alive whenever the panel opens a menu.
void captureMenus (SplitPanel& panel, std::vector<ShownMenu>& menus)
{
    panel.showMenu = [&menus] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> chosen)
    {
        ShownMenu shown;
        // Collects top-level texts only, so for the instrument menu index 0 is Auto and the
        // families follow.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            shown.texts.add (it.getItem().text);
        shown.target = &target;
        shown.chosen = std::move (chosen);
        menus.push_back (std::move (shown));
    };
}

TEST_F (Listening, TheInstrumentMenuStoresThePickForTheChannelAndTellsTheSynthesiserWhilePlaying)
{
    std::vector<ShownMenu> menus;
    captureMenus (panel(), menus);
    EXPECT_EQ (card (1).getInstrumentText(), "Auto");

    card (1).onInstrument();
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].target, &card (1).getInstrumentButton());
    EXPECT_EQ (menus[0].texts[0], "Auto (File)");
    // Id 34 is program 33, and Bass plays on channel 2, so the value lands at index 1 of the
    // table. It also has to reach the settings at once, without an extra save by the test.
    menus[0].chosen (34);  // "034 - Electric Bass (finger)"
    EXPECT_EQ (panel().getChannelInstruments()[1], 33);
    EXPECT_EQ (card (1).getInstrumentText(), "Electric Bass (finger)");
    EXPECT_EQ (BrowseSettings::getBrowseSplitInstruments (*settings)[1], 33);
    EXPECT_TRUE (song.host.synthPrograms.empty());  // nothing plays

    // Channel 10 chooses from the same 128 programs; while a card plays the
    // synthesiser gets the whole table at once.
    card (0).onPlay();
    // A starting audition carries the instrument table with it, which is why a pick made while
    // nothing plays needs no message to the synthesiser.
    EXPECT_EQ (lastAudition().programs[1], 33);
    card (2).onInstrument();
    ASSERT_EQ (menus.size(), 2u);
    EXPECT_EQ (menus[1].texts.size(), 17);
    menus[1].chosen (1);
    EXPECT_EQ (panel().getChannelInstruments()[9], 0);
    ASSERT_EQ (song.host.synthPrograms.size(), 1u);
    // Entry 1 was picked earlier and is sent again along with the new entry 9: the message holds
    // the full table and not just the change.
    EXPECT_EQ (song.host.synthPrograms[0][9], 0);
    EXPECT_EQ (song.host.synthPrograms[0][1], 33);

    card (1).onInstrument();
    // The result for Auto, which stores -1 and so takes back the earlier pick of 33.
    menus.back().chosen (1000);
    EXPECT_EQ (panel().getChannelInstruments()[1], -1);
    EXPECT_EQ (card (1).getInstrumentText(), "Auto");
    menus.back().chosen (0);  // dismissed: nothing changes
    EXPECT_EQ (panel().getChannelInstruments()[1], -1);
}

TEST_F (Listening, AMenuAnsweredAfterThePanelIsGoneChangesNothing)
{
    std::vector<ShownMenu> menus;
    captureMenus (panel(), menus);
    card (0).onInstrument();
    card (0).onChannel();
    ASSERT_EQ (menus.size(), 2u);
    // Destroys the panel while both callbacks are still held in menus. Menus answer
    // asynchronously, so the callbacks have to cope with a panel that no longer exists.
    shown.reset();

    menus[0].chosen (5);
    menus[1].chosen (7);
    // The pick of id 5 would have stored program 4 for channel 1; -1 shows that it was dropped.
    EXPECT_EQ (BrowseSettings::getBrowseSplitInstruments (*settings)[0], -1);
}

TEST_F (Listening, ACardsOwnChannelClearsItsRemapAndTheRemapGoesIntoTheNextSplit)
{
    std::vector<ShownMenu> menus;
    captureMenus (panel(), menus);
    EXPECT_EQ (card (1).getChannelText(), "Ch 2");

    card (1).onChannel();
    ASSERT_EQ (menus.size(), 1u);
    // The channel menu has no Auto entry in front, so index 9 is channel 10.
    EXPECT_EQ (menus[0].texts[9], "Ch 10 (Drums)");
    menus[0].chosen (5);
    // The remap is indexed by card, with 0 for no remap, whereas the instrument table is indexed
    // by channel. In the text "1>5" the 1 is therefore the card's index and the 5 its output
    // channel.
    EXPECT_EQ (panel().getChannelRemap()[1], 5u);
    EXPECT_EQ (card (1).getChannelText(), "Ch 5");
    EXPECT_EQ (card (1).getChannelTextColour().getARGB(), 0xffe0902au);
    EXPECT_EQ (panel().getPartOutputChannel (card (1)), 5);
    EXPECT_EQ (panel().buildChannelRemapSpec(), "1>5");
    EXPECT_TRUE (panel().isSplitScheduled());
    // The pick only schedules a split, so the options can be checked once that second split has
    // run.
    ASSERT_TRUE (shown->settle (2, song.host));
    EXPECT_EQ (song.host.lastOptions().remap, "1>5");

    card (1).onChannel();
    // Choosing channel 2 stores 0 and not 2. The entry then drops out of the remap text, and the
    // label goes back to grey.
    menus.back().chosen (2);  // its own channel
    EXPECT_EQ (panel().getChannelRemap()[1], 0u);
    EXPECT_EQ (card (1).getChannelText(), "Ch 2");
    EXPECT_EQ (card (1).getChannelTextColour().getARGB(), 0xff8a8a8au);
    ASSERT_TRUE (shown->settle (3, song.host));
    EXPECT_EQ (song.host.lastOptions().remap, "");
}

TEST_F (Listening, AutoAssignNamesEachChannelsInstrumentFromThePartNamesOrTheirPrograms)
{
    // Piano (ch 1), Bass (ch 2) and Drums (ch 10); Drums remapped to channel 11.
    std::vector<ShownMenu> menus;
    captureMenus (panel(), menus);
    card (2).onChannel();
    menus.back().chosen (11);
    // Runs without waiting for the split that the remap scheduled: the new output channel counts
    // at once.
    panel().autoAssignInstruments();
    const auto& programs = panel().getChannelInstruments();
    EXPECT_EQ (programs[0], 0);
    EXPECT_EQ (programs[1], 33);
    // Drums is filed under its output channel 11, index 10. Index 9, its own channel, stays at -1
    // because no card plays there any more.
    EXPECT_EQ (programs[10], 0);
    EXPECT_EQ (programs[9], -1);
    EXPECT_EQ (card (1).getInstrumentText(), "Electric Bass (finger)");
    EXPECT_EQ (BrowseSettings::getBrowseSplitInstruments (*settings)[1], 33);
}

// In the list view the tool bar's Auto-assign is hidden; the header's own
// button sits in the right-most 24 px of the instrument column and does the same.
TEST_F (Listening, TheListHeadersAutoAssignButtonStandsInForTheToolBarsInTheListView)
{
    auto& header = panel().getListAutoAssignButton();
    // Mode 0 is the cards view and 1 the list.
    panel().setViewMode (0);
    EXPECT_FALSE (header.isVisible()) << "cards view";
    panel().setViewMode (1);
    ASSERT_TRUE (header.isVisible());
    EXPECT_FALSE (panel().getAutoAssignButton().isVisible());
    const auto columns = computeSplitListColumns ({ 0, 0, header.getParentWidth(), 20 }, true);
    // withLeft moves the left edge and keeps the right one, which cuts the column down to its last
    // 24 pixels.
    EXPECT_EQ (header.getBounds(), columns.instrument.withLeft (columns.instrument.getRight() - 24));

    header.triggerClick();
    // triggerClick only posts a message, so the queue has to be drained before the result can be
    // read. The call returns false once no message is waiting.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
    EXPECT_EQ (panel().getChannelInstruments()[1], 33);
    EXPECT_EQ (card (1).getInstrumentText(), "Electric Bass (finger)");
}

TEST (SplitPanelPreview, ASinglePartTakesItsInstrumentFromTheFileNameElseItsOwnProgram)
{
    // The part is the same in both cases, "Track 1" with program 52. "funky bass" in the file name
    // beats that program; "song" names no instrument, so 52 is used.
    const struct
    {
        const char* fileName;
        int program;
    } cases[] = { { "funky bass.mid", 33 }, { "song.mid", 52 } };
    for (const auto& c : cases)
    {
        const auto folder = juce::File::createTempFile ("split-single");
        RecordingSplitHost host;
        const auto part = writeNoteFile (folder.getChildFile ("part.mid"), 4.0, 3);
        host.parts.push_back ({ "Track 1", 3, 3, part.getFullPathName() });
        host.sourceParts.push_back ({ "Track 1", 3, 4, 52 });
        const auto source = writeNoteFile (folder.getChildFile (c.fileName), 4.0, 3);
        {
            // The inner scope ends the panel before its folder is deleted and before the host it
            // refers to goes away.
            ShownSplitPanel shown (host, source);
            ASSERT_TRUE (shown.settle (1, host));
            shown.panel.autoAssignInstruments();
            EXPECT_EQ (shown.panel.getChannelInstruments()[2], c.program) << c.fileName;
        }
        folder.deleteRecursively();
    }
}

TEST (SplitPanelPreview, StoredInstrumentsAreReadWhenThePanelIsBuilt)
{
    const auto folder = juce::File::createTempFile ("split-stored");
    folder.createDirectory();
    CorvaneSettings settings (folder);
    // Has to come before the panel is built, as the constructor reads the stored list. Only two
    // values are stored; the remaining channels fall back to -1, which is Auto.
    BrowseSettings::setBrowseSplitInstruments (settings, { 40, 7 });
    RecordingSplitHost host;
    SplitPanel panel (host, &settings);
    EXPECT_EQ (panel.getChannelInstruments()[0], 40);
    EXPECT_EQ (panel.getChannelInstruments()[1], 7);
    EXPECT_EQ (panel.getChannelInstruments()[15], -1);
    folder.deleteRecursively();
}

// Sending the selection ends the panel's previews; another player taking the
// audition over only makes the panel forget them.
TEST_F (Listening, ASelectionSendStopsThePreviewAndAnotherPlayerOnlyMakesThePanelForgetIt)
{
    card (1).onPlay();
    ASSERT_TRUE (card (1).isPlaying());
    panel().sendSelectionToStack();
    EXPECT_EQ (song.host.stops, 1);
    EXPECT_EQ (panel().getPlayingCard(), nullptr);
    EXPECT_FALSE (card (1).isPlaying());

    card (0).onPlay();
    ASSERT_TRUE (card (0).isPlaying());
    // Clears the same card states as the send above but leaves the host alone, so the stop count
    // stays at 1.
    panel().forgetPreviews();
    EXPECT_EQ (song.host.stops, 1);  // the other player's audition goes on
    EXPECT_EQ (panel().getPlayingCard(), nullptr);
    EXPECT_FALSE (card (0).isPlaying());
    EXPECT_LT (card (0).getPlayhead(), 0.0f);
}
} // namespace split_panel_preview_test
