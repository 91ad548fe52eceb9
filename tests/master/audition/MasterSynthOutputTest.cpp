// The General MIDI stream of the audio callback: stack rows routed to the
// built-in synthesiser reach it with their programs, live notes that have no
// other way out play there, the stream moves to the preview device only
// between notes, and the preview outputs' panic silences the synthesiser.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"

#include "audition/output/MidiOutputSinkEngine.h"
#include "foundation/MidiBootstrap.h"
#include "registry/SessionRegistry.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace MasterSynthOutputTest
{
using namespace corvane::test::master;

/** A preview MIDI device that opens at once and records what it is sent;
    the sink's engine runs only when the test steps it. */
struct PreviewDevice
{
    struct Io final : public MidiOutputSink::DeviceIo
    {
        explicit Io (PreviewDevice& d) : device (d) {}
        std::vector<MidiOutputSink::DeviceInfo> listOutputs() override { return { { "Preview Port", "port-1" } }; }
        bool open (const juce::String&) override { return device.opened = true; }
        void close() override { device.opened = false; }
        bool isOpen() const override { return device.opened; }
        void send (const juce::MidiMessage& m) override { device.sent.push_back (m); }
        PreviewDevice& device;
    };

    bool opened = false;
    std::vector<juce::MidiMessage> sent;
};

struct Rig
{
    corvane::test::ScopedTestHome home;
    MidiBootstrap::Holder midi;
    std::shared_ptr<RecordingSynthOutput::Shared> synthOutput = std::make_shared<RecordingSynthOutput::Shared>();
    PreviewDevice preview;
    MidiOutputSink* sink = nullptr;
    std::unique_ptr<CorvaneMasterProcessor> processor;

    explicit Rig (int target)
    {
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        processor = std::make_unique<CorvaneMasterProcessor>();
        auto& outputs = processor->audition().outputs();
        outputs.replaceSystemSynth (
            std::make_unique<SystemSynthEngine> (std::make_unique<RecordingSynthOutput> (synthOutput),
                                                 SystemSynthEngine::WorkerThread::steppedByCaller));
        auto fake = std::make_unique<MidiOutputSink> (std::make_unique<PreviewDevice::Io> (preview), nullptr, false, false);
        sink = fake.get();
        outputs.replacePreviewSink (std::move (fake));
        processor->audition().setAuditionOutputTarget (target, false);
        processor->prepareToPlay (48000.0, 480);
    }

    juce::MidiBuffer block() { return runBlock (*processor, 480); }

    SystemSynthEngine& synth() { return processor->audition().outputs().getSystemSynth(); }

    /** Blocks, with the message loop and the synthesiser's worker served,
        until the synthesiser plays. */
    bool runUntilSynthReady()
    {
        for (int i = 0; i < 100; ++i)
        {
            deliverPendingMessages();
            synth().serviceStep();
            if (synth().isReady())
                return true;
            block();
        }
        return false;
    }

    /** What reached the synthesiser's device once its worker has done all it
        was given. */
    std::vector<juce::MidiMessage> synthReceived()
    {
        while (synth().serviceStep())
        {
        }
        std::lock_guard<std::mutex> g (synthOutput->lock);
        return synthOutput->sent;
    }

    void openPreviewDevice()
    {
        sink->selectDevice ("port-1", "Preview Port");
        sink->getEngine().serviceStep();
        ASSERT_TRUE (sink->isOpen());
    }

    /** What reached the preview device once the test stepped its engine. */
    const std::vector<juce::MidiMessage>& previewReceived()
    {
        sink->getEngine().serviceStep();
        return preview.sent;
    }
};

int noteOns (const std::vector<juce::MidiMessage>& messages, int channel, int note = -1)
{
    int n = 0;
    for (const auto& m : messages)
        n += m.isNoteOn() && m.getChannel() == channel && (note < 0 || m.getNoteNumber() == note) ? 1 : 0;
    return n;
}

std::unique_ptr<RowSnapshot> rowClip (juce::uint64 serial, int program)
{
    auto clip = std::make_unique<RowSnapshot>();
    clip->resetToEmpty();
    clip->serial = serial;
    clip->cellId = 5;
    clip->playable = 1;
    clip->midiChannel = 4;
    clip->gmProgram = program;
    clip->length = 4.0;
    clip->tempo = 120.0;
    clip->noteCount = 8;
    clip->sourceNoteCount = 8;
    for (int i = 0; i < 8; ++i)
        clip->notes[(size_t) i] = { i * 0.5, 0.25, 60 + i, 100, 4, 0 };
    return clip;
}

// 480 samples at 48 kHz and 120 bpm are 0.02 quarter notes: 400 blocks are
// two passes of the four-beat clip.
constexpr int passBlocks = 400;

TEST (MasterSynthOutput, aRowOnTheSynthesiserIsHeardThereAsOftenAsOnTheHostAndWithItsProgram)
{
    int hostNotes = 0;
    {
        Rig rig (2);
        auto clip = rowClip (21, 33);
        rig.processor->stack().publishClipToSlot (1, *clip);
        rig.processor->audioState().setInternalTransportRunning (true);
        for (int i = 0; i < passBlocks; ++i)
            for (const auto e : rig.block())
                hostNotes += e.getMessage().isNoteOn() ? 1 : 0;
    }
    ASSERT_EQ (hostNotes, 16);

    Rig rig (2);
    // What the stack asks when it launches a row on the synthesiser (the
    // audition itself goes to the host and opens nothing).
    rig.synth().requestOpen();
    ASSERT_TRUE (rig.runUntilSynthReady());
    auto clip = rowClip (21, 33);
    rig.processor->stack().publishClipToSlot (1, *clip);
    rig.processor->routing().setRowRouting (1, false, true);
    rig.processor->audioState().setInternalTransportRunning (true);
    int notesToHost = 0;
    for (int i = 0; i < passBlocks; ++i)
        for (const auto e : rig.block())
            notesToHost += e.getMessage().isNoteOn() ? 1 : 0;
    EXPECT_EQ (notesToHost, 0);
    // The row's program goes with its notes: the synthesiser never stops
    // taking the audition to send it.
    EXPECT_TRUE (rig.synth().isReady());

    const auto received = rig.synthReceived();
    EXPECT_EQ (noteOns (received, 1), hostNotes) << "row 1 plays on the synthesiser's channel 1";
    // The row's program reaches the channel before its first note does.
    const auto isRowProgram = [] (const juce::MidiMessage& m)
    { return m.isProgramChange() && m.getChannel() == 1 && m.getProgramChangeNumber() == 33; };
    const auto isRowNote = [] (const juce::MidiMessage& m) { return m.isNoteOn() && m.getChannel() == 1; };
    const auto program = std::find_if (received.begin(), received.end(), isRowProgram);
    ASSERT_NE (program, received.end());
    EXPECT_LT (program - received.begin(), std::find_if (received.begin(), received.end(), isRowNote) - received.begin());
}
TEST (MasterSynthOutput, liveNotesWithNoOtherWayOutPlayOnTheSynthesiser)
{
    // Auditions go to a Receiver, but none is chosen: a previewed note
    // would otherwise wait in its ring for good.
    Rig rig (1);
    EXPECT_FALSE (rig.runUntilSynthReady()) << "nothing has played through the synthesiser yet";
    ASSERT_TRUE (rig.processor->audition().pushLiveEvent (0x90, 62, 100));
    ASSERT_TRUE (rig.runUntilSynthReady()) << "the note opens it";
    int toHost = 0;
    for (int i = 0; i < 4; ++i)
        for (const auto e : rig.block())
            toHost += e.getMessage().isNoteOn() ? 1 : 0;
    EXPECT_EQ (toHost, 0);
    EXPECT_EQ (noteOns (rig.synthReceived(), 1, 62), 1);
}

TEST (MasterSynthOutput, theStreamMovesToThePreviewDeviceOnlyBetweenNotes)
{
    Rig rig (0);
    ASSERT_TRUE (rig.runUntilSynthReady());
    auto& audition = rig.processor->audition();
    auto live = [&] (juce::uint8 status, juce::uint8 note, juce::uint8 velocity)
    {
        ASSERT_TRUE (audition.pushLiveEvent (status, note, velocity));
        rig.block();
    };

    live (0x90, 60, 100);            // sounds on the synthesiser
    rig.openPreviewDevice();
    live (0x90, 64, 100);            // C is still held: E follows it there
    live (0xb0, 64, 127);            // and so does the sustain pedal
    live (0x80, 60, 0);
    live (0x80, 64, 0);
    live (0x90, 67, 100);            // the pedal is still down
    live (0xb0, 64, 0);
    live (0x80, 67, 0);
    live (0x90, 72, 100);            // nothing held: the device takes it

    const auto synth = rig.synthReceived();
    for (const int note : { 60, 64, 67 })
        EXPECT_EQ (noteOns (synth, 1, note), 1) << note;
    EXPECT_EQ (noteOns (synth, 1, 72), 0);
    const auto& device = rig.previewReceived();
    EXPECT_EQ (noteOns (device, 1), 1);
    EXPECT_EQ (noteOns (device, 1, 72), 1);

    // Back at once when the device goes.
    rig.sink->selectNone();
    rig.sink->getEngine().serviceStep();
    live (0x90, 74, 100);
    EXPECT_EQ (noteOns (rig.synthReceived(), 1, 74), 1);
}

TEST (MasterSynthOutput, thePreviewPanicSilencesTheSynthesiserWithTheNextBlock)
{
    Rig rig (0);
    ASSERT_TRUE (rig.runUntilSynthReady());
    const auto before = rig.synthReceived().size();
    rig.processor->audition().panicPreviewOutputs();
    rig.block();
    const auto after = rig.synthReceived();

    std::array<int, 16> silenced {};
    for (size_t i = before; i < after.size(); ++i)
        if (const auto& m = after[i]; m.isController())
            for (const int cc : { 64, 123, 120 })
                silenced[(size_t) m.getChannel() - 1] += m.getControllerNumber() == cc ? 1 : 0;
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ (silenced[(size_t) ch], 3) << "channel " << ch + 1;
}
/** One bar on channel 1: `setup` at the start, then one note. */
juce::File writeOneNoteFile (const juce::File& file, int note, const std::vector<juce::MidiMessage>& setup)
{
    juce::MidiMessageSequence track;
    for (const auto& m : setup)
        track.addEvent (m, 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), 480.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 0, (juce::uint8) 0), 4 * 480.0);   // the bar's end
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}

