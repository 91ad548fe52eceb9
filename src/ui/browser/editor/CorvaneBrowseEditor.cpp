#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/ProgramVersion.h"
#include "foundation/ScopedTimingLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterContext.h"
#include "tools/analysis/report/LibraryReport.h"
#include "master/MasterUpdateCheck.h"
#include "master/stack/MasterStack.h"
#include "platform/ThreadCpuTime.h"
#include "services/UsageMetrics.h"
#include "ui/browser/editor/BrowseTableColumns.h"
#include "ui/browser/editor/ProcessorAnalysisHost.h"
#include "ui/browser/editor/ProcessorQueryHost.h"
#include "ui/browser/editor/ProcessorBatchRenameHost.h"
#include "ui/browser/editor/ProcessorChordFitHost.h"
#include "ui/browser/editor/ProcessorDrumMapHost.h"
#include "ui/browser/editor/ProcessorGrooveHost.h"
#include "ui/browser/editor/ProcessorHooksHost.h"
#include "ui/browser/editor/ProcessorKeyShiftHost.h"
#include "ui/browser/editor/ProcessorRhythmHost.h"
#include "ui/browser/editor/ProcessorSplitHost.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/LeftCollapsedRail.h"
#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/browser/editor/UiScaleSteps.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/editor/NotePatternCacheSource.h"
#include "ui/galaxy/cards/GalaxyStackChooser.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;

CorvaneBrowseEditor::Seams& seamsForNewEditors()
{
    static CorvaneBrowseEditor::Seams seams;
    return seams;
}

std::unique_ptr<juce::ThreadPool> makeOneThreadPool() { return std::make_unique<juce::ThreadPool> (1); }

std::shared_ptr<std::atomic<bool>> makeFlag() { return std::make_shared<std::atomic<bool>> (false); }
} // namespace

void CorvaneBrowseEditor::setSeamsForNewEditors (Seams s) { seamsForNewEditors() = std::move (s); }

