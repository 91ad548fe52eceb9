/*
 * Turns folder-name counts into a list of genre entries and derives what the wizard shows from
 * that list. buildGenreWizardEntries puts the built-in entries first and the discovered ones
 * behind them, and the layout and the panel rely on that order. Visible genres travel as indices
 * into the list, and grid cells come in the same order as the entries they stand for. Only
 * applyGenreWizardEntries and addGenreWizardKeyword change the working genres; the exists flags
 * are set while the list is built and stay as they are here.
 */
#include "ui/genres/wizard/GenreWizardModel.h"

#include "ui/widgets/painters/EditorFormatting.h"

#include <algorithm>

namespace
{
const GenreManager::Genre* firstGenreNamedIgnoringCase (const std::vector<GenreManager::Genre>& genres, const juce::String& name)
{
    const auto wanted = name.toLowerCase();
    for (const auto& genre : genres)
        if (genre.name.toLowerCase() == wanted)
            return &genre;
    return nullptr;
}

// Shares the search with the const overload. Casting const away is allowed because the vector
// handed in is itself non-const. The pointer goes stale once the vector grows.
GenreManager::Genre* firstGenreNamedIgnoringCase (std::vector<GenreManager::Genre>& genres, const juce::String& name)
{
    return const_cast<GenreManager::Genre*> (firstGenreNamedIgnoringCase (std::as_const (genres), name));
}

juce::StringArray keywordsMissingIgnoringCase (const juce::StringArray& wanted, const juce::StringArray& held)
{
    juce::StringArray missing;
    for (const auto& keyword : wanted)
        if (! held.contains (keyword, true))
            missing.add (keyword);
    return missing;
}

int countFilesForKeywords (const FolderNameCounts& counts, const juce::StringArray& keywords)
{
    // Spellings that compact to the same token collapse into one. Only whole tokens match, so a
    // folder name that merely contains a keyword adds nothing.
    juce::StringArray compactKeywords;
    for (const auto& keyword : keywords)
        compactKeywords.addIfNotAlreadyThere (compactFolderToken (keyword));

    // Each folder name counts once for the genre, however many keywords it meets.
    int files = 0;
    for (const auto& [folderName, count] : counts)
        if (compactKeywords.contains (compactFolderToken (folderName)))
            files += count;
    return files;
}
} // namespace

std::vector<GenreWizardEntry> buildGenreWizardEntries (const FolderNameCounts& counts,
                                                       const std::vector<GenreManager::Genre>& workingGenres)
{
    std::vector<GenreWizardEntry> entries;
    const auto builtIn = builtInGenreTable();

    for (const auto& row : builtIn)
    {
        GenreWizardEntry entry;
        entry.genre = row;
        // This copy is what gets appended to the working list later, so it starts without pinned
        // folders and enabled, whatever the table row holds.
        entry.genre.pinnedFolders.clear();
        entry.genre.enabled = true;
        entry.fileCount = countFilesForKeywords (counts, row.keywords);

        if (const auto* existing = firstGenreNamedIgnoringCase (workingGenres, row.name))
        {
            entry.exists = true;
            // Ticked when there is something to merge.
            entry.selected = ! keywordsMissingIgnoringCase (row.keywords, existing->keywords).isEmpty();
        }
        else
        {
            // A built-in genre that is new starts ticked as soon as one file matches its keywords;
            // with 0 files it is offered unticked.
            entry.selected = entry.fileCount > 0;
        }
        entries.push_back (std::move (entry));
    }

    // The suggestions are matched against the built-in table, not the working list, so a folder
    // genre the user already has can still come through and is flagged by exists below. selected
    // keeps its default, so discovered genres start unticked.
    for (const auto& suggestion : suggestGenresFromFolders (counts, builtIn, genreWizardMinimumFiles))
    {
        if (suggestion.matchesExistingGenre)
            continue;

        GenreWizardEntry entry;
        entry.genre.name = suggestion.displayName;
        entry.genre.color = 0xff78909c;
        // Keywords match without regard to case; stored in lower case like
        // the ones the keyword menu adds.
        entry.genre.keywords.add (suggestion.displayName.toLowerCase());
        entry.genre.enabled = true;
        entry.discovered = true;
        entry.fileCount = suggestion.fileCount;

        const auto compactName = compactFolderToken (suggestion.displayName);
        // Compares compacted names, which is looser than the case-only comparison used for the
        // built-in rows above.
        entry.exists = std::any_of (workingGenres.begin(), workingGenres.end(),
                                    [&] (const auto& genre) { return compactFolderToken (genre.name) == compactName; });
        entries.push_back (std::move (entry));
    }
    return entries;
}

