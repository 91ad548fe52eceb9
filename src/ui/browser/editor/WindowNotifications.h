#pragma once

// WindowNotifications: the window's answers to three notifications (the
// user's answer to the update notice, an audition recorded in Recent, a
// finished Galaxy rebuild). EditorNotificationCallbacks decides what each
// one touches; this part hands its questions to the parts that own the
// state (the update notice, the count cache, the query cache, the Galaxy
// state). Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "ui/services/EditorNotificationCallbacks.h"

#include <memory>

class WindowNotifications : private EditorNotificationHost
{
public:
    explicit WindowNotifications (WindowContext& context);
    ~WindowNotifications() override;

    /** Starts answering (the constructor's share of the import wiring). */
    void start();
    /** Stops answering; later notifications find nothing (shutdown). */
    void stop();

    void dismissUpdateNotice (const juce::String& version);
    void onRecentCollectionChanged();
    void requestGalaxyReload();

private:
    void clearPendingUpdateVersion() override;
    void closeUpdateNotice() override;
    void bumpRecentGeneration() override;
    void eraseCollectionCount (const juce::String& collectionKey) override;
    void invalidateCollectionCounts() override;
    void removeCachedQueryResults (const std::function<bool (const juce::String& queryKey)>& predicate) override;
    bool areCollectionCountsEnabled() const override;
    void refreshCollectionCounts() override;
    bool isRecentSelected() const override;
    void refreshFiles() override;
    void clearGalaxyLoaded() override;
    std::atomic<std::int64_t>& getGalaxyLoadGeneration() override;
    bool isScanActiveOrSettling() const override;
    void setGalaxyReloadPending() override;
    bool isGalaxyViewShown() const override;
    void loadGalaxyAsync() override;

    WindowContext& ctx;
    std::unique_ptr<EditorNotificationCallbacks> notificationCallbacks;

    JUCE_DECLARE_NON_COPYABLE (WindowNotifications)
};
