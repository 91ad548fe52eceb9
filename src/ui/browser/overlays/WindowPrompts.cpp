// WindowPrompts: the prompts and overlays of the window beyond the file
// actions. The settings overlay: made on demand with its seven tabs, owned
// while it is open and deleted when its modal state ends; only then are the
// settings the tabs wrote put into effect, so opening the settings changes
// nothing. Also the About box, the help overlay, the update notice, the
// start-up prompts and setup pagers, the import of the previous
// generation's data, and the library barrier's registrations. Every hook a
// tab keeps reaches the window through its destroyed flag and a weak
// reference, tested first. Message thread only.

#include "ui/browser/overlays/WindowPrompts.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "services/UsageMetrics.h"
#include "ui/about/AboutOverlay.h"
#include "ui/about/BuildRevision.h"
#include "ui/browser/controls/TooltipWindowHolder.h"
#include "ui/browser/formatting/HostAndPathTexts.h"
#include "ui/folders/probes/ChildFolderLister.h"
#include "ui/galaxy/cards/GalaxyStackChooser.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/rename/view/BatchRenameDialog.h"
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"
#include "ui/settings/tabs/audio/SettingsAudioTab.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/settings/tabs/library/SettingsLibraryTab.h"
#include "ui/settings/tabs/maintenance/SettingsMaintenanceTab.h"
#include "ui/settings/tabs/midi/SettingsMidiTab.h"
#include "ui/settings/tabs/playback/SettingsPlaybackTab.h"
#include "ui/settings/tabs/support/SettingsSupportTab.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

// Puts up what the window shows beside its file questions, and applies the changes once the
// settings close. One build step registers the parts' pools and flags with the library barrier and
// makes the import objects and pagers; the import calls depend on it. Overlays follow one pattern:
// a slot holds the object, a filled slot blocks a second opening, and the end of the modal state
// empties it. Settings take effect by comparison with the values in force, which are therefore
// recorded first. Work on the probe pool comes back as a posted message that carries a generation
// number, so an outdated answer can be told apart. The shutdown methods empty the slots and give
// back the start-up prompt flag.
WindowPrompts::WindowPrompts (WindowContext& context) : ctx (context) {}

// The body runs while the members still exist, so the processor's dialogs are taken back before
// anything they could refer to is deleted.
WindowPrompts::~WindowPrompts() { removeProcessorDialogs(); }

