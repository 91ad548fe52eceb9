/*
 * Builds the library_stats reply from three queries on the shared read connection: the overall
 * statistics, the key counts by root and the genre counts. The range check on recent_days comes
 * before the connection is acquired, and nothing is written.
 */
#include "mcp/library/LibraryStatsTool.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/KeyCountsByRoot.h"
#include "mcp/library/LibraryDbPath.h"
#include "mcp/library/LibraryReadConnection.h"
#include "mcp/server/McpJson.h"

namespace corvane::mcp
{
juce::var libraryStatsTool (const juce::var& args)
{
    const auto recentDays = optIntArg (args, "recent_days", 30);
    if (recentDays < 1 || recentDays > 3650)
        throw RpcError (invalidParams, "recent_days out of range (1..3650)");

    auto& db = LibraryReadConnection::shared().acquire (libraryDbPath());

    // The cast makes the product 64-bit: 30 days are 2,592,000,000 ms, already more than a 32-bit
    // int holds.
    const auto since = juce::Time::currentTimeMillis() - (juce::int64) recentDays * 86'400'000;
    const auto stats = db.getLibraryStats (since);

    auto result = makeObject();
    setField (result, "total_files", stats.totalFiles);
    setField (result, "recent_days", recentDays);

    const auto keys = countKeysByRoot (db, DrumFileCounting::included);
    auto byKey = makeObject();
    // The fixed list gives the client the same twelve entries in the same order each time; a root
    // the query did not return keeps the default counts. Roots spelled otherwise in the map are
    // not reported.
    for (auto* root : { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" })
    {
        KeyCounts counts;
        if (const auto found = keys.find (root); found != keys.end())
            counts = found->second;
        auto entry = makeObject();
        setField (entry, "both", counts.total);
        setField (entry, "major", counts.major);
        setField (entry, "minor", counts.minor);
        setField (byKey, root, entry);
    }
    setField (result, "by_key", byKey);

    juce::Array<juce::var> byGenre;
    for (const auto& [genre, count] : db.getGenreCounts())
    {
        auto entry = makeObject();
        setField (entry, "genre", genre);
        setField (entry, "count", count);
        byGenre.add (entry);
    }
    setField (result, "by_genre", byGenre);

    auto staticCounts = makeObject();
    setField (staticCounts, "all_files", stats.totalFiles);
    setField (staticCounts, "favorites", stats.ratedFiles);
    setField (staticCounts, "unrated", stats.unratedFiles);
    // Taken from playedSince, so this is the count that follows the recent_days window.
    setField (staticCounts, "recent", stats.playedSince);
    setField (staticCounts, "slow_tempo", stats.tempo60to100);
    setField (staticCounts, "medium_tempo", stats.tempo100to140);
    setField (staticCounts, "high_tempo", stats.tempoFrom140);
    setField (result, "static_counts", staticCounts);
    return result;
}
} // namespace corvane::mcp
