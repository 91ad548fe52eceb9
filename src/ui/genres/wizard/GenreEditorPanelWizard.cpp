// The genre editor's side of the Genre Wizard: building the page, starting
// it from a scan or from the cached folder-name counts, and taking a scan's
// result back on the message thread.

#include "ui/genres/editor/GenreEditorPanel.h"

#include "foundation/CorvaneLog.h"
#include "library/service/FolderNameScan.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/genres/wizard/GenreWizardPanel.h"

void GenreEditorPanel::createWizard()
{
    wizard = std::make_unique<GenreWizardPanel> (genres, genreFileCounts);

    wizard->onBeforeApply = [this] { commitFormToSelectedGenre(); };
    wizard->onApplied = [this] {
        const auto firstWasSelected = selectedIndex == 0;
        markDirty();
        genreList.updateContent();
        refreshGenreCounts();
        wizardVisible = false;
        wizardButton.setAccent (false);
        if (! genres.empty())
        {
            genreList.selectRow (0);
            // Selecting the row that is already selected does not reload the
            // form, yet its keywords may just have been merged.
            if (firstWasSelected)
                loadSelectedGenreIntoForm();
        }
        updateLayout();
    };
    wizard->onKeywordAdded = [this] {
        markDirty();
        rebuildKeywordChips();
        updateMatchingFolders();
    };
    wizard->onBack = [this] { toggleGenreWizard(); };

    addChildComponent (*wizard);
}

void GenreEditorPanel::startWizardScan()
{
    commitFormToSelectedGenre();
    wizardVisible = true;

    // Reopened while its scan still reads: that scan's result is still the
    // one wanted, so a second read of the whole library would be wasted.
    if (folderNameCache.empty() && wizard->isScanning())
    {
        wizardButton.setAccent (true);
        updateLayout();
        return;
    }

    auto& library = processor.library();
    const auto canScan = folderNameCache.empty() && juce::MessageManager::existsAndIsCurrentThread()
                         && library.isDatabaseReady();
    auto launched = false;

    if (canScan)
    {
        wizard->setScanning (true);
        const auto generation = ++*wizardGeneration;

        launched = jobThreads.launch ([libraryFile = library.getLibraryDatabaseFile(), flag = destroyedFlag,
                                       counter = wizardGeneration, editor = juce::Component::SafePointer<GenreEditorPanel> (this),
                                       generation] {
            // The destroyed flag stops the read between rows, so that the
            // editor's destructor does not wait for a whole library.
            auto scan = scanFolderNameCounts (libraryFile, *flag);

            auto result = std::make_shared<GenreWizardScanResult>();
            result->destroyedFlag = flag;
            result->generationCounter = counter;
            result->editor = editor;
            result->generation = generation;
            result->counts = std::move (scan.counts);
            result->totalFiles = scan.totalFiles;

            const auto posted = juce::MessageManager::callAsync ([result] {
                if (result->destroyedFlag->load())
                    return;
                if (auto* panel = result->editor.getComponent())
                    panel->applyWizardScanResult (std::move (*result));
            });
            if (! posted)
                CorvaneLog::log ("genre wizard scheduling failed");
        });

        if (! launched)
            wizard->setScanning (false);
    }

    if (! launched)
    {
        // The cache may have been filled by another scan while this page's
        // own scan still reads: show the cache now and drop that result.
        if (wizard->isScanning())
        {
            wizard->setScanning (false);
            ++*wizardGeneration;
        }
        int total = 0;
        for (const auto& [name, count] : folderNameCache)
            total += count;
        wizard->setScanResults (folderNameCache, total);
    }

    wizardButton.setAccent (true);
    updateLayout();
}

void GenreEditorPanel::applyWizardScanResult (GenreWizardScanResult&& result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (result.destroyedFlag == nullptr || result.destroyedFlag->load() || result.generationCounter == nullptr
        || result.generationCounter->load() != result.generation || result.editor.getComponent() != this)
        return;

    folderNameCache = std::move (result.counts);
    wizard->setScanning (false);
    wizard->setScanResults (folderNameCache, result.totalFiles);
    updateLayout();
    wizard->repaint();
}
