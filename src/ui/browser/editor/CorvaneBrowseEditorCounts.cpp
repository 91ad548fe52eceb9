// The window's side of the collection and folder counts and of the
// smart-collection membership builds.
//
// One count pass runs at a time on folderCountPool; requests during a pass
// collapse into one rerun. Folder counts run on folderRecountPool, builds on
// membershipPool. Results come back as posted steps that carry the pass or
// tree generation; a step whose generation is no longer current does
// nothing. All of it waits while a scan runs or settles and while the file
// list is busy, and the timer resumes it after the foreground has been idle.
//
// A yield (slow file-list read) raises the pass's cancel flag and also its
// generation, so nothing the pass still posts lands, and the rows of groups
// it had not finished lose their entries: they show "..." until the rerun
// counts them, instead of partial counts that would look final.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "library/database/rules/FlexibleCollectionSignature.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"

namespace
{
juce::String flag01 (bool b) { return b ? "1" : "0"; }

/** Posts steps to the editor from a worker thread. Made on the message
    thread: the worker only copies the safe pointer, never makes one. */
struct EditorPoster
{
    juce::Component::SafePointer<CorvaneBrowseEditor> editor;
    EditorDestroyedFlag flag;

    // Queues the step for the message thread and returns at once. The step is dropped there if the
    // window has been marked destroyed or is gone by the time the message runs.
    template <typename Step>
    void operator() (Step step) const
    {
        // Both members are copied into the closure by name: capturing the poster itself would
        // leave a dangling pointer, since the job that owns it may have ended before the message
        // is handled.
        juce::MessageManager::callAsync ([editor = editor, flag = flag, step = std::move (step)]() mutable {
            if (flag != nullptr && ! flag->load() && editor != nullptr)
                step (*editor);
        });
    }
};
} // namespace

//==============================================================================
// What the list and the tree read.

std::optional<int> CorvaneBrowseEditor::collectionCountFor (const juce::String& key) const
{
    // An empty result means "no count known", which differs from a counted 0. With counts off, it
    // is returned whatever the cache still holds.
    if (! collectionCountsOn)
        return std::nullopt;
    return countCache.find (key);
}

// Returns -1 for a folder without a known count, so an empty folder (0) can be told from one not
// counted yet. An older number stays readable while a recount is pending.
int CorvaneBrowseEditor::folderCountFor (const juce::String& path) const
{
    if (! folderCountsOn)
        return -1;
    const auto found = rootFileCounts.find (path);
    return found != rootFileCounts.end() ? found->second : -1;
}

// A path is pending from requestFolderCounts until applyFolderCounts erases it, or until
// stopCollectionCounts clears the whole set.
bool CorvaneBrowseEditor::isFolderCountPending (const juce::String& path) const
{
    return folderCountsOn && pendingFolderCounts.count (path) > 0;
}

void CorvaneBrowseEditor::onCountsChanged()
{
    // Just marks a repaint as due. A burst of results sets the same flag again instead of
    // repainting the list once per result.
    countsRepaintPending = true;
}

//==============================================================================
// Foreground tests and the stamp counts are taken at.

CountForeground::Snapshot CorvaneBrowseEditor::takeForegroundSnapshot() const
{
    CountForeground::Snapshot s;
    auto& library = processor->library();
    s.scanning = library.isLibraryScanning();
    // Two clocks are in play: the scan's last activity goes with wall-clock time, the list's with
    // nowMs(). Each stamp must be compared with the "now" of its own clock.
    s.nowWallMs = juce::Time::currentTimeMillis();
    s.lastScanActivityWallMs = library.getLastScanActivityMs();
    s.listEngineRunning = fileListEngine != nullptr && fileListEngine->isRunning();
    s.nowMs = nowMs();
    s.lastListActivityMs = foregroundListActivityTime;
    return s;
}

bool CorvaneBrowseEditor::isScanActiveOrSettling() const
{
    return CountForeground::isScanActiveOrSettling (takeForegroundSnapshot());
}

bool CorvaneBrowseEditor::isFileListBusy() const
{
    return CountForeground::isFileListBusy (takeForegroundSnapshot());
}

