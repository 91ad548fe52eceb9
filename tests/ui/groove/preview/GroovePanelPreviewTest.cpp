/*
 * Builds a real groove panel on a fixture, feeds it small MIDI files written for the test and
 * reads back the preview: its pattern, its key, the gutter markers and the rendered pixels. The
 * preview is cached under a key made of the file's path and the transform generation, so several
 * steps change the chain but not the generation to tell a cached picture from a rebuilt one. Input
 * reaches the panel through its hooks, the host's settings and setSourceFile; results come back
 * through getters and recorded callbacks. Gutter entries are addressed by position, so their order
 * matters here.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "foundation/DragFileFolders.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace GroovePanelPreviewTest
{
using groove_test::PanelFixture;
using groove_test::RecordedEvents;

/** A panel showing Beat.mid (four notes, one bar) through a chain that
    transposes nothing, with the window's transform generation. */
struct Preview : PanelFixture
{
    // Starts at 1, which the preview key shows as "|1". After changing the chain, a test has to
    // raise this by hand before a plain refresh takes notice.
    juce::int64 generation = 1;
    TransformChain chain;
    juce::File beat;

    CorvaneGroovePanel& show()
    {
        auto& p = make();
        // Both hooks read this object's members when they are called, so a test may change chain
        // and generation after show(). They capture `this`, so a Preview must stay where it was
        // built.
        p.transformChainProvider = [this] { return chain; };
        p.transformGeneration = [this] { return generation; };
        beat = writeNotes ("Beat.mid", { { 36, 0.0 }, { 38, 1.0 }, { 36, 2.0 }, { 38, 3.0 } }, 10);
        // Set last: this builds the first preview, which needs both hooks in place and the file on
        // disk.
        p.setSourceFile (recordOf (beat));
        return p;
    }

    /** A chain that moves the file's kick (36) to `note`: the drum map acts
        on a drum file, which a semitone shift leaves where it is. */
    void mapKickTo (int note)
    {
        // The chain changes but the generation does not, so the caller decides whether the panel
        // can notice. The table is replaced whole: after 41 and then 43, a kick comes out as 43.
        chain.drumMap.enabled = true;
        chain.drumMap.octaveEquivalence = false;
        chain.drumMap.lookup = { { 36, { note } } };
    }

    // The ids in gutter order, which the tests index into: play or stop first, then expand and
    // drag, with donor last when there is one. It reads through `panel`, so call show() or make()
    // first.
    std::vector<juce::String> markerIds()
    {
        std::vector<juce::String> ids;
        for (const auto& m : panel->getThumbnail().getGutter().getEntries())
            ids.push_back (m.id);
        return ids;
    }
};

TEST (GroovePanelPreview, ShowsTheSourceAndRebuildsOnlyWhenTheTransformsMoveOn)
{
    Preview f;
    auto& panel = f.show();
    ASSERT_TRUE (panel.getPreviewPattern().has_value());
    EXPECT_EQ (panel.getPreviewPattern()->notes.size(), 4u);
    EXPECT_EQ (panel.getPreviewKey(), f.beat.getFullPathName() + "|1");
    EXPECT_EQ (f.markerIds(), std::vector<juce::String> ({ "play", "expand", "drag" }));

    f.mapKickTo (41);   // a new chain under the same generation: not rebuilt
    panel.refreshPreviewIfStale (false);
    EXPECT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, 36);
    // The key built under generation 1 no longer matches, so the same call that did nothing above
    // now rebuilds and 36 becomes 41.
    f.generation = 2;
    panel.refreshPreviewIfStale (false);
    EXPECT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, 41);

    // Switching the groove clears the key, so the next refresh rebuilds.
    f.mapKickTo (43);
    panel.setGrooveEnabled (true);
    // The generation is still 2 here; without the cleared key the refresh below would keep showing
    // 41.
    EXPECT_EQ (panel.getPreviewKey(), "");
    panel.refreshPreviewIfStale (false);
    EXPECT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, 43);

    panel.setSourceFile (std::nullopt);
    EXPECT_FALSE (panel.getPreviewPattern().has_value());
    // Entry 0 is the play marker. Without a source it stays in the gutter, but disabled.
    EXPECT_FALSE (panel.getThumbnail().getGutter().getEntries()[0].enabled);
}

