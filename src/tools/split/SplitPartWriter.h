#pragma once

// Writing the parts of a split as Standard MIDI Files, with a cache.
//
// Every part file's name carries a cache tag: a hash of the source's identity
// (library id, modification time, size) and of every split option. Repeating
// an identical split of an unchanged file gives the same names, finds the
// files on disk and writes nothing; any change to the source or the options
// gives new names. Nothing here deletes part files.
//
// A new file is written to "<name without .mid>.tmp-<32 hex digits>.mid" in
// the target folder, forced to disk and renamed over the final name, so a
// crash or a full disk never leaves a cut file under a final name; a failed
// write or rename removes the temporary file. Names are cut so that the
// temporary name too fits the 255 bytes a Linux file name may hold.
//
// Runs on the caller's thread; no state between calls.

#include "tools/split/SplitOptions.h"
#include "tools/split/SplitPart.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What identifies the version of a source file a split was made from. */
struct SplitSourceIdentity
{
    juce::int64 id = 0;                 // library id, or the negative stand-in of a file without one
    juce::int64 modificationTimeMs = 0; // ms since 1970-01-01 UTC; 0 when unreadable
    juce::int64 sizeBytes = 0;          // 0 when unreadable
};

/** One written (or reused) part file, in part order. */
struct SplitPartFile
{
    juce::String name;       // the part's display name
    int channel = 0;
    int lowestNote = 127;
    int highestNote = 0;
    int noteCount = 0;
    int trackIndex = 0;
    juce::String filePath;   // full path of the part file
};

/** id with the modification time of `source` in whole milliseconds and its
    size (0 and 0 when its attributes cannot be read). */
SplitSourceIdentity makeSplitSourceIdentity (juce::int64 id, const juce::File& source);

/** "db=<id>|mtime=<ms>|size=<bytes>|mode=<mode>|sourcePart=<n>|voiceCount=<n>
    |direction=<direction>|drumMap=<text>|remap=<text>" (one line). Every
    option is in it, also those the mode ignores. */
juce::String makeSplitCacheKey (const SplitSourceIdentity& identity, const SplitOptions& options);

/** The key's textHash64 as lower-case hexadecimal without leading zeros. */
juce::String makeSplitCacheTag (const SplitSourceIdentity& identity, const SplitOptions& options);

/** A-Z, a-z, 0-9, '-' and '_' kept, spaces to '_', the rest dropped, at
    most 80 characters; "part" when nothing is left. */
juce::String sanitizePartName (const juce::String& name);

/** A type-1 file with two tracks: the global events, then the part's events
    (without their track and instrument names), preceded by a track name and
    an instrument name of `name` at time 0 when it is not empty.

    timeFormat is the source file's, as juce::MidiFile::getTimeFormat gives
    it: ticks per quarter note when positive, SMPTE frames and ticks per
    frame when negative. The part's times are the source's ticks, so the
    file keeps that format; 0 (no valid format) writes 480. */
juce::MidiFile buildPartMidiFile (const SplitPart& part, const juce::String& name,
                                  const juce::MidiMessageSequence& globalEvents, int timeFormat);

/** The final file name of part `partIndex`:
    "<stem>_split_<mode>_p<index>_t<track + 1>c<channel>_<sanitised name>_<tag>.mid".
    An empty stem is "source"; a stem holding '/' keeps what follows the last
    one; the stem is cut on a whole character so the part's temporary name
    fits 255 bytes. */
juce::String splitPartFileName (const juce::String& stem, const SplitOptions& options, int partIndex,
                                const SplitPart& part, const juce::String& cacheTag);

/** Writes (or reuses) one file per part in `folder`, created with its
    parents, each in the source's `timeFormat` (see buildPartMidiFile: pass
    the source file's getTimeFormat(), not collectChannelParts's ticks per
    quarter, which is 480 for an SMPTE file). `maxParts` limits how many:
    negative, or not below the number of parts, means all. True when every
    part's file exists afterwards, with `filesOut` listing them; false with
    `errorOut` (may be null) set to "could not create transforms directory",
    "could not write temp file <path>" or "could not replace output <path>".
    Files of earlier parts stay when a later one fails. */
bool splitMidiFileToParts (const juce::File& folder, const juce::String& stem, const SplitSourceIdentity& identity,
                           const SplitOptions& options, const std::vector<SplitPart>& parts,
                           const juce::MidiMessageSequence& globalEvents, int timeFormat,
                           std::vector<SplitPartFile>& filesOut, juce::String* errorOut, int maxParts);