int largestDiscoveredCount (const std::vector<GenreWizardEntry>& entries)
{
    int largest = 0;
    for (const auto& entry : entries)
        if (entry.discovered)
            largest = std::max (largest, entry.fileCount);
    return largest;
}

// With 200000 files the start is 200; if the largest discovered genre has 35 files it drops to 35,
// and if that genre had 12 it would end at 20. A largestDiscovered of 0 means there is none and
// lowers nothing.
int genreWizardThreshold (int totalFiles, int largestDiscovered)
{
    auto threshold = std::max (totalFiles / 1000, 50);
    if (largestDiscovered > 0 && largestDiscovered < threshold)
        threshold = largestDiscovered;
    return std::max (threshold, genreWizardMinimumFiles);
}

int genreWizardSliderMaximum (int totalFiles, int largestDiscovered)
{
    // 30000 files give 500 and 100000 give 1000; a discovered genre of 2000 files raises either to
    // 2010.
    return std::max (std::max (totalFiles / 100, 500), largestDiscovered + 10);
}

// Returns positions instead of copies so that a click can change the entry itself. They hold only
// until entries is rebuilt.
std::vector<int> visibleDiscoveredEntries (const std::vector<GenreWizardEntry>& entries, int threshold)
{
    std::vector<int> visible;
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].discovered && entries[(size_t) i].fileCount >= threshold)
            visible.push_back (i);
    return visible;
}

int countDiscoveredAtLeast (const std::vector<GenreWizardEntry>& entries, int threshold)
{
    return (int) visibleDiscoveredEntries (entries, threshold).size();
}

double genreWizardCoverage (int totalFiles, const std::map<juce::String, int>& genreFileCounts,
                            const std::vector<GenreWizardEntry>& entries)
{
    if (totalFiles <= 0)
        return 0.0;

    // Summed in 64 bits because a file can count for several genres, so the total may exceed the
    // library size.
    juce::int64 covered = 0;
    for (const auto& [genre, count] : genreFileCounts)
        covered += count;
    // Ticked entries that already exist are left out, as their files are taken to be in
    // genreFileCounts.
    for (const auto& entry : entries)
        if (entry.selected && ! entry.exists)
            covered += entry.fileCount;

    // With 1000 files, genres of 300 and 250 plus a ticked new one of 100 give 0.65; counts that
    // add up to 1300 are capped at 1.0.
    return (double) std::min ((juce::int64) totalFiles, covered) / (double) totalFiles;
}

void layoutGenreWizardGrid (int numCells, int width, int& y, std::vector<juce::Rectangle<int>>& cells)
{
    constexpr int cellHeight = 48, gap = 6;
    const auto available = std::max (width - 8, 0);
    const auto columns = std::clamp (available / 160, 1, 3);
    // n columns have n - 1 gaps, hence the one gap added back. Width 400 leaves 392, which gives 2
    // columns of (392 - 12 + 6) / 2 = 193, placed at x 4 and 203. The floor of 40 keeps cells
    // positive in a very narrow panel, where they may then run past its edge.
    const auto cellWidth = std::max ((available - gap * columns + gap) / columns, 40);

    for (int i = 0; i < numCells; ++i)
    {
        const auto column = i % columns;
        cells.emplace_back ((cellWidth + gap) * column + 4, y, cellWidth, cellHeight);
        // The last cell closes its row even when the row is not full: 5 cells in 2 columns move y
        // by 3 * 54 = 162. With no cells y stays put.
        if (column == columns - 1 || i == numCells - 1)
            y += cellHeight + gap;
    }
}