std::vector<FlexibleCollection> CorvaneBrowseEditor::enabledFlexibleCollections() const
{
    return FlexibleCollectionStore::getEnabled (processor->library().getFlexibleCollections());
}

juce::StringArray CorvaneBrowseEditor::enabledGenreNames() const
{
    juce::StringArray names;
    for (auto& genre : processor->library().getGenreManager().getEnabledGenres())
        names.add (genre.name);
    return names;
}

CollectionCountNeeds CorvaneBrowseEditor::currentCountStamp() const
{
    // Fills in the values that counts depend on and leaves the group flags alone. computeNeeds and
    // the cache's apply calls take this stamp to tell whether a count still matches the library.
    CollectionCountNeeds now;
    now.changeCounter = (juce::int32) processor->library().getRegistryLibraryChangeCounter();
    now.fileEditGeneration = fileEditGeneration;
    now.recentGeneration = recentGeneration;
    // Built from the enabled collections, so editing a disabled one does not change the signature.
    now.collectionsSignature = makeFlexibleCollectionsSignature (enabledFlexibleCollections());
    return now;
}

//==============================================================================
// Refresh, invalidate, start.

void CorvaneBrowseEditor::eraseCollectionCount (const juce::String& key)
{
    // Drops one entry without starting a pass; the row has no count until a later result fills it
    // in.
    countCache.erase (key);
    onCountsChanged();
}

void CorvaneBrowseEditor::onFileEditStored()
{
    // Raised before the refresh, because the refresh reads it through currentCountStamp. It is
    // also raised while counts are off, so the edit is not lost from the stamp.
    ++fileEditGeneration;
    if (collectionCountsOn)
        refreshCollectionCounts();
}

// The polite way in: it starts a pass if something is stale and the foreground is quiet, and
// otherwise leaves a note for resumeDeferredCountWork.
void CorvaneBrowseEditor::refreshCollectionCounts()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! collectionCountsOn)
        return;
    const auto needs = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    if (! needs.any())
        return onCountsChanged();
    // Tested before anything is invalidated, so the numbers already on screen stay there while the
    // refresh waits.
    if (const auto reason = CountForeground::deferralReason (takeForegroundSnapshot()))
    {
        countPassDeferred = true;
        CorvaneLog::log ("collection counts: refresh DEFERRED (" + *reason + ")");
        return;
    }
    invalidateCollectionCounts();
}

// Drops the stale groups and counts them again without testing the foreground. Callers make that
// test first, as refreshCollectionCounts, onCollectionCountPassFinished and
// resumeDeferredCountWork do.
void CorvaneBrowseEditor::invalidateCollectionCounts()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! collectionCountsOn)
        return;
    // Worked out afresh, since the resume and rerun paths come here directly and the library may
    // have changed since they were noted.
    const auto needs = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    if (! needs.any())
        return onCountsChanged();
    countCache.invalidate (needs);
    onCountsChanged();
    startCollectionCountPass (needs);
}

