#pragma once

// Cutting a Standard MIDI File into the parts the Split tool offers, and the
// small MIDI helpers that name parts and sort events:
//
//  - collectChannelParts: one part per (track, channel) that plays notes,
//    plus the file's global events (system exclusive, tempo, metre, key,
//    markers and texts) that belong to no part;
//  - splitDrumLanes: one lane per note number of a part;
//  - splitByVoice: voices by position in the chord (a chord is the notes
//    starting within a sixty-fourth note of its first note);
//  - splitByPitchRanges: voices by pitch band.
//
// Only parts, lanes and voices that sound (noteCount above 0) are returned;
// their events are sorted and their note-offs matched. Everything is a pure
// function of its arguments: no state, no I/O, any thread. Times are ticks
// of the source file.

#include "tools/split/SplitPart.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

/** Gives a drum note's name; an empty text when it has none. */
using SplitNoteNamer = std::function<juce::String (int note)>;

/** The parts of `file`, ordered by track, then channel. `globalEventsOut`
    is replaced by the file's global events (every track's, in time order);
    `ticksPerQuarterOut` gets the file's time format when it is positive,
    else 480: the base of splitByVoice's chord window. An SMPTE file's ticks
    are not quarter-note ticks, so its part files take the file's own
    getTimeFormat() (see splitMidiFileToParts). Parts are named by
    partDisplayName; when two or more tracks play on one channel their names
    end in " (Track n)", n 1-based. */
std::vector<SplitPart> collectChannelParts (const juce::MidiFile& file, juce::MidiMessageSequence& globalEventsOut,
                                            int& ticksPerQuarterOut);

/** One lane per note number that sounds in `source`, in ascending note
    order. A lane keeps its notes on their channel and gets a copy of every
    event of the source that is not a note. Named by `namer` when it gives a
    text (it may be empty), else by noteNameWithOctave. */
std::vector<SplitPart> splitDrumLanes (const SplitPart& source, const SplitNoteNamer& namer);

/** boundaries.size() + 1 bands, lowest first; each boundary is the top note
    of its band. Band i's notes move to channel i + 1, skipping channel 10
    (the drum kit's: band 10 plays on 11 and so on); every other event is
    copied into every band (moved to the band's channel when it has one).
    There are at most 15 bands, one per channel: only the first 14
    boundaries count, and every note above the fourteenth is in band 15. */
std::vector<SplitPart> splitByPitchRanges (const SplitPart& source, const std::vector<int>& boundaries);

/** voiceCount (clamped to 1..5) voices by chord position, lowest first.
    direction 0 fills from the bottom (notes above the top voice share it);
    any other value fills from the top (notes below the bottom voice share
    it). Voice v's notes move to channel v + 1; every other event is copied
    into every voice. */
std::vector<SplitPart> splitByVoice (const SplitPart& source, int voiceCount, int direction, int ticksPerQuarter);

/** A channel part's name: the General MIDI instrument of `program` when it
    is 0..127 (even on channel 10); else `customName` when not empty; else
    "Drums" on channel 10; else "Ch " and the channel. */
juce::String partDisplayName (int channel, int program, const juce::String& customName);

/** Sharp note name with octave, note / 12 - 2: 60 -> "C3", 36 -> "C1". A
    note outside 0..127 gives its number alone. */
juce::String noteNameWithOctave (int note);

/** "C3-G3"; "-" when highest is below lowest. */
juce::String noteRangeText (int lowestNote, int highestNote);

/** Note on or off, controller, program change, pitch wheel, polyphonic
    aftertouch, channel pressure. */
bool isChannelMessage (const juce::MidiMessage& message);

/** System exclusive, and the meta events text (1), copyright (2), marker (6),
    cue point (7), end of track (0x2F), tempo (0x51), time signature (0x58)
    and key signature (0x59). */
bool isGlobalMidiEvent (const juce::MidiMessage& message);

/** The text of the first non-empty track-name meta event: UTF-8 when its
    bytes are, else one Latin-1 character per byte. Empty for null or when
    there is none. */
juce::String firstTrackName (const juce::MidiMessageSequence* track);