//==============================================================================
CorvaneBrowseEditor::CorvaneBrowseEditor (CorvaneMasterProcessor& p)
    : juce::AudioProcessorEditor (p),
      seams (seamsForNewEditors()),
      processor (&p),
      galaxyLoadPool (makeOneThreadPool()),
      galaxyScopePool (makeOneThreadPool()),
      previewBuildPool (makeOneThreadPool()),
      galaxyStorePool (makeOneThreadPool()),
      workerCancelFlag (makeFlag()),
      folderCountPool (makeOneThreadPool()),
      membershipPool (makeOneThreadPool()),
      membershipCancelFlag (makeFlag()),
      countCancelFlag (makeFlag()),
      destroyedFlag (makeEditorDestroyedFlag()),
      legacyImportPool (makeOneThreadPool()),
      folderRecountPool (makeOneThreadPool()),
      legacyImportCancelFlag (makeFlag()),
      folderCountCancelFlag (makeFlag()),
      galaxyScopeCancelFlag (makeFlag()),
      timingMonitor ([] { return ThreadCpuTime::currentThreadCpuMs(); }, [] (const juce::String& line) { CorvaneLog::log (line); })
{
    JUCE_ASSERT_MESSAGE_THREAD
    ScopedTimingLog totalTiming ("editor-ctor total");
    setWantsKeyboardFocus (true);

    // The query threads, page connection and id lists every result tab shares.
    queryPools = std::make_unique<FileListQueryPools>();
    queryHost = std::make_unique<ProcessorQueryHost> (p);

    // The language first, so that every text set below is in it.
    UiLanguage::installTranslations (BrowseSettings::getUiLanguage (CorvaneSettings()));
    setLookAndFeel (&lookAndFeel);
    lookAndFeel.useTypefaceForLanguage (UiLanguage::currentUiLanguage());

    tooltipWindowHolder.setEnabled (BrowseSettings::getTooltipsEnabled (settings));
    tooltipWindowHolder.setOwner (this);

    // The standalone window is adjusted once the constructor has returned.
    if (isStandaloneApp())
        postStandaloneWindowSetup();

    readLayoutSettings();
    addAndMakeVisible (content);
    buildImportAndPrompts();

    // A newer version reported by the processor is offered over the window;
    // one found while no window was open is offered now.
    processor->notifications().onUpdateAvailable = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                    flag = destroyedFlag] (const juce::String& version) {
        if (flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->showUpdateNotice (version);
    };
    // What a finished scan could not reach shows as the status bar's notice.
    processor->notifications().onScanNotice = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                               flag = destroyedFlag] (const juce::String& text) {
        if (flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->showStatusNotice (text);
    };
    if (processor->updateCheck().getPendingUpdateNotice().isNotEmpty())
        showUpdateNotice (processor->updateCheck().getPendingUpdateNotice());
    processor->updateCheck().startUpdateCheckOnce();

    buildHeader();
    buildDrawerTabs();
    buildVariationsPanel();
    buildSplitPanel();
    buildHooksPanel();
    buildAnalysisPanel();
    buildRhythmPanel();
    buildMidiStackGrid();
    buildSidebarAndDrawerToggles();
    buildInspector();
    buildSidebarShell();
    // The tree lists with the value in force from its first listing on.
    showEmptyFoldersInForce = BrowseSettings::getShowEmptyFolders (settings);
    buildFolderTree();
    buildSearchBox();
    loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
    loadingLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::secondaryText));
    loadingLabel.setJustificationType (juce::Justification::centred);
    content.addChildComponent (loadingLabel);
    buildFileTable();
    buildGalaxyView();
    buildResultTabs();
    // The Drum Map host reads the loop regions the result tabs keep.
    buildTransformPanels();
    buildCollectionsList();
    buildPinnedChipsBar();
    buildControllerWiring();

    content.addAndMakeVisible (statusPanel);
    content.addChildComponent (scanCancelButton);

    // An audition recorded in Recent and a finished Galaxy rebuild.
    processor->library().edits().setPlaybackTrackedCallback ([this] { onRecentCollectionChanged(); });
    // Type texts a type edit of this window stored go straight into the rows.
    processor->library().edits().setFileTypesChangedCallback (
        [this] (const std::vector<LibraryEdits::FileTypeUpdate>& applied) { onFileTypesStored (applied); });
    // A stored rating changes Favorites and Unrated. A batch reports every
    // file; one posted step takes them all.
    processor->library().edits().setFileRatingStoredCallback ([this] (juce::int64 id, int stars) {
        pendingEdits.ratings.settle (id, stars);
        if (std::exchange (fileEditStoredPosted, true))
            return;
        postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) {
            editor.fileEditStoredPosted = false;
            editor.onFileEditStored();
        });
    });
    // A settled write no longer needs its overlay: the database has the
    // value (or never will, and the rows go back to what it reads).
    processor->library().edits().setFileRatingFailedCallback (
        [this] (juce::int64 id, int stars) { pendingEdits.ratings.settle (id, stars); });
    processor->library().edits().setFileDescriptionStoredCallback (
        [this] (juce::int64 id, const juce::String& text) { pendingEdits.notes.settle (id, text); });
    processor->library().edits().setFileDescriptionFailedCallback (
        [this] (juce::int64 id, const juce::String& text) { pendingEdits.notes.settle (id, text); });
    processor->library().setGalaxyRebuiltCallback ([this] { requestGalaxyReload(); });
    // Whichever window started a batch rename, this one's loop regions and
    // rows follow the files it renamed.
    processor->library().addBatchRenameListener (this);
    // A library change drops what every tab read; decoded patterns repaint the rows.
    processor->library().setLibraryContentChangedCallback ([this] { resetBackgroundTabs(); });
    noteCache.onPatternReady = [this, flag = destroyedFlag] {
        if (! flag->load())
            onNotePatternReady();
    };

    refreshFolders (false);
    updateFolderButtons();
    refreshOutputChoices();

    // Sizing comes last, once every member the layout and the timer read is
    // set. What the processor reported before the window opened is not news.
    registryChangeCounterSeen = processor->library().getRegistryLibraryChangeCounter();
    grooveChangeSeen = processor->getGrooveRemoteChangeCount();
    keyShiftChangeSeen = processor->getKeyShiftRemoteChangeCount();
    cellShortenedSequenceSeen = processor->getCellShortenedNotice().sequence;
    installStartHooks();
    refreshPatternPreview();
    startTimer (20);
    setUiScale (BrowseSettings::getUiScaleFactor (settings));
    chevronPulsePending = ! BrowseSettings::getChevronAttentionPulseSeen (settings);

    // The active tab on screen and its first pass under way.
    applyActiveTabToUi();
    firstPassStarted = true;
    refreshFiles();
    refreshMidiStackGrid();
    // A window that opens on the Galaxy loads it at once.
    if (centerTab == 1)
        loadGalaxyAsync();

    // The drawer tab restored from the settings counts as chosen once the
    // window is built.
    postToEditorIfAlive (*this, destroyedFlag,
                         [] (CorvaneBrowseEditor& editor) { editor.loadLastChordFitReferenceOnFirstShow(); });
    // The start-up pages wait until the window can show them.
    postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.runStartupPrompts(); });
}

