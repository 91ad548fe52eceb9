#include "library/service/MidiReaderPool.h"
#include "library/service/TimedMidiReader.h"

#include "analysis/read/RobustMidiLoader.h"

#include "analysis/MidiTestFiles.h"
#include "support/CountedAllocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace
{
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

/** A job that blocks until released: a read stuck on a stalled share. */
struct Gate
{
    std::promise<void> release;
    std::shared_future<void> opened { release.get_future().share() };
    std::function<void()> job (std::atomic<int>& started)
    {
        auto wait = opened;
        return [wait, &started] { ++started; wait.wait(); };
    }
};

/** A named pipe: opening it for reading blocks until a writer comes, the
    way a read from a hung network file does. */
struct Fifo
{
    explicit Fifo (const juce::File& file) : path (file.getFullPathName())
    {
        ::mkfifo (path.toRawUTF8(), 0600);
    }
    /** Lets a blocked reader through (it then sees an empty file). */
    void releaseReaders() const
    {
        const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }
    juce::String path;
};

std::vector<std::uint8_t> goodFile()
{
    return concat ({ headerChunk (1, 1, 480), oneNoteTrack() });
}
} // namespace

//==============================================================================
TEST (MidiReaderPool, baseThreadsAreCoresMinusOneBetweenTwoAndEight)
{
    for (auto [cores, threads] : std::vector<std::pair<int, int>> { { 1, 2 }, { 3, 2 }, { 4, 3 }, { 9, 8 }, { 64, 8 } })
        EXPECT_EQ (MidiReaderPool::defaultBaseThreadCount (cores), threads) << cores << " cores";
}

TEST (MidiReaderPool, aStuckJobGetsAReplacementThreadUpToTheCapAndTheExtraThreadsEndWhenReadsReturn)
{
    MidiReaderPool pool (2, 1);
    std::atomic<int> started { 0 };
    Gate first, second;

    auto stuck1 = pool.submit (first.job (started));
    auto stuck2 = pool.submit (second.job (started));
    ASSERT_TRUE (waitUntil ([&] { return started == 2; }));

    // Both readers hang: the first abandon starts the one allowed replacement.
    pool.abandon (stuck1);
    pool.abandon (stuck2);
    EXPECT_EQ (pool.getLiveThreadCount(), 3);
    EXPECT_EQ (pool.getStuckThreadCount(), 2);

    std::atomic<bool> served { false };
    pool.submit ([&] { served = true; });
    EXPECT_TRUE (waitUntil ([&] { return served.load(); })) << "the replacement serves new reads";

    // When the hung reads return, the pool shrinks back to its base.
    first.release.set_value();
    second.release.set_value();
    EXPECT_TRUE (waitUntil ([&] { return pool.getStuckThreadCount() == 0 && pool.getLiveThreadCount() == 2; }));
}

TEST (MidiReaderPool, aJobAbandonedWhileQueuedNeverRuns)
{
    MidiReaderPool pool (1, 0);
    std::atomic<int> started { 0 };
    Gate gate;
    auto blocker = pool.submit (gate.job (started));
    ASSERT_TRUE (waitUntil ([&] { return started == 1; }));

    std::atomic<bool> ran { false };
    auto queued = pool.submit ([&] { ran = true; });
    pool.abandon (queued);
    gate.release.set_value();

    std::atomic<bool> later { false };
    pool.submit ([&] { later = true; });
    ASSERT_TRUE (waitUntil ([&] { return later.load(); }));
    EXPECT_FALSE (ran.load());
}

