#pragma once

// GalaxyHost: the centre view's switch between the list and the Galaxy map,
// and the map. It owns the renderer (built hidden with the window, placed
// where the file list is), its pattern source over the table's note cache,
// the stack chooser of a spot several files share, the loaded points' texts,
// the view mode and layout version, and three pools of one thread each:
// loads and grid snaps and similar searches on the load pool, scope passes
// on the scope pool, grid positions stored on the store pool. It asks the
// file list area, the search, the filters and the collections for the scope,
// the audition to play a clicked point, and the file actions for a point's
// menu and drag. Message thread only, except the jobs on its pools, which
// read their copies of the flags and post back.

#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/data/NotePatternCacheSource.h"
#include "ui/controller/pills/LearnPillsHost.h"
#include "ui/galaxy/cards/GalaxyStackChooser.h"
#include "ui/galaxy/host/GalaxyGridView.h"
#include "ui/galaxy/host/GalaxyPointsLoad.h"
#include "ui/galaxy/host/GalaxyScopePass.h"
#include "ui/galaxy/host/GalaxySimilarityIndex.h"
#include "ui/galaxy/renderer/GalaxyHoverTexts.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

class GalaxyRenderer;
class GalaxyStackChooser;

#include <juce_gui_basics/juce_gui_basics.h>

class GalaxyHost
{
public:
    // The texts of one file for the stack chooser's rows and the neighbour card.
    using GalaxyStackMemberMeta = ::GalaxyStackMemberMeta;

    explicit GalaxyHost (WindowContext& context);
    ~GalaxyHost();

    // The centre view.
    /** The centre view (list or Galaxy) as the settings hold it. */
    void readLayoutSettings();
    /** The centre shows the list (0) or the Galaxy view (1); other values
        are clamped. A change is saved and logged; leaving the Galaxy drops
        the results of a load still running. */
    void setCenterView (int view);

    // Building, layout and shutdown.
    void buildGalaxyView();
    void layoutGalaxyView (juce::Rectangle<int> area);
    /** Gives the Galaxy map the enabled genres' colours. */
    void refreshGenreColours();
    /** This part's share of shutting the map down: no more callbacks into
        the window and the chooser gone (joinLoadAndStorePools joins the
        pools). */
    void shutDownGalaxyView();
    /** Shutdown: the scope pass in flight stops. */
    void cancelScopePass();
    /** Shutdown: the scope pool's jobs end (or are given up after the seam's time-out). */
    void joinScopePool();
    /** Shutdown: the load and store pools' jobs end; a store checks the flag
        before it opens the library, and one that runs is a single transaction. */
    void joinLoadAndStorePools();

    // Loading the points (on the load pool). Every posted result checks the
    // destroyed flag first, then its generation, then the renderer and the
    // window.
    /** Starts a load of the newest layout; nothing without the renderer. */
    void loadGalaxyAsync();
    void applyGalaxyLoadResult (GalaxyLoadResult result);
    /** The timer's step: a reload put off while a scan ran or settled starts
        once the scan has settled, when the Galaxy shows and nothing is loaded. */
    void startDeferredGalaxyReload();
    // The library's notices: the loaded points are out of date.
    void clearGalaxyLoaded() { galaxyLoaded = false; }
    void setGalaxyReloadPending() { galaxyReloadPending = true; }

    // Scope passes (on the scope pool).
    /** Brings the map's scope and search sets up to the browser's scope,
        collections, column filters and search; only while the Galaxy shows. */
    void scheduleGalaxyScopePass();
    void applyGalaxyScopeResult (GalaxyScopeResult result);
    void finishGalaxyScopePass();

    // The grid view and the similar highlight.
    /** Computes grid positions for the shown points in the background, shows
        them (and the grid, with show) and stores them with the layout. */
    void buildGalaxyGridView (bool show);
    void applyGalaxyGridSnap (const GalaxyGridSnapResult& result);
    /** Highlights the file's nearest neighbours on the map; the same file
        again turns the highlight off. */
    void highlightSimilarFiles (juce::int64 fileId);
    void applySimilarHighlight (juce::int64 fileId, std::set<juce::int64> ids);

