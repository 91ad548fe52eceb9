#include "library/service/TimedMidiReader.h"

#include "analysis/read/MidiNumbers.h"
#include "analysis/read/RobustMidiLoader.h"
#include "library/service/MidiFileWalk.h"
#include "platform/files/NetworkPath.h"
#include "platform/SystemError.h"
#include "platform/ThreadCpuTime.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace corvane
{
namespace
{
constexpr const char* parseFailedText = "Invalid MIDI file format";
constexpr const char* timedOutText = "File read timed out";

/** The read's failure for a header walk that refused the file. */
TimedReadFailure failureOfHeader (MidiHeaderCheck::Verdict verdict)
{
    switch (verdict)
    {
        case MidiHeaderCheck::Verdict::truncated:        return TimedReadFailure::truncated;
        case MidiHeaderCheck::Verdict::unusableDivision: return TimedReadFailure::unusableDivision;
        case MidiHeaderCheck::Verdict::unreadable:       return TimedReadFailure::unreadable;
        case MidiHeaderCheck::Verdict::valid:
        case MidiHeaderCheck::Verdict::invalid:          break;
    }
    return TimedReadFailure::invalidHeader;
}

double steadyNowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}

/** Shared by one waiter and its job. The job writes the result fields and
    then sets done (release); the waiter reads them only after it has seen
    done (acquire), and never after it gave up.

    Work: the job counts its own CPU time (the settings' work clock, read on
    the reader thread only) from its start, and once it has worked its
    allowed time every stopRequested says stop: the loader then returns
    within a bounded number of steps with its memory freed, and the job
    reports the read as overrun.

    Giving up: the waiter gives up only on waits (the file system, a pool
    with no free thread) and on cancel, and then sets stop. A job that has
    begun parsing (its bytes are in memory, so it only computes) notices
    within a bounded number of steps, and the waiter waits for that: the
    memory of the parse is free before the waiter's caller goes on to its
    next file, and no parse outlives its waiter. A job still reading from
    the file system may block there for any time; it is left to the pool as
    a stuck read, and stops before parsing once its read returns. */
struct ReadState final : MidiLoadStop
{
    ReadState (double allowedWork, std::function<double()> clock)
        : allowedWorkMs (allowedWork), workClock (std::move (clock)) {}

    std::atomic<bool> done { false };
    std::unique_ptr<juce::MidiFile> file;
    juce::MemoryBlock bytes;        // the reader's own read: the file, walked, for the caller to parse
    bool bytesToParse = false;
    TimedReadFailure failure = TimedReadFailure::none;
    int systemError = 0;
    bool wholeFileParse = false;
    bool loadThrew = false;

    // The job's work, on the reader thread only until done.
    const double allowedWorkMs;
    const std::function<double()> workClock;   // empty: the thread's CPU time
    std::optional<WorkMeter> work;
    double workMs = 0.0;
    bool overran = false;

    std::atomic<bool> stop { false };

    // What the job is doing, for the waiter to tell which wait it is in.
    std::atomic<bool> started { false };
    std::atomic<bool> parsingNow { false };

    // Wakes a sleeping waiter at once instead of at its next poll. The job
    // signals only when the waiter said, under the lock, that it sleeps.
    std::mutex lock;
    std::condition_variable finished;
    bool waiterSleeps = false;
    bool parsing = false;       // guarded by lock

    /** On the reader thread, as the job begins. */
    void startWork()
    {
        work.emplace (workClock);
    }

    /** Whether the job has worked its allowed time; once it has, the read is
        overrun for good. */
    bool workedOut() noexcept
    {
        if (! overran && work && work->hasReached (allowedWorkMs))
        {
            overran = true;
            workMs = work->workMs();   // what it had worked when it was stopped
        }
        return overran;
    }

    void markDone()
    {
        if (work)
            workMs = juce::jmax (workMs, work->workMs());
        overran = overran || workMs >= allowedWorkMs;
        done.store (true, std::memory_order_release);
        bool wake = false;
        {
            const std::lock_guard<std::mutex> guard (lock);
            wake = waiterSleeps;
        }
        if (wake)
            finished.notify_one();
    }

    bool stopRequested() noexcept override { return stop.load (std::memory_order_acquire) || workedOut(); }

    bool startParsing() noexcept override
    {
        const std::lock_guard<std::mutex> guard (lock);
        parsing = ! stop.load (std::memory_order_acquire) && ! workedOut();
        parsingNow.store (parsing, std::memory_order_release);
        return parsing;
    }

    /** Called by the job when the load has returned. A file parsed after all
        while the waiter gave up is freed here, before the waiter goes on.
        True when the waiter has given up. */
    bool parsingEnded (std::unique_ptr<juce::MidiFile>& parsed)
    {
        bool wake = false, stopped = false;
        {
            const std::lock_guard<std::mutex> guard (lock);
            stopped = stop.load (std::memory_order_acquire);
            if (stopped)
                parsed.reset();
            parsing = false;
            parsingNow.store (false, std::memory_order_release);
            wake = waiterSleeps;
        }
        if (wake)
            finished.notify_one();
        return stopped;
    }

    /** Sleeps until done or for at most ms. */
    void sleepUnlessDone (int ms)
    {
        std::unique_lock<std::mutex> guard (lock);
        waiterSleeps = true;
        finished.wait_for (guard, std::chrono::milliseconds (ms), [this] { return done.load (std::memory_order_acquire); });
        waiterSleeps = false;
    }

    /** Asks the job to stop. When it is parsing, waits until its load has
        returned (a bounded number of steps) and gives true; false when the
        job has not started parsing and may be blocked in the file system. */
    bool stopAndWaitForParse()
    {
        std::unique_lock<std::mutex> guard (lock);
        stop.store (true, std::memory_order_release);
        if (! parsing)
            return false;
        waiterSleeps = true;
        finished.wait (guard, [this] { return ! parsing; });
        waiterSleeps = false;
        return true;
    }
};

/** Ends the job's parse when it goes out of scope, however the load ended
    (a load may throw, out of memory say): the waiter that gave up waits
    for exactly this, and would otherwise wait forever. `stopped` is set to
    whether the waiter has given up. */
class ParseEnd
{
public:
    ParseEnd (ReadState& s, std::unique_ptr<juce::MidiFile>& p, bool& stoppedOut) : state (s), parsed (p), stopped (stoppedOut) {}
    ~ParseEnd() { stopped = state.parsingEnded (parsed); }

    ParseEnd (const ParseEnd&) = delete;
    ParseEnd& operator= (const ParseEnd&) = delete;

private:
    ReadState& state;
    std::unique_ptr<juce::MidiFile>& parsed;
    bool& stopped;
};

/** Most reads take well under a millisecond: the waiter first looks for the
    result for this long, yielding to other threads, because being woken
    takes longer than such a read. The waits are timed all the same. */
constexpr double waiterSpinMs = 0.3;

/** The waiter sleeps at most 20 ms between looks; the most of a gap between
    two looks that counts as waiting. */
constexpr double longestCountedLookMs = 25.0;

/** After a failed parse: the errno when the file can no longer be opened (it
    was removed or its permissions changed since it was listed), else 0 and
    the failure is the content's. */
int systemCauseOfFailedRead (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close (fd);
    return 0;
}

/** An open file, closed when it goes. */
struct OpenedFile
{
    int fd = -1;
    juce::int64 size = 0;

    OpenedFile() = default;
    OpenedFile (const OpenedFile&) = delete;
    OpenedFile& operator= (const OpenedFile&) = delete;
    ~OpenedFile()
    {
        if (fd >= 0)
            ::close (fd);
    }
};

/** Opens the file for reading without blocking (a FIFO or device behind a
    MIDI name must not block the open) and learns its size: valid for a
    regular file, invalid for anything else, unreadable with the system's
    error. */
MidiHeaderCheck openRegularFile (const juce::File& file, OpenedFile& opened)
{
    using Verdict = MidiHeaderCheck::Verdict;
    opened.fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened.fd < 0)
        return { Verdict::unreadable, errno };

    struct stat info {};
    if (::fstat (opened.fd, &info) != 0)
        return { Verdict::unreadable, errno };
    if (! S_ISREG (info.st_mode))
        return { Verdict::invalid, 0 };
    opened.size = (juce::int64) info.st_size;
    return { Verdict::valid, 0 };
}

