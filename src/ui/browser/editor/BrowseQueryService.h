#pragma once

// The query threads shared by the result tabs of one browser editor: a pool
// of two threads for page loads and one thread for counts. The tabs' query
// engines post their jobs here; the editor shuts the service down before its
// other members go. Message thread for shutdown.

#include <juce_core/juce_core.h>

class BrowseQueryService
{
public:
    BrowseQueryService();
    ~BrowseQueryService();

    juce::ThreadPool& getPagePool() noexcept { return pagePool; }
    juce::ThreadPool& getCountPool() noexcept { return countPool; }

    /** Interrupts and removes every job: the page pool waits at most 2 s,
        the count pool until its job returns. */
    void shutdown();

private:
    juce::ThreadPool pagePool;
    juce::ThreadPool countPool;
};
