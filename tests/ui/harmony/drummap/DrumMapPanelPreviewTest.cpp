// The inspected file before and after the mapping: the octave offset, the
// lit lanes, the playhead on the strip and the lanes, the thumbnails'
// markers and gestures, the preview file and the one-note row files.

#include "ui/harmony/drummap/DrumMapTestSupport.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "foundation/DragFileFolders.h"
#include "support/LogCapture.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace DrumMapPanelPreviewTest
{
using namespace drum_map_test;

// Loads a file through the recovering loader and gathers the note-on pitches of its tracks. The
// list is sorted, so a comparison does not depend on time or track order, and a repeated pitch
// stays in as often as it sounds. A file that cannot be loaded gives an empty list, which then
// fails against the expected notes.
std::vector<int> noteOns (const juce::File& file)
{
    juce::MidiFile midi;
    std::vector<int> notes;
    if (! loadMidiFileWithRecovery (file, midi, false).ok)
        return notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* h : *midi.getTrack (t))
            if (h->message.isNoteOn())
                notes.push_back (h->message.getNoteNumber());
    std::sort (notes.begin(), notes.end());
    return notes;
}

// A shown panel with a four-note file, each entry being pitch, beat and velocity, that sits well
// above the source notes of its rows. The first two rows have a target; the hat's target of -1
// means it is unmapped. The notes fall on beats 0 to 3, which are steps 0, 8, 16 and 24 of a
// 32-step bar.
struct UpAnOctaveFixture
{
    ShownPanel shown;
    juce::File file;

    UpAnOctaveFixture()
    {
        // Every note 60 or above, median 72: the file plays two octaves up.
        file = shown.writeDrumFile ("up.mid", { { 72, 0, 100 }, { 74, 1, 90 }, { 66, 2, 80 }, { 72, 3, 60 } });
        shown.panel->setRows ({ { 36, "Kick", 38, "Snare", "" }, { 38, "Snare", 40, "Low Tom", "" }, { 42, "Hat", -1, "", "" } });
        shown.panel->setSelectedFile (ShownPanel::record (file));
    }
};

// Lanes and mapped notes are numbered differently: a lane is keyed by its row's source note, while
// the mapped sequence holds the pitches that are played. Both are checked from the same four
// notes.
TEST (DrumMapPanelPreview, AFileAnOctaveUpMapsAndLightsItsLanesAsIfShiftedDown)
{
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;
    EXPECT_EQ (panel.getOctaveOffset(), 24);
    // With the offset of 24 taken off, 72 becomes 48, an octave above the kick's 36, and 74
    // becomes 50, an octave above the snare's 38. Notes an octave apart count as the same row, so
    // both still find their lanes.
    EXPECT_EQ (panel.getUsedSourceNotes(), (std::set<int> { 36, 38, 42 })) << "66 is 42 shifted: the unmapped row lights";

    const auto& steps = panel.getStepVelocities();
    EXPECT_EQ (steps.at (36)[0], 100);
    // A beat has eight steps, so the second 72, on beat 3, lands on step 24 with its velocity of
    // 60.
    EXPECT_EQ (steps.at (36)[24], 60);
    EXPECT_EQ (steps.at (38)[8], 90);
    EXPECT_EQ (steps.at (42)[16], 80);

    std::vector<int> mapped;
    for (const auto* h : panel.getMappedSequence())
        if (h->message.isNoteOn())
            mapped.push_back (h->message.getNoteNumber());
    std::sort (mapped.begin(), mapped.end());
    // The two 72s take the kick's target 38 and 74 takes the snare's 40. The unmapped 66 keeps the
    // pitch it has in the file; it is not moved down to 42.
    EXPECT_EQ (mapped, (std::vector<int> { 38, 38, 40, 66 }));
    const auto& flags = panel.getOriginalThumbnail().dimmedNotes;
    EXPECT_EQ (std::count (flags.begin(), flags.end(), 1), 1) << "only 66 is drawn muted";
    EXPECT_EQ (panel.getStatusLabel().getText(), "Valid");

    // Editing the mapping maps again without reading the file again.
    f.file.deleteFile();
    // With the file gone from disk, the three lanes can come back only from what the panel kept in
    // memory when it first read the file.
    panel.applyMappingToProcessor (false);
    EXPECT_EQ (panel.getUsedSourceNotes().size(), 3u);
}

