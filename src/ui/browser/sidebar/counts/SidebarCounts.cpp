// SidebarCounts: the collection and folder counts and the smart-collection
// membership builds.
//
// One count pass runs at a time on folderCountPool; requests during a pass
// collapse into one rerun. Folder counts run on folderRecountPool, builds on
// membershipPool. Results come back as posted steps that carry the pass or
// tree generation; a step whose generation is no longer current does
// nothing. All of it waits while the file list is busy and for the window's
// first list pass, and the timer resumes it after the foreground has been
// idle. Builds also wait while a scan runs or settles; the counts, which
// the scan changes, only keep their distance from the previous pass.
//
// A yield (slow file-list read) raises the pass's cancel flag and also its
// generation, so nothing the pass still posts lands, and the rows of groups
// it had not finished lose their entries: they show "..." until the rerun
// counts them, instead of partial counts that would look final.

#include "ui/browser/sidebar/counts/SidebarCounts.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "library/database/rules/FlexibleCollectionSignature.h"
#include "master/library/FlexibleCollectionStore.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "foundation/ScopedTimingLog.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

namespace
{
juce::String flag01 (bool b) { return b ? "1" : "0"; }

/** Posts steps to the window from a worker thread. Made on the message
    thread: the worker only copies the safe pointer, never makes one. */
struct EditorPoster
{
    // The two are tested together when a step is delivered: the flag tells that the window is
    // being destroyed, the pointer that it has already gone.
    WindowRef editor;
    EditorDestroyedFlag flag;

    template <typename Step>
    void operator() (Step step) const
    {
        // Both tests run on the message thread at delivery, not when the worker posts, so a step
        // queued just before the window closed is dropped there instead of reaching a dead window.
        juce::MessageManager::callAsync ([editor = editor, flag = flag, step = std::move (step)]() mutable {
            if (flag != nullptr && ! flag->load() && editor != nullptr)
                step (*editor.getComponent());
        });
    }
};
} // namespace

SidebarCounts::SidebarCounts (WindowContext& context) : ctx (context) {}

SidebarCounts::~SidebarCounts() = default;

//==============================================================================
// What the list and the tree read.

std::optional<int> SidebarCounts::collectionCountFor (const juce::String& key) const
{
    // Switched-off counting and a key with no entry look the same to the caller: no number.
    if (! collectionCountsOn)
        return std::nullopt;
    return countCache.find (key);
}
int SidebarCounts::folderCountFor (const juce::String& path) const
{
    // -1 stands for "no number known", which keeps a folder not yet counted apart from one counted
    // as 0.
    if (! folderCountsOn)
        return -1;
    const auto found = rootFileCounts.find (path);
    return found != rootFileCounts.end() ? found->second : -1;
}
bool SidebarCounts::isFolderCountPending (const juce::String& path) const
{
    // A path is pending from requestFolderCounts until applyFolderCounts takes it out again.
    return folderCountsOn && pendingFolderCounts.count (path) > 0;
}
void SidebarCounts::onCountsChanged()
{
    // Only a mark: repaintPendingCounts does the drawing, so a burst of landing results costs one
    // repaint rather than one per result.
    countsRepaintPending = true;
}

//==============================================================================
// Foreground tests and the stamp counts are taken at.