void CorvaneBrowseEditor::startCollectionCountPass (const CollectionCountNeeds& needs)
{
    if (destroyedFlag->load() || ! collectionCountsOn || ! needs.any())
        return;
    if (countPassRunning)
    {
        // The rerun keeps no needs of its own; they are computed again when the running pass ends.
        // Example: Smart Collections is expanded during a pass that left that group out, so the
        // pass does not cover the request and one rerun is marked, however many more requests
        // follow.
        if (! CollectionCountCache::isCoveredBy (runningPass, needs))
            countPassRerun = true;
        return;
    }

    // Every result below carries this number. If it is 4 and a yield raises the counter to 5,
    // results still arriving with 4 are ignored.
    const auto generation = ++countPassGeneration;
    runningPass = needs;
    // Successive passes share this flag. It may be lowered here because the previous pass has
    // reported its end; doing so earlier would revive a cancelled pass.
    countCancelFlag->store (false);
    countPassRunning = true;
    countPassRerun = false;

    CollectionCountJob job;
    job.generation = generation;
    job.needs = needs;
    // Taken once, so the whole pass uses the same cutoff for recent files however long it runs.
    job.recentCutoffMs = recentCutoffFor (juce::Time::currentTimeMillis());
    if (needs.flexibleGroup)
    {
        // The job gets its own copy of the collections and the content sequence, so edits made on
        // the message thread meanwhile do not reach the worker.
        job.collections = enabledFlexibleCollections();
        job.libraryContentSeq = processor->library().getLastLibraryContentSeq();
    }

    const auto libraryPath = processor->library().getLibraryDatabaseFile().getFullPathName();
    CountPassSink sink;
    const EditorPoster post { this, destroyedFlag };
    sink.staticAndKeyGenre = [post, generation] (StaticAndKeyGenreCounts r) {
        post ([generation, r = std::move (r)] (CorvaneBrowseEditor& e) { e.applyStaticAndKeyGenreCounts (generation, r); });
    };
    // Single counts arrive while the pass is still going, so each brings the change counter and
    // signature the pass started with for the cache to check against the current stamp.
    sink.flexibleCount = [post, generation, changeCounter = needs.changeCounter,
                          signature = needs.collectionsSignature] (juce::String id, juce::int32 count) {
        post ([=] (CorvaneBrowseEditor& e) { e.applyFlexibleCollectionCount (generation, id, count, changeCounter, signature); });
    };
    sink.flexibleCounts = [post, generation] (FlexibleCollectionCounts r) {
        post ([generation, r = std::move (r)] (CorvaneBrowseEditor& e) { e.applyFlexibleCollectionCounts (generation, r); });
    };
    sink.membershipAsks = [post, generation] (std::vector<MembershipBuildAsk> asks) {
        post ([generation, asks = std::move (asks)] (CorvaneBrowseEditor& e) { e.queueMembershipBuildRequests (generation, asks); });
    };
    // Carries no generation on purpose: a yielded or cancelled pass must still clear
    // countPassRunning, or no further pass could start.
    sink.finished = [post] { post ([] (CorvaneBrowseEditor& e) { e.onCollectionCountPassFinished(); }); };

    // The closure holds copies and shared pointers but not the window itself, so the job does not
    // depend on the window still being there.
    folderCountPool->addJob ([libraryPath, job = std::move (job), cancel = countCancelFlag, sink = std::move (sink)] {
        runCollectionCountPass (libraryPath, job, cancel, sink);
    });
}

//==============================================================================
// Results of a pass.

void CorvaneBrowseEditor::applyStaticAndKeyGenreCounts (juce::int32 generation, const StaticAndKeyGenreCounts& result)
{
    // The generation rejects passes that were yielded or cancelled; the stamp handed to the cache
    // below covers library changes during a pass that is still current.
    if (generation != countPassGeneration.load())
        return;
    if (countCache.applyStaticAndKeyGenre (result, currentCountStamp(), enabledGenreNames(), currentKeyRootMode()))
        offerLargeLibraryPrompt();
    onCountsChanged();
}

void CorvaneBrowseEditor::offerLargeLibraryPrompt()
{
    // A missing entry counts as 0 files.
    const auto total = countCache.find ("static:all").value_or (0);
    if (! CountForeground::shouldOfferLargeLibraryPrompt (total, collectionCountsOn, folderCountsOn,
                                                          BrowseSettings::getLargeLibraryCountTipShown (settings)))
        return;
    // Recorded as shown only once it can show.
    if (windowDialogs == nullptr)
        return;
    BrowseSettings::setLargeLibraryCountTipShown (settings);
    windowDialogs->showConfirm (
        TRANS ("Large library"),
        TRANS ("Counting files for collections and folders can take a while on large libraries. Turn it off for a faster start?"),
        TRANS ("Turn off"), TRANS ("Keep on"), [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                                flag = destroyedFlag] (bool turnOff) {
            // The dialog can be answered after the window has gone, so both the flag and the
            // pointer are tested before any setting is touched.
            if (! turnOff || flag->load() || safe == nullptr)
                return;
            // Both settings are written here because stopCollectionCounts changes the running
            // state without saving anything.
            BrowseSettings::setShowSubfolderCounts (safe->settings, false);
            BrowseSettings::setBrowseShowCollectionCounts (safe->settings, false);
            safe->stopCollectionCounts();
        });
}

