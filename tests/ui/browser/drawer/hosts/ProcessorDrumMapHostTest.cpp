// The Drum Map panel's host over the processor and the window's loop regions.

#include "ui/browser/drawer/hosts/ProcessorDrumMapHost.h"

#include "foundation/AppDataFolders.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "support/TestEnvironment.h"
#include "ui/browser/filelist/LoopRegionStore.h"

#include <gtest/gtest.h>

namespace processor_drum_map_host_test
{
TEST (ProcessorDrumMapHost, ReachesTheProcessorsSettingsRingAndTheStoredLoopRegions)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    LoopRegionStore regions (home.home().getChildFile ("loop_regions.json"));
    // Both fractions are exact in binary, so the float values compare equal as doubles below. A
    // value such as 0.3f would not.
    regions.setRegion ("/music/a.mid", 0.25f, 0.5f);
    // The host reaches back into the processor and the store on later calls, so both are declared
    // before it and outlive it.
    ProcessorDrumMapHost host (*processor, &regions);

    DrumMapSettings settings;
    settings.enabled = true;
    settings.activeFile = "Kit.csv";
    // One row sends note 36 to note 38. The lookup built from it holds a list of targets per
    // source note, which is why a vector is compared below.
    settings.mapping = DrumMapProcessor::makeDrumMapData ({ { 36, "Kick", 38, "Snare", "" } });
    host.setDrumMapSettings (settings);
    const auto back = host.getDrumMapSettings();
    EXPECT_TRUE (back.enabled);
    EXPECT_EQ (back.activeFile, "Kit.csv");
    ASSERT_NE (back.mapping, nullptr);
    EXPECT_EQ (back.mapping->lookup.at (36), (std::vector<int> { 38 }));

    EXPECT_TRUE (host.queuePreviewNote (0x99, 36, 100));
    // Note 200 is above MIDI's limit of 127. It must be refused before it enters the ring: the
    // first pop below gives the valid note and the second finds nothing.
    EXPECT_FALSE (host.queuePreviewNote (0x99, 200, 100));
    std::array<juce::uint8, 3> m {};
    ASSERT_TRUE (processor->audition().popPreviewMidi (m));
    EXPECT_EQ (m, (std::array<juce::uint8, 3> { 0x99, 36, 100 }));
    EXPECT_FALSE (processor->audition().popPreviewMidi (m));

    const auto region = host.loopRegionFor ("/music/a.mid");
    ASSERT_TRUE (region.has_value());
    EXPECT_DOUBLE_EQ (region->first, 0.25);
    EXPECT_DOUBLE_EQ (region->second, 0.5);
    EXPECT_FALSE (host.loopRegionFor ("/music/A.mid").has_value()) << "exact paths only";
    // Without a store the host answers that there is no region, even for a path that has one
    // stored.
    EXPECT_FALSE (ProcessorDrumMapHost (*processor, nullptr).loopRegionFor ("/music/a.mid").has_value());

    // This writes real preset files under the app data folder, so the test home has to be in place
    // first.
    host.seedFactoryDrumPresets();
    EXPECT_TRUE (getDrumMappingsFolder (getAppDataRoot()).getChildFile ("presets/Standard_GeneralMIDI.csv").existsAsFile());
}
} // namespace processor_drum_map_host_test
