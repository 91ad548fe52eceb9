#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "master/MasterEditorFactory.h"
#include "services/LegacyConnectorPaths.h"
#include "ui/browser/editor/BrowseEditorInstaller.h"

#include "foundation/CorvaneLog.h"
#include "foundation/ScopedTimingLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/MasterContext.h"
#include "master/MasterUpdateCheck.h"
#include "platform/ThreadCpuTime.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;

CorvaneBrowseEditor::Seams& seamsForNewEditors()
{
    static CorvaneBrowseEditor::Seams seams;
    return seams;
}

std::shared_ptr<std::atomic<bool>> makeFlag() { return std::make_shared<std::atomic<bool>> (false); }
} // namespace

//==============================================================================
/** The parts in the order they are made; members go in the reverse order. */
struct CorvaneBrowseEditor::OwnedParts
{
    explicit OwnedParts (WindowContext& ctx)
    {
        auto make = [&ctx] (auto& slot, auto*& entry) {
            slot = std::make_unique<std::remove_reference_t<decltype (*slot)>> (ctx);
            entry = slot.get();
        };
        auto& p = ctx.parts;
        make (collectionEditing, p.collectionEditing);
        make (folderOps, p.folderOps);
        make (collections, p.collections);
        make (galaxy, p.galaxy);
        make (audition, p.audition);
        make (fileList, p.fileList);
        make (header, p.header);
        make (search, p.search);
        make (table, p.table);
        make (notifications, p.notifications);
        make (analysisTools, p.analysisTools);
        make (drawer, p.drawer);
        make (transforms, p.transforms);
        make (variationTools, p.variationTools);
        make (stack, p.stack);
        make (statusBar, p.statusBar);
        make (prompts, p.prompts);
        make (sidebar, p.sidebar);
        make (counts, p.counts);
        make (fileActions, p.fileActions);
        make (overlays, p.overlays);
        make (filters, p.filters);
        make (pins, p.pins);
        make (roll, p.roll);
        make (controller, p.controller);
        make (inspector, p.inspector);
    }

    std::unique_ptr<CollectionEditing> collectionEditing;
    std::unique_ptr<FolderOperations> folderOps;
    std::unique_ptr<CollectionsSection> collections;
    std::unique_ptr<GalaxyHost> galaxy;
    std::unique_ptr<AuditionControl> audition;
    std::unique_ptr<FileListArea> fileList;
    std::unique_ptr<WindowHeader> header;
    std::unique_ptr<SearchBar> search;
    std::unique_ptr<FileTableHost> table;
    std::unique_ptr<WindowNotifications> notifications;
    std::unique_ptr<AnalysisTools> analysisTools;
    std::unique_ptr<Drawer> drawer;
    std::unique_ptr<TransformTools> transforms;
    std::unique_ptr<VariationTools> variationTools;
    std::unique_ptr<StackHost> stack;
    std::unique_ptr<WindowStatusBar> statusBar;
    std::unique_ptr<WindowPrompts> prompts;
    std::unique_ptr<BrowseSidebar> sidebar;
    std::unique_ptr<SidebarCounts> counts;
    std::unique_ptr<FileActions> fileActions;
    std::unique_ptr<WindowOverlays> overlays;
    std::unique_ptr<ColumnFilterBar> filters;
    std::unique_ptr<PinnedChips> pins;
    std::unique_ptr<DetailRollHost> roll;
    std::unique_ptr<ControllerHost> controller;
    std::unique_ptr<InspectorHost> inspector;
};

void CorvaneBrowseEditor::setSeamsForNewEditors (Seams s) { seamsForNewEditors() = std::move (s); }

// The program's entry point makes the processors build this window; it lives
// here so that only the window's own files know its class.
void BrowseEditorInstaller::install (std::function<juce::AudioDeviceManager*()> standaloneDeviceManager)
{
    CorvaneBrowseEditor::Seams seams;
    seams.prompts.standaloneDeviceManager = std::move (standaloneDeviceManager);
    seams.prompts.legacyConnectorInstalled = [] { return isLegacyConnectorInstalled(); };
    seams.prompts.legacyImportCandidate = [] {
        return LegacyMigration::hasLegacyData (LegacyMigration::locateSources (getRoamingAppDataRoot(), {}));
    };
    CorvaneBrowseEditor::setSeamsForNewEditors (std::move (seams));
    MasterEditorFactory::set ([] (CorvaneMasterProcessor& processor) -> juce::AudioProcessorEditor* {
        return new CorvaneBrowseEditor (processor);
    });
}