TEST (GroovePanelPreview, AHiddenPanelCatchesUpAtTheWindowsNextTickOnceItShows)
{
    // A minimised window or a hidden parent shows the panel again without a
    // visibilityChanged: the window's next timer tick must bring it up to date.
    struct Case
    {
        const char* what;
        // Runs while `showing` is false, so whatever it changes has to survive until the tick that
        // follows.
        std::function<void (Preview&)> changeWhileHidden;
        size_t notes;
        int firstNote;
    };
    const std::vector<Case> cases {
        { "a remote groove edit",
          [] (Preview& f)
          {
              // Settings and chain are in place before the sync call. With path and generation
              // unchanged the old key would still match, so it is the sync that has to mark the
              // preview as stale.
              f.host.settings.grooveTemplate = PanelFixture::lateTemplate();
              f.mapKickTo (41);   // the window's chain now carries it; same generation
              f.panel->syncFromProcessorAndRepaint();
          },
          4, 41 },
        { "the transforms moving on",
          [] (Preview& f)
          {
              f.mapKickTo (41);
              f.generation = 2;
              f.panel->refreshPreviewIfStale (false);
          },
          4, 41 },
        { "another selected file",
          [] (Preview& f)
          {
              // Two notes instead of four, starting at 50 instead of 36: a preview left over from
              // Beat.mid fails both checks.
              const auto other = f.writeNotes ("Other.mid", { { 50, 0.0 }, { 52, 1.0 } }, 10);
              f.panel->setSourceFile (PanelFixture::recordOf (other));
          },
          2, 50 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Preview f;
        auto& panel = f.show();
        // The preview is built before the panel hides, so a 41 or 50 seen later must come from a
        // rebuild.
        ASSERT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, 36);

        f.showing = false;
        c.changeWhileHidden (f);
        f.showing = true;   // shown again, no visibilityChanged
        // Plays the part of the window's timer tick. It reports nothing playing, so the catch-up
        // must not depend on playback.
        panel.setPreviewPlaying (false, 0.0f, 0.0);
        ASSERT_TRUE (panel.getPreviewPattern().has_value());
        EXPECT_EQ (panel.getPreviewPattern()->notes.size(), c.notes);
        EXPECT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, c.firstNote);
        // Both source files use two distinct pitches, 36 and 38 or 50 and 52.
        EXPECT_EQ (panel.getLaneList().lanes.size(), 2u);
        // The lanes key starts with the file's path and a '|'. Comparing that part with the
        // thumbnail's path shows that lanes and picture belong to the same file.
        EXPECT_EQ (panel.getLanesKey().upToFirstOccurrenceOf ("|", false, false), f.panel->getThumbnail().getFilePath());
    }
}

