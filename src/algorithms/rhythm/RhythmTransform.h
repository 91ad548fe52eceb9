#pragma once

// A drum MIDI file from disk to a written result: load and merge the source,
// apply a family pattern or run a rework, choose the drum part's channel and
// keep companion parts on theirs, split into tracks and write the file
// through a temporary file that replaces the target as a whole.
//
// Callers (the rhythm-transform algorithm and the rhythm transform panel)
// choose the output file. runRhythmTransform is synchronous, uses only its
// arguments and the read-only catalogues, and may run on any thread. Every
// failure is reported in the result, never thrown.

#include "algorithms/rhythm/RhythmFamily.h"
#include "algorithms/rhythm/RhythmRework.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"
#include "analysis/read/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A loaded drum file. */
struct RhythmSource
{
    juce::MidiMessageSequence sequence;   // all tracks merged, note pairs matched
    short timeFormat = 0;                 // above 0 ticks per quarter note, below 0 SMPTE
    std::optional<juce::MidiMessage> firstTempo;
    std::optional<juce::MidiMessage> firstTimeSignature;
    bool loaded = false;
    juce::String error;                   // why it was not read
};

/** What to do: a family pattern (when `pattern` is set) or a rework. */
struct RhythmTransformRequest
{
    const RhythmFamily* family = nullptr;
    const RhythmPattern* pattern = nullptr;
    const RhythmRework* rework = nullptr;
    bool keepGhosts = false;
    bool protectAccents = false;
    bool companions = false;        // add companion parts, and keep their channels free
    bool keepSourceBeat = false;
    int amount = 0;                 // the rework's amount
    bool companionsOnly = false;    // write only the companion parts
    int outputChannel = 10;         // requested channel of the drum part
};

struct RhythmTransformResult
{
    juce::File outputFile;          // empty unless written
    juce::String label;
    juce::String displayName;       // the pattern's or the rework's name
    juce::String error;             // empty, a status text or a failure text
    int status = RhythmTransformStatus::ok;
    int kept = 0;
    int added = 0;
    int removed = 0;
    std::vector<RhythmNoteMark> marks;
    juce::MidiMessageSequence sequence;   // re-channelled events before the split into tracks
    bool written = false;
};

RhythmSource loadRhythmSource (const juce::File& file);

/** All tracks' events in one sequence; events at one time keep track order. */
juce::MidiMessageSequence mergeTracksToSequence (const juce::MidiFile& file);

RhythmTransformResult runRhythmTransform (const RhythmSource& source, const RhythmTransformRequest& request,
                                          const juce::File& outputFile);

/** The pattern's or the rework's id, + "_companions" with companionsOnly. */
juce::String rhythmOutputLabel (const RhythmTransformRequest& request);

/** 10 for drum material (a note on channel 10, or drums in the type text),
    the most used channel for melodic types, else the most used channel only
    when `preferSourceChannel` is set. */
int chooseRhythmOutputChannel (const juce::MidiMessageSequence& sequence, const juce::String& typeText,
                               bool preferSourceChannel);

/** The channel with most note-ons (the lowest on a tie); 10 without notes. */
int mostUsedNoteChannel (const juce::MidiMessageSequence& sequence);

/** True when a ";"-separated token of the library type text is "drums" (ignoring case). */
bool typeTextHasDrums (const juce::String& typeText);

juce::String rhythmTransformErrorName (int status);

/** For each preview note, the kind of the mark at its time key, note and
    channel (ghost for unknown kinds), or -1. */
std::vector<int> markKindsForNotes (const std::vector<RhythmNoteMark>& marks,
                                    const std::vector<NotePattern::Note>& notes, int ticksPerQuarter);