//==============================================================================
CorvaneBrowseEditor::CorvaneBrowseEditor (CorvaneMasterProcessor& p)
    : juce::AudioProcessorEditor (p),
      ctx (*this, content, *this, p, settings, lookAndFeel, seamsForNewEditors()),
      workerCancelFlag (makeFlag()),
      timingMonitor ([] { return ThreadCpuTime::currentThreadCpuMs(); }, [] (const juce::String& line) { CorvaneLog::log (line); })
{
    JUCE_ASSERT_MESSAGE_THREAD
    ScopedTimingLog totalTiming ("editor-ctor total");
    setWantsKeyboardFocus (true);
    owned = std::make_unique<OwnedParts> (ctx);

    // The query threads, page connection and id lists every result tab shares.
    ctx.fileList().createQueryPools();

    // The language first, so that every text set below is in it.
    UiLanguage::installTranslations (BrowseSettings::getUiLanguage (CorvaneSettings()));
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.useTypefaceForLanguage (UiLanguage::currentUiLanguage());

    tooltipWindowHolder.setEnabled (BrowseSettings::getTooltipsEnabled (settings));
    tooltipWindowHolder.setOwner (this);

    // The standalone window is adjusted once the constructor has returned.
    if (ctx.isStandaloneApp())
        postStandaloneWindowSetup();

    readLayoutSettings();
    addAndMakeVisible (content);
    ctx.prompts().buildImportAndPrompts();

    // A newer version reported by the processor is offered over the window;
    // one found while no window was open is offered now.
    ctx.processor.notifications().onUpdateAvailable = [safe = WindowRef (ctx), flag = ctx.destroyedFlag] (const juce::String& version) {
        if (flag->load())
            return;
        if (auto* window = safe.getComponent())
            window->prompts().showUpdateNotice (version);
    };
    // What a finished scan could not reach shows as the status bar's notice.
    ctx.processor.notifications().onScanNotice = [safe = WindowRef (ctx), flag = ctx.destroyedFlag] (const juce::String& text) {
        if (flag->load())
            return;
        if (auto* window = safe.getComponent())
            window->statusBar().showStatusNotice (text);
    };
    if (ctx.processor.updateCheck().getPendingUpdateNotice().isNotEmpty())
        ctx.prompts().showUpdateNotice (ctx.processor.updateCheck().getPendingUpdateNotice());
    ctx.processor.updateCheck().startUpdateCheckOnce();

    ctx.header().buildHeader();
    ctx.drawer().buildDrawerTabs();
    ctx.variationTools().buildVariationsPanel();
    ctx.variationTools().buildSplitPanel();
    ctx.analysisTools().buildHooksPanel();
    ctx.analysisTools().buildAnalysisPanel();
    ctx.analysisTools().buildRhythmPanel();
    ctx.stack().buildMidiStackGrid();
    buildSidebarAndDrawerToggles();
    ctx.inspector().buildInspector();
    ctx.sidebar().buildSidebarShell();
    // The tree lists with the value in force from its first listing on.
    ctx.prompts().takeShowEmptyFoldersInForce();
    ctx.sidebar().buildFolderTree();
    ctx.search().buildSearchBox();
    ctx.fileList().buildLoadingLabel();
    ctx.table().buildFileTable();
    ctx.galaxy().buildGalaxyView();
    ctx.fileList().buildResultTabs();
    // The Drum Map host reads the loop regions the result tabs keep.
    ctx.transforms().buildTransformPanels();
    ctx.collections().buildCollectionsList();
    ctx.pins().buildPinnedChipsBar();
    ctx.controller().buildControllerWiring();
    ctx.statusBar().buildStatusBar();

    installLibraryCallbacks();

    ctx.sidebar().refreshFolders (false);
    ctx.sidebar().updateFolderButtons();
    ctx.header().refreshOutputChoices();

    // Sizing comes last, once every member the layout and the timer read is
    // set. What the processor reported before the window opened is not news.
    ctx.processor.library().takeLibraryChangesAsSeen();
    ctx.transforms().takeRemoteChangesAsSeen();
    ctx.statusBar().takeCellShortenedNoticeAsSeen();
    ctx.audition().installStartHooks();
    ctx.audition().refreshPatternPreview();
    startTimer (20);
    setUiScale (BrowseSettings::getUiScaleFactor (settings));
    chevronPulsePending = ! BrowseSettings::getChevronAttentionPulseSeen (settings);

    // The active tab on screen and its first pass under way.
    ctx.fileList().applyActiveTabToUi();
    ctx.fileList().firstPassStarted = true;
    ctx.fileList().refreshFiles();
    ctx.stack().refreshMidiStackGrid();
    // A window that opens on the Galaxy loads it at once.
    if (ctx.galaxy().getCenterView() == 1)
        ctx.galaxy().loadGalaxyAsync();

    // The drawer tab restored from the settings counts as chosen once the
    // window is built.
    postToWindowIfAlive (ctx, [] (WindowContext& window) { window.transforms().loadLastChordFitReferenceOnFirstShow(); });
    // The start-up pages wait until the window can show them.
    postToWindowIfAlive (ctx, [] (WindowContext& window) { window.prompts().runStartupPrompts(); });
}