TEST (MidiReaderPool, jobsFromManySubmittersAllRunWhetherThreadsAreLookingForWorkOrAsleep)
{
    // Bursts keep the threads looking for work; the pauses between them are
    // long enough for the threads to fall asleep. A job handed to a thread
    // that stops looking, or left for a sleeper nobody wakes, would never run.
    MidiReaderPool pool (2, 0);
    constexpr int submitters = 4, bursts = 6, perBurst = 40;
    std::atomic<int> ran { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < submitters; ++t)
        threads.emplace_back ([&, t]
        {
            for (int b = 0; b < bursts; ++b)
            {
                for (int i = 0; i < perBurst; ++i)
                    pool.submit ([&] { ++ran; });
                std::this_thread::sleep_for (std::chrono::milliseconds (1 + (t + b) % 3));
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE (waitUntil ([&] { return ran.load() == submitters * bursts * perBurst; }, 2000)) << ran.load();

    // Two jobs arriving while one thread looks for work and the other sleeps:
    // the sleeper is woken for the second, which must not wait for the first
    // (a read that may hang) to end.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    std::atomic<bool> quick { false };
    pool.submit ([&] { quick = true; });
    while (! quick)
        std::this_thread::yield();
    std::atomic<int> started { 0 };
    Gate gate;
    pool.submit (gate.job (started));
    pool.submit (gate.job (started));
    EXPECT_TRUE (waitUntil ([&] { return started == 2; }, 2000));
    gate.release.set_value();
}

//==============================================================================
TEST (TimedMidiReader, aWholeFileReadIsMarkedReusableAndASalvagedOrSeamReadIsNot)
{
    const auto folder = freshFolder();
    const auto whole = writeFile (folder, "whole.mid", goodFile());
    // Format 0 declaring two tracks: parsed only after cutting it back to one.
    const auto salvaged = writeFile (folder, "salvaged.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), chunk ("XTRa", { 1, 2 }) }));
    TimedReadSettings seam;
    seam.load = [] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&) { return loadMidiFileWithRecovery (file, midi, true).ok; };

    const struct { juce::File file; const TimedReadSettings* settings; bool reusable; } cases[] {
        { whole, nullptr, true },
        { salvaged, nullptr, false },
        { whole, &seam, false },
    };
    for (const auto& c : cases)
    {
        const auto read = readCheckedMidiFileWithTimeout (c.file, c.settings != nullptr ? *c.settings : TimedReadSettings {});
        ASSERT_NE (read.file, nullptr) << c.file.getFileName();
        EXPECT_EQ (read.wholeFileParse, c.reusable) << c.file.getFileName() << (c.settings != nullptr ? " (seam)" : "");
    }
}

TEST (TimedMidiReader, extensionAndSizeDecideWhetherAFileIsConsidered)
{
    const auto folder = freshFolder();
    struct Case
    {
        const char* name;
        size_t bytes;
        bool expected;
    };
    for (const auto& c : { Case { "song.MIDI", 100, true }, Case { "song.mid", 14, true }, Case { "x.Kar", 20, true },
                           Case { "x.smf", 20, true }, Case { "song.mid.txt", 100, false }, Case { "x.mid", 13, false },
                           Case { "noextension", 100, false }, Case { "big.mid", 52'428'801, false } })
    {
        const auto file = writeFile (folder, c.name, { 0 });
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) c.bytes), 0); // sparse: no 50 MB write
        EXPECT_EQ (hasMidiExtension (file), c.expected) << c.name;
    }

    EXPECT_FALSE (hasMidiExtension (folder.getChildFile ("missing.mid")));
    auto dotted = folder.getChildFile ("folder.mid");
    dotted.createDirectory();
    EXPECT_FALSE (hasMidiExtension (dotted));
}

TEST (TimedMidiReader, aFifoNamedLikeAMidiFileIsRefusedWithoutBlocking)
{
    const auto folder = freshFolder();
    Fifo fifo (folder.getChildFile ("x.mid"));

    // Either check would hang on open() if it tried to read the pipe.
    auto refused = std::async (std::launch::async, [&]
    {
        const juce::File file (fifo.path);
        return ! hasMidiExtension (file) && ! hasMidiHeader (file);
    });
    const bool finished = refused.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    if (! finished)
        fifo.releaseReaders();
    ASSERT_TRUE (finished);
    EXPECT_TRUE (refused.get());
}

TEST (TimedMidiReader, headerWalkAcceptsTheChunkLayoutsOfRealFilesOnly)
{
    const auto folder = freshFolder();
    auto header7 = headerChunk (1, 1, 480);
    header7[7] = 7;
    auto overlong = concat ({ headerChunk (1, 1, 480), std::vector<std::uint8_t> { 'M', 'T', 'r', 'k', 0, 0, 0, 200, 0, 0xff, 0x2f, 0 } });

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool expected;
    };
    const std::vector<Case> cases {
        { "good", goodFile(), true },
        { "bare header", headerChunk (1, 0, 480), true },
        { "header length 7", concat ({ header7, oneNoteTrack() }), false },
        { "track longer than the file", overlong, false },
        { "three stray bytes after a track", concat ({ goodFile(), { 1, 2, 3 } }), true },
        { "foreign chunk after a track", concat ({ goodFile(), chunk ("XFIH", { 1, 2 }) }), true },
        { "foreign chunk before any track", concat ({ headerChunk (1, 1, 480), chunk ("XFIH", { 1, 2 }), oneNoteTrack() }), false },
        { "RIFF wrapper", concat ({ chunk ("RIFF", std::vector<std::uint8_t> (20, 0)) }), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hasMidiHeader (writeFile (folder, "case.mid", c.bytes)), c.expected) << c.name;
}

