/*
 * Turns each notification into an ordered run of host calls: stored state is marked out of date
 * first, and then only what is enabled, selected or on show is loaded again. The update notice
 * instead saves the dismissed version and closes later from the message queue.
 */
#include "ui/services/EditorNotificationCallbacks.h"

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <juce_events/juce_events.h>

EditorNotificationCallbacks::EditorNotificationCallbacks (EditorNotificationHost& h,
                                                          std::shared_ptr<std::atomic<bool>> destroyed,
                                                          juce::File folder)
    : host (h), editorDestroyed (std::move (destroyed)), settingsFolder (std::move (folder))
{
}

EditorNotificationCallbacks::~EditorNotificationCallbacks()
{
    alive->store (false);
}

bool EditorNotificationCallbacks::isRecentFilteredQuery (const juce::String& queryKey)
{
    // "\nrecent=7\n" is accepted; "\nrecent=0\n" and a key without the field are not. The newline
    // after the 0 keeps values that merely begin with 0 from counting as 0.
    return queryKey.contains ("\nrecent=") && ! queryKey.contains ("\nrecent=0\n");
}

void EditorNotificationCallbacks::dismissUpdateNotice (const juce::String& version)
{
    JUCE_ASSERT_MESSAGE_THREAD
    BrowseSettings::setDismissedUpdateVersion (CorvaneSettings (settingsFolder), version);
    host.clearPendingUpdateVersion();

    // Posted: the notice's own button handler is still on the stack.
    juce::MessageManager::callAsync ([this, self = alive, destroyed = editorDestroyed]
    {
        if (self->load() && ! (destroyed != nullptr && destroyed->load()))
            host.closeUpdateNotice();
    });
}

void EditorNotificationCallbacks::onRecentCollectionChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD
    host.bumpRecentGeneration();
    host.eraseCollectionCount (recentCollectionKey);
    host.invalidateCollectionCounts();
    host.removeCachedQueryResults (isRecentFilteredQuery);
    // The refreshes come after the removals above, so they cannot be answered from the old counts
    // or results.
    if (host.areCollectionCountsEnabled())
        host.refreshCollectionCounts();
    if (host.isRecentSelected())
        host.refreshFiles();
}

void EditorNotificationCallbacks::requestGalaxyReload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    host.clearGalaxyLoaded();
    // Raised before the load below, so the new load belongs to the new generation and an earlier
    // one is dropped.
    host.getGalaxyLoadGeneration().fetch_add (1);
    if (host.isScanActiveOrSettling())
    {
        host.setGalaxyReloadPending();
        return;
    }
    if (host.isGalaxyViewShown())
        host.loadGalaxyAsync();
}