TEST (MasterSynthOutput, anAuditionDoesNotInheritTheProgramVolumeAndPanOfTheOneBefore)
{
    Rig rig (0);
    ASSERT_TRUE (rig.runUntilSynthReady());
    auto& audition = rig.processor->audition();
    audition.outputs().setSynthMasterVolume (0.8f);   // the synthesiser's channels rest at this volume
    const int restingVolume = SystemSynthEngine::masterVolumeLevel (0.8f);
    const auto dir = rig.home.home();
    const auto loud = writeOneNoteFile (dir.getChildFile ("loud organ.mid"), 60,
                                        { juce::MidiMessage::programChange (1, 19),
                                          juce::MidiMessage::controllerEvent (1, 7, 127),
                                          juce::MidiMessage::controllerEvent (1, 10, 0) });
    const auto plain = writeOneNoteFile (dir.getChildFile ("plain.mid"), 72, {});

    auto playUntilHeard = [&] (const juce::File& file, int note)
    {
        // The synthesiser may warm up again first; the audition waits for it.
        // The file is read on a worker of its own, which the loop waits for.
        audition.auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr);
        for (int i = 0; i < 10000 && noteOns (rig.synthReceived(), 1, note) == 0; ++i)
        {
            deliverPendingMessages();
            rig.block();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        ASSERT_EQ (noteOns (rig.synthReceived(), 1, note), 1);
    };
    playUntilHeard (loud, 60);
    audition.stopPlayback();
    for (int i = 0; i < 4; ++i)
        rig.block();
    playUntilHeard (plain, 72);

    // Channel 1 as the synthesiser had it when each file's note began.
    struct Channel { int program = 0, volume = 100, pan = 64; };
    std::vector<Channel> atNote;
    Channel now;
    for (const auto& m : rig.synthReceived())
    {
        if (m.getChannel() != 1)
            continue;
        if (m.isNoteOn())
            atNote.push_back (now);
        else if (m.isProgramChange())
            now.program = m.getProgramChangeNumber();
        else if (m.isController() && m.getControllerNumber() == 7)
            now.volume = m.getControllerValue();
        else if (m.isController() && m.getControllerNumber() == 10)
            now.pan = m.getControllerValue();
    }
    ASSERT_EQ (atNote.size(), 2u);
    EXPECT_EQ (atNote[0].program, 19);
    EXPECT_EQ (atNote[0].volume, 127);
    EXPECT_EQ (atNote[0].pan, 0);
    EXPECT_EQ (atNote[1].program, 0);
    EXPECT_EQ (atNote[1].volume, restingVolume);
    EXPECT_EQ (atNote[1].pan, 64);
}

