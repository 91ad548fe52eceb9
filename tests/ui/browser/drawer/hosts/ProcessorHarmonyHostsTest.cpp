// The Key Shift and Chord Fit panels' calls reaching the processor: the
// key-shift settings stored whole and the target root alone, and what a
// Chord Fit audition asks of the processor's audition (an all-off chain, the
// panel's loop, the preview launch mode, the processor's own tempo).

#include "ui/browser/drawer/hosts/ProcessorChordFitHost.h"
#include "ui/browser/drawer/hosts/ProcessorKeyShiftHost.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace processor_harmony_hosts_test
{
TEST (ProcessorKeyShiftHost, SettingsAreStoredWholeAndTheTargetRootAloneAndClamped)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ProcessorKeyShiftHost host (*processor);

    KeyShiftSettings s;
    s.enabled = true;
    s.algorithm = "transpose";
    s.targetRoot = 7;
    s.sourceRoot = 2;
    s.sourceKeyKnown = false;
    s.scaleType = "dorian";
    s.foreignNotesMode = "filter";
    s.transposeScale = "filter";
    s.targetRootChosen = true;
    host.setKeyShiftSettings (s);
    // Read from the processor itself and not through the host, so a host that merely remembered
    // what it was given would fail.
    const auto stored = processor->transforms().getKeyShiftSettings();
    EXPECT_TRUE (stored.enabled);
    EXPECT_EQ (stored.algorithm, "transpose");
    EXPECT_EQ (stored.sourceRoot, 2);
    EXPECT_FALSE (stored.sourceKeyKnown);
    EXPECT_EQ (stored.scaleType, "dorian");
    EXPECT_EQ (stored.foreignNotesMode, "filter");
    EXPECT_EQ (stored.transposeScale, "filter");
    EXPECT_TRUE (stored.targetRootChosen);
    EXPECT_EQ (host.getKeyShiftSettings().targetRoot, 7);

    // Roots outside 0 to 11 are clamped, not wrapped round the octave: 14 becomes 11 and not 2,
    // and -3 becomes 0 and not 9.
    for (const auto& [given, kept] : { std::pair { 4, 4 }, std::pair { 14, 11 }, std::pair { -3, 0 } })
    {
        // The cases run on the same stored settings, so each call must leave the scale and the
        // source root from the whole store above as they were.
        host.setKeyShiftTargetRoot (given);
        const auto after = host.getKeyShiftSettings();
        EXPECT_EQ (after.targetRoot, kept) << given;
        EXPECT_EQ (after.scaleType, "dorian") << "the root alone changes";
        EXPECT_EQ (after.sourceRoot, 2);
    }
}

// One recorded call to the audition function. Pointer arguments are kept as given or not given,
// since what they point to need not outlive the call. Each flag and number starts at a value the
// test does not expect, so one that was never copied fails its check.
struct AuditionCall
{
    juce::String path;
    bool chainGiven = false, chainActive = true;
    double startFraction = -1.0;
    bool programsGiven = true;
    bool loopGiven = false;
    MasterAudition::AuditionLoopRegion loop;
    bool useOverviewLength = true;
    int launchMode = -1;
    double fileTempo = 0.0;
    bool keepPosition = true;
    int forcedChannel = -1;
    bool fileTypeGiven = true;
};