// The position passed in runs from 0 to 1 and is turned into one of 32 steps; the second flag
// tells the mapped version from the original. The strip, the lanes, the thumbnails and the log are
// all checked against that one call.
TEST (DrumMapPanelPreview, PlaybackLightsOneStepOnTheStripAndTheLanesAndLogsOnAndOff)
{
    // Declared before the fixture so that it is already listening while the panel is built and is
    // still there when the panel goes.
    corvane::test::ScopedLogCapture log;
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;
    auto& strip = panel.getSequencerStrip();
    EXPECT_EQ (strip.axisBeats, 4.0) << "a file shorter than a bar still has one bar";

    panel.setPlaybackState (true, false, 0.0f, 4.0);
    EXPECT_EQ (strip.playheadStep, 0);
    EXPECT_TRUE (panel.isOriginalPlaying());
    EXPECT_EQ (panel.getOriginalThumbnail().getPlayhead(), 0.0f);
    // A negative playhead means none is drawn: the original is playing, so the mapping's thumbnail
    // shows no position.
    EXPECT_LT (panel.getMappingThumbnail().getPlayhead(), 0.0f);
    EXPECT_EQ (panel.getOriginalThumbnail().getGutter().getEntries()[0].id, "stop");
    EXPECT_EQ (log.count ("DrumMap sequencer: playhead on axisBeats=4.00"), 1);

    const auto image = widget_test::renderComponent (panel.getTable());
    const auto lane = panel.getTable().getCellPosition (DrumMapColumns::sequencer, 0, true);
    // The lane keeps 4 px free at both ends, so its 32 steps share the width less 8. A lane 328 px
    // wide would have steps of 10 px, and the middle of step 0 would lie 9 px from its left edge.
    const auto stepWidth = (lane.getWidth() - 8) / 32.0;
    EXPECT_EQ (widget_test::argb (image, lane.getX() + 4 + (int) (stepWidth / 2), lane.getCentreY()), 0xffff8c00u)
        << "the kick's first step under the playhead";
    // Step 24 holds the kick's second note, so it is lit too, but the playhead colour must stay
    // with the step being played.
    EXPECT_NE (widget_test::argb (image, lane.getX() + 4 + (int) (stepWidth * 24.5), lane.getCentreY()), 0xffff8c00u);

    // A position of 1.0 works out as step 32, one past the end, and is held at 31. Half way,
    // below, gives 0.5 * 32 = 16.
    panel.setPlaybackState (true, false, 1.0f, 4.0);
    EXPECT_EQ (strip.playheadStep, 31) << "the end keeps the last step lit";
    // Goes from the original to the mapped version without a stop between, which must not log a
    // second "playhead on".
    panel.setPlaybackState (true, true, 0.5f, 4.0);
    EXPECT_EQ (strip.playheadStep, 16);
    EXPECT_TRUE (panel.isMappedPlaying());
    EXPECT_FALSE (panel.isOriginalPlaying());
    panel.setPlaybackState (false, false, 0.5f, 4.0);
    EXPECT_EQ (strip.playheadStep, -1);
    EXPECT_EQ (log.count ("DrumMap sequencer: playhead off axisBeats=4.00"), 1);
    EXPECT_EQ (log.count ("DrumMap sequencer: playhead on"), 1) << "logged on the edges only";
}

