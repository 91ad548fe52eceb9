/*
 * Stops the window's library work in two steps: it raises the pause flag and the cancel signals,
 * then waits for the pools one after another. The add and set methods only record hooks and
 * addresses, which quiesce and resume walk through later.
 */
#include "ui/services/EditorLibraryBarrier.h"

void EditorLibraryBarrier::addQueryEngineCancel (std::function<void()> raiseCancel)
{
    queryEngineCancels.push_back (std::move (raiseCancel));
}

void EditorLibraryBarrier::setQueryEngineResume (std::function<void()> resume)
{
    queryEngineResume = std::move (resume);
}

void EditorLibraryBarrier::addBackgroundPassFlag (Flag& slot)
{
    // Keeps the address of the slot, not the flag in it: resume puts a new flag there, and the
    // next quiesce must raise that one.
    backgroundPassFlags.push_back (&slot);
}

void EditorLibraryBarrier::setScopePassFlag (Flag& slot)
{
    scopePassFlag = &slot;
}

void EditorLibraryBarrier::setClearDeferredCountRequests (std::function<void()> clear)
{
    clearDeferredCountRequests = std::move (clear);
}

void EditorLibraryBarrier::addLibraryPool (juce::ThreadPool& pool)
{
    libraryPools.push_back (&pool);
}

void EditorLibraryBarrier::setQueryService (juce::ThreadPool& firstPool, juce::ThreadPool& secondPool,
                                            std::function<void()> closeConnection)
{
    queryService = { &firstPool, &secondPool, std::move (closeConnection) };
}

void EditorLibraryBarrier::quiesceLibraryHandles()
{
    JUCE_ASSERT_MESSAGE_THREAD
    libraryPaused->store (true);
    // The signals go out before the first wait, so jobs in different pools can wind down at the
    // same time.
    for (auto& cancel : queryEngineCancels)
        if (cancel)
            cancel();
    for (auto* slot : backgroundPassFlags)
        if (*slot != nullptr)
            (*slot)->store (true);
    if (scopePassFlag != nullptr && *scopePassFlag != nullptr)
        (*scopePassFlag)->store (true);
    if (clearDeferredCountRequests)
        clearDeferredCountRequests();

    for (auto* pool : libraryPools)
        pool->removeAllJobs (true, drainTimeoutMs);

    // Covers the query service's two pools only; without a query service the log line reads 1.
    bool drained = true;
    if (queryService.first != nullptr)
    {
        // Two separate statements, so the second pool is drained even when the first times out. In
        // that case the connection still closes, and the log reads 0.
        const bool firstDrained = queryService.first->removeAllJobs (true, drainTimeoutMs);
        const bool secondDrained = queryService.second->removeAllJobs (true, drainTimeoutMs);
        // The service's own connection may only close once nothing of its
        // second pool can still use it.
        if (secondDrained && queryService.closeConnection)
            queryService.closeConnection();
        drained = firstDrained && secondDrained;
    }
    juce::Logger::writeToLog ("pluginDb handles quiesced (Windows swap barrier), browse pools drained="
                              + juce::String (drained ? 1 : 0));
}

void EditorLibraryBarrier::resumeLibraryHandles()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto* slot : backgroundPassFlags)
        *slot = std::make_shared<std::atomic<bool>> (false);
    // Lowered before the resume hook runs, so queries started by the hook no longer find the
    // library paused.
    libraryPaused->store (false);
    juce::Logger::writeToLog ("pluginDb handles resumed (Windows swap barrier)");
    if (queryEngineResume)
        queryEngineResume();
}
