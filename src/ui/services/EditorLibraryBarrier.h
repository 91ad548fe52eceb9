#pragma once

// The window's side of the swap barrier around an import that replaces the
// library file: quiesce makes every library connection of the window let go
// of the file, resume lets later work open its own connections again.
//
// The editor registers what holds or opens connections: the cancel hooks of
// its result tabs' query engines, the slots of its background passes' shared
// cancel flags (raised at quiesce, replaced by fresh flags at resume, so jobs
// that kept the old flag stay cancelled), the slot of the current Galaxy
// scope pass's flag (raised only), the queue of deferred count requests, its
// library pools and the query pools (passes, then pages) with their page
// connection. Work that starts while isLibraryPaused() holds must not open
// the library.
//
// Message thread only; registered objects must outlive the barrier.

#include "services/LegacyImportRunner.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class EditorLibraryBarrier final : public LegacyImportHandleBarrier
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    /** How long each pool may take to stop its jobs. */
    static constexpr int drainTimeoutMs = 2000;

    EditorLibraryBarrier() = default;

    void addQueryEngineCancel (std::function<void()> raiseCancel);
    void addBackgroundPassFlag (Flag& slot);
    /** The current Galaxy scope pass's flag: raised at quiesce when a pass is
        current, left alone at resume (the next pass makes its own). */
    void setScopePassFlag (Flag& slot);
    void setClearDeferredCountRequests (std::function<void()> clear);
    void addLibraryPool (juce::ThreadPool& pool);
    void setQueryService (juce::ThreadPool& firstPool, juce::ThreadPool& secondPool, std::function<void()> closeConnection);

    bool isLibraryPaused() const noexcept { return libraryPaused->load(); }
    /** For workers that check it off the message thread. */
    Flag getLibraryPausedFlag() const noexcept { return libraryPaused; }

    void quiesceLibraryHandles() override;
    void resumeLibraryHandles() override;

private:
    struct QueryService
    {
        juce::ThreadPool* first = nullptr;
        juce::ThreadPool* second = nullptr;
        std::function<void()> closeConnection;
    };

    Flag libraryPaused = std::make_shared<std::atomic<bool>> (false);
    std::vector<std::function<void()>> queryEngineCancels;
    std::vector<Flag*> backgroundPassFlags;
    Flag* scopePassFlag = nullptr;
    std::function<void()> clearDeferredCountRequests;
    std::vector<juce::ThreadPool*> libraryPools;
    QueryService queryService;
};