    // The stack chooser: the files at one shared spot.
    /** The list of the files at one shared spot, next to `position` (the
        renderer's pixels). */
    void showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> position);
    void hideGalaxyStackChooser();
    /** Where the chooser of size `chooser` goes in a renderer of size
        `renderer` for a click at `click`: right of and below it, or left of
        and above it where it would not fit, never within 8 pixels of an edge. */
    static juce::Point<int> galaxyStackChooserTopLeft (juce::Point<int> click, juce::Rectangle<int> chooser,
                                                       juce::Rectangle<int> renderer);

    // What the map's hooks ask of the window.
    /** A click on a point: stops the file when it plays, else selects and plays it. */
    void galaxyPointClicked (juce::int64 fileId);
    /** The renderer's view changed: a new view mode is saved and recorded. */
    void galaxyViewChanged();
    /** The hover card's texts of a file; empty for a file the library does not know. */
    GalaxyTooltipData galaxyTooltipFor (juce::int64 fileId);
    /** The texts of one file for the stack chooser's rows and the neighbour
        card: the loaded point's meta, else what the library knows. */
    GalaxyStackMemberMeta getGalaxyStackMemberMeta (juce::int64 id);

    // Reveal and select, and what the tools ask about a file.
    /** Shows a library file in the list view: the list of its own folder
        (a watched folder by id when it is one, else the folder as a path
        prefix), no search, no collection, the file selected once its rows
        arrive. An id the library does not know is only logged. */
    void revealFileInList (juce::int64 id);
    /** Selects the file's first row when the list holds it, else reveals it. */
    void selectFileInListById (juce::int64 id);
    /** The library record a tool works on for a stack cell: the record of
        the cell's library id when the cell's file name extends that record's
        (a derived file of it), else one made from the cell's own file (id
        0); none when the cell's file does not exist. */
    std::optional<CorvaneDatabase::FileRecord> resolveStackCellToolTarget (const MidiStack::Cell& cell);

    // The stack's and the list's small actions (the controller's play/stop
    // runs the first).
    /** Stops the whole stack when any row sounds or waits to launch, else
        plays every row. */
    void toggleStackPlayAll();
    /** Selects a random row of the list (never the selected one when there
        are two or more); only in the list view unless inAnyView (the MIDI
        controller's Random, which works with the map in front too). */
    void pickRandomListRow (bool inAnyView = false);

    juce::ThreadPool& getLoadPool() noexcept { return *galaxyLoadPool; }
    juce::ThreadPool& getScopePool() noexcept { return *galaxyScopePool; }
    juce::ThreadPool& getStorePool() noexcept { return *galaxyStorePool; }
    bool isGalaxyLoaded() const noexcept { return galaxyLoaded; }
    bool isGalaxyReloadPending() const noexcept { return galaxyReloadPending; }
    juce::int64 currentGalaxyLoadGeneration() const noexcept { return galaxyLoadGeneration.load(); }
    std::atomic<std::int64_t>& getGalaxyLoadGeneration() { return galaxyLoadGeneration; }
    int getCenterView() const noexcept { return centerTab; }
    bool isGalaxyViewShown() const { return centerTab == 1; }
    GalaxyRenderer* getGalaxyRenderer() const noexcept { return galaxyRenderer.get(); }
    GalaxyStackChooser* getGalaxyStackChooser() const noexcept { return galaxyStackChooser.get(); }
    juce::int64 getGalaxyLayoutVersion() const noexcept { return galaxyLayoutVersion; }
    const juce::String& getGalaxyViewMode() const noexcept { return galaxyViewMode; }
    const GalaxyScopeScheduler& getGalaxyScopeScheduler() const noexcept { return galaxyScopeScheduler; }

    // The similar-search index, the centre view, the three pools (one thread
    // each) and the running scope pass's cancel slot. The table's library
    // refresh invalidates the index; the prompts register the load and scope
    // pools and the cancel slot with the library barrier; the file list area
    // stops the running pass when its list refreshes.
    GalaxySimilarityIndex galaxySimilarityIndex;
    int centerTab = 0;
    std::unique_ptr<juce::ThreadPool> galaxyLoadPool = std::make_unique<juce::ThreadPool> (1);
    std::unique_ptr<juce::ThreadPool> galaxyScopePool = std::make_unique<juce::ThreadPool> (1);
    std::unique_ptr<juce::ThreadPool> galaxyStorePool = std::make_unique<juce::ThreadPool> (1);
    std::shared_ptr<std::atomic<bool>> galaxyScopeCancelFlag = std::make_shared<std::atomic<bool>> (false);

private:
    WindowContext& ctx;
    juce::String galaxyLibraryPath() const;
    /** A load of the current generation has started and not ended. */
    bool isGalaxyLoadRunning() const noexcept;
    void startGalaxyScopePass (GalaxyScopePassJob job);
    void applyGalaxyScopeChanges (const GalaxyScopeChanges& changes);
    void updateGalaxyScopeCaption (int count);
    /** The file's context menu from the map or the chooser. */
    void showGalaxyFileMenu (juce::int64 fileId, juce::Point<int> screenPosition);
    /** Drags one library file out of the map as the file list drags a row. */
    void dragGalaxyFile (juce::int64 fileId);

    // The map: its pattern source, the renderer and the stack chooser.
    std::unique_ptr<NotePatternCacheSource> galaxyPatterns;
    std::unique_ptr<GalaxyRenderer> galaxyRenderer;
    // After the renderer: the chooser is the renderer's child and goes first.
    std::unique_ptr<GalaxyStackChooser> galaxyStackChooser;

    // The view, the loads and the scope passes.
    juce::String galaxyViewMode { "galaxy" };
    juce::int64 galaxyLayoutVersion = 0;
    bool galaxyViewRestored = false;
    juce::int64 galaxyRunningLoadGeneration = -1;
    GalaxyScopeScheduler galaxyScopeScheduler;
    bool galaxyLoaded = false, galaxyReloadPending = false;
    // Raised by every load start and every switch away from the Galaxy; the
    // load jobs read it (GalaxyLoadRequest::currentGeneration).
    std::atomic<std::int64_t> galaxyLoadGeneration { 0 };
    // The meta of every loaded point, replaced whole by each load result.
    GalaxyFileMetaMap galaxyFileMeta;

    JUCE_DECLARE_NON_COPYABLE (GalaxyHost)
};