TEST (MasterSynthOutput, onAPreviewDeviceAnAuditionStartsAtTheGeneralMidiVolumeNotTheSynthesisersMaster)
{
    Rig rig (0);
    ASSERT_TRUE (rig.runUntilSynthReady());
    rig.openPreviewDevice();
    auto& audition = rig.processor->audition();
    audition.outputs().setSynthMasterVolume (0.5f);
    const auto plain = writeOneNoteFile (rig.home.home().getChildFile ("plain.mid"), 72, {});
    audition.auditionFile (plain.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0, false, 0, nullptr);
    for (int i = 0; i < 10000 && noteOns (rig.previewReceived(), 1, 72) == 0; ++i)
    {
        // The file is read on a worker of its own, which the loop waits for.
        deliverPendingMessages();
        rig.block();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    int volume = -1;
    for (const auto& m : rig.previewReceived())
    {
        if (m.isNoteOn())
            break;
        if (m.isController() && m.getChannel() == 1 && m.getControllerNumber() == 7)
            volume = m.getControllerValue();
    }
    EXPECT_EQ (noteOns (rig.previewReceived(), 1, 72), 1);
    EXPECT_EQ (volume, 100);
}

TEST (MasterSynthOutput, anAuditionWithoutAProgramIsNotLeftOnTheProgramOfTheOneBeforeOnAnyRoute)
{
    // What reached each route's instrument on channel 1, and the program in
    // force at each note-on there (-1: none was ever sent).
    struct Heard
    {
        std::vector<int> programAtNote;
        int programChanges = 0;
    };
    auto listen = [] (const std::vector<juce::MidiMessage>& messages)
    {
        Heard heard;
        int program = -1;
        for (const auto& m : messages)
        {
            if (m.getChannel() != 1)
                continue;
            if (m.isProgramChange())
            {
                program = m.getProgramChangeNumber();
                ++heard.programChanges;
            }
            else if (m.isNoteOn())
                heard.programAtNote.push_back (program);
        }
        return heard;
    };

    struct Case
    {
        const char* route;
        int target;
        bool previewDevice;
        int programOfAFirstPlainFile;   // -1: the instrument keeps the user's sound
    };
    const Case cases[] = {
        { "host", 2, false, -1 },
        { "Receiver", 1, false, -1 },
        { "built-in synthesiser", 0, false, 0 },
        { "preview device", 0, true, 0 },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.target);
        auto& audition = rig.processor->audition();
        if (c.target == 0)
        {
            ASSERT_TRUE (rig.runUntilSynthReady()) << c.route;
        }
        if (c.previewDevice)
            rig.openPreviewDevice();
        std::optional<SessionRegistry> receiverSide;
        SessionRegistry::ReceiverClaimResult rx;
        if (c.target == 1)
        {
            // A live Receiver hears the audition as live events in its ring.
            receiverSide.emplace (SessionRegistry::defaultRegistryFile(), juce::String());
            rx = receiverSide->claimReceiverSlot ("Rx", {}, {}, "program-rx");
            rig.processor->routing().runAdoptionTick();
            rig.processor->routing().setAuditionReceiverUuid (rx.uuid);
        }

        std::vector<juce::MidiMessage> toHost, toReceiver;
        auto received = [&]
        {
            if (c.target == 2)
                return toHost;
            if (c.target == 1)
                return toReceiver;
            return c.previewDevice ? rig.previewReceived() : rig.synthReceived();
        };
        auto block = [&]
        {
            for (const auto e : rig.block())
                toHost.push_back (e.getMessage());
            if (receiverSide.has_value())
            {
                corvane::registry::LiveRingEntry drained[corvane::registry::LiveRingArea::capacity];
                const auto result = receiverSide->drainLiveEventsRealTime (rx.slot, drained);
                for (int i = 0; i < result.numEvents; ++i)
                    toReceiver.push_back (juce::MidiMessage (drained[i].bytes, drained[i].length));
            }
        };
        auto playUntilHeard = [&] (const juce::File& file, int note)
        {
            // The file is read on a worker of its own, which the loop waits for.
            ASSERT_TRUE (audition.auditionFile (file.getFullPathName(), nullptr, 0.0, nullptr, nullptr, false, 0, 0.0,
                                                false, 0, nullptr)) << c.route;
            const int before = noteOns (received(), 1, note);
            for (int i = 0; i < 10000 && noteOns (received(), 1, note) == before; ++i)
            {
                deliverPendingMessages();
                block();
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
            ASSERT_EQ (noteOns (received(), 1, note), before + 1) << c.route;
            audition.stopPlayback();
            for (int i = 0; i < 4; ++i)
                block();
        };

        const auto dir = rig.home.home();
        const auto organ = writeOneNoteFile (dir.getChildFile ("organ.mid"), 60, { juce::MidiMessage::programChange (1, 19) });
        const auto plain = writeOneNoteFile (dir.getChildFile ("plain.mid"), 72, {});
        const auto plainAgain = writeOneNoteFile (dir.getChildFile ("plain again.mid"), 74, {});
        playUntilHeard (plain, 72);
        const int changesBeforeTheOrgan = listen (received()).programChanges;
        playUntilHeard (organ, 60);
        playUntilHeard (plain, 72);
        const int changesBeforeThePlainAgain = listen (received()).programChanges;
        playUntilHeard (plainAgain, 74);

        const auto heard = listen (received());
        ASSERT_EQ (heard.programAtNote.size(), 4u) << c.route;
        EXPECT_EQ (heard.programAtNote[0], c.programOfAFirstPlainFile) << c.route;
        EXPECT_EQ (heard.programAtNote[1], 19) << c.route;
        EXPECT_EQ (heard.programAtNote[2], 0) << c.route << ": the organ's program must not carry over";
        EXPECT_EQ (heard.programAtNote[3], 0) << c.route;
        if (c.programOfAFirstPlainFile < 0)
        {
            EXPECT_EQ (changesBeforeTheOrgan, 0) << c.route << ": nothing an audition changed, nothing to put back";
            EXPECT_EQ (heard.programChanges, changesBeforeThePlainAgain) << c.route << ": put back once";
        }
        if (receiverSide.has_value())
            receiverSide->releaseReceiverSlot (rx.slot, rx.uuid);
    }
}
} // namespace MasterSynthOutputTest
