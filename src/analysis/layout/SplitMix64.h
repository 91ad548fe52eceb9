#pragma once

// SplitMix64: a small, fast generator whose sequence is fully fixed by its
// seed on every platform and standard library (the standard distributions
// are not), which keeps seeded layouts reproducible.

#include <cstdint>

namespace corvane::layout
{
class SplitMix64
{
public:
    explicit SplitMix64 (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1), from the top 53 bits. */
    double nextUnit() noexcept { return (double) (next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state;
};
} // namespace corvane::layout
