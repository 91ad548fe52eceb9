// Loads each built VST3 bundle the way a DAW does, runs one block through it
// and reads its name back.

#include "BundleTestSupport.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include "foundation/CorvaneSettings.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// One row of the parameter table below. It copies pointers, not text, so whatever is put in must
// live as long as the test registry, as string literals do.
struct PluginCase
{
    const char* bundlePath;
    const char* expectedName;
    bool isInstrument;
};

// Names the case in test listings; gtest would otherwise print the raw bytes
// of the pointers, which differ from run to run.
void PrintTo (const PluginCase& c, std::ostream* os) { *os << c.expectedName; }

// Takes the default rate and block size of `loadBundle`, 48000 Hz and 512 samples, which the
// `prepareToPlay` calls in these tests repeat. A null result means the scan found no plug-in type
// or creation failed, so callers assert on it before use.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath)
{
    return corvane::test::apps::loadBundle (bundlePath);
}

class PluginLoad : public ::testing::TestWithParam<PluginCase>
{
};

TEST_P (PluginLoad, loadsPreparesProcessesOneBlockAndReportsItsName)
{
    const auto& param = GetParam();
    // Checked first so that a bundle that was never built fails with its path, not with an empty
    // scan further down.
    ASSERT_TRUE (juce::File (param.bundlePath).isDirectory()) << param.bundlePath;

    // A scan apart from the one inside `loadPlugin`, which takes the first type found and would
    // not notice a second. The count is asserted because `types[0]` is read right after it.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, param.bundlePath);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, juce::String (param.expectedName));
    EXPECT_EQ (types[0]->manufacturerName, juce::String ("Corvane"));
    EXPECT_EQ (types[0]->isInstrument, param.isInstrument);

    auto plugin = loadPlugin (param.bundlePath);
    ASSERT_NE (plugin, nullptr);
    // The name above came from the scanned description; this one comes from the running instance,
    // and the two can differ.
    EXPECT_EQ (plugin->getName(), juce::String (param.expectedName));

    // Has to come before `prepareToPlay` and before the channel count is read, since enabling
    // buses can change the layout that both depend on.
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);

    // At least two channels, even for a plug-in that reports fewer: 0 outputs give 2, 6 give 6. A
    // new AudioBuffer holds undefined samples, so without the clear the silence check could fail
    // on leftovers.
    juce::AudioBuffer<float> audio (juce::jmax (2, plugin->getTotalNumOutputChannels()), 512);
    audio.clear();
    juce::MidiBuffer midi;
    // Placed at sample 0, so the whole block follows the note and any sound it set off at once
    // would show in the magnitude.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    plugin->processBlock (audio, midi);

    // None of the plug-ins makes sound of its own.
    EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
    plugin->releaseResources();
}

// gtest allows only letters, digits and underscores in a parameter name, hence the spaces taken
// out: a bundle called "Corvane Receiver.vst3" would be listed as CorvaneReceiver.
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
    // The child inherits both pipe ends, so it must close the writing end as well as the parent. A
    // read reports end of input only once no copy of that end is open.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2 (input[0], STDIN_FILENO);
        ::close (input[0]);
        ::close (input[1]);
        // The program's output is thrown away to keep it out of the test log. If `execl` returns,
        // it has failed, and 127 reaches the caller as a non-zero exit code; `_exit` skips the
        // exit handlers and stream buffers copied from the test process.
        const int devNull = ::open ("/dev/null", O_WRONLY);
        ::dup2 (devNull, STDOUT_FILENO);
        ::dup2 (devNull, STDERR_FILENO);
        ::execl (path, path, (char*) nullptr);
        ::_exit (127);
    }
    ::close (input[0]);
    ::close (input[1]);
    // Tested only after both ends are closed, so a failed fork leaks no descriptors.
    if (pid < 0)
        return -1;

    // Give up after ten seconds rather than hang the suite.
    for (int waited = 0; waited < 10000; waited += 20)
    {
        // With WNOHANG, `waitpid` returns 0 while the child still runs, so this polls every 20 ms,
        // up to 500 times. A child ended by a signal has no exit code and counts as -1.
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        ::usleep (20000);
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    return -1;
}

using corvane::test::apps::hostStateFor;
using corvane::test::apps::radudeBlob;

// Undoes `hostStateFor` and `radudeBlob`: binary to XML, base64 text to bytes, tag off, tree read.
// Any step that fails gives an invalid tree, whose properties read as empty, so callers should
// check `isValid` or a value that cannot be empty.
juce::ValueTree radudeTreeIn (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
        return {};
    // The wrapper appends its own private data after the plug-in's bytes.
    const auto at = juce::String::fromUTF8 ((const char*) component.getData(), 4) == "sMvC" ? 0 : -1;
    if (at < 0)
        return {};
    // Starts past the four tag bytes. The ValueTree format carries its own counts, so reading
    // stops at the end of the tree and the wrapper's trailing data is left alone.
    return juce::ValueTree::readFromData ((const char*) component.getData() + 4, component.getSize() - 4);
}