void CorvaneBrowseEditor::installLibraryCallbacks()
{
    auto& library = ctx.processor.library();
    // An audition recorded in Recent and a finished Galaxy rebuild.
    library.edits().setPlaybackTrackedCallback ([this] { ctx.notifications().onRecentCollectionChanged(); });
    // Type texts a type edit of this window stored go straight into the rows.
    library.edits().setFileTypesChangedCallback (
        [this] (const std::vector<LibraryEdits::FileTypeUpdate>& applied) { ctx.overlays().onFileTypesStored (applied); });
    // A stored rating changes Favorites and Unrated; a settled write no
    // longer needs its overlay (the database has the value, or never will
    // and the rows go back to what it reads).
    library.edits().setFileRatingStoredCallback ([this] (juce::int64 id, int stars) { ctx.table().onRatingStored (id, stars); });
    library.edits().setFileRatingFailedCallback (
        [this] (juce::int64 id, int stars) { ctx.table().getPendingEdits().ratings.settle (id, stars); });
    library.edits().setFileDescriptionStoredCallback (
        [this] (juce::int64 id, const juce::String& text) { ctx.table().getPendingEdits().notes.settle (id, text); });
    library.edits().setFileDescriptionFailedCallback (
        [this] (juce::int64 id, const juce::String& text) { ctx.table().getPendingEdits().notes.settle (id, text); });
    library.setGalaxyRebuiltCallback ([this] { ctx.notifications().requestGalaxyReload(); });
    // Whichever window started a batch rename, this one's loop regions and
    // rows follow the files it renamed.
    ctx.overlays().listenToBatchRenames (true);
    // A library change drops what every tab read; decoded patterns repaint the rows.
    library.setLibraryContentChangedCallback ([this] { ctx.table().resetBackgroundTabs(); });
    ctx.table().getNoteCache().onPatternReady = [this, flag = ctx.destroyedFlag] {
        if (! flag->load())
            ctx.table().onNotePatternReady();
    };
}

void CorvaneBrowseEditor::removeLibraryCallbacks()
{
    auto& library = ctx.processor.library();
    library.edits().setPlaybackTrackedCallback (nullptr);
    library.edits().setFileTypesChangedCallback (nullptr);
    library.edits().setFileRatingStoredCallback (nullptr);
    library.edits().setFileRatingFailedCallback (nullptr);
    library.edits().setFileDescriptionStoredCallback (nullptr);
    library.edits().setFileDescriptionFailedCallback (nullptr);
}

void CorvaneBrowseEditor::readLayoutSettings()
{
    logicalWidth = lastNormalLogicalWidth = BrowseSettings::getWindowWidth (settings);
    logicalHeight = lastNormalLogicalHeight = BrowseSettings::getWindowHeight (settings);
    ctx.sidebar().readLayoutSettings();
    ctx.inspector().readLayoutSettings();
    ctx.drawer().readLayoutSettings();
    ctx.search().readLayoutSettings();
    ctx.galaxy().readLayoutSettings();
}

void CorvaneBrowseEditor::buildSidebarAndDrawerToggles()
{
    ctx.statusBar().buildScanCancelButton();
    ctx.sidebar().buildCollapseToggle();
    ctx.inspector().buildCollapseToggle();
    ctx.drawer().buildCollapseToggles();
}

