#pragma once

// Large scratch arrays backed by huge pages where the system gives them.
//
// A job that writes tens of megabytes of fresh memory at scattered places
// (the Galaxy grid snap at a million points) spends much of its time on the
// first touch of each 4 KiB page and on address-translation misses; with
// 2 MiB pages both nearly vanish. The system decides: where huge pages are
// off, or given to every large buffer anyway, asking changes nothing, and
// the memory's contents and use are the same either way.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace corvane::platform
{
/** Asks for huge pages for the whole 2 MiB blocks inside [data, data +
    bytes); best before the memory is first written. Nothing where the
    system has no such request. */
void adviseHugePages (void* data, std::size_t bytes) noexcept;

/** `bytes` of uninitialised memory, aligned to 2 MiB and advised as above
    when it spans at least that; null when it cannot be had. Freed with
    freeLargeBlock. */
void* allocateLargeBlock (std::size_t bytes) noexcept;
void freeLargeBlock (void* block) noexcept;

struct LargeBlockFree
{
    void operator() (void* block) const noexcept { freeLargeBlock (block); }
};

template <typename T>
using LargeArray = std::unique_ptr<T[], LargeBlockFree>;

/** An uninitialised array of `count` T; throws std::bad_alloc as new[]
    does. */
template <typename T>
LargeArray<T> allocateLargeArray (std::size_t count)
{
    static_assert (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (count > (std::size_t) -1 / sizeof (T))
        throw std::bad_alloc();
    auto* block = allocateLargeBlock (std::max<std::size_t> (count, 1) * sizeof (T));
    if (block == nullptr)
        throw std::bad_alloc();
    return LargeArray<T> (static_cast<T*> (block));
}
} // namespace corvane::platform