/** The file's bytes, at most maxSalvageBytes of them, read in slices with a
    look at the stop between them: valid when read, invalid when the path is
    not a regular file, unreadable with the system's error. Opens without
    blocking, so a FIFO or device behind a MIDI name is refused. */
MidiHeaderCheck readWholeFile (const juce::File& file, juce::MemoryBlock& bytes, MidiLoadStop& stop, bool& stopped)
{
    using Verdict = MidiHeaderCheck::Verdict;
    stopped = false;
    OpenedFile opened;
    if (const auto check = openRegularFile (file, opened); check.verdict != Verdict::valid)
        return check;
    const int fd = opened.fd;

    constexpr size_t slice = 1 << 20;
    const auto limit = (size_t) maxSalvageBytes;
    bytes.setSize (juce::jmin ((size_t) juce::jmax ((juce::int64) 0, opened.size), limit));
    size_t filled = 0;
    while (filled < limit)
    {
        if (stop.stopRequested())
        {
            stopped = true;
            return { Verdict::valid, 0 };
        }

        // The size known at the start is all there is, unless the file grew:
        // a small read tells, without a slice of memory for nothing.
        char probe[4096];
        const bool atKnownEnd = filled == bytes.getSize();
        auto* into = atKnownEnd ? probe : static_cast<char*> (bytes.getData()) + filled;
        const auto wanted = atKnownEnd ? juce::jmin (sizeof (probe), limit - filled) : juce::jmin (slice, bytes.getSize() - filled);
        const auto got = ::read (fd, into, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { Verdict::unreadable, errno };
        if (got == 0)
            break;
        if (atKnownEnd)
        {
            bytes.setSize (juce::jmin (limit, filled + slice));
            std::memcpy (static_cast<char*> (bytes.getData()) + filled, probe, (size_t) got);
        }
        filled += (size_t) got;
    }
    bytes.setSize (filled);
    return { Verdict::valid, 0 };
}

/** The parse of the bytes the reader read, on the calling thread: it only
    computes, so the thread that waited for the bytes parses them itself
    rather than wait once more, and times it by its own work, the reader's
    added. The read's work stops it as it stops the reader's, and so does
    the caller's cancel; either way its memory is free on return. */
TimedMidiRead parseOnCaller (const juce::File& file, juce::MemoryBlock& bytes, double workSoFarMs,
                             const TimedReadSettings& settings, TimedMidiRead result)
{
    struct CallerParse final : MidiLoadStop
    {
        CallerParse (const TimedReadSettings& s, double allowed) : settings (s), meter (s.workClockMs), allowedMs (allowed) {}

        bool stopRequested() noexcept override
        {
            cancelled = cancelled || (settings.cancelled && settings.cancelled());
            overran = overran || meter.hasReached (allowedMs);
            return cancelled || overran;
        }

        const TimedReadSettings& settings;
        const WorkMeter meter;
        const double allowedMs;
        bool cancelled = false, overran = false;
    };

    // The bytes are known now: the parse may take what their size allows.
    result.allowedWorkMs = juce::jmax (result.allowedWorkMs,
                                       allowedReadWorkMs (file.getFullPathName(), (juce::int64) bytes.getSize(), settings));
    CallerParse parse (settings, result.allowedWorkMs - workSoFarMs);
    auto midi = std::make_unique<juce::MidiFile>();
    bool ok = false, threw = false;
    try
    {
        const auto loaded = loadMidiBytesWithRecovery (bytes, file.getFullPathName(), *midi, true, &parse);
        ok = loaded.ok;
        result.wholeFileParse = loaded.ok && ! loaded.salvaged;
    }
    catch (...)
    {
        threw = true;   // out of memory, say: says nothing about the file
    }
    bytes.reset();

    result.workMs = workSoFarMs + parse.meter.workMs();
    // As on the reader, the work is tested before the result.
    if (parse.cancelled || (! threw && (parse.overran || result.workMs >= result.allowedWorkMs)))
    {
        result.failure = TimedReadFailure::timedOut;
        result.transient = true;
        result.overran = ! parse.cancelled;
        result.error = timedOutText;
        result.wholeFileParse = false;
        return result;
    }
    if (! ok)
    {
        result.failure = TimedReadFailure::parseFailed;
        result.transient = threw;
        result.error = parseFailedText;
        result.wholeFileParse = false;
        return result;
    }
    result.file = std::move (midi);
    return result;
}

/** The file read on the calling thread, when that read cannot wait on
    anything: a local file system the kernel serves itself (no network, no
    FUSE daemon), every byte already in the page cache (preadv2 with
    RWF_NOWAIT refuses any read that would wait for the disk) or in memory
    anyway (tmpfs). Then there is
    nothing for the reader pool to guard against, and handing the read over
    would only cost two thread switches a file. False when the read could
    wait, or anything else is unusual: the reader pool then reads the file. */
bool readCachedOnCaller (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (! platform::NetworkPath::isKernelLocalPath (file.getFullPathName()))
        return false;
    // A file system in memory has no disk to wait for (and refuses
    // RWF_NOWAIT).
    const int flags = platform::NetworkPath::isMemoryPath (file.getFullPathName()) ? 0 : RWF_NOWAIT;

    OpenedFile opened;
    if (openRegularFile (file, opened).verdict != MidiHeaderCheck::Verdict::valid || opened.size <= 0
        || opened.size > maxScannableMidiBytes)
        return false;
    const int fd = opened.fd;

    bytes.setSize ((size_t) opened.size);
    size_t filled = 0;
    for (;;)
    {
        char probe[1];
        const bool atKnownEnd = filled == bytes.getSize();
        iovec part { atKnownEnd ? probe : static_cast<char*> (bytes.getData()) + filled,
                     atKnownEnd ? sizeof (probe) : bytes.getSize() - filled };
        const auto got = ::preadv2 (fd, &part, 1, (off_t) filled, flags);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (atKnownEnd && got > 0))
            return false;   // not cached, not supported, or the file grew as it was read
        if (got == 0)
            return atKnownEnd;
        filled += (size_t) got;
    }
}

