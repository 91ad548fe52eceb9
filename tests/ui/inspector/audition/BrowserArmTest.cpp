// The browser's arm for a host start against a fake processor.

#include "ui/inspector/audition/BrowserArm.h"

#include <gtest/gtest.h>

namespace
{
// Checks when the arm stages, restages, commits and lets go of a clip, using a fake host that
// counts calls and collects log lines. The tests call restage() repeatedly, as a polling caller
// would, and compare the armed id with the host's counters and log. The fake's stage() and
// stopPlayback() share prestaged: the first sets it, the second puts it back to -1. Since stage()
// returns nothing, a refusal shows only in prestaged keeping its old value.
struct FakeHost : BrowserArm::Host
{
    juce::int64 prestaged = -1;
    bool playing = false, refuse = false, commitResult = true;
    int stages = 0, stops = 0, commits = 0;
    juce::StringArray lines;

    juce::int64 prestagedId() override { return prestaged; }
    bool playerPlaying() override { return playing; }
    void stage (juce::int64 id) override
    {
        ++stages;
        if (! refuse)
            prestaged = id;
    }
    void stopPlayback() override
    {
        ++stops;
        prestaged = -1;
    }
    bool commitPrestaged() override
    {
        ++commits;
        return commitResult;
    }
    void log (const juce::String& line) override { lines.add (line); }
};

// Varies just the loop bounds, so two signatures from here differ only when the region does.
BrowserArmSignature signature (double regionStart, double regionEnd)
{
    BrowserArmSignature s;
    s.transformRevision = 0;
    s.quantization = 1;
    s.regionEnabled = true;
    s.regionStart = regionStart;
    s.regionEnd = regionEnd;
    return s;
}

TEST (BrowserArm, ALoopChangeWhileArmedIsRestagedOnTheSecondCall)
{
    FakeHost host;
    BrowserArm arm;
    arm.restage (host, 7, true, signature (0.0, 0.5));
    ASSERT_EQ (arm.getArmedId(), 7);
    EXPECT_EQ (host.lines.joinIntoString ("|"), "[REC-DIAG][BROWSER-ARM] staged dbId=7");

    arm.restage (host, 7, true, signature (0.0, 0.5));   // nothing changed
    EXPECT_EQ (host.stages, 1);

    // A changed loop must be seen twice in a row before it costs a stage, so a handle still being
    // dragged does not restage at each step. Here 0.0 becomes 0.25 and the counter stays at 1.
    arm.restage (host, 7, true, signature (0.25, 0.5));  // first sight: only recorded
    EXPECT_EQ (host.stages, 1);
    EXPECT_EQ (host.lines.size(), 1);

    arm.restage (host, 7, true, signature (0.25, 0.5));  // still so: restaged
    EXPECT_EQ (host.stages, 2);
    // One line from the first staging plus three from the restage; their order shows that the old
    // clip is cleared before the new one is staged.
    ASSERT_EQ (host.lines.size(), 4);
    EXPECT_EQ (host.lines[1], "[REC-DIAG][BROWSER-ARM] restageStale dbId=7");
    EXPECT_EQ (host.lines[2], "[REC-DIAG][BROWSER-ARM] clearSilent dbId=7");
    EXPECT_EQ (host.lines[3], "[REC-DIAG][BROWSER-ARM] staged dbId=7");

    // The restaged signature is now the reference, so repeating it does nothing.
    arm.restage (host, 7, true, signature (0.25, 0.5));
    EXPECT_EQ (host.stages, 2);
}

TEST (BrowserArm, AHostStartCommitsOnceAndANewSelectionOrUnwantedArmClears)
{
    FakeHost host;
    BrowserArm arm;
    arm.restage (host, 7, true, signature (0.0, 1.0));
    EXPECT_TRUE (arm.commit (host));
    // The second commit is turned down by the arm itself: the host's counter stays at 1.
    EXPECT_FALSE (arm.commit (host));
    EXPECT_EQ (host.commits, 1);
    EXPECT_TRUE (host.lines.contains ("[REC-DIAG][BROWSER-ARM] commit dbId=7 result=1"));

    // A committed arm plays: clearing it must not stop the host's playback.
    host.playing = true;
    arm.restage (host, 7, false, signature (0.0, 1.0));
    EXPECT_EQ (arm.getArmedId(), -1);
    EXPECT_EQ (host.stops, 0);

    host.playing = false;
    arm.restage (host, 7, true, signature (0.0, 1.0));
    arm.restage (host, 9, true, signature (0.0, 1.0));   // another file: the silent clip goes first
    EXPECT_EQ (arm.getArmedId(), 9);
    // The one stop belongs to clip 7, which was armed but not playing; the earlier clear of the
    // committed arm added none.
    EXPECT_EQ (host.stops, 1);
    EXPECT_TRUE (host.lines.contains ("[REC-DIAG][BROWSER-ARM] clearSilent dbId=7"));

    // Id 0 counts as no selection even though the arm is wanted.
    arm.restage (host, 0, true, signature (0.0, 1.0));   // nothing selected
    EXPECT_EQ (arm.getArmedId(), -1);
    EXPECT_FALSE (arm.commit (host));
}

TEST (BrowserArm, ARefusedStageLeavesTheArmCleared)
{
    FakeHost host;
    host.refuse = true;
    BrowserArm arm;
    arm.restage (host, 7, true, signature (0.0, 1.0));
    EXPECT_EQ (arm.getArmedId(), -1);
    // The joined log equals this single line, so a refused stage writes neither "staged" nor
    // "clearSilent".
    EXPECT_EQ (host.lines.joinIntoString ("|"), "[REC-DIAG][BROWSER-ARM] stageFailed dbId=7");
    EXPECT_FALSE (arm.commit (host));
}

TEST (BrowserArm, ACommittedStartIsReleasedOnlyOnceItHasEnded)
{
    FakeHost host;
    BrowserArm arm;
    EXPECT_FALSE (arm.releaseAfterStop (host, false));   // nothing armed
    arm.restage (host, 7, true, signature (0.0, 1.0));
    // Release needs both a commit and a stopped player. Without the first condition, a clip
    // waiting for the host's start would be dropped, because it is silent too.
    EXPECT_FALSE (arm.releaseAfterStop (host, false));   // staged, not started
    ASSERT_TRUE (arm.commit (host));
    EXPECT_FALSE (arm.releaseAfterStop (host, true));    // still playing
    EXPECT_EQ (arm.getArmedId(), 7);

    EXPECT_TRUE (arm.releaseAfterStop (host, false));
    EXPECT_EQ (arm.getArmedId(), -1);
    EXPECT_TRUE (host.lines.contains ("[REC-DIAG][BROWSER-ARM] ownershipResetAfterStop"));
    arm.restage (host, 7, true, signature (0.0, 1.0));   // staged again for the next start
    EXPECT_EQ (arm.getArmedId(), 7);
    // Staging the same id again starts uncommitted, so the next host start can commit it.
    EXPECT_FALSE (arm.isCommitted());
}
} // namespace
