#pragma once

// MidiReaderPool: the threads on which the library reads MIDI files under a
// deadline (see TimedMidiReader.h). One process-wide pool serves every reader
// (the scanner's parse pools, the stale recompute); tests make their own.
//
// Why not a plain juce::ThreadPool: a read from a stalled network share or a
// file that makes the parser hang can block a thread for minutes, and a fixed
// pool whose threads are all blocked lets every later read time out. Here a
// waiter whose deadline passed gives its job up (abandon):
//   - a job still queued is dropped unrun;
//   - a job already running marks its thread stuck, and when fewer than
//     baseThreads threads are then free to serve, one replacement thread is
//     started, at most maxReplacementThreads beyond baseThreads in all.
// A stuck thread whose read finally returns serves on only while the pool
// has no more than baseThreads unstuck threads; otherwise it ends quietly.
// A stuck read is never interrupted: its result goes to a state nobody reads.
// (A read that is parsing is not abandoned: its waiter stops the parse and
// waits for it, see TimedMidiReader.h.)
//
// Threads are detached and share the pool's state, so destroying a pool
// while reads hang does not block; idle threads end at once, stuck ones when
// their read returns. Any thread may submit and abandon.

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane
{
class MidiReaderPool
{
public:
    struct Job;
    using JobHandle = std::shared_ptr<Job>;

    /** Replacement threads beyond the base that the process-wide pool may
        start for stuck reads (so at most 16 reader threads in all). */
    static constexpr int defaultMaxReplacementThreads = 8;

    MidiReaderPool (int baseThreads, int maxReplacementThreads);
    ~MidiReaderPool();

    MidiReaderPool (const MidiReaderPool&) = delete;
    MidiReaderPool& operator= (const MidiReaderPool&) = delete;

    /** Queues work; it runs once on a pool thread unless abandoned first. */
    JobHandle submit (std::function<void()> work);

    /** Called by a waiter that stopped waiting for the job (see above). */
    void abandon (const JobHandle& job);

    int getBaseThreadCount() const noexcept { return baseThreads; }
    int getMaxReplacementThreads() const noexcept { return maxReplacements; }

    /** Threads alive now, and those of them blocked in an abandoned job. */
    int getLiveThreadCount() const;
    int getStuckThreadCount() const;

    /** False while every thread the pool has is stuck in an abandoned job
        and it may start no more: a queued job then waits for a stuck read
        to return. */
    bool canServe() const;

    /** clamp (cores - 1, 2, 8): 1 to 3 cores give 2 threads, 9 or more 8. */
    static int defaultBaseThreadCount (int numCpus);

private:
    struct Shared;

    static void startThread (const std::shared_ptr<Shared>& shared);
    static void serve (std::shared_ptr<Shared> shared);

    const int baseThreads;
    const int maxReplacements;
    std::shared_ptr<Shared> shared;
};

/** The process-wide pool of MIDI readers, created on first use and kept
    until the process ends. */
MidiReaderPool& readerPool();
} // namespace corvane