FileListQueryHost& CorvaneBrowseEditor::getQueryHost() noexcept
{
    return *queryHost;
}

void CorvaneBrowseEditor::buildImportAndPrompts()
{
    // Everything that holds or opens a library connection lets go of the
    // file while an import swaps it.
    for (auto* flag : { &countCancelFlag, &membershipCancelFlag, &folderCountCancelFlag })
        libraryBarrier.addBackgroundPassFlag (*flag);
    libraryBarrier.setScopePassFlag (galaxyScopeCancelFlag);
    for (auto* pool : { galaxyScopePool.get(), folderCountPool.get(), galaxyLoadPool.get(), membershipPool.get(),
                        folderRecountPool.get() })
        libraryBarrier.addLibraryPool (*pool);
    // Passes open a connection per job; pages share the pools' connection,
    // which closes once no page job can use it.
    libraryBarrier.addQueryEngineCancel ([this] { queryPools->interruptEngines(); });
    libraryBarrier.setQueryService (queryPools->getPassPool(), queryPools->getPagePool(),
                                    [this] { queryPools->closePageConnection(); });
    libraryBarrier.setQueryEngineResume ([this] { resumeQueryEngines(); });
    // Counting that waited for the foreground starts afresh on the new file.
    libraryBarrier.setClearDeferredCountRequests ([this] {
        countPassDeferred = countPassRerun = membershipBuildDeferred = false;
    });
    collectionCountsOn = BrowseSettings::getBrowseShowCollectionCounts (settings);
    folderCountsOn = BrowseSettings::getShowSubfolderCounts (settings);

    importOverlay = std::make_unique<WindowImportOverlay> (*this);
    windowDialogs = std::make_unique<WindowDialogs> (*this);
    legacyImport = std::make_unique<EditorLegacyImport> (processor->library().getLegacyImportRunner(), libraryBarrier,
                                                         *importOverlay, *windowDialogs, destroyedFlag);
    notificationCallbacks = std::make_unique<EditorNotificationCallbacks> (static_cast<EditorNotificationHost&> (*this), destroyedFlag);
    buildSetupPagers();
}

//==============================================================================
void CorvaneBrowseEditor::readLayoutSettings()
{
    logicalWidth = lastNormalLogicalWidth = BrowseSettings::getWindowWidth (settings);
    logicalHeight = lastNormalLogicalHeight = BrowseSettings::getWindowHeight (settings);
    leftPanelWidth = BrowseSettings::getLeftPanelWidth (settings);
    inspectorWidth = BrowseSettings::getInspectorWidth (settings);
    leftCollapsed = BrowseSettings::getLeftCollapsed (settings);
    collectionsSplitPermille = BrowseSettings::getCollectionsSplitPermille (settings);
    collectionsCollapsed = BrowseSettings::getCollectionsCollapsed (settings);
    // A sidebar with both sections shut would show nothing but two headers.
    foldersCollapsed = BrowseSettings::getFoldersCollapsed (settings) && ! collectionsCollapsed;
    inspectorCollapsed = BrowseSettings::getInspectorCollapsed (settings);
    toolHeaderCollapsed = BrowseSettings::getToolHeaderCollapsed (settings);
    drawerHeightStep = BrowseSettings::getDrawerHeightStep (settings);
    drawerCollapsed = BrowseSettings::getDrawerCollapsed (settings);
    drawerTabOrderIds = BrowseSettings::getDrawerTabOrder (settings);
    drawerActiveTab = BrowseSettings::getDrawerActiveTab (settings);
    searchLiveTyping = BrowseSettings::getSearchLiveTyping (settings);
    centerTab = BrowseSettings::getBrowseCenterTab (settings);

    inspectorCollapseButton.setOpen (! inspectorCollapsed, false);
    toolHeaderCollapseButton.setOpen (! toolHeaderCollapsed, false);
}

