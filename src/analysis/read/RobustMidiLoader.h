#pragma once

// The one way the system reads a Standard MIDI File from disk.
//
// loadMidiFileWithRecovery reads a file into a juce::MidiFile and, when the
// ordinary read fails, salvages the complete leading track chunks of a damaged
// file instead of giving up. peekMidiHeader is a cheap look at the header that
// lets thumbnail builders refuse huge, SMPTE or many-track files unparsed.
//
// All functions are stateless and reentrant: call them from any thread, each
// with its own MidiFile. Nothing throws; every outcome is in the result.
//
// The file's bytes (at most the first 200 MiB) are read into memory once and
// parsed there (MidiFileParser.h, which gives what juce::MidiFile::readFrom
// gives); the salvage works on the same bytes. Pairing note-offs with
// note-ons is linear in the number of events, so a file full of unterminated
// notes loads as fast as any other.
//
// A load can be stopped from another thread (MidiLoadStop): the library's
// timed read gives up on a file that takes too long and must get the
// memory of the parse back before its next file.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>

/** The outcome of one read of a MIDI file from disk. */
struct MidiLoadResult
{
    bool ok = false;                 // the MidiFile holds a parsed file
    bool opened = false;             // the file could be opened for reading
    bool salvaged = false;           // parsed only after cutting it back to its complete track chunks
    std::int32_t tracksLoaded = 0;   // tracks now in the MidiFile
    std::int32_t tracksDeclared = 0; // parsed track count, or on the salvage path the header's count (0 if no valid header)
    std::int32_t fileType = -1;      // SMF format 0, 1 or 2; -1 when nothing was parsed
    bool stopped = false;            // a MidiLoadStop ended the load early (ok is false)
};

/** Lets another thread stop a load in progress. The loader asks
    stopRequested between reads of the file's bytes, between tracks, every
    few thousand events and before each track's sort (sorting one track is
    the only step it cannot stop), and when it is true returns at once (ok
    false, stopped true) with everything it held freed and the MidiFile
    empty. */
class MidiLoadStop
{
public:
    virtual ~MidiLoadStop() = default;

    virtual bool stopRequested() noexcept = 0;

    /** Called once the file's bytes are in memory. From here to the return
        the load reads nothing from disk and so notices a stop within a
        bounded number of steps; before it a read from a stalled file system
        may block for any time. Returning false stops the load at once. */
    virtual bool startParsing() noexcept { return ! stopRequested(); }
};

/** The header fields that decide whether a file is worth parsing. Both
    numbers are 0 when ok is false. */
struct MidiHeaderPeek
{
    std::int32_t trackCount = 0;
    std::int32_t division = 0;       // ticks per quarter note
    bool ok = false;
};

/** Largest number of raw bytes the salvage path reads. */
inline constexpr std::int64_t maxSalvageBytes = 209'715'200;

/** Largest file (exclusive) that peekMidiHeader accepts. */
inline constexpr std::int64_t peekSizeLimit = 10'485'760;

/** Reads `file` into `midiFile`, which is replaced in every case (empty when
    ok is false). createMatchingNoteOffs is handed to the reader: when true,
    every note-on is paired with its note-off, and a note-off is added before a
    note-on that restarts a note still sounding. A division that cannot time
    events (0 ticks per quarter note, or SMPTE with 0 ticks per frame) fails
    like an unparsable file. Logs
    "Recovered k/n tracks: <path>" when the file had to be salvaged. `stop`
    (may be null) lets another thread end the load early. */
MidiLoadResult loadMidiFileWithRecovery (const juce::File& file, juce::MidiFile& midiFile, bool createMatchingNoteOffs,
                                         MidiLoadStop* stop = nullptr);

/** The same read of a file whose bytes the caller has read itself (at most
    maxSalvageBytes of them), as loadMidiFileWithRecovery reads them:
    `bytes` is parsed where it lies (the salvage may change it), startParsing
    of `stop` is asked first, and `pathForLog` names the file in the salvage's
    log line. opened is set. */
MidiLoadResult loadMidiBytesWithRecovery (juce::MemoryBlock& bytes, const juce::String& pathForLog,
                                          juce::MidiFile& midiFile, bool createMatchingNoteOffs,
                                          MidiLoadStop* stop = nullptr);

/** Accepts a file of 14 bytes up to (not including) 10 MiB that starts with
    "MThd", declares 1 to 64 tracks and a metrical, non-zero division. */
MidiHeaderPeek peekMidiHeader (const juce::File& file);

/** The text of a meta event (track and instrument names, markers, lyrics):
    its bytes as UTF-8 when they are well-formed UTF-8, otherwise one
    ISO 8859-1 character per byte (platform::ExternalText). Empty for anything
    that is not a meta event. */
juce::String stringFromBytesUtf8OrLatin1 (const juce::MidiMessage& metaEvent);
