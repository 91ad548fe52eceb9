#pragma once

// Reading a MIDI file for the library: cheap checks first, then a parse with
// a deadline, then a check of the first event times.
//
//     if (hasMidiExtension (file))
//     {
//         auto read = readCheckedMidiFileWithTimeout (file, settings);
//         if (read.file != nullptr) ... // then LibraryScanner::validateEventTimes
//     }
//
// A file on a stalled network share, or one that makes the parser hang, must
// not hold a scan: the header walk and the parse run on the reader pool
// (MidiReaderPool.h) while the calling thread waits until the deadline (5 s,
// 10 s on a network file system). Waiting in the pool's queue counts against
// the deadline. A read that overruns is stopped: a parse is stopped within a
// bounded number of steps and the waiter returns only once its memory is
// free, so a scan of many huge files holds at most one parse per reader; a
// read blocked in the file system cannot be interrupted, is left to the pool
// as stuck and stops before parsing once its read returns. A job given up
// as a reader took it does not open the file; a load that throws fails the
// read as an unparsable file would.
//
// All functions are safe on any thread and never throw.

#include "analysis/read/RobustMidiLoader.h"
#include "library/service/MidiReaderPool.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace corvane
{
/** Deadlines and seams of a timed read; the defaults are the real ones. */
struct TimedReadSettings
{
    int localTimeoutMs = 5000;
    int networkTimeoutMs = 10000;

    /** Empty: the mount's file-system type decides (platform NetworkPath). */
    std::function<bool (const juce::String& fullPath)> isNetworkPath;

    /** Monotonic milliseconds; empty: the steady clock. */
    std::function<double()> steadyClockMs;

    /** Null: the process-wide readerPool(). */
    MidiReaderPool* pool = nullptr;

    /** Empty: loadMidiFileWithRecovery (matching note-offs on). Tests put a
        read here that hangs the way a stalled share does, or pass the stop
        on to the loader. */
    std::function<bool (const juce::File&, juce::MidiFile&, MidiLoadStop& stop)> load;

    /** Empty in use. Tests: called on the reader thread as a read's job
        begins, before it looks at its stop or its file, to hold a job that
        has started. */
    std::function<void()> jobStarted;
};

/** Why a checked read gave no file. */
enum class TimedReadFailure
{
    none,
    invalidHeader,   // the chunk walk refused the file
    truncated,       // it starts with "MThd" but ends inside its header or a track
    unreadable,      // the system refused to open or read it (systemError says why)
    parseFailed,     // "Invalid MIDI file format"
    timedOut         // "File read timed out" (during the header walk or the parse)
};

struct TimedMidiRead
{
    std::unique_ptr<juce::MidiFile> file;   // null unless failure is none
    TimedReadFailure failure = TimedReadFailure::none;
    juce::String error;                     // empty, or the failure's text
    int systemError = 0;                    // unreadable: the errno (ENOENT: the file is gone)

    /** The file was parsed whole, without salvage, by the built-in reader:
        it holds exactly what a plain parse of the file with matched
        note-offs gives, so later analysis may use it instead of parsing the
        file again. False for a salvaged file and for a load seam's read. */
    bool wholeFileParse = false;

    /** The failure says nothing about the file: the read ran out of time, or
        the load gave up on its own (out of memory, say). Another try may
        well read it, so such a refusal is not remembered. */
    bool transient = false;

    /** When the read had to be done, on the settings' clock (timedReadNowMs).
        What the scanner does with the file afterwards keeps to the same
        deadline: one file may not hold a scan longer, whatever it costs. */
    double deadlineMs = 0.0;
};

/** The time on the settings' clock (steadyClockMs, else the steady clock). */
double timedReadNowMs (const TimedReadSettings& settings);

/** The allowed time for a path under the settings. */
int allowedReadTimeMs (const juce::String& fullPath, const TimedReadSettings& settings);

/** Parses the file on the reader pool with a deadline. Returns the file, or
    null with error "Invalid MIDI file format", "File read timed out", or the
    system's words when the file could not be opened. */
std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error,
                                                         const TimedReadSettings& settings = {});

/** The scanner's read: the header walk and then the parse, both on the
    reader pool and both within one deadline. */
TimedMidiRead readCheckedMidiFileWithTimeout (const juce::File& file, const TimedReadSettings& settings = {});

/** What the name and the file system say about a file before it is opened. */
struct MidiFileNameCheck
{
    enum class Verdict
    {
        ok,
        notMidiName,        // the extension is not a MIDI one
        unreadable,         // the system could not tell (systemError; ENOENT: the file is gone)
        notRegularFile,     // a folder, FIFO or device behind a MIDI name
        tooSmall,           // under 14 bytes: the header walk tells a cut file from another
        tooLarge            // over 52,428,800 bytes
    };

    Verdict verdict = Verdict::ok;
    int systemError = 0;
    juce::int64 size = 0;
};

/** Judges the name (on its bytes) and a stat of the path; nothing is opened,
    so a FIFO or device with a MIDI name is refused without blocking. */
MidiFileNameCheck checkMidiFileName (const juce::File& file);

/** The name ends in ".mid", ".midi", ".smf" or ".kar" (any letter case), and
    the path names a regular file of 14 to 52,428,800 bytes. */
bool hasMidiExtension (const juce::File& file);

/** What the chunk walk found. */
struct MidiHeaderCheck
{
    enum class Verdict
    {
        valid,
        invalid,            // not a Standard MIDI File's chunk layout
        truncated,          // "MThd", but the file ends inside its header or a track
        unreadable          // could not be opened or read (systemError)
    };

    Verdict verdict = Verdict::invalid;
    int systemError = 0;
};

/** Walks the chunk structure: "MThd" with length 6, then "MTrk" chunks whose
    lengths fit the file; a file ending, or a non-"MTrk" chunk after at least
    one track, ends the walk successfully. Opens the file without blocking and
    refuses anything that is not a regular file. Reads on the calling thread:
    the scanner calls it through readCheckedMidiFileWithTimeout. */
MidiHeaderCheck checkMidiHeader (const juce::File& file);
bool hasMidiHeader (const juce::File& file);

/** Largest file the scanner parses (50 MiB) and the smallest (a bare header). */
inline constexpr juce::int64 maxScannableMidiBytes = 52'428'800;
inline constexpr juce::int64 minScannableMidiBytes = 14;
} // namespace corvane
