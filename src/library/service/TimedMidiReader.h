#pragma once

// Reading a MIDI file for the library: cheap checks first, then a parse
// within an allowed time, then a check of the first event times.
//
//     if (hasMidiExtension (file))
//     {
//         auto read = readCheckedMidiFileWithTimeout (file, settings);
//         if (read.file != nullptr) ... // then LibraryScanner::validateEventTimes
//     }
//
// A file on a stalled network share, or one that makes the parser hang, must
// not hold a scan, and a file that is merely expensive must not be refused
// because the machine was busy. A read that could wait on the file system
// (a network or FUSE file system, bytes not in the page cache) is done on
// the reader pool (MidiReaderPool.h) while the calling thread waits; one
// that cannot (a local disk's file whose bytes are all cached, read with
// RWF_NOWAIT) is done on the calling thread. The file is read into memory
// once, its chunks walked there, and the parse, which only computes, runs on
// the calling thread. The read's allowed time (5 s, 10 s on a network file
// system) is counted in two ways, neither of which a stall of the whole
// process (a debugger, a suspended session, a loaded machine) uses up:
//   - work: the CPU time of the reading and the parse, which is linear in
//     the file's bytes; a large file is allowed more (workMsPerMiB for each
//     MiB, so every file within the size limit is read even on a machine
//     whose load stretches each thread's CPU time several times over). A
//     parse that has worked its allowance stops itself within a bounded
//     number of steps, with its memory freed. CPU time grows with the
//     machine's load, not only with the file, so such a refusal is not
//     remembered either (transient, overran): the next scan reads it again.
//   - waiting on what is outside the process: the wall-clock time a pool's
//     job spends in the file system, and time in the pool's queue while
//     every reader thread is stuck in such a wait. A read blocked in the
//     file system cannot be interrupted: it is left to the pool as stuck
//     and stops once its read returns. Such a refusal says nothing about
//     the file (transient).
// Waiting in the queue behind other reads, or for the memory budget
// (ReadMemoryBudget.h), counts in neither. What the scanner does with the
// file after the read keeps to an allowance of work of its own
// (describeAllowanceMs). A job given up as a reader took it does not open
// the file; a load that throws fails the read as an unparsable file would.
// A load seam (tests) reads and parses on the reader pool, as a stalled
// share would hold it there.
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
class ReadMemoryBudget;

/** Deadlines and seams of a timed read; the defaults are the real ones. */
struct TimedReadSettings
{
    int localTimeoutMs = 5000;
    int networkTimeoutMs = 10000;

    /** The work a file may take for each MiB of it, where that is more than
        the time-out: 50 s for a file at the size limit, several times what
        its read and description take on a loaded machine. */
    double workMsPerMiB = 1000.0;

    /** Empty: the mount's file-system type decides (platform NetworkPath). */
    std::function<bool (const juce::String& fullPath)> isNetworkPath;

    /** Monotonic milliseconds; empty: the steady clock. Times the waits on
        the file system and on a pool whose threads are all stuck. */
    std::function<double()> steadyClockMs;

    /** Milliseconds of work done by the calling thread; empty: its CPU time
        (platform ThreadCpuTime). Called on the reader thread for the parse
        and on the scanning thread for the analysis after it. */
    std::function<double()> workClockMs;

    /** Asked while a read waits (for memory, for its job): once it holds,
        the read gives up as soon as it can. Empty: never. */
    std::function<bool()> cancelled;

    /** Null: the process-wide readerPool(). */
    MidiReaderPool* pool = nullptr;

    /** Null: the process-wide readMemoryBudget(), through which the scanner
        admits each file before it reads it. */
    ReadMemoryBudget* memory = nullptr;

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
    unusableDivision,// its header's division times no event (0 ticks per quarter note or per frame)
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

    /** The failure says nothing certain about the file: the read waited
        out its time on the file system or the pool, was cancelled, worked
        past its allowance (the machine's load stretches CPU time), or the
        load gave up on its own (out of memory, say). Another try may well
        read it, so such a refusal is not remembered. */
    bool transient = false;

    /** Timed out because the work passed its allowance (workMs against
        allowedWorkMs), not because it waited. */
    bool overran = false;

    /** The work the read's job did (workClockMs on the reader thread) and
        the work it was allowed. */
    double workMs = 0.0;
    double allowedWorkMs = 0.0;
};

/** The time on the settings' clock (steadyClockMs, else the steady clock). */
double timedReadNowMs (const TimedReadSettings& settings);

/** The work the calling thread does from the meter's making on, on a work
    clock (empty: the thread's CPU time). Reading a thread's CPU time is a
    system call, and a scan asks about every file many times, so with the
    real clock hasReached reads it only once as much wall-clock time has
    passed as is asked about: a thread cannot have worked longer than
    that. Use it on the thread that made it. */
class WorkMeter
{
public:
    explicit WorkMeter (std::function<double()> workClock = {});

    double workMs() const;
    bool hasReached (double ms) const;

private:
    std::function<double()> clock;
    double startWork = 0.0;
    double startWall = 0.0;
};

/** Describing a file after its read (key, fingerprint, roles, Galaxy rows)
    is linear in its events, as the parse is, and costs a few times the
    parse. It may take this much work: the read's allowed time, or
    describeWorkPerParseWork times what the parse took, whichever is more.
    A file that parsed in time gets in however large; one whose description
    runs away from its parse (many tempo changes once made it quadratic) is
    stopped. */
inline constexpr double describeWorkPerParseWork = 4.0;
double describeAllowanceMs (const TimedMidiRead& read);

/** The allowed time for a path under the settings. */
int allowedReadTimeMs (const juce::String& fullPath, const TimedReadSettings& settings);

/** The work a read of a file of `fileBytes` may take: its allowed time, or
    workMsPerMiB for each MiB of it, whichever is more. */
double allowedReadWorkMs (const juce::String& fullPath, juce::int64 fileBytes, const TimedReadSettings& settings);

/** Parses the file on the reader pool within its allowed time. Returns the file, or
    null with error "Invalid MIDI file format", "File read timed out", or the
    system's words when the file could not be opened. */
std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error,
                                                         const TimedReadSettings& settings = {});

/** The scanner's read: the header walk and then the parse, both on the
    reader pool and both within one allowed time. `knownBytes` is the file's
    size when the caller has looked (the work allowed grows with it); else
    the size read decides the parse's allowance. */
TimedMidiRead readCheckedMidiFileWithTimeout (const juce::File& file, const TimedReadSettings& settings = {},
                                              juce::int64 knownBytes = -1);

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
    juce::int64 modifiedMs = 0;   // last-write time in ms since 1970, from the same look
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
        unusableDivision,   // "MThd" whose division times no event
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

/** The same walk over a whole file's bytes already in memory (the timed
    read reads a file once and walks what it read). Never unreadable. */
MidiHeaderCheck checkMidiHeaderOfBytes (const void* data, size_t size);

/** Largest file the scanner parses (50 MiB) and the smallest (a bare header). */
inline constexpr juce::int64 maxScannableMidiBytes = 52'428'800;
inline constexpr juce::int64 minScannableMidiBytes = 14;
} // namespace corvane
