#include "platform/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

namespace
{
constexpr std::size_t twoMiB = std::size_t { 2 } << 20;

// The VmFlags line of the mapping that holds `address` in /proc/self/smaps;
// empty when there is none.
std::string vmFlagsAt (const void* address)
{
    const auto target = reinterpret_cast<std::uintptr_t> (address);
    std::ifstream smaps ("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline (smaps, line))
    {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream header (line);
        if (header >> std::hex >> begin >> dash >> end && dash == '-' && line.find (':') > line.find (' '))
        {
            inside = begin <= target && target < end;
            continue;
        }
        if (inside && line.rfind ("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool systemHasHugePages()
{
    return std::ifstream ("/sys/kernel/mm/transparent_hugepage/enabled").good();
}
} // namespace

TEST (HugePages, aLargeBlockIsAlignedWritableAndAdvised)
{
    // Sizes at, past and well past one huge page; the block must hold every
    // byte asked for and start on a huge-page boundary.
    for (const std::size_t bytes : { twoMiB, twoMiB + 1, 5 * twoMiB + 12345 })
    {
        SCOPED_TRACE (bytes);
        auto* block = static_cast<unsigned char*> (corvane::platform::allocateLargeBlock (bytes));
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block) % twoMiB, 0u);
        std::memset (block, 0xa5, bytes);
        EXPECT_EQ (block[bytes - 1], 0xa5);
        if (systemHasHugePages())
        {
            EXPECT_NE (vmFlagsAt (block + bytes / 2).find (" hg"), std::string::npos) << vmFlagsAt (block);
        }
        corvane::platform::freeLargeBlock (block);
    }
}

TEST (HugePages, adviceCoversOnlyWholeHugePagesInsideTheRange)
{
    if (! systemHasHugePages())
        GTEST_SKIP() << "no transparent huge pages here";

    // Three huge pages, not advised yet; the advice for a range that starts
    // one byte into the first and ends one byte into the third covers only
    // the second, so the first keeps the flags it had.
    auto* fresh = static_cast<unsigned char*> (std::aligned_alloc (twoMiB, 3 * twoMiB));
    ASSERT_NE (fresh, nullptr);
    const bool advisedBefore = vmFlagsAt (fresh).find (" hg") != std::string::npos;
    corvane::platform::adviseHugePages (fresh + 1, 2 * twoMiB);
    EXPECT_NE (vmFlagsAt (fresh + twoMiB).find (" hg"), std::string::npos);
    EXPECT_EQ (vmFlagsAt (fresh).find (" hg") != std::string::npos, advisedBefore);
    std::free (fresh);
}

TEST (HugePages, arraysOfAnySizeOrNoneAndTooManyThrows)
{
    for (const std::size_t count : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 1000 }, std::size_t { 3 } << 20 })
    {
        SCOPED_TRACE (count);
        auto array = corvane::platform::allocateLargeArray<std::uint32_t> (count);
        ASSERT_NE (array.get(), nullptr);
        for (std::size_t i = 0; i < count; ++i)
            array[i] = (std::uint32_t) i;
        if (count > 0)
        {
            EXPECT_EQ (array[count - 1], (std::uint32_t) (count - 1));
        }
    }
    EXPECT_THROW (corvane::platform::allocateLargeArray<std::uint64_t> (((std::size_t) -1) / 4), std::bad_alloc);
}