//==============================================================================
CorvaneBrowseEditor::~CorvaneBrowseEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    {
        ScopedTimingLog totalTiming ("editor-dtor total");
        ctx.stack().stopWatchingClicks();
        ctx.audition().removeStartHooks();

        // A transpose step made just before closing is stored, not lost.
        ctx.fileActions().flushTransposeSteps();

        // From here on no posted closure or overlay completion acts.
        ctx.destroyedFlag->store (true);
        // The AutoSplit overlay goes at once: its own cancelled flag drops its
        // late thumbnails and clicks, and a part preview it left playing stops.
        ctx.variationTools().closeAutoSplitOverlay();
        // The help overlay goes; its completion finds the flag set.
        ctx.prompts().closeHelpOverlayNow();
        // The rename dialog too: a run it started goes on, and its progress
        // and result are dropped.
        ctx.overlays().deleteBatchRenameDialog();
        ctx.overlays().listenToBatchRenames (false);
        ctx.header().closeDawSetupCallOutNow();
        // No window shows a smart collection any more.
        ctx.processor.library().setActiveFlexibleCollectionId ({});
        ctx.processor.notifications().onUpdateAvailable = nullptr;
        ctx.processor.notifications().onScanNotice = nullptr;
        ctx.processor.notifications().onStackChordFitChanged = nullptr;
        ctx.processor.notifications().onMidiControllerAction = nullptr;
        // A start staged for the host's transport goes with the window (a
        // silent staged clip stops), and nothing follows the transport any more.
        ctx.audition().clearBrowserArm();
        ctx.processor.audition().follow().setTransportFollowSource (0);

        // The pages' pagers go (the overview alone first, then the
        // first-run pager) and the flag the pages hold is given back.
        ctx.prompts().releaseStartupPrompts();

        if (auto* host = keyListenerHost.getComponent())
            host->removeKeyListener (this);
        // The result tabs as they are now open with the next window.
        ctx.fileList().saveTabs();

        // An import still running is cancelled and settles on the processor's
        // side (library reopened, maintenance given back); nothing waits here.
        ctx.prompts().cancelLegacyImport();

        // No tab takes a result from here on; their passes and pages stop.
        ctx.fileList().interruptTabEngines();
        workerCancelFlag->exchange (true);
        ctx.galaxy().cancelScopePass();
        // The engines go before the pools they registered with.
        ctx.fileList().shutDownQueryPools();
        ctx.galaxy().joinScopePool();
        ctx.counts().shutDownCountWork();
        ctx.sidebar().destroyFolderTree();
        // The controller popup, the mapping question and the learn pills (a
        // learn a pill armed is cancelled); the controller callbacks go.
        ctx.controller().shutDownControllerWiring();
        juce::PopupMenu::dismissAllActiveMenus();
        ctx.galaxy().joinLoadAndStorePools();

        ctx.processor.library().setGalaxyRebuiltCallback (nullptr);
        ctx.processor.library().setLibraryContentChangedCallback (nullptr);
        ctx.table().getNoteCache().onPatternReady = nullptr;
        ctx.galaxy().shutDownGalaxyView();
        removeLibraryCallbacks();
        ctx.notifications().stop();

        saveWindowLayout();
        stopTimer();

        ctx.table().getFileTable().getHeader().removeListener (&ctx.table());
        ctx.header().releaseLookAndFeel();
        ctx.search().getSearchClearButton().setLookAndFeel (nullptr);
        if (auto* window = standaloneWindow.getComponent())
            window->setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }
    owned.reset();
}

juce::ThreadPool& CorvaneBrowseEditor::getPool (Pool pool) noexcept
{
    switch (pool)
    {
        case Pool::galaxyLoad: return ctx.galaxy().getLoadPool();
        case Pool::galaxyScope: return ctx.galaxy().getScopePool();
        case Pool::previewBuild: return ctx.roll().getPreviewBuildPool();
        case Pool::folderCount: return ctx.counts().getFolderCountPool();
        case Pool::membership: return ctx.counts().getMembershipPool();
        case Pool::galaxyStore: return ctx.galaxy().getStorePool();
        case Pool::folderRecount: break;
    }
    return ctx.counts().getFolderRecountPool();
}

//==============================================================================
void CorvaneBrowseEditor::postStandaloneWindowSetup()
{
    postToEditorIfAlive (*this, ctx.destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.setUpStandaloneWindow(); });
}

void CorvaneBrowseEditor::setUpStandaloneWindow()
{
    auto* window = findDocumentWindow();
    if (window == nullptr)
        return;
    if (window->isUsingNativeTitleBar())
        window->setUsingNativeTitleBar (false);
    window->setName ("Corvane Radude - Standalone");
    if (standaloneWindowLookAndFeel == nullptr)
        standaloneWindowLookAndFeel = std::make_unique<StandaloneWindowLookAndFeel>();
    if (&window->getLookAndFeel() != standaloneWindowLookAndFeel.get())
        window->setLookAndFeel (standaloneWindowLookAndFeel.get());
    standaloneWindow = window;
    window->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Options")
        {
            button->setVisible (false);
            break;
        }
}

