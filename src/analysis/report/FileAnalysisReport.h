#pragma once

// The detailed description of one MIDI file that the analysis and hooks
// panels show and the MCP server's file analysis returns: format and tracks,
// the texts it carries, tempo and metre changes, note and velocity
// statistics, controllers, a melody scale with the notes foreign to it, the
// chord progression in Roman numerals matched against known progressions,
// and a 1/16 groove profile with swing, tightness and whether it loops.
//
// It reads and changes nothing. Pure functions on the caller's worker thread.
//
//     auto report = analyzeFileForReport (file);
//     if (report.valid) ... report.progression, report.knownProgression ...

#include "analysis/harmony/ChordFitData.h"
#include "analysis/harmony/MelodyScale.h"
#include "analysis/read/NoteList.h"
#include "analysis/rhythm/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

struct TempoChange
{
    std::int32_t bar = 1;   // 1-based, in bars of the file's first time signature
    double bpm = 120.0;
};

struct MeterChange
{
    std::int32_t bar = 1;
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
};

struct ProgramAssignment
{
    std::int32_t channel = 1;  // 1..16
    std::int32_t program = 0;
};

struct FileAnalysisResult
{
    bool loaded = false;                        // the file was read (a file without notes included)
    bool valid = false;                         // the file has at least one note
    std::int32_t ticksPerQuarter = 0;           // 0 for time-code files
    std::int32_t smfFormat = 1;
    double lengthSeconds = 0.0;
    double bars = 0.0;                          // to the last event, along the file's beats and metres
    std::int32_t lowestNote = 127, highestNote = 0;   // all note-ons of notes 0..127, drums included
    std::vector<TempoChange> tempoChanges;
    std::vector<MeterChange> timeSignatureChanges;
    std::int32_t noteCount = 0;
    std::array<std::int32_t, 12> pitchClassCounts {}; // channel 10 excluded
    std::int32_t minVelocity = 0, maxVelocity = 0;
    double averageVelocity = 0.0;
    std::array<std::int32_t, 16> velocityHistogram {};
    double polyphony = 0.0;                     // mean notes sounding while any sounds
    double notesPerBar = 0.0;
    double averageNoteBeats = 0.0;
    double restShare = 0.0;                     // 0..1: the tracks' rests over their summed spans
    double summedRestRatio = 0.0;               // all tracks' silence over the longest span; may pass 1
    juce::StringArray trackNames;               // one per track, empty when unnamed
    juce::StringArray instrumentNames;
    juce::StringArray markers;
    juce::StringArray texts;                    // at most 8, then "…"
    juce::StringArray lyrics;                   // at most 8, then "…"
    juce::StringArray cuePoints;                // at most 8, then "…"
    juce::String copyright;
    juce::String keySignature;
    bool hasSustain = false, hasModulation = false, hasExpression = false, hasPitchBend = false;
    std::int32_t sustainCount = 0, modulationCount = 0, expressionCount = 0, pitchBendCount = 0;
    std::vector<ProgramAssignment> programs;    // the first program of each channel, by channel
    bool hasHarmony = false;
    std::int32_t scaleRoot = 0;                 // pitch class of the melody scale's tonic
    juce::String scaleName;
    juce::String style;                         // "pop", "jazz" or "classical"
    juce::StringArray progression;              // Roman numerals, one per change (ChordProgression.h)
    juce::String knownProgression;              // "pop I-V-vi-IV" or empty
    std::array<bool, 12> foreignPitchClasses {};
    bool hasGroove = false;
    GrooveTemplate groove;                      // 1/16 profile at 480 ticks per quarter
    double grooveBars = 0.0;
    double swingPercent = 0.0;                  // 0..100
    double tightness = 0.0;                     // mean absolute offset, in sixteenths
    bool loops = false;                         // the last note ends on a bar line (within a 1/32)
    std::vector<NoteEvent> melodicNotes;        // off channel 10, by start then note
};

/** Reads the file (salvaging damaged ones, note-offs matched) and describes
    it; the default record (loaded and valid false) when it cannot be read. */
FileAnalysisResult analyzeFileForReport (const juce::File& file);

/** Describes a file already read (times in ticks, note-offs matched). The
    file on disk is opened again only for the format word of its header. */
FileAnalysisResult buildFileAnalysisResult (const juce::MidiFile& midiFile, const juce::File& file);

/** The numeral of a chord's root in the scale ("vi", "ii°", "III+"); a root
    a semitone off a step of the scale reads as that step with "b" or "#"
    ("bVII", "#IV"), and an unknown quality is marked "?" ("II?"). The root's
    note name only when neither neighbour is a step of the scale. */
juce::String romanNumeralForChord (const MidiAlgorithms::DetectedChord& chord, const MidiAlgorithms::MelodyScale& scale);

/** The first known progression of the style (pop for an unknown style) that
    the progression starts with, as the style, a blank and the pattern
    ("pop I-V-vi-IV"); empty when none matches. Suffixes such as "maj7" or
    "7b5" are ignored in the comparison, and so is case. */
juce::String matchKnownProgression (const juce::StringArray& progression, const juce::String& style,
                                    const MidiAlgorithms::MelodyScale& scale);

/** "Eb maj (3b)", "A min", "C# maj (7#)"; empty unless -7 <= n <= 7. */
juce::String keySignatureText (int sharpsOrFlats, bool major);