void CorvaneBrowseEditor::applyFlexibleCollectionCount (juce::int32 generation, const juce::String& id, juce::int32 count,
                                                        juce::int32 changeCounter, const juce::String& signature)
{
    if (generation != countPassGeneration.load()
        || ! countCache.applyFlexibleCount (id, count, changeCounter, signature, currentCountStamp()))
        return;
    CorvaneLog::log ("collection counts: flexible '" + id + "' shown = " + juce::String (count));
    onCountsChanged();
}

void CorvaneBrowseEditor::applyFlexibleCollectionCounts (juce::int32 generation, const FlexibleCollectionCounts& result)
{
    if (generation != countPassGeneration.load() || ! countCache.applyFlexibleCounts (result, currentCountStamp()))
        return;
    // Zero means that no expand click is waiting to be timed. The value is reset after logging so
    // that one click is reported once.
    if (flexibleExpandClickTime > 0.0)
    {
        CorvaneLog::log ("collection counts: flexible expand -> ready " + juce::String (nowMs() - flexibleExpandClickTime, 1)
                         + " ms (perceived: click to counts valid)");
        flexibleExpandClickTime = 0.0;
    }
    onCountsChanged();
}

void CorvaneBrowseEditor::queueMembershipBuildRequests (juce::int32 generation, const std::vector<MembershipBuildAsk>& asks)
{
    if (generation != countPassGeneration.load())
        return;
    for (auto& ask : asks)
        queueMembershipBuild (ask.collectionRef, ask.collection, ask.signature, false);
}

void CorvaneBrowseEditor::onCollectionCountPassFinished()
{
    // Cleared before the rerun below; otherwise startCollectionCountPass would still see a running
    // pass and merely mark another rerun.
    countPassRunning = false;
    // Reads and clears the mark in one step, so a rerun that is deferred or started here is not
    // repeated at the end of the next pass.
    if (! std::exchange (countPassRerun, false))
        return;
    if (CountForeground::deferralReason (takeForegroundSnapshot()))
        countPassDeferred = true;
    else
        invalidateCollectionCounts();
}

//==============================================================================
// Giving way, resuming, switching off.

void CorvaneBrowseEditor::yieldCollectionCounts()
{
    // countPassRunning stays true after a yield: the worker has yet to notice the flag and post
    // its finish, and until then resumeDeferredCountWork starts nothing.
    if (! countPassRunning)
        return;
    countCancelFlag->store (true);
    // Nothing the pass still posts lands; what it had not finished shows
    // as pending until the resumed pass counts it.
    // A group the pass was counting stays pending even when it has left
    // view since (a collapsed Smart Collections): its entries are partial.
    ++countPassGeneration;
    auto drop = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    using Group = CollectionCountCache::Group;
    // Adds the groups the pass was asked for but had not completed. Example: a pass over all three
    // groups yields after the static one was applied: that group is valid and keeps its counts,
    // the other two are dropped.
    drop.staticGroup |= runningPass.staticGroup && ! countCache.isValid (Group::staticGroup);
    drop.keyGenreGroup |= runningPass.keyGenreGroup && ! countCache.isValid (Group::keyGenre);
    drop.flexibleGroup |= runningPass.flexibleGroup && ! countCache.isValid (Group::flexible);
    countCache.invalidate (drop);
    countPassDeferred = true;
    onCountsChanged();
    CorvaneLog::log ("collection counts: YIELDED to foreground file-list (slow read)");
}

void CorvaneBrowseEditor::resumeDeferredCountWork()
{
    // With nothing deferred, it returns before the cost of a snapshot.
    if (! countPassDeferred && ! membershipBuildDeferred)
        return;
    if (! CountForeground::isIdleForResume (takeForegroundSnapshot()))
        return;
    // If a yielded pass is still winding down, the mark is kept and a later call tries again.
    if (countPassDeferred && ! countPassRunning)
    {
        countPassDeferred = false;
        CorvaneLog::log ("collection counts: refresh RESUMED (foreground idle)");
        invalidateCollectionCounts();
    }
    if (membershipBuildDeferred && ! membershipBuildRunning)
    {
        // Cleared before the call, because runMembershipBuild sets it again if it has to wait once
        // more.
        membershipBuildDeferred = false;
        CorvaneLog::log ("membership build: RESUMED (foreground idle)");
        runMembershipBuild();
    }
}

