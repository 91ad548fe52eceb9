#pragma once

// Drum mappings: rows that translate the notes of a drum part from one kit
// layout (the source) to another (the target), their CSV file, and the parsed
// form that the transforms apply.
//
// A mapping file is UTF-8 text: five comment lines, an empty line, then one
// row per line with seven comma-separated fields and no quoting:
//
//     # Corvane Drum Mapping v1.0
//     # Created: 15 Dec 2026 2:07:25pm
//     # Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment
//     # Duplicate sources with different targets = 1:n mapping (one triggers multiple)
//     # Multiple sources with same target = n:1 mapping (many to one)
//
//     36,C1,Kick,38,D1,Snare,
//
// A source may appear in several rows (it then plays several targets, in row
// order) and several sources may share a target. A target of -1 marks an
// unmapped source. The name columns are written for people and ignored when
// read.
//
// DrumMapData is made once by makeDrumMapData and then only read: holders
// share it through its shared pointer, from any thread. Every function here
// is pure.

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

/** One mapping row. */
struct DrumMapRow
{
    int sourceNote = 0;    // 0..127 for rows read from a file
    juce::String sourceInst;
    int targetNote = -1;   // 0..127, or -1 for an unmapped source
    juce::String targetInst;
    juce::String comment;
};

/** Source note to its distinct target notes, in the order of their first row. */
using DrumMapLookup = std::map<int, std::vector<int>>;

namespace DrumMapProcessor
{
struct DrumMapData
{
    using Ptr = std::shared_ptr<const DrumMapData>;

    std::vector<DrumMapRow> rows; // file order, unmapped rows included
    DrumMapLookup lookup;         // buildLookup (rows)
};

/** The outcome of validateMapping. */
struct ValidationResult
{
    bool hasErrors = false;
    int errorCount = 0;        // rows with a source note outside 0..127
    int warningCount = 0;      // no check counts as a warning
    juce::StringArray messages;
    juce::String summary = "Valid";
};

/** The rows of a mapping file's text. Lines are numbered from 1 across the
    whole text (LF, CR LF or CR ends a line). Comment lines ("#" first) and
    blank lines are skipped anywhere; a line with fewer than seven fields or
    a source note outside 0..127 is left out, and when `errors` is given one
    message per such line is appended to it. A target outside 0..127 reads
    as unmapped. */
std::vector<DrumMapRow> parseMappingCsv (const juce::String& text, juce::StringArray* errors = nullptr);

/** parseMappingCsv of a mapping file on disk. Its bytes become text through
    platform::ExternalText, so a file saved in a legacy code page keeps its
    instrument names as Latin-1; a file that cannot be read has no rows. */
std::vector<DrumMapRow> readMappingFile (const juce::File& file, juce::StringArray* errors = nullptr);

/** The text of a mapping file for the rows, header included, each line
    ending in lineEnd. Fields cannot be quoted, so commas and line breaks
    inside the texts are written as spaces. Linear in the rows. */
juce::String writeMappingCsv (const std::vector<DrumMapRow>& rows, const char* lineEnd = "\n");

/** Each source note's distinct targets in 0..127, in row order. Sources
    without such a target get no entry. */
DrumMapLookup buildLookup (const std::vector<DrumMapRow>& rows);

/** A shared mapping holding a copy of the rows and their lookup. */
DrumMapData::Ptr makeDrumMapData (const std::vector<DrumMapRow>& rows);

/** Rows with invalid source notes are errors; sources with several targets
    and targets with several sources are reported as information. */
ValidationResult validateMapping (const std::vector<DrumMapRow>& rows);
} // namespace DrumMapProcessor

/** The name written in the file's name columns: pitch class with sharps and
    octave note / 12 - 2 ("C-2" for 0, "C1" for 36, "G8" for 127); any other
    value as its decimal number ("-1" for an unmapped target). */
juce::String drumMapNoteName (int note);

/** The General MIDI percussion name of notes 35..81 ("Acoustic Bass Drum"
    ... "Open Triangle"); empty for every other value. */
juce::String gmDrumNameForNote (int note);

/** The same name under the name the processor's features use (drum lanes,
    generated file names). The table is a constant array: any thread. */
inline juce::String gmDrumName (int note) { return gmDrumNameForNote (note); }
