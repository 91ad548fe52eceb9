// The Chord Fit panel's preview: what it shows for a shorter or longer file
// and with chord fit off, when it is built, the two files it writes (names,
// contents, reuse, the hour-old clean-up), the three auditions and their
// states, loops, drags, the detail roll's accessor and what the panel leaves
// behind when it goes.

#include "ui/harmony/chordfit/ChordFitTestSupport.h"

#include "analysis/read/NoteOverview.h"
#include "ui/harmony/chordfit/ChordFitPreviewFiles.h"

#include <gtest/gtest.h>

namespace chord_fit_preview_test
{
using namespace chord_fit_test_support;
using namespace widget_test;
using Audition = ChordFitPanel::Audition;

/** A panel with a four-bar reference and an eight-bar selected file (id 7). */
struct PreviewRig : PanelRig
{
    // Loads the chords and sets the switch before the file is selected, so that the selection
    // builds the preview from its final inputs. The default eight bars are twice the reference's
    // four, which makes looping the normal case in these tests.
    explicit PreviewRig (bool chordFitOn = true, int selectedBars = 8)
    {
        reference = write ("ref.mid", triads (4));
        selected = write ("song.mid", melody (selectedBars, 3));
        auto& p = make();
        p.loadReferenceChords (reference.getFullPathName(), true);
        p.setChordFitEnabled (chordFitOn);
        p.setSelectedFile (record (selected, 7));
    }
    // Hides the base's owning pointer of the same name. Tests that destroy the panel therefore
    // write rig.PanelRig::panel.reset(), and a reference taken from here dangles after that.
    ChordFitPanel& panel() { return *PanelRig::panel; }
    // The index picks the thumbnail's marker: 0 plays and stops, 1 opens the detail roll, and 2 is
    // the drag handle, which answers to onDrag and not to a click.
    void click (NoteThumbnailComponent& thumbnail, int index) { marker (thumbnail, index).onClick(); }
    // Stands in for the playback report the panel gets while running. Progress is a fraction from
    // 0 to 1, and the thumbnails' playheads take it over unchanged.
    void tick (bool playing, float progress = 0.5f, double length = 16.0)
    {
        panel().updatePlaybackState ({ playing, progress, length });
    }

    juce::File reference, selected;
};

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failed read the test goes on with whatever was parsed, so callers check the track count before
// they use a track.
juce::MidiFile readBack (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    EXPECT_TRUE (in.openedOk() && midi.readFrom (in)) << file.getFullPathName();
    return midi;
}

TEST (ChordFitPreview, ALongerFileIsFittedWithTheChordsRepeatingAndTheReferenceShownLooped)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.getFileNameLabel().getText(), "ref.mid | 4 -> 8 bars (looped)");
    // The reference's picture runs into its second pass (cut where the file ends).
    EXPECT_GT (panel.getReferenceLengthBeats(), 16.0);
    EXPECT_LE (panel.getReferenceLengthBeats(), 32.0);
    EXPECT_EQ (panel.getPreviewTicksPerQuarter(), 480);
    const auto pitches = pitchesOf (panel.getPreviewSequence());
    ASSERT_EQ (pitches.size(), 32u);
    EXPECT_TRUE (std::none_of (pitches.begin(), pitches.end(), [] (int p) { return p == 61; }));
    // With four notes per bar, index 16 is the first note of bar 5. The chords have started over
    // there, so the same melody note is fitted to the same chord as at index 0.
    EXPECT_EQ (pitches[0], pitches[16]) << "bar 5 takes the chord of bar 1 again";
    EXPECT_EQ (panel.previewLengthBeats(), 32.0);
    EXPECT_TRUE (panel.getPreviewThumbnail().hasPattern());

    // A shorter file: repeated to the reference, and the label is plain again.
    const auto shortFile = rig.write ("short.mid", melody (2));
    // Two bars hold 8 notes and are played twice to fill the reference's four, hence the 16 below.
    // The reference is now shown for a single pass, so its looped picture must be replaced as
    // well.
    panel.setSelectedFile (rig.record (shortFile, 8));
    EXPECT_EQ (panel.getFileNameLabel().getText(), "ref.mid");
    EXPECT_EQ (panel.getReferenceLengthBeats(), 16.0);
    EXPECT_EQ (pitchesOf (panel.getPreviewSequence()).size(), 16u);

    // No file, or an unreadable one: no preview, nothing to play.
    CorvaneDatabase::FileRecord none;
    // An empty record must clear the preview of the short file. Otherwise its marker and the
    // together button would still offer something that no longer belongs to the selection.
    panel.setSelectedFile (none);
    EXPECT_EQ (panel.getPreviewSequence().getNumEvents(), 0);
    EXPECT_FALSE (PanelRig::marker (panel.getPreviewThumbnail(), 0).enabled);
    EXPECT_FALSE (panel.getPlayTogetherButton().isEnabled());
    EXPECT_EQ (panel.getPlayTogetherButton().getTooltip(), "Load reference and preview first");
}

