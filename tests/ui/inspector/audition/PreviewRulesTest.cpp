// The preview's pure rules: loop-handle snapping, the start mode and the
// Pattern column's title.

#include "ui/inspector/audition/PreviewRules.h"

#include <gtest/gtest.h>

namespace
{
TEST (PreviewRules, LoopHandleSnapsToTheClipOrElseThePattern)
{
    struct Case
    {
        bool activeClip;
        double clipBeats, patternBeats, x, expected;
    };
    const Case cases[] = {
        { true, 16.0, 0.0, 0.3, 0.3125 },    // 5/16
        { true, 16.0, 8.0, 0.3, 0.3125 },    // the playing clip wins over the pattern
        { false, 16.0, 8.0, 0.3, 0.25 },     // another file plays: the pattern's 8 beats
        { true, 0.0, 4.0, 0.3, 0.25 },       // clip without length: the pattern
        { false, 0.0, 0.0, 0.3, 0.3 },       // nothing known: unchanged
        { true, 16.0, 0.0, 1.2, 1.0 },       // clamped
        { true, 16.0, 0.0, -0.1, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (PreviewRules::snapToBeats (c.x, PreviewRules::loopSnapBeats (c.activeClip, c.clipBeats, c.patternBeats)),
                          c.expected)
            << "active=" << c.activeClip << " clip=" << c.clipBeats << " pattern=" << c.patternBeats << " x=" << c.x;
}

TEST (PreviewRules, StartWaitsForTheHostOnlyWhenEverythingAllowsIt)
{
    using In = PreviewRules::StartModeInputs;
    struct Case
    {
        In in;
        int expected;
    };
    const Case cases[] = {
        { In { false, false, true, true, 1 }, 1 },
        { In { false, false, true, true, 0 }, 2 },
        { In { false, false, true, true, 2 }, 2 },
        { In { false, false, false, true, 1 }, 0 },   // sync off
        { In { false, false, true, false, 1 }, 0 },   // host stands
        { In { true, false, true, true, 1 }, 0 },     // Receiver that cannot follow
        { In { true, true, true, true, 0 }, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PreviewRules::startMode (c.in), c.expected)
            << c.in.targetIsReceiver << c.in.receiverFollowsHost << c.in.dawSyncEnabled << c.in.hostRunningWithTempo
            << " q=" << c.in.quantization;
}
} // namespace
