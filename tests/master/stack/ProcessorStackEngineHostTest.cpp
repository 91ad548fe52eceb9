// What the processor's MidiStack engine asks of the rest of the Radude: a
// launch wakes the built-in synthesiser and counts as a play of its library
// files, a file's program change chooses its row's instrument, and a row
// given to a Receiver or to the synthesiser leaves the processor's own
// output while Receivers get the row's clip as soon as they join it.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/library/MasterLibrary.h"
#include "master/LibraryTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "master/stack/MasterStack.h"

#include "foundation/CorvaneSettings.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include <set>

namespace ProcessorStackEngineHostTest
{
using namespace corvane::test::master;

/** One bar of quarter notes on `channel`, after a program change when
    `program` is 0..127. */
juce::File writeRowFile (const juce::File& file, int channel, int program = -1)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    if (program >= 0)
        track.addEvent (juce::MidiMessage::programChange (channel, program), 0.0);
    for (int i = 0; i < 4; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, 40 + i, (juce::uint8) 100), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (channel, 40 + i), i * 480.0 + 240.0);
    }
    track.updateMatchedPairs();
    writeTrackFile (file, track);
    return file;
}

struct HostRig
{
    corvane::test::ScopedTestHome home;
    FakePlayHead playHead;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    explicit HostRig (bool withLibrary = false)
    {
        CorvaneSettings().setDawSyncEnabled (true);
        processor = withLibrary ? makeSettledLibraryProcessor() : std::make_unique<CorvaneMasterProcessor>();
        installSilentSynth (*processor);
        processor->setPlayHead (&playHead);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (48000.0, 480);
    }

    ~HostRig() { processor->setPlayHead (nullptr); }

    /** Loads a one-bar file into column 0 of `row` (drums on channel 10). */
    juce::File loadRow (int row, int program = -1, juce::int64 dbId = 0)
    {
        const auto file = writeRowFile (home.home().getChildFile ("row" + juce::String (row) + ".mid"),
                                        row == 0 ? 10 : row, program);
        EXPECT_EQ (processor->stack().loadStackCellFromFile (row, 0, file, dbId, 120, {}, 0.0, 0.0), 0) << row;
        return file;
    }

    /** The channels of the note-ons on the processor's output while the
        host plays on by 1.2 quarter notes (every beat has a note). */
    std::set<int> channelsHeard()
    {
        std::set<int> channels;
        for (int block = 0; block < 60; ++block, hostPpq += 0.02)
        {
            playHead.set (true, hostPpq);
            for (const auto e : runBlock (*processor, 480))
                if (e.getMessage().isNoteOn())
                    channels.insert (e.getMessage().getChannel());
        }
        return channels;
    }

    double hostPpq = 0.0;
};

//==============================================================================
TEST (MasterStackHost, aLaunchWakesTheBuiltInSynthesiserOnlyWhenStackClipsGoThere)
{
    for (const int target : { 0, 2 })
    {
        HostRig rig;
        auto& p = *rig.processor;
        rig.loadRow (1);
        p.audition().setAuditionOutputTarget (target, false);
        installSilentSynth (p);   // a closed one: choosing the target may have opened the first
        ASSERT_FALSE (p.audition().outputs().isSystemSynthOpen());

        p.stack().playStackAll();
        const bool opened = pumpUntil ([&p] { return p.audition().outputs().isSystemSynthOpen(); }, target == 0 ? 5000 : 300);
        EXPECT_EQ (opened, target == 0) << "output target " << target;
    }
}

TEST (MasterStackHost, aFilesProgramChangeChoosesItsRowsInstrumentWhenItSuitsTheRole)
{
    struct Case
    {
        int row, program, expected;
    };
    const Case cases[] = {
        { 1, 34, 34 },   // a bass program on the bass row
        { 1, 0, 33 },    // a piano is no bass: the row's default
        { 2, 48, 48 },   // strings on the harmony row
        { 3, 120, 0 },   // an effect is no melody: the default
        { 0, 34, -2 },   // the drum row always plays the kit
    };
    for (const auto& c : cases)
    {
        HostRig rig;
        rig.loadRow (c.row, c.program);
        EXPECT_EQ (rig.processor->stack().getStackModelCopy().getRowInstrument (c.row), c.expected)
            << "row " << c.row << " program " << c.program;
    }
}