TEST (ChordFitPreview, PatternCacheEventsLeaveAReferenceReadFromItsFileAlone)
{
    // Looped for a longer file: a cache event keeps the looped picture.
    PreviewRig rig;
    auto& panel = rig.panel();
    // Taken before the event, because refreshReferenceThumbnail must leave exactly this length. A
    // refresh that put back a plain one-pass picture would fall to 16 beats.
    const double looped = panel.getReferenceLengthBeats();
    ASSERT_GT (looped, 16.0);
    panel.refreshReferenceThumbnail();
    EXPECT_EQ (panel.getFileNameLabel().getText(), "ref.mid | 4 -> 8 bars (looped)");
    EXPECT_EQ (panel.getReferenceLengthBeats(), looped);
    EXPECT_GT (panel.getReferenceThumbnail().getPatternLengthBeats(), 16.0);

    // The reference is the selected library file: its picture is the cache's,
    // and arrives with the cache's event.
    PanelRig own;
    const auto reference = own.write ("ref.mid", triads (4));
    auto& ownPanel = own.make();
    // Selecting the file before it becomes the reference lets the panel see that both are the same
    // library file. It then asks the cache for id 5 and does not draw a picture itself.
    ownPanel.setSelectedFile (own.record (reference, 5));
    ownPanel.loadReferenceChords (reference.getFullPathName(), true);
    // The request is still open, so the thumbnail stays empty until a pattern for that id is
    // ready.
    EXPECT_FALSE (ownPanel.getReferenceThumbnail().hasPattern());
    ASSERT_FALSE (own.patterns.requests.empty());
    EXPECT_EQ (own.patterns.requests.back(), 5);
    // Plays the cache's part: the pattern is stored under the requested id first, then the refresh
    // picks it up. In the other order the refresh would find nothing.
    own.patterns.ready[5] = std::make_shared<const NotePattern> (loadNoteOverview (reference));
    ownPanel.refreshReferenceThumbnail();
    EXPECT_TRUE (ownPanel.getReferenceThumbnail().hasPattern());
    EXPECT_EQ (ownPanel.getReferenceLengthBeats(), 16.0);
}

TEST (ChordFitPreview, WithChordFitOffThePreviewIsTheFileItself)
{
    PreviewRig rig (false);
    // The file is as long as before, but with chord fit off nothing is moved or looped: all 32
    // notes keep pitch 61 and the label has no bar counts.
    const auto pitches = pitchesOf (rig.panel().getPreviewSequence());
    ASSERT_EQ (pitches.size(), 32u);
    EXPECT_TRUE (std::all_of (pitches.begin(), pitches.end(), [] (int p) { return p == 61; }));
    EXPECT_EQ (rig.panel().getFileNameLabel().getText(), "ref.mid");

    // The switch alone has to rebuild the preview, without a new selection. Pitch 61 is on none of
    // the reference's chords, so any fitted first note differs from it.
    rig.panel().setChordFitEnabled (true);
    EXPECT_NE (pitchesOf (rig.panel().getPreviewSequence())[0], 61) << "switching on refits the preview";
}

