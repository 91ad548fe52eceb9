// The grid over the real processor: what the grid asks reaches the output.

#include "master/CorvaneMasterProcessor.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/grid/ProcessorGridHost.h"
#include "ui/midistack/support/FakeGridHost.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace processor_grid_host_test
{
TEST (ProcessorGridHost, EscapeWithNothingSelectedSilencesTheOutputWhileNothingPlays)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->prepareToPlay (48000.0, 256);
    ProcessorGridHost host (*processor);
    grid_fakes::FakePatternSource patterns;
    MidiStackGridComponent grid (host, patterns);
    grid.setSize (800, 600);

    juce::AudioBuffer<float> audio (2, 256);
    const auto controllersOfNextBlock = [&] {
        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);
        std::map<int, int> perController;
        for (const auto event : midi)
            if (event.getMessage().isController())
                ++perController[event.getMessage().getControllerNumber()];
        return perController;
    };
    EXPECT_TRUE (controllersOfNextBlock().empty());

    EXPECT_TRUE (grid.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (controllersOfNextBlock(), (std::map<int, int> { { 64, 16 }, { 120, 16 }, { 123, 16 } }));
    EXPECT_TRUE (controllersOfNextBlock().empty());
    processor->releaseResources();
}
} // namespace processor_grid_host_test
