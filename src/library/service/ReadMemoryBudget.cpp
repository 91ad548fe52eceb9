/*
 * Gates file reads by estimated memory: admit turns a file size into a cost, blocks a big read
 * until it fits, and returns an Admission that carries the cost and size class back to end. One
 * mutex guards the shared counters, and end wakes the waiters.
 */
#include "library/service/ReadMemoryBudget.h"

#include "platform/FreedMemory.h"

#include <chrono>
#include <limits>

namespace corvane
{
ReadMemoryBudget::Admission::Admission (Admission&& other) noexcept
    : budget (other.budget), cost (other.cost), big (other.big)
{
    // Emptying the source keeps its destructor from ending the same read twice.
    other.budget = nullptr;
}

ReadMemoryBudget::Admission& ReadMemoryBudget::Admission::operator= (Admission&& other) noexcept
{
    if (this != &other)
    {
        // The read held so far must end first, or its cost would stay counted.
        release();
        budget = other.budget;
        cost = other.cost;
        big = other.big;
        other.budget = nullptr;
    }
    return *this;
}

void ReadMemoryBudget::Admission::release() noexcept
{
    if (budget == nullptr)
        return;
    auto* owner = budget;
    budget = nullptr;
    owner->end (cost, big);
}

ReadMemoryBudget::ReadMemoryBudget (juce::int64 budget) : budgetBytes (juce::jmax ((juce::int64) 1, budget)) {}

juce::int64 ReadMemoryBudget::costOf (juce::int64 fileBytes) noexcept
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    if (fileBytes <= 0)
        return 0;
    // Dividing first detects overflow before the multiplication; such a size gets the largest
    // value.
    return fileBytes > largest / expansion ? largest : fileBytes * expansion;
}

ReadMemoryBudget::Admission ReadMemoryBudget::admit (juce::int64 fileBytes, const std::function<bool()>& giveUp)
{
    const auto cost = costOf (fileBytes);
    // With the default budget the limit is 16,777,216: 599,186 bytes cost 16,777,208 and pass at
    // once, 599,187 cost 16,777,236 and count as big.
    const bool big = isBig (cost);

    std::unique_lock<std::mutex> guard (lock);
    if (big)
    {
        auto fits = [&] { return bigReads == 0 || bigBytes + cost <= budgetBytes; };
        ++waiting;
        while (! fits())
        {
            // Runs with the lock held, so giveUp must not call back into this budget.
            if (giveUp && giveUp())
            {
                --waiting;
                return {};
            }
            ended.wait_for (guard, std::chrono::milliseconds (20));
        }
        --waiting;
        bigBytes += cost;
        ++bigReads;
    }
    ++reads;
    return { *this, cost, big };
}

void ReadMemoryBudget::end (juce::int64 cost, bool big) noexcept
{
    // The memory goes back before the next big file may come in, or the two
    // would stand side by side in the process's resident size.
    if (big)
        platform::returnFreedMemoryToSystem();
    {
        const std::lock_guard<std::mutex> guard (lock);
        --reads;
        if (big)
        {
            bigBytes -= cost;
            --bigReads;
        }
    }
    // Small reads never change what fits. All waiters wake because their costs differ: one may fit
    // where another does not.
    if (big)
        ended.notify_all();
}

juce::int64 ReadMemoryBudget::bigBytesInFlight() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return bigBytes;
}

int ReadMemoryBudget::readsInFlight() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return reads;
}

int ReadMemoryBudget::readsWaiting() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return waiting;
}

ReadMemoryBudget& readMemoryBudget()
{
    // Never destroyed: a read may still end after static destruction began.
    static auto* budget = new ReadMemoryBudget();
    return *budget;
}
} // namespace corvane