CountForeground::Snapshot SidebarCounts::takeForegroundSnapshot() const
{
    CountForeground::Snapshot s;
    auto& library = ctx.processor.library();
    s.scanning = library.isLibraryScanning();
    // Two clocks go into the snapshot: wall time to set against the scan's last activity, and
    // ctx.nowMs() to set against the end of the last pass. A difference taken across the two would
    // mean nothing.
    s.nowWallMs = juce::Time::currentTimeMillis();
    s.lastScanActivityWallMs = library.getLastScanActivityMs();
    // With no active engine the list counts as not running.
    s.listEngineRunning = ctx.fileList().getActiveEngine() != nullptr && ctx.fileList().getActiveEngine()->isRunning();
    s.nowMs = ctx.nowMs();
    s.lastListActivityMs = ctx.table().getForegroundListActivityTime();
    // Empty until a first pass has finished.
    s.lastCountPassEndMs = lastCountPassEndMs;
    s.lastCountPassMs = lastCountPassMs;
    // Until the window's first list pass has run, the list is about to be
    // busy: a pass started now would give way to that pass's first read.
    s.listEngineRunning = s.listEngineRunning || awaitingFirstListPass;
    return s;
}
bool SidebarCounts::isScanActiveOrSettling() const
{
    return CountForeground::isScanActiveOrSettling (takeForegroundSnapshot());
}
bool SidebarCounts::isFileListBusy() const
{
    return CountForeground::isFileListBusy (takeForegroundSnapshot());
}
std::vector<FlexibleCollection> SidebarCounts::enabledFlexibleCollections() const
{
    return FlexibleCollectionStore::getEnabled (ctx.processor.library().getFlexibleCollections());
}
juce::StringArray SidebarCounts::enabledGenreNames() const
{
    juce::StringArray names;
    for (auto& genre : ctx.processor.library().getGenreManager().getEnabledGenres())
        names.add (genre.name);
    return names;
}
CollectionCountNeeds SidebarCounts::currentCountStamp() const
{
    // The stamp gathers what the counts depend on. It is taken afresh at each request and again
    // when results land, so a change in between can be noticed.
    CollectionCountNeeds now;
    now.changeCounter = (juce::int32) ctx.processor.library().getRegistryLibraryChangeCounter();
    now.fileEditGeneration = fileEditGeneration;
    now.recentGeneration = ctx.fileList().getRecentGeneration();
    now.collectionsSignature = makeFlexibleCollectionsSignature (enabledFlexibleCollections());
    return now;
}

//==============================================================================
// Refresh, invalidate, start.

void SidebarCounts::eraseCollectionCount (const juce::String& key)
{
    // Takes away one number without starting a pass; the row has no count until a later pass
    // brings one.
    countCache.erase (key);
    onCountsChanged();
}
void SidebarCounts::onFileEditStored()
{
    // Raised even while counting is off, so the next stamp taken differs from any made before the
    // edit.
    ++fileEditGeneration;
    if (collectionCountsOn)
        refreshCollectionCounts();
}
void SidebarCounts::refreshCollectionCounts()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! collectionCountsOn)
        return;
    // The needs name only the groups to count again; whether Smart Collections is expanded is
    // passed in so that a group out of view need not be counted.
    const auto needs = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    if (! needs.any())
        return onCountsChanged();
    // The test comes before anything is invalidated, so a refresh that has to wait leaves the
    // present numbers on show. The mark set here is what resumeDeferredCountWork looks for.
    if (const auto reason = CountForeground::countDeferralReason (takeForegroundSnapshot()))
    {
        countPassDeferred = true;
        CorvaneLog::log ("collection counts: refresh DEFERRED (" + *reason + ")");
        return;
    }
    invalidateCollectionCounts();
}
void SidebarCounts::invalidateCollectionCounts()
{
    // Makes no foreground test of its own. The refresh, the resume, the end of the first list pass
    // and the rerun each decide that it may run before they call it.
    JUCE_ASSERT_MESSAGE_THREAD
    if (! collectionCountsOn)
        return;
    // Computed again here because only refreshCollectionCounts has already done so; the other
    // callers come without needs.
    const auto needs = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    if (! needs.any())
        return onCountsChanged();
    // Invalidated before the start, because the start may only note a rerun when a pass is under
    // way; the outdated groups must not pass for valid meanwhile.
    countCache.invalidate (needs);
    onCountsChanged();
    startCollectionCountPass (needs);
}
void SidebarCounts::startCollectionCountPass (const CollectionCountNeeds& needs)
{
    if (ctx.destroyedFlag->load() || ! collectionCountsOn || ! needs.any())
        return;
    if (countPassRunning)
    {
        // A pass counting only the static group does not cover a request that also needs the smart
        // collections, so a rerun is noted. Ten such requests still set one flag and give one
        // rerun, which works out its needs anew.
        if (! CollectionCountCache::isCoveredBy (runningPass, needs))
            countPassRerun = true;
        return;
    }

    // Each result below carries this number. Raising it, here or in a yield or cancel, is enough
    // to make all results of earlier passes stale.
    const auto generation = ++countPassGeneration;
    runningPass = needs;
    // The flag is reused from pass to pass. Lowering it cannot revive an old pass, because
    // countPassRunning was false above, so that pass has already reported its end.
    countCancelFlag->store (false);
    countPassRunning = true;
    countPassRerun = false;
    countPassStartMs = ctx.nowMs();

    CollectionCountJob job;
    job.generation = generation;
    job.needs = needs;
    // Fixed once for the whole job, so the pass works with a single cutoff however long it takes.
    job.recentCutoffMs = recentCutoffFor (juce::Time::currentTimeMillis());
    if (needs.flexibleGroup)
    {
        // Copied here on the message thread; the worker gets its own list and content sequence and
        // need not ask the window's library for them.
        job.collections = enabledFlexibleCollections();
        job.libraryContentSeq = ctx.processor.library().getLastLibraryContentSeq();
    }

    const auto libraryPath = ctx.processor.library().getLibraryDatabaseFile().getFullPathName();
    CountPassSink sink;
    const EditorPoster post { WindowRef (ctx), ctx.destroyedFlag };
    sink.staticAndKeyGenre = [post, generation] (StaticAndKeyGenreCounts r) {
        post ([generation, r = std::move (r)] (WindowContext& e) { e.counts().applyStaticAndKeyGenreCounts (generation, r); });
    };
    // Counter and signature are those the pass started with. A single count arrives while the pass
    // is still going, and the cache compares them with the current stamp before it takes the
    // number.
    sink.flexibleCount = [post, generation, changeCounter = needs.changeCounter,
                          signature = needs.collectionsSignature] (juce::String id, juce::int32 count) {
        post ([=] (WindowContext& e) { e.counts().applyFlexibleCollectionCount (generation, id, count, changeCounter, signature); });
    };
    sink.flexibleCounts = [post, generation] (FlexibleCollectionCounts r) {
        post ([generation, r = std::move (r)] (WindowContext& e) { e.counts().applyFlexibleCollectionCounts (generation, r); });
    };
    sink.membershipAsks = [post, generation] (std::vector<MembershipBuildAsk> asks) {
        post ([generation, asks = std::move (asks)] (WindowContext& e) { e.counts().queueMembershipBuildRequests (generation, asks); });
    };
    // Carries no generation on purpose. If pass 5 yields and the generation becomes 6, its counts
    // are dropped, but its end must still arrive: only that clears countPassRunning, and without
    // it no further pass could start.
    sink.finished = [post] { post ([] (WindowContext& e) { e.counts().onCollectionCountPassFinished(); }); };

    // The job holds its own copies of the path, the request, the flag pointer and the sink, so it
    // uses no member of this class while it runs.
    folderCountPool->addJob ([libraryPath, job = std::move (job), cancel = countCancelFlag, sink = std::move (sink)] {
        runCollectionCountPass (libraryPath, job, cancel, sink);
    });
}

