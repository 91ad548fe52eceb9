#pragma once

// SoundBlock: why nothing that an audition, a test chord or a stack row plays
// would be heard now, as the audition outputs find it and the window says
// it. A plain record; any thread.
//
// The standalone program without a running audio device never calls its
// processor, so nothing sounds through any output; the built-in synthesiser
// can also fail on its own (no audio output takes it, or its SoundFont is
// not installed). "none" also covers what has not been tried yet: an output
// that may work is not reported as failing.

#include <juce_core/juce_core.h>

struct SoundBlock
{
    enum class Cause
    {
        none,
        noAudioDevice,   // the standalone program has no running audio device
        noSynthOutput,   // the built-in synthesiser found no audio output for itself
        noSoundFont      // the built-in synthesiser is not installed (no General MIDI SoundFont)
    };

    Cause cause = Cause::none;
    /** No JACK server answered, and nothing else took the sound: starting
        the audio server is what the user can do. */
    bool audioServerMissing = false;
    /** What the outputs said, for the log and a tooltip, e.g.
        "JACK: no server running; ALSA default: no output device". */
    juce::String detail;

    bool blocks() const noexcept { return cause != Cause::none; }
    bool operator== (const SoundBlock& other) const noexcept
    {
        return cause == other.cause && audioServerMissing == other.audioServerMissing && detail == other.detail;
    }
    bool operator!= (const SoundBlock& other) const noexcept { return ! (*this == other); }
};