TEST (ChordFitPreview, AHiddenPanelBuildsItsPreviewWhenItShows)
{
    PanelRig rig;
    const auto reference = rig.write ("ref.mid", triads (4));
    const auto song = rig.write ("song.mid", melody (4));
    auto& panel = rig.make (false);
    panel.loadReferenceChords (reference.getFullPathName(), true);
    panel.setSelectedFile (rig.record (song, 1));
    // While hidden, the panel only notes that a rebuild is due. The sequence stays empty, and
    // neither the selection nor the timer may do the work yet.
    EXPECT_TRUE (panel.isRefreshPending());
    EXPECT_EQ (panel.getPreviewSequence().getNumEvents(), 0);
    panel.onEditorTimer();
    EXPECT_TRUE (panel.isRefreshPending()) << "the timer waits for the panel to show";

    // Showing the panel does the rebuild itself, so no timer call is needed between this line and
    // the checks.
    rig.show();
    EXPECT_FALSE (panel.isRefreshPending());
    EXPECT_GT (panel.getPreviewSequence().getNumEvents(), 0);

    // The window drops a rebuild that waited for a selection that went.
    panel.setVisible (false);
    // Selecting while hidden marks a rebuild as due again. Once it is cleared, the timer must not
    // bring it back, which is why the flag is read after the timer call.
    panel.setSelectedFile (rig.record (song, 1));
    panel.clearPendingRefresh();
    panel.onEditorTimer();
    EXPECT_FALSE (panel.isRefreshPending());
}

TEST (ChordFitPreview, ThePreviewFileIsWrittenOncePerPreviewUnderItsId)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    const auto folder = panel.getPreviewFolder();
    // The file is written on request and not when the preview is built, so its path is read after
    // this call.
    ASSERT_TRUE (panel.writePreviewFile());
    const juce::File written (panel.getPreviewFile());
    EXPECT_EQ (written, folder.getChildFile ("chordfit_preview_7.mid"));
    EXPECT_EQ (panel.getPreviewThumbnail().getFilePath(), written.getFullPathName());
    const auto midi = readBack (written);
    EXPECT_EQ (midi.getTimeFormat(), 480);
    EXPECT_EQ (midi.getNumTracks(), 1);

    // Not rewritten while the preview stands; a new preview writes again.
    written.replaceWithText ("kept");
    ASSERT_TRUE (panel.writePreviewFile());
    EXPECT_EQ (written.loadFileAsString(), "kept");
    // Even the same record with the same id makes a new preview. The path stays the same, so the
    // panel cannot tell from the name that a file is up to date.
    panel.setSelectedFile (rig.record (rig.selected, 7));
    ASSERT_TRUE (panel.writePreviewFile());
    EXPECT_NE (written.loadFileAsString(), "kept");

    // Another file's preview replaces this one; without an id the name is fixed.
    panel.setSelectedFile (rig.record (rig.selected, -1));
    ASSERT_TRUE (panel.writePreviewFile());
    EXPECT_EQ (juce::File (panel.getPreviewFile()).getFileName(), "chordfit_preview.mid");
    EXPECT_FALSE (written.exists());
}

TEST (ChordFitPreview, WritingClearsPreviewFilesOlderThanAnHour)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    const auto folder = panel.getPreviewFolder();
    // The test puts its files in place before the panel has written anything, so the folder may
    // not exist yet.
    folder.createDirectory();
    const auto old = folder.getChildFile ("chordfit_preview_99.mid");
    const auto recent = folder.getChildFile ("chordfit_both_98.mid");
    const auto notMidi = folder.getChildFile ("notes.txt");
    for (const auto& f : { old, recent, notMidi })
        f.replaceWithText ("x");
    // The times are set after the text is written, since writing updates a file's modification
    // time. They are measured from the rig's own clock, one minute on either side of the hour, so
    // the result does not depend on how long the test runs.
    old.setLastModificationTime (rig.now - juce::RelativeTime::minutes (61));
    recent.setLastModificationTime (rig.now - juce::RelativeTime::minutes (59));
    // The oldest of the three, yet kept: age alone is not enough, because the clean-up passes over
    // files that are not its own.
    notMidi.setLastModificationTime (rig.now - juce::RelativeTime::hours (5));

    ASSERT_TRUE (panel.writePreviewFile());
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (notMidi.exists());
}

