#include "analysis/layout/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane::layout
{
void runInChunks (std::size_t count, std::size_t chunkSize, int numThreads,
                  const std::function<void (std::size_t begin, std::size_t end)>& work)
{
    chunkSize = std::max<std::size_t> (1, chunkSize);
    std::atomic<std::size_t> nextItem { 0 };
    std::mutex failureLock;
    std::exception_ptr failure;

    auto worker = [&] {
        try
        {
            for (;;)
            {
                const auto begin = nextItem.fetch_add (chunkSize);
                if (begin >= count)
                    return;
                work (begin, std::min (count, begin + chunkSize));
            }
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> guard (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
            nextItem = count;
        }
    };

    // Helpers are only a speed-up: when the system refuses another thread,
    // the work goes on with those already running. Letting the error escape
    // would destroy running threads unjoined and end the process.
    const auto extraThreads = (std::size_t) std::max (0, numThreads - 1);
    std::vector<std::thread> helpers;
    helpers.reserve (extraThreads);
    for (std::size_t t = 0; t < extraThreads; ++t)
    {
        try
        {
            helpers.emplace_back (worker);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    worker();
    for (auto& helper : helpers)
        helper.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}
} // namespace corvane::layout