TimedMidiRead runTimed (const juce::File& file, const TimedReadSettings& settings, bool checkHeaderFirst,
                        juce::int64 knownBytes)
{
    // The process-wide pool's own reads only: a seam's read, or one on a
    // pool of the caller's, goes through the pool as it asks.
    if (settings.pool == nullptr && ! settings.load && ! settings.jobStarted)
    {
        juce::MemoryBlock bytes;
        if (readCachedOnCaller (file, bytes))
        {
            TimedMidiRead result;
            result.allowedWorkMs = (double) allowedReadTimeMs (file.getFullPathName(), settings);
            const auto header = checkHeaderFirst ? checkMidiHeaderOfBytes (bytes.getData(), bytes.getSize())
                                                 : MidiHeaderCheck { MidiHeaderCheck::Verdict::valid };
            if (header.verdict == MidiHeaderCheck::Verdict::valid)
                return parseOnCaller (file, bytes, 0.0, settings, std::move (result));
            result.failure = failureOfHeader (header.verdict);
            return result;
        }
    }

    auto& pool = settings.pool != nullptr ? *settings.pool : readerPool();
    const int allowedMs = allowedReadTimeMs (file.getFullPathName(), settings);
    const double allowedWorkMs = allowedReadWorkMs (file.getFullPathName(), knownBytes, settings);
    auto clock = [&settings] { return timedReadNowMs (settings); };
    // The waits are timed from before the job can start.
    double last = clock();
    double waitedMs = 0.0;

    auto state = std::make_shared<ReadState> (allowedWorkMs, settings.workClockMs);
    auto job = pool.submit ([state, file, checkHeaderFirst, load = settings.load, jobStarted = settings.jobStarted]
    {
        state->startWork();
        state->started.store (true, std::memory_order_release);
        if (jobStarted)
            jobStarted();

        // A job its waiter gave up just as a reader took it leaves the file
        // alone: not even the header is read from a share that may hang.
        if (state->stop.load (std::memory_order_acquire))
        {
            state->failure = TimedReadFailure::timedOut;
            state->markDone();
            return;
        }

        // The reader's own read takes the file into memory once, and walks
        // and parses those bytes; a load seam reads the file its own way,
        // after the walk on the file.
        juce::MemoryBlock bytes;
        auto header = MidiHeaderCheck { MidiHeaderCheck::Verdict::valid };
        bool readStopped = false;
        try
        {
            if (! load)
            {
                header = readWholeFile (file, bytes, *state, readStopped);
                if (header.verdict == MidiHeaderCheck::Verdict::valid && checkHeaderFirst)
                    header = checkMidiHeaderOfBytes (bytes.getData(), bytes.getSize());
            }
            else if (checkHeaderFirst)
            {
                header = checkMidiHeader (file);
            }
        }
        catch (...)
        {
            header = { MidiHeaderCheck::Verdict::unreadable, ENOMEM };
            state->loadThrew = true;
        }

        if (readStopped)
        {
            state->failure = TimedReadFailure::timedOut;
        }
        else if (header.verdict == MidiHeaderCheck::Verdict::unreadable)
        {
            state->failure = TimedReadFailure::unreadable;
            state->systemError = header.systemError;
        }
        else if (header.verdict == MidiHeaderCheck::Verdict::truncated
                 || header.verdict == MidiHeaderCheck::Verdict::unusableDivision)
        {
            state->failure = failureOfHeader (header.verdict);
        }
        else if (header.verdict != MidiHeaderCheck::Verdict::valid)
        {
            // Not a regular file is no MIDI file either: refused as one
            // that does not parse when no walk was asked for.
            state->failure = checkHeaderFirst ? TimedReadFailure::invalidHeader : TimedReadFailure::parseFailed;
        }
        else if (state->stopRequested())
        {
            state->failure = TimedReadFailure::timedOut;
        }
        else if (! load)
        {
            // In memory now: the parse only computes, and the caller does it
            // on its own thread, within the work left (parseOnCaller).
            state->bytes = std::move (bytes);
            state->bytesToParse = true;
        }
        else
        {
            auto midi = std::make_unique<juce::MidiFile>();
            bool ok = false, stopped = false;
            try
            {
                const ParseEnd parseEnd (*state, midi, stopped);
                ok = load (file, *midi, *state);
            }
            catch (...)
            {
                // Out of memory, say: the file could not be read, and the
                // reader thread lives on for the next one.
                ok = false;
                state->wholeFileParse = false;
                state->loadThrew = true;
            }
            if (stopped || state->overran)
            {
                // Nobody waits for the result, or it cost more than allowed:
                // a file parsed all the same is not kept.
                midi.reset();
                state->failure = TimedReadFailure::timedOut;
            }
            else if (ok)
                state->file = std::move (midi);
            else if ((state->systemError = systemCauseOfFailedRead (file)) != 0)
                state->failure = TimedReadFailure::unreadable;   // the seam's read met a file that went away
            else
                state->failure = TimedReadFailure::parseFailed;
        }
        state->markDone();
    });

    TimedMidiRead result;
    result.allowedWorkMs = allowedWorkMs;
    auto timedOut = [&result] (bool overran)
    {
        result.failure = TimedReadFailure::timedOut;
        result.transient = true;
        result.overran = overran;
        result.error = timedOutText;
        return std::move (result);
    };

    // Wall-clock time counts only while the read waits on what lies outside
    // the process: its job in the file system before parsing, or queued
    // while no reader thread is free to serve. Each look adds the time since
    // the last one to the wait it finds the job in, but never more than the
    // waiter slept between looks (plus slack): a longer gap means the waiter
    // itself did not run, so the process stood still, and that time says
    // nothing about the file system.
    const double spinStart = steadyNowMs();

    for (;;)
    {
        const double now = clock();
        const bool isDone = state->done.load (std::memory_order_acquire);
        const bool spinning = steadyNowMs() - spinStart < waiterSpinMs;
        if (! isDone)
        {
            // The pool is asked only once the waiter sleeps between looks: a
            // read that is not even started after that short while is queued.
            const bool waitsOutside = state->started.load (std::memory_order_acquire)
                                          ? ! state->parsingNow.load (std::memory_order_acquire)
                                          : ! spinning && ! pool.canServe();
            if (waitsOutside)
                waitedMs += juce::jlimit (0.0, longestCountedLookMs, now - last);
        }
        last = now;

        if (waitedMs >= allowedMs || (settings.cancelled && settings.cancelled()))
        {
            if (! state->stopAndWaitForParse())
                pool.abandon (job);
            return timedOut (false);
        }

        if (isDone)
        {
            result.workMs = state->workMs;
            // The work is tested before the result: a read that reached its
            // allowed work at its last step counts as timed out. A load that
            // threw says nothing about the file.
            if (state->overran)
                return timedOut (! state->loadThrew);
            if (state->bytesToParse)
                return parseOnCaller (file, state->bytes, state->workMs, settings, std::move (result));
            result.failure = state->failure;
            result.systemError = state->systemError;
            result.file = std::move (state->file);
            result.wholeFileParse = state->wholeFileParse && result.file != nullptr;
            result.transient = result.failure == TimedReadFailure::timedOut || state->loadThrew;
            result.overran = false;
            if (result.failure == TimedReadFailure::parseFailed)
                result.error = parseFailedText;
            else if (result.failure == TimedReadFailure::unreadable)
                result.error = platform::systemErrorText (result.systemError);
            else if (result.failure == TimedReadFailure::timedOut)
                result.error = timedOutText;
            return result;
        }

        if (spinning)
            std::this_thread::yield();
        else
            state->sleepUnlessDone ((int) juce::jlimit (1.0, 20.0, std::ceil (allowedMs - waitedMs)));
    }
}
} // namespace