TEST (ChordFitPreview, ThePairFileHoldsReferenceAndFileOnTheirChannels)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    // The pair is written without a call to writePreviewFile first; it does not depend on the
    // preview file being on disk.
    ASSERT_TRUE (panel.writeTogetherFile());
    EXPECT_EQ (juce::File (panel.getTogetherFile()).getFileName(), "chordfit_both_7.mid");
    const auto midi = readBack (juce::File (panel.getTogetherFile()));
    EXPECT_EQ (midi.getTimeFormat(), 480);
    ASSERT_EQ (midi.getNumTracks(), 1);
    const auto& track = *midi.getTrack (0);
    ASSERT_GT (track.getNumEvents(), 0);
    EXPECT_TRUE (track.getEventPointer (0)->message.isTempoMetaEvent());
    // Half a second per quarter is 120 BPM, fixed in the file whatever the sources say.
    EXPECT_EQ (track.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5);

    int referenceNotes = 0, fileNotes = 0;
    double lastReferenceStart = 0.0;
    for (const auto* e : track)
    {
        const auto& m = e->message;
        if (! m.isNoteOn())
            continue;
        if (m.getChannel() == 1)
        {
            ++referenceNotes;
            // Events are in time order, so the last assignment leaves the start of the final
            // reference chord.
            lastReferenceStart = m.getTimeStamp();
        }
        else
        {
            EXPECT_EQ (m.getChannel(), 2);
            EXPECT_NE (m.getNoteNumber(), 61) << "the file plays fitted";
            ++fileNotes;
        }
    }
    EXPECT_EQ (fileNotes, 32);
    // Three notes per bar over four bars make 12, and two passes make 24.
    EXPECT_EQ (referenceNotes, 24) << "the four-bar reference plays twice";
    // The last chord starts with bar 8, at 7 * 1920 = 13440 ticks.
    EXPECT_EQ (lastReferenceStart, 7 * 1920.0);

    // Without a reference file there is no pair.
    rig.reference.deleteFile();
    rig.panel().setSelectedFile (rig.record (rig.selected, 7));
    EXPECT_FALSE (panel.writeTogetherFile());
}

