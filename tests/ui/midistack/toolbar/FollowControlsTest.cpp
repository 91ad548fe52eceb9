/*
 * Checks the controls for the stack's follow modes, round robin and random cells: their texts,
 * their menu, the click, and what they paint. State goes in as plain structs, and choices come out
 * as calls recorded by a fake host. The painting tests draw into a transparent image and look at
 * the alpha of its pixels, so they need no reference pictures.
 */
#include "ui/midistack/toolbar/FollowControls.h"

#include <gtest/gtest.h>

namespace follow_controls_test
{
// Setters are written down as text in call order and leave status untouched, so a test sets the
// state itself before each action.
struct FakeFollow : FollowControlHost
{
    StackFollowStatus status;
    juce::StringArray calls;

    StackFollowStatus getStackFollowState() override { return status; }
    void setStackFollowEnabled (bool enabled) override { calls.add (enabled ? "on" : "off"); }
    void setStackFollowMode (int mode) override { calls.add ("mode " + juce::String (mode)); }
    void setStackFollowPeriodBars (int bars) override { calls.add ("bars " + juce::String (bars)); }
};

// Fields not listed here, such as nextColumn and nextTargets, keep their defaults; the marker test
// sets them afterwards.
StackFollowStatus statusOf (bool enabled, int mode, int bars, bool blocked, bool active = false)
{
    StackFollowStatus s;
    s.enabled = enabled;
    s.mode = mode;
    s.periodBars = bars;
    s.blocked = blocked;
    s.active = active;
    return s;
}

// The image starts out cleared, so a pixel with alpha above 0 was touched by the draw function.
// The software image type keeps the pixels in plain memory rather than in a native platform image.
juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

int inkedColumns (const juce::Image& image, int y)
{
    int n = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

// The right and bottom edges are exclusive, as in juce::Rectangle, so neighbouring areas share no
// pixel.
int inkedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}

TEST (FollowControls, PeriodAndTooltipTexts)
{
    EXPECT_EQ (followPeriodText (0), "after one pass");
    EXPECT_EQ (followPeriodText (1), "every bar");
    EXPECT_EQ (followPeriodText (16), "every 16 bars");

    EXPECT_EQ (followTooltip (statusOf (true, 0, 0, false)), "Round robin: on, after one pass");
    EXPECT_EQ (followTooltip (statusOf (false, 0, 4, false)), "Round robin: off, every 4 bars");
    EXPECT_EQ (followTooltip (statusOf (true, 1, 1, false)), "Random cells: on, every bar");
    EXPECT_EQ (followTooltip (statusOf (false, 1, 2, false)), "Random cells: off, every 2 bars");
    // When blocked, the reason replaces the whole text, whether follow is on or off.
    EXPECT_EQ (followTooltip (statusOf (true, 0, 4, true)), "Round robin needs cells in at least two columns");
    EXPECT_EQ (followTooltip (statusOf (false, 1, 4, true)), "Random needs a row with at least two cells");
}

TEST (FollowControls, MenuTicksModeAndPeriodAndStaysEnabledWhenBlocked)
{
    const auto menu = buildFollowMenu (statusOf (true, 1, 0, true));
    std::vector<int> ids, ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Section headers are titles rather than choices, so they are left out of both lists.
        if (item.isSectionHeader)
            continue;
        ids.push_back (item.itemID);
        EXPECT_TRUE (item.isEnabled) << item.text;
        if (item.isTicked)
            ticked.push_back (item.itemID);
    }
    // Mode items have the id mode + 1, and period items 100 + bars: 116 is 16 bars and 100 is
    // "after one pass". With mode 1 and period 0 the ticks are therefore on 2 and 100.
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 100, 101, 102, 104, 108, 116 }));
    EXPECT_EQ (ticked, (std::vector<int> { 2, 100 }));
}

// Result 0 is what JUCE reports for a dismissed menu, and it causes neither a host call nor a
// repaint: four results give three of each. The owner is held by pointer so that the test can
// destroy it while the callback lives on.
TEST (FollowControls, MenuResultsChangeModeOrPeriodWhileTheOwnerLives)
{
    FakeFollow host;
    int repaints = 0;
    auto owner = std::make_unique<juce::Component>();
    auto callback = makeFollowMenuCallback (*owner, host, [&] { ++repaints; });
    callback (0);
    callback (1);
    callback (2);
    callback (108);
    EXPECT_EQ (host.calls, (juce::StringArray { "mode 0", "mode 1", "bars 8" }));
    EXPECT_EQ (repaints, 3);

    owner.reset();  // the menu outlived the grid
    callback (101);
    EXPECT_EQ (host.calls.size(), 3);
    EXPECT_EQ (repaints, 3);
}

// Blocking only prevents switching on. The first toggle is ignored, the second switches on, and
// the third still switches off although the status is blocked.
TEST (FollowControls, ClickSwitchesOffOrOnUnlessBlocked)
{
    FakeFollow host;
    host.status = statusOf (false, 0, 4, true);
    toggleFollow (host);
    host.status = statusOf (false, 0, 4, false);
    toggleFollow (host);
    host.status = statusOf (true, 0, 4, true);
    toggleFollow (host);
    EXPECT_EQ (host.calls, (juce::StringArray { "on", "off" }));
}