TEST (MasterStackHost, launchesCountAsPlaysOfTheirLibraryFiles)
{
    HostRig rig (true);
    auto& p = *rig.processor;
    const auto drums = rig.loadRow (0, -1, 0);
    const auto bass = rig.loadRow (1, -1, 11);
    const auto melody = rig.loadRow (3, -1, 13);
    for (const auto& [id, file] : { std::pair<int, juce::File> { 11, bass }, { 13, melody } })
        ASSERT_TRUE (execOnLibrary (("INSERT INTO midi_files (id, file_name, file_path, date_added) VALUES ("
                                     + juce::String (id) + ", '" + file.getFileName() + "', '"
                                     + file.getFullPathName() + "', 0)").toRawUTF8()));
    int tracked = 0;
    p.library().edits().setPlaybackTrackedCallback ([&] { ++tracked; });

    p.stack().playStackAll();
    ASSERT_TRUE (pumpUntil ([&] { return tracked == 1; }));
    EXPECT_EQ (scalarOnLibrary ("SELECT COUNT(*) FROM midi_files WHERE id IN (11, 13) AND play_count = 1"), 2);

    p.stack().playStackCell (1, 0);
    ASSERT_TRUE (pumpUntil ([&] { return tracked == 2; }));
    EXPECT_EQ (scalarOnLibrary ("SELECT play_count FROM midi_files WHERE id = 11"), 2);
    EXPECT_EQ (scalarOnLibrary ("SELECT play_count FROM midi_files WHERE id = 13"), 1);
}

TEST (MasterStackHost, aRowGivenToAReceiverOrTheSynthesiserLeavesTheProcessorsOutput)
{
    HostRig rig;
    auto& p = *rig.processor;
    rig.loadRow (0);
    rig.loadRow (1);
    rig.loadRow (2);
    p.stack().playStackAll();
    ASSERT_EQ (rig.channelsHeard(), (std::set<int> { 10, 1, 2 }));

    p.registry().ensureSessionRegistry();
    p.routing().ensureMasterSlotAndHeartbeat();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    const auto rx = other.claimReceiverSlot ("Bass", juce::Uuid().toString(), {}, "bass-instance");
    p.routing().runAdoptionTick();
    ASSERT_TRUE (p.routing().setStackRowReceiver (1, rx.uuid));
    EXPECT_EQ (rig.channelsHeard(), (std::set<int> { 10, 2 })) << "the Receiver plays the bass row";

    ASSERT_TRUE (p.routing().setStackRowToGm (2));
    EXPECT_EQ (rig.channelsHeard(), (std::set<int> { 10 })) << "the synthesiser plays the harmony row";
    EXPECT_TRUE (pumpUntil ([&p] { return p.audition().outputs().isSystemSynthOpen(); }, 5000)) << "switching the row opens it";

    ASSERT_TRUE (p.routing().setStackRowReceiver (1, {}));
    EXPECT_EQ (rig.channelsHeard(), (std::set<int> { 10, 1 }));
    other.releaseReceiverSlot (rx.slot, rx.uuid);
}

TEST (MasterStackHost, aReceiverJoiningARowIsHandedItsClipByTheAdoptionTick)
{
    HostRig rig;
    auto& p = *rig.processor;
    rig.loadRow (1);
    p.stack().playStackAll();
    const auto published = p.stack().getStackEngine().getPublishedSnapshot (1);
    ASSERT_NE (published->serial, 0u);

    p.registry().ensureSessionRegistry();
    p.routing().ensureMasterSlotAndHeartbeat();
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    const auto uuid = juce::Uuid().toString();
    const auto idle = juce::Uuid().toString();
    ASSERT_TRUE (p.routing().routeReceiverToRow (uuid, 1));
    ASSERT_TRUE (p.routing().routeReceiverToRow (idle, 9));   // a slot that never published a clip
    const auto rx = other.claimReceiverSlot ("Bass", uuid, {}, "bass-instance");
    const auto quiet = other.claimReceiverSlot ("Lead", idle, {}, "lead-instance");
    int reader = 1, quietReader = 1;
    RowSnapshot received;
    received.resetToEmpty();

    // Bound on its route's row: the row's clip arrives with the binding.
    p.routing().runAdoptionTick();
    ASSERT_TRUE (other.readRowSnapshotRealTime (rx.slot, reader, received));
    EXPECT_EQ (received.serial, published->serial);
    EXPECT_EQ (received.cellId, 5u);
    EXPECT_FALSE (other.readRowSnapshotRealTime (quiet.slot, quietReader, received)) << "nothing to hand over";

    // Its slot was moved to another row behind the Radude's back: the tick
    // moves it back and hands it the clip again.
    const auto key = p.routing().getSessionKey();
    ASSERT_TRUE (other.setReceiverRow (rx.slot, uuid, key, 2));
    while (other.readRowSnapshotRealTime (rx.slot, reader, received)) {}
    p.routing().runAdoptionTick();
    ASSERT_TRUE (other.readRowSnapshotRealTime (rx.slot, reader, received));
    EXPECT_EQ (received.cellId, 5u);

    other.releaseReceiverSlot (rx.slot, rx.uuid);
    other.releaseReceiverSlot (quiet.slot, quiet.uuid);
}
} // namespace ProcessorStackEngineHostTest