void CorvaneBrowseEditor::buildHeader()
{
    logoButton.setPlateImage (corvaneLogoMarkImage());
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.setTooltip (TRANS ("About Corvane"));
    logoButton.setTitle ("About Corvane");
    logoButton.onClick = [this] { showAbout(); };
    content.addAndMakeVisible (logoButton);

    versionLabel.setText (juce::String ("Corvane V") + programVersionText, juce::dontSendNotification);
    versionLabel.setEditable (false);
    versionLabel.setFont (juce::Font (13.0f, juce::Font::bold));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::primaryText));
    versionLabel.setMinimumHorizontalScale (0.75f);
    versionLabel.setJustificationType (juce::Justification::centredLeft);
    versionLabel.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (versionLabel);
    content.addAndMakeVisible (headerSeparatorLeft);

    setHeaderButtonImage (settingsButton, headerGearImage());
    settingsButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    settingsButton.setTooltip (TRANS ("Settings"));
    settingsButton.setTitle ("Settings");
    settingsButton.onClick = [this] { openSettings(); };
    content.addAndMakeVisible (settingsButton);
    buildHelpChip();

    buildOutputHeader();

    stopAllButton.setLabel (TRANS ("Stop All"));
    stopAllButton.setTooltip (TRANS ("Stop all playback"));
    stopAllButton.onClick = [this] { stopAll(); };
    content.addAndMakeVisible (stopAllButton);

    uiScaleLabel.setText (TRANS ("UI Scale"), juce::dontSendNotification);
    uiScaleLabel.setJustificationType (juce::Justification::centredRight);
    uiScaleLabel.setFont (juce::Font (11.0f));
    uiScaleLabel.setColour (juce::Label::textColourId, juce::Colour (EditorPalette::secondaryText));
    uiScaleLabel.setMinimumHorizontalScale (1.0f);
    uiScaleLabel.setInterceptsMouseClicks (false, false);
    content.addAndMakeVisible (uiScaleLabel);

    uiScaleCombo.setTitle ("UI scale");
    uiScaleCombo.setLookAndFeel (&lookAndFeel);
    uiScaleCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (EditorPalette::deepBackground));
    uiScaleCombo.setColour (juce::ComboBox::textColourId, juce::Colour (EditorPalette::primaryText));
    uiScaleCombo.setColour (juce::ComboBox::arrowColourId, juce::Colour (EditorPalette::secondaryText));
    uiScaleCombo.setColour (juce::ComboBox::outlineColourId, juce::Colour (EditorPalette::outline));
    for (int i = 0; i < UiScaleSteps::numSteps; ++i)
        uiScaleCombo.addItem (juce::String (juce::roundToInt (UiScaleSteps::steps[i] * 100.0f)) + "%", i + 1);
    uiScaleCombo.setTooltip (TRANS ("UI Scale"));
    uiScaleCombo.onChange = [this] {
        const int id = uiScaleCombo.getSelectedId();
        if (id < 1 || id > UiScaleSteps::numSteps)
            return;
        const float factor = UiScaleSteps::steps[id - 1];
        setUiScale (factor);
        BrowseSettings::setUiScaleFactor (settings, factor);
    };
    content.addAndMakeVisible (uiScaleCombo);
}

