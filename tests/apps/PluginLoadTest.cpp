// Loads each built VST3 bundle the way a DAW does, runs one block through it
// and reads its name back.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
struct PluginCase
{
    const char* bundlePath;
    const char* expectedName;
    bool isInstrument;
};

// Names the case in test listings; gtest would otherwise print the raw bytes
// of the pointers, which differ from run to run.
void PrintTo (const PluginCase& c, std::ostream* os) { *os << c.expectedName; }

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

class PluginLoad : public ::testing::TestWithParam<PluginCase>
{
};

TEST_P (PluginLoad, loadsPreparesProcessesOneBlockAndReportsItsName)
{
    const auto& param = GetParam();
    ASSERT_TRUE (juce::File (param.bundlePath).isDirectory()) << param.bundlePath;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, param.bundlePath);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, juce::String (param.expectedName));
    EXPECT_EQ (types[0]->manufacturerName, juce::String ("Corvane"));
    EXPECT_EQ (types[0]->isInstrument, param.isInstrument);

    auto plugin = loadPlugin (param.bundlePath);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), juce::String (param.expectedName));

    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (juce::jmax (2, plugin->getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    plugin->processBlock (audio, midi);

    // None of the plug-ins makes sound of its own.
    EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (
    Bundles, PluginLoad,
    ::testing::Values (PluginCase { CORVANERADUDE_VST3_PATH, "Corvane Radude", true },
                       PluginCase { CORVANERECEIVER_VST3_PATH, "Corvane Receiver", false },
                       PluginCase { CORVANERECEIVERINSTRUMENT_VST3_PATH, "Corvane Receiver Instrument", true }),
    [] (const auto& testInfo) { return juce::File (testInfo.param.bundlePath).getFileNameWithoutExtension()
                                       .removeCharacters (" ").toStdString(); });

TEST (McpProgram, startsAndExitsCleanlyWhenItsInputCloses)
{
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { CORVANE_MCP_PATH }));
    ASSERT_TRUE (child.waitForProcessToFinish (10000));
    EXPECT_EQ (child.getExitCode(), 0u);
}
} // namespace
