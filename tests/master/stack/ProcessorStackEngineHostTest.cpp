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

#include "analysis/similarity/MidiFingerprint.h"
#include "foundation/CorvaneSettings.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include <map>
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
    struct Case
    {
        int target;
        bool rowOnSynth;   // the user put the row on the synthesiser
        bool wakes;
    };
    // A row on the synthesiser is woken for even while the audition goes to
    // the host: nothing else opens the synthesiser for it.
    for (const auto c : { Case { 0, false, true }, Case { 2, false, false }, Case { 2, true, true } })
    {
        HostRig rig;
        auto& p = *rig.processor;
        rig.loadRow (1);
        p.audition().setAuditionOutputTarget (c.target, false);
        if (c.rowOnSynth)
        {
            ASSERT_TRUE (p.routing().setStackRowToGm (1));
        }
        installSilentSynth (p);   // a closed one: choosing the target or the row may have opened the first
        ASSERT_FALSE (p.audition().outputs().isSystemSynthOpen());

        p.stack().playStackAll();
        const bool opened = pumpUntil ([&p] { return p.audition().outputs().isSystemSynthOpen(); }, c.wakes ? 5000 : 300);
        EXPECT_EQ (opened, c.wakes) << "output target " << c.target << (c.rowOnSynth ? ", row on the synthesiser" : "");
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
//==============================================================================
/** A library of real one-bar files: five drum loops, and per pitched role
    five files in F# minor, two of them spelled Gb, and six unkeyed ones
    that only a picker ignoring the key could reach. */
struct RandomSetLibrary
{
    std::map<juce::int64, juce::String> roleOf;   // "drums", "bass", "chord", "melody"
    std::set<juce::int64> unkeyed;                 // pitched files without a key

    explicit RandomSetLibrary (const corvane::test::ScopedTestHome& home)
    {
        juce::String rows;
        juce::int64 id = 0;
        auto add = [&] (const juce::String& role, const juce::String& classification, const juce::String& key)
        {
            const auto file = home.home().getChildFile ("lib/f" + juce::String (++id) + ".mid");
            // The drum row takes files whose every note is a drum: a kit on channel 10.
            if (role == "drums")
                EXPECT_TRUE (corvane::test::writeBeatsFile (file, 4, 10));
            else
                writeSmallMidiFile (file);
            rows << (rows.isEmpty() ? "" : ", ") << "(" << id << ", '" << file.getFileName() << "', '"
                 << file.getFullPathName() << "', 0, '" << key << "', '" << classification << "', 100)";
            roleOf[id] = role;
            if (key.isEmpty() && role != "drums")
                unkeyed.insert (id);
        };
        for (int i = 0; i < 5; ++i)
            add ("drums", "drums", "");
        for (const auto& [role, classification] : { std::pair<const char*, const char*> { "bass", "bass" },
                                                    { "chord", "chord;pad" }, { "melody", "melody" } })
        {
            for (int i = 0; i < 5; ++i)
                add (role, classification, i < 3 ? "F# minor" : "Gb minor");
            for (int i = 0; i < 6; ++i)
                add (role, classification, "");
        }
        EXPECT_TRUE (execOnLibrary (("INSERT INTO midi_files (id, file_name, file_path, date_added, key, "
                                     "midi_classification, tempo) VALUES " + rows).toRawUTF8()));
    }
};

TEST (MasterStackHost, aRandomSetFillsEveryRowWithItsRoleInTheSeedsKey)
{
    HostRig rig (true);
    auto& stack = rig.processor->stack();
    RandomSetLibrary library (rig.home);
    LibraryLogCapture log;

    const auto picks = stack.buildRandomSetForGrid (false);
    ASSERT_EQ (picks.size(), 16u);
    EXPECT_EQ (stack.applyRandomSetToGrid (picks), 16);

    juce::int64 seed = 0;
    for (const auto& line : log.lines())
        if (line.contains ("Random Set to Grid: seed="))
            seed = line.fromFirstOccurrenceOf ("seed=", false, false).getLargeIntValue();
    ASSERT_NE (seed, 0);
    EXPECT_NE (library.roleOf[seed], "drums");

    const char* const rowRoles[] = { "drums", "bass", "chord", "melody" };
    const auto model = stack.getStackModelCopy();
    std::set<juce::int64> placed;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const auto& cell = model.cellAt (r, c);
            ASSERT_EQ (cell.state, 1) << r << "," << c;
            EXPECT_EQ (library.roleOf[cell.dbId], rowRoles[r]) << r << "," << c;
            EXPECT_EQ (library.unkeyed.count (cell.dbId), 0u) << "five files of each role share the key: "
                                                              << r << "," << c;
            placed.insert (cell.dbId);
        }
    EXPECT_EQ (placed.size(), 16u) << "no file twice";
    EXPECT_EQ (placed.count (seed), 0u) << "the seed is never placed";
    EXPECT_EQ (log.count ("short_rows="), 0);

    EXPECT_TRUE (stack.buildRandomSetForGrid (true).empty());
    EXPECT_EQ (log.count ("Random Set to Grid: no target cells"), 1);
}

