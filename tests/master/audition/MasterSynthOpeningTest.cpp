// When the built-in synthesiser takes the machine's audio output: only once
// something plays through it. A Radude loaded into a DAW that sends to a
// Receiver or to its own track, or that has the synthesiser chosen but has
// played nothing yet, never looks for the device, however often the host
// prepares it; the first note for the synthesiser opens it, and from then on
// every prepare opens it again.

#include "master/audition/MasterAudition.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/state/MasterStateBlob.h"

#include "foundation/MidiBootstrap.h"
#include "support/TestEnvironment.h"

namespace MasterSynthOpeningTest
{
using namespace corvane::test::master;

/** The synthesiser's device: counts the searches for it (each one is the
    engine reaching for the audio output) and the opens. */
struct CountedDevice final : public SystemSynthEngine::Output
{
    struct Counts
    {
        int searches = 0, opens = 0;
    };

    explicit CountedDevice (std::shared_ptr<Counts> c) : counts (std::move (c)) {}
    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        ++counts->searches;
        return { { SystemSynthEngine::synthDeviceName, "synth-1" } };
    }
    bool open (const juce::String&) override
    {
        ++counts->opens;
        return opened = true;
    }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage&) override {}
    void close() override { opened = false; }

    std::shared_ptr<Counts> counts;
    bool opened = false;
};

juce::MemoryBlock savedStateWithOutput (int target)
{
    juce::ValueTree tree ("CorvaneMaster");
    tree.setProperty ("unifiedOutputMode", target, nullptr);
    if (target == 1)
        tree.setProperty ("auditionReceiverUuid", "chosen-but-not-here", nullptr);
    juce::MemoryBlock block;
    writeStateBlob (block, tree);
    return block;
}

/** A Radude as a DAW loads it: the output of its settings, then its saved
    state, then prepare; the synthesiser's worker runs when the test steps
    it, so every search it would make has been made when the test looks. */
struct Rig
{
    corvane::test::ScopedTestHome home;
    MidiBootstrap::Holder midi;
    std::shared_ptr<CountedDevice::Counts> device = std::make_shared<CountedDevice::Counts>();
    std::unique_ptr<CorvaneMasterProcessor> processor;

    explicit Rig (int target)
    {
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        writeSettings ([target] (CorvaneSettings& s) { s.setUnifiedOutputMode (target); });
        processor = std::make_unique<CorvaneMasterProcessor>();
        processor->audition().outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (
            std::make_unique<CountedDevice> (device), SystemSynthEngine::WorkerThread::steppedByCaller));
        const auto state = savedStateWithOutput (target);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        processor->prepareToPlay (48000.0, 512);
        run();
    }

    SystemSynthEngine& synth() { return processor->audition().outputs().getSystemSynth(); }

    /** Blocks with the messages and the worker served. */
    void run (int blocks = 8)
    {
        for (int i = 0; i < blocks; ++i)
        {
            deliverPendingMessages();
            while (synth().serviceStep())
            {
            }
            runBlock (*processor);
        }
    }

    /** What hosts do around a change of buffer size or sample rate. */
    void prepareAgain()
    {
        processor->releaseResources();
        run();
        processor->prepareToPlay (48000.0, 512);
        run();
    }
};

TEST (MasterSynthOpening, aRadudeThatSendsToAReceiverOrItsTrackNeverReachesForTheAudioOutput)
{
    for (const int target : { 1, 2 })
    {
        Rig rig (target);
        rig.prepareAgain();
        EXPECT_EQ (rig.device->searches, 0) << "target " << target;
        EXPECT_FALSE (rig.synth().isOpen()) << "target " << target;
    }
}

TEST (MasterSynthOpening, theFirstNoteForTheSynthesiserOpensItAndFromThenOnEveryPrepareDoes)
{
    struct Case
    {
        const char* what;
        int target;
        std::function<void (CorvaneMasterProcessor&)> play;
    };
    const Case cases[] = {
        { "a preview note", 0, [] (CorvaneMasterProcessor& p) { p.audition().queuePreviewNote (0x99, 36, 100); } },
        { "a live note with no Receiver resolved", 1,
          [] (CorvaneMasterProcessor& p) { p.audition().pushLiveEvent (0x90, 60, 100); } },
        { "the synthesiser test", 2, [] (CorvaneMasterProcessor& p) { p.audition().startSynthTest(); } },
    };
    for (const auto& c : cases)
    {
        Rig rig (c.target);
        rig.prepareAgain();
        ASSERT_EQ (rig.device->searches, 0) << c.what << ": chosen, but nothing has played through it yet";

        c.play (*rig.processor);
        rig.run();
        EXPECT_EQ (rig.device->opens, 1) << c.what;
        EXPECT_TRUE (rig.synth().isReady()) << c.what;

        rig.prepareAgain();
        EXPECT_EQ (rig.device->opens, 2) << c.what << ": in use, so prepared again it opens again";
        EXPECT_TRUE (rig.synth().isReady()) << c.what;
    }
}

TEST (MasterSynthOpening, aNoteThatGoesElsewhereOpensNothing)
{
    // Direct: a preview note joins the audition on the host's output.
    Rig rig (2);
    rig.processor->audition().queuePreviewNote (0x90, 60, 100);
    rig.processor->audition().queuePreviewNote (0x80, 60, 0);
    rig.run();
    EXPECT_EQ (rig.device->searches, 0);
}
} // namespace MasterSynthOpeningTest