TEST (ChordFitPreview, AuditionsWaitForPlaybackThenFollowIt)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    auto& host = rig.host;

    rig.click (panel.getReferenceThumbnail(), 0);
    EXPECT_EQ (panel.getAudition(), Audition::reference);
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_EQ (host.auditions[0].path, rig.reference.getFullPathName());
    EXPECT_EQ (PanelRig::marker (panel.getReferenceThumbnail(), 0).id, "stop");
    EXPECT_TRUE (panel.getReferenceThumbnail().getGutter().isPlaying());

    // Playback starts some time after the request, so a report of "not playing" can arrive first.
    // Taking it for the end would drop the audition before it was heard.
    rig.tick (false);
    EXPECT_TRUE (panel.isWaitingForPlayback()) << "not started yet is not ended";
    // The first report of playing ends the wait. From here on, a report of "not playing" means
    // that the audition has ended.
    rig.tick (true, 0.25f, 32.0);
    EXPECT_FALSE (panel.isWaitingForPlayback());
    EXPECT_FLOAT_EQ (panel.getReferenceThumbnail().getPlayhead(), 0.25f);

    // Starting the preview stops the reference first; its marker stops it again.
    rig.click (panel.getPreviewThumbnail(), 0);
    EXPECT_EQ (panel.getAudition(), Audition::preview);
    EXPECT_EQ (host.stops, 1);
    EXPECT_EQ (host.auditions.back().path, panel.getPreviewFile());
    EXPECT_EQ (PanelRig::marker (panel.getReferenceThumbnail(), 0).id, "play");
    // A negative playhead means that none is drawn.
    EXPECT_LT (panel.getReferenceThumbnail().getPlayhead(), 0.0f);
    // The same marker serves as play and stop, so a second click stops the audition. That is the
    // second stop the host counts, after the one that ended the reference.
    rig.click (panel.getPreviewThumbnail(), 0);
    EXPECT_EQ (panel.getAudition(), Audition::idle);
    EXPECT_EQ (host.stops, 2);

    // Together: the button says so, and playback that ends by itself goes idle.
    panel.getPlayTogetherButton().triggerClick();
    // JUCE's triggerClick() posts a message and returns, so the click is handled only when the
    // message loop runs.
    pumpMessages (1);
    EXPECT_EQ (panel.getAudition(), Audition::together);
    EXPECT_EQ (host.auditions.back().path, panel.getTogetherFile());
    EXPECT_FALSE (host.auditions.back().loop.enabled);
    EXPECT_EQ (panel.getPlayTogetherButton().getButtonText(), "Stop Together");
    EXPECT_EQ (panel.getPlayTogetherButton().getTooltip(), "Stop reference + preview audition");
    rig.tick (true);
    // The pair plays both at once, so one report moves the playheads of both thumbnails.
    EXPECT_FLOAT_EQ (panel.getPreviewThumbnail().getPlayhead(), 0.5f);
    EXPECT_FLOAT_EQ (panel.getReferenceThumbnail().getPlayhead(), 0.5f);
    rig.tick (false);
    EXPECT_EQ (panel.getAudition(), Audition::idle);
    EXPECT_EQ (panel.getPlayTogetherButton().getButtonText(), "Play Together");

    // A new preview ends a preview audition; a reference audition goes on.
    rig.click (panel.getPreviewThumbnail(), 0);
    // The preview being heard no longer matches the panel once a new one is built, so its audition
    // has to end.
    panel.setSelectedFile (rig.record (rig.selected, 7));
    EXPECT_EQ (panel.getAudition(), Audition::idle);
    rig.click (panel.getReferenceThumbnail(), 0);
    // This rebuilds the preview too, but the reference's file is unchanged and can go on playing.
    panel.setChordFitEnabled (false);
    EXPECT_EQ (panel.getAudition(), Audition::reference);
    // ... until another file is selected.
    panel.setSelectedFile (rig.record (rig.selected, 7));
    EXPECT_EQ (panel.getAudition(), Audition::idle);
}

TEST (ChordFitPreview, ThePairPlaysAtTheSelectedFilesTempoAndTheOthersAtTheirOwn)
{
    // The pair's file says 120 BPM whatever the selected file's tempo is.
    for (const int tempo : { 90, 0 })
    {
        PreviewRig rig;
        auto& panel = rig.panel();
        auto selected = rig.record (rig.selected, 7);
        selected.tempo = tempo;
        // The rig has already selected this file with its default record, so the changed tempo
        // takes effect only when the record is selected again.
        panel.setSelectedFile (selected);

        rig.click (panel.getReferenceThumbnail(), 0);
        rig.click (panel.getPreviewThumbnail(), 0);
        // This second click stops the preview, so the button below starts from idle. It adds no
        // audition, which is why three are counted after four clicks.
        rig.click (panel.getPreviewThumbnail(), 0);
        panel.getPlayTogetherButton().triggerClick();
        pumpMessages (1);
        ASSERT_EQ (rig.host.auditions.size(), 3u) << tempo;
        EXPECT_EQ (rig.host.auditions[0].fileTempo, -1.0) << "the reference says its own";
        EXPECT_EQ (rig.host.auditions[1].fileTempo, -1.0) << "the fitted file says its own";
        EXPECT_EQ (rig.host.auditions[2].path, panel.getTogetherFile());
        EXPECT_EQ (rig.host.auditions[2].fileTempo, tempo > 0 ? (double) tempo : -1.0)
            << tempo << ": the pair plays at the selected file's tempo";
    }
}

