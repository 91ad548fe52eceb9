#include "RollTestSupport.h"

#include "ui/pianoroll/roll/RollLayout.h"
#include "ui/pianoroll/roll/ZoomCluster.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>

namespace detail_roll_overlay_test
{
using roll_test::Roll;
using Zoom = DetailPianoRollOverlay::ZoomCluster;

Zoom* zoomCluster (DetailPianoRollOverlay& overlay)
{
    for (auto* child : overlay.getChildren())
        if (auto* cluster = dynamic_cast<Zoom*> (child))
            return cluster;
    return nullptr;
}

/** Enabled states of the four stepping zoom buttons: pitch in, pitch out, time out, time in. */
std::string zoomButtonStates (DetailPianoRollOverlay& overlay)
{
    auto* cluster = zoomCluster (overlay);
    if (cluster == nullptr)
        return "no cluster";
    std::string s;
    for (const int i : { Zoom::pitchIn, Zoom::pitchOut, Zoom::timeOut, Zoom::timeIn })
        s += cluster->button (i).isEnabled() ? '1' : '0';
    return s;
}

TEST (DetailRollState, LoopSetterKeepsStartBeforeEndAndIsIgnoredDuringADrag)
{
    struct Case { double start, end; bool active; double wantStart, wantEnd; };
    const Case cases[] { { 0.8, 0.2, true, 0.8, 0.8 }, { -1.0, 2.0, true, 0.0, 1.0 }, { 0.25, 0.5, false, 0.25, 0.5 } };
    for (const auto& c : cases)
    {
        Roll roll;
        roll.overlay.setLoopRegion (c.start, c.end, c.active);
        EXPECT_DOUBLE_EQ (roll.overlay.getLoopStart(), c.wantStart) << c.start << ".." << c.end;
        EXPECT_DOUBLE_EQ (roll.overlay.getLoopEnd(), c.wantEnd) << c.start << ".." << c.end;
        EXPECT_EQ (roll.overlay.isLoopActive(), c.active);
    }

    // While a loop gesture runs, the browser's answer to an older change must
    // not move the region under the mouse; after it the same call applies.
    Roll roll;
    auto& canvas = roll.overlay.getCanvas();
    widget_test::MouseGesture g { canvas, { Roll::xOfBeat (4) - 62.0f, 200.0f } };
    g.press();
    roll.overlay.setLoopRegion (0.5, 0.75, true);
    EXPECT_FALSE (roll.overlay.isLoopActive());
    g.releaseAt ({ Roll::xOfBeat (4) - 62.0f, 200.0f });
    roll.overlay.setLoopRegion (0.5, 0.75, true);
    EXPECT_DOUBLE_EQ (roll.overlay.getLoopStart(), 0.5);
}

TEST (DetailRollState, ShowPatternResetsPlaybackAndShiftsButKeepsTheLoop)
{
    Roll roll;
    roll.overlay.keyPressed (juce::KeyPress ('+'));
    roll.overlay.setPlayhead (0.5f, 0.0);
    roll.overlay.setLoopRegion (0.25, 0.5, true);
    roll.overlay.setVisibleRange (8.0, 4.0);

    roll.overlay.showPattern (roll_test::patternOf ({ { 0.0, 1.0, 40, 90, 0 } }, 16.0), "/music/next.mid", {}, -1, false);
    EXPECT_EQ (roll.overlay.getTitle(), "next");
    EXPECT_EQ (roll.overlay.getOctaveShift(), 0);
    EXPECT_EQ (roll.overlay.getCanvas().getTransposeSemitones(), 0);
    EXPECT_LT (roll.overlay.getPlayheadFraction(), 0.0f);
    EXPECT_EQ (roll.overlay.getPositionText(), "--.-- | BPM");
    EXPECT_DOUBLE_EQ (roll.overlay.getViewStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 16.0);
    EXPECT_TRUE (roll.overlay.isLoopActive());
    EXPECT_DOUBLE_EQ (roll.overlay.getLoopStart(), 0.25);
}

TEST (DetailRollState, PatternWithTheSameNotesAndBaselineChangesNothing)
{
    Roll roll;
    roll.overlay.keyPressed (juce::KeyPress ('+'));
    roll.overlay.setPatternIfChanged (roll_test::thirtyTwoBeats(), 0);
    EXPECT_EQ (roll.overlay.getCanvas().getTransposeSemitones(), 12);

    // The browser's new preview already holds the octave: the drawing must not add it again.
    roll.overlay.setPatternIfChanged (roll_test::thirtyTwoBeats(), 12);
    EXPECT_EQ (roll.overlay.getCanvas().getTransposeSemitones(), 0);

    auto longer = roll_test::thirtyTwoBeats();
    longer.notes.push_back ({ 40.0, 4.0, 70, 100, 0 });
    longer.lengthBeats = longer.contentEndBeats = 44.0;
    roll.overlay.setPatternIfChanged (std::move (longer), 12);
    EXPECT_DOUBLE_EQ (roll.overlay.getLengthBeats(), 44.0);
    EXPECT_TRUE (roll.overlay.getStatsText().startsWith ("4 notes"));
}

TEST (DetailRollLoopGestures, EachGestureReportsOnceAtItsEnd)
{
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    struct Case
    {
        const char* name;
        bool startWithLoop;   // region 0.25..0.5 before the gesture
        bool wholeFileLoop;   // region 0..1 instead
        bool inLoopBar;
        float fromBeat, toBeat;
        juce::ModifierKeys mods;
        int wantRegions;
        double wantStart, wantEnd;
        int wantSeeks;
    };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    const Case cases[] {
        { "new region in the notes, snapped", false, false, false, 4.3f, 11.8f, left, 1, 4.0 / 32, 12.0 / 32, 0 },
        { "new region with Shift moves freely", false, false, false, 4.4f, 11.6f, shift, 1, 4.4 / 32, 11.6 / 32, 0 },
        { "new region in the loop bar", false, false, true, 2.0f, 6.0f, left, 1, 2.0 / 32, 6.0 / 32, 0 },
        { "start edge dragged", true, false, false, 8.0f, 4.0f, left, 1, 4.0 / 32, 16.0 / 32, 0 },
        { "end edge dragged in the bar", true, false, true, 16.0f, 20.0f, left, 1, 8.0 / 32, 20.0 / 32, 0 },
        { "region moved in the bar", true, false, true, 12.0f, 16.0f, left, 1, 12.0 / 32, 20.0 / 32, 0 },
        { "region moved past the end stops there", true, false, true, 12.0f, 31.0f, left, 1, 24.0 / 32, 1.0, 0 },
        { "whole-file region is not moved: a new one is drawn", false, true, true, 12.0f, 16.0f, left, 1, 12.0 / 32, 16.0 / 32, 0 },
        { "short drag in the notes seeks", true, false, false, 2.0f, 2.3f, left, 0, 8.0 / 32, 16.0 / 32, 1 },
        { "short drag in the loop bar does nothing", true, false, true, 2.0f, 2.3f, left, 0, 8.0 / 32, 16.0 / 32, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Roll roll;
        if (c.startWithLoop)
            roll.overlay.setLoopRegion (0.25, 0.5, true);
        if (c.wholeFileLoop)
            roll.overlay.setLoopRegion (0.0, 1.0, true);

        if (c.inLoopBar)
            roll.dragInLoopBar (Roll::xOfBeat (c.fromBeat), Roll::xOfBeat (c.toBeat), c.mods);
        else
            roll.dragInRoll (Roll::xOfBeat (c.fromBeat), Roll::xOfBeat (c.toBeat), c.mods);

        ASSERT_EQ ((int) roll.regions.size(), c.wantRegions);
        if (c.wantRegions == 1)
        {
            EXPECT_NEAR (roll.regions[0].first, c.wantStart, 0.002);
            EXPECT_NEAR (roll.regions[0].second, c.wantEnd, 0.002);
        }
        else
        {
            EXPECT_NEAR (roll.overlay.getLoopStart(), c.wantStart, 1e-9);
            EXPECT_NEAR (roll.overlay.getLoopEnd(), c.wantEnd, 1e-9);
        }
        ASSERT_EQ ((int) roll.seeks.size(), c.wantSeeks);
        if (c.wantSeeks == 1)
        {
            EXPECT_NEAR (roll.seeks[0], 2.0 / 32, 0.002); // where the press was, not snapped
        }
        EXPECT_EQ (roll.clears, 0);
    }
}

TEST (DetailRollLoopGestures, SnapOffSnapsOnlyWithShiftAndDoubleClickClears)
{
    Roll roll;
    auto& canvas = roll.overlay.getCanvas();
    // A double-click clears only a set loop, once.
    canvas.mouseDoubleClick (widget_test::mouseAt (canvas, { 300.0f, 200.0f }));
    EXPECT_EQ (roll.clears, 0);

    roll.overlay.setSnapEnabled (false);
    roll.dragInRoll (Roll::xOfBeat (4.4f), Roll::xOfBeat (11.6f));
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    roll.dragInRoll (Roll::xOfBeat (16.4f), Roll::xOfBeat (23.6f), shift);
    ASSERT_EQ (roll.regions.size(), 2u);
    EXPECT_NEAR (roll.regions[0].first * 32, 4.4, 0.05);
    EXPECT_NEAR (roll.regions[0].second * 32, 11.6, 0.05);
    EXPECT_DOUBLE_EQ (roll.regions[1].first * 32, 16.0);
    EXPECT_DOUBLE_EQ (roll.regions[1].second * 32, 24.0);

    canvas.mouseDoubleClick (widget_test::mouseAt (canvas, { 300.0f, 200.0f }));
    EXPECT_EQ (roll.clears, 1);
}

TEST (DetailRollPlayback, ZoomedInViewPagesWithThePlayhead)
{
    Roll roll;
    roll.overlay.setVisibleRange (0.0, 4.0);
    roll.overlay.setPlayhead ((float) (9.5 / 32.0), 0.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewStartBeats(), 8.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 4.0);

    roll.overlay.setPlayhead ((float) (11.9 / 32.0), 0.0); // still on the page
    EXPECT_DOUBLE_EQ (roll.overlay.getViewStartBeats(), 8.0);

    // With the whole file visible the view never moves.
    roll.overlay.fitTimeRange();
    roll.overlay.setPlayhead (0.9f, 0.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewStartBeats(), 0.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 32.0);

    // A clip length reported with the playhead refits; a stop refits back.
    roll.overlay.setPlayhead (0.25f, 16.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 16.0);
    roll.overlay.setPlayhead (-1.0f, 0.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 32.0);
    EXPECT_LT (roll.overlay.getPlayheadFraction(), 0.0f);
}

TEST (DetailRollState, EffectiveLengthRules)
{
    Roll empty (roll_test::patternOf ({}, 0.0));
    EXPECT_DOUBLE_EQ (empty.overlay.getLengthBeats(), 16.0);
    EXPECT_DOUBLE_EQ (empty.overlay.getVisiblePitchSpan(), 28.0);

    auto noBars = roll_test::thirtyTwoBeats();
    noBars.beatsPerBar = 0.0;
    Roll zero (std::move (noBars));
    EXPECT_DOUBLE_EQ (zero.overlay.getLengthBeats(), 0.0);
    EXPECT_DOUBLE_EQ (zero.overlay.getViewLengthBeats(), 1.0);

    Roll roll (roll_test::patternOf ({ { 0.0, 1.0, 60, 100, 0 } }, 5.0)); // rounds up to 2 bars
    EXPECT_DOUBLE_EQ (roll.overlay.getLengthBeats(), 8.0);
    roll.overlay.setLengthBeats (12.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getLengthBeats(), 12.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 12.0);

    // An endless length from the player counts as unknown; the ruler's bar
    // step would otherwise never end.
    const auto endless = std::numeric_limits<double>::infinity();
    roll.overlay.setLengthBeats (endless);
    EXPECT_DOUBLE_EQ (roll.overlay.getLengthBeats(), 8.0);
    roll.overlay.setPlayhead (0.5f, endless);
    EXPECT_DOUBLE_EQ (roll.overlay.getLengthBeats(), 8.0);
    juce::Image image (juce::Image::ARGB, 900, 600, true);
    roll.overlay.setBounds (0, 0, 900, 600);
    juce::Graphics g (image);
    roll.overlay.paintEntireComponent (g, false);
}

TEST (DetailRollState, TitleFallsBackToTheFileStem)
{
    struct Case { const char* path; const char* title; };
    const Case cases[] { { "/music/song.mid", "song" }, { "/a.b/song", "song" }, { "song.mid", "song" } };
    for (const auto& c : cases)
    {
        DetailPianoRollOverlay overlay (NotePattern {}, juce::String (c.path), juce::String());
        EXPECT_EQ (overlay.getTitle(), juce::String (c.title)) << c.path;
    }
    DetailPianoRollOverlay named (NotePattern {}, juce::String ("/x/a.mid"), juce::String ("Given"));
    EXPECT_EQ (named.getTitle(), juce::String ("Given"));
}

TEST (DetailRollZoom, ButtonsFollowTheViewFromTheStart)
{
    // Notes 60..67 give the smallest pitch span (12 rows): "Zoom pitch in" is
    // off from the start; the whole file is visible: "Zoom time out" is off.
    Roll roll;
    EXPECT_EQ (zoomButtonStates (roll.overlay), "0101");

    // A file shorter than one beat shows a one-beat window: nothing to zoom in time.
    auto tiny = roll_test::patternOf ({ { 0.0, 0.25, 40, 100, 0 }, { 0.25, 0.25, 70, 100, 0 } }, 0.5);
    tiny.beatsPerBar = 0.5;
    Roll shortFile (std::move (tiny));
    EXPECT_DOUBLE_EQ (shortFile.overlay.getLengthBeats(), 0.5);
    EXPECT_DOUBLE_EQ (shortFile.overlay.getViewLengthBeats(), 1.0);
    EXPECT_EQ (zoomButtonStates (shortFile.overlay), "1100");
}

TEST (DetailRollZoom, ButtonsFollowEveryRefitOfTheView)
{
    Roll roll;
    roll.overlay.setVisibleRange (0.0, 1.0);
    EXPECT_EQ (zoomButtonStates (roll.overlay), "0110");

    // The next file opens fitted, with a wider pitch span: both "in" buttons work again.
    roll.overlay.showPattern (roll_test::patternOf ({ { 0.0, 1.0, 40, 90, 0 }, { 4.0, 1.0, 80, 90, 0 } }, 32.0),
                              "/music/next.mid", {}, -1, false);
    EXPECT_EQ (zoomButtonStates (roll.overlay), "1101");

    // A clip length reported with the playhead refits the view too.
    roll.overlay.setVisibleRange (0.0, 1.0);
    roll.overlay.setPlayhead (0.25f, 16.0);
    EXPECT_DOUBLE_EQ (roll.overlay.getViewLengthBeats(), 16.0);
    EXPECT_EQ (zoomButtonStates (roll.overlay), "1101");
    roll.overlay.setVisibleRange (0.0, 1.0);
    roll.overlay.setLengthBeats (24.0);
    EXPECT_EQ (zoomButtonStates (roll.overlay), "1101");
}

TEST (DetailRollZoom, WheelWithCtrlZoomsAroundTheMouseAndShiftScrolls)
{
    Roll roll;
    auto& o = roll.overlay;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    // At the left edge of the time area the first visible beat stays put.
    o.mouseWheelMove (widget_test::mouseAt (o, { 118.0f, 300.0f }, ctrl), wheel);
    EXPECT_DOUBLE_EQ (o.getViewStartBeats(), 0.0);
    EXPECT_NEAR (o.getViewLengthBeats(), 32.0 * std::pow (1.2, -2.0), 1e-9);

    const double length = o.getViewLengthBeats();
    o.mouseWheelMove (widget_test::mouseAt (o, { 300.0f, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)), wheel);
    EXPECT_NEAR (o.getViewStartBeats(), 0.5 * length * 0.15, 1e-9);
    EXPECT_DOUBLE_EQ (o.getViewLengthBeats(), length);
}

TEST (DetailRollZoom, CtrlWheelKeepsTheBeatUnderTheMouse)
{
    // The time area runs from x 118 over 808 px; the view shows beats 8..24.
    struct Case { const char* name; float x; double beatKept; double fraction; };
    const Case cases[] {
        { "right edge keeps the last visible beat", 118.0f + 808.0f, 24.0, 1.0 },
        { "middle keeps the middle beat", 118.0f + 404.0f, 16.0, 0.5 },
        { "a quarter in", 118.0f + 202.0f, 12.0, 0.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Roll roll;
        auto& o = roll.overlay;
        o.setVisibleRange (8.0, 16.0);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.5f;
        o.mouseWheelMove (widget_test::mouseAt (o, { c.x, 300.0f }, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)), wheel);
        const double length = o.getViewLengthBeats();
        EXPECT_NEAR (length, 16.0 * std::pow (1.2, -2.0), 1e-9);
        EXPECT_NEAR (o.getViewStartBeats() + length * c.fraction, c.beatKept, 1e-9);
    }
}

TEST (DetailRollLayoutRecord, AreasFollowTheOverlaySize)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> ruler, roll, lane, strip;
        int timeWidth;
    };
    const Case cases[] {
        { 1000, 700, { 62, 106, 876, 26 }, { 62, 132, 876, 436 }, { 62, 568, 876, 52 }, { 62, 620, 876, 30 }, 808 },
        // Too narrow or too low: every inner area is empty.
        { 112, 700, { 62, 106, 0, 26 }, { 62, 132, 0, 436 }, { 62, 568, 0, 52 }, { 62, 620, 0, 30 }, 0 },
        { 1000, 88, { 62, 50, 876, 0 }, { 62, 50, 876, 0 }, { 62, 50, 876, 0 }, { 62, 50, 876, 0 }, 808 },
        // 14 px inside: all of it goes to the ruler.
        { 300, 170, { 62, 106, 176, 14 }, { 62, 120, 176, 0 }, { 62, 120, 176, 0 }, { 62, 120, 176, 0 }, 108 },
        // 76 px inside: ruler and strip first, the lane takes what the roll leaves.
        { 300, 232, { 62, 106, 176, 26 }, { 62, 132, 176, 0 }, { 62, 132, 176, 20 }, { 62, 152, 176, 30 }, 108 },
        // A time part narrower than the keys: none.
        { 180, 700, { 62, 106, 56, 26 }, { 62, 132, 56, 436 }, { 62, 568, 56, 52 }, { 62, 620, 56, 30 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto l = computeDetailRollLayout (c.w, c.h, 56);
        EXPECT_EQ (l.ruler, c.ruler);
        EXPECT_EQ (l.roll, c.roll);
        EXPECT_EQ (l.velocityLane, c.lane);
        EXPECT_EQ (l.bottomStrip, c.strip);
        EXPECT_EQ (l.timeWidth, c.timeWidth);
        EXPECT_EQ (l.rollTime().getX(), c.roll.getX() + 56);
    }
}

TEST (DetailRollLayoutRecord, CanvasRowsAndCentringOnTheNotes)
{
    // The pitch at the middle of the visible rows, from the canvas's row height.
    const auto centrePitch = [] (DetailPianoRollOverlay& o) {
        const double r = o.getCanvas().getHeight() / 128.0;
        const int h = o.getLayout().roll.getHeight();
        return 128.0 - (o.getViewport().getViewPositionY() + h / 2.0) / r;
    };

    // An empty pattern centres on 48..72; 28 rows fill the 436 px roll.
    Roll empty (roll_test::patternOf ({}, 0.0));
    empty.overlay.centreViewOnNotes();
    EXPECT_EQ (empty.overlay.getCanvas().getHeight(), juce::roundToInt (436.0 / 28.0 * 128.0));
    EXPECT_EQ (empty.overlay.getCanvas().getWidth(), 876 - 12);
    EXPECT_NEAR (centrePitch (empty.overlay), 60.5, 1.0);

    // Notes 30..34: the view follows them, and follows a transposition.
    Roll low (roll_test::patternOf ({ { 0.0, 1.0, 30, 100, 0 }, { 1.0, 1.0, 34, 100, 0 } }, 8.0));
    low.overlay.centreViewOnNotes();
    EXPECT_NEAR (centrePitch (low.overlay), 32.5, 1.0);
    low.overlay.keyPressed (juce::KeyPress ('+'));
    EXPECT_NEAR (centrePitch (low.overlay), 44.5, 1.0);

    // All 128 rows asked for in a 436 px roll: rows of 6 px, so the canvas
    // stays taller than the roll and still scrolls.
    auto* cluster = zoomCluster (low.overlay);
    ASSERT_NE (cluster, nullptr);
    for (int i = 0; i < 40; ++i)
        cluster->button (Zoom::pitchOut).onClick();
    EXPECT_DOUBLE_EQ (low.overlay.getVisiblePitchSpan(), 128.0);
    EXPECT_EQ (low.overlay.getCanvas().getHeight(), 6 * 128);
}
} // namespace detail_roll_overlay_test
