// The processor's MIDI controller input: a mapped note launches its stack
// cell and tells the editor's flash callback, and the reopen after a legacy
// import reads the mapping file the import brought.

#include "controller/adapter/MidiInputAdapter.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "midistack/MidiFileFixture.h"
#include "support/TestEnvironment.h"

namespace MasterControllerTest
{
using namespace corvane::test::master;
using corvane::controller::Mapping;
using corvane::controller::MappingKey;

/** A processor whose stack holds a clip in row 1, column 2 only. */
struct ControllerRig
{
    // Members are destroyed in reverse order, so the processor goes first, then the play head, and
    // the temporary home last.
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    // Stores the sync setting before the processor is constructed, then restores a hand-built
    // state, and only then prepares and runs audio. The cell's row 1 and column 2 must agree with
    // the mapping the test sets for note 60.
    ControllerRig()
    {
        CorvaneSettings().setDawSyncEnabled (true);
        processor = std::make_unique<CorvaneMasterProcessor>();
        const auto file = home.home().getChildFile ("clip.mid");
        corvane::test::midistack::writeNoteRun (file, 4, 1.0, 0.5, 1);
        juce::ValueTree tree ("CorvaneMaster");
        juce::ValueTree cells ("Cells");
        juce::ValueTree c ("C");
        c.setProperty ("rowId", 1, nullptr);
        c.setProperty ("colId", 2, nullptr);
        c.setProperty ("state", 1, nullptr);
        c.setProperty ("path", file.getFullPathName(), nullptr);
        cells.appendChild (c, nullptr);
        tree.appendChild (cells, nullptr);
        tree.setProperty ("formatVersion", 12, nullptr);
        juce::MemoryOutputStream out;
        // The state buffer is four tag bytes followed by the tree in JUCE's binary form, handed
        // over as one block.
        out.write ("sMvC", 4);
        tree.writeToStream (out);
        processor->setStateInformation (out.getData(), (int) out.getDataSize());
        // Anything the restore posted to the message thread runs before the processor is prepared.
        deliverPendingMessages();
        processor->setPlayHead (&playHead);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (48000.0, 480);
        playHead.set (true, 1.5);
        // One block of 480 samples at 48000 Hz, 10 ms, runs with the play head set, so a later
        // press meets a processor that has already processed audio.
        runBlock (*processor, 480);
    }

    // Detaches the play head while both objects still exist; the members are destroyed only after
    // this body has run.
    ~ControllerRig() { processor->setPlayHead (nullptr); }

    // Dereferences the pointer unchecked, so a test asserts that it is not null before the first
    // use.
    corvane::controller::MidiInputAdapter& adapter() { return *processor->getMidiInputAdapter(); }

    // Sends the note on channel 1 and then dispatches the queued action on the calling thread, so
    // a test can check the outcome straight after without pumping messages.
    void press (int note)
    {
        adapter().handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
        adapter().dispatchPendingActions();
    }

    // No audio block runs between a press and this check, so a launch is still waiting in the
    // engine when it is read.
    bool launches (int row) { return processor->stack().getStackEngine().getPendingLaunch (row).pending; }
};

TEST (MasterController, AMappedNoteLaunchesItsCellAndTellsTheWindowsFlash)
{
    ControllerRig rig;
    ASSERT_NE (rig.processor->getMidiInputAdapter(), nullptr);
    // The last field of the key is the channel. These keys hold 0 and still match the notes that
    // press sends on channel 1.
    rig.adapter().setMappings ({ { MappingKey { MappingKey::Note, 60, 0 }, Mapping { Mapping::Cell, 1, 2 } },
                                 { MappingKey { MappingKey::Note, 62, 0 }, Mapping { Mapping::Cell, 0, 0 } } });
    std::vector<std::pair<int, int>> flashes;
    rig.processor->notifications().onMidiControllerStackTrigger = [&flashes] (int row, int col) {
        flashes.emplace_back (row, col);
    };

    rig.press (62);   // an empty cell: nothing to launch
    EXPECT_FALSE (rig.launches (0));
    rig.press (61);   // unmapped
    // The single flash comes from note 62: a mapped cell flashes even when it is empty, while the
    // unmapped note 61 adds nothing.
    EXPECT_EQ (flashes, (std::vector<std::pair<int, int>> { { 0, 0 } }));

    rig.press (60);
    EXPECT_TRUE (rig.launches (1));
    EXPECT_EQ (rig.processor->stack().getStackEngine().getPendingLaunch (1).column, 2);
    EXPECT_EQ (flashes.back(), std::make_pair (1, 2));
    // The callback refers to the local vector, which is destroyed before the rig, so it is removed
    // while both are alive.
    rig.processor->notifications().onMidiControllerStackTrigger = nullptr;
}

TEST (MasterController, TheReopenAfterALegacyImportReadsTheImportedMappingFile)
{
    corvane::test::ScopedTestHome home;
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    deliverPendingMessages();   // the posted start reads the (missing) file before the import writes one
    // This reference is used again after the reopen, so the test relies on the adapter object
    // staying the same.
    auto& adapter = *processor->getMidiInputAdapter();
    // Must match the kind, number and channel written to the JSON below: note 70 on channel 2.
    const MappingKey imported { MappingKey::Note, 70, 2 };
    ASSERT_EQ (adapter.getMappings().count (imported), 0u);
    ASSERT_TRUE (adapter.isInputDisabled()) << "the generic table starts with input off";

    ASSERT_TRUE (getAppDataRoot().createDirectory());
    ASSERT_TRUE (getAppDataRoot().getChildFile ("midi_mappings.json").replaceWithText (
        R"({ "preset": "generic", "inputDisabled": false, "deviceIdentifier": "imported-pads", "mappings": [)"
        R"({ "kind": "note", "noteOrCc": 70, "channel": 2, "action": "next_file", "row": 0, "col": 0 }] })"));
    // No messages are pumped after this call, so the new table has to be in place by the time it
    // returns.
    processor->library().reopenLibraryAfterLegacyImport (false);

    const auto table = adapter.getMappings();
    ASSERT_EQ (table.count (imported), 1u);
    EXPECT_EQ (table.at (imported).action, Mapping::NextFile);
    EXPECT_FALSE (adapter.isInputDisabled()) << "the imported file turns input on";
    EXPECT_EQ (adapter.getDeviceIdentifier(), "imported-pads");
}
} // namespace MasterControllerTest
