#pragma once

// The seeded random source of the rule-based generators. Given the same seed
// it produces the same draws on every platform: the engine is the standard
// 32-bit Mersenne Twister and the draws are computed here, not by the
// standard library's distributions (whose algorithms differ between
// implementations). One Random belongs to one generator run; not thread-safe.

#include <cstdint>
#include <random>

class Random
{
public:
    /** A seed of 0 is replaced by the low 16 bits of the millisecond clock.
        The engine is seeded with the low 32 bits of the seed. */
    explicit Random (std::uint64_t seed);

    /** Uniform integer between the smaller and the larger of a and b, both
        included. Equal bounds return at once without drawing. */
    std::int32_t nextIntInRange (std::int32_t a, std::int32_t b);

    /** Uniform real in [0, 1) from two draws, with 53 bits of precision. */
    double nextUnit();

    /** One raw 32-bit output of the engine, for decisions made on its bits. */
    std::uint32_t nextRawBits();

    std::uint64_t seed;

private:
    std::mt19937 engine;
    double unitLow = 0.0;
    double unitHigh = 1.0;
};