double timedReadNowMs (const TimedReadSettings& settings)
{
    return settings.steadyClockMs ? settings.steadyClockMs() : steadyNowMs();
}

WorkMeter::WorkMeter (std::function<double()> workClock) : clock (std::move (workClock))
{
    startWork = clock ? clock() : ThreadCpuTime::currentThreadCpuMs();
    startWall = steadyNowMs();
}

double WorkMeter::workMs() const
{
    return (clock ? clock() : ThreadCpuTime::currentThreadCpuMs()) - startWork;
}

bool WorkMeter::hasReached (double ms) const
{
    if (! clock && steadyNowMs() - startWall < ms)
        return false;
    return workMs() >= ms;
}

double describeAllowanceMs (const TimedMidiRead& read)
{
    return juce::jmax (read.allowedWorkMs, describeWorkPerParseWork * read.workMs);
}

double allowedReadWorkMs (const juce::String& fullPath, juce::int64 fileBytes, const TimedReadSettings& settings)
{
    constexpr double bytesPerMiB = 1024.0 * 1024.0;
    return juce::jmax ((double) allowedReadTimeMs (fullPath, settings),
                       settings.workMsPerMiB * (double) juce::jmax ((juce::int64) 0, fileBytes) / bytesPerMiB);
}

int allowedReadTimeMs (const juce::String& fullPath, const TimedReadSettings& settings)
{
    const bool network = settings.isNetworkPath ? settings.isNetworkPath (fullPath)
                                                : platform::NetworkPath::isNetworkPath (fullPath);
    return network ? settings.networkTimeoutMs : settings.localTimeoutMs;
}

