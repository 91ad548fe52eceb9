// GalaxyHost: the Galaxy map in the centre of the window. This part owns the
// renderer and feeds it: loads of the newest layout on the load pool, scope
// passes on the scope pool, grid positions snapped on the load pool and
// stored on the store pool, and similar highlights searched on the load
// pool. The jobs are the galaxy module's (ui/galaxy/host); this file posts
// their results back and applies them. The centre view switch, the stack
// chooser and the map's hooks are in GalaxyHost.cpp. Message thread only,
// except the bodies handed to pools.
//
// Every posted result checks, in this order, the destroyed flag, its
// generation (loads and grid snaps: the load generation; scope passes: the
// scheduler's), the renderer and the window, and does nothing when one check
// fails. Leaving the Galaxy view raises the load generation, so a load still
// running is dropped and the next switch loads again.

#include "ui/browser/galaxy/GalaxyHost.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/listarea/WelcomeMessage.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/galaxy/host/GalaxyEmptyMap.h"
#include "ui/widgets/painters/EditorFormatting.h"

//==============================================================================
// Posting the jobs' results back to the window and the map.

namespace
{
using SafeEditor = WindowRef;
using SafeRenderer = juce::Component::SafePointer<GalaxyRenderer>;

/** Posts step(editor, renderer) to the message thread; it runs only while
    the destroyed flag is clear, the load generation is still `generation`
    (when a counter is given), and the renderer and the window both still
    exist. The weak references are made on the message thread and copied
    into the jobs. */
template <typename Step>
void postToGalaxy (SafeEditor editor, SafeRenderer renderer, EditorDestroyedFlag flag,
                   const std::atomic<std::int64_t>* loadGeneration, std::int64_t generation, Step step)
{
    juce::MessageManager::callAsync ([editor = std::move (editor), renderer = std::move (renderer), flag = std::move (flag),
                                      loadGeneration, generation, step = std::move (step)]() mutable {
        // A clear flag means the window is whole, so its counter may be read.
        if (flag == nullptr || flag->load())
            return;
        if (loadGeneration != nullptr && loadGeneration->load() != generation)
            return;
        auto* map = renderer.getComponent();
        auto* window = editor.getComponent();
        if (map == nullptr || window == nullptr)
            return;
        step (*window, *map);
    });
}

/** The same for steps that need the window only. */
template <typename Step>
void postToGalaxyWindow (SafeEditor editor, EditorDestroyedFlag flag, Step step)
{
    juce::MessageManager::callAsync ([editor = std::move (editor), flag = std::move (flag), step = std::move (step)]() mutable {
        if (flag == nullptr || flag->load())
            return;
        if (auto* window = editor.getComponent())
            step (*window);
    });
}

std::vector<juce::Point<float>> galaxyPointsOf (const std::vector<GridSnapPosition>& positions)
{
    std::vector<juce::Point<float>> points;
    points.reserve (positions.size());
    for (const auto& p : positions)
        points.push_back ({ p.x, p.y });
    return points;
}
} // namespace

