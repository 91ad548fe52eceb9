#pragma once

// Which notes of a file are its drum notes: one rule for everything that
// treats drums apart from pitched notes (the drum map and every transform
// that carries it, the library's type of a file, the parts the MidiStack
// lets play on its Drums row).
//
// The rule, first match wins:
//   1. The notes on channel 10, where any note lies on it: the drum part of
//      a song, or the whole of a kit written where General MIDI puts drums.
//   2. Every note, when all of them lie on one other channel and that part
//      is drums: it plays as drums by the role rules (playsAsDrums), or the
//      file's name names drums and nothing pitched ("Kick Loop 124",
//      "Closed Hats 16", never "Kick Bass") and its notes could be a kit's
//      (at most ten distinct notes, all in the percussion key map 35..81).
//      A kick-only or snare-only loop on channel 1 has nothing else to tell
//      it from a bass line.
//   3. The notes of the one channel that plays as drums by the role rules,
//      when several channels hold notes, none of them 10, and exactly one
//      does: a song whose kit was written on channel 11.
//   4. None: a bass line, a piano part, a song without a drum part. The name
//      decides nothing where several parts play.
//
// Pure functions on the caller's data and thread.
//
//     const auto drums = findDrumNotes (sequence, 480, file.getFileName());
//     if (drums.everyNote)      // the file is drums alone
//     if (drums.contains (m))   // m is a note-on or note-off of a drum note

#include <juce_audio_basics/juce_audio_basics.h>

/** The drum notes of a file or sequence, as findDrumNotes found them. */
struct DrumNotes
{
    enum class Kind
    {
        none,       // no drums
        oneChannel, // the notes on `channel`
        everyNote   // every note, whatever its channel
    };

    Kind kind = Kind::none;
    int channel = 0;        // 1..16 with Kind::oneChannel
    bool everyNote = false; // every note of the file is a drum note (the file is drums alone)

    static DrumNotes none() noexcept { return {}; }
    static DrumNotes allNotes() noexcept { return { Kind::everyNote, 0, true }; }
    static DrumNotes onChannel (int channel, bool everyNoteIsOnIt) noexcept
    {
        return { Kind::oneChannel, channel, everyNoteIsOnIt };
    }

    bool any() const noexcept { return kind != Kind::none; }

    /** Whether the message is a note-on or note-off of a drum note. */
    bool contains (const juce::MidiMessage& message) const noexcept;

    /** Whether a note on this channel (1..16; 0 when not known) is a drum
        note. */
    bool containsNoteOnChannel (int channel) const noexcept;

    bool operator== (const DrumNotes& other) const noexcept
    {
        return kind == other.kind && channel == other.channel && everyNote == other.everyNote;
    }
};

/** The drum notes of a sequence (a file's tracks merged) whose times are
    ticks of `ticksPerQuarter` (0 or less reads as 480), by the rule above.
    `fileName` is the file's name or path (only its last part is read); an
    empty name lets the notes alone decide. */
DrumNotes findDrumNotes (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, const juce::String& fileName);

/** The same for every track of a file read in ticks (an SMPTE file's ticks
    read as 480 a quarter). */
DrumNotes findDrumNotes (const juce::MidiFile& file, const juce::String& fileName);

/** Whether the name names drums and nothing pitched: a whole word of it is a
    drum word ("kick", "hats", "perc", ...) and none a melodic one ("bass",
    "piano", ...). */
bool nameNamesOnlyDrums (const juce::String& fileName);
