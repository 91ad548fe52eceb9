#pragma once

// AuditionPlayer: the audio-thread player of the current audition clip, as
// processBlock drives it. This build has no audition engine yet: the base
// class holds no clip and renders nothing, and the audition engine derives
// from it. Every function runs on the audio thread unless noted and must not
// lock or allocate.

#include <juce_audio_basics/juce_audio_basics.h>

class AuditionPlayer
{
public:
    struct PlaybackState
    {
        bool hasClip = false;
        bool clipChangePending = false;
        double clipLengthBeats = 0.0;   // quarter notes
    };

    /** The transport as the player sees it: the host's values and the
        effective ones (the internal transport while DAW sync substitutes it). */
    struct Context
    {
        bool hostPlaying = false;
        bool hostPositionValid = false;
        double hostPosition = 0.0;
        double hostBlockEnd = 0.0;
        bool effectivePlaying = false;
        bool effectivePositionValid = false;
        double effectivePosition = 0.0;
        double effectiveBlockEnd = 0.0;
        bool effectiveIsInternal = false;
    };

    virtual ~AuditionPlayer() = default;

    virtual void renderBlock (juce::MidiBuffer& out, int numSamples, double tempo, double sampleRate,
                              const Context& context, bool outputEnabled) noexcept
    {
        juce::ignoreUnused (out, numSamples, tempo, sampleRate, context, outputEnabled);
    }

    /** Note-offs at `sample` for every note the player holds. */
    virtual void releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept { juce::ignoreUnused (out, sample); }

    virtual PlaybackState getPlaybackState() const noexcept { return {}; }

    /** Seeks to a fraction 0..1 of the clip. */
    virtual void seekTo (double fraction) noexcept { juce::ignoreUnused (fraction); }

    /** Any thread. */
    virtual void setLooping (bool shouldLoop) noexcept { juce::ignoreUnused (shouldLoop); }

    /** Whether the audition follows the internal transport and whether that
        transport was just restarted. */
    virtual void setTransportNotice (bool followsInternal, bool internalRestarted) noexcept
    {
        juce::ignoreUnused (followsInternal, internalRestarted);
    }
};