// Dispatches on the calling thread, which must be JUCE's message thread. It runs for the full time
// even if the queue is empty, because nothing here signals that a plug-in has finished its
// deferred work.
void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
    }
}

TEST (RadudePluginState, aSecondInstanceRestoresTheFirstsStateWithOnlyTheListedDifferences)
{
    const auto clips = juce::File::createTempFile ("radude-clips");
    ASSERT_TRUE (clips.createDirectory());
    const auto present = clips.getChildFile ("bass.mid");
    // Not MIDI data: the checks below only need the file to exist.
    ASSERT_TRUE (present.replaceWithText ("x"));
    const auto sessionKey = juce::Uuid().toString();

    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("sessionId", sessionKey, nullptr);
    tree.setProperty ("unifiedOutputMode", 2, nullptr);
    tree.setProperty ("customInternalGmBpm", 96.0, nullptr);
    tree.setProperty ("grooveEnabled", true, nullptr);
    tree.setProperty ("grooveLaneStrength", "36:80", nullptr);
    tree.setProperty ("setName", "Night", nullptr);
    tree.setProperty ("futureKey", "kept", nullptr);
    juce::ValueTree routing ("Routing");
    routing.appendChild (juce::ValueTree ("R").setProperty ("uuid", "rx-1", nullptr).setProperty ("row", 2, nullptr)
                             .setProperty ("name", "Keys", nullptr), nullptr);
    tree.appendChild (routing, nullptr);
    juce::ValueTree cells ("Cells");
    // Channel 9 is given on purpose to disagree with the row; the saved state is expected to say
    // 1.
    cells.appendChild (juce::ValueTree ("C").setProperty ("rowId", 1, nullptr).setProperty ("colId", 0, nullptr)
                           .setProperty ("path", present.getFullPathName(), nullptr)
                           .setProperty ("channel", 9, nullptr), nullptr);
    // "gone.mid" is never created, so this cell must come back marked as missing, not dropped.
    cells.appendChild (juce::ValueTree ("C").setProperty ("rowId", 2, nullptr).setProperty ("colId", 0, nullptr)
                           .setProperty ("path", clips.getChildFile ("gone.mid").getFullPathName(), nullptr),
                       nullptr);
    tree.appendChild (cells, nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);

    // Outlives the inner block, at whose end the first instance is destroyed, before the second is
    // loaded.
    juce::MemoryBlock saved;
    {
        auto first = loadPlugin (CORVANERADUDE_VST3_PATH);
        ASSERT_NE (first, nullptr);
        first->prepareToPlay (48000.0, 512);
        // Two separate but equal blocks are built here; the one behind the pointer is a temporary
        // that lives until the call has returned.
        first->setStateInformation (hostStateFor (radudeBlob (tree)).getData(), (int) hostStateFor (radudeBlob (tree)).getSize());
        pumpMessages (300);
        first->getStateInformation (saved);
        first->releaseResources();
    }
    const auto firstTree = radudeTreeIn (saved);
    ASSERT_TRUE (firstTree.isValid());
    EXPECT_EQ (firstTree.getProperty ("sessionId").toString(), sessionKey);
    EXPECT_EQ (firstTree.getProperty ("futureKey").toString(), "kept");
    EXPECT_EQ ((int) firstTree.getProperty ("formatVersion"), 12);

    auto second = loadPlugin (CORVANERADUDE_VST3_PATH);
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 512);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessages (300);
    juce::MemoryBlock again;
    second->getStateInformation (again);
    const auto secondTree = radudeTreeIn (again);
    ASSERT_TRUE (secondTree.isValid());

    // The first instance is gone, so its session key is free again and the
    // second takes it over.
    EXPECT_TRUE (secondTree.isEquivalentTo (firstTree))
        << firstTree.toXmlString() << "\n---\n" << secondTree.toXmlString();

    // Against what was handed in: the model cell carries its row's channel,
    // the found file keeps its full path, the missing one stays marked.
    const auto restoredCells = secondTree.getChildWithName ("Cells");
    ASSERT_EQ (restoredCells.getNumChildren(), 2);
    EXPECT_EQ ((int) restoredCells.getChild (0).getProperty ("channel"), 1);
    EXPECT_FALSE ((bool) restoredCells.getChild (0).getProperty ("fileMissing"));
    EXPECT_EQ (restoredCells.getChild (0).getProperty ("path").toString(), present.getFullPathName());
    EXPECT_TRUE ((bool) restoredCells.getChild (1).getProperty ("fileMissing"));
    // The tree handed in had no "state" on this cell, so the value was added by the plug-in.
    EXPECT_EQ ((int) restoredCells.getChild (1).getProperty ("state"), 1);
    EXPECT_EQ (secondTree.getChildWithName ("Routing").getChild (0).getProperty ("uuid").toString(), "rx-1");
    EXPECT_EQ (secondTree.getProperty ("grooveLaneStrength").toString(), "36:80");
    EXPECT_EQ ((double) secondTree.getProperty ("customInternalGmBpm"), 96.0);

    second->releaseResources();
    second.reset();
    clips.deleteRecursively();
}