//==============================================================================
bool CorvaneBrowseEditor::keyPressed (const juce::KeyPress& key)
{
    // A modal overlay or dialog over the window passes up the keys it does
    // not use; none of them is meant for the window below it.
    if (isBelowModalComponent())
        return false;
    const auto mods = key.getModifiers();
    const bool noModifier = ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();

    if (mods.isCommandDown() && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'F')
    {
        ctx.search().focusSearchBox();
        return true;
    }
    if (ctx.controller().leaveMidiLearnOnEscape (key))
        return true;
    // The box clears its search on Escape while it has the focus; after Enter
    // the focus has usually moved on, and Escape should still end the search.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && noModifier && ctx.search().getSearchText().isNotEmpty())
    {
        ctx.search().clearSearch();
        return true;
    }
    auto& table = ctx.table().getFileTable();
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && (focused == &table || table.isParentOf (focused)) && ctx.audition().handleFileTableKey (key))
        return true;
    if (key.getKeyCode() == juce::KeyPress::spaceKey && noModifier)
    {
        // A space typed into a text field is text.
        if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
            return false;
        return ctx.stack().toggleStackPlayback();
    }
    if (ctx.stack().undoStackEditFromWindow (key))
        return true;
    if ((key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey) && noModifier)
        return table.keyPressed (key);
    if (key == juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0))
        return openSettingsIfNoModal();
    return false;
}

bool CorvaneBrowseEditor::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    return keyPressedInChild (key, originatingComponent);
}

bool CorvaneBrowseEditor::keyPressedInChild (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0))
        return openSettingsIfNoModal();
    // With no component focused (a menu just closed) the key arrives here.
    if (! isBelowModalComponent() && ctx.stack().undoStackEditFromWindow (key))
        return true;
    return false;
}

bool CorvaneBrowseEditor::isBelowModalComponent() const
{
    // A host that runs the window itself modally still lets it have its keys.
    auto* modal = juce::Component::getCurrentlyModalComponent();
    return modal != nullptr && modal != this && ! modal->isParentOf (this);
}

bool CorvaneBrowseEditor::openSettingsIfNoModal()
{
    if (isBelowModalComponent())
        return false;
    if (ctx.seams.prompts.openSettings)
        ctx.seams.prompts.openSettings();
    else
        ctx.prompts().openSettings();
    return true;
}

void CorvaneBrowseEditor::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top != keyListenerHost.getComponent())
    {
        if (auto* old = keyListenerHost.getComponent())
            old->removeKeyListener (this);
        keyListenerHost = nullptr;
        if (top != this)
        {
            top->addKeyListener (this);
            keyListenerHost = top;
        }
    }

    if (hasNativeWindow())
    {
        rebuildUiScaleChoices();
        if (! windowLayoutRestored)
            postToEditorIfAlive (*this, ctx.destroyedFlag, [] (CorvaneBrowseEditor& editor) {
                if (! editor.windowLayoutRestored && editor.hasNativeWindow())
                    editor.restoreWindowLayout();
            });
    }
}

//==============================================================================
void CorvaneBrowseEditor::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    ctx.fileActions().dragOperationStarted (details);
}

void CorvaneBrowseEditor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details)
{
    ctx.fileActions().dragOperationEnded (details);
}

bool CorvaneBrowseEditor::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                                juce::StringArray& files, bool& canMoveFiles)
{
    return ctx.fileActions().shouldDropFilesWhenDraggedExternally (details, files, canMoveFiles);
}

bool CorvaneBrowseEditor::isInterestedInFileDrag (const juce::StringArray& files) { return ctx.sidebar().isInterestedInFileDrag (files); }
void CorvaneBrowseEditor::fileDragEnter (const juce::StringArray& files, int x, int y) { ctx.sidebar().fileDragEnter (files, x, y); }
void CorvaneBrowseEditor::fileDragMove (const juce::StringArray& files, int x, int y) { ctx.sidebar().fileDragMove (files, x, y); }
void CorvaneBrowseEditor::fileDragExit (const juce::StringArray& files) { ctx.sidebar().fileDragExit (files); }
void CorvaneBrowseEditor::filesDropped (const juce::StringArray& files, int x, int y) { ctx.sidebar().filesDropped (files, x, y); }

