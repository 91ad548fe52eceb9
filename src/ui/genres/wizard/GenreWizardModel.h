#pragma once

// The Genre Wizard's rules as plain functions: which genres it offers for the
// library's folder-name counts, the minimum-files threshold and the slider's
// range, which discovered genres show, the share of the library that would
// carry a genre, the grid of cards for a width, and what "Add selected
// Genres" does to the editor's working list.
//
//     auto entries = buildGenreWizardEntries (counts, workingGenres);
//     auto t = genreWizardThreshold (totalFiles, largestDiscoveredCount (entries));
//     auto outcome = applyGenreWizardEntries (entries, workingGenres);
//
// No state and no threads of their own; the wizard panel calls them on the
// message thread.

#include "analysis/similarity/GenreFolderSuggestions.h"
#include "analysis/similarity/GenreManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** One genre the wizard offers. */
struct GenreWizardEntry
{
    GenreManager::Genre genre;
    bool selected = false;
    bool discovered = false;    // false: a built-in genre; true: found in folder names
    int fileCount = 0;
    bool exists = false;        // the working list already holds a genre of this name
};

/** The card grid for one content width, in content coordinates. */
struct GenreWizardLayout
{
    int standardHeaderY = 8;
    int standardGridY = 26;
    std::vector<juce::Rectangle<int>> standardCells;
    int uncategorizedHeaderY = -1;
    int sliderY = -1;
    int discoveredGridY = -1;
    std::vector<juce::Rectangle<int>> discoveredCells;
    int contentHeight = 0;
};

/** What applying the ticked entries did. */
struct GenreWizardApplyOutcome
{
    int created = 0;
    int merged = 0;
    juce::String message;       // empty when nothing was created or merged
};

/** The discovered folder genres (those no built-in genre covers) start
    from folder names with at least this many files; the slider's lowest
    value too. */
constexpr int genreWizardMinimumFiles = 20;

/** The built-in genres in table order, then the folder genres no built-in
    covers, largest first. A built-in genre counts the files of every folder
    name that equals one of its keywords as a whole (compared compacted:
    "Hip-Hop" is "hip hop"), each folder name once. */
std::vector<GenreWizardEntry> buildGenreWizardEntries (const FolderNameCounts& counts,
                                                       const std::vector<GenreManager::Genre>& workingGenres);

/** The largest file count of a discovered entry; 0 when there is none. */
int largestDiscoveredCount (const std::vector<GenreWizardEntry>& entries);

/** The starting minimum of files for discovered genres: a thousandth of the
    library but at least 50, lowered to the largest discovered genre so that
    it shows, never below 20. */
int genreWizardThreshold (int totalFiles, int largestDiscovered);

/** The slider's highest value: a hundredth of the library, at least 500,
    and always 10 above the largest discovered genre. */
int genreWizardSliderMaximum (int totalFiles, int largestDiscovered);

/** Indices of the discovered entries with at least `threshold` files, in order. */
std::vector<int> visibleDiscoveredEntries (const std::vector<GenreWizardEntry>& entries, int threshold);

/** The number of discovered entries with at least `threshold` files. */
int countDiscoveredAtLeast (const std::vector<GenreWizardEntry>& entries, int threshold);

/** The share (0..1) of the library's files that would carry a genre: those
    that already have one plus the files of the ticked new genres. */
double genreWizardCoverage (int totalFiles, const std::map<juce::String, int>& genreFileCounts,
                            const std::vector<GenreWizardEntry>& entries);

/** Appends n cells of a grid for the width at y and moves y below them. */
void layoutGenreWizardGrid (int numCells, int width, int& y, std::vector<juce::Rectangle<int>>& cells);

GenreWizardLayout computeGenreWizardLayout (int width, const std::vector<GenreWizardEntry>& entries,
                                            const std::vector<int>& visibleDiscovered);

/** Appends the ticked new genres to the working list and merges the ticked
    existing ones' missing keywords into the first working genre of that
    name (ignoring case). */
GenreWizardApplyOutcome applyGenreWizardEntries (const std::vector<GenreWizardEntry>& entries,
                                                 std::vector<GenreManager::Genre>& workingGenres);

/** Adds the entry's name, lower-cased, as keyword to working genre
    `menuId` (1-based); false when the id names no genre or the keyword is
    already there. */
bool addGenreWizardKeyword (const GenreWizardEntry& entry, int menuId, std::vector<GenreManager::Genre>& workingGenres);

/** The tooltip of a card. */
juce::String genreWizardCardTooltip (const GenreWizardEntry& entry, const std::vector<GenreManager::Genre>& workingGenres);

/** 1234 gives "(1,234)", 87 gives "(87)". */
juce::String formatCountInParentheses (int value);
