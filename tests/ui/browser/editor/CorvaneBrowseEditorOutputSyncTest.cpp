// A new audition output while the host plays: the file that plays starts
// again on the new output in time with the host, as a click would.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/audition/DawTransportFollow.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "support/FakePlayHead.h"
#include "support/LocalHttpServer.h"
#include "support/MidiTestFiles.h"
#include "support/TestEnvironment.h"
#include "ui/browser/header/WindowHeader.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorOutputSyncTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::execOnLibrary;
using corvane::test::master::makeSettledLibraryProcessor;
using corvane::test::master::scalarOnLibrary;

// The test wires a library processor, one MIDI file and an editor by hand, then plays the file
// through processBlock as a host would. Playback has to be confirmed as active before the output
// changes, because only a file that is already playing can be started again. The result is read in
// two places, the header's playing id and the audition state.
TEST (BrowseEditorOutputSync, AFileRestartedOnANewOutputWaitsForTheHostsBeatUnderDawSync)
{
    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    // The prompt seams are replaced so that neither the disk space check nor the legacy prompts
    // depend on the machine running the test. They go in before the editor is built, since they
    // apply to editors made afterwards.
    seams.prompts.checkLowDiskSpace = [] {};
    seams.prompts.legacyConnectorInstalled = [] { return false; };
    seams.prompts.legacyImportCandidate = [] { return false; };
    seams.hostText = [] { return juce::String ("Bitwig Studio"); };
    CorvaneBrowseEditor::setSeamsForNewEditors (seams);
    auto processor = makeSettledLibraryProcessor();
    // The update check is pointed at a closed local port, so it can't reach a real server.
    processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/v.json"));

    const auto file = home.home().getChildFile ("midi").getChildFile ("keys.mid");
    juce::MidiMessageSequence track;
    // Sixteen notes start 480 ticks apart and each lasts 240, so the track ends at 7440 ticks. The
    // pitch wraps after twelve notes: i = 12 gives 60 again.
    for (int i = 0; i < 16; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60 + (i % 12), (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60 + (i % 12)), i * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    ASSERT_TRUE (corvane::test::writeTrackFile (file, track));
    const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, tempo, time_signature, date_added)"
                     " VALUES ('keys.mid', '" + file.getFullPathName() + "', 'melody', 120, '4/4', 0)";
    ASSERT_TRUE (execOnLibrary (sql.toRawUTF8()));
    // The row was inserted just above, so the highest id belongs to it.
    const auto id = scalarOnLibrary ("SELECT max(id) FROM midi_files");

    auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    deliverPendingMessages();

    auto& audition = processor->audition();
    audition.setAuditionOutputTarget (2, false);  // the host's own track
    audition.setAuditionGmProgram (-1);
    audition.setAuditionGmDrums (false);
    audition.follow().setDawSyncEnabled (true);
    audition.setPlaybackQuantization (1);          // beat

    // The transport is set to running at 8.5 and 120, which puts the position between two whole
    // beats, so there is a next beat to wait for.
    corvane::test::FakePlayHead head;
    head.set (true, 8.5, 120.0);
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // The MIDI buffer is cleared each time so that the output of one block isn't handed back as
    // the input of the next.
    const auto block = [&] {
        midi.clear();
        processor->processBlock (buffer, midi);
    };

    audition.auditionLibraryFile (id, nullptr, 0.0, true, 0, true, false, false);
    // Four blocks of 512 samples at 48000 Hz last about 43 ms, far less than the 500 ms of a beat
    // at 120 BPM.
    for (int i = 0; i < 4; ++i)
        block();
    ASSERT_TRUE (audition.getPlaybackState().active);
    ASSERT_EQ (audition.getPlaybackState().dbId, id);

    // The synthesiser plays the file's own instruments: it starts again,
    // on the host's next beat.
    editor->header().setOutputTarget (1, {});
    block();
    const auto state = audition.getPlaybackState();
    EXPECT_EQ (editor->header().getPlayingFileId(), id);
    EXPECT_EQ (state.launchMode, 1);

    // The play head is a local declared after the processor, so it is destroyed first. Detaching
    // it keeps the processor from holding a dangling pointer. The editor goes next, as it was
    // built on a reference to the processor.
    processor->setPlayHead (nullptr);
    editor.reset();
    CorvaneBrowseEditor::setSeamsForNewEditors ({});
    deliverPendingMessages();
}
} // namespace CorvaneBrowseEditorOutputSyncTest
