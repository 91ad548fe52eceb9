#pragma once

// What the CorvaneMCP tools that read and write MIDI files share: the
// acceptance test for an input file, the preparation of an output folder,
// the content hash by which outputs are named and compared, and the cleaning
// of a file-name stem. Nothing here throws or logs; any thread.

#include <juce_core/juce_core.h>

namespace corvane::mcp
{
/** Largest MIDI file a tool accepts, inclusive. */
constexpr juce::int64 maxMidiInputBytes = 5'242'880;

/** An existing .mid/.midi/.kar file (any case) of 1 byte to 5 MiB that parses
    as a Standard MIDI File (a track-by-track recovery counts). On false,
    reason says why. */
bool validateSeedFile (const juce::File& file, juce::String& reason);

/** Checks, creates and resolves (links followed) a client's output folder and
    proves it writable with a probe file. On false, error holds the message,
    quoting outDir as given. */
bool prepareOutDir (const juce::String& outDir, juce::File& dir, juce::String& error);

/** 64-bit FNV-1a over the file's bytes as 16 lower-case hex digits; empty when
    the file cannot be opened or a read fails. */
juce::String hashFileContents (const juce::File& file);

/** The same hash over the text's UTF-8 bytes. */
juce::String hashText (const juce::String& text);

/** Both readable and byte for byte the same. */
bool filesIdentical (const juce::File& a, const juce::File& b);

/** ASCII letters, digits, '-' and '_' of the text, at most 24; "seed" when
    none is left. */
juce::String sanitiseNameStem (const juce::String& text);
} // namespace corvane::mcp