TEST (ChordFitPreview, AnAuditionTheProcessorRefusesLeavesThePanelIdle)
{
    struct Start
    {
        const char* what;
        std::function<void (PreviewRig&)> start;
    };
    // One row for each way to start an audition. Each goes through the real marker or button, so
    // its own handling of a refusal is what gets tested.
    const Start starts[] {
        { "reference", [] (PreviewRig& r) { r.click (r.panel().getReferenceThumbnail(), 0); } },
        { "preview", [] (PreviewRig& r) { r.click (r.panel().getPreviewThumbnail(), 0); } },
        { "together", [] (PreviewRig& r) {
              r.panel().getPlayTogetherButton().triggerClick();
              pumpMessages (1);
          } },
    };
    for (const auto& s : starts)
    {
        PreviewRig rig;
        // The host now turns down the request. The panel must take back whatever it changed in
        // advance, because no playback report will follow to reset its markers, button text or
        // gutter.
        rig.host.acceptAuditions = false;
        s.start (rig);
        EXPECT_EQ (rig.panel().getAudition(), Audition::idle) << s.what;
        EXPECT_EQ (PanelRig::marker (rig.panel().getReferenceThumbnail(), 0).id, "play") << s.what;
        EXPECT_EQ (PanelRig::marker (rig.panel().getPreviewThumbnail(), 0).id, "play") << s.what;
        EXPECT_EQ (rig.panel().getPlayTogetherButton().getButtonText(), "Play Together") << s.what;
        EXPECT_FALSE (rig.panel().getPreviewThumbnail().getGutter().isPlaying()) << s.what;
    }
}

TEST (ChordFitPreview, ALoopDrawnOnAThumbnailLoopsItsAudition)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    auto& thumbnail = panel.getReferenceThumbnail();

    // Not playing: only remembered, and the next audition starts with it.
    thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (rig.host.loopsSet.empty());
    rig.click (thumbnail, 0);
    EXPECT_EQ (rig.host.auditions.back().loop, (ChordFitPanel::LoopRegion { 0.25, 0.5, true }));

    // Playing: the audition loops at once, and clearing resets it.
    thumbnail.onRangeSelected (0.5, 0.75);
    EXPECT_EQ (rig.host.loopsSet, (std::vector<std::pair<double, double>> { { 0.5, 0.75 } }));
    // Clearing has two effects: the host drops the loop of the running audition, and the thumbnail
    // hides its selection.
    thumbnail.onSelectionCleared();
    EXPECT_EQ (rig.host.loopResets, 1);
    EXPECT_FALSE (thumbnail.isSelectionVisible());

    // Edges snap to whole beats of what plays, else of the panel's length.
    rig.host.playingLength = 8.0;
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), 0.25);
    // Stops the audition, so the playing length no longer counts and the panel's own is used. At
    // 32 beats, for example, 0.3 * 32 = 9.6 would round to 10 and give 0.3125.
    rig.click (thumbnail, 0);
    const double shown = panel.getReferenceLengthBeats();
    EXPECT_DOUBLE_EQ (thumbnail.snapPosition (0.3), std::round (0.3 * shown) / shown);
}