void CorvaneBrowseEditor::buildSidebarAndDrawerToggles()
{
    scanCancelButton.setButtonText (TRANS ("Cancel"));
    scanCancelButton.onClick = [this] { cancelScan(); };

    leftCollapseButton.onClick = [this] { setLeftCollapsed (! leftCollapsed); };
    content.addAndMakeVisible (leftCollapseButton);

    inspectorCollapseButton.setWantsKeyboardFocus (false);
    inspectorCollapseButton.onClick = [this] { setInspectorCollapsed (! inspectorCollapsed); };
    content.addAndMakeVisible (inspectorCollapseButton);
    toolHeaderCollapseButton.setWantsKeyboardFocus (false);
    toolHeaderCollapseButton.onClick = [this] { setToolHeaderCollapsed (! toolHeaderCollapsed); };
    content.addAndMakeVisible (toolHeaderCollapseButton);
    toolsCollapseButton.setWantsKeyboardFocus (false);
    toolsCollapseButton.onClick = [this] { toggleDrawerCollapsed(); };
    content.addAndMakeVisible (toolsCollapseButton);
}

void CorvaneBrowseEditor::buildFileTable()
{
    fileTable.setRowHeight (28);
    fileTable.setMultipleSelectionEnabled (true);
    fileTable.setColour (juce::ListBox::backgroundColourId, juce::Colour (EditorPalette::windowBackground));
    fileTable.setColour (juce::ListBox::outlineColourId, juce::Colour (EditorPalette::outline));
    fileTable.setOutlineThickness (1);
    fileTable.setHeaderHeight (22);

    buildColumnFilterControls();
    auto& header = fileTable.getHeader();
    BrowseTableColumns::addColumns (header);

    const auto saved = BrowseSettings::getTableHeaderState (settings);
    if (saved.isNotEmpty())
        header.restoreFromString (saved);
    header.setColumnVisible (BrowseTableColumns::play, true);

    // The restore may bring back a sort the table cannot apply, or hide the handle.
    restoringHeader = true;
    BrowseTableColumns::keepDragHandleFirst (header);
    const auto sort = BrowseTableColumns::validateSort (header, similarityActive);
    sortColumnId = sort.columnId;
    sortForwards = sort.forwards;
    BrowseTableColumns::showSimilarityColumn (header, similarityActive);
    restoringHeader = false;

    header.addListener (this);
    fileTable.getViewport()->setScrollBarsShown (true, true);
    content.addAndMakeVisible (fileTable);
}

