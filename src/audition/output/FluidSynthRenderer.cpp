/*
 * Turns MIDI messages into stereo float audio through a FluidSynth synthesiser and the settings
 * object it is built from. Until load has succeeded, handleMessage drops what it gets and render
 * writes silence. Each load first tears down the previous synthesiser, so a failed one leaves
 * nothing loaded rather than the old sound.
 */
#include "audition/output/FluidSynthRenderer.h"

#include <fluidsynth.h>

juce::File FluidSynthRenderer::defaultSoundFont() { return juce::File ("/usr/share/sounds/sf2/TimGM6mb.sf2"); }

FluidSynthRenderer::FluidSynthRenderer() = default;

FluidSynthRenderer::~FluidSynthRenderer() { unload(); }

void FluidSynthRenderer::unload()
{
    // The synthesiser goes before the settings it was built from, which have to outlive it.
    if (synth != nullptr)
        delete_fluid_synth (synth);
    if (settings != nullptr)
        delete_fluid_settings (settings);
    synth = nullptr;
    settings = nullptr;
}

bool FluidSynthRenderer::load (const juce::File& soundFont, double sampleRate)
{
    unload();
    // Written as a negated comparison so that NaN is turned away too; sampleRate <= 0.0 would let
    // it through.
    if (! soundFont.existsAsFile() || ! (sampleRate > 0.0))
        return false;
    settings = new_fluid_settings();
    if (settings == nullptr)
        return false;
    fluid_settings_setnum (settings, "synth.sample-rate", sampleRate);
    fluid_settings_setint (settings, "synth.threadsafe-api", 1);
    // No reverb or chorus: an audition should sound dry and start at once.
    fluid_settings_setint (settings, "synth.reverb.active", 0);
    fluid_settings_setint (settings, "synth.chorus.active", 0);
    synth = new_fluid_synth (settings);
    if (synth == nullptr || fluid_synth_sfload (synth, soundFont.getFullPathName().toRawUTF8(), 1) == FLUID_FAILED)
    {
        unload();
        return false;
    }
    return true;
}

void FluidSynthRenderer::handleMessage (const juce::MidiMessage& m)
{
    if (synth == nullptr)
        return;
    // JUCE counts channels from 1 and gives 0 to messages without one; FluidSynth counts from 0.
    // Channel 10 becomes 9, and a SysEx ends at -1 and is dropped.
    const int ch = m.getChannel() - 1;
    if (ch < 0)
        return;
    // By JUCE's defaults a note-on with velocity 0 fails isNoteOn and passes isNoteOff, so it
    // releases the note.
    if (m.isNoteOn())
        fluid_synth_noteon (synth, ch, m.getNoteNumber(), m.getVelocity());
    else if (m.isNoteOff())
        fluid_synth_noteoff (synth, ch, m.getNoteNumber());
    else if (m.isProgramChange())
        fluid_synth_program_change (synth, ch, m.getProgramChangeNumber());
    else if (m.isController())
        fluid_synth_cc (synth, ch, m.getControllerNumber(), m.getControllerValue());
    else if (m.isPitchWheel())
        fluid_synth_pitch_bend (synth, ch, m.getPitchWheelValue());
    else if (m.isChannelPressure())
        fluid_synth_channel_pressure (synth, ch, m.getChannelPressureValue());
    else if (m.isAftertouch())
        fluid_synth_key_pressure (synth, ch, m.getNoteNumber(), m.getAfterTouchValue());
}

void FluidSynthRenderer::render (float* left, float* right, int numSamples)
{
    if (synth == nullptr)
    {
        juce::FloatVectorOperations::clear (left, numSamples);
        juce::FloatVectorOperations::clear (right, numSamples);
        return;
    }
    fluid_synth_write_float (synth, numSamples, left, 0, 1, right, 0, 1);
}