//==============================================================================
// Results of a pass.

void SidebarCounts::applyStaticAndKeyGenreCounts (juce::int32 generation, const StaticAndKeyGenreCounts& result)
{
    if (generation != countPassGeneration.load())
        return;
    // The cache judges the result against the present stamp, genre names and key mode, as each may
    // have changed during the pass. The prompt is considered only when it reports success.
    if (countCache.applyStaticAndKeyGenre (result, currentCountStamp(), enabledGenreNames(), ctx.collections().currentKeyRootMode()))
        offerLargeLibraryPrompt();
    onCountsChanged();
}
void SidebarCounts::offerLargeLibraryPrompt()
{
    // A missing total reads as 0.
    const auto total = countCache.find ("static:all").value_or (0);
    if (! CountForeground::shouldOfferLargeLibraryPrompt (total, collectionCountsOn, folderCountsOn,
                                                          BrowseSettings::getLargeLibraryCountTipShown (ctx.settings)))
        return;
    // Recorded as shown only once it can show.
    if (ctx.prompts().windowDialogs == nullptr)
        return;
    // Stored before the dialog opens, so the question is put once whatever the answer, even if the
    // window closes with it still open.
    BrowseSettings::setLargeLibraryCountTipShown (ctx.settings);
    ctx.prompts().windowDialogs->showConfirm (
        TRANS ("Large library"),
        TRANS ("Counting files for collections and folders can take a while on large libraries. Turn it off for a faster start?"),
        TRANS ("Turn off"), TRANS ("Keep on"), [safe = WindowRef (ctx),
                                                flag = ctx.destroyedFlag] (bool turnOff) {
            // The answer may come after the window has gone, so the flag and the pointer are
            // tested again before anything is touched.
            if (! turnOff || flag->load() || safe == nullptr)
                return;
            BrowseSettings::setShowSubfolderCounts (safe->settings, false);
            BrowseSettings::setBrowseShowCollectionCounts (safe->settings, false);
            // The two settings above only record the choice; this call stops the work already
            // under way in this window.
            safe->counts().stopCollectionCounts();
        });
}
void SidebarCounts::applyFlexibleCollectionCount (juce::int32 generation, const juce::String& id, juce::int32 count,
                                                        juce::int32 changeCounter, const juce::String& signature)
{
    // The generation is compared first, so a count from an abandoned pass never reaches the cache.
    if (generation != countPassGeneration.load()
        || ! countCache.applyFlexibleCount (id, count, changeCounter, signature, currentCountStamp()))
        return;
    CorvaneLog::log ("collection counts: flexible '" + id + "' shown = " + juce::String (count));
    onCountsChanged();
}
void SidebarCounts::applyFlexibleCollectionCounts (juce::int32 generation, const FlexibleCollectionCounts& result)
{
    if (generation != countPassGeneration.load() || ! countCache.applyFlexibleCounts (result, currentCountStamp()))
        return;
    // 0 means that no click is waiting to be timed. A click at 1000.0 with counts landing at
    // 1350.5 logs 350.5 ms; the reset keeps later passes from logging the same click again.
    if (flexibleExpandClickTime > 0.0)
    {
        CorvaneLog::log ("collection counts: flexible expand -> ready " + juce::String (ctx.nowMs() - flexibleExpandClickTime, 1)
                         + " ms (perceived: click to counts valid)");
        flexibleExpandClickTime = 0.0;
    }
    onCountsChanged();
}
void SidebarCounts::queueMembershipBuildRequests (juce::int32 generation, const std::vector<MembershipBuildAsk>& asks)
{
    if (generation != countPassGeneration.load())
        return;
    // These go to the back of the queue. The first may start building at once; the rest then wait
    // for onMembershipBuildDone to take them in turn.
    for (auto& ask : asks)
        queueMembershipBuild (ask.collectionRef, ask.collection, ask.signature, false, ask.members);
}
void SidebarCounts::onCollectionCountPassFinished()
{
    countPassRunning = false;
    lastCountPassEndMs = ctx.nowMs();
    // The length of the pass goes into later snapshots together with its end: started at 5000 and
    // ended at 7400 gives 2400 ms. A clock that steps back gives 0, never a negative length.
    lastCountPassMs = juce::jmax (0.0, *lastCountPassEndMs - countPassStartMs);
    // Read and cleared in one step, so one noted request leads to one rerun and not to an endless
    // chain.
    if (! std::exchange (countPassRerun, false))
        return;
    // The end time is already stored, so this test sees the pass that has just finished as the
    // previous one. When it says wait, the request is kept for the timer.
    if (CountForeground::countDeferralReason (takeForegroundSnapshot()))
        countPassDeferred = true;
    else
        invalidateCollectionCounts();
}