/** Whether the thumbnail prints a text over the middle of its empty note area. */
bool showsCentreText (NoteThumbnailComponent& thumbnail)
{
    const auto image = widget_test::renderComponent (thumbnail);
    const auto area = thumbnail.getNoteArea();
    // Half the width and a third of the height around the centre, so an area of 400 by 90 is
    // searched in its middle 200 by 30. Anything drawn along the edges stays out of the search.
    const auto middle = area.withSizeKeepingCentre (area.getWidth() / 2, area.getHeight() / 3);
    for (int y = middle.getY(); y < middle.getBottom(); ++y)
        for (int x = middle.getX(); x < middle.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                return true;
    return false;
}

TEST (GroovePanelPreview, ASourceWithoutNotesShowsNoLoadingTextAndAMissingOneSaysSo)
{
    struct Case
    {
        const char* what;
        std::function<juce::File (Preview&)> source;
        bool missing;
    };
    const std::vector<Case> cases {
        { "no notes", [] (Preview& f) { return f.writeNotes ("Empty.mid", {}); }, false },
        { "not MIDI",
          [] (Preview& f)
          {
              auto file = f.files().getChildFile ("Broken.mid");
              file.replaceWithText ("not a MIDI file");
              return file;
          },
          false },
        { "missing", [] (Preview& f) { return f.files().getChildFile ("Gone.mid"); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Preview f;
        auto& panel = f.make();
        panel.transformGeneration = [&f] { return f.generation; };
        // Broken.mid is written straight into this folder, so the folder must exist before
        // c.source (f) runs below.
        f.files().createDirectory();
        panel.setSourceFile (PanelFixture::recordOf (c.source (f)));
        auto& thumbnail = panel.getThumbnail();
        // Sized by hand so that the note area has pixels to search, whatever the panel's own
        // layout gave it.
        thumbnail.setBounds (0, 0, 400, 88);
        // No pattern and a pattern without notes are both accepted; what counts is that no notes
        // are shown.
        EXPECT_FALSE (panel.getPreviewPattern().has_value() && ! panel.getPreviewPattern()->notes.empty());
        EXPECT_EQ (thumbnail.fileMissing, c.missing);
        EXPECT_EQ (showsCentreText (thumbnail), c.missing) << "\"File not found\" or nothing; never \"Pattern loading\"";
    }

    // A file deleted after it was selected is found missing at the next rebuild.
    Preview f;
    auto& panel = f.show();
    ASSERT_FALSE (panel.getThumbnail().fileMissing);
    ASSERT_TRUE (f.beat.deleteFile());
    // Deleting the file alone leaves the key as it was; the new generation is what makes the
    // refresh look at the disk again.
    f.generation = 2;
    panel.refreshPreviewIfStale (false);
    EXPECT_TRUE (panel.getThumbnail().fileMissing);
}

TEST (GroovePanelPreview, CollapsingNamesTheFileAndExpandingRebuilds)
{
    Preview f;
    auto& panel = f.show();
    panel.getPreviewHeader().onToggle();
    EXPECT_TRUE (panel.isPreviewCollapsed());
    EXPECT_EQ (panel.getPreviewHeader().getSecondaryText(), "Beat.mid");
    // A collapsed preview keeps its thumbnail component but gives it no area.
    EXPECT_TRUE (panel.getThumbnail().getBounds().isEmpty());

    f.mapKickTo (38);   // same generation: only the forced rebuild shows it
    panel.getPreviewHeader().onToggle();
    EXPECT_EQ (panel.getPreviewHeader().getSecondaryText(), "");
    EXPECT_EQ (panel.getThumbnail().getHeight(), 88);
    EXPECT_EQ (panel.getPreviewPattern()->notes[0].noteNumber, 38);
}

TEST (GroovePanelPreview, TheThumbnailShowsTheStoredLoopRegionOrTheWholeFile)
{
    Preview f;
    // Plays the window's store of loop regions, keyed by full path. Start and end are fractions of
    // the file's length, so 0.25 to 0.5 is its second quarter.
    std::map<juce::String, std::pair<double, double>> regions;
    auto& panel = f.make();
    panel.loopRegionFor = [&] (const juce::String& path) -> std::optional<std::pair<double, double>>
    {
        const auto found = regions.find (path);
        return found != regions.end() ? std::optional<std::pair<double, double>> (found->second) : std::nullopt;
    };
    const auto beat = f.writeNotes ("Beat.mid", { { 36, 0.0 } }, 10);
    regions[beat.getFullPathName()] = { 0.25, 0.5 };
    panel.setSourceFile (PanelFixture::recordOf (beat));
    EXPECT_TRUE (panel.getThumbnail().isSelectionVisible());
    EXPECT_DOUBLE_EQ (panel.getThumbnail().getSelectionStart(), 0.25);

    regions.clear();
    // The panel does not watch the store, so the emptied map shows up only after this call. With
    // no region the range falls back to the whole file, ending at 1.0.
    panel.refreshThumbnailLoopRegion();
    EXPECT_FALSE (panel.getThumbnail().isSelectionVisible());
    EXPECT_DOUBLE_EQ (panel.getThumbnail().getSelectionEnd(), 1.0);

    std::pair<double, double> told;
    panel.onLoopRegionChanged = [&] (double a, double b) { told = { a, b }; };
    // A range selected in the thumbnail is both reported and kept on show, although the callback
    // here stores nothing in `regions`.
    panel.getThumbnail().onRangeSelected (0.5, 0.75);
    EXPECT_EQ (told, std::make_pair (0.5, 0.75));
    EXPECT_TRUE (panel.getThumbnail().isSelectionVisible());
}

TEST (GroovePanelPreview, SelectionsSnapToBeatsOfThePlayingClipOrOfThePatternsBars)
{
    Preview f;
    auto& panel = f.show();   // one bar of notes: 4 beats
    auto& snap = panel.getThumbnail().snapPosition;
    // With 4 beats the grid step is 0.25: 0.3 * 4 = 1.2 rounds to beat 1, which is 0.25.
    EXPECT_DOUBLE_EQ (snap (0.3), 0.25);

    f.host.playingLength = 10.0;
    EXPECT_DOUBLE_EQ (snap (0.33), 0.25) << "stopped: the playing length is not used";
    panel.setPreviewPlaying (true, 0.5f, 10.0);
    // Playing, the clip has 10 beats: 0.33 * 10 = 3.3 rounds to beat 3, which is 0.3. A position
    // past the end, such as 1.2, is held at 1.0.
    EXPECT_DOUBLE_EQ (snap (0.33), 0.3);
    EXPECT_DOUBLE_EQ (snap (1.2), 1.0);
}

TEST (GroovePanelPreview, ThePlayMarkerTurnsIntoStopWhileThisFilePlays)
{
    Preview f;
    auto& panel = f.show();
    int toggles = 0;
    panel.onPlayToggle = [&] { ++toggles; };

    panel.setPreviewPlaying (true, 0.25f, 4.0);
    EXPECT_EQ (f.markerIds()[0], "stop");
    EXPECT_TRUE (panel.getThumbnail().getGutter().isPlaying());
    EXPECT_FLOAT_EQ (panel.getThumbnail().getPlayhead(), 0.25f);
    // The stop marker calls the same onPlayToggle as play would; the panel reports the click and
    // leaves starting and stopping to its owner.
    panel.getThumbnail().getGutter().getEntries()[0].onClick();
    EXPECT_EQ (toggles, 1);

    panel.setPreviewPlaying (false, 0.0f, 0.0);
    EXPECT_EQ (f.markerIds()[0], "play");
    // Stopping moves the playhead below zero, meaning none, instead of to the 0.0 passed in, which
    // would be the start of the file.
    EXPECT_LT (panel.getThumbnail().getPlayhead(), 0.0f);
}

TEST (GroovePanelPreview, TheDonorMarkerSwitchesTheProfileBehindTheNotes)
{
    Preview f;
    f.host.settings.enabled = true;
    auto& panel = f.show();
    auto& thumbnail = panel.getThumbnail();
    thumbnail.setBounds (0, 0, 400, 88);
    // Clipped to the note area, because the donor marker that appears in the gutter would
    // otherwise count as a difference.
    const auto notes = [&thumbnail] { return widget_test::renderComponent (thumbnail).getClippedImage (thumbnail.getNoteArea()); };
    const auto plain = notes();

    f.host.settings.grooveTemplate = PanelFixture::lateTemplate();
    f.host.presetName = "Late";
    panel.syncFromProcessor();
    ASSERT_EQ (f.markerIds().back(), "donor");
    EXPECT_FALSE (panel.isShowingDonor());
    EXPECT_TRUE (widget_test::samePixels (plain, notes())) << "a loaded donor is not shown until asked for";

    // Entries are fetched anew for every click instead of being held, since a sync can change the
    // list.
    thumbnail.getGutter().getEntries().back().onClick();
    EXPECT_TRUE (panel.isShowingDonor());
    EXPECT_TRUE (thumbnail.getGutter().getEntries().back().active);
    EXPECT_FALSE (widget_test::samePixels (plain, notes()));

    thumbnail.getGutter().getEntries().back().onClick();
    EXPECT_TRUE (widget_test::samePixels (plain, notes()));

    // Without a donor template there is no marker and nothing to show.
    thumbnail.getGutter().getEntries().back().onClick();
    // The donor is on show at this point, so the sync has to switch it off as well as remove its
    // marker.
    f.host.settings.grooveTemplate = GrooveTemplate();
    panel.syncFromProcessor();
    EXPECT_EQ (f.markerIds().size(), 3u);
    EXPECT_FALSE (panel.isShowingDonor());
    EXPECT_TRUE (widget_test::samePixels (plain, notes()));
}

TEST (GroovePanelPreview, DragOutWritesTheRenderedFileIntoThePrivateDragFolder)
{
    Preview f;
    auto& panel = f.show();
    RecordedEvents events;
    // Set after the preview was built and without a new generation. The dragged file must still
    // come out at 36 + 12 = 48, so the export cannot reuse the cached preview.
    f.chain.semitones = 12;

    panel.getThumbnail().getGutter().getEntries()[2].onDrag();
    ASSERT_EQ (f.dragOut.dragged.size(), 1);
    const juce::File dragged (f.dragOut.dragged[0]);
    EXPECT_EQ (dragged.getParentDirectory().getFileName(), "corvane_drag");
    EXPECT_EQ (dragged.getParentDirectory().getParentDirectory(), DragFileFolders::perDragRoot());
    EXPECT_TRUE (dragged.getFileName().startsWith ("Beat_"));
    EXPECT_TRUE (dragged.hasFileExtension ("mid"));
    // The name is "Beat_" plus a dashed UUID. Parsing and printing it again gives the same text
    // only if that part is a well-formed UUID.
    EXPECT_TRUE (juce::Uuid (dragged.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false)).toDashedString()
                 == dragged.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false));

    juce::MidiFile midi;
    juce::FileInputStream in (dragged);
    // Starts at -1 so that a format nobody filled in cannot pass for 0. Format 0 has a single
    // track, which is why track 0 is searched below.
    int format = -1;
    ASSERT_TRUE (midi.readFrom (in, true, &format));
    EXPECT_EQ (format, 0);
    int firstNote = -1;
    for (const auto* e : *midi.getTrack (0))
        if (e->message.isNoteOn() && firstNote < 0)
            firstNote = e->message.getNoteNumber();
    EXPECT_EQ (firstNote, 48) << "the file as the chain renders it: a file of drums alone an octave up, as asked";
    const auto exports = events.named ("file.export.drag");
    ASSERT_EQ (exports.size(), 1u);
    EXPECT_EQ (RecordedEvents::value (exports[0], "surface"), "groove");
    EXPECT_EQ (RecordedEvents::value (exports[0], "count"), "1");

    // With a part of the file marked, the loop-cut copy goes instead.
    panel.getThumbnail().setSelectionRange (0.25, 0.5, true);
    panel.dragOutGroovedFile();
    ASSERT_EQ (f.dragOut.dragged.size(), 2);
    EXPECT_NE (juce::File (f.dragOut.dragged[1]).getParentDirectory().getFileName(), "corvane_drag");

    // No source, no drag and no event.
    panel.setSourceFile (std::nullopt);
    panel.dragOutGroovedFile();
    EXPECT_EQ (f.dragOut.dragged.size(), 2);
    // Two drags went out, the rendered file and the loop cut, and each left one event; the refused
    // one left none.
    EXPECT_EQ (events.named ("file.export.drag").size(), 2u);
}

TEST (GroovePanelPreview, TheDetailRollGetsTheRenderedPatternAndTheFilesName)
{
    Preview f;
    auto& panel = f.show();
    juce::String name;
    size_t notes = 0;
    panel.onOpenDetailRoll = [&] (const NotePattern& p, const juce::File&, const juce::String& n)
    {
        notes = p.notes.size();
        name = n;
    };
    // Entry 1 is the expand marker. The roll is handed the file's name without its extension.
    panel.getThumbnail().getGutter().getEntries()[1].onClick();
    EXPECT_EQ (name, "Beat");
    EXPECT_EQ (notes, 4u);
}
} // namespace GroovePanelPreviewTest