TEST (TimedMidiReader, theChecksTellWhatTheSystemAndTheBytesSay)
{
    const auto folder = freshFolder();
    using Name = MidiFileNameCheck::Verdict;
    struct NameCase
    {
        juce::File file;
        Name expected;
        int systemError;
    };
    auto sized = [&] (const char* name, off_t bytes)
    {
        const auto file = writeFile (folder, name, { 0 });
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), bytes), 0);
        return file;
    };
    auto dotted = folder.getChildFile ("folder.mid");
    dotted.createDirectory();
    const NameCase nameCases[] {
        { sized ("ok.mid", 14), Name::ok, 0 },
        { sized ("ok.txt", 100), Name::notMidiName, 0 },
        { folder.getChildFile ("missing.mid"), Name::unreadable, ENOENT },
        { folder.getChildFile ("ok.mid/below.mid"), Name::unreadable, ENOTDIR },
        { dotted, Name::notRegularFile, 0 },
        { sized ("small.mid", 13), Name::tooSmall, 0 },
        { sized ("big.mid", 52'428'801), Name::tooLarge, 0 },
    };
    for (const auto& c : nameCases)
    {
        const auto check = checkMidiFileName (c.file);
        EXPECT_EQ (check.verdict, c.expected) << c.file.getFileName();
        EXPECT_EQ (check.systemError, c.systemError) << c.file.getFileName();
    }

    using Header = MidiHeaderCheck::Verdict;
    const std::vector<std::uint8_t> magic { 'M', 'T', 'h', 'd' };
    auto cutTrack = goodFile();
    cutTrack.resize (cutTrack.size() - 2);
    auto cutHeader = headerChunk (1, 1, 480);
    cutHeader.resize (10);
    struct HeaderCase
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Header expected;
    };
    const std::vector<HeaderCase> headerCases {
        { "good", goodFile(), Header::valid },
        { "magic only", magic, Header::truncated },
        { "header cut inside", cutHeader, Header::truncated },
        { "last track cut short", cutTrack, Header::truncated },
        { "short text", { 'h', 'e', 'l', 'l', 'o' }, Header::invalid },
        { "text", std::vector<std::uint8_t> (64, 'a'), Header::invalid },
    };
    for (const auto& c : headerCases)
        EXPECT_EQ (checkMidiHeader (writeFile (folder, "case.mid", c.bytes)).verdict, c.expected) << c.name;

    const auto gone = checkMidiHeader (folder.getChildFile ("missing.mid"));
    EXPECT_EQ (gone.verdict, Header::unreadable);
    EXPECT_EQ (gone.systemError, ENOENT);
}

TEST (TimedMidiReader, aFileRemovedDuringItsReadIsToldApartFromABrokenOne)
{
    const auto folder = freshFolder();
    TimedReadSettings settings;
    settings.load = [] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        if (file.getFileName().startsWith ("removed"))
            file.deleteFile();
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };
    // Chunks that fit, but format 0 may hold one track only: the parse fails.
    const auto broken = concat ({ headerChunk (0, 2, 480), oneNoteTrack(), oneNoteTrack() });

    const auto removed = readCheckedMidiFileWithTimeout (writeFile (folder, "removed.mid", goodFile()), settings);
    EXPECT_EQ (removed.file, nullptr);
    EXPECT_EQ (removed.failure, TimedReadFailure::unreadable);
    EXPECT_EQ (removed.systemError, ENOENT);
    EXPECT_EQ (removed.error, "No such file or directory");

    const auto unparsable = readCheckedMidiFileWithTimeout (writeFile (folder, "broken.mid", broken), settings);
    EXPECT_EQ (unparsable.failure, TimedReadFailure::parseFailed);
    EXPECT_EQ (unparsable.systemError, 0);
}