//==============================================================================
void CorvaneBrowseEditor::timerCallback()
{
    const double now = ctx.nowMs();

    // How responsive the message thread is.
    timingMonitor.tick (now, [this] {
        return EditorTimingMonitor::Activity { ctx.processor.library().isLibraryScanning(),
                                               ctx.statusBar().isBackfillRunning(),
                                               juce::DragAndDropContainer::isDragAndDropActive() };
    });

    // The first showing ends the pre-show lines and starts the attention pulse.
    if (! firstShowingHandled && isShowing())
    {
        firstShowingHandled = true;
        shownOnce = true;
        CorvaneLog::log ("Browse editor first showing: bounds=" + juce::String (getX()) + " " + juce::String (getY()) + " "
                         + juce::String (getWidth()) + " " + juce::String (getHeight()) + " logical="
                         + juce::String (logicalWidth) + "x" + juce::String (logicalHeight));
        reconcileLogicalSize ("first-show");
        if (chevronPulsePending)
        {
            chevronPulsePending = false;
            BrowseSettings::setChevronAttentionPulseSeen (settings);
            ctx.sidebar().startCollapsePulse();
            ctx.inspector().startCollapsePulse();
            ctx.drawer().startCollapsePulse();
        }
    }

    ctx.variationTools().tickVariationsPanel();
    ctx.prompts().tickUpdateNotice();

    // While any tab's list is being read, background library work waits.
    if (ctx.fileList().isAnyTabReading())
        ctx.processor.library().noteLibraryActivity();

    // Receivers come and go and a preview starts and ends on its own.
    ctx.audition().refreshPreviewState();
    ctx.audition().updatePanelsPlaybackState();

    ctx.inspector().applyDueGrooveRefresh (now);

    // Tool panels: a split waiting for its tab, the Split pill following the
    // transforms, cards to render again.
    ctx.variationTools().tickSplitPanel();

    // The learn pills follow learn mode, the centre view and the popup.
    ctx.controller().updateLearnPillsVisibility();

    ctx.counts().repaintPendingCounts();
    ctx.header().tickDawSetupPanel();

    // The rest runs on every third tick.
    if (++slowTickCounter % 3 != 0)
        return;

    // While the host stands the selected file stays staged for its start;
    // a transform, speed or loop change is picked up here.
    if (! ctx.processor.audioState().isHostPlaying())
    {
        ctx.audition().releaseBrowserArmAfterStop();
        ctx.audition().restageBrowserArm();
    }
    ctx.header().refreshOutputChoices();

    // Moved to a display with another user area.
    if (hasNativeWindow())
    {
        juce::Rectangle<int> userArea;
        juce::BorderSize<int> frame;
        if (findScreenPlacement (userArea, frame) && userArea != lastUserArea)
            rebuildUiScaleChoices();
    }

    // A search typed while live typing is on runs here, at most every 60 ms.
    ctx.search().runPendingSearch();

    // Another process changed the library: re-read the content sequence and
    // drop what every tab read before (the reset records the new counter).
    if (ctx.processor.library().hasLibraryChangeFromAnotherProcess())
    {
        ctx.processor.library().refreshLibraryContentSeq();
        ctx.table().resetBackgroundTabs();
        ctx.counts().refreshCollectionCounts();
    }

    // Counting and membership builds put off for the foreground resume
    // once it has been idle for a while.
    ctx.counts().resumeDeferredCountWork();
    ctx.galaxy().startDeferredGalaxyReload();

    // Chord Fit and Drum Map rebuild what they put off while hidden.
    ctx.transforms().tickTransformPanels();

    // Remote groove and key-shift edits reload their open panels.
    ctx.transforms().reloadPanelsAfterRemoteEdits();

    // Scan controls, notices that expire, the status text.
    ctx.statusBar().tickStatus ((juce::int64) now);
    // A scan, a load or an overlay that began or ended hides or shows the
    // empty library's welcome.
    ctx.fileList().updateEmptyState();

    // The host's tempo, logged when it changes.
    const auto hostBpm = ctx.processor.audioState().readHostTransport().bpm;
    if (hostBpm > 0.0)
    {
        if (lastHostBpm <= 0.0)
        {
            lastHostBpm = hostBpm;
        }
        else if (std::abs (hostBpm - lastHostBpm) > 0.01)
        {
            CorvaneLog::log ("DAW tempo changed: " + juce::String (lastHostBpm, 2) + " -> " + juce::String (hostBpm, 2) + " BPM");
            lastHostBpm = hostBpm;
        }
    }

    // The grid follows launches, ends and edits made elsewhere.
    ctx.stack().refreshMidiStackGrid();
}
