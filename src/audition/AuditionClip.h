#pragma once

// AuditionClip: one prepared audition, the unit the clip player plays and the
// clip file carries to a Receiver. Times are quarter notes from the clip's
// start (file ticks / 480); every message keeps its own time stamp at 0.
//
// Event order: ascending time; at equal times program changes and controller
// messages come first, otherwise the source order is kept. The builder and
// the channel operations keep that order; the file reader keeps the file's.
//
// Owned through one std::unique_ptr and handed to AuditionPlayer::startClip
// on the controlling thread; the audio thread only reads it.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct AuditionClip
{
    struct Event
    {
        double time = 0.0;          // quarter notes
        juce::MidiMessage message;  // 1..3 bytes for playable events
    };

    /** Launch modes, the values LocalCommand and the MidiStack use. */
    enum LaunchMode : int
    {
        Immediate = 0,
        Beat = 1,
        Bar = 2,
        TransportStart = 3
    };

    std::vector<Event> events;
    double lengthBeats = 0.0;       // <= 0: not playable
    double startFraction = 0.0;     // 0..1 of lengthBeats
    juce::int64 dbId = -1;          // -1: not a library file
    juce::int64 generation = 0;     // set by AuditionPlayer::startClip
    int launchMode = Immediate;
    juce::uint8 keepPosition = 0;
    juce::uint8 alignToSong = 0;
    juce::uint8 drumRouted = 0;
    int program = -1;
    double fileTempoBpm = 0.0;      // the file's first tempo (AuditionPlayer::buildClip), 0: none

    /** Moves every channel message to `channel` (clamped to 1..16) and drops
        program changes and bank selects (controllers 0 and 32). */
    void routeToChannel (int channel);
    void routeToDrumChannel() { routeToChannel (10); }

    /** Gives every melodic channel that plays notes `program` (0..127) at
        time 0, replacing its program changes and bank selects; channel 10
        stays as it is. Other values do nothing. */
    void applyProgram (int program);

    /** Puts the General MIDI starting state at time 0 on every channel that
        plays notes, so nothing an earlier audition left on an instrument
        carries into this one: reset all controllers, `volume` (General MIDI's
        is 100), pan centre and, when `melodicProgram` is 0..127, that program
        (channel 10: kit 0) on the channels of `programChannels` (bit c for
        channel c). A volume, pan or program the clip itself sets on a
        channel by its first note stays the clip's alone. */
    void startFromGeneralMidiDefaults (int melodicProgram, int volume = 100, juce::uint32 programChannels = ~0u);

    /** The channels (bit c for channel c) with a program change anywhere in
        the clip. */
    juce::uint32 channelsWithProgramChanges() const;

    /** Stable sort into the event order above. */
    void sortEvents();

    /** Writes the clip file (see AuditionClipFile.h) through a temporary file
        beside `file`, creating its folder; true when the whole file was
        written. */
    bool writeToFile (const juce::File& file) const;
};
