// CorvaneBrowseEditor: the settings overlay. The window makes it on demand
// with its seven tabs, owns it while it is open and deletes it when its modal
// state ends; only then are the settings the tabs wrote put into effect, so
// opening the settings changes nothing. Every hook a tab keeps reaches the
// window through its destroyed flag and a weak reference, tested first.
// Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "tools/analysis/report/LibraryReport.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/probes/ChildFolderLister.h"
#include "ui/settings/tabs/audio/SettingsAudioTab.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/settings/tabs/library/SettingsLibraryTab.h"
#include "ui/settings/tabs/maintenance/SettingsMaintenanceTab.h"
#include "ui/settings/tabs/midi/SettingsMidiTab.h"
#include "ui/settings/tabs/playback/SettingsPlaybackTab.h"
#include "ui/settings/tabs/support/SettingsSupportTab.h"

SettingsTabFactories CorvaneBrowseEditor::makeSettingsTabFactories()
{
    if (libraryReport == nullptr)
        libraryReport = std::make_unique<LibraryReport>();

    auto& master = *processor;
    SettingsTabFactories factories;
    factories[settingsTabGeneral] = [this, &master] (const SettingsTabContext& context) -> std::unique_ptr<SettingsTabBase> {
        SettingsGeneralTab::Seams tabSeams;
        tabSeams.showAbout = guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) { e.showAbout(); });
        tabSeams.showPluginOverview =
            guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) { e.showSetupWizardAsync(); });
        if (seams.legacyConnectorInstalled)
            tabSeams.legacyConnectorInstalled = seams.legacyConnectorInstalled;
        return std::make_unique<SettingsGeneralTab> (master, context.closeOverlay, std::move (tabSeams));
    };
    factories[settingsTabAudio] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        SettingsAudioTab::DeviceManagerSource source;
        if (isStandaloneApp() && seams.standaloneDeviceManager)
            source = seams.standaloneDeviceManager;
        return std::make_unique<SettingsAudioTab> (master, std::move (source));
    };
    factories[settingsTabMidi] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsMidiTab> (
            master, guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e, juce::Rectangle<int> area) {
                e.showMidiControllerPopup (area);
            }));
    };
    factories[settingsTabPlayback] = [this, &master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsPlaybackTab> (master, isStandaloneApp());
    };
    factories[settingsTabLibrary] = [this] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsLibraryTab> (*libraryReport);
    };
    factories[settingsTabMaintenance] = [this, &master] (const SettingsTabContext& context) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsMaintenanceTab> (
            master, context.closeOverlay,
            guardedEditorHook (*this, destroyedFlag, [] (CorvaneBrowseEditor& e) { e.confirmLegacyReimport(); }));
    };
    factories[settingsTabSupport] = [&master] (const SettingsTabContext&) -> std::unique_ptr<SettingsTabBase> {
        return std::make_unique<SettingsSupportTab> (master);
    };
    return factories;
}

void CorvaneBrowseEditor::openSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (settingsOverlay != nullptr)
        return;
    settingsOverlay = std::make_unique<SettingsOverlay> (makeSettingsTabFactories());
    showModalOverWindow (*settingsOverlay, [] (CorvaneBrowseEditor& editor, juce::Component&, int) {
        editor.reapplySettingsAfterOverlay();
    });
}