TEST (MasterStackHost, roleCandidatesComeMostLikeTheSeedFirst)
{
    HostRig rig (true);
    ASSERT_TRUE (execOnLibrary ("INSERT INTO midi_files (id, file_name, file_path, date_added, key, midi_classification) VALUES "
                                "(1, 's.mid', '/m/s.mid', 0, 'F# minor', 'melody'), (2, 'a.mid', '/m/a.mid', 0, 'Gb minor', 'bass'), "
                                "(3, 'b.mid', '/m/b.mid', 0, 'F# minor', 'bass'), (4, 'c.mid', '/m/c.mid', 0, 'F# minor', 'bass'), "
                                "(5, 'd.mid', '/m/d.mid', 0, 'F# minor', 'bass;slap')"));
    auto fingerprint = [] (juce::int64 id, std::vector<juce::int8> melody, std::vector<float> rhythm)
    {
        MidiFingerprint f;
        f.fileId = id;
        f.melodyIntervals = std::move (melody);
        f.rhythmOnsets = std::move (rhythm);
        return f;
    };
    {
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (libraryPath()));
        ASSERT_TRUE (db.storeFingerprint (fingerprint (1, { 2, 2, -4, 5 }, { 1, 2, 1, 2 })));
        ASSERT_TRUE (db.storeFingerprint (fingerprint (2, { 2, 2, -4, 5 }, { 1, 2, 1, 2 })));   // 1
        ASSERT_TRUE (db.storeFingerprint (fingerprint (3, { 2, 7, 7, 7 }, { 2, 1, 2, 1 })));    // 0.6 x 1/4
        ASSERT_TRUE (db.storeFingerprint (fingerprint (5, { 2, 2, 7, 7 }, { 1, 2, 1, 2 })));    // 0.6 x 1/2 + 0.4
    }

    const auto ranked = rig.processor->library().pickSimilarForRole (1, "F# minor", "bass", 10, {});
    std::vector<juce::int64> ids;
    for (const auto& pick : ranked)
        ids.push_back (pick.dbId);
    EXPECT_EQ (ids, (std::vector<juce::int64> { 2, 5, 3, 4 })) << "a file without a fingerprint scores 0";
    ASSERT_EQ (ranked.size(), 4u);
    EXPECT_FLOAT_EQ (ranked[0].score, 1.0f);
    EXPECT_FLOAT_EQ (ranked[1].score, 0.7f);

    const auto top = rig.processor->library().pickSimilarForRole (1, "F# minor", "bass", 2, { 2 });
    ASSERT_EQ (top.size(), 2u);
    EXPECT_EQ (top[0].dbId, 5);
    EXPECT_EQ (top[1].dbId, 3);
}
} // namespace ProcessorStackEngineHostTest