TEST (TimedMidiReader, readsParseOrReportWhy)
{
    const auto folder = freshFolder();
    juce::String error = "stale";

    auto midi = readMidiFileWithTimeout (writeFile (folder, "ok.mid", goodFile()), error);
    ASSERT_NE (midi, nullptr);
    EXPECT_EQ (midi->getNumTracks(), 1);
    EXPECT_TRUE (error.isEmpty());

    EXPECT_EQ (readMidiFileWithTimeout (writeFile (folder, "junk.mid", std::vector<std::uint8_t> (64, 7)), error), nullptr);
    EXPECT_EQ (error, "Invalid MIDI file format");

    const auto checked = readCheckedMidiFileWithTimeout (writeFile (folder, "text.mid", std::vector<std::uint8_t> (64, 'a')));
    EXPECT_EQ (checked.failure, TimedReadFailure::invalidHeader);
    EXPECT_EQ (checked.file, nullptr);
}

TEST (TimedMidiReader, aHungReadTimesOutAtItsDeadlineAndDoesNotStarveLaterReads)
{
    const auto folder = freshFolder();
    const auto hung = writeFile (folder, "hung.mid", goodFile());
    const auto good = writeFile (folder, "good.mid", goodFile());

    // Reads of hung.mid block until released, like a read from a stalled share.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    MidiReaderPool pool (1, 1);
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 150;
    settings.networkTimeoutMs = 5000;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    std::atomic<bool> hungReadStarted { false };
    settings.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        if (file == hung)
        {
            hungReadStarted = true;
            released.wait();
        }
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };

    // The first read runs on a clock that stands still until the read has
    // started on its pool thread and then moves 10 ms at every reading: its
    // polls are counted, whatever the machine's load.
    juce::String error;
    std::vector<double> clockReadings;
    double fakeNow = 0.0;
    auto counted = settings;
    counted.steadyClockMs = [&]
    {
        if (hungReadStarted.load())
            fakeNow += 10.0;
        clockReadings.push_back (fakeNow);
        return fakeNow;
    };
    EXPECT_EQ (readMidiFileWithTimeout (hung, error, counted), nullptr);
    EXPECT_EQ (error, "File read timed out");
    ASSERT_GE (clockReadings.size(), 3u);
    const auto deadline = clockReadings.front() + 150.0;
    EXPECT_GE (clockReadings.back(), deadline) << "given up only once its clock reached the deadline";
    EXPECT_LT (clockReadings[clockReadings.size() - 2], deadline) << "at the first poll that did";

    // The only base reader is still blocked; a replacement serves the next read.
    EXPECT_EQ (pool.getStuckThreadCount(), 1);
    EXPECT_NE (readMidiFileWithTimeout (good, error, settings), nullptr) << error;

    // Past the cap of one replacement, a second hung read leaves nobody free:
    // the next read waits in the queue and times out on its own deadline.
    EXPECT_EQ (readMidiFileWithTimeout (hung, error, settings), nullptr);
    EXPECT_EQ (pool.getLiveThreadCount(), 2);
    EXPECT_EQ (readMidiFileWithTimeout (good, error, settings), nullptr);
    EXPECT_EQ (error, "File read timed out");

    release.set_value();
    EXPECT_TRUE (waitUntil ([&] { return pool.getStuckThreadCount() == 0 && pool.getLiveThreadCount() == 1; }));
    EXPECT_NE (readMidiFileWithTimeout (good, error, settings), nullptr) << error;
}

TEST (TimedMidiReader, aNetworkPathGetsTheLongerDeadline)
{
    TimedReadSettings settings;
    settings.localTimeoutMs = 5000;
    settings.networkTimeoutMs = 10000;
    settings.isNetworkPath = [] (const juce::String& path) { return path.startsWith ("/net/"); };
    EXPECT_EQ (allowedReadTimeMs ("/net/share/a.mid", settings), 10000);
    EXPECT_EQ (allowedReadTimeMs ("/home/a.mid", settings), 5000);
}

TEST (TimedMidiReader, theDeadlineIsTestedBeforeTheResult)
{
    // A clock that has always just passed the deadline: even a read that is
    // done at the first look counts as timed out.
    const auto folder = freshFolder();
    MidiReaderPool pool (1, 0);
    double fakeNow = 0.0;
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 5000;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.steadyClockMs = [&fakeNow] { return fakeNow += 6000.0; };

    const auto read = readCheckedMidiFileWithTimeout (writeFile (folder, "ok.mid", goodFile()), settings);
    EXPECT_EQ (read.failure, TimedReadFailure::timedOut);
    EXPECT_EQ (read.error, "File read timed out");
}