// Runs once the parts have made their pools: several are dereferenced from their owning pointers
// here, so a pool still null at this point would be undefined behaviour. The flags and pools are
// registered by reference, not copied.
void WindowPrompts::buildImportAndPrompts()
{
    // Everything that holds or opens a library connection lets go of the
    // file while an import swaps it.
    for (auto* flag : { &ctx.counts().countCancelFlag, &ctx.counts().membershipCancelFlag, &ctx.counts().folderCountCancelFlag,
                        &ctx.fileList().getSimilarRanking().getCancelFlagSlot() })
        ctx.libraryBarrier.addBackgroundPassFlag (*flag);
    // The galaxy's scope pass has a setter of its own and is not part of the flag list above,
    // although its pool is in the pool list below.
    ctx.libraryBarrier.setScopePassFlag (ctx.galaxy().galaxyScopeCancelFlag);
    for (auto* pool : { ctx.galaxy().galaxyScopePool.get(), ctx.counts().folderCountPool.get(), ctx.galaxy().galaxyLoadPool.get(), ctx.counts().membershipPool.get(),
                        ctx.counts().folderRecountPool.get(), &ctx.fileList().getSimilarRanking().getPool() })
        ctx.libraryBarrier.addLibraryPool (*pool);
    // Passes open a connection per job; pages share the pools' connection,
    // which closes once no page job can use it.
    ctx.libraryBarrier.addQueryEngineCancel ([this] { ctx.fileList().getQueryPools().interruptEngines(); });
    ctx.libraryBarrier.setQueryService (ctx.fileList().getQueryPools().getPassPool(), ctx.fileList().getQueryPools().getPagePool(),
                                    [this] { ctx.fileList().getQueryPools().closePageConnection(); });
    // Counterpart of the cancel hook above: engines interrupted for a swap are started again
    // through the list area.
    ctx.libraryBarrier.setQueryEngineResume ([this] { ctx.fileList().resumeQueryEngines(); });
    // Counting that waited for the foreground starts afresh on the new file.
    ctx.libraryBarrier.setClearDeferredCountRequests ([this] {
        // Drops three pending requests at once: a deferred count pass, its rerun and a deferred
        // membership build.
        ctx.counts().countPassDeferred = ctx.counts().countPassRerun = ctx.counts().membershipBuildDeferred = false;
    });
    // These two flags are also what reapplySettingsAfterOverlay compares with, so closing the
    // settings without a change starts no recount.
    ctx.counts().collectionCountsOn = BrowseSettings::getBrowseShowCollectionCounts (ctx.settings);
    ctx.counts().folderCountsOn = BrowseSettings::getShowSubfolderCounts (ctx.settings);

    // The overlay and the dialogs come first because the import below is handed references to
    // both; the shutdown takes them apart the other way round, import first.
    importOverlay = std::make_unique<WindowImportOverlay> (ctx.window);
    windowDialogs = std::make_unique<WindowDialogs> (ctx.window);
    legacyImport = std::make_unique<EditorLegacyImport> (ctx.processor.library().getLegacyImportRunner(), ctx.libraryBarrier,
                                                         *importOverlay, *windowDialogs, ctx.destroyedFlag);
    ctx.notifications().start();
    buildSetupPagers();
    installProcessorDialogs();
}
// Ends in one of three ways: nothing due or the flag not obtained, so just the disk check; pages
// shown; or pages given back, with the disk check posted.
void WindowPrompts::runStartupPrompts()
{
    const CorvaneSettings fresh;
    StartupPromptFlags due;
    // An unset seam counts as "not installed". It is tested first because calling an empty
    // std::function throws.
    due.connectorInstalled = ctx.seams.prompts.legacyConnectorInstalled && ctx.seams.prompts.legacyConnectorInstalled();
    due.overviewSeen = BrowseSettings::getV1PluginNoticeShown (fresh);
    due.importCandidate = ctx.seams.prompts.legacyImportCandidate && ctx.seams.prompts.legacyImportCandidate();
    due.importCompleted = BrowseSettings::getLegacyImportCompleted (fresh);
    due.importDeclined = BrowseSettings::getLegacyImportDeclined (fresh);
    const auto consent = fresh.load()["usageConsent"];
    // A missing or non-string value counts as unanswered, as does the text "unset"; any other
    // string is an answer, so the consent page is not asked for again.
    due.consentUnanswered = ! consent.isString() || consent.toString() == "unset";

    auto pages = StartupPromptQueue::duePages (due);
    // The order matters: with no pages due, the claim is not even tried, so the flag is never
    // taken with nothing to show.
    if (pages.empty() || ! StartupPromptQueue::tryClaimStartupPrompts())
    {
        checkLowDiskSpace();
        return;
    }

    // Recorded straight after the claim, so that ownsStartupPrompts is true and a release on any
    // later path knows there is something to give back.
    ownsStartupPromptFlag = true;
    startupPromptQueue = std::make_unique<StartupPromptQueue> (std::move (pages));

    // The pages need a live window that is really on screen, and the pager from buildSetupPagers.
    // If one of these is lacking, the claim is undone below.
    if (! ctx.destroyedFlag->load() && ctx.shell().hasNativeWindow() && ctx.window.isShowing() && startupPages != nullptr)
    {
        // The pages take the flag over and give it back when their walk ends.
        ownsStartupPromptFlag = false;
        // The pages are put into a local first, because the queue that holds them is deleted on
        // the next line.
        auto pagesToShow = startupPromptQueue->getPages();
        startupPromptQueue.reset();
        startupPages->beginClaimed (std::move (pagesToShow));
        return;
    }

    // Not on screen (or no pager to show them): give the pages back so that a
    // later window can show them.
    startupPromptQueue.reset();
    if (ownsStartupPromptFlag)
    {
        StartupPromptQueue::releaseStartupPrompts();
        ownsStartupPromptFlag = false;
    }
    // Posted here, unlike the direct call above, so the check runs from a later message and is
    // dropped if the window has gone by then.
    postToWindowIfAlive (ctx, [] (WindowContext& editor) { editor.prompts().checkLowDiskSpace(); });
}
bool WindowPrompts::ownsStartupPrompts() const noexcept
{
    // Two places to look, because runStartupPrompts hands the flag on: before the hand-over the
    // member is true, afterwards the pages answer for it.
    return ownsStartupPromptFlag || (startupPages != nullptr && startupPages->holdsStartupPromptLock());
}
void WindowPrompts::checkLowDiskSpace()
{
    // A check supplied through the seams replaces the file actions' own check entirely; the two
    // never both run.
    if (ctx.seams.prompts.checkLowDiskSpace)
        ctx.seams.prompts.checkLowDiskSpace();
    else
        ctx.fileActions().checkLowDiskSpaceNow();
}
void WindowPrompts::startFirstRunImport (std::function<void()> onDone)
{
    // The first run passes false for overwrite, whereas the settings' re-import replaces files
    // after asking. Needs the import object, so it must come after buildImportAndPrompts and
    // before cancelLegacyImport.
    legacyImport->startLegacyImport (false, std::move (onDone));
}
void WindowPrompts::setUsageConsent (const juce::String& consent)
{
    UsageMetrics::setConsentStatic (consent);
}
void WindowPrompts::startLegacyImport (bool overwrite, std::function<void()> onDone)
{
    legacyImport->startLegacyImport (overwrite, std::move (onDone));
}
void WindowPrompts::confirmLegacyReimport() { legacyImport->confirmLegacyReimport(); }
void WindowPrompts::showUpdateNotice (const juce::String& version)
{
    // One notice at a time: while one for "2.1" is held, even hidden, a call for "2.2" returns
    // here. An empty version and the one the user dismissed show nothing either.
    if (version.isEmpty() || updateNotice != nullptr || version == CorvaneSettings().getDismissedUpdateVersion())
        return;

    updateNotice = std::make_unique<UpdateNotificationDialog> (version, programVersionText);
    // The notice never deletes itself: its answer posts the deletion.
    auto answer = [this, version] { ctx.notifications().dismissUpdateNotice (version); };
    // Both buttons share one answer, so a download also marks the version as dismissed and the
    // notice does not return for it.
    updateNotice->onDismiss = answer;
    updateNotice->onDownload = answer;

    updateNotice->setSize (UpdateNotificationDialog::defaultWidth, UpdateNotificationDialog::defaultHeight);
    // Added as an invisible child, so nothing flashes up before the modal test below has decided
    // whether it may show.
    ctx.window.addChildComponent (*updateNotice);
    // Centred by halving the spare room: in a window 1000 wide, a notice 400 wide starts at x =
    // 300. windowResized repeats the sum.
    updateNotice->setTopLeftPosition ((ctx.window.getWidth() - updateNotice->getWidth()) / 2, (ctx.window.getHeight() - updateNotice->getHeight()) / 2);
    updateNotice->setAlwaysOnTop (true);
    updateNotice->setWantsKeyboardFocus (true);

    // JUCE's modal state belongs to the whole process, so a modal component of another window
    // holds the notice back too. tickUpdateNotice shows it later.
    const bool blocked = juce::Component::getCurrentlyModalComponent() != nullptr;
    updateNotice->setVisible (! blocked);
    // The argument decides whether the notice takes the keyboard focus; it must not take it from
    // an open modal component.
    updateNotice->toFront (! blocked);
    const auto b = updateNotice->getBounds();
    CorvaneLog::log (juce::String ("Update notice ") + (blocked ? "deferred (modal open)" : "shown") + ": bounds="
                     + juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
                     + juce::String (b.getHeight()));
}
void WindowPrompts::clearPendingUpdateVersion() { ctx.processor.updateCheck().clearPendingUpdateNotice(); }
void WindowPrompts::closeUpdateNotice() { updateNotice.reset(); }
// The card covers the window's top-level component and deletes itself when
// dismissed or when the window goes; the window keeps no pointer to it.
void WindowPrompts::showAbout()
{
    AboutOverlay::launch (std::make_unique<AboutOverlay> (getBuildRevisionText()), &ctx.window);
}
void WindowPrompts::showHelpOverlay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (helpOverlay != nullptr || ctx.destroyedFlag->load())
        return;

    helpOverlay = std::make_unique<HelpOverlay>();
    auto& overlay = *helpOverlay;

    // The button does not delete the overlay from within its own callback: it ends the modal
    // state, and the completion given to showModalOverWindow empties the slot.
    overlay.onClose = guardedWindowHook (ctx, [] (WindowContext& editor) { editor.prompts().closeHelpOverlay(); });
    // The DAW setup's call-out opens once the overlay has let go of the
    // keyboard and the mouse.
    overlay.onOpenDawSetup = guardedWindowHook (ctx, [] (WindowContext& editor) {
        // Closing comes first and the panel is posted, so the header opens it from a later message
        // and not inside the overlay's callback.
        editor.prompts().closeHelpOverlay();
        postToWindowIfAlive (editor,
                             [] (WindowContext& shown) { shown.header().showDawSetupPanel(); });
    });

    // Only the overlay still in the slot empties it.
    ctx.overlays().showModalOverWindow (
        overlay,
        [] (WindowContext& editor, juce::Component& shown, int) {
            if (editor.prompts().getHelpOverlay() == &shown)
                editor.prompts().helpOverlay.reset();
        },
        &ctx.content);
    // The anchors are set by this call alone, so it follows at once and does not wait for the next
    // layout.
    placeHelpOverlay();
}
void WindowPrompts::closeHelpOverlay()
{
    // With false, JUCE also counts an overlay that lies beneath another modal component. Once the
    // state has ended the test fails, so a second call does nothing.
    if (helpOverlay != nullptr && helpOverlay->isCurrentlyModal (false))
        helpOverlay->exitModalState (0);
}
void WindowPrompts::placeHelpOverlay()
{
    if (helpOverlay == nullptr)
        return;
    const auto areas = ctx.shell().getHelpAreas();
    helpOverlay->setBounds (ctx.content.getLocalBounds());
    helpOverlay->setAnchors (areas.headerArea, areas.leftArea, areas.browserArea, areas.drawerArea, areas.collectionsHeaderY);
    // Raised without taking the keyboard focus, since this also runs on layout changes while the
    // user may be working in it.
    helpOverlay->toFront (false);
}
// Returns functions, not tabs: each tab is built when its factory is called, so window state such
// as isStandaloneApp is read then. The report is made once and shared by later openings of the
// settings.
SettingsTabFactories WindowPrompts::makeSettingsTabFactories()
{
    if (libraryReport == nullptr)
        libraryReport = std::make_unique<LibraryReport>();

    // The factories capture this reference after the method has returned; that works because it
    // names the processor itself, not a local object.
    auto& master = ctx.processor;
    SettingsTabFactories factories;
    factories[settingsTabGeneral] = [this, &master] (const SettingsTabContext& context) -> std::unique_ptr<SettingsTabBase> {
        SettingsGeneralTab::Seams tabSeams;
        tabSeams.showAbout = guardedWindowHook (ctx, [] (WindowContext& e) { e.prompts().showAbout(); });
        tabSeams.showPluginOverview =
            guardedWindowHook (ctx, [] (WindowContext& e) { e.prompts().showSetupWizardAsync(); });
        // The tab's seam is assigned only when the window has one; otherwise the value it was
        // constructed with stays.
        if (ctx.seams.prompts.legacyConnectorInstalled)
            tabSeams.legacyConnectorInstalled = ctx.seams.prompts.legacyConnectorInstalled;
        return std::make_unique<SettingsGeneralTab> (master, context.closeOverlay, std::move (tabSeams));
    };
    factories[settingsTabAudio] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        // Stays an empty function in a plug-in, or when no device manager seam is set, so the tab
        // has to cope with an empty source.
        SettingsAudioTab::DeviceManagerSource source;
        if (ctx.isStandaloneApp() && ctx.seams.prompts.standaloneDeviceManager)
            source = ctx.seams.prompts.standaloneDeviceManager;
        return std::make_unique<SettingsAudioTab> (master, std::move (source));
    };
    factories[settingsTabMidi] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsMidiTab> (
            master, guardedWindowHook (ctx, [] (WindowContext& e, juce::Rectangle<int> area) {
                e.controller().showMidiControllerPopup (area);
            }));
    };
    factories[settingsTabPlayback] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsPlaybackTab> (master, ctx.isStandaloneApp());
    };
    // Takes the report by reference, which requires the report to outlive the tab; it is a member
    // declared before the overlay for that reason.
    factories[settingsTabLibrary] = [this] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsLibraryTab> (*libraryReport);
    };
    factories[settingsTabMaintenance] = [this, &master] (const SettingsTabContext& context) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsMaintenanceTab> (
            master, context.closeOverlay,
            guardedWindowHook (ctx, [] (WindowContext& e) { e.prompts().confirmLegacyReimport(); }));
    };
    factories[settingsTabSupport] = [&master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsSupportTab> (master);
    };
    return factories;
}
// The slot stays filled until reapplySettingsAfterOverlay has run, so a second call in between
// does nothing and cannot stack a second overlay.
void WindowPrompts::openSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (settingsOverlay != nullptr)
        return;
    settingsOverlay = std::make_unique<SettingsOverlay> (makeSettingsTabFactories());
    ctx.overlays().showModalOverWindow (*settingsOverlay, [] (WindowContext& editor, juce::Component&, int) {
        editor.prompts().reapplySettingsAfterOverlay();
    });
}
void WindowPrompts::reapplySettingsAfterOverlay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load())
        return;
    // Deleted before the first setting is read, so anything the tabs still do in their destructors
    // comes before the values below are fetched.
    settingsOverlay.reset();

    ctx.inspector().getInspector().getAutoplayToggle().setOn (BrowseSettings::getAutoPlayEnabled (ctx.settings), false);
    ctx.inspector().getInspector().setTempoSource (ctx.isStandaloneApp(), ctx.processor.audition().getAuditionUsesFileTempo());
    ctx.audition().restageBrowserArm();
    ctx.search().readLayoutSettings();

    const bool tooltips = BrowseSettings::getTooltipsEnabled (ctx.settings);
    // Switched only on a real change, so an unchanged setting leaves the tooltip window as it is.
    if (ctx.shell().getTooltipWindowHolder().isEnabled() != tooltips)
        ctx.shell().getTooltipWindowHolder().setEnabled (tooltips);

    const bool subfolderCounts = BrowseSettings::getShowSubfolderCounts (ctx.settings);
    const bool collectionCounts = BrowseSettings::getBrowseShowCollectionCounts (ctx.settings);
    const bool emptyFolders = BrowseSettings::getShowEmptyFolders (ctx.settings);

    // A changed empty-folder switch rebuilds the tree anyway, so a subfolder count change made in
    // the same visit is taken over here; the else branch then saves a second rebuild.
    if (emptyFolders != showEmptyFoldersInForce)
    {
        // Stored before the refresh, because the tree lists its folders with the value in force.
        showEmptyFoldersInForce = emptyFolders;
        ctx.counts().folderCountsOn = subfolderCounts;
        // Raised for both directions, which outdates probes still running. Switching off, on and
        // off again gives 1, 2 and 3: an answer from the first probe carries 1 and is dropped.
        ++emptyFolderCheckGeneration;
        ctx.sidebar().refreshFolders (true);
        // A selected subfolder gets its node only when its parent's listing
        // arrives, so a node missing right after the rebuild says nothing;
        // only the folders the switch hides leave the selection.
        if (! emptyFolders)
            dropSelectedFoldersHiddenAsEmpty();
    }
    else if (subfolderCounts != ctx.counts().folderCountsOn)
    {
        // Counts switched on need the folders read again; switched off, a repaint is enough, since
        // the tree merely stops showing them.
        ctx.counts().folderCountsOn = subfolderCounts;
        if (subfolderCounts)
            ctx.sidebar().refreshFolders (true);
        else if (auto* tree = ctx.sidebar().getFolderTree())
            tree->repaint();
    }

    if (collectionCounts != ctx.counts().areCollectionCountsEnabled())
    {
        if (collectionCounts)
        {
            // The flag goes up before the notification and the recount, so both already find the
            // counts enabled.
            ctx.counts().collectionCountsOn = true;
            ctx.counts().onCountsChanged();
            ctx.counts().refreshCollectionCounts();
        }
        else
        {
            ctx.counts().disableCollectionCounts();
        }
    }
}
// Narrows the selection in two steps: the library is asked here on the message thread, then the
// slower disk check runs on the pool, and forgetHiddenSelectedFolders finishes the work.
void WindowPrompts::dropSelectedFoldersHiddenAsEmpty()
{
    // Watched roots always show; a subfolder the library holds files under
    // shows whatever its disk looks like. Only the rest need the disk.
    juce::StringArray candidates;
    // Example: of two selected folders, one with library files below it and one without, only the
    // second becomes a candidate and costs a disk access.
    for (const auto& path : ctx.fileList().getFolderScope().pathPrefixes)
        if (! ctx.processor.library().hasFilesUnderPath (path))
            candidates.add (path);
    if (candidates.isEmpty())
        return;

    // Acquired at the first need and then kept, so later checks use the same pool.
    if (emptyFolderProbePool == nullptr)
        emptyFolderProbePool = FolderProbePool::acquire();
    // Held by shared pointer because the job keeps its own copy and may still be listing after the
    // window has gone.
    auto lister = ctx.seams.folderLister != nullptr ? ctx.seams.folderLister
                                                : std::shared_ptr<ChildFolderLister> (std::make_shared<DiskFolderLister>());
    // The same look at the parent's listing the tree takes, so that the
    // selection loses exactly the folders the tree leaves out.
    emptyFolderProbePool->addJob ([lister, candidates, generation = emptyFolderCheckGeneration, flag = ctx.destroyedFlag,
                                   safe = WindowRef (ctx)] {
        // From here on the code runs on a pool thread. It works on captured copies and leaves the
        // window alone apart from the shared destroyed flag.
        juce::StringArray hidden;
        for (const auto& path : candidates)
        {
            // Tested before each folder, so a closed window ends the job after at most one more
            // listing, with nothing posted.
            if (flag->load())
                return;
            // The try sits inside the loop: a folder that fails is skipped and the remaining
            // candidates are still looked at.
            try
            {
                // The parent is listed because the emptiness mark is on the child's entry. A
                // folder missing from that listing is not reported, so it stays selected.
                const auto parent = juce::File (path).getParentDirectory().getFullPathName();
                for (const auto& child : lister->listChildFolders (parent, true))
                    if (child.path == path && child.looksEmpty)
                        hidden.add (path);
            }
            catch (...)
            {
                // An unreadable parent proves nothing: the folder stays selected.
            }
        }
        // The scope may be touched only on the message thread. The generation sent along is the
        // one from when the job was queued, which makes a later switch visible.
        juce::MessageManager::callAsync ([safe, flag, hidden, generation] {
            if (! flag->load() && safe != nullptr)
                safe->prompts().forgetHiddenSelectedFolders (hidden, generation);
        });
    });
}
void WindowPrompts::forgetHiddenSelectedFolders (const juce::StringArray& hidden, int generation)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (generation != emptyFolderCheckGeneration || showEmptyFoldersInForce || hidden.isEmpty())
        return;

    // A reference into the list area's own scope, so the erase below changes the live selection.
    auto& selected = ctx.fileList().folderScope.pathPrefixes;
    const auto before = selected.size();
    selected.erase (std::remove_if (selected.begin(), selected.end(),
                                    [&hidden] (const juce::String& path) { return hidden.contains (path); }),
                    selected.end());
    // The user may have deselected these folders while the probe ran; then nothing was removed,
    // and nothing is stored or refreshed.
    if (selected.size() == before)
        return;

    auto* tree = ctx.sidebar().getFolderTree();
    // Both have to agree: the scope is empty and the tree has no selected item. A tree that does
    // not exist counts as having none.
    const bool noFolderLeft = ctx.fileList().getFolderScope().isEmpty() && (tree == nullptr || tree->getNumSelectedItems() == 0);
    if (noFolderLeft)
    {
        // The selected file goes with the last folder, so that no file stays selected from a scope
        // that has ended.
        ctx.fileList().selectedFileId = 0;
        ctx.fileList().selectedByPlay = false;
    }
    // Stored even while folders remain, so that the next start does not
    // select a folder the tree no longer shows.
    ctx.collections().persistFolderAndCollectionSelection();
    // With folders left the list is not refreshed: the dropped ones had no library files when they
    // were chosen as candidates, so they added no rows.
    if (! noFolderLeft)
        return;

    // With neither a folder nor a collection active, the first row of the collections list is
    // selected, provided that list exists.
    if (ctx.fileList().getActiveCollections().empty() && ctx.collections().collectionsListBox != nullptr)
        ctx.collections().getCollectionsListBox()->selectRow (0);
    // The list showed the hidden folder's nothing; it shows the scope now left.
    ctx.fileList().refreshFiles();
    ctx.sidebar().updateFolderButtons();
}
void WindowPrompts::buildSetupPagers()
{
    // The host is looked up through a function, so it is detected when the pager asks and not
    // while the window is being built.
    windowSetupPager = std::make_unique<WindowSetupPager> (ctx.window, ctx.destroyedFlag, [this]
    {
        return detectHostInfo (ctx.isStandaloneApp(), currentHostText (ctx.seams.hostText), detectDawName);
    });
    // A pager from the seams replaces the window's own for the start-up pages only; the window's
    // pager is made regardless, because showSetupWizardAsync uses it.
    SetupPagerHost& pager = ctx.seams.prompts.setupPager != nullptr ? *ctx.seams.prompts.setupPager : *windowSetupPager;
    // The cast has to happen here: StartupPromptActions is a private base, so make_unique could
    // not convert to it itself.
    startupPages = std::make_unique<StartupPromptPages> (pager, static_cast<StartupPromptActions&> (*this), ctx.destroyedFlag);
}
// The overview of the plug-ins, posted: the settings that ask for it close first.
void WindowPrompts::showSetupWizardAsync()
{
    // Null before buildSetupPagers and after releaseStartupPrompts; a request then does nothing.
    if (windowSetupPager != nullptr)
        windowSetupPager->showPluginOverviewAsync();
}

