/*
 * Drives a note thumbnail with synthetic mouse gestures, rendered pictures and real files, and
 * checks what it reports back to its owner. The mouse tests share a fixture whose callbacks record
 * clicks and ranges as fractions of the 200 px note area, so pixel 50 comes back as 0.25. The
 * drag-out tests follow a file from the thumbnail to a copy on disk and on to the activity event
 * that records the export. A second fixture calls the copying function directly with a root folder
 * of its own, and the last test drops files onto the thumbnail.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/helpers/DragCopy.h"
#include "foundation/CorvaneActivity.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace note_thumbnail_component_test
{
using namespace widget_test;

// 240 x 60 with the 40 px gutter: a note area from x 0 to 200.
struct Thumbnail
{
    // The callbacks below capture this, so a fixture has to stay at the address where it was
    // built.
    NoteThumbnailComponent thumbnail;
    std::vector<double> clicks;
    std::vector<std::pair<double, double>> ranges;

    // With withRanges false, onRangeSelected stays unset, so a test can look at clicks on a
    // thumbnail whose owner takes no ranges.
    explicit Thumbnail (bool withRanges)
    {
        thumbnail.setSize (240, 60);
        thumbnail.onClick = [this] (double p) { clicks.push_back (p); };
        if (withRanges)
            thumbnail.onRangeSelected = [this] (double a, double b) { ranges.emplace_back (a, b); };
    }

    // Presses at fromX, moves through the halfway point and then to toX, and releases there. The y
    // stays at 30, so the distance moved is purely horizontal and the pixel limits in the cases
    // can be read straight off the two x values.
    void drag (float fromX, float toX, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        MouseGesture gesture { thumbnail, { fromX, 30.0f }, mods };
        gesture.press();
        gesture.dragTo ({ (fromX + toX) / 2.0f, 30.0f });
        gesture.dragTo ({ toX, 30.0f });
        gesture.releaseAt ({ toX, 30.0f });
    }
};

TEST (NoteThumbnailComponent, ClickNeedsLessThanFourPixelsOfMovement)
{
    // The limit applies to the straight-line distance, not to each axis: (2, 2) is about 2.83 px
    // and still a click, while (3, 3) is about 4.24 px and is not, although neither axis reaches
    // 4.
    struct Case { float dx, dy; bool clicks; };
    const Case cases[] { { 0, 0, true }, { 3, 0, true }, { 2, 2, true }, { 4, 0, false }, { 3, 3, false } };
    for (const auto& c : cases)
    {
        Thumbnail t (false);
        MouseGesture gesture { t.thumbnail, { 50.0f, 30.0f } };
        gesture.press();
        gesture.releaseAt ({ 50.0f + c.dx, 30.0f + c.dy });
        ASSERT_EQ (t.clicks.size(), c.clicks ? 1u : 0u) << c.dx << "," << c.dy;
        if (c.clicks)
        {
            // The press was at x 50, and 50 / 200 = 0.25. The case with dx 3 was released at x 53,
            // which would give 0.265, so this also rules out the release position.
            EXPECT_DOUBLE_EQ (t.clicks[0], 0.25);  // where the press was
        }
    }

    // Presses on the gutter are not the note area's.
    Thumbnail t (false);
    // x 220 lies past the 200 px note area, inside the 40 px gutter on the right.
    MouseGesture onGutter { t.thumbnail, { 220.0f, 30.0f } };
    onGutter.press();
    onGutter.releaseAt ({ 220.0f, 30.0f });
    EXPECT_TRUE (t.clicks.empty());
}

TEST (NoteThumbnailComponent, NewRangesNeedTenPixelsAndOnePercent)
{
    struct Case { float from, to; bool made; };
    const Case cases[] {
        { 50, 59, false },  // 9 px: restored, counts as a click
        { 50, 60, true },   // 10 px = 0.05 of 200
        { 150, 100, true }, // dragged leftwards
    };
    for (const auto& c : cases)
    {
        Thumbnail t (true);
        // This puts the old selection's edges at x 120 and x 180. The presses at 50 and 150 are at
        // least 30 px from both, so each drag begins a new range instead of moving an edge.
        t.thumbnail.setSelectionRange (0.6, 0.9, true);
        t.drag (c.from, c.to);
        // Mode 0 is the resting state, and it has to be back after both outcomes, a finished range
        // and a refused one.
        EXPECT_EQ (t.thumbnail.getDragMode(), 0);
        if (c.made)
        {
            ASSERT_EQ (t.ranges.size(), 1u) << c.from;
            // The smaller x comes first whatever the direction: dragging from 150 to 100 reports
            // 0.5 to 0.75.
            EXPECT_DOUBLE_EQ (t.ranges[0].first, std::min (c.from, c.to) / 200.0);
            EXPECT_DOUBLE_EQ (t.ranges[0].second, std::max (c.from, c.to) / 200.0);
            EXPECT_TRUE (t.clicks.empty());
        }
        else
        {
            EXPECT_TRUE (t.ranges.empty());
            ASSERT_EQ (t.clicks.size(), 1u);
            // A refused drag is reported as a click at the press, 50 / 200 = 0.25, and the
            // selection from before the gesture has to come back unchanged and still visible.
            EXPECT_DOUBLE_EQ (t.clicks[0], c.from / 200.0);
            EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionStart(), 0.6);
            EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionEnd(), 0.9);
            EXPECT_TRUE (t.thumbnail.isSelectionVisible());
        }
    }

    // Ten pixels of a very wide thumbnail are not yet one percent of it.
    Thumbnail wide (true);
    // 2040 px less the 40 px gutter leaves 2000 px, where one percent is 20 px. The 15 px drag
    // below passes the ten-pixel rule but covers only 0.0075 of the width, so it ends as a click.
    wide.thumbnail.setSize (2040, 60);
    wide.drag (100, 115);
    EXPECT_TRUE (wide.ranges.empty());
    EXPECT_EQ (wide.clicks.size(), 1u);
}

TEST (NoteThumbnailComponent, EdgesStopTenPixelsApartAndAtTheEnds)
{
    // The selection 0.25 to 0.75 has its edges at x 50 and x 150. Ten pixels are 0.05, so a start
    // edge pulled too far stops at 0.75 - 0.05 = 0.7, and an end edge at 0.25 + 0.05 = 0.3. The
    // edge that was not grabbed stays where it was.
    struct Case { float from, to; double start, end; };
    const Case cases[] {
        { 50, 190, 0.7, 0.75 },   // start edge dragged past the end
        { 150, 250, 0.25, 1.0 },  // end edge past the right edge
        { 150, 10, 0.25, 0.3 },   // end edge past the start
        { 52, 0, 0.0, 0.75 },     // start edge grabbed within 8 px
    };
    for (const auto& c : cases)
    {
        Thumbnail t (true);
        t.thumbnail.setSelectionRange (0.25, 0.75, true);
        t.drag (c.from, c.to);
        ASSERT_EQ (t.ranges.size(), 1u) << c.from << "->" << c.to;
        // Compared with a tolerance, because limits such as 0.75 - 0.05 need not come out as the
        // exact double written in the table.
        EXPECT_NEAR (t.ranges[0].first, c.start, 1e-9);
        EXPECT_NEAR (t.ranges[0].second, c.end, 1e-9);
    }
}

TEST (NoteThumbnailComponent, OwnersCannotMoveTheSelectionMidGesture)
{
    Thumbnail t (true);
    t.thumbnail.setSelectionRange (0.25, 0.75, true);
    MouseGesture gesture { t.thumbnail, { 150.0f, 30.0f } };
    gesture.press();
    // x 150 is the end edge of the selection, and mode 2 is the drag of that edge.
    EXPECT_EQ (t.thumbnail.getDragMode(), 2);
    // Arrives between press and release and has to be ignored. If it were taken, the range
    // reported below would start at 0.0 instead of 0.25.
    t.thumbnail.setSelectionRange (0.0, 0.1, true);
    gesture.dragTo ({ 180.0f, 30.0f });
    gesture.releaseAt ({ 180.0f, 30.0f });
    ASSERT_EQ (t.ranges.size(), 1u);
    EXPECT_DOUBLE_EQ (t.ranges[0].first, 0.25);
    // The end edge follows the mouse to 180 / 200 = 0.9.
    EXPECT_DOUBLE_EQ (t.ranges[0].second, 0.9);

    t.thumbnail.setSelectionRange (0.8, 0.2, true);  // between gestures: stored as given
    EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionStart(), 0.8);
    EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionEnd(), 0.2);
}

TEST (NoteThumbnailComponent, ShiftBypassesSnapping)
{
    for (const bool shift : { false, true })
    {
        Thumbnail t (true);
        // Snaps to quarters: the press at 42 / 200 = 0.21 becomes 0.25, and the release at 118 /
        // 200 = 0.59 becomes 0.5. With shift held the raw fractions come through.
        t.thumbnail.snapPosition = [] (double x) { return std::round (x * 4.0) / 4.0; };
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                                : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        t.drag (42, 118, mods);
        ASSERT_EQ (t.ranges.size(), 1u);
        EXPECT_DOUBLE_EQ (t.ranges[0].first, shift ? 0.21 : 0.25);
        EXPECT_DOUBLE_EQ (t.ranges[0].second, shift ? 0.59 : 0.5);
    }
}

TEST (NoteThumbnailComponent, DoubleClickClearsOnlyAVisibleSelection)
{
    Thumbnail t (true);
    int cleared = 0;
    t.thumbnail.onSelectionCleared = [&] { ++cleared; };
    // One event serves both calls, so the only thing that changes between them is whether a
    // selection is visible.
    const auto e = mouseAt (t.thumbnail, { 50.0f, 30.0f }, { 50.0f, 30.0f });
    t.thumbnail.mouseDoubleClick (e);
    EXPECT_EQ (cleared, 0);
    t.thumbnail.setSelectionRange (0.2, 0.4, true);
    t.thumbnail.mouseDoubleClick (e);
    EXPECT_EQ (cleared, 1);
}

NotePattern fourBeatPattern()
{
    NotePattern p;
    NotePattern::Note n;
    n.startBeat = 0.0;
    n.lengthBeats = 1.0;
    n.noteNumber = 60;
    n.velocity = 100;
    p.notes = { n };
    p.lowestNote = p.highestNote = 60;
    p.lengthBeats = 1.0;
    // The content end at beat 5 lies beyond the note's own length of one beat. Rounded up to bars
    // of 4 it gives 8 beats, whereas rounding the one-beat length would give 4, so the expected 8
    // shows which of the two counts.
    p.contentEndBeats = 5.0;
    p.beatsPerBar = 4.0;
    return p;
}

TEST (NoteThumbnailComponent, PatternLengthIsRoundedToWholeBarsAndPlayheadClamps)
{
    NoteThumbnailComponent thumbnail;
    thumbnail.setSize (240, 40);
    const auto pattern = fourBeatPattern();
    thumbnail.setPattern (&pattern);
    EXPECT_DOUBLE_EQ (thumbnail.getPatternLengthBeats(), 8.0);

    // A fraction of 2.0 lies past the end and is held at 1.0, which must still land on a visible
    // column.
    thumbnail.setPlayhead (2.0f, 16.0);
    const auto image = renderComponent (thumbnail);
    // Content 200 wide: inner area x 2..197, the playhead on its last column.
    EXPECT_EQ (argb (image, 197, 20), 0xffffa040u);
    EXPECT_NE (argb (image, 196, 20), 0xffffa040u);

    thumbnail.setPattern (nullptr);
    // A null pattern detaches the old one, and the length falls back to 0 instead of keeping the 8
    // beats.
    EXPECT_FALSE (thumbnail.hasPattern());
    EXPECT_DOUBLE_EQ (thumbnail.getPatternLengthBeats(), 0.0);
}

TEST (NoteThumbnailComponent, WithoutAPatternOnlyTheFrameOrAStatusText)
{
    // Each call builds a fresh thumbnail without a pattern, so the three inputs alone decide which
    // text appears.
    const auto picture = [] (const juce::String& path, bool missing, bool hideLoading) {
        NoteThumbnailComponent thumbnail;
        thumbnail.setSize (240, 40);
        thumbnail.setTexts (path, {});
        thumbnail.fileMissing = missing;
        thumbnail.hideLoadingText = hideLoading;
        return renderComponent (thumbnail);
    };
    // A path that is present, not missing and with its loading text hidden is the one combination
    // here that shows no text. It serves as the baseline for the other three pictures.
    const auto frameOnly = picture ("/music/a.mid", false, true);
    const int frameTextPixels = countPixels (frameOnly, juce::Colour (0xff8a8a8a));
    EXPECT_EQ (frameTextPixels, 0);
    EXPECT_EQ (argb (frameOnly, 100, 20), 0xff141414u);
    // "Pattern loading", "File not found" and "No file selected" all show text.
    for (const auto& image : { picture ("/music/a.mid", false, false), picture ("/music/a.mid", true, true),
                               picture ({}, false, true) })
        EXPECT_FALSE (samePixels (image, frameOnly));
}

TEST (NoteThumbnailComponent, UnmarkedOrWholeSelectionDragsTheFileItself)
{
    NoteThumbnailComponent thumbnail;
    thumbnail.setSize (240, 40);
    // No selection has been set yet, so the path comes back as it went in. No file is made at this
    // path, which is why the marked part further down has nothing to cut from.
    EXPECT_EQ (thumbnail.getDragFileForSelection ("/music/a.mid"), "/music/a.mid");
    thumbnail.setSelectionRange (0.0, 1.0, true);
    EXPECT_EQ (thumbnail.getDragFileForSelection ("/music/a.mid"), "/music/a.mid");
    // A marked part whose cut copy cannot be made drags the whole file too.
    thumbnail.setSelectionRange (0.25, 0.5, true);
    EXPECT_EQ (thumbnail.getDragFileForSelection ("/music/a.mid"), "/music/a.mid");
}

TEST (NoteThumbnailComponent, AMarkedPartDragsItsCutCopyFromThePrivateDragRoot)
{
    // Declared first, so the test home outlives the thumbnail and the files made inside it.
    corvane::test::ScopedTestHome home;
    const auto source = home.home().getChildFile ("Music/Arp.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (source, 16));

    NoteThumbnailComponent thumbnail;
    thumbnail.setSize (240, 40);
    thumbnail.setSelectionRange (0.25, 0.5, true);
    const juce::File cut (thumbnail.getDragFileForSelection (source.getFullPathName()));
    ASSERT_TRUE (cut.existsAsFile()) << cut.getFullPathName();
    // The name is built from the source, Arp plus _loop.mid, so the file keeps a readable name
    // where it is dropped.
    EXPECT_EQ (cut.getFileName(), "Arp_loop.mid");

    // The root of every per-drag folder is this user's own, mode 0700, not a
    // shared name in the temporary folder that another user could plant.
    const auto root = getDragCopyRoot();
    // Two levels up from the copy is the root, because each drag gets a folder of its own between
    // them.
    EXPECT_EQ (cut.getParentDirectory().getParentDirectory(), root);
    EXPECT_NE (root.getFileName(), "corvane_drag");
    struct stat info {};
    ASSERT_EQ (::stat (root.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file-type bits of st_mode and leaves the permission bits to compare.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, ::getuid());
}

// Collects the surface names of drag exports for as long as it lives. Registering in the
// constructor and leaving in the destructor keeps the activity list from holding a pointer to a
// dead object, even when an assertion ends the test early.
struct RecordedDragExports : CorvaneActivity::Sink
{
    RecordedDragExports() { CorvaneActivity::addSink (this); }
    ~RecordedDragExports() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override
    {
        // The name is checked before values[0] is read, so other events are passed over whatever
        // values they carry.
        if (e.name == "file.export.drag")
            surfaces.add (e.values[0]);
    }
    juce::StringArray surfaces;
};

TEST (NoteThumbnailComponent, AnOwnersOwnFileLeavesOnlyAsACopyAndOnlyAStartedDragCounts)
{
    corvane::test::ScopedTestHome home;
    const auto shown = home.home().getChildFile ("Preview/tool_preview_3.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (shown, 8));
    NoteThumbnailComponent thumbnail;
    thumbnail.setSize (240, 40);
    thumbnail.setTexts (shown.getFullPathName(), {});

    RecordedDragExports exports;
    std::vector<juce::StringArray> drags;
    bool accept = true;
    // Stands in for the call that starts the desktop drag. Its result says whether the drag began,
    // and accept is captured by reference, so changing it later affects the next call.
    const auto drag = [&] (const juce::StringArray& files, juce::Component* source) {
        EXPECT_EQ (source, &thumbnail);
        drags.push_back (files);
        return accept;
    };

    thumbnail.startDragExport (drag, "tool");
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0], juce::StringArray (shown.getFullPathName())) << "by default the file itself goes";

    thumbnail.dragsCopyOnly = true;
    thumbnail.startDragExport (drag, "tool");
    ASSERT_EQ (drags.size(), 2u);
    const juce::File copy (drags[1][0]);
    EXPECT_NE (copy, shown);
    // The copy keeps the file name and differs only by its folder, which is why the full paths can
    // be unequal here.
    EXPECT_EQ (copy.getFileName(), shown.getFileName());
    EXPECT_EQ (copy.getParentDirectory().getParentDirectory(), getDragCopyRoot());
    EXPECT_EQ (copy.getSize(), shown.getSize());
    shown.deleteFile();
    EXPECT_TRUE (copy.existsAsFile()) << "the owner's clean-up does not reach the copy";

    // A drag the desktop refused is no export; a missing file starts none.
    accept = false;
    // The file was deleted above to test the copy, so it has to exist again before a drag can be
    // attempted at all.
    ASSERT_TRUE (corvane::test::writeBeatsFile (shown, 8));
    thumbnail.startDragExport (drag, "tool");
    // The refused drag did reach the callback, hence three calls. The next one finds no file and
    // stops before the callback, so the count stays at three.
    EXPECT_EQ (drags.size(), 3u);
    shown.deleteFile();
    thumbnail.startDragExport (drag, "tool");
    EXPECT_EQ (drags.size(), 3u);
    // Of four attempts, only the two accepted ones were recorded.
    EXPECT_EQ (exports.surfaces, juce::StringArray ("tool", "tool"));
}

struct DragFiles : ::testing::Test
{
    juce::TemporaryFile folder;
    juce::File source;
    juce::File root;

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        source = folder.getFile().getChildFile ("1234.mid");
        ASSERT_TRUE (source.replaceWithText ("MThd"));
        // Only the path is set here. The first makeDragCopy call has to create the folder itself.
        root = folder.getFile().getChildFile ("corvane_drag");
    }
    // The folder holds files by now, so it is removed with its contents; a plain delete does not
    // remove a folder that still has something in it.
    void TearDown() override { folder.getFile().deleteRecursively(); }
};

TEST_F (DragFiles, DisplayNamesBecomeOneFileInItsOwnFolder)
{
    struct Case { const char* name; const char* expected; };
    // Slashes are removed and the dots kept, so ../../x.mid becomes ....x.mid, a plain name that
    // cannot climb out of its folder. Names that end up empty, or are just . or .., give no copy.
    const Case cases[] {
        { "Bass Line.mid", "Bass Line.mid" },
        { "../../x.mid", "....x.mid" },
        { "a/b.mid", "ab.mid" },
        { "", nullptr },
        { ".", nullptr },
        { "..", nullptr },
        { "/", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto result = makeDragCopy (source, c.name, root, juce::Time::getCurrentTime());
        if (c.expected == nullptr)
        {
            // Without a usable name the source itself is returned, so a caller still gets a file
            // to drag.
            EXPECT_EQ (result, source) << c.name;
            continue;
        }
        EXPECT_EQ (result.getFileName(), c.expected);
        EXPECT_EQ (result.getParentDirectory().getParentDirectory(), root) << result.getFullPathName();
        EXPECT_EQ (result.getParentDirectory().getFileName().length(), 32);
        EXPECT_EQ (result.loadFileAsString(), "MThd");
    }
}

TEST_F (DragFiles, CopiesOlderThanAnHourAreDeletedBeforeTheNext)
{
    // Taken once and passed on to makeDragCopy, so the ages are exactly 61 and 59 minutes however
    // long the test takes.
    const auto now = juce::Time::getCurrentTime();
    const auto old = root.getChildFile ("old");
    const auto recent = root.getChildFile ("recent");
    ASSERT_TRUE (old.getChildFile ("a.mid").create());
    ASSERT_TRUE (recent.getChildFile ("b.mid").create());
    // Set after the files are created, because adding a file to a folder renews the folder's time.
    // The files inside are new, so it is the folder's own time that decides.
    old.setLastModificationTime (now - juce::RelativeTime::minutes (61));
    recent.setLastModificationTime (now - juce::RelativeTime::minutes (59));

    const auto copy = makeDragCopy (source, "Lead.mid", root, now);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (copy.existsAsFile());
}
} // namespace note_thumbnail_component_test

namespace note_thumbnail_drop_test
{
using namespace widget_test;

TEST (NoteThumbnailComponent, DropsAreRefusedWithoutACallbackAndHighlightWhileHovering)
{
    NoteThumbnailComponent thumbnail;
    thumbnail.setSize (240, 40);
    const juce::StringArray files { "/music/a.mid" };
    // Without onIsInterestedInFiles the thumbnail refuses files, so an owner that never sets it
    // never sees a drop.
    EXPECT_FALSE (thumbnail.isInterestedInFileDrag (files));
    const auto idle = renderComponent (thumbnail);

    juce::StringArray dropped;
    thumbnail.onIsInterestedInFiles = [] (const juce::StringArray& f) { return f.size() == 1; };
    thumbnail.onFilesDropped = [&] (const juce::StringArray& f) { dropped = f; };
    EXPECT_TRUE (thumbnail.isInterestedInFileDrag (files));

    thumbnail.fileDragEnter (files, 10, 10);
    const auto hovering = renderComponent (thumbnail);
    EXPECT_FALSE (samePixels (hovering, idle));
    EXPECT_EQ (argb (hovering, 100, 0), 0xffff8c00u);  // the orange outline
    // The drop has to clear the highlight itself: no fileDragExit is sent here, yet the next
    // picture must equal the idle one.
    thumbnail.filesDropped (files, 10, 10);
    EXPECT_EQ (dropped, files);
    EXPECT_TRUE (samePixels (renderComponent (thumbnail), idle));
}
} // namespace note_thumbnail_drop_test