juce::String GalaxyHost::galaxyLibraryPath() const
{
    return ctx.processor.library().getLibraryDatabaseFile().getFullPathName();
}
void GalaxyHost::buildGalaxyView()
{
    galaxyViewMode = BrowseSettings::getGalaxyViewMode (ctx.settings) == "grid" ? "grid" : "galaxy";
    galaxyPatterns = std::make_unique<NotePatternCacheSource> (ctx.table().getNoteCache());
    galaxyRenderer = std::make_unique<GalaxyRenderer>();
    auto& map = *galaxyRenderer;
    map.setPatternSource (galaxyPatterns.get());

    // The ten hooks this part answers; shutDownGalaxyView clears them again.
    map.onFileSelected = [this] (std::int64_t id) { galaxyPointClicked (id); };
    map.onFileContextMenu = [this] (std::int64_t id, juce::Point<int> screen) { showGalaxyFileMenu (id, screen); };
    map.onDragFile = [this] (std::int64_t id) { dragGalaxyFile (id); };
    map.onGroupClicked = [this] (std::vector<std::int64_t> ids, juce::Point<int> position) {
        showGalaxyStackChooser (std::vector<juce::int64> (ids.begin(), ids.end()), position);
    };
    map.onInteraction = [this] { hideGalaxyStackChooser(); };
    map.onViewChanged = [this] { galaxyViewChanged(); };
    map.onGridRequested = [this] { buildGalaxyGridView (true); };
    // Closing the scope caption leaves the scope: every file, the search kept.
    map.onNoticeClosed = [this] { ctx.search().searchAllFiles(); };
    map.tooltipProvider = [this] (std::int64_t id) { return galaxyTooltipFor (id); };
    map.neighbourRowProvider = [this] (std::int64_t id) {
        const auto meta = getGalaxyStackMemberMeta (id);
        return GalaxyNeighborRowInfo { meta.name, meta.detail };
    };

    refreshGenreColours();
    ctx.content.addChildComponent (map);
    ctx.fileList().getCenterTabStrip().setGalaxyAvailable (true);
}
void GalaxyHost::layoutGalaxyView (juce::Rectangle<int> area)
{
    if (galaxyRenderer == nullptr)
        return;
    galaxyRenderer->setBounds (area);
    galaxyRenderer->setVisible (centerTab == 1);
}
void GalaxyHost::shutDownGalaxyView()
{
    if (galaxyRenderer != nullptr)
    {
        auto& map = *galaxyRenderer;
        map.onFileSelected = nullptr;
        map.onFileContextMenu = nullptr;
        map.onDragFile = nullptr;
        map.onGroupClicked = nullptr;
        map.onInteraction = nullptr;
        map.onViewChanged = nullptr;
        map.onGridRequested = nullptr;
        map.onNoticeClosed = nullptr;
        map.tooltipProvider = nullptr;
        map.neighbourRowProvider = nullptr;
    }
    if (galaxyStackChooser != nullptr)
    {
        if (auto* parent = galaxyStackChooser->getParentComponent())
            parent->removeChildComponent (galaxyStackChooser.get());
        galaxyStackChooser.reset();
    }
}
void GalaxyHost::refreshGenreColours()
{
    if (galaxyRenderer == nullptr)
        return;
    std::map<juce::String, juce::Colour> colours;
    for (const auto& genre : ctx.processor.library().getGenreManager().getEnabledGenres())
        colours[genre.name] = juce::Colour (genre.color);   // a later genre of the same name wins
    galaxyRenderer->setGenreColours (std::move (colours));
}
bool GalaxyHost::isGalaxyLoadRunning() const noexcept
{
    return galaxyRunningLoadGeneration >= 0 && galaxyRunningLoadGeneration == galaxyLoadGeneration.load();
}
void GalaxyHost::loadGalaxyAsync()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load() || galaxyRenderer == nullptr)
        return;
    const auto generation = ++galaxyLoadGeneration;
    galaxyRunningLoadGeneration = generation;
    galaxyLayoutVersion = 0;
    galaxyViewRestored = false;
    galaxyRenderer->setEmptyText (juce::translate ("Loading Galaxy..."));
    galaxyRenderer->setEmptyHint ({});
    galaxyRenderer->setStatusText (false, {});

    GalaxyLoadRequest request;
    request.libraryPath = galaxyLibraryPath();
    request.generation = generation;
    request.destroyed = ctx.destroyedFlag;
    request.currentGeneration = &galaxyLoadGeneration;
    galaxyLoadPool->addJob ([request, flag = ctx.destroyedFlag, editor = SafeEditor (ctx),
                             map = SafeRenderer (galaxyRenderer.get())] {
        // The counter lives in this part, which the window's destructor keeps
        // whole until this pool is joined; the posts check the flag before reading it.
        const auto* counter = request.currentGeneration;
        const auto loadGeneration = request.generation;
        GalaxyLoadEvents events;
        events.preparing = [=] (int rows) {
            postToGalaxy (editor, map, flag, counter, loadGeneration, [rows] (WindowContext&, GalaxyRenderer& r) {
                r.setEmptyText (countedText (rows, juce::translate ("Preparing %d file..."), juce::translate ("Preparing %d files...")));
            });
        };
        events.progress = [=] (GalaxyLoadProgress p) {
            postToGalaxy (editor, map, flag, counter, loadGeneration, [p] (WindowContext&, GalaxyRenderer& r) {
                r.setEmptyText (juce::translate ("Preparing Galaxy: %p% (%n/%t)")
                                    .replace ("%p", juce::String (p.percent))
                                    .replace ("%n", juce::String (p.done))
                                    .replace ("%t", juce::String (p.total)));
            });
        };
        auto result = loadGalaxyPoints (request, events);
        if (result.outcome == GalaxyLoadResult::Outcome::stale)
            return;
        postToGalaxy (editor, map, flag, counter, loadGeneration,
                      [result = std::move (result)] (WindowContext& window, GalaxyRenderer&) mutable {
                          window.galaxy().applyGalaxyLoadResult (std::move (result));
                      });
    });
}
void GalaxyHost::applyGalaxyLoadResult (GalaxyLoadResult result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& map = *galaxyRenderer;
    galaxyRunningLoadGeneration = -1;
    // Vectors written since the last search reach the next one.
    galaxySimilarityIndex.invalidate();

    using Outcome = GalaxyLoadResult::Outcome;
    if (result.outcome != Outcome::loaded)
    {
        map.setPoints ({});
        scheduleGalaxyScopePass();
        if (result.outcome == Outcome::failed)
            map.setEmptyText (juce::translate ("Galaxy load failed"));   // the next switch tries again
        else
        {
            // An empty map says why it is empty and how to fill it.
            const auto texts = galaxyEmptyMapTexts (result.libraryFileCount, result.layoutVectorCount,
                                                    WelcomeMessage::hintText());
            map.setEmptyText (texts.text);
            map.setEmptyHint (texts.hint);
            galaxyLoaded = true;
        }
        return;
    }

    galaxyLayoutVersion = result.layoutVersion;
    galaxyFileMeta = result.meta != nullptr ? std::move (*result.meta) : GalaxyFileMetaMap();
    map.setPoints (result.points != nullptr ? std::move (*result.points) : std::vector<GalaxyPointData>());
    // New points start unselected: the window's selection and what plays are shown again.
    if (ctx.fileList().getSelectedFileId() > 0)
        map.setSelectedFile (ctx.fileList().getSelectedFileId());
    map.setPlayingFile (ctx.audition().previewPlayingId);
    refreshGenreColours();
    scheduleGalaxyScopePass();
    galaxyLoaded = true;

    if (! galaxyViewRestored)
    {
        galaxyViewRestored = true;
        const bool grid = BrowseSettings::getGalaxyViewMode (ctx.settings) == "grid";
        if (map.hasGridPositions())
        {
            map.setGridSize (result.gridSize);
            if (grid)
                map.setViewMode (1);
            // Files added to the layout after its grid was built have no cell
            // yet: the grid is built again around them, in the background.
            if (! hasAllGridPositions (map.getPoints()))
                buildGalaxyGridView (false);
        }
        else
        {
            // A saved grid mode is entered once the positions arrive.
            buildGalaxyGridView (grid);
        }
    }
    logGalaxyLoadShown (result);
}
void GalaxyHost::startDeferredGalaxyReload()
{
    if (! galaxyReloadPending || ctx.counts().isScanActiveOrSettling())
        return;
    galaxyReloadPending = false;
    if (centerTab == 1 && ! galaxyLoaded && ! isGalaxyLoadRunning())
        loadGalaxyAsync();
}
void GalaxyHost::scheduleGalaxyScopePass()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (centerTab != 1 || galaxyRenderer == nullptr || ctx.destroyedFlag->load())
        return;
    GalaxyScopeInputs inputs;
    inputs.scopeQuery.folderIds = ctx.fileList().getFolderScope().folderIds;
    for (const auto& prefix : ctx.fileList().getFolderScope().pathPrefixes)
        inputs.scopeQuery.pathPrefixes.add (prefix);
    ctx.fileList().applyCollectionScopeToQuery (inputs.scopeQuery);
    inputs.hasActiveCollections = ! ctx.fileList().getActiveCollections().empty();
    ctx.fileList().buildScopedQuery (ctx.search().getSearchText(), inputs.searchQuery);
    inputs.searchText = ctx.search().getSearchText();
    inputs.columnFilters = ctx.filters().getColumnFilters();

    auto decision = galaxyScopeScheduler.schedule (makeGalaxyScopeQueries (inputs));
    if (decision.applyNow.has_value())
        applyGalaxyScopeChanges (*decision.applyNow);
    if (decision.start.has_value())
        startGalaxyScopePass (std::move (*decision.start));
}
void GalaxyHost::startGalaxyScopePass (GalaxyScopePassJob job)
{
    if (ctx.destroyedFlag->load())
        return;
    job.libraryPath = galaxyLibraryPath();
    job.destroyed = ctx.destroyedFlag;
    // The swap barrier and the destructor stop the running pass through
    // this slot; the scheduler stops it when a newer request comes.
    galaxyScopeCancelFlag = std::const_pointer_cast<std::atomic<bool>> (job.cancel);
    galaxyScopePool->addJob ([job = std::move (job), editor = SafeEditor (ctx), flag = ctx.destroyedFlag] {
        auto outcome = runGalaxyScopePass (job);
        using Kind = GalaxyScopePassOutcome::Kind;
        if (outcome.kind == Kind::skipped)
            return;
        postToGalaxyWindow (editor, flag, [outcome = std::move (outcome)] (WindowContext& window) mutable {
            if (outcome.kind == Kind::result)
                window.galaxy().applyGalaxyScopeResult (std::move (outcome.result));
            else
                window.galaxy().finishGalaxyScopePass();
        });
    });
}
void GalaxyHost::applyGalaxyScopeResult (GalaxyScopeResult result)
{
    // A result dropped as stale, or while the list is shown, still ends its pass.
    if (auto changes = galaxyScopeScheduler.changesFor (result, centerTab == 1 && galaxyRenderer != nullptr))
    {
        applyGalaxyScopeChanges (*changes);
        logGalaxyScopePassDone (result);
    }
    finishGalaxyScopePass();
}
void GalaxyHost::finishGalaxyScopePass()
{
    if (ctx.destroyedFlag->load())
        return;
    if (auto next = galaxyScopeScheduler.passFinished())
        startGalaxyScopePass (std::move (*next));
}
void GalaxyHost::applyGalaxyScopeChanges (const GalaxyScopeChanges& changes)
{
    if (galaxyRenderer == nullptr)
        return;
    auto& map = *galaxyRenderer;
    if (changes.setScope)
        map.setScopeIds (changes.scopeIds);
    else
        map.resetScope();
    if (changes.setIdFilter)
        map.setFilterIds (changes.filterIds);
    else
        map.clearFilterIds();
    if (changes.showCaption)
        updateGalaxyScopeCaption (changes.captionCount);
    else
        map.clearScopeNotice();
}
void GalaxyHost::updateGalaxyScopeCaption (int count)
{
    if (galaxyRenderer == nullptr)
        return;
    const auto caption = makeGalaxyScopeCaption (ctx.fileList().describeScope ({}, ctx.fileList().getFolderScope()), ctx.collections().describeActiveCollections(),
                                                 ! ctx.fileList().getFolderScope().isEmpty(), ! ctx.fileList().getActiveCollections().empty(), count,
                                                 juce::translate (" AND "));
    galaxyRenderer->showScopeNotice (caption.label, caption.value, caption.countText);
}
void GalaxyHost::buildGalaxyGridView (bool show)
{
    JUCE_ASSERT_MESSAGE_THREAD
    GalaxyGridBuildState state;
    state.destroyed = ctx.destroyedFlag->load();
    state.hasRenderer = galaxyRenderer != nullptr;
    state.pointCount = galaxyRenderer != nullptr ? (int) galaxyRenderer->getPoints().size() : 0;
    state.hasAllGridPositions = galaxyRenderer != nullptr && hasAllGridPositions (galaxyRenderer->getPoints());
    state.layoutVersion = galaxyLayoutVersion;
    state.show = show;
    if (! shouldBuildGalaxyGridView (state))
        return;

    auto& map = *galaxyRenderer;
    if (show)
        map.setStatusText (true, galaxyGridBuildStatusText (state.pointCount));
    auto ids = std::make_shared<std::vector<std::int64_t>>();
    auto positions = std::make_shared<std::vector<GridSnapPosition>>();
    ids->reserve (map.getPoints().size());
    positions->reserve (map.getPoints().size());
    for (const auto& point : map.getPoints())
    {
        ids->push_back (point.fileId);
        positions->push_back ({ point.x, point.y });
    }

    GalaxyGridSnapJob job;
    job.fileIds = std::move (ids);
    job.positions = std::move (positions);
    job.layoutVersion = galaxyLayoutVersion;
    job.generation = galaxyLoadGeneration.load();
    job.show = show;
    job.destroyed = ctx.destroyedFlag;
    galaxyLoadPool->addJob ([job = std::move (job), flag = ctx.destroyedFlag, editor = SafeEditor (ctx),
                             renderer = SafeRenderer (galaxyRenderer.get())] {
        if (auto snapped = runGalaxyGridSnap (job))
            postToGalaxy (editor, renderer, flag, nullptr, 0,
                          [snapped = std::move (*snapped)] (WindowContext& window, GalaxyRenderer&) {
                              window.galaxy().applyGalaxyGridSnap (snapped);
                          });
    });
}
void GalaxyHost::applyGalaxyGridSnap (const GalaxyGridSnapResult& result)
{
    auto& map = *galaxyRenderer;
    if (! shouldApplyGalaxyGridSnap (result, galaxyLoadGeneration.load(), centerTab == 1))
    {
        // Nothing builds any more: the status the build put up goes with it,
        // or the map would say so for good when the user comes back.
        if (result.show)
            map.setStatusText (false, {});
        return;
    }
    map.setGridPositions (*result.fileIds, galaxyPointsOf (*result.gridPositions), result.gridSize);
    if (result.show)
    {
        map.setStatusText (false, {});
        map.setViewMode (1);
    }

    GalaxyEarthCoordsStoreJob store;
    store.libraryPath = galaxyLibraryPath();
    store.layoutVersion = result.layoutVersion;
    store.rows = std::make_shared<const std::vector<CorvaneDatabase::GalaxyEarthCoord>> (makeGalaxyEarthCoordRows (result));
    store.gridSize = result.gridSize;
    store.destroyed = ctx.destroyedFlag;
    galaxyStorePool->addJob ([store = std::move (store)] { runGalaxyEarthCoordsStore (store); });
}
void GalaxyHost::highlightSimilarFiles (juce::int64 fileId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load() || galaxyRenderer == nullptr)
        return;
    auto job = prepareGalaxySimilaritySearch (
        galaxySimilarityIndex, fileId, [this] { return ctx.processor.library().getAllGalaxyVectors(); }, ctx.destroyedFlag);
    if (! job.has_value())
        return;
    galaxyLoadPool->addJob ([job = std::move (*job), flag = ctx.destroyedFlag, editor = SafeEditor (ctx),
                             renderer = SafeRenderer (galaxyRenderer.get())] {
        if (auto ids = runGalaxySimilaritySearch (job))
            postToGalaxy (editor, renderer, flag, nullptr, 0,
                          [id = job.sourceId, ids = std::move (*ids)] (WindowContext& window, GalaxyRenderer&) mutable {
                              window.galaxy().applySimilarHighlight (id, std::move (ids));
                          });
    });
}
void GalaxyHost::applySimilarHighlight (juce::int64 fileId, std::set<juce::int64> ids)
{
    if (centerTab != 1 || galaxyRenderer == nullptr)
        return;
    const auto count = ids.size();
    galaxyRenderer->setSimilarHighlight (fileId, std::set<std::int64_t> (ids.begin(), ids.end()));
    logGalaxySimilarityHighlight (count, fileId);
}
