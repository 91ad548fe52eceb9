/*
 * Turns one chosen SoundFont into a playable output by loading it into the renderer and handing
 * the renderer to whichever audio route opens. open first closes what was playing, then tries JACK
 * and, if that fails, ALSA's default device; each route loads the renderer at its own sample rate
 * before its callbacks start. From then on send feeds MIDI messages to the renderer, while the
 * route's audio thread pulls samples out of it. Each route reports its reason for failing through
 * a string, and open joins the two into the stored failure.
 */
#include "audition/output/FluidSynthOutput.h"

#include "foundation/CorvaneLog.h"

namespace
{
void logOutput (const juce::String& text) { CorvaneLog::log ("[SystemSynth] " + text); }
} // namespace

FluidSynthOutput::FluidSynthOutput (juce::File font) : FluidSynthOutput (std::move (font), Routes {}) {}

FluidSynthOutput::FluidSynthOutput (juce::File font, Routes r) : soundFont (std::move (font)), routes (r) {}

// Members are destroyed in reverse order of declaration, so the renderer and scratch would go
// before the JACK client and the device whose callbacks use them. Closing here ends both routes
// first.
FluidSynthOutput::~FluidSynthOutput() { close(); }

juce::AudioIODeviceType* FluidSynthOutput::audioType()
{
    if (type == nullptr)
        type.reset (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    // Scanned again on every open: ALSA's default may have come (PipeWire
    // started) or gone since the last one.
    if (type != nullptr)
        type->scanForDevices();
    return type.get();
}

// Also refreshes the stored failure when the SoundFont is missing, so describeFailure can name
// that cause without an open. When the font exists, the failure of the last open is kept.
std::vector<SystemSynthEngine::DeviceInfo> FluidSynthOutput::listDevices()
{
    std::vector<SystemSynthEngine::DeviceInfo> list;
    for (const auto& d : juce::MidiOutput::getAvailableDevices())
        list.push_back ({ d.name, d.identifier });
    // The synthesiser is there wherever its SoundFont is; whether an audio
    // output takes it is open's question, and its answer is logged.
    if (soundFont.existsAsFile())
        list.push_back ({ SystemSynthEngine::synthDeviceName, synthIdentifier });
    else
        failure = failureKnownBeforeOpen();
    return list;
}

SoundBlock FluidSynthOutput::failureKnownBeforeOpen() const
{
    // Without its SoundFont the synthesiser is not even listed: no open can
    // succeed, and the user can be told so before anything plays.
    if (soundFont.existsAsFile())
        return {};
    return { SoundBlock::Cause::noSoundFont, false, "no SoundFont at " + soundFont.getFullPathName() };
}

bool FluidSynthOutput::open (const juce::String& identifier)
{
    // Comes before the identifier check, so a request for an unknown identifier still ends the
    // current output. It must also precede prepareRenderer, which replaces the scratch buffer a
    // running device callback would be using.
    close();
    if (identifier != synthIdentifier)
        return false;
    juce::String jackWhy ("not tried"), alsaWhy ("not tried");
    if (routes.jack && openJack (jackWhy))
        return true;
    if (routes.alsaDefault && openAlsaDefault (alsaWhy))
        return true;
    const auto both = "JACK: " + jackWhy + "; ALSA default: " + alsaWhy;
    // ALSA lists its configured names whether or not one of them opens (a
    // sandbox, a card another program holds): a JACK server that is not
    // running is the cause the user can act on.
    const bool noServer = jackWhy == JackSynthClient::noServerText;
    // noServer depends on jackWhy being exactly the client's noServerText, so openJack has to pass
    // that text on unaltered. With the JACK route switched off it stays "not tried" and the flag
    // is false.
    failure = { SoundBlock::Cause::noSynthOutput, noServer, both };
    logOutput ("No audio output for the synthesiser: " + both);
    return false;
}

bool FluidSynthOutput::prepareRenderer (double sampleRate, int blockSize)
{
    if (! renderer.load (soundFont, sampleRate))
        return false;
    scratchSize = juce::jmax (4096, blockSize);
    // Two channels share the one block, left from 0 and right from scratchSize: a block size of
    // 8192 allocates 16384 floats, and right starts at 8192.
    scratch.allocate ((size_t) scratchSize * 2, true);
    return true;
}

bool FluidSynthOutput::openJack (juce::String& why)
{
    if (! jack.open (SystemSynthEngine::synthDeviceName))
    {
        why = jack.why();
        return false;
    }
    // Block size 0 settles for the 4096 minimum, since the JACK callback renders straight into the
    // buffers it is given and never touches scratch.
    if (! prepareRenderer (jack.sampleRate(), 0))
    {
        why = "the SoundFont did not load at " + juce::String (jack.sampleRate()) + " Hz";
        jack.close();
        return false;
    }
    if (! jack.start ([this] (float* l, float* r, int n) { renderer.render (l, r, n); }))
    {
        why = jack.why();
        return false;
    }
    const auto& ports = jack.connectedPorts();
    logOutput ("Output: JACK client \"" + jack.clientName() + "\" at " + juce::String (jack.sampleRate(), 0) + " Hz, "
               + (ports.isEmpty() ? juce::String ("connected to no playback port")
                                  : "playing into " + ports.joinIntoString (", ")));
    return true;
}

bool FluidSynthOutput::openAlsaDefault (juce::String& why)
{
    auto* t = audioType();
    if (t == nullptr)
    {
        why = "no ALSA";
        return false;
    }
    const auto names = t->getDeviceNames (false);
    if (names.isEmpty())
    {
        why = "no output device";
        return false;
    }
    // A negative default index, meaning no default is known, falls back to the first name.
    const auto name = names[juce::jmax (0, t->getDefaultDeviceIndex (false))];
    std::unique_ptr<juce::AudioIODevice> candidate (t->createDevice (name, {}));
    if (candidate == nullptr)
    {
        why = "\"" + name + "\" could not be made";
        return false;
    }
    juce::BigInteger stereo;
    stereo.setRange (0, 2, true);
    const double rate = candidate->getCurrentSampleRate() > 0.0 ? candidate->getCurrentSampleRate() : 48000.0;
    if (const auto error = candidate->open ({}, stereo, rate, candidate->getDefaultBufferSize()); error.isNotEmpty())
    {
        why = "\"" + name + "\": " + error;
        return false;
    }
    // Asks the opened device for its rate and block size, as it may have settled on others than
    // those requested.
    if (! prepareRenderer (candidate->getCurrentSampleRate(), candidate->getCurrentBufferSizeSamples()))
    {
        why = "the SoundFont did not load";
        candidate->close();
        return false;
    }
    // Only a device that opened and has a loaded renderer reaches the member, so isOpen stays
    // false after every earlier return.
    device = std::move (candidate);
    device->start (this);
    logOutput ("Output: ALSA \"" + name + "\" at " + juce::String (device->getCurrentSampleRate(), 0) + " Hz");
    return true;
}

bool FluidSynthOutput::isOpen() const { return device != nullptr || jack.isRunning(); }

void FluidSynthOutput::send (const juce::MidiMessage& message)
{
    if (isOpen())
        renderer.handleMessage (message);
}

void FluidSynthOutput::close()
{
    jack.close();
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
    // A block larger than scratch is answered with silence, because allocating on the audio thread
    // could stall it.
    if (numOutputs <= 0 || numSamples > scratchSize)
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
        return;
    }
    // The renderer needs two buffers, so a missing channel goes to scratch and is dropped; on a
    // mono device only left is heard.
    float* left = outputs[0] != nullptr ? outputs[0] : scratch.get();
    float* right = numOutputs > 1 && outputs[1] != nullptr ? outputs[1] : scratch.get() + scratchSize;
    renderer.render (left, right, numSamples);
    for (int c = 2; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}