//==============================================================================
CorvaneBrowseEditor::~CorvaneBrowseEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    {
        ScopedTimingLog totalTiming ("editor-dtor total");
        removeMouseListener (&lastClickArea);
        removeStartHooks();

        // A transpose step made just before closing is stored, not lost.
        if (transposeCoalescer != nullptr)
        {
            transposeCoalescer->flush();
            transposeCoalescer.reset();
        }

        // From here on no posted closure or overlay completion acts.
        destroyedFlag->store (true);
        // The AutoSplit overlay goes at once: its own cancelled flag drops its
        // late thumbnails and clicks, and a part preview it left playing stops.
        autoSplitOverlaySlot.reset();
        // The help overlay goes; its completion finds the flag set.
        helpOverlay.reset();
        // The rename dialog too: a run it started goes on, and its progress
        // and result are dropped.
        batchRenameDialog.reset();
        processor->library().removeBatchRenameListener (this);
        closeDawSetupCallOutNow();
        // No window shows a smart collection any more.
        processor->library().setActiveFlexibleCollectionId ({});
        processor->notifications().onUpdateAvailable = nullptr;
        processor->notifications().onScanNotice = nullptr;
        processor->notifications().onStackChordFitChanged = nullptr;
        processor->notifications().onMidiControllerAction = nullptr;
        // A start staged for the host's transport goes with the window (a
        // silent staged clip stops), and nothing follows the transport any more.
        clearBrowserArm();
        processor->audition().follow().setTransportFollowSource (0);

        // The pages' pagers go (the overview alone first, then the
        // first-run pager) and the flag the pages hold is given back.
        windowSetupPager.reset();
        startupPages.reset();
        if (ownsStartupPromptFlag)
        {
            StartupPromptQueue::releaseStartupPrompts();
            ownsStartupPromptFlag = false;
        }
        startupPromptQueue.reset();

        if (auto* host = keyListenerHost.getComponent())
            host->removeKeyListener (this);
        // The result tabs as they are now open with the next window.
        saveTabs();

        legacyImportCancelFlag->exchange (true);
        legacyImportPool->removeAllJobs (true, -1);
        // An import still running is cancelled and settles on the processor's
        // side (library reopened, maintenance given back); nothing waits here.
        legacyImport.reset();
        importOverlay->removeImportOverlay();

        // No tab takes a result from here on; their passes and pages stop.
        CorvaneLog::log ("S4a: cancelling " + juce::String ((int) tabs.size()) + " tab engines");
        for (auto& tab : tabs)
            if (tab != nullptr)
            {
                tab->closed->exchange (true);
                if (auto* engine = engineOfTab (*tab))
                    engine->interruptRunning();
            }
        workerCancelFlag->exchange (true);
        galaxyScopeCancelFlag->exchange (true);
        galaxyScopeScheduler.cancelRunningPass();
        {
            // The engines go before the pools they registered with.
            ScopedTimingLog timing ("editor-dtor query pools shutdown");
            queryPools->interruptEngines();
            fileTable.setModel (nullptr);
            fileListEngine.reset();
            fileTableModel.reset();
            tabs.clear();
            queryPools.reset();
        }
        {
            ScopedTimingLog timing ("editor-dtor galaxyScopePool join");
            galaxyScopePool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }
        countCancelFlag->exchange (true);
        membershipCancelFlag->exchange (true);
        folderCountCancelFlag->exchange (true);
        {
            ScopedTimingLog timing ("editor-dtor folderCountPool join");
            folderCountPool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }
        {
            ScopedTimingLog timing ("editor-dtor membershipPool join");
            membershipPool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }
        {
            ScopedTimingLog timing ("editor-dtor folderRecountPool join");
            folderRecountPool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }
        destroyFolderTree();
        // The controller popup, the mapping question and the learn pills (a
        // learn a pill armed is cancelled); the controller callbacks go.
        shutDownControllerWiring();
        juce::PopupMenu::dismissAllActiveMenus();
        {
            ScopedTimingLog timing ("editor-dtor galaxyLoadPool join");
            galaxyLoadPool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }
        {
            // A store checks the flag before it opens the library; one that
            // runs is a single transaction.
            ScopedTimingLog timing ("editor-dtor galaxyStorePool join");
            galaxyStorePool->removeAllJobs (true, seams.poolJoinTimeoutMs);
        }

        processor->library().setGalaxyRebuiltCallback (nullptr);
        processor->library().setLibraryContentChangedCallback (nullptr);
        noteCache.onPatternReady = nullptr;
        shutDownGalaxyView();
        processor->library().edits().setPlaybackTrackedCallback (nullptr);
        processor->library().edits().setFileTypesChangedCallback (nullptr);
        processor->library().edits().setFileRatingStoredCallback (nullptr);
        processor->library().edits().setFileRatingFailedCallback (nullptr);
        processor->library().edits().setFileDescriptionStoredCallback (nullptr);
        processor->library().edits().setFileDescriptionFailedCallback (nullptr);
        notificationCallbacks.reset();

        saveWindowLayout();
        stopTimer();

        fileTable.getHeader().removeListener (this);
        uiScaleCombo.setLookAndFeel (nullptr);
        outputPreviewPicker.setLookAndFeel (nullptr);
        searchClearButton.setLookAndFeel (nullptr);
        if (auto* window = standaloneWindow.getComponent())
            window->setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }
}

juce::ThreadPool& CorvaneBrowseEditor::getPool (Pool pool) noexcept
{
    switch (pool)
    {
        case Pool::galaxyLoad: return *galaxyLoadPool;
        case Pool::galaxyScope: return *galaxyScopePool;
        case Pool::previewBuild: return *previewBuildPool;
        case Pool::folderCount: return *folderCountPool;
        case Pool::membership: return *membershipPool;
        case Pool::legacyImport: return *legacyImportPool;
        case Pool::galaxyStore: return *galaxyStorePool;
        case Pool::folderRecount: break;
    }
    return *folderRecountPool;
}

