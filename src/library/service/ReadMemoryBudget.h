#pragma once

// ReadMemoryBudget: how much memory the library's reads of MIDI files may
// hold at once.
//
// Reading and describing a file holds many times its size: every event
// becomes an object of its own, and the analysis builds its note lists beside
// them. A dense 49 MiB file peaks at about 1.4 GB, so eight readers on eight
// such files would hold over 10 GB. A read that holds much is therefore let
// in only while it fits:
//   - a file's cost is its size times `expansion`, the peak bytes per byte of
//     file measured over the read and the analysis together (a test keeps
//     the figure true);
//   - a small file (a cost of at most a 64th of the budget) is admitted at
//     once: the threads that read bound how many of them are in flight;
//   - a big file is admitted while it fits beside the big files in flight,
//     and whenever no other big file is in flight, even when it alone
//     exceeds the budget: a valid file under the size cap always gets in,
//     one such file at a time;
//   - otherwise it waits until enough big files have ended, or its caller
//     gives up.
// Waiting here is not the read's work and does not count against its
// deadline (TimedMidiReader.h).
//
// When a big admission ends, the memory its file held is handed back to the
// system (platform/FreedMemory.h): each reader thread's heap would otherwise
// keep its peak, and the process would hold one such peak per thread.
//
// Any thread; an admission may end on another thread than the one that
// took it.

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace corvane
{
class ReadMemoryBudget
{
public:
    static constexpr juce::int64 defaultBudgetBytes = 1'073'741'824;

    /** Peak bytes held per byte of file while it is read and described. */
    static constexpr juce::int64 expansion = 28;

    explicit ReadMemoryBudget (juce::int64 budgetBytes = defaultBudgetBytes);

    ReadMemoryBudget (const ReadMemoryBudget&) = delete;
    ReadMemoryBudget& operator= (const ReadMemoryBudget&) = delete;

    /** A read let in; ends when destroyed or released. Empty when the caller
        gave up waiting. */
    class Admission
    {
    public:
        Admission() = default;
        Admission (Admission&& other) noexcept;
        Admission& operator= (Admission&& other) noexcept;
        ~Admission() { release(); }

        explicit operator bool() const noexcept { return budget != nullptr; }
        void release() noexcept;

    private:
        friend class ReadMemoryBudget;
        Admission (ReadMemoryBudget& owner, juce::int64 costBytes, bool isBig) noexcept
            : budget (&owner), cost (costBytes), big (isBig) {}

        ReadMemoryBudget* budget = nullptr;
        juce::int64 cost = 0;
        bool big = false;
    };

    /** The bytes a file of this size is counted as holding. */
    static juce::int64 costOf (juce::int64 fileBytes) noexcept;

    /** Waits until the file may be read (see above). giveUp, when given, is
        asked every 20 ms while waiting; once it holds the wait ends with an
        empty admission. */
    Admission admit (juce::int64 fileBytes, const std::function<bool()>& giveUp = {});

    juce::int64 getBudgetBytes() const noexcept { return budgetBytes; }
    juce::int64 bigBytesInFlight() const;
    int readsInFlight() const;
    int readsWaiting() const;

private:
    bool isBig (juce::int64 cost) const noexcept { return cost > budgetBytes / 64; }
    void end (juce::int64 cost, bool big) noexcept;

    const juce::int64 budgetBytes;
    mutable std::mutex lock;
    std::condition_variable ended;
    juce::int64 bigBytes = 0;   // guarded by lock, as are the two counts
    int bigReads = 0;
    int reads = 0;
    int waiting = 0;
};

/** The process-wide budget of the library's reads, created on first use and
    kept until the process ends. */
ReadMemoryBudget& readMemoryBudget();
} // namespace corvane
