#pragma once

// Steps of the loops whose growth with the input matters (a file of a few
// MiB holds hundreds of thousands of notes, so "linear, not quadratic" is the
// difference between a blink and minutes). A test installs a WorkCount on its
// thread, runs the work on inputs of two sizes and compares the counts: the
// work done, which a loaded machine cannot change, instead of the time taken.
//
// A counted loop calls WorkCount::add once per step of its body. With no
// WorkCount installed on the thread, that is a thread-local read and a
// branch. Not for code of the audio thread: a thread-local in a plug-in
// module may allocate on its first use in a thread.

#include <cstdint>

namespace corvane
{
class WorkCount final
{
public:
    WorkCount() noexcept : previous (active()) { active() = this; }
    ~WorkCount() { active() = previous; }

    WorkCount (const WorkCount&) = delete;
    WorkCount& operator= (const WorkCount&) = delete;

    /** The steps counted on this thread since this count was installed (or
        last reset), including those of counts installed inside it. */
    std::uint64_t steps() const noexcept { return counted; }
    void reset() noexcept { counted = 0; }

    /** Counts steps for every WorkCount installed on this thread. */
    static void add (std::uint64_t n = 1) noexcept
    {
        for (auto* c = active(); c != nullptr; c = c->previous)
            c->counted += n;
    }

private:
    static WorkCount*& active() noexcept
    {
        static thread_local WorkCount* current = nullptr;
        return current;
    }

    WorkCount* previous;
    std::uint64_t counted = 0;
};
} // namespace corvane
