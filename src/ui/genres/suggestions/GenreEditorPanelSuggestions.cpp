// The editor's side of the keyword suggestions: building the section, the
// folder-name scan on one of the editor's own threads, taking its result and
// adding a candidate as keyword.
//
// The scan works on a copy of the genres and a private read-only connection.
// Its result is posted back and taken only while the editor lives and the
// scan's generation is current; the editor's destructor raises the flag,
// which also stops the read between rows, and joins the thread.

#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/genres/suggestions/GenreSuggestions.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "library/service/FolderNameScan.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"

void GenreEditorPanel::createSuggestions()
{
    GenreSuggestionsView view { suggestions, suggestionsExpanded, suggestionsScanned, suggestionsScanning, showAllSuggestions };
    view.selectedGenre = [this]() -> const GenreManager::Genre* {
        return juce::isPositiveAndBelow (selectedIndex, (int) genres.size()) ? &genres[(size_t) selectedIndex] : nullptr;
    };
    view.startScan = [this] { startSuggestionsScan(); };
    view.layOut = [this] { updateLayout(); };
    view.addSuggestion = [this] (int index) { addSuggestionAsKeyword (index); };

    suggestionsHeader = std::make_unique<GenreSuggestionsHeader> (view);
    suggestionsHeader->setTooltip (
        TRANS ("Scans your folder structure for unmatched genre suggestions. Expand to review and adopt keywords."));
    addAndMakeVisible (*suggestionsHeader);

    suggestionsPanel = std::make_unique<GenreSuggestionsPanel> (view);
    suggestionsViewport.setScrollBarsShown (true, false);
    suggestionsViewport.setViewedComponent (suggestionsPanel.get(), false);
}

int GenreEditorPanel::suggestionsContentHeight() const
{
    return genreSuggestionsContentHeight ((int) suggestions.size(), suggestionsScanned, showAllSuggestions);
}

void GenreEditorPanel::startSuggestionsScan()
{
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! processor.library().isDatabaseReady() || suggestionsScanning)
        return;

    commitFormToSelectedGenre();
    suggestionsScanning = true;
    repaintSuggestionsHeader();
    const auto generation = ++*suggestionsGeneration;

    auto job = [editor = juce::Component::SafePointer<GenreEditorPanel> (this), libraryFile = getLibraryDatabaseFile (getAppDataRoot()),
                genresCopy = genres, generation, counter = suggestionsGeneration, flag = destroyedFlag] {
        auto scan = scanFolderNameCounts (libraryFile, *flag);
        if (flag->load() || counter->load() != generation)
            return;

        auto result = std::make_shared<GenreSuggestionsScanResult>();
        result->editor = editor;
        result->destroyedFlag = flag;
        result->generationCounter = counter;
        result->generation = generation;
        result->suggestions = genreSuggestionsFromCounts (scan.counts, genresCopy);
        result->counts = std::move (scan.counts);

        if (! juce::MessageManager::callAsync ([result] {
                // The pointer is looked at only once the flag says the editor still exists.
                if (! result->isCurrent())
                    return;
                if (auto* panel = result->editor.getComponent())
                    panel->applySuggestionsScanResult (std::move (*result));
            }))
            CorvaneLog::log ("genre suggestions scheduling failed");
    };

    if (! jobThreads.launch (std::move (job)))
    {
        CorvaneLog::log ("genre suggestions scan could not start a thread");
        suggestionsScanning = false;
        repaintSuggestionsHeader();
    }
}

void GenreEditorPanel::applySuggestionsScanResult (GenreSuggestionsScanResult&& result)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! result.isCurrent())
        return;

    suggestions = std::move (result.suggestions);
    folderNameCache = std::move (result.counts);
    suggestionsScanned = true;
    suggestionsScanning = false;
    repaintSuggestionsHeader();
    if (suggestionsPanel != nullptr)
        suggestionsPanel->setSize (juce::jmax (0, suggestionsViewport.getWidth() - 12), suggestionsContentHeight());
    updateLayout();
}

void GenreEditorPanel::refreshSuggestionMatches()
{
    refreshGenreSuggestionMatches (suggestions, genres);
    // The header counts the unmatched suggestions.
    repaintSuggestionsHeader();
}

void GenreEditorPanel::addSuggestionAsKeyword (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) suggestions.size()) || suggestions[(size_t) index].matchesExistingGenre
        || ! juce::isPositiveAndBelow (selectedIndex, (int) genres.size()))
        return;

    commitFormToSelectedGenre();
    auto& genre = genres[(size_t) selectedIndex];
    auto& suggestion = suggestions[(size_t) index];
    if (addSuggestionToGenreKeywords (genre, suggestion))
    {
        markDirty();
        rebuildKeywordChips();
        updateMatchingFolders();
    }
    suggestion.matchesExistingGenre = true;
    suggestion.matchedGenreName = genre.name;
    refreshSuggestionMatches();
    if (suggestionsPanel != nullptr)
        suggestionsPanel->repaint();
}

void GenreEditorPanel::repaintSuggestionsHeader()
{
    if (suggestionsHeader != nullptr)
        suggestionsHeader->repaint();
}