//==============================================================================
void WindowPrompts::takeShowEmptyFoldersInForce()
{
    // Without this the member keeps its default, true, and closing the settings would take a
    // stored "off" for a change.
    showEmptyFoldersInForce = BrowseSettings::getShowEmptyFolders (ctx.settings);
}

// Empties the slot directly, where closeHelpOverlay ends the modal state and leaves the deletion
// to the completion.
void WindowPrompts::closeHelpOverlayNow() { helpOverlay.reset(); }

void WindowPrompts::releaseStartupPrompts()
{
    windowSetupPager.reset();
    startupPages.reset();
    // True only while this object itself holds the claim. After the hand-over to the pages it is
    // false, so the flag is not released here a second time.
    if (ownsStartupPromptFlag)
    {
        StartupPromptQueue::releaseStartupPrompts();
        ownsStartupPromptFlag = false;
    }
    startupPromptQueue.reset();
}

void WindowPrompts::cancelLegacyImport()
{
    // The import goes first because it refers to the overlay, which is then taken off the window.
    // buildImportAndPrompts must have run, and no import may be started through this object
    // afterwards.
    legacyImport.reset();
    importOverlay->removeImportOverlay();
}

void WindowPrompts::tickUpdateNotice()
{
    // Visible when nothing is modal or when the notice is itself the modal component; without the
    // second test it would hide itself.
    if (updateNotice != nullptr)
        updateNotice->setVisible (juce::Component::getCurrentlyModalComponent() == nullptr
                                  || juce::Component::getCurrentlyModalComponent() == updateNotice.get());
}

// Parts that are not open are skipped by their null tests. The help overlay is absent here because
// placeHelpOverlay sets its bounds together with its anchors.
void WindowPrompts::windowResized()
{
    auto& window = ctx.window;
    if (updateNotice != nullptr)
        updateNotice->setTopLeftPosition ((window.getWidth() - updateNotice->getWidth()) / 2,
                                          (window.getHeight() - updateNotice->getHeight()) / 2);
    if (importOverlay != nullptr)
        importOverlay->windowResized();
    if (settingsOverlay != nullptr)
        settingsOverlay->setBounds (window.getLocalBounds());
}