// The callbacks write into one list, so a single comparison covers which were called, in what
// order and with what arguments. The mapping thumbnail's markers are reached by index: 0 plays, 1
// opens the piano roll, 2 starts a drag.
TEST (DrumMapPanelPreview, TheThumbnailsHandGesturesAndMarkersToTheWindow)
{
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;
    std::vector<juce::String> calls;
    panel.onSeekOriginal = [&] (double x) { calls.push_back ("seek original " + juce::String (x)); };
    panel.onPlayMapping = [&] { calls.push_back ("play mapping"); };
    panel.onOpenPianoRoll = [&] (const NotePattern& pattern, const juce::File& file, const juce::String& title, bool mapped)
    {
        calls.push_back (title + (mapped ? " mapped " : " original ") + file.getFileName() + " " + juce::String ((int) pattern.notes.size()));
    };

    panel.getOriginalThumbnail().onClick (0.4);
    auto& mappingMarkers = panel.getMappingThumbnail().getGutter().getEntries();
    ASSERT_EQ (mappingMarkers.size(), 3u);
    for (const auto& m : mappingMarkers)
        EXPECT_TRUE (m.enabled) << m.id;
    mappingMarkers[0].onClick();
    mappingMarkers[1].onClick();
    EXPECT_EQ (calls, (std::vector<juce::String> { "seek original 0.4", "play mapping", "up (Mapping) mapped up.mid 4" }));

    // Range ends snap to whole beats of the file, or of the playing clip.
    EXPECT_DOUBLE_EQ (panel.getOriginalThumbnail().snapPosition (0.33), 0.25);
    f.shown.host.clipLength = 8.0;
    panel.setPlaybackState (true, false, 0.0f, 8.0);
    // With an eight-beat clip playing, 0.33 * 8 = 2.64 rounds to beat 3, and 3 / 8 = 0.375.
    EXPECT_DOUBLE_EQ (panel.getOriginalThumbnail().snapPosition (0.33), 0.375);

    // The host keeps loop regions by full path, as fractions of the length. The thumbnails take a
    // change over when they are told to refresh; with no region stored the selection is hidden and
    // its end goes back to 1.0.
    f.shown.host.regions[f.file.getFullPathName()] = { 0.25, 0.5 };
    panel.refreshThumbnailLoopRegion();
    EXPECT_TRUE (panel.getMappingThumbnail().isSelectionVisible());
    EXPECT_EQ (panel.getMappingThumbnail().getSelectionStart(), 0.25);
    f.shown.host.regions.clear();
    panel.refreshThumbnailLoopRegion();
    EXPECT_FALSE (panel.getOriginalThumbnail().isSelectionVisible());
    EXPECT_EQ (panel.getOriginalThumbnail().getSelectionEnd(), 1.0);
}

// The preview is written when a drag starts, under a name that ends in the library id: 7 for a
// record made without an id, 8 for the one below. The panel owns the file and has to remove it
// when another takes its place or the panel closes.
TEST (DrumMapPanelPreview, ThePreviewFileIsWrittenOncePerChangeAndOnePerLibraryFile)
{
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;
    auto drag = [&] { panel.getMappingThumbnail().getGutter().getEntries()[2].onDrag(); };

    drag();
    const auto preview = getDrumMapPreviewFolder().getChildFile ("drummap_preview_7.mid");
    ASSERT_TRUE (preview.existsAsFile());
    EXPECT_EQ (noteOns (preview), (std::vector<int> { 38, 38, 40, 66 }));
    EXPECT_EQ (f.shown.recorder.thumbnailDrags, 1);
    EXPECT_EQ (panel.getMappingThumbnail().getFilePath(), preview.getFullPathName());

    // Plain text in place of the MIDI data shows whether the next drag writes the file, with no
    // need to compare file times.
    preview.replaceWithText ("unchanged");
    drag();
    EXPECT_EQ (preview.loadFileAsString(), "unchanged") << "no change, no second write";
    EXPECT_EQ (f.shown.recorder.thumbnailDrags, 2);

    // No row differs here: handing the mapping over counts as a change by itself and makes the
    // preview stale.
    panel.applyMappingToProcessor (false);
    drag();
    EXPECT_EQ (noteOns (preview).size(), 4u) << "a change of the mapping writes it again";

    const auto other = f.shown.writeDrumFile ("other.mid", { { 36, 0, 100 } });
    panel.setSelectedFile (ShownPanel::record (other, 8));
    drag();
    EXPECT_FALSE (preview.exists()) << "the previous file's preview goes";
    EXPECT_TRUE (getDrumMapPreviewFolder().getChildFile ("drummap_preview_8.mid").existsAsFile());

    // The path is copied before the reset, since `panel` refers to an object that is gone
    // afterwards.
    const auto previewPath = panel.getPreviewFile();
    f.shown.panel.reset();
    EXPECT_FALSE (juce::File (previewPath).exists()) << "the panel removes its preview when it closes";
}