//==============================================================================
// Giving way, resuming, switching off.

void SidebarCounts::yieldCollectionCounts()
{
    if (! countPassRunning)
        return;
    // Only asks the worker to stop. countPassRunning stays true until the pass posts its end, so
    // no second pass can start beside it.
    countCancelFlag->store (true);
    // Nothing the pass still posts lands; what it had not finished shows
    // as pending until the resumed pass counts it.
    // A group the pass was counting stays pending even when it has left
    // view since (a collapsed Smart Collections): its entries are partial.
    ++countPassGeneration;
    // Starts from what is out of date now; the lines below add the groups the pass was counting
    // and had not completed.
    auto drop = countCache.computeNeeds (currentCountStamp(), flexibleGroupExpanded);
    using Group = CollectionCountCache::Group;
    // With a pass over the static group and the smart collections where only the static group is
    // valid yet, this line adds nothing and the flexible one adds its group: finished numbers
    // stay, partial ones go.
    drop.staticGroup |= runningPass.staticGroup && ! countCache.isValid (Group::staticGroup);
    drop.keyGenreGroup |= runningPass.keyGenreGroup && ! countCache.isValid (Group::keyGenre);
    drop.flexibleGroup |= runningPass.flexibleGroup && ! countCache.isValid (Group::flexible);
    countCache.invalidate (drop);
    countPassDeferred = true;
    // Remembered apart from the deferral: a pass that gave way is resumed only by
    // resumeDeferredCountWork, under the rule mayResumeCounting applies to it, and not by
    // onFirstListPassEnded.
    countPassYielded = true;
    onCountsChanged();
    CorvaneLog::log ("collection counts: YIELDED to foreground file-list (slow read)");
}
void SidebarCounts::onFirstListPassEnded()
{
    // Only the first call does anything; later list passes find the flag already lowered.
    if (! std::exchange (awaitingFirstListPass, false))
        return;
    // The list has what it first asked for: counting starts now rather than
    // after the quiet the list's busy window asks for.
    if (countPassDeferred && ! countPassRunning && ! countPassYielded)
    {
        // Lowered before the start, so that the request is not taken up a second time by the
        // timer.
        countPassDeferred = false;
        invalidateCollectionCounts();
    }
}
void SidebarCounts::resumeDeferredCountWork()
{
    // A first pass that never started (a quiesced or empty window) or whose
    // end went to another tab holds nothing up once no pass runs.
    if (awaitingFirstListPass
        && (ctx.fileList().getActiveEngine() == nullptr || ! ctx.fileList().getActiveEngine()->isRunning()))
        onFirstListPassEnded();
    if (! countPassDeferred && ! membershipBuildDeferred)
        return;
    // One snapshot serves both decisions below, so counts and builds are judged by the same
    // moment.
    const auto foreground = takeForegroundSnapshot();
    // A cancelled pass that has not yet reported its end keeps the deferral standing; a later call
    // tries again.
    if (countPassDeferred && ! countPassRunning && CountForeground::mayResumeCounting (foreground, countPassYielded))
    {
        countPassDeferred = false;
        countPassYielded = false;
        CorvaneLog::log ("collection counts: refresh RESUMED (foreground idle)");
        invalidateCollectionCounts();
    }
    // Builds have a test of their own, so counting may resume on a call where the builds go on
    // waiting.
    if (! CountForeground::isIdleForResume (foreground))
        return;
    if (membershipBuildDeferred && ! membershipBuildRunning)
    {
        // runMembershipBuild makes its own foreground test and sets this again if the build still
        // has to wait.
        membershipBuildDeferred = false;
        CorvaneLog::log ("membership build: RESUMED (foreground idle)");
        runMembershipBuild();
    }
}
void SidebarCounts::setFlexibleGroupExpanded (bool expanded)
{
    // The list logs the click itself; here it only stamps and counts.
    flexibleGroupExpanded = expanded;
    if (! expanded)
        return;
    flexibleExpandClickTime = ctx.nowMs();
    // Opening the group again with nothing changed since its last count finds it valid and starts
    // no pass.
    const bool stale = countCache.computeNeeds (currentCountStamp(), true).flexibleGroup;
    if (collectionCountsOn && stale)
        refreshCollectionCounts();
    else
        CorvaneLog::log ("collection counts: flexible refresh skipped (countsOn " + flag01 (collectionCountsOn) + ", expanded "
                         + flag01 (flexibleGroupExpanded) + ", cacheValid " + flag01 (! stale) + ")");
}
void SidebarCounts::stopCollectionCounts()
{
    folderCountsOn = false;
    // Several folder jobs may be queued, and each holds the flag it was made with. They keep the
    // raised one, while the new flag lets later requests run; lowering the old flag instead would
    // set the cancelled jobs going again.
    folderCountCancelFlag->store (true);
    folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
    // Makes results already on their way fail the generation test in applyFolderCounts.
    ++treeGeneration;
    pendingFolderCounts.clear();
    cancelCollectionCountPasses();
}
void SidebarCounts::disableCollectionCounts()
{
    // Unlike stopCollectionCounts, this saves the setting itself and leaves the folder counts
    // running.
    BrowseSettings::setBrowseShowCollectionCounts (ctx.settings, false);
    cancelCollectionCountPasses();
}
void SidebarCounts::cancelCollectionCountPasses()
{
    // Lowered first: refreshes, starts and lookups all test it, so nothing below can set off new
    // counting.
    collectionCountsOn = false;
    countCancelFlag->store (true);
    membershipCancelFlag->store (true);
    ++countPassGeneration;
    countCache.clear();
    // No postponed request outlives the switch. countPassRunning is left alone, because the
    // cancelled pass still posts its end and that clears it.
    countPassRerun = countPassDeferred = countPassYielded = false;
    onCountsChanged();
}

