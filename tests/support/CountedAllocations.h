#pragma once

// Counts what a thread asks of the heap while a CountedAllocations scope
// lives on it: the calls, the bytes asked, and the bytes it holds (live and
// at their peak, as the allocator sized the blocks).
//
//     AllocationCounts counts;
//     {
//         const CountedAllocations counting (counts);
//         player.renderBlock (...);
//     }
//     EXPECT_EQ (counts.calls.load(), 0);
//
// JUCE's containers (MidiBuffer, Array, String) grow with malloc and realloc
// rather than operator new, so the C allocator itself is wrapped; operator
// new reaches it too. Wrapping operator new alone would miss them.
//
// This header DEFINES malloc, calloc, realloc and free. Include it in exactly
// one source file of a test executable: a second file of the same executable
// would define them twice (and a unity build batching the two would not even
// say which). Beside AddressSanitizer or ThreadSanitizer nothing is wrapped
// (support/AllocatorWrapped.h says why), the counts stay zero, and the tests
// that count begin with SKIP_WITHOUT_ALLOCATION_COUNT().

#include "support/AllocatorWrapped.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <malloc.h>

namespace corvane::test
{
/** What the threads counting into it asked of the heap. The fields are
    atomic: a test may count on a thread of its own (an audio thread, a
    reader pool's thread) and read the counts on the test's thread. */
struct AllocationCounts
{
    std::atomic<long long> calls { 0 };                 ///< malloc, calloc and realloc calls
    std::atomic<std::uint64_t> bytesAsked { 0 };        ///< the sizes those calls asked for
    std::atomic<long long> liveBytes { 0 };             ///< allocated minus freed, in usable bytes
    std::atomic<long long> peakBytes { 0 };             ///< the highest liveBytes reached
};

namespace allocation_counting
{
/** The record this thread's allocations go to; nullptr when it counts nothing. */
inline thread_local AllocationCounts* countingInto = nullptr;

inline void addLive (AllocationCounts& counts, long long bytes) noexcept
{
    const auto live = counts.liveBytes.fetch_add (bytes, std::memory_order_relaxed) + bytes;
    auto peak = counts.peakBytes.load (std::memory_order_relaxed);
    while (live > peak && ! counts.peakBytes.compare_exchange_weak (peak, live, std::memory_order_relaxed))
    {
    }
}

inline void asked (AllocationCounts& counts, std::uint64_t bytes) noexcept
{
    counts.calls.fetch_add (1, std::memory_order_relaxed);
    counts.bytesAsked.fetch_add (bytes, std::memory_order_relaxed);
}
} // namespace allocation_counting

/** Counts the current thread's allocations into a record while it lives.
    Scopes nest: the inner one's record alone counts until it ends, then the
    outer one's counts again. */
class CountedAllocations
{
public:
    explicit CountedAllocations (AllocationCounts& into) noexcept : previous (allocation_counting::countingInto)
    {
        allocation_counting::countingInto = &into;
    }
    ~CountedAllocations() { allocation_counting::countingInto = previous; }

    CountedAllocations (const CountedAllocations&) = delete;
    CountedAllocations& operator= (const CountedAllocations&) = delete;

private:
    AllocationCounts* previous;
};
} // namespace corvane::test

#if CORVANE_ALLOCATOR_WRAPPED
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    auto* p = __libc_malloc (size);
    if (auto* counts = corvane::test::allocation_counting::countingInto)
    {
        corvane::test::allocation_counting::asked (*counts, size);
        if (p != nullptr)
            corvane::test::allocation_counting::addLive (*counts, (long long) malloc_usable_size (p));
    }
    return p;
}

void* calloc (std::size_t count, std::size_t size)
{
    auto* p = __libc_calloc (count, size);
    if (auto* counts = corvane::test::allocation_counting::countingInto)
    {
        corvane::test::allocation_counting::asked (*counts, count * size);
        if (p != nullptr)
            corvane::test::allocation_counting::addLive (*counts, (long long) malloc_usable_size (p));
    }
    return p;
}

void* realloc (void* old, std::size_t size)
{
    auto* counts = corvane::test::allocation_counting::countingInto;
    if (counts == nullptr)
        return __libc_realloc (old, size);

    // The old block is measured before it may be freed. It is given back only
    // when realloc succeeded, or freed it for a size of 0; on failure the
    // caller still holds it.
    const auto oldBytes = old != nullptr ? (long long) malloc_usable_size (old) : 0;
    auto* p = __libc_realloc (old, size);
    corvane::test::allocation_counting::asked (*counts, size);
    if (p != nullptr || size == 0)
        corvane::test::allocation_counting::addLive (*counts, (p != nullptr ? (long long) malloc_usable_size (p) : 0) - oldBytes);
    return p;
}

void free (void* p)
{
    // Most frees happen while nothing counts: one thread-local read then.
    if (auto* counts = corvane::test::allocation_counting::countingInto; counts != nullptr && p != nullptr)
        counts->liveBytes.fetch_sub ((long long) malloc_usable_size (p), std::memory_order_relaxed);
    __libc_free (p);
}
}
 #define SKIP_WITHOUT_ALLOCATION_COUNT() (void) 0
#else
 #define SKIP_WITHOUT_ALLOCATION_COUNT() GTEST_SKIP() << "allocations are not counted beside a sanitizer"
#endif
