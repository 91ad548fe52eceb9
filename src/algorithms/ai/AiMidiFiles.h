#pragma once

// Reading sources and writing variants for the AI generators.
//
// Sources are read with JUCE's MidiFile into absolute ticks, without adding
// note-offs for notes left open (the encoders drop those). Variants are
// written at 480 ticks per quarter note with one tempo event of 120 beats per
// minute at tick 0, into a fresh file beside the chosen name that is then
// moved in (never over an existing file, see VariationFileWriter).

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace AiMidiFiles
{
constexpr int ticksPerQuarter = 480;

/** The longest source, in sixteenth-note steps, that a generator primes its
    network with (256 bars of 4/4): each step is one network run, so a far-off
    last event must not turn into millions of runs. */
constexpr int maxPrimerSteps = 4096;

/** Throws "source too long: <steps> sixteenth-note steps (at most 4096)". */
void checkPrimerLength (double steps);

/** Reads the file; throws std::runtime_error "Failed to read MIDI file: " +
    path when it cannot be opened or parsed. */
juce::MidiFile read (const juce::File& file);

/** Ticks per quarter note of a read file (its time format as it stands). */
int ticksPerQuarterOf (const juce::MidiFile& midi);

/** One event to write: a track, a tick and the message. */
struct Event
{
    int track = 0;
    int tick = 0;
    juce::MidiMessage message;
};

/** Builds `trackCount` tracks from the events (sorted by tick; at equal ticks
    meta events first, then other channel messages, note-offs, note-ons,
    each group in the order given), puts the tempo of 120 at tick 0 of track
    0 and writes the file as `midiFileType`. Throws std::runtime_error
    "Failed to write MIDI file: " + path on any failure. */
void write (const std::vector<Event>& events, int trackCount, int midiFileType, const juce::File& target,
            int ticksPerQuarterNote = ticksPerQuarter);

juce::MidiMessage noteOn (int channelIndex, int key, int tick);
juce::MidiMessage noteOff (int channelIndex, int key, int tick);
} // namespace AiMidiFiles