void CorvaneBrowseEditor::reapplySettingsAfterOverlay()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (destroyedFlag->load())
        return;
    settingsOverlay.reset();

    inspector.getAutoplayToggle().setOn (BrowseSettings::getAutoPlayEnabled (settings), false);
    inspector.setTempoSource (isStandaloneApp(), processor->audition().getAuditionUsesFileTempo());
    restageBrowserArm();
    searchLiveTyping = BrowseSettings::getSearchLiveTyping (settings);

    const bool tooltips = BrowseSettings::getTooltipsEnabled (settings);
    if (tooltipWindowHolder.isEnabled() != tooltips)
        tooltipWindowHolder.setEnabled (tooltips);

    const bool subfolderCounts = BrowseSettings::getShowSubfolderCounts (settings);
    const bool collectionCounts = BrowseSettings::getBrowseShowCollectionCounts (settings);
    const bool emptyFolders = BrowseSettings::getShowEmptyFolders (settings);

    if (emptyFolders != showEmptyFoldersInForce)
    {
        showEmptyFoldersInForce = emptyFolders;
        folderCountsOn = subfolderCounts;
        ++emptyFolderCheckGeneration;
        refreshFolders (true);
        // A selected subfolder gets its node only when its parent's listing
        // arrives, so a node missing right after the rebuild says nothing;
        // only the folders the switch hides leave the selection.
        if (! emptyFolders)
            dropSelectedFoldersHiddenAsEmpty();
    }
    else if (subfolderCounts != folderCountsOn)
    {
        folderCountsOn = subfolderCounts;
        if (subfolderCounts)
            refreshFolders (true);
        else if (auto* tree = getFolderTree())
            tree->repaint();
    }

    if (collectionCounts != collectionCountsOn)
    {
        if (collectionCounts)
        {
            collectionCountsOn = true;
            onCountsChanged();
            refreshCollectionCounts();
        }
        else
        {
            disableCollectionCounts();
        }
    }
}

void CorvaneBrowseEditor::dropSelectedFoldersHiddenAsEmpty()
{
    // Watched roots always show; a subfolder the library holds files under
    // shows whatever its disk looks like. Only the rest need the disk.
    juce::StringArray candidates;
    for (const auto& path : folderScope.pathPrefixes)
        if (! processor->library().hasFilesUnderPath (path))
            candidates.add (path);
    if (candidates.isEmpty())
        return;

    if (emptyFolderProbePool == nullptr)
        emptyFolderProbePool = FolderProbePool::acquire();
    auto lister = seams.folderLister != nullptr ? seams.folderLister
                                                : std::shared_ptr<ChildFolderLister> (std::make_shared<DiskFolderLister>());
    // The same look at the parent's listing the tree takes, so that the
    // selection loses exactly the folders the tree leaves out.
    emptyFolderProbePool->addJob ([lister, candidates, generation = emptyFolderCheckGeneration, flag = destroyedFlag,
                                   safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this)] {
        juce::StringArray hidden;
        for (const auto& path : candidates)
        {
            if (flag->load())
                return;
            try
            {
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
        juce::MessageManager::callAsync ([safe, flag, hidden, generation] {
            if (! flag->load() && safe != nullptr)
                safe->forgetHiddenSelectedFolders (hidden, generation);
        });
    });
}

void CorvaneBrowseEditor::forgetHiddenSelectedFolders (const juce::StringArray& hidden, int generation)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (generation != emptyFolderCheckGeneration || showEmptyFoldersInForce || hidden.isEmpty())
        return;

    auto& selected = folderScope.pathPrefixes;
    const auto before = selected.size();
    selected.erase (std::remove_if (selected.begin(), selected.end(),
                                    [&hidden] (const juce::String& path) { return hidden.contains (path); }),
                    selected.end());
    if (selected.size() == before)
        return;

    auto* tree = getFolderTree();
    const bool noFolderLeft = folderScope.isEmpty() && (tree == nullptr || tree->getNumSelectedItems() == 0);
    if (noFolderLeft)
    {
        selectedFileId = 0;
        selectedByPlay = false;
    }
    // Stored even while folders remain, so that the next start does not
    // select a folder the tree no longer shows.
    persistFolderAndCollectionSelection();
    if (! noFolderLeft)
        return;

    if (activeCollections.empty() && collectionsListBox != nullptr)
        collectionsListBox->selectRow (0);
    // The list showed the hidden folder's nothing; it shows the scope now left.
    refreshFiles();
    updateFolderButtons();
}