// A row's file carries the notes that light its lane, moved to the row's target. The number in its
// name is the target, or the source when there is no target, while the log line names the source.
TEST (DrumMapPanelPreview, ARowDragsOutItsNotesOnItsTargetAndOnlyTheLastRowFileStays)
{
    corvane::test::ScopedLogCapture log;
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;

    panel.dragRowNotes (0);
    ASSERT_EQ (f.shown.recorder.drags.size(), 1u);
    const juce::File first (f.shown.recorder.drags[0][0]);
    EXPECT_EQ (first.getParentDirectory(), DragFileFolders::cacheFolder());
    EXPECT_TRUE (first.getFileName().startsWith ("Corvane_Note38_up_")) << first.getFileName();
    EXPECT_EQ (noteOns (first), (std::vector<int> { 38, 38 })) << "the kick's two notes, on its target";
    EXPECT_EQ (log.count ("DrumMap: filtered MIDI for note 36"), 1);

    juce::MidiFile midi;
    ASSERT_TRUE (loadMidiFileWithRecovery (first, midi, false).ok);
    // The track's first event is its name, built from the file's name and the same note number as
    // in the file name.
    EXPECT_EQ (midi.getTrack (0)->getEventPointer (0)->message.getTextFromTextMetaEvent(), "up_Note38");

    panel.dragRowNotes (2);   // the unmapped hat row: the notes that light it, named after its source
    ASSERT_EQ (f.shown.recorder.drags.size(), 2u);
    const juce::File second (f.shown.recorder.drags[1][0]);
    EXPECT_TRUE (second.getFileName().startsWith ("Corvane_Note42_up_")) << second.getFileName();
    // With no target to move to, the note keeps the file's own pitch 66, although the file name
    // carries the row's 42.
    EXPECT_EQ (noteOns (second), (std::vector<int> { 66 }));
    EXPECT_FALSE (first.exists()) << "only the last row file is kept";

    // There are three rows, so index 7 is out of range and must start no drag.
    panel.dragRowNotes (7);
    EXPECT_EQ (f.shown.recorder.drags.size(), 2u);
}

/** A bar of a band on four channels, 480 ticks a beat: a bass on channel
    2 whose F#s fold onto the closed hi-hat (42) and whose Cs onto the kick
    (36), a piano chord on channel 1, and, unless `withDrums` is off, kick
    and closed hat on channel 10. */
juce::File writeBandFile (ShownPanel& shown, const juce::String& name, bool withDrums)
{
    juce::MidiMessageSequence track;
    // Notes last 400 of a beat's 480 ticks, so one on beat 1 runs from tick 480 to 880 and ends
    // before the next beat starts.
    auto note = [&track] (int channel, int n, int beat, int velocity)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, n, (juce::uint8) velocity), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (channel, n), beat * 480.0 + 400.0);
    };
    for (const auto& [n, beat] : { std::pair { 42, 0 }, { 54, 1 }, { 48, 2 }, { 54, 3 } })
        note (2, n, beat, 90);
    for (const int n : { 60, 64, 67 })
        note (1, n, 0, 70);
    if (withDrums)
    {
        note (10, 36, 0, 110);
        note (10, 42, 2, 80);
    }
    // Links note-ons with their note-offs, which can be done only once all the events are in.
    track.updateMatchedPairs();
    const auto file = shown.home.home().getChildFile ("midi").getChildFile (name);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and so does not compile
    // in a function that returns a file.
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

