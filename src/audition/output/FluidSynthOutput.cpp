#include "audition/output/FluidSynthOutput.h"

FluidSynthOutput::FluidSynthOutput (juce::File font) : soundFont (std::move (font)) {}

FluidSynthOutput::~FluidSynthOutput() { close(); }

juce::AudioIODeviceType* FluidSynthOutput::audioType()
{
    if (type == nullptr)
    {
        type.reset (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        if (type != nullptr)
            type->scanForDevices();
    }
    return type.get();
}

std::vector<SystemSynthEngine::DeviceInfo> FluidSynthOutput::listDevices()
{
    std::vector<SystemSynthEngine::DeviceInfo> list;
    for (const auto& d : juce::MidiOutput::getAvailableDevices())
        list.push_back ({ d.name, d.identifier });
    if (soundFont.existsAsFile())
        if (auto* t = audioType(); t != nullptr && ! t->getDeviceNames (false).isEmpty())
            list.push_back ({ SystemSynthEngine::synthDeviceName, synthIdentifier });
    return list;
}

bool FluidSynthOutput::open (const juce::String& identifier)
{
    close();
    if (identifier != synthIdentifier)
        return false;
    auto* t = audioType();
    if (t == nullptr)
        return false;
    const auto names = t->getDeviceNames (false);
    if (names.isEmpty())
        return false;
    const auto name = names[juce::jmax (0, t->getDefaultDeviceIndex (false))];
    std::unique_ptr<juce::AudioIODevice> candidate (t->createDevice (name, {}));
    if (candidate == nullptr)
        return false;
    juce::BigInteger stereo;
    stereo.setRange (0, 2, true);
    const double rate = candidate->getCurrentSampleRate() > 0.0 ? candidate->getCurrentSampleRate() : 48000.0;
    if (candidate->open ({}, stereo, rate, candidate->getDefaultBufferSize()).isNotEmpty())
        return false;
    if (! renderer.load (soundFont, candidate->getCurrentSampleRate()))
    {
        candidate->close();
        return false;
    }
    scratchSize = juce::jmax (4096, candidate->getCurrentBufferSizeSamples());
    scratch.allocate ((size_t) scratchSize * 2, true);
    device = std::move (candidate);
    device->start (this);
    return true;
}

void FluidSynthOutput::send (const juce::MidiMessage& message)
{
    if (device != nullptr)
        renderer.handleMessage (message);
}

void FluidSynthOutput::close()
{
    if (device != nullptr)
    {
        device->stop();
        device->close();
        device.reset();
    }
}

void FluidSynthOutput::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs,
                                                         int numOutputs, int numSamples,
                                                         const juce::AudioIODeviceCallbackContext&)
{
    if (numOutputs <= 0 || numSamples > scratchSize)
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
        return;
    }
    float* left = outputs[0] != nullptr ? outputs[0] : scratch.get();
    float* right = numOutputs > 1 && outputs[1] != nullptr ? outputs[1] : scratch.get() + scratchSize;
    renderer.render (left, right, numSamples);
    for (int c = 2; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}
