#pragma once

// Built-in synthesisers whose device opens at once: one that plays nowhere,
// for processor suites that do not listen to it (the real device, FluidSynth
// on an audio output, can take seconds to open on a loaded test machine,
// longer than the synthesiser's worker is given to stop when the processor
// goes), and one that records what reaches it; and one whose device opens
// only when the test lets it.

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"

#include "audition/output/FluidSynthRenderer.h"

#include <memory>
#include <mutex>
#include <vector>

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

/** The synthesiser's device: records what reaches it and, when given a
    renderer, plays it there. */
class RecordingSynthOutput final : public SystemSynthEngine::Output
{
public:
    struct Shared
    {
        std::mutex lock;
        std::vector<juce::MidiMessage> sent;
        FluidSynthRenderer* renderer = nullptr;
    };

    explicit RecordingSynthOutput (std::shared_ptr<Shared> s) : shared (std::move (s)) {}

    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        return { { SystemSynthEngine::synthDeviceName, "synth-1" } };
    }
    bool open (const juce::String&) override { return opened = true; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage& m) override
    {
        std::lock_guard<std::mutex> g (shared->lock);
        shared->sent.push_back (m);
        if (shared->renderer != nullptr)
            shared->renderer->handleMessage (m);
    }
    void close() override { opened = false; }

private:
    std::shared_ptr<Shared> shared;
    bool opened = false;
};

/** The synthesiser's device, which opens only while the test lets it (no
    JACK server, no ALSA default, until the flag is set). */
class SwitchedSynthOutput final : public SystemSynthEngine::Output
{
public:
    explicit SwitchedSynthOutput (std::shared_ptr<bool> opensNow) : opens (std::move (opensNow)) {}
    std::vector<SystemSynthEngine::DeviceInfo> listDevices() override
    {
        return { { SystemSynthEngine::synthDeviceName, "switched-synth" } };
    }
    bool open (const juce::String&) override { return opened = *opens; }
    bool isOpen() const override { return opened; }
    void send (const juce::MidiMessage&) override {}
    void close() override { opened = false; }

private:
    std::shared_ptr<bool> opens;
    bool opened = false;
};

inline void installSilentSynth (CorvaneMasterProcessor& p)
{
    p.audition().outputs().replaceSystemSynth (std::make_unique<SystemSynthEngine> (std::make_unique<SilentSynthOutput>()));
}
} // namespace corvane::test::master
