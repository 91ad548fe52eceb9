/*
 * Passes calls in two directions. The three public notification methods go to the callbacks
 * object, which is given this part as its host; the private host overrides then hand each request
 * to the sibling part that holds the state. The public three are valid only between start() and
 * stop(), which create and destroy that object.
 */
#include "ui/browser/editor/WindowNotifications.h"

#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"

// Only the context is stored here, because sibling parts may not exist yet.
WindowNotifications::WindowNotifications (WindowContext& context) : ctx (context) {}

WindowNotifications::~WindowNotifications() = default;

void WindowNotifications::start()
{
    // The host base is private, so the conversion has to be written here, inside the class;
    // make_unique could not make it. The callbacks object gets the window's own destroyed flag,
    // not a separate one.
    notificationCallbacks = std::make_unique<EditorNotificationCallbacks> (static_cast<EditorNotificationHost&> (*this),
                                                                           ctx.destroyedFlag);
}

void WindowNotifications::stop() { notificationCallbacks.reset(); }

void WindowNotifications::onRecentCollectionChanged() { notificationCallbacks->onRecentCollectionChanged(); }
void WindowNotifications::requestGalaxyReload() { notificationCallbacks->requestGalaxyReload(); }
void WindowNotifications::dismissUpdateNotice (const juce::String& version)
{
    notificationCallbacks->dismissUpdateNotice (version);
}

// This and the overrides below look their part up at the time of the call, so the context's parts
// table must be filled before a notification is answered.
void WindowNotifications::clearPendingUpdateVersion() { ctx.prompts().clearPendingUpdateVersion(); }
void WindowNotifications::closeUpdateNotice() { ctx.prompts().closeUpdateNotice(); }
void WindowNotifications::bumpRecentGeneration() { ctx.fileList().bumpRecentGeneration(); }
void WindowNotifications::eraseCollectionCount (const juce::String& key) { ctx.counts().eraseCollectionCount (key); }
void WindowNotifications::invalidateCollectionCounts() { ctx.counts().invalidateCollectionCounts(); }
void WindowNotifications::removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate)
{
    ctx.fileList().removeCachedQueryResults (predicate);
}
bool WindowNotifications::areCollectionCountsEnabled() const { return ctx.counts().areCollectionCountsEnabled(); }
void WindowNotifications::refreshCollectionCounts() { ctx.counts().refreshCollectionCounts(); }
bool WindowNotifications::isRecentSelected() const { return ctx.fileList().isRecentSelected(); }
void WindowNotifications::refreshFiles() { ctx.fileList().refreshFiles(); }
void WindowNotifications::clearGalaxyLoaded() { ctx.galaxy().clearGalaxyLoaded(); }
// Hands out the live atomic, not a snapshot, so a caller sees later changes to the load
// generation.
std::atomic<std::int64_t>& WindowNotifications::getGalaxyLoadGeneration() { return ctx.galaxy().getGalaxyLoadGeneration(); }
bool WindowNotifications::isScanActiveOrSettling() const { return ctx.counts().isScanActiveOrSettling(); }
void WindowNotifications::setGalaxyReloadPending() { ctx.galaxy().setGalaxyReloadPending(); }
bool WindowNotifications::isGalaxyViewShown() const { return ctx.galaxy().isGalaxyViewShown(); }
void WindowNotifications::loadGalaxyAsync() { ctx.galaxy().loadGalaxyAsync(); }