TEST (FollowControls, PillStrengthFollowsTheState)
{
    // Button and arrow lie side by side, 34 + 12 = 46, which is the width of the image.
    const juce::Rectangle<int> button (0, 0, 34, 28), arrow (34, 0, 12, 28);
    // A pixel of plain fill: below the glyph, left of the period.
    auto fillAt = [&] (const StackFollowStatus& s)
    {
        return paint (46, 28, [&] (juce::Graphics& g) { paintFollowButton (g, button, arrow, s, 0); }).getPixelAt (10, 24);
    };
    const auto running = fillAt (statusOf (true, 0, 4, false, true));
    const auto waiting = fillAt (statusOf (true, 0, 4, false, false));
    const auto off = fillAt (statusOf (false, 0, 4, false));
    const auto blocked = fillAt (statusOf (false, 0, 4, true));
    EXPECT_GT (running.getAlpha(), waiting.getAlpha());
    EXPECT_GT (waiting.getAlpha(), off.getAlpha());
    EXPECT_GT (off.getAlpha(), blocked.getAlpha());
    EXPECT_GT (running.getRed(), running.getBlue());  // gold
    EXPECT_EQ (off.getRed(), off.getBlue());          // grey
}

// Ticks mark the boundaries inside a period, not its ends: 8 bars have 7, 16 bars have ticks at 4,
// 8 and 12, and a single bar has none. The row at y = 2 crosses each tick once.
TEST (FollowControls, ProgressTicksEveryBarUpToEightThenEveryFour)
{
    auto ticksFor = [] (int bars)
    {
        FollowProgress p;
        p.valid = true;
        p.barsInPeriod = bars;
        return inkedColumns (paint (160, 20, [&] (juce::Graphics& g) { paintCycleProgress (g, { 0, 0, 160, 20 }, p); }), 2);
    };
    EXPECT_EQ (ticksFor (16), 3);
    EXPECT_EQ (ticksFor (8), 7);
    EXPECT_EQ (ticksFor (1), 0);

    // valid is left at its default, and that alone keeps the bar empty despite a usable period.
    FollowProgress invalid;
    invalid.barsInPeriod = 8;
    EXPECT_EQ (inkedPixels (paint (160, 20, [&] (juce::Graphics& g) { paintCycleProgress (g, { 0, 0, 160, 20 }, invalid); }),
                            { 0, 0, 160, 20 }),
               0);
}

// Row 10 is the middle of the 20 px area, where the dots lie. Twelve beats are too many for dots,
// and a bar of 0 beats draws nothing.
TEST (FollowControls, BeatDotsOnlyInTheLastBarOfAFewBeats)
{
    auto dots = [] (int beats, bool lastBar)
    {
        FollowProgress p;
        p.valid = true;
        p.lastBar = lastBar;
        p.beatsPerBar = beats;
        p.beatIndex = 1;
        return inkedColumns (paint (200, 20, [&] (juce::Graphics& g) { paintBeatDots (g, { 0, 0, 200, 20 }, p); }), 10);
    };
    EXPECT_GT (dots (4, true), 0);
    EXPECT_EQ (dots (4, false), 0);
    EXPECT_EQ (dots (12, true), 0);
    EXPECT_EQ (dots (0, true), 0);
}

TEST (FollowControls, NextColumnMarkerUnlessARowAlreadyPlaysIt)
{
    FollowMarkerScene scene;
    // Columns are 60 px apart and rows 40 px, so the last cell ends at x 248 and y 190, inside the
    // 260 x 200 image.
    for (int c = 0; c < 4; ++c)
    {
        scene.columnHeaders[(size_t) c] = { 10 + c * 60, 0, 58, 30 };
        for (int r = 0; r < 4; ++r)
            scene.cells[(size_t) r][(size_t) c] = { 10 + c * 60, 32 + r * 40, 58, 38 };
    }
    auto status = statusOf (true, 0, 4, false, true);
    status.nextColumn = 2;
    const auto header = scene.columnHeaders[2];
    // Status and scene are captured by reference, so each call paints them as they are at that
    // moment.
    auto marked = [&]
    { return inkedPixels (paint (260, 200, [&] (juce::Graphics& g) { paintFollowMarkers (g, status, scene); }), header); };

    EXPECT_GT (marked(), 0);
    scene.slotFlag[1] = true;
    scene.playingColumn[1] = 2;
    EXPECT_EQ (marked(), 0);
    // Each reason to hide the marker is undone before the next is set, so being blocked and being
    // inactive are each shown to be enough alone.
    scene.slotFlag[1] = false;
    status.blocked = true;
    EXPECT_EQ (marked(), 0);
    status.blocked = false;
    status.active = false;
    EXPECT_EQ (marked(), 0);

    // A scheduled target is outlined unless its row already switches.
    status.active = true;
    status.nextColumn = -1;
    // Indexed by row with the target column as the value, -1 for none: row 1 goes to column 3.
    status.nextTargets = { -1, 3, -1, -1 };
    const auto target = scene.cells[1][3];
    auto outlined = [&]
    { return inkedPixels (paint (260, 200, [&] (juce::Graphics& g) { paintFollowMarkers (g, status, scene); }), target); };
    EXPECT_GT (outlined(), 0);
    scene.switchPending[1] = true;
    EXPECT_EQ (outlined(), 0);
}
} // namespace follow_controls_test
