#pragma once

// Rows of floats stored so that one instruction can work on eight rows at
// once, and the Manhattan distance from a query to each of them.
//
// Rows come in blocks of eight; within a block, element d of the eight rows
// lies side by side (block[d * 8 + lane]). A distance is then summed per
// lane: every lane adds |query[d] - row[d]| in double for d = 0, 1, 2, ... in
// the same order as the scalar manhattanDistance(), so each of the eight
// sums is bit for bit the scalar one. (Summing the elements of one row in
// parallel would be faster still, but would round differently and so change
// neighbour lists and everything built on them.)
//
// The widest instructions the processor offers are chosen at run time
// (AVX-512, AVX2); the portable version compiles for any target. The rows are
// copied at construction and read-only afterwards, so any number of threads
// may compute distances at once.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::layout
{
class BlockedRows
{
public:
    static constexpr std::size_t rowsPerBlock = 8;

    enum class Instructions
    {
        portable,
        avx2,
        avx512
    };

    BlockedRows() = default;

    /** Marks a lane of the order that holds no row: it stays at zero. */
    static constexpr std::uint32_t noRow = 0xffffffffu;

    /** Copies the rows order[0], order[1], ... of a row-major matrix with
        numDims columns, in that order. Lanes past the last row, and lanes
        whose order entry is noRow, hold zeros. */
    BlockedRows (const float* rows, std::size_t numDims, const std::uint32_t* order, std::size_t count);

    /** Copies all numRows rows of a row-major matrix, in their order. */
    BlockedRows (const float* rows, std::size_t numRows, std::size_t numDims);

    /** Copies the rows that rows[0 .. count - 1] point at (numDims floats
        each), in that order, reusing the storage it already has. */
    void assign (const float* const* rows, std::size_t count, std::size_t numDims);

    std::size_t getNumRows() const noexcept { return numRows; }
    std::size_t getNumBlocks() const noexcept { return (numRows + rowsPerBlock - 1) / rowsPerBlock; }
    std::size_t getNumDims() const noexcept { return numDims; }

    /** Writes the distances from query to the rows of blocks firstBlock ..
        firstBlock + numBlocks - 1 to out (numBlocks * 8 values; lanes past the
        last row get the distance to a row of zeros). */
    void distancesToBlocks (const float* query, std::size_t firstBlock, std::size_t numBlocks, double* out) const noexcept;
    void distancesToBlocks (const float* query, std::size_t firstBlock, std::size_t numBlocks, double* out,
                            Instructions instructions) const noexcept;

    /** The widest instructions this processor supports. */
    static Instructions bestInstructions() noexcept;
    static bool isSupported (Instructions instructions) noexcept;

private:
    std::vector<float> data;
    std::size_t numRows = 0;
    std::size_t numDims = 0;
};

namespace detail
{
/** Rows measured side by side in one block: the width of every blocked loop. */
inline constexpr std::size_t lanes = BlockedRows::rowsPerBlock;
} // namespace detail
} // namespace corvane::layout