// The bass is chosen to mislead: by pitch alone its 42 and 54s would light the hat and its 48 the
// kick. What must count is the drum channel, for the lanes, the dimming and the dragged file
// alike.
TEST (DrumMapPanelPreview, OnlyTheDrumNotesOfAFileLightTheLanesAndCountAsMapped)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    panel.setRows ({ { 36, "Kick", 36, "Kick", "" }, { 42, "Closed Hat", 46, "Open Hat", "" }, { 38, "Snare", 40, "", "" } });
    const auto band = writeBandFile (shown, "band.mid", true);
    panel.setSelectedFile (ShownPanel::record (band));

    EXPECT_EQ (panel.getUsedSourceNotes(), (std::set<int> { 36, 42 }));
    const auto& steps = panel.getStepVelocities();
    ASSERT_EQ (steps.count (42), 1u);
    EXPECT_EQ (std::count_if (steps.at (42).begin(), steps.at (42).end(), [] (auto v) { return v > 0; }), 1)
        << "the drums' one hat, not the bass's F#s";
    EXPECT_EQ (steps.at (42)[16], 80);
    EXPECT_EQ (std::count_if (steps.at (36).begin(), steps.at (36).end(), [] (auto v) { return v > 0; }), 1)
        << "the kick, not the bass's C";

    // Drawn bright: the two drum notes the mapping plays; the bass and the
    // piano it leaves alone are drawn muted.
    const auto& flags = panel.getOriginalThumbnail().dimmedNotes;
    // Four bass notes, three piano notes and two drum notes make nine flags, one for each note.
    ASSERT_EQ (flags.size(), 9u);
    EXPECT_EQ (std::count (flags.begin(), flags.end(), 0), 2);
    EXPECT_FALSE (panel.getDrumNotesNotice().isVisible());

    // The hat row's drag file holds the drums' hat alone, on its target.
    panel.dragRowNotes (1);
    ASSERT_EQ (shown.recorder.drags.size(), 1u);
    EXPECT_EQ (noteOns (juce::File (shown.recorder.drags[0][0])), (std::vector<int> { 46 }));

    // A file with no drum notes: nothing lights, nothing counts as mapped,
    // and the panel says why its grid is empty.
    const auto noDrums = writeBandFile (shown, "no drums.mid", false);
    panel.setSelectedFile (ShownPanel::record (noDrums, 8));
    EXPECT_TRUE (panel.getUsedSourceNotes().empty());
    EXPECT_TRUE (panel.getStepVelocities().empty());
    const auto& pitched = panel.getOriginalThumbnail().dimmedNotes;
    EXPECT_EQ (std::count (pitched.begin(), pitched.end(), 1), 7);
    EXPECT_TRUE (panel.getDrumNotesNotice().isVisible());
    EXPECT_EQ (panel.getDrumNotesNotice().getText(), "This file has no drum notes: the mapping leaves it as it is.");
    // A label can be visible and still have no size, so its place in the layout is checked as
    // well.
    EXPECT_FALSE (panel.getDrumNotesNotice().getBounds().isEmpty());

    panel.setSelectedFile (ShownPanel::record (band, 9));
    EXPECT_FALSE (panel.getDrumNotesNotice().isVisible()) << "a file with drums again";
}

// While hidden, the panel only remembers that a refresh is due and goes on showing the old file.
// Becoming visible again does the refresh, with no call from outside.
TEST (DrumMapPanelPreview, AHiddenPanelRefreshesOnceWhenItShowsAgain)
{
    UpAnOctaveFixture f;
    auto& panel = *f.shown.panel;
    const auto other = f.shown.writeDrumFile ("other.mid", { { 36, 0, 100 } });

    panel.setVisible (false);
    panel.setSelectedFile (ShownPanel::record (other, 8));
    EXPECT_TRUE (panel.isRefreshPending());
    EXPECT_EQ (panel.getOriginalThumbnail().getFilePath(), f.file.getFullPathName());
    panel.refreshIfPending();
    EXPECT_TRUE (panel.isRefreshPending()) << "not while hidden";

    panel.setVisible (true);
    EXPECT_FALSE (panel.isRefreshPending());
    EXPECT_EQ (panel.getOriginalThumbnail().getFilePath(), other.getFullPathName());
    // The new file's single 36 needs no shift; an offset still at 24 would mean the old file's
    // analysis had been kept.
    EXPECT_EQ (panel.getOctaveOffset(), 0);

    panel.clearSelection();
    EXPECT_EQ (panel.getOriginalThumbnail().getFilePath(), other.getFullPathName()) << "an empty selection keeps the file";
}
} // namespace DrumMapPanelPreviewTest