//==============================================================================
void CorvaneBrowseEditor::postStandaloneWindowSetup()
{
    postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.setUpStandaloneWindow(); });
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
        searchBox.grabKeyboardFocus();
        searchBox.selectAll();
        return true;
    }
    if (leaveMidiLearnOnEscape (key))
        return true;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent();
        focused != nullptr && (focused == &fileTable || fileTable.isParentOf (focused)) && handleFileTableKey (key))
        return true;
    if (key.getKeyCode() == juce::KeyPress::spaceKey && noModifier)
    {
        // A space typed into a text field is text.
        if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
            return false;
        return toggleStackPlayback();
    }
    if ((key.getKeyCode() == juce::KeyPress::upKey || key.getKeyCode() == juce::KeyPress::downKey) && noModifier)
        return fileTable.keyPressed (key);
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
    if (seams.openSettings)
        seams.openSettings();
    else
        openSettings();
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
            postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) {
                if (! editor.windowLayoutRestored && editor.hasNativeWindow())
                    editor.restoreWindowLayout();
            });
    }
}

//==============================================================================
void CorvaneBrowseEditor::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    if (restoringHeader || header == nullptr)
        return;
    restoringHeader = true;
    BrowseTableColumns::keepDragHandleFirst (*header);
    restoringHeader = false;
    // A column being dragged moves at every step of the drag; its end saves.
    if (draggingColumnId == 0)
        saveTableHeaderState();
}

void CorvaneBrowseEditor::tableColumnsResized (juce::TableHeaderComponent*)
{
    if (! restoringHeader && draggingColumnId == 0)
        saveTableHeaderState();
}

void CorvaneBrowseEditor::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    // The table model reports the new order to handleSortRequest, which
    // takes it; here the header is only saved.
    if (restoringHeader || header == nullptr)
        return;
    saveTableHeaderState();
}

void CorvaneBrowseEditor::tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged)
{
    draggingColumnId = columnIdNowBeingDragged;
    if (columnIdNowBeingDragged == 0 && ! restoringHeader)
        saveTableHeaderState();
}

void CorvaneBrowseEditor::saveTableHeaderState()
{
    BrowseSettings::setTableHeaderState (settings, fileTable.getHeader().toString());
}

//==============================================================================
void CorvaneBrowseEditor::stopAll()
{
    // The host-output reset is asked for in the standalone program too: it
    // costs nothing there and clears notes a plug-in host may still hold.
    playingFileId = -1;
    processor->audition().stopPlayback();
    processor->stack().stopStack();
    processor->audioState().requestHostPanic();
    processor->audition().panicPreviewOutputs();
    refreshMidiStackGrid();
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::cancelScan()
{
    processor->library().cancelLibraryScan();
    if (auto state = processor->library().getBackfillState())
        state->cancelRequested.exchange (true);
}

void CorvaneBrowseEditor::showStatusNotice (const juce::String& text)
{
    shortNotice = text;
    shortNoticeMs = (juce::int64) nowMs();
    // Shown at once; the timer keeps it for 8 s.
    statusPanel.setStatus (statusPanel.getStatusText(), text, statusPanel.getProgress());
}

//==============================================================================
void CorvaneBrowseEditor::runStartupPrompts()
{
    const CorvaneSettings fresh;
    StartupPromptFlags due;
    due.connectorInstalled = seams.legacyConnectorInstalled && seams.legacyConnectorInstalled();
    due.overviewSeen = BrowseSettings::getV1PluginNoticeShown (fresh);
    due.importCandidate = seams.legacyImportCandidate && seams.legacyImportCandidate();
    due.importCompleted = BrowseSettings::getLegacyImportCompleted (fresh);
    due.importDeclined = BrowseSettings::getLegacyImportDeclined (fresh);
    const auto consent = fresh.load()["usageConsent"];
    due.consentUnanswered = ! consent.isString() || consent.toString() == "unset";

    auto pages = StartupPromptQueue::duePages (due);
    if (pages.empty() || ! StartupPromptQueue::tryClaimStartupPrompts())
    {
        checkLowDiskSpace();
        return;
    }

    ownsStartupPromptFlag = true;
    startupPromptQueue = std::make_unique<StartupPromptQueue> (std::move (pages));

    if (! destroyedFlag->load() && hasNativeWindow() && isShowing() && startupPages != nullptr)
    {
        // The pages take the flag over and give it back when their walk ends.
        ownsStartupPromptFlag = false;
        auto pagesToShow = startupPromptQueue->getPages();
        startupPromptQueue.reset();
        startupPages->beginClaimed (std::move (pagesToShow));
        return;
    }

    // Not on screen (or no pager to show them): give the pages back so that a
    // later editor can show them.
    startupPromptQueue.reset();
    if (ownsStartupPromptFlag)
    {
        StartupPromptQueue::releaseStartupPrompts();
        ownsStartupPromptFlag = false;
    }
    postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& editor) { editor.checkLowDiskSpace(); });
}