TEST (ProcessorChordFitHost, AnAuditionPlaysTheFileAsItIsWithThePanelsLoopAndThePreviewLaunchMode)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    std::vector<AuditionCall> calls;
    bool accept = true;
    int startMode = 2;
    // The first function is asked for the launch mode at each audition; the second takes the place
    // of the processor's audition and records its arguments. Both capture by reference, so
    // changing startMode or accept between calls changes what the host sees.
    ProcessorChordFitHost host (
        *processor, [&] { return startMode; },
        [&] (const juce::String& path, const TransformChain* chain, double startFraction, const std::array<int, 16>* programs,
             const MasterAudition::AuditionLoopRegion* loop, bool useOverviewLength, int launchMode, double fileTempo,
             bool keepPosition, int forcedChannel, const juce::String* fileType) {
            AuditionCall c;
            c.path = path;
            c.chainGiven = chain != nullptr;
            // A null chain also counts as inactive here, so chainGiven has to be checked along
            // with it to tell an all-off chain from none.
            c.chainActive = chain != nullptr && chain->isActive();
            c.startFraction = startFraction;
            c.programsGiven = programs != nullptr;
            c.loopGiven = loop != nullptr;
            // The region is copied while the call runs, because the pointer may be to a local of
            // the host.
            if (loop != nullptr)
                c.loop = *loop;
            c.useOverviewLength = useOverviewLength;
            c.launchMode = launchMode;
            c.fileTempo = fileTempo;
            c.keepPosition = keepPosition;
            c.forcedChannel = forcedChannel;
            c.fileTypeGiven = fileType != nullptr;
            calls.push_back (c);
            return accept;
        });

    EXPECT_TRUE (host.auditionFile ("/cache/chordfit_preview_7.mid", { 0.25, 0.5, true }));
    // Changed after the first audition: the second must launch with 0, which shows that the host
    // does not keep the 2 it read before.
    startMode = 0;
    accept = false;
    // The refusal comes back as the host's own result. The call is still recorded, so two calls
    // are counted below.
    EXPECT_FALSE (host.auditionFile ("/cache/chordfit_both_7.mid", {}));
    ASSERT_EQ (calls.size(), 2u);

    for (const auto& c : calls)
    {
        EXPECT_TRUE (c.chainGiven);
        EXPECT_FALSE (c.chainActive) << "every step off: the file already holds the fit";
        EXPECT_EQ (c.startFraction, 0.0);
        EXPECT_FALSE (c.programsGiven);
        // A loop is handed over even for the second call, whose region is off. The region's
        // enabled flag carries the difference, not a null pointer.
        EXPECT_TRUE (c.loopGiven);
        EXPECT_FALSE (c.useOverviewLength) << "no bar-aligned length";
        EXPECT_EQ (c.fileTempo, -1.0) << "the processor's current tempo";
        EXPECT_FALSE (c.keepPosition);
        EXPECT_EQ (c.forcedChannel, 0);
        EXPECT_FALSE (c.fileTypeGiven);
    }
    EXPECT_EQ (calls[0].path, "/cache/chordfit_preview_7.mid");
    EXPECT_EQ (calls[0].launchMode, 2);
    EXPECT_TRUE (calls[0].loop.enabled);
    EXPECT_DOUBLE_EQ (calls[0].loop.start, 0.25);
    EXPECT_DOUBLE_EQ (calls[0].loop.end, 0.5);
    EXPECT_EQ (calls[1].launchMode, 0);
    EXPECT_FALSE (calls[1].loop.enabled) << "the pair plays whole";
}

TEST (ProcessorChordFitHost, TheProcessorsAuditionPlaysTheFileWithItsLoopAndStops)
{
    corvane::test::ScopedTestHome home;
    const auto preview = home.home().getChildFile ("cache/ChordFitPreview/chordfit_preview_3.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (preview, 8));
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    // Without the two functions the host uses the processor's own audition, so the effects are
    // read from there.
    ProcessorChordFitHost host (*processor);
    auto& audition = processor->audition();

    // The region is given as start, end and enabled, the first two being fractions of the file's
    // length.
    ASSERT_TRUE (host.auditionFile (preview.getFullPathName(), { 0.25, 0.75, true }));
    EXPECT_EQ (audition.getCurrentAuditionPath(), preview.getFullPathName());
    EXPECT_TRUE (audition.getAuditionLoopRegion().enabled);
    EXPECT_DOUBLE_EQ (audition.getAuditionLoopRegion().start, 0.25);

    // A region that is off clears the loop the last audition left.
    ASSERT_TRUE (host.auditionFile (preview.getFullPathName(), {}));
    EXPECT_FALSE (audition.getAuditionLoopRegion().enabled);

    // Stopping also empties the current path, which is how the audition shows that no file is
    // loaded.
    host.stopPlayback();
    EXPECT_TRUE (audition.getCurrentAuditionPath().isEmpty());
    // A missing file makes the real audition refuse, and the host passes that on as false.
    EXPECT_FALSE (host.auditionFile (preview.getSiblingFile ("gone.mid").getFullPathName(), {}));
}
} // namespace processor_harmony_hosts_test
