/*
 * Allocates memory and asks the kernel to back it with huge pages. Sizes below 2 MiB come from
 * malloc, larger ones from aligned_alloc followed by the request; free releases both kinds.
 */
#include "platform/HugePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
 #include <sys/mman.h>
#endif

namespace corvane::platform
{
namespace
{
    constexpr std::size_t hugePageBytes = std::size_t { 2 } << 20;
}

void adviseHugePages (void* data, std::size_t bytes) noexcept
{
#if defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t> (data);
    // Rounds the start up and the end down: a range from 1 MiB to 7 MiB asks for 2 MiB to 6 MiB.
    const auto first = (begin + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const auto last = (begin + bytes) & ~(hugePageBytes - 1);
    if (data != nullptr && last > first)
        (void) madvise (reinterpret_cast<void*> (first), last - first, MADV_HUGEPAGE);   // a refusal only costs speed
#else
    (void) data;
    (void) bytes;
#endif
}

void* allocateLargeBlock (std::size_t bytes) noexcept
{
    if (bytes < hugePageBytes)
        return std::malloc (bytes);

    // aligned_alloc wants a multiple of the alignment.
    const auto rounded = (bytes + hugePageBytes - 1) & ~(hugePageBytes - 1);
    // Rounding a size near the top of size_t wraps round to a small one, which would yield too
    // short a block.
    if (rounded < bytes)
        return nullptr;
    auto* block = std::aligned_alloc (hugePageBytes, rounded);
    adviseHugePages (block, rounded);
    return block;
}

void freeLargeBlock (void* block) noexcept
{
    std::free (block);
}
} // namespace corvane::platform
