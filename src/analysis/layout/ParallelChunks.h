#pragma once

// Spreads the items 0 .. count - 1 over a few threads in small chunks, so
// that uneven costs per item balance out. The calling thread is one of the
// workers.

#include <cstddef>
#include <functional>

namespace corvane::layout
{
/** Calls work (begin, end) for consecutive chunks of at most chunkSize items
    on up to numThreads threads, and returns when all are done. A failure on
    any thread stops the others at their next chunk and is rethrown here.
    When the system refuses a helper thread, the others carry on without it. */
void runInChunks (std::size_t count, std::size_t chunkSize, int numThreads,
                  const std::function<void (std::size_t begin, std::size_t end)>& work);
} // namespace corvane::layout