TEST (TimedMidiReader, aParseGivenUpAtItsDeadlineIsStoppedAndHasFreedItsMemoryWhenTheWaiterReturns)
{
    // A file whose parse takes megabytes: 4 tracks of 30,000 notes.
    const auto folder = freshFolder();
    juce::MidiFile big;
    big.setTicksPerQuarterNote (480);
    for (int t = 0; t < 4; ++t)
    {
        juce::MidiMessageSequence track;
        for (int n = 0; n < 30'000; ++n)
        {
            track.addEvent (juce::MidiMessage::noteOn (1 + t, 40 + n % 40, (juce::uint8) 90).withTimeStamp (n * 60.0));
            track.addEvent (juce::MidiMessage::noteOff (1 + t, 40 + n % 40).withTimeStamp (n * 60.0 + 50.0));
        }
        big.addTrack (track);
    }
    const auto file = writeMidi (folder, "big.mid", big);

    // The clock stands still until the parse has begun and then jumps past
    // the deadline; the parse waits at its first look at the stop until the
    // waiter has seen its deadline pass. So the read is given up mid-parse,
    // whatever the machine's load.
    std::atomic<bool> parseStarted { false }, deadlineSeen { false }, loadReturned { false };
    std::atomic<long long> bytesHeldAtReturn { -1 }, peakBytes { 0 };
    std::atomic<bool> loadStopped { false };
    struct HeldStop final : MidiLoadStop
    {
        HeldStop (MidiLoadStop& s, std::atomic<bool>& started, std::atomic<bool>& seen) : inner (s), parseStarted (started), deadlineSeen (seen) {}
        bool stopRequested() noexcept override
        {
            while (parseStarted && ! deadlineSeen)
                std::this_thread::yield();
            return inner.stopRequested();
        }
        bool startParsing() noexcept override { return parseStarted = inner.startParsing(); }
        MidiLoadStop& inner;
        std::atomic<bool>& parseStarted;
        std::atomic<bool>& deadlineSeen;
    };

    MidiReaderPool pool (1, 0);
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 150;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    double fakeNow = 0.0;
    settings.steadyClockMs = [&]
    {
        if (parseStarted)
        {
            fakeNow += 1000.0;
            deadlineSeen = true;
        }
        return fakeNow;
    };
    settings.load = [&] (const juce::File& f, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        HeldStop held (stop, parseStarted, deadlineSeen);
        AllocationCounts memory;
        const auto loaded = [&]
        {
            const CountedAllocations counting (memory);
            return loadMidiFileWithRecovery (f, midi, true, &held);
        }();
        bytesHeldAtReturn = memory.liveBytes.load();
        peakBytes = memory.peakBytes.load();
        loadStopped = loaded.stopped;
        loadReturned = true;
        return loaded.ok;
    };

    juce::String error;
    EXPECT_EQ (readMidiFileWithTimeout (file, error, settings), nullptr);
    EXPECT_EQ (error, "File read timed out");

    // When the waiter returns, the parse has stopped and given its memory
    // back; the pool's one reader is free for the next file, not stuck.
    EXPECT_TRUE (loadReturned.load()) << "the waiter returned while its parse went on";
    EXPECT_TRUE (loadStopped.load());
    EXPECT_EQ (pool.getStuckThreadCount(), 0);
#if CORVANE_ALLOCATOR_WRAPPED
    EXPECT_GE (peakBytes.load(), file.getSize()) << "the count sees the parse's memory";
    EXPECT_LE (bytesHeldAtReturn.load(), 1024) << "bytes the stopped load still held";
#endif

    ASSERT_TRUE (waitUntil ([&] { return loadReturned.load(); }));
}

TEST (TimedMidiReader, aParseHoldsTheEventsOfATrackOnce)
{
    // One track of 120,001 events. The parsed track is handed to the file
    // rather than copied into it, so a huge file's parse never holds its
    // events twice.
    const auto folder = freshFolder();
    juce::MidiMessageSequence notes;
    for (int n = 0; n < 60'000; ++n)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + n % 40, (juce::uint8) 90).withTimeStamp (n * 60.0));
        notes.addEvent (juce::MidiMessage::noteOff (1, 40 + n % 40).withTimeStamp (n * 60.0 + 50.0));
    }
    juce::MidiFile oneTrack;
    oneTrack.setTicksPerQuarterNote (480);
    oneTrack.addTrack (notes);
    const auto file = writeMidi (folder, "one track.mid", oneTrack);

    juce::MidiFile midi;
    AllocationCounts memory;
    const auto loaded = [&]
    {
        const CountedAllocations counting (memory);
        return loadMidiFileWithRecovery (file, midi, true);
    }();
    ASSERT_TRUE (loaded.ok);
    ASSERT_EQ (midi.getTrack (0)->getNumEvents(), 120'001);

#if CORVANE_ALLOCATOR_WRAPPED
    // Beyond the parsed events the load briefly holds the file's bytes, the
    // sort's buffer and the growth of the event list; a copy of the track
    // would double the events.
    const auto held = memory.liveBytes.load();
    const auto peak = memory.peakBytes.load();
    ASSERT_GT (held, 120'001LL * 32);
    EXPECT_LT ((double) peak, 1.5 * (double) held) << "peak " << peak << " bytes, " << held << " held after the load";
#endif
}

TEST (TimedMidiReader, aJobGivenUpAsItStartsNeverOpensItsFile)
{
    const auto folder = freshFolder();
    const auto file = writeFile (folder, "late.mid", goodFile());

    // Every open of the file is recorded from here on.
    const int watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, file.getFullPathName().toRawUTF8(), IN_OPEN), 0);

    // The job is held as it starts until its waiter has given up on it: the
    // clock jumps past the deadline once the job has started. The waiter's
    // first look at the clock sets its deadline, so it reads 0 whenever the
    // job starts: a job that starts first would otherwise move the deadline
    // along with the jump, and the waiter would never give up.
    MidiReaderPool pool (1, 0);
    std::atomic<bool> jobStarted { false }, waiterReturned { false };
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.steadyClockMs = [&jobStarted, looks = 0]() mutable { return looks++ > 0 && jobStarted ? 1.0e9 : 0.0; };
    settings.jobStarted = [&]
    {
        jobStarted = true;
        while (! waiterReturned)
            std::this_thread::yield();
    };

    const auto read = readCheckedMidiFileWithTimeout (file, settings);
    waiterReturned = true;
    EXPECT_EQ (read.failure, TimedReadFailure::timedOut);
    ASSERT_TRUE (waitUntil ([&] { return pool.getStuckThreadCount() == 0; })) << "the job never ended";

    char events[4096];
    EXPECT_LE (::read (watch, events, sizeof (events)), 0) << "the given-up job opened the file";
    ::close (watch);
}

TEST (TimedMidiReader, aLoadThatThrowsFailsItsReadAndNeverHoldsItsWaiter)
{
    const auto folder = freshFolder();
    const auto file = writeFile (folder, "throws.mid", goodFile());
    MidiReaderPool pool (1, 0);

    // Thrown while the waiter still waits, and thrown mid-parse while a
    // waiter that gave up waits for the parse to end.
    for (const bool waiterGivesUp : { false, true })
    {
        std::atomic<bool> parseStarted { false };
        TimedReadSettings settings;
        settings.pool = &pool;
        settings.isNetworkPath = [] (const juce::String&) { return false; };
        settings.steadyClockMs = [&] { return waiterGivesUp && parseStarted ? 1.0e9 : 0.0; };
        settings.load = [&] (const juce::File&, juce::MidiFile&, MidiLoadStop& stop) -> bool
        {
            parseStarted = stop.startParsing();
            while (waiterGivesUp && ! stop.stopRequested())
                std::this_thread::yield();
            throw std::bad_alloc();
        };

        const auto read = readCheckedMidiFileWithTimeout (file, settings);
        EXPECT_EQ (read.file, nullptr);
        EXPECT_EQ (read.failure, waiterGivesUp ? TimedReadFailure::timedOut : TimedReadFailure::parseFailed);
        EXPECT_TRUE (read.transient) << "a failed load says nothing about the file";
        EXPECT_EQ (pool.getStuckThreadCount(), 0);
    }

    // The reader thread lives on.
    TimedReadSettings plain;
    plain.pool = &pool;
    juce::String error;
    EXPECT_NE (readMidiFileWithTimeout (file, error, plain), nullptr) << error;
}