TEST (RadudePluginState, aNewSessionStartsOnAReceiverOnlyWhenItHasOneChosen)
{
    // What the last session left in "settings.json", then a brand-new,
    // never-saved session in a host: a Receiver target without a Receiver
    // would play nowhere and is never where a session starts; the other
    // choices carry over.
    struct Case
    {
        int lastSession;
        int newSession;
    };
    // Case { 1, 2 } is the one that changes: the settings hold 1, the Receiver target, and the new
    // session reports 2. The other two come back as stored.
    for (const auto& c : { Case { 1, 2 }, Case { 0, 0 }, Case { 2, 2 } })
    {
        // Made anew for each case and declared first, so it outlasts the plug-in and no stored
        // setting reaches the next case.
        corvane::test::ScopedTestHome home;
        CorvaneSettings().setUnifiedOutputMode (c.lastSession);
        auto plugin = loadPlugin (CORVANERADUDE_VST3_PATH);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        // No `setStateInformation` before this, which is what makes the session a new one.
        pumpMessages (200);
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        plugin->releaseResources();
        plugin.reset();
        const auto tree = radudeTreeIn (saved);
        ASSERT_TRUE (tree.isValid()) << c.lastSession;
        EXPECT_EQ ((int) tree.getProperty ("unifiedOutputMode"), c.newSession) << "after a session on " << c.lastSession;
        // Also holds when the property is absent, since a missing one reads as an empty string.
        EXPECT_EQ (tree.getProperty ("auditionReceiverUuid").toString(), juce::String()) << c.lastSession;
    }

    // A saved project with its Receiver opens on it.
    corvane::test::ScopedTestHome home;
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("unifiedOutputMode", 1, nullptr);
    // The counterpart of the first case above: target 1 again, but with a Receiver named, so it
    // must stay 1.
    tree.setProperty ("auditionReceiverUuid", "rx-7", nullptr);
    tree.setProperty ("formatVersion", 12, nullptr);
    auto plugin = loadPlugin (CORVANERADUDE_VST3_PATH);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    const auto state = hostStateFor (radudeBlob (tree));
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (200);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    plugin->releaseResources();
    const auto restored = radudeTreeIn (saved);
    EXPECT_EQ ((int) restored.getProperty ("unifiedOutputMode"), 1);
    EXPECT_EQ (restored.getProperty ("auditionReceiverUuid").toString(), "rx-7");
}

TEST (RadudePluginState, aStateRestoredWhileItsRadudeStillRunsGetsAFreshSessionKey)
{
    auto first = loadPlugin (CORVANERADUDE_VST3_PATH);
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 512);
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    const auto firstKey = radudeTreeIn (saved).getProperty ("sessionId").toString();
    // The length of a `juce::Uuid` string. Asserted so that an empty key from a failed read cannot
    // satisfy the inequality checks below.
    ASSERT_EQ (firstKey.length(), 32);

    auto second = loadPlugin (CORVANERADUDE_VST3_PATH);
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 512);
    juce::MemoryBlock own;
    second->getStateInformation (own);
    // Read before the restore replaces it, so that the final key can be told apart from both
    // earlier ones.
    const auto ownKey = radudeTreeIn (own).getProperty ("sessionId").toString();

    second->setStateInformation (saved.getData(), (int) saved.getSize());
    pumpMessages (300);
    juce::MemoryBlock again;
    second->getStateInformation (again);
    const auto secondKey = radudeTreeIn (again).getProperty ("sessionId").toString();

    // It gave up its own key for the restored one, and the registry, seeing
    // that key live, handed out a new one.
    EXPECT_EQ (secondKey.length(), 32);
    EXPECT_NE (secondKey, firstKey);
    EXPECT_NE (secondKey, ownKey);

    second->releaseResources();
    first->releaseResources();
}

// Only a normal exit with code 0 passes: a timeout, a signal or a failed start comes back as -1 or
// 127.
TEST (McpProgram, startsAndExitsCleanlyWhenItsInputCloses)
{
    EXPECT_EQ (runWithClosedInput (CORVANE_MCP_PATH), 0);
}
} // namespace
