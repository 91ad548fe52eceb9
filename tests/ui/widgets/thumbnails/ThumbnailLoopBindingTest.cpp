// The shared binder of a tool's thumbnail to its audition loop: what the
// tool remembers, what reaches the audition and only while the tool's file
// plays, and which length the edges snap to.

#include "ui/widgets/thumbnails/ThumbnailLoopBinding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace thumbnail_loop_binding_test
{
struct Tool
{
    Tool()
    {
        thumbnail.setSize (240, 40);
        ThumbnailLoopHooks hooks;
        hooks.rememberRange = [this] (double a, double b) { remembered = { a, b }; set = true; };
        hooks.forgetRange = [this] { set = false; };
        hooks.isAuditionSource = [this] { return plays; };
        hooks.playingLengthBeats = [this] { return playingBeats; };
        hooks.toolLengthBeats = [] { return 4.0; };
        hooks.setAuditionLoop = [this] (double a, double b) { loops.push_back ({ a, b }); };
        hooks.resetAuditionLoop = [this] { ++resets; };
        bindThumbnailLoopSelection (thumbnail, std::move (hooks));
    }

    NoteThumbnailComponent thumbnail;
    std::pair<double, double> remembered { 0.0, 1.0 };
    bool set = false;
    bool plays = false;
    double playingBeats = 0.0;
    std::vector<std::pair<double, double>> loops;
    int resets = 0;
};

TEST (ThumbnailLoopBinding, ARangeIsRememberedAndLoopsTheAuditionOnlyWhileTheToolsFilePlays)
{
    Tool t;
    t.thumbnail.onRangeSelected (0.25, 0.5);
    EXPECT_TRUE (t.set);
    EXPECT_EQ (t.remembered, (std::pair<double, double> { 0.25, 0.5 }));
    EXPECT_TRUE (t.thumbnail.isSelectionVisible());
    EXPECT_TRUE (t.loops.empty()) << "another file plays: the audition is not touched";
    t.thumbnail.onSelectionCleared();
    EXPECT_FALSE (t.set);
    EXPECT_EQ (t.resets, 0);

    t.plays = true;
    t.thumbnail.onRangeSelected (0.5, 0.75);
    EXPECT_EQ (t.loops, (std::vector<std::pair<double, double>> { { 0.5, 0.75 } }));
    // A range without width plays the file whole rather than looping nothing.
    t.thumbnail.onRangeSelected (0.5, 0.5);
    EXPECT_EQ (t.loops.size(), 1u);
    EXPECT_EQ (t.resets, 1);

    t.thumbnail.onSelectionCleared();
    EXPECT_FALSE (t.set);
    EXPECT_EQ (t.resets, 2);
    EXPECT_FALSE (t.thumbnail.isSelectionVisible());
    EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionStart(), 0.0);
    EXPECT_DOUBLE_EQ (t.thumbnail.getSelectionEnd(), 1.0);
}

TEST (ThumbnailLoopBinding, EdgesSnapToWholeBeatsOfWhatPlaysElseOfTheToolsLength)
{
    Tool t;
    struct Case
    {
        bool plays;
        double playingBeats;
        double x;
        double snapped;
    };
    const Case cases[] = {
        { false, 8.0, 0.3, 0.25 },   // not the tool's file: the tool's 4 beats
        { true, 0.0, 0.3, 0.25 },    // its length unknown: still the tool's
        { true, 8.0, 0.3, 0.25 },    // 8 beats: 2.4 -> 2
        { true, 8.0, 0.33, 0.375 },  // 2.64 -> 3
        { true, 8.0, 1.2, 1.0 },     // kept inside the file
    };
    for (const auto& c : cases)
    {
        t.plays = c.plays;
        t.playingBeats = c.playingBeats;
        EXPECT_DOUBLE_EQ (t.thumbnail.snapPosition (c.x), c.snapped) << c.plays << " " << c.playingBeats << " " << c.x;
    }

    NoteThumbnailComponent bare;
    bindThumbnailLoopSelection (bare, {});
    EXPECT_DOUBLE_EQ (bare.snapPosition (0.3), 0.3) << "no length: no snap";
    bare.onRangeSelected (0.2, 0.4);   // empty hooks are skipped
    EXPECT_TRUE (bare.isSelectionVisible());
}
} // namespace thumbnail_loop_binding_test
