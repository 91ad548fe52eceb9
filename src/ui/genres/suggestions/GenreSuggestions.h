#pragma once

// The genre editor's keyword suggestions: folder names of the library that
// could serve as path keywords, shown under the keyword field in a section
// that expands and collapses.
//
// The header shows the scan's state and expands or collapses the section;
// the list shows each candidate with its number of files and, while no
// working genre covers it, a "+" that adds it as keyword to the selected
// genre. Candidates come from a scan of the library's folder names on a
// private connection (see GenreEditorPanelSuggestions.cpp); the list of
// candidates is fixed once scanned, only their matched marks change.
//
// The two components read the editor's state through a GenreSuggestionsView
// (references to it plus the editor's actions), so they work and test
// without a whole editor:
//
//     GenreSuggestionsView view { suggestions, expanded, scanned, scanning, showAll };
//     view.addSuggestion = [&] (int index) { ... };
//     GenreSuggestionsPanel list (view);
//
// Threads: message thread only, except the scan result, which is built on the
// scan's thread and handed over whole.

#include "analysis/similarity/GenreFolderSuggestions.h"
#include "analysis/similarity/GenreManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class GenreEditorPanel;

//==============================================================================
// Rules of the section, free of components.

/** The least number of files a candidate needs; the Wizard's lowest threshold too. */
constexpr int genreSuggestionsMinimumFiles = 20;
/** Rows shown until the user asks for all. */
constexpr int genreSuggestionsCollapsedRows = 15;
constexpr int genreSuggestionsRowHeight = 26;
/** The "+" column on the left of each row; only clicks there add. */
constexpr int genreSuggestionsSignColumnWidth = 24;

/** Candidates from the folder-name counts, largest first, each marked with
    the first of `genres` that covers it. */
std::vector<GenreFolderSuggestion> genreSuggestionsFromCounts (const FolderNameCounts& counts,
                                                               const std::vector<GenreManager::Genre>& genres);

/** The list's height: 30 before a scan or without candidates; all rows when
    showAll is set; otherwise at most 15 rows and a line for the rest. */
int genreSuggestionsContentHeight (int numSuggestions, bool scanned, bool showAll);

/** Rows the list paints: all when showAll is set, else at most 15. */
int genreSuggestionsShownRows (int numSuggestions, bool showAll);

/** The row under a y position inside the list (may lie beyond the shown rows). */
int genreSuggestionRowAt (int y);

/** Candidates that no genre covers. */
int countUnmatchedSuggestions (const std::vector<GenreFolderSuggestion>& suggestions);

/** Marks every candidate anew against the genres' keywords, as written: a
    keyword covers a candidate when its compact form equals the candidate's
    or one of the forms it was found under. The first genre in list order
    wins. The scan's own alias matching plays no part here. */
void refreshGenreSuggestionMatches (std::vector<GenreFolderSuggestion>& suggestions,
                                    const std::vector<GenreManager::Genre>& genres);

/** Appends the candidate's name, unchanged, to the genre's keywords unless
    they hold it already (exact comparison). True when it was appended. */
bool addSuggestionToGenreKeywords (GenreManager::Genre& genre, const GenreFolderSuggestion& suggestion);

struct GenreSuggestionsHeaderTexts
{
    juce::String title, subtitle;
};

/** The header's two lines for the scan's state. */
GenreSuggestionsHeaderTexts genreSuggestionsHeaderTexts (bool scanning, bool scanned, int numUnmatched);

/** The list's line when it shows no rows; empty when it shows rows. */
juce::String genreSuggestionsListMessage (bool scanning, bool scanned, int numSuggestions);

/** The tooltip over a row's "+": the candidate and the genre it would go to
    (nullptr when no genre is selected). */
juce::String genreSuggestionAddTooltip (const juce::String& keyword, const GenreManager::Genre* selectedGenre);

//==============================================================================
/** What the header and the list read of the editor, and what they ask it to do. */
struct GenreSuggestionsView
{
    const std::vector<GenreFolderSuggestion>& suggestions;
    bool& expanded;
    const bool& scanned;
    const bool& scanning;
    bool& showAll;

    /** The selected working genre, nullptr when none is. */
    std::function<const GenreManager::Genre*()> selectedGenre = {};
    /** Starts a scan (the editor checks its own conditions). */
    std::function<void()> startScan = {};
    /** Lays the editor out after the section changed size. */
    std::function<void()> layOut = {};
    /** The add step for the candidate at an index. */
    std::function<void (int)> addSuggestion = {};
};

/** The section's header: the scan's state, a click expands or collapses. */
class GenreSuggestionsHeader final : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit GenreSuggestionsHeader (GenreSuggestionsView view);

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    bool isHovered() const noexcept { return hovered; }

private:
    GenreSuggestionsView view;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreSuggestionsHeader)
};

/** The candidates, one row each, inside the editor's viewport. */
class GenreSuggestionsPanel final : public juce::Component, public juce::TooltipClient
{
public:
    explicit GenreSuggestionsPanel (GenreSuggestionsView view);

    int getContentHeight() const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    juce::String getTooltip() override;

    int getHoveredRow() const noexcept { return hoveredRow; }

private:
    void paintRow (juce::Graphics& g, int row, int width);

    GenreSuggestionsView view;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreSuggestionsPanel)
};

//==============================================================================
/** A finished scan on its way to the message thread. The editor pointer is
    used only after the flag and the generation have been checked. */
struct GenreSuggestionsScanResult
{
    juce::Component::SafePointer<GenreEditorPanel> editor;
    std::shared_ptr<std::atomic<bool>> destroyedFlag;
    std::shared_ptr<std::atomic<int>> generationCounter;
    int generation = 0;
    std::vector<GenreFolderSuggestion> suggestions;
    FolderNameCounts counts;

    /** The editor lives on and no newer scan or teardown overtook this one. */
    bool isCurrent() const;
};
