#pragma once

// Three notifications the window answers: the user's answer to the update
// notice, a change of the Recent collection (an audition was recorded) and a
// finished Galaxy rebuild. Each brings the window's cached views up to date
// through EditorNotificationHost, which the editor implements over its own
// members (count cache, query cache, Galaxy state).
//
// Message thread only; the notice's close is posted and checks the editor's
// destroyed flag and this object's lifetime first.

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class EditorNotificationHost
{
public:
    virtual ~EditorNotificationHost() = default;

    // The update notice.
    virtual void clearPendingUpdateVersion() = 0;   // the processor's pending version
    /** Deletes the notice when one is shown. */
    virtual void closeUpdateNotice() = 0;

    // The Recent collection.
    virtual void bumpRecentGeneration() = 0;
    virtual void eraseCollectionCount (const juce::String& collectionKey) = 0;
    virtual void invalidateCollectionCounts() = 0;
    /** Removes every cached query result whose key the predicate accepts;
        nothing without a query service. */
    virtual void removeCachedQueryResults (const std::function<bool (const juce::String& queryKey)>& predicate) = 0;
    virtual bool areCollectionCountsEnabled() const = 0;
    virtual void refreshCollectionCounts() = 0;
    virtual bool isRecentSelected() const = 0;
    virtual void refreshFiles() = 0;

    // The Galaxy map.
    virtual void clearGalaxyLoaded() = 0;
    /** Read by the load workers' results: a load started before the bump is dropped. */
    virtual std::atomic<std::int64_t>& getGalaxyLoadGeneration() = 0;
    virtual bool isScanActiveOrSettling() const = 0;
    virtual void setGalaxyReloadPending() = 0;
    virtual bool isGalaxyViewShown() const = 0;
    virtual void loadGalaxyAsync() = 0;
};

class EditorNotificationCallbacks final
{
public:
    /** settingsFolder: where "settings.json" lives (empty: the data root). */
    EditorNotificationCallbacks (EditorNotificationHost& host, std::shared_ptr<std::atomic<bool>> editorDestroyed,
                                 juce::File settingsFolder = {});
    ~EditorNotificationCallbacks();

    /** Both answers of the notice: the version is not offered again. */
    void dismissUpdateNotice (const juce::String& version);
    void onRecentCollectionChanged();
    void requestGalaxyReload();

    /** The count key of the Recent collection. */
    static constexpr const char* recentCollectionKey = "static:recent";

    /** A cached query that filters by Recent: its key holds "\nrecent=" with
        a value other than 0. */
    static bool isRecentFilteredQuery (const juce::String& queryKey);

private:
    EditorNotificationHost& host;
    std::shared_ptr<std::atomic<bool>> editorDestroyed;
    juce::File settingsFolder;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