std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error,
                                                         const TimedReadSettings& settings)
{
    auto read = runTimed (file, settings, false, -1);
    error = read.error;
    return std::move (read.file);
}

TimedMidiRead readCheckedMidiFileWithTimeout (const juce::File& file, const TimedReadSettings& settings,
                                              juce::int64 knownBytes)
{
    return runTimed (file, settings, true, knownBytes);
}

MidiFileNameCheck checkMidiFileName (const juce::File& file)
{
    using Verdict = MidiFileNameCheck::Verdict;
    MidiFileNameCheck check;
    const auto path = file.getFullPathName();
    if (! isMidiFileName (path))
    {
        check.verdict = Verdict::notMidiName;
        return check;
    }

    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        check.verdict = Verdict::unreadable;
        check.systemError = errno;
        return check;
    }

    check.size = (juce::int64) info.st_size;
    check.modifiedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
    if (! S_ISREG (info.st_mode))
        check.verdict = Verdict::notRegularFile;
    else if (check.size < minScannableMidiBytes)
        check.verdict = Verdict::tooSmall;
    else if (check.size > maxScannableMidiBytes)
        check.verdict = Verdict::tooLarge;
    return check;
}

bool hasMidiExtension (const juce::File& file)
{
    return checkMidiFileName (file).verdict == MidiFileNameCheck::Verdict::ok;
}

