/*
 * Builds the renderer's input and turns its MIDI output into values that compare and print well. A
 * test makes a clip, describes the transport at a quarter-note position, renders a block and
 * compares the result with a list written with on, off and programChange. Positions are in quarter
 * notes and event times in samples from the block's start, tied together by the fixed 48 kHz rate
 * and, for the beat helpers, 120 bpm. The caller owns the player, so one player can be given
 * several blocks in a row.
 */
#pragma once

// Small clips, transport positions and event lists for the row renderer's
// tests. Snapshots are 128 KB and players about 800 KB, so both live on the
// heap.

#include "midistack/ClipSnapshot.h"
#include "midistack/RowSnapshotPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace corvane::test::midistack
{
constexpr double sampleRate = 48000.0;
// 60 / 120 seconds per beat x 48000 samples per second. It does not hold for a position built with
// another tempo.
constexpr double samplesPerBeatAt120 = 24000.0;

struct NoteSpec
{
    double start = 0.0;
    double length = 1.0;
    int pitch = 60;
    int velocity = 100;
    int channel = 1;
};

/** An active clip of one stack cell with launch position 0 (take over now). */
inline std::unique_ptr<RowSnapshot> makeClip (uint64_t generation, uint64_t cellId, double loopLength,
                                              std::initializer_list<NoteSpec> notes)
{
    auto clip = std::make_unique<RowSnapshot>();
    // Runs before the fields are filled in, so the values set below are the ones that stay.
    makeClipSnapshot (*clip);
    clip->serial = generation;
    clip->cellId = cellId;
    clip->length = loopLength;
    for (const auto& n : notes)
        clip->notes[clip->noteCount++] = { n.start, n.length, n.pitch, n.velocity, n.channel, 0 };
    // noteCount is final only after the loop. An empty note list gives a clip marked as not
    // playable.
    clip->sourceNoteCount = clip->noteCount;
    clip->playable = clip->noteCount > 0 ? 1 : 0;
    return clip;
}

inline juce::AudioPlayHead::PositionInfo playingAt (double ppq, double bpm = 120.0, bool isPlaying = true)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setIsPlaying (isPlaying);
    position.setPpqPosition (ppq);
    position.setBpm (bpm);
    return position;
}

inline juce::AudioPlayHead::PositionInfo stoppedAt (double ppq) { return playingAt (ppq, 120.0, false); }

/** Samples of a block from `from` to `to` quarter notes at 120 bpm and 48 kHz. */
inline int samplesBetween (double from, double to) { return (int) std::lround ((to - from) * samplesPerBeatAt120); }

struct Event
{
    enum Kind { noteOn, noteOff, program, other };
    Kind kind = other;
    int sample = 0;
    int channel = 0;
    int number = 0;     // note or program
    int velocity = 0;

    bool operator== (const Event& e) const
    {
        return kind == e.kind && sample == e.sample && channel == e.channel && number == e.number && velocity == e.velocity;
    }
};

// Lets a failed comparison print events as text. The kind is the index into names, so the names
// must follow the order of the enum.
inline std::ostream& operator<< (std::ostream& os, const Event& e)
{
    const char* names[] = { "on", "off", "program", "other" };
    return os << names[e.kind] << "@" << e.sample << " ch" << e.channel << " #" << e.number << " v" << e.velocity;
}

inline Event on (int sample, int note, int velocity = 100, int channel = 1) { return { Event::noteOn, sample, channel, note, velocity }; }
// Velocity is 0 here and in eventsOf for note-offs, so release velocity plays no part in a
// comparison.
inline Event off (int sample, int note, int channel = 1) { return { Event::noteOff, sample, channel, note, 0 }; }
inline Event programChange (int sample, int program, int channel) { return { Event::program, sample, channel, program, 0 }; }

inline std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto metadata : buffer)
    {
        const auto m = metadata.getMessage();
        Event e;
        e.sample = metadata.samplePosition;
        e.channel = m.getChannel();
        // The new value is complete before it replaces e, so it can read the sample and channel
        // just stored. Messages of other types keep those two and stay of kind other, with number
        // and velocity 0.
        if (m.isNoteOn())
            e = { Event::noteOn, e.sample, e.channel, m.getNoteNumber(), m.getVelocity() };
        else if (m.isNoteOff())
            e = { Event::noteOff, e.sample, e.channel, m.getNoteNumber(), 0 };
        else if (m.isProgramChange())
            e = { Event::program, e.sample, e.channel, m.getProgramChangeNumber(), 0 };
        events.push_back (e);
    }
    return events;
}

/** Renders one block and returns its events. */
inline std::vector<Event> render (RowSnapshotPlayer& player, const RowSnapshot& snapshot,
                                  const juce::AudioPlayHead::PositionInfo& position, int blockLength,
                                  TransportDomain domain = TransportDomain::host, bool bitwig = false)
{
    // A fresh buffer for each call, so the list holds this block's events alone.
    juce::MidiBuffer out;
    player.renderBlock (snapshot, position, blockLength, sampleRate, out, bitwig, domain);
    return eventsOf (out);
}
} // namespace corvane::test::midistack