//==============================================================================
// Folder counts.

void SidebarCounts::requestFolderCounts (const juce::StringArray& paths, const juce::String& label, bool again)
{
    if (ctx.destroyedFlag->load() || ! folderCountsOn)
        return;
    // One worker runs the jobs in order, so a count asked for again lands
    // after the one under way.
    juce::StringArray wanted;
    // The insert comes first, so each path is marked pending either way. With A already pending
    // and A and B asked for, only B is wanted; with "again" set, both are.
    for (auto& path : paths)
        if (pendingFolderCounts.insert (path).second || again)
            wanted.add (path);
    if (wanted.isEmpty())
        return;

    // Read at the request and carried with the result, so a tree rebuilt while the job waits or
    // runs can be recognised.
    const auto generation = treeGeneration.load();
    folderRecountPool->addJob ([post = EditorPoster { WindowRef (ctx), ctx.destroyedFlag }, cancel = folderCountCancelFlag, generation, wanted,
                                label, libraryPath = ctx.processor.library().getLibraryDatabaseFile().getFullPathName()] {
        // Timed inside the job, so the logged milliseconds cover the counting and not the wait
        // behind earlier jobs.
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto result = runFolderRecount (libraryPath, wanted, cancel);
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;
        post ([generation, wanted, label, elapsedMs, result = std::move (result)] (WindowContext& e) {
            e.counts().applyFolderCounts (generation, wanted, result, label, elapsedMs);
        });
    });
}
void SidebarCounts::applyFolderCounts (juce::int32 generation, const juce::StringArray& paths,
                                             const FolderCountResult& result, const juce::String& label,
                                             double elapsedMs)
{
    // Counts of a tree rebuilt since the request belong to nodes that are gone.
    if (label.isNotEmpty())
        CorvaneLog::log ("ui-folder: " + label + " " + juce::String (paths.size()) + " subfolders, "
                         + juce::String (juce::roundToInt (elapsedMs)) + " ms"
                         + (generation != treeGeneration.load() ? " (dropped)" : ""));
    // Uses the paths asked for rather than those in the result, so a path that got no count stops
    // being pending too.
    for (auto& path : paths)
        pendingFolderCounts.erase (path);
    // Merged path by path: folders not in this result keep the number they have.
    if (generation == treeGeneration.load())
        for (auto& [path, count] : result.countsByPath)
            rootFileCounts[path] = count;
    onCountsChanged();
}

