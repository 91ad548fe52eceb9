#include "library/service/LibraryScanner.h"
#include "library/service/MidiReaderPool.h"
#include "library/service/ReadMemoryBudget.h"
#include "library/service/TimedMidiReader.h"

#include "analysis/read/RobustMidiLoader.h"

#include "analysis/MidiTestFiles.h"
#include "support/CountedAllocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cerrno>
#include <future>
#include <optional>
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

TEST (TimedMidiReader, aFileReadOnTheCallingThreadGivesWhatTheReaderPoolGives)
{
    // A file of a local disk whose bytes are cached is read on the calling
    // thread; one read through a pool of the caller's own always goes through
    // the pool. Both ways must give the same answer for every kind of file.
    const auto folder = freshFolder();
    auto cut = concat ({ headerChunk (1, 1, 480), oneNoteTrack() });
    cut.resize (cut.size() - 3);
    const struct { const char* name; std::vector<std::uint8_t> bytes; } files[] {
        { "whole.mid", goodFile() },
        { "salvaged.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), chunk ("XTRa", { 1, 2 }) }) },
        { "cut.mid", cut },
        { "no header.mid", { 'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xe0 } },
        { "two tracks in format 0.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), oneNoteTrack() }) },
        { "untimed.mid", concat ({ headerChunk (1, 1, 0), oneNoteTrack() }) },
    };

    MidiReaderPool pool (1, 0);
    TimedReadSettings throughPool;
    throughPool.pool = &pool;
    for (const auto& f : files)
    {
        const auto file = writeFile (folder, f.name, f.bytes);
        const auto onCaller = readCheckedMidiFileWithTimeout (file);
        const auto onPool = readCheckedMidiFileWithTimeout (file, throughPool);
        EXPECT_EQ (onCaller.failure, onPool.failure) << f.name;
        EXPECT_EQ (onCaller.error, onPool.error) << f.name;
        EXPECT_EQ (onCaller.transient, onPool.transient) << f.name;
        EXPECT_EQ (onCaller.wholeFileParse, onPool.wholeFileParse) << f.name;
        ASSERT_EQ (onCaller.file != nullptr, onPool.file != nullptr) << f.name;
        if (onCaller.file != nullptr)
        {
            ASSERT_EQ (onCaller.file->getNumTracks(), onPool.file->getNumTracks()) << f.name;
            for (int t = 0; t < onCaller.file->getNumTracks(); ++t)
                EXPECT_EQ (onCaller.file->getTrack (t)->getNumEvents(), onPool.file->getTrack (t)->getNumEvents()) << f.name;
        }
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

TEST (TimedMidiReader, theWorkIsTestedBeforeTheResult)
{
    // A work clock that has always just passed the allowed time: even a read
    // that is done at its first step counts as timed out, as work past its
    // allowance, which the machine's load may have caused: another try may
    // read it.
    const auto folder = freshFolder();
    MidiReaderPool pool (1, 0);
    double fakeWork = 0.0;   // read on the reader thread only
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 5000;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.workClockMs = [&fakeWork] { return fakeWork += 6000.0; };

    const auto read = readCheckedMidiFileWithTimeout (writeFile (folder, "ok.mid", goodFile()), settings);
    EXPECT_EQ (read.failure, TimedReadFailure::timedOut);
    EXPECT_EQ (read.error, "File read timed out");
    EXPECT_TRUE (read.transient);
    EXPECT_TRUE (read.overran);
    EXPECT_EQ (read.file, nullptr);
}

TEST (TimedMidiReader, aStallOfTheProcessCountsNeitherWhileParsingNorWhileQueuedBehindAnotherRead)
{
    // The wall clock leaps an hour, as it does for a process that was stopped
    // (a debugger, a suspended session, a loaded machine), while one read is
    // parsing and another waits in the queue behind it for the pool's only
    // thread: neither read is lost, since neither waited on the file system.
    const auto folder = freshFolder();
    const auto first = writeFile (folder, "first.mid", goodFile());
    const auto second = writeFile (folder, "second.mid", goodFile());

    MidiReaderPool pool (1, 0);
    std::atomic<double> fakeNow { 0.0 };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> firstParsing { false };
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 5000;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.steadyClockMs = [&fakeNow] { return fakeNow.load(); };
    settings.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        if (! stop.startParsing())
            return false;
        if (file == first)
        {
            firstParsing = true;
            released.wait();
        }
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };

    auto firstRead = std::async (std::launch::async, [&] { return readCheckedMidiFileWithTimeout (first, settings); });
    ASSERT_TRUE (waitUntil ([&] { return firstParsing.load(); }));
    std::thread staller ([&]
    {
        juce::Thread::sleep (50);   // the second read is queued by now
        fakeNow = fakeNow + 3'600'000.0;
        juce::Thread::sleep (50);
        release.set_value();
    });

    const auto secondRead = readCheckedMidiFileWithTimeout (second, settings);
    staller.join();
    EXPECT_NE (secondRead.file, nullptr) << secondRead.error;
    const auto firstResult = firstRead.get();
    EXPECT_NE (firstResult.file, nullptr) << firstResult.error;
}

TEST (TimedMidiReader, withoutAWorkClockTheWorkIsTheThreadsCpuTimeNotTheTimeItStoodStill)
{
    // A thread that does not run (asleep here, as every thread of a stopped
    // process is) does no work however long it waits; one that computes
    // does, and reaches its allowance.
    const WorkMeter meter;
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (meter.hasReached (200.0)) << meter.workMs() << " ms counted";
    EXPECT_LT (meter.workMs(), 200.0);

    volatile double sink = 0.0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (! meter.hasReached (20.0) && std::chrono::steady_clock::now() < giveUp)
        for (int i = 0; i < 100000; ++i)
            sink = sink + std::sqrt ((double) i);
    EXPECT_TRUE (meter.hasReached (20.0));
    EXPECT_GE (meter.workMs(), 20.0);
}

TEST (TimedMidiReader, aParseStoppedForItsWorkOrACancelHasFreedItsMemoryWhenTheWaiterReturns)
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

    // Either the work clock jumps past the allowed time once the parse has
    // begun (the parse stops itself), or the caller cancels then (the waiter
    // stops it); for the cancel the parse waits at its first look at the stop
    // until the waiter has seen it. So the read ends mid-parse, whatever the
    // machine's load.
    struct HeldStop final : MidiLoadStop
    {
        HeldStop (MidiLoadStop& s, std::atomic<bool>& started, std::atomic<bool>& seen, bool holds)
            : inner (s), parseStarted (started), cancelSeen (seen), holdUntilSeen (holds) {}
        bool stopRequested() noexcept override
        {
            while (holdUntilSeen && parseStarted && ! cancelSeen)
                std::this_thread::yield();
            return inner.stopRequested();
        }
        bool startParsing() noexcept override { return parseStarted = inner.startParsing(); }
        MidiLoadStop& inner;
        std::atomic<bool>& parseStarted;
        std::atomic<bool>& cancelSeen;
        const bool holdUntilSeen;
    };

    for (const bool cancel : { false, true })
    {
        SCOPED_TRACE (cancel ? "cancelled" : "out of work");
        std::atomic<bool> parseStarted { false }, cancelSeen { false }, loadReturned { false }, loadStopped { false };
        std::atomic<long long> bytesHeldAtReturn { -1 }, peakBytes { 0 };

        MidiReaderPool pool (1, 0);
        TimedReadSettings settings;
        settings.pool = &pool;
        settings.localTimeoutMs = 150;
        settings.isNetworkPath = [] (const juce::String&) { return false; };
        if (cancel)
        {
            settings.cancelled = [&]
            {
                if (parseStarted)
                    cancelSeen = true;
                return cancelSeen.load();
            };
        }
        else
        {
            settings.workClockMs = [&] { return parseStarted ? 1.0e9 : 0.0; };
        }
        settings.load = [&] (const juce::File& f, juce::MidiFile& midi, MidiLoadStop& stop)
        {
            HeldStop held (stop, parseStarted, cancelSeen, cancel);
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

        const auto read = readCheckedMidiFileWithTimeout (file, settings);
        EXPECT_EQ (read.file, nullptr);
        EXPECT_EQ (read.error, "File read timed out");
        EXPECT_TRUE (read.transient) << "neither is the file's own doing for certain";
        EXPECT_EQ (read.overran, ! cancel);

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
    // clock moves 20 ms at every look once the job has started. The waiter's
    // first look at the clock comes before the job can start, so it reads 0
    // whenever the job starts.
    MidiReaderPool pool (1, 0);
    std::atomic<bool> jobStarted { false }, waiterReturned { false };
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 100;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.steadyClockMs = [&jobStarted, now = 0.0]() mutable { return jobStarted ? now += 20.0 : now; };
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
    // waiter that gave up (its caller cancelled) waits for the parse to end.
    for (const bool waiterGivesUp : { false, true })
    {
        std::atomic<bool> parseStarted { false };
        TimedReadSettings settings;
        settings.pool = &pool;
        settings.isNetworkPath = [] (const juce::String&) { return false; };
        settings.cancelled = [&] { return waiterGivesUp && parseStarted; };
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

//==============================================================================
TEST (TimedMidiReader, theMemoryBudgetsExpansionCoversWhatReadingAndDescribingADenseFileHolds)
{
    SKIP_WITHOUT_ALLOCATION_COUNT();

    // The densest kind of file there is: 16 tracks of notes three bytes an
    // event (running status, note-offs as velocity 0), about 2 MB. Its read
    // on the reader thread and its description on this one are counted into
    // one record, so the peak is what the file held in flight.
    std::vector<std::uint8_t> file = headerChunk (1, 16, 480);
    for (int t = 0; t < 16; ++t)
    {
        std::vector<std::uint8_t> events { 0x00, (std::uint8_t) (0xc0 | t), (std::uint8_t) (t * 5), 0x00, (std::uint8_t) (0x90 | t) };
        for (int n = 0; n < 20'000; ++n)
        {
            const auto pitch = (std::uint8_t) (36 + (n * 7 + t) % 54);
            if (n > 0)
                events.push_back (0x10);
            events.insert (events.end(), { pitch, 90, 0x3c, pitch, 0 });
        }
        events.insert (events.end(), { 0x00, 0xff, 0x2f, 0x00 });
        const auto track = chunk ("MTrk", events);
        file.insert (file.end(), track.begin(), track.end());
    }
    const auto folder = freshFolder();
    const auto dense = writeFile (folder, "dense.mid", file);

    AllocationCounts counts;
    MidiReaderPool pool (1, 0);
    TimedReadSettings settings;
    settings.pool = &pool;
    settings.localTimeoutMs = 1'000'000;
    settings.isNetworkPath = [] (const juce::String&) { return false; };
    settings.jobStarted = [&counts] { allocation_counting::countingInto = &counts; };

    std::optional<LibraryScanner::ScannedFileRecord> record;
    {
        const CountedAllocations counting (counts);
        record = LibraryScanner::analyseFile (dense, folder.getFullPathName(), 1, {}, {}, nullptr, settings);
    }
    // The reader thread counts nothing more from here on.
    std::promise<void> reset;
    pool.submit ([&reset] { allocation_counting::countingInto = nullptr; reset.set_value(); });
    reset.get_future().wait();

    ASSERT_TRUE (record.has_value());
    ASSERT_EQ (record->noteCount, 16 * 20'000);
    const auto peak = (double) counts.peakBytes.load();
    const auto size = (double) dense.getSize();
    EXPECT_LE (peak, (double) ReadMemoryBudget::expansion * size)
        << "peak " << peak / size << " bytes per byte of file: the budget counts too little";
    EXPECT_GE (peak, 0.6 * (double) ReadMemoryBudget::expansion * size)
        << "peak " << peak / size << " bytes per byte of file: the budget counts far too much";
}