bool hasMidiHeader (const juce::File& file)
{
    return checkMidiHeader (file).verdict == MidiHeaderCheck::Verdict::valid;
}

namespace
{
juce::uint32 bigEndian32 (const unsigned char* b)
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3];
}

/** The chunk walk over a file of `size` bytes that readAt (position, out,
    wanted) reads, giving the bytes it got; readError is set by readAt when
    the system refused a read. */
template <typename ReadAt>
MidiHeaderCheck walkMidiChunks (juce::int64 size, ReadAt&& readAt, const int& readError)
{
    using Verdict = MidiHeaderCheck::Verdict;
    auto verdict = [] (Verdict v, int error = 0) { return MidiHeaderCheck { v, error }; };

    // A file that starts like a MIDI file but stops short was cut (an
    // interrupted copy or download); the user needs to hear that, not that
    // it has no header.
    unsigned char header[8] {};
    const int headerBytes = readAt (0, header, 8);
    if (readError != 0)
        return verdict (Verdict::unreadable, readError);
    if (headerBytes < 4 || std::memcmp (header, "MThd", 4) != 0)
        return verdict (Verdict::invalid);
    if (size < minScannableMidiBytes)
        return verdict (Verdict::truncated);
    if (bigEndian32 (header + 4) != 6)
        return verdict (Verdict::invalid);

    // 0 ticks per quarter note, or SMPTE frames of 0 ticks: every time in
    // the file would be 0/0.
    unsigned char division[2] {};
    const int divisionBytes = readAt (12, division, 2);
    if (readError != 0)
        return verdict (Verdict::unreadable, readError);
    if (divisionBytes == 2 && ! midi::divisionCanTimeEvents ((juce::int16) ((division[0] << 8) | division[1])))
        return verdict (Verdict::unusableDivision);

    juce::int64 position = 14;
    int tracks = 0;
    while (position < size)
    {
        unsigned char id[4] {};
        const int idBytes = readAt (position, id, 4);
        position += idBytes;
        if (readError != 0)
            return verdict (Verdict::unreadable, readError);
        if (idBytes < 4)
            return verdict (Verdict::valid);

        if (std::memcmp (id, "MTrk", 4) != 0)
            return verdict (tracks > 0 ? Verdict::valid : Verdict::invalid);

        unsigned char lengthBytes[4] {};
        const int lengthRead = readAt (position, lengthBytes, 4);
        position += lengthRead;
        const juce::uint32 length = lengthRead == 4 ? bigEndian32 (lengthBytes) : 0;
        const auto remaining = (juce::uint32) juce::jmin ((juce::int64) 0xffffffff, juce::jmax ((juce::int64) 0, size - position));
        if (readError != 0)
            return verdict (Verdict::unreadable, readError);
        if (length > remaining)
            return verdict (Verdict::truncated);

        ++tracks;
        position += length;
    }
    return verdict (Verdict::valid);
}
} // namespace

