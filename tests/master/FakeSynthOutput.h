#pragma once

// A built-in synthesiser whose device opens at once and plays nowhere, for
// processor suites that do not listen to it: the real device (FluidSynth on
// an audio output) can take seconds to open on a loaded test machine, longer
// than the synthesiser's worker is given to stop when the processor goes.

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"

#include <memory>

namespace corvane::test::master
{
class SilentSynthOutput final : public SystemSynthEngine::Output
{
public:
    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        return { { SystemSynthEngine::synthDeviceName, "silent-synth" } };
    }
    bool open (const juce::String&) override { return opened = true; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage&) override {}
    void close() override { opened = false; }

private:
    std::atomic<bool> opened { false };
};

inline void installSilentSynth (CorvaneMasterProcessor& p)
{
    p.audition().outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (std::make_unique<SilentSynthOutput>()));
}
} // namespace corvane::test::master
