// Loads each built VST3 bundle the way a DAW does, runs one block through it
// and reads its name back.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

/** Runs the program with a pipe as standard input whose writing end is
    already closed (juce::ChildProcess would hand it this process's own
    input, which may never end); its exit code, or -1. */
int runWithClosedInput (const char* path)
{
    int input[2];
    if (::pipe (input) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2 (input[0], STDIN_FILENO);
        ::close (input[0]);
        ::close (input[1]);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        ::dup2 (devNull, STDOUT_FILENO);
        ::dup2 (devNull, STDERR_FILENO);
        ::execl (path, path, (char*) nullptr);
        ::_exit (127);
    }
    ::close (input[0]);
    ::close (input[1]);
    if (pid < 0)
        return -1;

    // Give up after ten seconds rather than hang the suite.
    for (int waited = 0; waited < 10000; waited += 20)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        ::usleep (20000);
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    return -1;
}

TEST (McpProgram, startsAndExitsCleanlyWhenItsInputCloses)
{
    EXPECT_EQ (runWithClosedInput (CORVANE_MCP_PATH), 0);
}
} // namespace