MidiHeaderCheck checkMidiHeader (const juce::File& file)
{
    OpenedFile opened;
    if (const auto check = openRegularFile (file, opened); check.verdict != MidiHeaderCheck::Verdict::valid)
        return check;

    const int fd = opened.fd;
    const juce::int64 size = opened.size;
    int readError = 0;
    auto readAt = [fd, size, &readError] (juce::int64 position, unsigned char* out, int wanted) -> int
    {
        const auto available = (int) juce::jmin ((juce::int64) wanted, juce::jmax ((juce::int64) 0, size - position));
        int got = 0;
        while (got < available)
        {
            const auto n = ::pread (fd, out + got, (size_t) (available - got), (off_t) (position + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError = errno;
            if (n <= 0)
                break;
            got += (int) n;
        }
        return got;
    };
    return walkMidiChunks (size, readAt, readError);
}

MidiHeaderCheck checkMidiHeaderOfBytes (const void* data, size_t size)
{
    const int noError = 0;
    const auto* bytes = static_cast<const unsigned char*> (data);
    auto readAt = [bytes, size] (juce::int64 position, unsigned char* out, int wanted) -> int
    {
        const auto available = (int) juce::jmin ((juce::int64) wanted, juce::jmax ((juce::int64) 0, (juce::int64) size - position));
        if (available > 0)
            std::memcpy (out, bytes + position, (size_t) available);
        return juce::jmax (0, available);
    };
    return walkMidiChunks ((juce::int64) size, readAt, noError);
}
} // namespace corvane