GenreWizardLayout computeGenreWizardLayout (int width, const std::vector<GenreWizardEntry>& entries,
                                            const std::vector<int>& visibleDiscovered)
{
    GenreWizardLayout layout;
    auto y = layout.standardGridY;

    const auto numStandard = (int) std::count_if (entries.begin(), entries.end(), [] (const auto& e) { return ! e.discovered; });
    layoutGenreWizardGrid (numStandard, width, y, layout.standardCells);

    const auto anyDiscovered = numStandard < (int) entries.size();
    if (! visibleDiscovered.empty())
    {
        // The label and slider end 55 below the standard grid, so the cells can start at 56. At
        // width 400 with 5 standard cells the grid ends at 188, the slider row is at 214 and the
        // discovered cells start at 244.
        layout.uncategorizedHeaderY = y + 8;
        layout.sliderY = y + 26;
        y += 56;
        layout.discoveredGridY = y;
        layoutGenreWizardGrid ((int) visibleDiscovered.size(), width, y, layout.discoveredCells);
    }
    else if (anyDiscovered)
    {
        // The slider stays reachable so that the user can lower the threshold.
        layout.uncategorizedHeaderY = y + 8;
        layout.sliderY = y + 26;
        // Leaves room for the slider and for the 20-pixel line of text that the content paints
        // beneath it in place of cells.
        y += 80;
    }

    layout.contentHeight = y + 8;
    return layout;
}

GenreWizardApplyOutcome applyGenreWizardEntries (const std::vector<GenreWizardEntry>& entries,
                                                 std::vector<GenreManager::Genre>& workingGenres)
{
    GenreWizardApplyOutcome outcome;

    for (const auto& entry : entries)
    {
        if (! entry.selected)
            continue;

        if (entry.exists)
        {
            // A discovered entry may "exist" by its compacted name only; then
            // no genre of its lower-cased name is found and nothing changes.
            if (auto* existing = firstGenreNamedIgnoringCase (workingGenres, entry.genre.name))
            {
                for (const auto& keyword : entry.genre.keywords)
                    if (! existing->keywords.contains (keyword))
                        existing->keywords.add (keyword);
                ++outcome.merged;
            }
        }
        else
        {
            workingGenres.push_back (entry.genre);
            ++outcome.created;
        }
    }

    // Both parts can appear together, as in "2 genres created, 1 existing (keywords merged)".
    if (outcome.created > 0)
        outcome.message = (outcome.created == 1 ? TRANS ("%d genre created") : TRANS ("%d genres created"))
                              .replace ("%d", juce::String (outcome.created));
    if (outcome.merged > 0)
    {
        if (outcome.message.isNotEmpty())
            outcome.message << ", ";
        outcome.message << TRANS ("%d existing (keywords merged)").replace ("%d", juce::String (outcome.merged));
    }
    return outcome;
}

bool addGenreWizardKeyword (const GenreWizardEntry& entry, int menuId, std::vector<GenreManager::Genre>& workingGenres)
{
    // Menu ids start at 1, because a dismissed popup menu reports 0.
    if (menuId <= 0 || menuId > (int) workingGenres.size())
        return false;

    auto& genre = workingGenres[(size_t) (menuId - 1)];
    const auto keyword = entry.genre.name.toLowerCase();
    if (genre.keywords.contains (keyword))
        return false;

    genre.keywords.add (keyword);
    return true;
}

juce::String genreWizardCardTooltip (const GenreWizardEntry& entry, const std::vector<GenreManager::Genre>& workingGenres)
{
    if (entry.discovered)
        return "Discovered from folder names. Will be created with keywords: " + entry.genre.keywords.joinIntoString (", ");

    if (! entry.exists)
        return "New genre. Will be created with keywords: " + entry.genre.keywords.joinIntoString (", ");

    const auto* existing = firstGenreNamedIgnoringCase (workingGenres, entry.genre.name);
    // exists dates from when the entries were built, while this lookup reads the current list. A
    // genre renamed or removed since then ends up here.
    if (existing == nullptr)
        return "Already exists in your library.";

    const auto missing = keywordsMissingIgnoringCase (entry.genre.keywords, existing->keywords);
    if (missing.isEmpty())
        return "Already exists. No new keywords to merge.";
    return "Already exists. Will merge keywords: " + missing.joinIntoString (", ");
}

juce::String formatCountInParentheses (int value)
{
    return "(" + formatWithThousandsSeparators (value) + ")";
}
