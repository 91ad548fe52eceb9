/*
 * Picks the due pages, walks an index over them and keeps the process-wide claim. A page is
 * answered with markCurrentDone and left with advance; an index equal to getCount() means the walk
 * is over.
 */
#include "ui/services/StartupPromptQueue.h"

#include <atomic>

namespace
{
std::atomic<bool> startupPromptsClaimed { false };
}

std::vector<int> StartupPromptQueue::duePages (const StartupPromptFlags& f)
{
    std::vector<int> list;
    list.reserve (3);
    if (f.connectorInstalled && ! f.overviewSeen)
        list.push_back (0);
    if (f.importCandidate && ! f.importCompleted && ! f.importDeclined)
        list.push_back (1);
    if (f.consentUnanswered)
        list.push_back (2);
    return list;
}

// pages is declared before done, so its size is already valid here; p is empty after the move.
StartupPromptQueue::StartupPromptQueue (std::vector<int> p) : pages (std::move (p)), done (pages.size(), false) {}

int StartupPromptQueue::currentPage() const noexcept { return index < getCount() ? pages[(size_t) index] : none; }

bool StartupPromptQueue::canLeaveCurrent() const noexcept
{
    return index < getCount() && (pages[(size_t) index] == 0 || done[(size_t) index]);
}

bool StartupPromptQueue::markCurrentDone() noexcept
{
    if (index >= getCount() || pages[(size_t) index] == 0)
        return false;
    done[(size_t) index] = true;
    return true;
}

bool StartupPromptQueue::advance() noexcept
{
    if (index >= getCount() || (pages[(size_t) index] != 0 && ! done[(size_t) index]))
        return false;
    const int next = nextOpenIndex();
    // Looks only forwards: from index 0 with page 1 done it goes to 2, and from the last page to
    // getCount().
    index = next == none ? getCount() : next;
    return true;
}

int StartupPromptQueue::nextOpenIndex() const noexcept
{
    for (int i = index + 1; i < getCount(); ++i)
        if (! done[(size_t) i])
            return i;
    return none;
}

int StartupPromptQueue::previousOpenIndex() const noexcept
{
    // A finished walk has no previous page, so goBack cannot reopen it.
    if (index <= 0 || index >= getCount())
        return none;
    for (int i = index - 1; i >= 0; --i)
        if (! done[(size_t) i])
            return i;
    return none;
}

bool StartupPromptQueue::goBack() noexcept
{
    const int previous = previousOpenIndex();
    if (previous == none)
        return false;
    index = previous;
    return true;
}

bool StartupPromptQueue::tryClaimStartupPrompts() noexcept
{
    bool expected = false;
    // Test and set are one atomic step, so two callers cannot both succeed.
    return startupPromptsClaimed.compare_exchange_strong (expected, true);
}

// Clears the flag whoever set it, so only the holder may call this.
void StartupPromptQueue::releaseStartupPrompts() noexcept { startupPromptsClaimed.exchange (false); }

bool StartupPromptQueue::areStartupPromptsClaimed() noexcept { return startupPromptsClaimed.load(); }
