#include "GalaxyPointsLoad.h"

#include "GalaxyPointCategory.h"
#include "library/database/CorvaneDatabase.h"

#include <algorithm>

namespace
{
juce::String elapsedText (const GalaxyClock& clock, double startMs)
{
    return juce::String (juce::roundToInt (clock() - startMs));
}

GalaxyPointData makePoint (const CorvaneDatabase::GalaxyLayoutPoint& row, const juce::StringArray& drumFolderPrefixes)
{
    GalaxyFileFacts facts;
    facts.classification = row.classification;
    facts.trackCount = row.trackCount;
    facts.filePath = row.filePath;
    facts.lengthBars = row.duration;
    facts.tempo = row.tempo;
    const auto style = galaxyCategoryStyle (galaxyCategoryForFile (facts, drumFolderPrefixes));

    GalaxyPointData point;
    point.fileId = row.fileId;
    point.x = row.x;
    point.y = row.y;
    point.gridX = row.earthX;
    point.gridY = row.earthY;
    point.colour = style.colour;
    point.drumKindColour = style.drumKindColour;
    point.category = style.category;
    point.drumKind = style.drumKind;
    point.keyText = row.key;
    point.bpm = row.tempo;
    point.rating = juce::jlimit (0, 5, (int) row.rating);
    point.genres = row.genre;
    return point;
}
} // namespace

bool isGalaxyLoadCurrent (const GalaxyLoadRequest& request) noexcept
{
    if (request.destroyed != nullptr && request.destroyed->load())
        return false;
    return request.currentGeneration == nullptr || request.currentGeneration->load() == request.generation;
}

juce::StringArray galaxyDrumFolderPrefixes (CorvaneDatabase& db)
{
    juce::StringArray paths;
    for (const auto& folder : db.getWatchedFolders (true))
        if (folder.isDrum)
            paths.add (folder.folderPath);
    paths.addArray (db.getAllDrumSubfolderPaths());

    juce::StringArray prefixes;
    for (const auto& path : paths)
    {
        // A relative or empty stored path names no folder; juce::File would
        // resolve it against whatever the working directory happens to be.
        if (! juce::File::isAbsolutePath (path))
            continue;
        const auto full = juce::File (path).getFullPathName();
        if (full.isNotEmpty())
            prefixes.add (full + juce::File::getSeparatorString());
    }
    return prefixes;
}

GalaxyStackMemberMeta makeGalaxyStackMemberMeta (const juce::String& filePath, const juce::String& key,
                                                 int tempo, const juce::String& genre, int rating)
{
    GalaxyStackMemberMeta meta;
    meta.name = filePath.fromLastOccurrenceOf ("/", false, false);
    juce::StringArray items { key, tempo > 0 ? juce::String (tempo) + " BPM" : juce::String(), genre };
    items.removeEmptyStrings (false);
    meta.detail = items.joinIntoString (" | ");
    meta.path = filePath;
    meta.rating = juce::jlimit (0, 5, rating);
    return meta;
}

GalaxyLoadResult loadGalaxyPoints (const GalaxyLoadRequest& request, const GalaxyLoadEvents& events)
{
    const auto& clock = request.clock ? request.clock : GalaxyClock (galaxyClockNow);
    GalaxyLoadResult result;
    result.startMs = clock();

    CorvaneDatabase db;  // closes (after "PRAGMA optimize") when the job ends
    if (! db.open (request.libraryPath))
    {
        juce::Logger::writeToLog ("[Galaxy] load DB open failed: " + request.libraryPath);
        return result;
    }

    const auto drumFolderPrefixes = galaxyDrumFolderPrefixes (db);
    const auto rows = db.getGalaxyLayoutPoints();
    result.layoutVersion = rows.empty() ? db.getMaxGalaxyLayoutVersion() : rows.front().layoutVersion;
    result.gridSize = db.getEarthGridSize (result.layoutVersion);

    if (! isGalaxyLoadCurrent (request))
    {
        result.outcome = GalaxyLoadResult::Outcome::stale;
        return result;
    }
    const int rowCount = (int) rows.size();
    juce::Logger::writeToLog ("[Galaxy] DB query: " + elapsedText (clock, result.startMs) + "ms ("
                              + juce::String (rowCount) + " rows)");

    if (rows.empty())
    {
        result.outcome = GalaxyLoadResult::Outcome::empty;
        return result;
    }

    if (events.preparing)
        events.preparing (rowCount);

    auto points = std::make_shared<std::vector<GalaxyPointData>>();
    auto meta = std::make_shared<GalaxyFileMetaMap>();
    points->reserve (rows.size());
    meta->reserve (rows.size());

    const int step = std::max (1, rowCount / 20);
    for (int i = 0; i < rowCount; ++i)
    {
        const auto& row = rows[(size_t) i];
        points->push_back (makePoint (row, drumFolderPrefixes));
        (*meta)[row.fileId] = makeGalaxyStackMemberMeta (row.filePath, row.key, row.tempo, row.genre, row.rating);

        if (i > 0 && i % step == 0 && events.progress)
            events.progress ({ (int) ((juce::int64) i * 100 / rowCount), i, rowCount });
    }

    result.pointCount = (int) points->size();
    juce::Logger::writeToLog ("[Galaxy] Background build: " + elapsedText (clock, result.startMs) + "ms ("
                              + juce::String (result.pointCount) + " pts)");
    result.outcome = GalaxyLoadResult::Outcome::loaded;
    result.points = std::move (points);
    result.meta = std::move (meta);
    return result;
}

void logGalaxyLoadShown (const GalaxyLoadResult& result, const GalaxyClock& clock)
{
    juce::Logger::writeToLog ("[Galaxy] Loaded " + juce::String (result.pointCount) + " pts async, total="
                              + elapsedText (clock, result.startMs) + "ms");
}