void CorvaneBrowseEditor::setFlexibleGroupExpanded (bool expanded)
{
    // The list logs the click itself; here it only stamps and counts.
    flexibleGroupExpanded = expanded;
    // Collapsing just records the state; a pass already counting the group is left to finish.
    if (! expanded)
        return;
    flexibleExpandClickTime = nowMs();
    const bool stale = countCache.computeNeeds (currentCountStamp(), true).flexibleGroup;
    if (collectionCountsOn && stale)
        refreshCollectionCounts();
    else
        CorvaneLog::log ("collection counts: flexible refresh skipped (countsOn " + flag01 (collectionCountsOn) + ", expanded "
                         + flag01 (flexibleGroupExpanded) + ", cacheValid " + flag01 (! stale) + ")");
}

// Switches off folder and collection counts for this window. Nothing is saved here, unlike in
// disableCollectionCounts, which leaves folder counts running.
void CorvaneBrowseEditor::stopCollectionCounts()
{
    folderCountsOn = false;
    folderCountCancelFlag->store (true);
    // Jobs already queued or running keep the old, raised flag and stay cancelled, while later
    // requests get a fresh one.
    folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
    // A recount that finishes despite the cancel now carries an old generation, so its numbers are
    // not stored.
    ++treeGeneration;
    pendingFolderCounts.clear();
    cancelCollectionCountPasses();
}

void CorvaneBrowseEditor::disableCollectionCounts()
{
    BrowseSettings::setBrowseShowCollectionCounts (settings, false);
    cancelCollectionCountPasses();
}

void CorvaneBrowseEditor::cancelCollectionCountPasses()
{
    collectionCountsOn = false;
    countCancelFlag->store (true);
    // Also stops a membership build that is under way; requests still in the queue are not
    // removed.
    membershipCancelFlag->store (true);
    ++countPassGeneration;
    countCache.clear();
    // Without this the cancelled pass, on posting its finish, or the timer could ask for another
    // one.
    countPassRerun = countPassDeferred = false;
    onCountsChanged();
}

//==============================================================================
// Folder counts.

void CorvaneBrowseEditor::requestFolderCounts (const juce::StringArray& paths, const juce::String& label)
{
    if (destroyedFlag->load() || ! folderCountsOn)
        return;
    juce::StringArray wanted;
    // insert reports false for a path that is already pending, so overlapping requests count a
    // folder once. Example: with A pending, a request for A and B sends just B to the pool.
    for (auto& path : paths)
        if (pendingFolderCounts.insert (path).second)
            wanted.add (path);
    if (wanted.isEmpty())
        return;

    const auto generation = treeGeneration.load();
    folderRecountPool->addJob ([post = EditorPoster { this, destroyedFlag }, cancel = folderCountCancelFlag, generation, wanted,
                                label, libraryPath = processor->library().getLibraryDatabaseFile().getFullPathName()] {
        // Timed inside the job, so the logged figure leaves out the wait in the pool's queue.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto result = runFolderRecount (libraryPath, wanted, cancel);
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;
        post ([generation, wanted, label, elapsedMs, result = std::move (result)] (CorvaneBrowseEditor& e) {
            e.applyFolderCounts (generation, wanted, result, label, elapsedMs);
        });
    });
}

