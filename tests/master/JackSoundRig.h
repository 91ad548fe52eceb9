#pragma once

// A Radude in a home of its own whose built-in synthesiser is the real one
// (FluidSynth with the GM SoundFont) on a JACK dummy server of the test's own, with a listener on
// the server's playback ports: what a user with JACK would hear. The test
// runs the processor's blocks at about the pace of an audio device, with
// the message loop served in between, as the standalone's device would.
// A suite that includes it links PkgConfig::JACK.

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterProcessorTestSupport.h"

#include "audition/output/FluidSynthOutput.h"
#include "foundation/MidiBootstrap.h"
#include "support/JackDummyServer.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace corvane::test::master
{
struct JackSoundRig
{
    JackSoundRig()
    {
        for (int i = 0; i < 100 && ! MidiBootstrap::isReady(); ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        processor = std::make_unique<CorvaneMasterProcessor>();
        // JACK only: a machine whose ALSA default works must not pass the
        // test through it.
        processor->audition().outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (
            std::make_unique<FluidSynthOutput> (FluidSynthRenderer::defaultSoundFont(), FluidSynthOutput::Routes { true, false })));
        processor->prepareToPlay (48000.0, 512);
    }

    ~JackSoundRig()
    {
        listener.reset();
        processor.reset();
    }

    SystemSynthEngine& synth() { return processor->audition().outputs().getSystemSynth(); }

    /** Runs blocks until done() holds or about ms have passed; once the
        synthesiser is ready the listener connects to the playback ports. */
    bool playUntil (const std::function<bool()>& done, int ms = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (juce::Time::getMillisecondCounter() < end)
        {
            runBlock (*processor, 512);
            deliverPendingMessages();
            if (listener == nullptr && synth().isReady())
            {
                listener = std::make_unique<corvane::test::JackPlaybackListener> (server);
                playback = listener->listenToPlayback();
            }
            if (done())
                return true;
            juce::Thread::sleep (10);
        }
        return done();
    }

    float peak() const { return listener != nullptr ? listener->peak() : 0.0f; }

    corvane::test::ScopedTestHome home;
    corvane::test::JackDummyServer server { home.home() };
    MidiBootstrap::Holder midi;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<corvane::test::JackPlaybackListener> listener;
    juce::StringArray playback;  // what fed the playback ports when the listener came
};

/** A chord at velocity 100 through the synthesiser peaks near 0.1; its
    silence is noise near 1e-6. */
constexpr float jackHeardLevel = 1.0e-2f;
} // namespace corvane::test::master
