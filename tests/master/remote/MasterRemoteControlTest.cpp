// The Radude processor behind its loopback link: it publishes its identity
// when remote control is on, answers get_state from its own state, and stops
// the server before it goes.

#include "controller/adapter/MidiInputAdapter.h"
#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/remote/MasterRemote.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"

#include "foundation/AppDataFolders.h"
#include "foundation/StrictJson.h"
#include "support/LoopbackTestClient.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace master_remote_control_test
{
using corvane::test::LoopbackTestClient;

// One get_state exchange. The client connects and waits for its reply inside
// runWhilePumpingMessages, so messages go on being delivered while it waits. The port and token
// are copied into the lambda.
juce::var askState (int port, const juce::String& token)
{
    const auto reply = corvane::test::runWhilePumpingMessages ([port, token] {
        LoopbackTestClient client (port);
        client.send (LoopbackTestClient::frame ("{\"cmd\":\"get_state\",\"auth\":\"" + token + "\",\"reqId\":1}"));
        return client.readReply();
    });
    // With no reply the result is a void var. Looking up a named property of that gives void
    // again, so a caller's check of "ok" reads false.
    return reply ? juce::JSON::parse (*reply) : juce::var();
}

TEST (MasterRemoteControl, listensWithItsOwnTokensAndAnswersGetStateFromItsModel)
{
    corvane::test::ScopedTestHome home;
    getAppDataRoot().createDirectory();
    // This has to come before the processor is made. Nothing later in the setup turns remote
    // control on, so the listening check below holds only if the constructor's side reads the
    // stored setting.
    corvane::test::master::writeSettings ([] (CorvaneSettings& s) { s.setRemoteControlEnabled (true); });

    auto processor = std::make_unique<CorvaneMasterProcessor>();
    ASSERT_TRUE (processor->remote().isLoopbackListening());
    const int port = processor->remote().getLoopbackPort();
    EXPECT_GT (port, 0);

    const auto runtime = getAppDataRoot().getChildFile ("runtime");
    const auto files = runtime.findChildFiles (juce::File::findFiles, false, "loopback-*.json");
    // The count is asserted because files[0] is read next, and because a second discovery file
    // would leave a client unsure which port to use.
    ASSERT_EQ (files.size(), 1);
    const auto discovery = juce::JSON::parse (files[0].loadFileAsString());
    // Two tokens are published and must not be swapped: ownerToken is the instance token, while
    // authToken is the one each request below sends as "auth".
    EXPECT_EQ (discovery["ownerToken"].toString(), processor->getInstanceToken());
    EXPECT_EQ (discovery["authToken"].toString(), processor->getLoopbackToken());
    EXPECT_EQ ((int) discovery["port"], port);

    const auto reply = askState (port, processor->getLoopbackToken());
    // Indexing a juce::var by number requires it to be an array, so the test must stop here on a
    // failed reply before it reaches rows[2].
    ASSERT_TRUE ((bool) reply["ok"]);
    const auto& state = reply["state"];
    EXPECT_EQ (state["stack"]["rows"][2]["label"].toString(), "Harmony");
    // Comparing the whole line also fixes the order of the keys and shows that an empty cell
    // carries nothing besides its column and state.
    EXPECT_EQ (StrictJson::toSingleLine (state["stack"]["rows"][0]["cells"][0]), "{\"col\": 0, \"state\": \"empty\"}");
    EXPECT_EQ (state["keyShift"]["algorithm"].toString(), "quantize");
    // Chord fit is still off at this point, so the anchor is reported as -1 and not as a row
    // number.
    EXPECT_EQ ((int) state["stackChordFit"]["effectiveAnchorRow"], -1);

    // A trigger reaches the controller input as if a device had sent it: here
    // it is captured by an armed learn.
    auto& adapter = *processor->getMidiInputAdapter();
    // Learning is armed before the trigger is sent, or there would be nothing to capture the note.
    // The same mapping and -1, -1 are used below to read the label back.
    adapter.setLearnMode (true);
    adapter.startLearn (corvane::controller::Mapping::NextFile, -1, -1);
    const auto trigger = corvane::test::runWhilePumpingMessages ([port, &processor] {
        LoopbackTestClient client (port);
        client.send (LoopbackTestClient::frame ("{\"cmd\":\"midi_trigger\",\"note\":60,\"channel\":1,\"velocity\":9,"
                                                "\"noteOn\":true,\"auth\":\"" + processor->getLoopbackToken() + "\",\"reqId\":2}"));
        return client.readReply();
    });
    ASSERT_TRUE (trigger.has_value());
    // The reply repeats the request's reqId, here 2, and the text is compared exactly, spacing
    // included.
    EXPECT_EQ (*trigger, "{\"reqId\": 2, \"ok\": true}");
    // The reply only says that the trigger was accepted, so the label is polled for up to five
    // seconds. Note 60 is shown as C3 and channel 1 as ch1. On a timeout the label actually found
    // is printed.
    EXPECT_TRUE (corvane::test::pumpUntil (
        [&adapter] { return adapter.getMappingLabel (corvane::controller::Mapping::NextFile, -1, -1) == "C3 ch1"; }, 5000))
        << adapter.getMappingLabel (corvane::controller::Mapping::NextFile, -1, -1);
    adapter.setLearnMode (false);

    // The stack commands reach the processor's MidiStack engine.
    auto send = [port, &processor] (const juce::String& command) {
        // The command is a JSON fragment without its braces. The token and reqId 3 are added here,
        // so replies to commands sent this way begin with reqId 3.
        return corvane::test::runWhilePumpingMessages ([port, &processor, command] {
            LoopbackTestClient client (port);
            client.send (LoopbackTestClient::frame ("{" + command + ",\"auth\":\"" + processor->getLoopbackToken()
                                                    + "\",\"reqId\":3}"));
            return client.readReply();
        });
    };
    // Chord fit must start off, or finding it on afterwards would not show that the command did
    // it.
    ASSERT_FALSE (processor->transforms().isStackChordFitEnabled());
    const auto chordFit = send ("\"cmd\":\"stack_chordfit\",\"enabled\":true,\"anchorRow\":2");
    ASSERT_TRUE (chordFit.has_value());
    EXPECT_EQ (*chordFit, "{\"reqId\": 3, \"ok\": true}");
    EXPECT_TRUE (processor->transforms().isStackChordFitEnabled());
    // One command changes two places: the enabled flag lives with the transforms, and the anchor
    // row with the stack.
    EXPECT_EQ (processor->stack().getKeyFitAnchorRow(), 2);

    const auto launch = send ("\"cmd\":\"stack_launch\",\"scope\":\"all\"");
    ASSERT_TRUE (launch.has_value());
    // No cell has been loaded in this test, and launching everything is still answered with ok.
    // The scope comes back ahead of it.
    EXPECT_EQ (*launch, "{\"reqId\": 3, \"scope\": \"all\", \"ok\": true}");

    processor->remote().setRemoteControlEnabled (false);
    EXPECT_FALSE (processor->remote().isLoopbackListening());
    // Switching off must also remove the discovery file, or clients would go on finding a port
    // that nobody serves.
    EXPECT_TRUE (runtime.findChildFiles (juce::File::findFiles, false, "loopback-*.json").isEmpty());

    // The server is started again so that destroying the processor has something to clean up.
    // Without this the last check would pass on the file already removed above.
    processor->remote().setRemoteControlEnabled (true);
    ASSERT_TRUE (processor->remote().isLoopbackListening());
    processor.reset();
    EXPECT_TRUE (runtime.findChildFiles (juce::File::findFiles, false, "loopback-*.json").isEmpty());
}

TEST (MasterRemoteControl, staysOffByDefault)
{
    // The setup is that of the test above without the stored setting. A processor that does not
    // listen reports port 0.
    corvane::test::ScopedTestHome home;
    getAppDataRoot().createDirectory();
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    EXPECT_FALSE (processor->remote().isLoopbackListening());
    EXPECT_EQ (processor->remote().getLoopbackPort(), 0);
}

TEST (MasterRemoteControl, auditionStopStopsTheAuditionInProgress)
{
    corvane::test::ScopedTestHome home;
    getAppDataRoot().createDirectory();
    corvane::test::master::writeSettings ([] (CorvaneSettings& s) { s.setRemoteControlEnabled (true); });
    auto processor = corvane::test::master::makeSettledLibraryProcessor();
    corvane::test::master::installSilentSynth (*processor);
    corvane::test::master::FakePlayHead head;
    head.set (true, 0.0);
    processor->setPlayHead (&head);
    processor->prepareToPlay (44100.0, 512);
    processor->audition().setAuditionOutputTarget (2, false);   // no synthesiser warm-up to wait for
    ASSERT_TRUE (processor->remote().isLoopbackListening());

    const auto file = home.home().getChildFile ("midi/tune.mid");
    corvane::test::master::writeSmallMidiFile (file);
    processor->audition().auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr);
    corvane::test::master::runBlock (*processor);
    // The state is read after a block has been processed. It must be playing here, or the first
    // pass of the loop below would have nothing to stop.
    ASSERT_TRUE (processor->audition().getPlaybackState().playing);

    const int port = processor->remote().getLoopbackPort();
    const auto token = processor->getLoopbackToken();
    for (int reqId : { 4, 5 })   // stopping when nothing plays is still ok
    {
        const auto reply = corvane::test::runWhilePumpingMessages ([port, token, reqId] {
            LoopbackTestClient client (port);
            client.send (LoopbackTestClient::frame ("{\"cmd\":\"audition_stop\",\"auth\":\"" + token + "\",\"reqId\":"
                                                    + juce::String (reqId) + "}"));
            return client.readReply();
        });
        ASSERT_TRUE (reply.has_value());
        EXPECT_EQ (*reply, "{\"reqId\": " + juce::String (reqId) + ", \"ok\": true}");
        // The path must already be empty when the reply arrives, while the playing flag is read
        // only after one more block has gone through.
        EXPECT_TRUE (processor->audition().getCurrentAuditionPath().isEmpty());
        corvane::test::master::runBlock (*processor);
        EXPECT_FALSE (processor->audition().getPlaybackState().playing);
    }
    // The play head is declared after the processor and so is destroyed before it. The processor
    // must drop its pointer first.
    processor->setPlayHead (nullptr);
}
TEST (MasterRemoteControl, getStateShowsTheAuditionAndTheStackColumnThatPlay)
{
    corvane::test::ScopedTestHome home;
    getAppDataRoot().createDirectory();
    corvane::test::master::writeSettings ([] (CorvaneSettings& s) { s.setRemoteControlEnabled (true); });
    auto processor = corvane::test::master::makeSettledLibraryProcessor();
    corvane::test::master::installSilentSynth (*processor);
    corvane::test::master::FakePlayHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 480);
    processor->audition().setAuditionOutputTarget (2, false);
    ASSERT_TRUE (processor->remote().isLoopbackListening());
    const int port = processor->remote().getLoopbackPort();
    const auto token = processor->getLoopbackToken();
    double ppq = 0.0;
    auto play = [&] (int blocks)
    {
        // 480 samples at 48000 Hz last 0.01 s, which is 0.02 beats at 120 BPM. The position is
        // kept outside the lambda, so each call to play carries on where the last one ended.
        for (int i = 0; i < blocks; ++i, ppq += 0.02)   // 480 samples at 120 BPM
        {
            head.set (true, ppq);
            corvane::test::master::runBlock (*processor, 480);
        }
    };

    const auto file = home.home().getChildFile ("midi/tune one.mid");
    corvane::test::master::writeSmallMidiFile (file);
    processor->audition().auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr);
    play (50);   // one beat of the four-beat clip

    auto audition = askState (port, token)["state"]["audition"];
    EXPECT_TRUE ((bool) audition["active"]);
    EXPECT_TRUE ((bool) audition["playing"]) << "a file plays as a library clip does";
    // Fifty blocks of 0.02 make one beat, and one of four is 0.25. The tolerance of 0.05 allows
    // for 0.2 beats, or ten blocks, either way.
    EXPECT_NEAR ((double) audition["progress"], 0.25, 0.05);
    EXPECT_EQ (audition["sourcePath"].toString(), file.getFullPathName());

    processor->audition().stopPlayback();
    // The transport keeps running for one more block after the stop, so the cleared values below
    // come from the stopped audition and not from a halted host.
    play (1);
    audition = askState (port, token)["state"]["audition"];
    EXPECT_FALSE ((bool) audition["active"]);
    EXPECT_FALSE ((bool) audition["playing"]);
    EXPECT_EQ ((double) audition["progress"], 0.0);
    EXPECT_EQ (audition["sourcePath"].toString(), "");

    // A result of 0 means the cell was loaded. Row 1 and column 2 are the indexes under which the
    // cell appears in the state.
    ASSERT_EQ (processor->stack().loadStackCellFromFile (1, 2, file, 0, 120, {}, 0.0, 0.0), 0);
    processor->stack().playStackColumn (2);
    play (10);
    auto stack = askState (port, token)["state"]["stack"];
    // playingCol speaks for the whole grid and liveCol for one row, so both must say 2 for the
    // loaded row while the empty row 0 stays at -1.
    EXPECT_EQ ((int) stack["playingCol"], 2);
    EXPECT_EQ ((int) stack["rows"][1]["liveCol"], 2);
    EXPECT_TRUE ((bool) stack["rows"][1]["playing"]);
    EXPECT_TRUE ((bool) stack["rows"][1]["cells"][2]["playing"]);
    EXPECT_EQ ((int) stack["rows"][0]["liveCol"], -1) << "an empty row sounds nothing";
    EXPECT_FALSE ((bool) stack["rows"][0]["playing"]);

    processor->stack().stopStack();
    play (2);
    stack = askState (port, token)["state"]["stack"];
    EXPECT_EQ ((int) stack["playingCol"], -1);
    EXPECT_EQ ((int) stack["rows"][1]["liveCol"], -1);
    EXPECT_FALSE ((bool) stack["rows"][1]["cells"][2]["playing"]);
    processor->setPlayHead (nullptr);
}
} // namespace master_remote_control_test
