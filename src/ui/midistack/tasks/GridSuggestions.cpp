/*
 * Turns a copy of the grid into library queries and chooses from the lists that come back, without
 * touching the grid itself. The message thread gathers tempo, key and ids for a request; on a
 * worker, runSimilarQuery or runColumnFill opens its own connection and returns candidates tagged
 * with the request's generation. Back on the message thread, nextUsableSimilar or firstFreeName
 * picks a position in a list, and toCellSuggestion converts a record for display. The only
 * changing state kept between calls is drawFillPick's random generator, one per thread.
 */
#include "ui/midistack/tasks/GridSuggestions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
constexpr int randomPickWindow = 10;

int roundHalfUp (double value) { return (int) std::floor (value + 0.5); }

bool namesAFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

// The whole left side is searched before the right: for column 2 the order is 1, 0, 3, so a file
// in column 0 wins over the direct neighbour in column 3. Suggestions and loaded files without a
// library id are passed over.
juce::int64 nearestLoadedLibraryId (const StackGridSnapshot& s, int row, int column)
{
    const auto idAt = [&] (int c) {
        const auto& cell = s.cell (row, c);
        return cell.state == 1 && cell.dbId > 0 ? cell.dbId : (juce::int64) -1;
    };
    for (int c = column - 1; c >= 0; --c)
        if (const auto id = idAt (c); id > 0)
            return id;
    for (int c = column + 1; c < 4; ++c)
        if (const auto id = idAt (c); id > 0)
            return id;
    return -1;
}
} // namespace

juce::String suggestionRoleOfRow (int row)
{
    static const char* const roles[] = { "drums", "bass", "chord", "melody" };
    return row >= 0 && row < 4 ? juce::String (roles[row]) : juce::String();
}

ColumnFillRequest buildColumnFillRequest (const StackGridSnapshot& s, int column)
{
    ColumnFillRequest request;
    request.column = column;
    if (column < 0 || column > 3)
        return request;

    double tempoSum = 0.0;
    int tempoCount = 0;
    // Key texts by their UTF-8 bytes, so a tie goes to the first in byte order.
    std::map<std::string, int> keyCounts;
    for (int row = 0; row < 4; ++row)
    {
        const auto& cell = s.cell (row, column);
        if (cell.state != 1)
            continue;
        if (cell.tempo > 0)
        {
            tempoSum += cell.tempo;
            ++tempoCount;
        }
        if (cell.key.isNotEmpty())
            ++keyCounts[cell.key.toStdString()];
    }
    // Tempos 90, 0 and 95 give 185 / 2 = 92.5, so 93; the cell with 0 does not lower the mean.
    request.tempo = roundHalfUp (tempoCount > 0 ? tempoSum / tempoCount : s.masterTempo);
    request.key = s.masterKey;
    // The map runs in ascending order and only a higher count replaces the best, so with Am and Cm
    // twice each, Am stays.
    int best = 0;
    for (const auto& [key, count] : keyCounts)
        if (count > best)
        {
            best = count;
            request.key = juce::String::fromUTF8 (key.c_str(), (int) key.size());
        }

    for (const auto& cell : s.cells)
        if ((cell.state == 1 || cell.state == 3) && cell.dbId > 0)
            request.excludedIds.push_back (cell.dbId);

    for (int row = 0; row < 4; ++row)
    {
        request.needsFill[(size_t) row] = s.cell (row, column).state == 0;
        request.referenceIds[(size_t) row] = request.needsFill[(size_t) row] ? nearestLoadedLibraryId (s, row, column) : -1;
    }
    return request;
}

std::vector<juce::int64> libraryIdsInGrid (const StackGridSnapshot& s)
{
    std::vector<juce::int64> ids;
    for (const auto& cell : s.cells)
        if (cell.dbId > 0)
            ids.push_back (cell.dbId);
    return ids;
}

