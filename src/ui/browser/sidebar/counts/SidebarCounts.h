#pragma once

// SidebarCounts: the numbers in the sidebar. It owns the collection rows'
// counts (the cache, the one pass that runs at a time and its rerun and
// deferral), the smart collections' membership builds and their queue, the
// folder tree's file counts, the three pools they run on (folderCountPool
// for the passes, membershipPool for the builds, folderRecountPool for the
// folders) with their cancel flags, and the switches the settings give. It
// reads the library from the processor and waits for the foreground: a busy
// file list, the window's first list pass, and for the builds a scan that
// runs or settles (the counts keep up with a scan at a distance). The collections list and the tree
// ask it for their numbers; on the window's timer it repaints them once a
// tick and resumes the work that waited. Message thread only, except the
// jobs on the three pools, which read their cancel flags and post their
// results back with the generation they were started in.

#include "ui/browser/editor/WindowContext.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/data/MembershipBuildQueue.h"
#include "ui/folders/counts/CollectionCountCache.h"
#include "ui/folders/counts/CountForeground.h"
#include "ui/folders/counts/CountWorkers.h"
#include "ui/inspector/output/OutputChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SidebarCounts
{
public:
    explicit SidebarCounts (WindowContext& context);
    ~SidebarCounts();

    // Collection counts: one pass at a time on the count pool.
    void refreshCollectionCounts();
    void invalidateCollectionCounts();
    void eraseCollectionCount (const juce::String& key);
    /** A file's rating or a batch of file updates was stored: the static
        group (Favorites, Unrated, ...) is counted again. */
    void onFileEditStored();
    /** A batch reports every file it stored; one posted step takes them all. */
    void postFileEditStored();
    /** The Smart Collections group was expanded or collapsed. */
    void setFlexibleGroupExpanded (bool expanded);
    // A pass's results, posted with its generation.
    void applyStaticAndKeyGenreCounts (juce::int32 generation, const StaticAndKeyGenreCounts& result);
    void applyFlexibleCollectionCount (juce::int32 generation, const juce::String& id, juce::int32 count,
                                       juce::int32 changeCounter, const juce::String& signature);
    void applyFlexibleCollectionCounts (juce::int32 generation, const FlexibleCollectionCounts& result);
    void queueMembershipBuildRequests (juce::int32 generation, const std::vector<MembershipBuildAsk>& asks);
    void onCollectionCountPassFinished();

    // Giving way to the foreground, resuming, switching off.
    /** The file list read slowly: a running pass gives way. */
    void yieldCollectionCounts();
    /** The timer's step: deferred counting and builds resume once the
        foreground has been idle for a while. */
    void resumeDeferredCountWork();
    /** The window's first list pass ended (or could not run): counting put
        off for it starts. */
    void onFirstListPassEnded();
    /** Counting, the folders' too, and membership builds switched off
        (settings, the prompt). */
    void stopCollectionCounts();
    /** The collections' counts switched off in the settings (the folders'
        stay as they are): stored off, the running pass cancelled, the counts
        gone from the list. */
    void disableCollectionCounts();
    bool isScanActiveOrSettling() const;
    bool isFileListBusy() const;

    // Folder counts for the tree, on the recount pool.
    /** Counts those of the folders that are not asked for yet (again: all
        of them, as a count already under way may have read the library
        before it changed); a labelled request logs its result's arrival
        (how many, how long). */
    void requestFolderCounts (const juce::StringArray& paths, const juce::String& label = {}, bool again = false);
    void applyFolderCounts (juce::int32 generation, const juce::StringArray& paths, const FolderCountResult& result,
                            const juce::String& label, double elapsedMs);

    // Smart-collection membership builds, on the membership pool.
    /** A smart collection's membership a pass needs: queued for the build
        worker, toFront for the collection a tab shows; members when the
        count pass read them for key. */
    void queueMembershipBuild (juce::int64 collectionRef, const FlexibleCollection& collection, const juce::String& key,
                               bool toFront, std::shared_ptr<const std::vector<juce::int64>> members = {});
    void onMembershipBuildDone (bool ok, juce::int64 collectionRef, const juce::String& signature, const juce::String& id);

    // Repaints and shutdown.
    /** The list and the tree repaint their counts. */
    void onCountsChanged();
    /** The 20 ms tick: count results that arrived since the last tick repaint
        the list and the tree once. */
    void repaintPendingCounts();
    /** Shutdown: the passes are cancelled and their pools joined. */
    void shutDownCountWork();

    // What the collections list and the tree read.
    /** The count a collection row shows; none while it is being counted,
        unknown or counting is off (the row then shows no count or "..."). */
    std::optional<int> collectionCountFor (const juce::String& key) const;
    /** Files under the folder (its whole subtree); -1 while unknown. */
    int folderCountFor (const juce::String& path) const;
    bool isFolderCountPending (const juce::String& path) const;
    std::vector<FlexibleCollection> enabledFlexibleCollections() const;
    juce::StringArray enabledGenreNames() const;
    bool areCollectionCountsEnabled() const { return collectionCountsOn; }
    bool isShowingCollectionCounts() const noexcept { return collectionCountsOn; }
    const CollectionCountCache& getCollectionCountCache() const noexcept { return countCache; }
    const MembershipBuildQueue& getMembershipBuildQueue() const noexcept { return membershipBuildQueue; }
    /** How often the count results reached the screen (one repaint per timer tick at most). */
    int getCountsRepaintCount() const noexcept { return countsRepaints; }
    bool isCountPassRunning() const noexcept { return countPassRunning; }
    bool isCountPassDeferred() const noexcept { return countPassDeferred; }
    bool isMembershipBuildRunning() const noexcept { return membershipBuildRunning; }
    juce::ThreadPool& getFolderCountPool() noexcept { return *folderCountPool; }
    juce::ThreadPool& getMembershipPool() noexcept { return *membershipPool; }
    juce::ThreadPool& getFolderRecountPool() noexcept { return *folderRecountPool; }

    // Shared with the other parts. The prompts set the two switches from
    // the settings, register the pools and cancel flags with the library
    // barrier and clear the deferred requests after an import; the folder
    // tree's refresh drops the folder counts and starts a new tree
    // generation when it rebuilds; the collections section and editing keep
    // flexibleGroupExpanded with the list, apply the key mode and the genres
    // to the cache and count the repaints. The rest is this part's own.
    // Count results mark the list for the 20 ms timer, so a burst of them
    // repaints once.
    bool countsRepaintPending = false;
    int countsRepaints = 0;
    bool collectionCountsOn = false, folderCountsOn = false;
    bool fileEditStoredPosted = false;   // a rating's recount is posted and not yet run
    bool flexibleGroupExpanded = false;
    std::map<juce::String, int> rootFileCounts;
    std::set<juce::String> pendingFolderCounts;
    std::atomic<juce::int32> treeGeneration { 0 };
    std::unique_ptr<juce::ThreadPool> folderCountPool = std::make_unique<juce::ThreadPool> (1);
    std::unique_ptr<juce::ThreadPool> membershipPool = std::make_unique<juce::ThreadPool> (1);
    std::unique_ptr<juce::ThreadPool> folderRecountPool = std::make_unique<juce::ThreadPool> (1);
    std::shared_ptr<std::atomic<bool>> membershipCancelFlag = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> countCancelFlag = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
    bool countPassRunning = false, countPassRerun = false, countPassDeferred = false;
    // The deferred pass gave way to a slow list read: it waits for a longer quiet.
    bool countPassYielded = false;
    // Set until the window's first list pass has ended.
    bool awaitingFirstListPass = true;
    bool membershipBuildRunning = false, membershipBuildDeferred = false;
    CollectionCountCache countCache;

private:
    WindowContext& ctx;

    /** Starts the next queued build unless one runs or the foreground is
        busy (then it is deferred); stale requests are dropped on the way. */
    void runMembershipBuild();
    /** The collections' counting stops: passes and builds cancelled, counts
        gone from the list. */
    void cancelCollectionCountPasses();
    CountForeground::Snapshot takeForegroundSnapshot() const;
    CollectionCountNeeds currentCountStamp() const;
    void startCollectionCountPass (const CollectionCountNeeds& needs);
    void offerLargeLibraryPrompt();

    MembershipBuildQueue membershipBuildQueue;
    juce::int32 fileEditGeneration = 0;
    double flexibleExpandClickTime = 0.0;
    // The running pass and build; a result of another generation is dropped.
    std::atomic<juce::int32> countPassGeneration { 0 };
    CollectionCountNeeds runningPass;
    double countPassStartMs = 0.0;
    std::optional<double> lastCountPassEndMs;
    double lastCountPassMs = 0.0;
    juce::int64 runningBuildRef = 0;
    juce::String runningBuildSignature;

    JUCE_DECLARE_NON_COPYABLE (SidebarCounts)
};