TEST (ChordFitPreview, DragsHandOutACopyOfThePreviewThatOutlivesThePanel)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    // The drag writes the preview file itself when needed; nothing has asked for it before this.
    PanelRig::marker (panel.getPreviewThumbnail(), 2).onDrag();
    ASSERT_EQ (rig.drag.drags.size(), 1u);
    ASSERT_EQ (rig.drag.drags[0].size(), 1);
    const juce::File dragged (rig.drag.drags[0][0]), preview (panel.getPreviewFile());
    ASSERT_TRUE (preview.existsAsFile());
    EXPECT_NE (dragged, preview);
    // The copy must lie outside the preview folder. Files in there are rewritten, cleaned up by
    // age and removed with the panel, while the program that took the drop may go on reading its
    // copy.
    EXPECT_FALSE (dragged.isAChildOf (panel.getPreviewFolder()));
    EXPECT_EQ (dragged.getFileName(), preview.getFileName());
    juce::MemoryBlock draggedBytes, previewBytes;
    ASSERT_TRUE (dragged.loadFileAsData (draggedBytes) && preview.loadFileAsData (previewBytes));
    EXPECT_EQ (draggedBytes, previewBytes);

    // A new preview rewrites the panel's file; the DAW's copy stays as dropped.
    panel.setSelectedFile (rig.record (rig.write ("other.mid", melody (2)), 7));
    ASSERT_TRUE (panel.writePreviewFile());
    EXPECT_EQ (panel.getPreviewFile(), preview.getFullPathName());
    juce::MemoryBlock rewritten, kept;
    ASSERT_TRUE (preview.loadFileAsData (rewritten) && dragged.loadFileAsData (kept));
    EXPECT_NE (rewritten, draggedBytes);
    EXPECT_EQ (kept, draggedBytes);

    // The reference is the user's own file and goes as it is.
    PanelRig::marker (panel.getReferenceThumbnail(), 2).onDrag();
    EXPECT_EQ (rig.drag.drags.back(), juce::StringArray (rig.reference.getFullPathName()));

    // From here the reference named panel is dangling. The checks use the two juce::File values
    // copied earlier.
    rig.PanelRig::panel.reset();
    EXPECT_FALSE (preview.exists());
    EXPECT_TRUE (dragged.existsAsFile());
}

TEST (ChordFitPreview, TheRollsAccessorOutlivesThePanel)
{
    PreviewRig rig;
    auto& panel = rig.panel();

    // Declared outside the callback so that the accessor can be kept and called after the panel is
    // destroyed.
    ChordFitPanel::ThumbLoopAccessor accessor;
    juce::String title;
    juce::File opened;
    panel.onOpenDetailRoll = [&] (const NotePattern&, const juce::File& file, const juce::String& t, ChordFitPanel::ThumbLoopAccessor a) {
        opened = file;
        title = t;
        accessor = std::move (a);
    };
    // Marker 1 opens the roll. The callback gets the written preview file and a title made from
    // the selected file's name without its extension.
    rig.click (panel.getPreviewThumbnail(), 1);
    EXPECT_EQ (title, "song (ChordFit Preview)");
    EXPECT_EQ (opened.getFullPathName(), panel.getPreviewFile());
    EXPECT_EQ (accessor.lengthBeats, 32.0);
    // A loop set in the roll must also show on the panel's thumbnail, since both stand for the
    // same region.
    accessor.setLoopRegion (0.5, 1.0, true);
    EXPECT_EQ (accessor.getLoopRegion(), (ChordFitPanel::LoopRegion { 0.5, 1.0, true }));
    EXPECT_TRUE (panel.getPreviewThumbnail().isSelectionVisible());

    // The accessor has to notice that its panel is gone. It then reads as a default region, with
    // no loop, and must not reach into the destroyed thumbnail.
    rig.PanelRig::panel.reset();
    EXPECT_EQ (accessor.getLoopRegion(), ChordFitPanel::LoopRegion {});
    accessor.setLoopRegion (0.1, 0.2, true); // does nothing, and does not crash
}

TEST (ChordFitPreview, TheClosingPanelStopsItsAuditionAndRemovesItsFiles)
{
    PreviewRig rig;
    auto& panel = rig.panel();
    panel.getPlayTogetherButton().triggerClick();
    pumpMessages (1);
    // Written explicitly, so that both files are known to exist before the panel goes.
    ASSERT_TRUE (panel.writePreviewFile());
    // Paths are copied out now, because the panel cannot be asked for them once it is destroyed.
    const juce::File preview (panel.getPreviewFile()), pair (panel.getTogetherFile());
    ASSERT_TRUE (preview.existsAsFile() && pair.existsAsFile());
    // Compared as a difference, so that the check holds whatever was stopped earlier: closing
    // during an audition adds exactly one stop.
    const int stops = rig.host.stops;

    rig.PanelRig::panel.reset();
    EXPECT_EQ (rig.host.stops, stops + 1);
    EXPECT_FALSE (preview.exists());
    EXPECT_FALSE (pair.exists());
}
} // namespace chord_fit_preview_test
