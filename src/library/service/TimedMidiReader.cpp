#include "library/service/TimedMidiReader.h"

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
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane
{
namespace
{
constexpr const char* parseFailedText = "Invalid MIDI file format";
constexpr const char* timedOutText = "File read timed out";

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
    TimedReadFailure failure = TimedReadFailure::none;
    int systemError = 0;
    bool wholeFileParse = false;
    bool loadThrew = false;

    // The job's work, on the reader thread only until done.
    const double allowedWorkMs;
    const std::function<double()> workClock;
    double workStartMs = 0.0;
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

    void startWork()
    {
        workStartMs = workClock();
    }

    /** The job's work so far; once it reaches the allowed time the read is
        overrun for good. */
    bool workedOut() noexcept
    {
        if (! overran)
        {
            workMs = workClock() - workStartMs;
            overran = workMs >= allowedWorkMs;
        }
        return overran;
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

    void markDone()
    {
        workedOut();
        done.store (true, std::memory_order_release);
        bool wake = false;
        {
            const std::lock_guard<std::mutex> guard (lock);
            wake = waiterSleeps;
        }
        if (wake)
            finished.notify_one();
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

TimedMidiRead runTimed (const juce::File& file, const TimedReadSettings& settings, bool checkHeaderFirst)
{
    auto& pool = settings.pool != nullptr ? *settings.pool : readerPool();
    const int allowedMs = allowedReadTimeMs (file.getFullPathName(), settings);
    auto clock = [&settings] { return timedReadNowMs (settings); };
    std::function<double()> workClock = settings.workClockMs ? settings.workClockMs
                                                             : std::function<double()> (ThreadCpuTime::currentThreadCpuMs);

    // The waits are timed from before the job can start.
    double last = clock();
    double waitedMs = 0.0;

    auto state = std::make_shared<ReadState> ((double) allowedMs, std::move (workClock));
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

        const auto header = checkHeaderFirst ? checkMidiHeader (file) : MidiHeaderCheck { MidiHeaderCheck::Verdict::valid };
        if (header.verdict == MidiHeaderCheck::Verdict::unreadable)
        {
            state->failure = TimedReadFailure::unreadable;
            state->systemError = header.systemError;
        }
        else if (header.verdict == MidiHeaderCheck::Verdict::truncated)
        {
            state->failure = TimedReadFailure::truncated;
        }
        else if (header.verdict != MidiHeaderCheck::Verdict::valid)
        {
            state->failure = TimedReadFailure::invalidHeader;
        }
        else if (state->stopRequested())
        {
            state->failure = TimedReadFailure::timedOut;
        }
        else
        {
            auto midi = std::make_unique<juce::MidiFile>();
            bool ok = false, stopped = false;
            try
            {
                const ParseEnd parseEnd (*state, midi, stopped);
                if (load)
                {
                    ok = load (file, *midi, *state);
                }
                else
                {
                    const auto loaded = loadMidiFileWithRecovery (file, *midi, true, state.get());
                    ok = loaded.ok;
                    state->wholeFileParse = loaded.ok && ! loaded.salvaged;
                }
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
                state->failure = TimedReadFailure::unreadable;
            else
                state->failure = TimedReadFailure::parseFailed;
        }
        state->markDone();
    });

    TimedMidiRead result;
    result.allowedWorkMs = (double) allowedMs;
    auto timedOut = [&result] (bool transient)
    {
        result.failure = TimedReadFailure::timedOut;
        result.transient = transient;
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
            return timedOut (true);
        }

        if (isDone)
        {
            result.workMs = state->workMs;
            // The work is tested before the result: a read that reached its
            // allowed work at its last step counts as timed out. A load that
            // threw says nothing about the file.
            if (state->overran)
                return timedOut (state->loadThrew);
            result.failure = state->failure;
            result.systemError = state->systemError;
            result.file = std::move (state->file);
            result.wholeFileParse = state->wholeFileParse && result.file != nullptr;
            result.transient = result.failure == TimedReadFailure::timedOut || state->loadThrew;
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

double timedReadWorkMs (const TimedReadSettings& settings)
{
    return settings.workClockMs ? settings.workClockMs() : ThreadCpuTime::currentThreadCpuMs();
}

double describeAllowanceMs (const TimedMidiRead& read)
{
    return juce::jmax (read.allowedWorkMs, describeWorkPerParseWork * read.workMs);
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
    auto read = runTimed (file, settings, false);
    error = read.error;
    return std::move (read.file);
}

TimedMidiRead readCheckedMidiFileWithTimeout (const juce::File& file, const TimedReadSettings& settings)
{
    return runTimed (file, settings, true);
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

MidiHeaderCheck checkMidiHeader (const juce::File& file)
{
    using Verdict = MidiHeaderCheck::Verdict;
    auto verdict = [] (Verdict v, int error = 0) { return MidiHeaderCheck { v, error }; };

    // O_NONBLOCK: a FIFO or device behind a MIDI name must not block the open.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return verdict (Verdict::unreadable, errno);

    struct Closer { int fd; ~Closer() { ::close (fd); } } closer { fd };

    struct stat info {};
    if (::fstat (fd, &info) != 0)
        return verdict (Verdict::unreadable, errno);
    if (! S_ISREG (info.st_mode))
        return verdict (Verdict::invalid);

    const juce::int64 size = info.st_size;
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
    auto bigEndian32 = [] (const unsigned char* b)
    { return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3]; };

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
} // namespace corvane
