// A library audition through the built-in synthesiser, end to end: the
// audio callback holds the clip while the synthesiser warms up, then the
// clip's first beat reaches the synthesiser's output (a recording fake, and
// FluidSynth rendering offline when its SoundFont is installed) and the
// warm-up line is written once.

#include "master/audition/MasterAudition.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"

#include "audition/AuditionClip.h"
#include "audition/output/FluidSynthRenderer.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace MasterAuditionEndToEndTest
{
using namespace corvane::test::master;

struct Rig
{
    corvane::test::ScopedTestHome home;
    std::shared_ptr<RecordingSynthOutput::Shared> output = std::make_shared<RecordingSynthOutput::Shared>();
    std::unique_ptr<CorvaneMasterProcessor> processor;
    const bool stepped;              // the test runs the synthesiser's worker itself

    explicit Rig (SystemSynthEngine::WorkerThread worker = SystemSynthEngine::WorkerThread::own)
        : stepped (worker == SystemSynthEngine::WorkerThread::steppedByCaller)
    {
        processor = makeSettledLibraryProcessor();
        processor->audition().outputs().replaceSystemSynth (
            std::make_unique<SystemSynthEngine> (std::make_unique<RecordingSynthOutput> (output), worker));
        processor->prepareToPlay (44100.0, 512);
        processor->audition().setAuditionOutputTarget (0, false);
    }

    juce::int64 libraryFileOfBeats (int beats)
    {
        const auto file = home.home().getChildFile ("midi").getChildFile ("chords.mid");
        writeBeatsFile (file, beats, 1, 48, 110, 400.0);
        const auto sql = "INSERT INTO midi_files (file_name, file_path, midi_classification, date_added) VALUES ('"
                         + file.getFileName() + "', '" + file.getFullPathName() + "', 'chord', 0)";
        EXPECT_TRUE (execOnLibrary (sql.toRawUTF8()));
        return scalarOnLibrary ("SELECT max(id) FROM midi_files");
    }

    SystemSynthEngine& synth() { return processor->audition().outputs().getSystemSynth(); }

    /** Whether a note-on reached the synthesiser's device (once a stepped
        worker has done all it was given). */
    bool anyNoteSent()
    {
        while (stepped && synth().serviceStep())
        {
        }
        std::lock_guard<std::mutex> g (output->lock);
        return std::any_of (output->sent.begin(), output->sent.end(), [] (const auto& m) { return m.isNoteOn(); });
    }

    /** Blocks (with the message loop served) until the synthesiser is ready;
        a stepped worker is given its turn before each. */
    bool runUntilSynthReady()
    {
        for (int i = 0; i < 2000; ++i)
        {
            deliverPendingMessages();
            if (stepped)
                synth().serviceStep();
            if (synth().isReady())
                return true;
            runBlock (*processor);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return false;
    }

    bool noteReached (int note)
    {
        for (int i = 0; i < 1000; ++i)
        {
            while (stepped && synth().serviceStep())
            {
            }
            {
                std::lock_guard<std::mutex> g (output->lock);
                for (const auto& m : output->sent)
                    if (m.isNoteOn() && m.getNoteNumber() == note)
                        return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return false;
    }
};

// Half a beat at 120 BPM: 11 blocks of 512 samples at 44.1 kHz.
constexpr int halfBeatBlocks = 11;

TEST (AuditionEndToEnd, theFirstBeatReachesTheSynthesiserAfterTheWarmupHold)
{
    // The synthesiser's worker runs only when the test steps it, so the
    // blocks below surely run while it is not warm, however slow or loaded
    // the machine (it warms on a thread of its own in the program).
    Rig rig (SystemSynthEngine::WorkerThread::steppedByCaller);
    auto& p = *rig.processor;
    const auto id = rig.libraryFileOfBeats (8);
    LibraryLogCapture log;

    p.audition().auditionLibraryFile (id, nullptr, 0.0, false, AuditionClip::Immediate, true, true, false);
    constexpr int heldBlocks = 8;
    for (int i = 0; i < heldBlocks; ++i)
    {
        deliverPendingMessages();
        ASSERT_FALSE (rig.synth().isReady());
        runBlock (p);
    }
    ASSERT_TRUE (rig.runUntilSynthReady());
    EXPECT_FALSE (rig.anyNoteSent()) << "nothing may sound while the clock is held";

    for (int i = 0; i < halfBeatBlocks; ++i)
        runBlock (p);
    EXPECT_TRUE (rig.noteReached (48));
    EXPECT_FALSE (rig.noteReached (49)) << "the clip's second beat came too early";

    // Said once, at the first state query after the clip became active (the
    // follow timer's query may come while the clock is still held), with
    // the blocks held until then.
    p.audition().getPlaybackState();
    p.audition().getPlaybackState();
    const juce::String prefix ("[Audition] GM warmup: clock held ");
    ASSERT_EQ (log.count (prefix), 1);
    for (const auto& line : log.lines())
        if (line.contains (prefix))
        {
            EXPECT_TRUE (line.endsWith (" block(s) at clip start, then released (beat-0 not lost)")) << line;
            const int held = line.fromFirstOccurrenceOf (prefix, false, false).getIntValue();
            EXPECT_GE (held, 1) << line;
            EXPECT_LE (held, heldBlocks) << line;
        }
}

TEST (AuditionEndToEnd, fluidSynthRendersEnergyInTheFirstBeat)
{
    FluidSynthRenderer renderer;
    if (! renderer.load (FluidSynthRenderer::defaultSoundFont(), 44100.0))
        GTEST_SKIP() << "the General MIDI SoundFont (timgm6mb-soundfont) is not installed";

    Rig rig;
    {
        // The synthesiser's worker may already send its open sequence.
        std::lock_guard<std::mutex> g (rig.output->lock);
        rig.output->renderer = &renderer;
    }
    auto& p = *rig.processor;
    const auto id = rig.libraryFileOfBeats (4);
    p.audition().auditionLibraryFile (id, nullptr, 0.0, false, AuditionClip::Immediate, true, true, false);
    ASSERT_TRUE (rig.runUntilSynthReady());
    for (int i = 0; i < halfBeatBlocks; ++i)
        runBlock (p);
    ASSERT_TRUE (rig.noteReached (48));

    std::vector<float> left (11025), right (11025);   // a quarter second: inside the first beat
    {
        std::lock_guard<std::mutex> g (rig.output->lock);
        renderer.render (left.data(), right.data(), (int) left.size());
        rig.output->renderer = nullptr;
    }
    double energy = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
        energy += left[i] * left[i] + right[i] * right[i];
    EXPECT_GT (std::sqrt (energy / (2.0 * (double) left.size())), 1.0e-3);
}
} // namespace MasterAuditionEndToEndTest