//==============================================================================
// Membership builds.

void SidebarCounts::runMembershipBuild()
{
    // The loop only goes round to skip outdated requests. It starts at most one build and returns;
    // onMembershipBuildDone calls again for the next.
    JUCE_ASSERT_MESSAGE_THREAD
    while (! ctx.destroyedFlag->load() && ! membershipBuildQueue.isEmpty() && ! membershipBuildRunning)
    {
        // Tested before the request is taken, so a build that has to wait keeps its place in the
        // queue.
        if (CountForeground::deferralReason (takeForegroundSnapshot()))
        {
            membershipBuildDeferred = true;
            return;
        }
        auto request = membershipBuildQueue.popFront();
        auto& library = ctx.processor.library();
        // The request holds a copy of the collection, so the stored one is looked up and its
        // signature made again. A build queued at content sequence 40 and reached at 41, or whose
        // collection was edited or deleted meanwhile, is dropped.
        const auto* stored = library.getFlexibleCollection (request.collection.id);
        if (stored == nullptr
            || makeFlexibleCollectionSignature (library.getLastLibraryContentSeq(), stored->id, *stored) != request.key)
        {
            CorvaneLog::log ("membership build: dropped stale queued build (ref " + juce::String (request.collectionRef) + ")");
            continue;
        }

        membershipBuildDeferred = false;
        // Kept so that queueMembershipBuild can recognise a request for the very build that is
        // running.
        runningBuildRef = request.collectionRef;
        runningBuildSignature = request.key;
        // No build is running at this point, so lowering the shared flag cannot revive a cancelled
        // one.
        membershipCancelFlag->store (false);
        membershipBuildRunning = true;
        CorvaneLog::log ("membership build: start (ref " + juce::String (request.collectionRef) + ")");

        MembershipBuildAsk ask { request.collectionRef, request.collection, request.key, std::move (request.members) };
        membershipPool->addJob ([post = EditorPoster { WindowRef (ctx), ctx.destroyedFlag }, cancel = membershipCancelFlag,
                                 ask = std::move (ask), libraryPath = library.getLibraryDatabaseFile().getFullPathName()] {
            const bool ok = runMembershipBuildJob (libraryPath, ask, cancel);
            // The identity of the build goes back with the outcome, since the list or the library
            // may have moved on by the time it lands.
            post ([ok, ref = ask.collectionRef, signature = ask.signature, id = ask.collection.id] (WindowContext& e) {
                e.counts().onMembershipBuildDone (ok, ref, signature, id);
            });
        });
        return;
    }
}
void SidebarCounts::onMembershipBuildDone (bool ok, juce::int64 collectionRef, const juce::String& signature,
                                                 const juce::String& id)
{
    // Cleared for failed and cancelled builds too; otherwise the queue would stop here for good.
    membershipBuildRunning = false;
    runningBuildRef = 0;
    runningBuildSignature = {};
    CorvaneLog::log ("membership build: " + juce::String (ok ? "done" : "failed/cancelled") + " (ref "
                     + juce::String (collectionRef) + ")");

    if (ok)
    {
        auto& library = ctx.processor.library();
        const auto& primary = ctx.fileList().primaryActiveCollection();
        const auto* stored = library.getFlexibleCollection (id);
        // The list is read again only when the primary collection is the one just built and its
        // signature still matches. A membership built for older rules or library content would not
        // help the view.
        if (primary.kind == ActiveCollection::flexible && primary.param == id && stored != nullptr
            && makeFlexibleCollectionSignature (library.getLastLibraryContentSeq(), id, *stored) == signature)
            ctx.fileList().refreshFiles();
    }
    runMembershipBuild();
}
void SidebarCounts::queueMembershipBuild (juce::int64 collectionRef, const FlexibleCollection& collection,
                                                const juce::String& key, bool toFront,
                                                std::shared_ptr<const std::vector<juce::int64>> members)
{
    // A request also needs a positive ref and a non-empty key; without both it is ignored, as the
    // finished build could not be matched to anything.
    JUCE_ASSERT_MESSAGE_THREAD
    if (collectionRef <= 0 || key.isEmpty())
        return;
    // The build in progress already makes this membership.
    if (membershipBuildRunning && collectionRef == runningBuildRef && key == runningBuildSignature)
        return;
    // Queued even when idle, so direct and waiting requests go through the same tests; toFront
    // lets an urgent one pass those already waiting.
    membershipBuildQueue.push ({ collectionRef, collection, key, std::move (members) }, toFront);
    runMembershipBuild();
}