void CorvaneBrowseEditor::applyFolderCounts (juce::int32 generation, const juce::StringArray& paths,
                                             const FolderCountResult& result, const juce::String& label,
                                             double elapsedMs)
{
    // Counts of a tree rebuilt since the request belong to nodes that are gone.
    if (label.isNotEmpty())
        CorvaneLog::log ("ui-folder: " + label + " " + juce::String (paths.size()) + " subfolders, "
                         + juce::String (juce::roundToInt (elapsedMs)) + " ms"
                         + (generation != treeGeneration.load() ? " (dropped)" : ""));
    // Done even when the counts are dropped: a path left in the set would go on showing as pending
    // and requestFolderCounts would skip it.
    for (auto& path : paths)
        pendingFolderCounts.erase (path);
    if (generation == treeGeneration.load())
        for (auto& [path, count] : result.countsByPath)
            rootFileCounts[path] = count;
    onCountsChanged();
}

//==============================================================================
// Membership builds.

void CorvaneBrowseEditor::runMembershipBuild()
{
    // Starts at most one build. The loop goes round again just to pass over stale requests;
    // onMembershipBuildDone calls back here for the next one.
    JUCE_ASSERT_MESSAGE_THREAD
    while (! destroyedFlag->load() && ! membershipBuildQueue.isEmpty() && ! membershipBuildRunning)
    {
        // Tested before the request is taken out, so a deferred one keeps its place at the front
        // of the queue.
        if (CountForeground::deferralReason (takeForegroundSnapshot()))
        {
            membershipBuildDeferred = true;
            return;
        }
        auto request = membershipBuildQueue.popFront();
        auto& library = processor->library();
        const auto* stored = library.getFlexibleCollection (request.collection.id);
        // The signature is made again from the collection as it is now. If it was deleted or
        // edited, or the library content moved on since the request was queued, the result would
        // be out of date, so the build is skipped.
        if (stored == nullptr
            || makeFlexibleCollectionSignature (library.getLastLibraryContentSeq(), stored->id, *stored) != request.key)
        {
            CorvaneLog::log ("membership build: dropped stale queued build (ref " + juce::String (request.collectionRef) + ")");
            continue;
        }

        membershipBuildDeferred = false;
        runningBuildRef = request.collectionRef;
        runningBuildSignature = request.key;
        // Lowered once no build is running, as the loop condition ensures; the flag is shared by
        // successive builds.
        membershipCancelFlag->store (false);
        membershipBuildRunning = true;
        CorvaneLog::log ("membership build: start (ref " + juce::String (request.collectionRef) + ")");

        MembershipBuildAsk ask { request.collectionRef, request.collection, request.key };
        membershipPool->addJob ([post = EditorPoster { this, destroyedFlag }, cancel = membershipCancelFlag,
                                 ask = std::move (ask), libraryPath = library.getLibraryDatabaseFile().getFullPathName()] {
            const bool ok = runMembershipBuildJob (libraryPath, ask, cancel);
            // Posted for failed and cancelled builds too, since this step is what clears
            // membershipBuildRunning and keeps the queue moving.
            post ([ok, ask] (CorvaneBrowseEditor& e) {
                e.onMembershipBuildDone (ok, ask.collectionRef, ask.signature, ask.collection.id);
            });
        });
        return;
    }
}

void CorvaneBrowseEditor::onMembershipBuildDone (bool ok, juce::int64 collectionRef, const juce::String& signature,
                                                 const juce::String& id)
{
    // Must come before the call at the end, whose loop does nothing while a build is marked as
    // running.
    membershipBuildRunning = false;
    runningBuildRef = 0;
    runningBuildSignature = {};
    CorvaneLog::log ("membership build: " + juce::String (ok ? "done" : "failed/cancelled") + " (ref "
                     + juce::String (collectionRef) + ")");

    if (ok)
    {
        auto& library = processor->library();
        const auto& primary = primaryActiveCollection();
        const auto* stored = library.getFlexibleCollection (id);
        // The file list is reloaded just for the collection it is showing as primary, and not if
        // that collection or the library content changed during the build, as the membership then
        // no longer matches.
        if (primary.kind == ActiveCollection::flexible && primary.param == id && stored != nullptr
            && makeFlexibleCollectionSignature (library.getLastLibraryContentSeq(), id, *stored) == signature)
            refreshFiles();
    }
    // Reached after a failure as well, so one failed build does not hold up those behind it. The
    // failed one is not queued again here.
    runMembershipBuild();
}