int nextUsableSimilar (const SimilarCandidateState& state, const std::vector<juce::int64>& taken)
{
    const int n = (int) state.candidates.size();
    for (int k = 1; k <= n; ++k)
    {
        // With three candidates and index 2 the order is 0, 1, 2: the current one comes last. A
        // fresh list has index -1 and starts at 0. Adding n keeps the result from going negative.
        const int i = ((state.index + k) % n + n) % n;
        const auto& candidate = state.candidates[(size_t) i];
        // The disk is checked at each call, since a file can vanish after the library listed it.
        if (candidate.id == state.sourceLibraryId
            || std::find (taken.begin(), taken.end(), candidate.id) != taken.end() || ! namesAFile (candidate.filePath))
            continue;
        return i;
    }
    return -1;
}

juce::String suggestionFileName (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFileName() : juce::String();
}

int firstFreeName (const SuggestionCandidates& candidates, const juce::StringArray& takenNames)
{
    for (int i = 0; i < (int) candidates.size(); ++i)
        if (! takenNames.contains (suggestionFileName (candidates[(size_t) i].filePath), false))
            return i;
    // A usable index only if the list has entries; applyColumnFillResult skips empty lists
    // beforehand.
    return 0;
}

void rotateToPick (SuggestionCandidates& candidates, int pick)
{
    // A pick of 0 or outside the list changes nothing. For a, b, c, d and pick 2 the result is c,
    // d, a, b.
    if (pick > 0 && pick < (int) candidates.size())
        std::rotate (candidates.begin(), candidates.begin() + pick, candidates.end());
}

StackCellSuggestion toCellSuggestion (const CorvaneDatabase::FileRecord& record)
{
    StackCellSuggestion suggestion;
    suggestion.dbId = record.id;
    suggestion.path = record.filePath;
    suggestion.key = record.key;
    suggestion.tempo = record.tempo;
    suggestion.type = record.classification;
    suggestion.bars = (float) record.duration;
    return suggestion;
}

std::optional<SimilarQueryResult> runSimilarQuery (const SimilarQueryRequest& request, const std::atomic<bool>& destroyed)
{
    if (destroyed.load())
        return std::nullopt;
    SimilarQueryResult result;
    result.row = request.row;
    result.column = request.column;
    result.generation = request.generation;
    CorvaneDatabase db;
    // Returned with libraryOpened false instead of nothing, so the grid hears of the failure and
    // can end its loading state.
    if (! db.openReadOnly (request.library.getFullPathName()))
        return result;
    result.libraryOpened = true;
    result.candidates = db.findSimilarByMetadata (request.role, request.tempo, request.key, request.sourceLibraryId,
                                                  request.excludedIds, false);
    return result;
}

std::optional<ColumnFillResult> runColumnFill (const ColumnFillRequest& request, const std::atomic<bool>& destroyed,
                                               const FillPick& pick)
{
    if (destroyed.load())
        return std::nullopt;
    ColumnFillResult result;
    result.column = request.column;
    result.generation = request.generation;
    CorvaneDatabase db;
    if (! db.openReadOnly (request.library.getFullPathName()))
        return result;
    result.libraryOpened = true;

    for (int row = 0; row < 4; ++row)
    {
        if (! request.needsFill[(size_t) row])
            continue;
        // Lists already found for earlier rows are thrown away too; there is no grid left to show
        // them.
        if (destroyed.load())
            return std::nullopt;
        const auto reference = request.referenceIds[(size_t) row];
        auto list = db.findSimilarByMetadata (suggestionRoleOfRow (row), request.tempo, request.key, reference,
                                              request.excludedIds, true);
        // Without a file to be like, the nearest files would come first on
        // every fill: start at one of the first few instead.
        if (reference < 1 && list.size() >= 2)
        {
            // 25 candidates give a window of 10 and starts 0..9; 3 give a window of 3. The limit
            // holds a supplied pick function to that range.
            const int window = std::min ((int) list.size(), randomPickWindow);
            rotateToPick (list, juce::jlimit (0, window - 1, pick (window)));
        }
        result.rows[(size_t) row] = std::move (list);
    }
    return result;
}

int drawFillPick (int bound)
{
    // One generator per thread, because juce::Random is not made for sharing between threads. The
    // bound must be above 0; runColumnFill passes at least 2.
    thread_local juce::Random random;   // seeded at random on the thread's first draw
    return random.nextInt (bound);
}
