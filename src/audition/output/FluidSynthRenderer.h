#pragma once

// FluidSynthRenderer: one FluidSynth General MIDI synthesiser with a SoundFont
// loaded, turning MIDI messages into stereo audio. FluidSynthOutput plays it
// through an audio device; tests render it offline.
//
// Threads: handleMessage and render may run on different threads (the MIDI
// worker and the audio device's callback); FluidSynth's own API lock keeps
// them apart.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

class FluidSynthRenderer
{
public:
    /** The GM SoundFont the Debian package timgm6mb-soundfont installs. */
    static juce::File defaultSoundFont();

    FluidSynthRenderer();
    ~FluidSynthRenderer();

    /** Builds the synthesiser at `sampleRate` and loads `soundFont`; false
        (with nothing loaded) when either fails. */
    bool load (const juce::File& soundFont, double sampleRate);
    bool isLoaded() const noexcept { return synth != nullptr; }

    /** Note on/off, controllers, program changes, pitch wheel, pressure. */
    void handleMessage (const juce::MidiMessage& message);

    /** Renders `numSamples` frames into two channels (overwriting them). */
    void render (float* left, float* right, int numSamples);

private:
    void unload();

    _fluid_hashtable_t* settings = nullptr;
    _fluid_synth_t* synth = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FluidSynthRenderer)
};