//==============================================================================
// A stored edit's posted recount, the timer's repaint and shutdown.

void SidebarCounts::postFileEditStored()
{
    // Three edits stored before the posted step runs lead to one recount, not three.
    if (std::exchange (fileEditStoredPosted, true))
        return;
    postToWindowIfAlive (ctx, [] (WindowContext& window) {
        // Lowered before the recount, so an edit stored from then on can post a step of its own.
        window.counts().fileEditStoredPosted = false;
        window.counts().onFileEditStored();
    });
}

void SidebarCounts::repaintPendingCounts()
{
    // Without a list model the mark stays up, and the repaint happens on a later call once the
    // list exists.
    if (countsRepaintPending && ctx.collections().getCollectionsListModel() != nullptr)
    {
        // Lowered before the drawing, so a change reported during it is kept for the next call.
        countsRepaintPending = false;
        ctx.collections().repaintCollectionCounts();
        ctx.sidebar().repaintFolderTreeCounts();
    }
}

void SidebarCounts::shutDownCountWork()
{
    // All three flags go up before the first wait, so the workers wind down side by side while the
    // pools are emptied one after another.
    countCancelFlag->exchange (true);
    membershipCancelFlag->exchange (true);
    folderCountCancelFlag->exchange (true);
    {
        ScopedTimingLog timing ("editor-dtor folderCountPool join");
        // Drops the queued jobs, interrupts the running one and waits for it up to the timeout.
        // The three waits follow each other, so a timeout of 2000 ms can hold up closing for about
        // 6000 ms at worst.
        folderCountPool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
    }
    {
        ScopedTimingLog timing ("editor-dtor membershipPool join");
        membershipPool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
    }
    {
        ScopedTimingLog timing ("editor-dtor folderRecountPool join");
        folderRecountPool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
    }
}