bool CorvaneBrowseEditor::ownsStartupPrompts() const noexcept
{
    return ownsStartupPromptFlag || (startupPages != nullptr && startupPages->holdsStartupPromptLock());
}

void CorvaneBrowseEditor::checkLowDiskSpace()
{
    if (seams.checkLowDiskSpace)
        seams.checkLowDiskSpace (*this);
    else
        checkLowDiskSpaceNow();
}

void CorvaneBrowseEditor::startFirstRunImport (std::function<void()> onDone)
{
    legacyImport->startLegacyImport (false, std::move (onDone));
}

void CorvaneBrowseEditor::setUsageConsent (const juce::String& consent)
{
    UsageMetrics::setConsentStatic (consent);
}

//==============================================================================
void CorvaneBrowseEditor::startLegacyImport (bool overwrite, std::function<void()> onDone)
{
    legacyImport->startLegacyImport (overwrite, std::move (onDone));
}

void CorvaneBrowseEditor::confirmLegacyReimport() { legacyImport->confirmLegacyReimport(); }

//==============================================================================
void CorvaneBrowseEditor::onRecentCollectionChanged() { notificationCallbacks->onRecentCollectionChanged(); }

void CorvaneBrowseEditor::requestGalaxyReload() { notificationCallbacks->requestGalaxyReload(); }

//==============================================================================
void CorvaneBrowseEditor::showUpdateNotice (const juce::String& version)
{
    if (version.isEmpty() || updateNotice != nullptr || version == CorvaneSettings().getDismissedUpdateVersion())
        return;

    updateNotice = std::make_unique<UpdateNotificationDialog> (version, programVersionText);
    // The notice never deletes itself: its answer posts the deletion.
    auto answer = [this, version] { dismissUpdateNotice (version); };
    updateNotice->onDismiss = answer;
    updateNotice->onDownload = answer;

    updateNotice->setSize (UpdateNotificationDialog::defaultWidth, UpdateNotificationDialog::defaultHeight);
    addChildComponent (*updateNotice);
    updateNotice->setTopLeftPosition ((getWidth() - updateNotice->getWidth()) / 2, (getHeight() - updateNotice->getHeight()) / 2);
    updateNotice->setAlwaysOnTop (true);
    updateNotice->setWantsKeyboardFocus (true);

    const bool blocked = juce::Component::getCurrentlyModalComponent() != nullptr;
    updateNotice->setVisible (! blocked);
    updateNotice->toFront (! blocked);
    const auto b = updateNotice->getBounds();
    CorvaneLog::log (juce::String ("Update notice ") + (blocked ? "deferred (modal open)" : "shown") + ": bounds="
                     + juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
                     + juce::String (b.getHeight()));
}

void CorvaneBrowseEditor::dismissUpdateNotice (const juce::String& version)
{
    notificationCallbacks->dismissUpdateNotice (version);
}

void CorvaneBrowseEditor::clearPendingUpdateVersion() { processor->updateCheck().clearPendingUpdateNotice(); }

void CorvaneBrowseEditor::closeUpdateNotice() { updateNotice.reset(); }
