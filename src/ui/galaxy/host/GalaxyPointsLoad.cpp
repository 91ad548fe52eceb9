#include "GalaxyPointsLoad.h"

#include "GalaxyPointCategory.h"
#include "analysis/layout/ParallelChunks.h"
#include "library/database/CorvaneDatabase.h"
#include "platform/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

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
    const auto style = galaxyCategoryStyleForFile (facts, drumFolderPrefixes);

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

juce::String galaxyDetailText (const juce::String& key, int tempo, const juce::String& genre)
{
    // Written into one buffer: the map's load makes one for every file.
    std::string text;
    const auto add = [&text] (const char* item, size_t bytes) {
        if (bytes == 0)
            return;
        if (! text.empty())
            text += " | ";
        text.append (item, bytes);
    };
    add (key.toRawUTF8(), key.getNumBytesAsUTF8());
    if (tempo > 0)
    {
        const auto bpm = std::to_string (tempo) + " BPM";
        add (bpm.data(), bpm.size());
    }
    add (genre.toRawUTF8(), genre.getNumBytesAsUTF8());
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String galaxyFileNameOf (const juce::String& filePath)
{
    return filePath.fromLastOccurrenceOf ("/", false, false);
}

GalaxyStackMemberMeta makeGalaxyStackMemberMeta (const juce::String& filePath, const juce::String& key,
                                                 int tempo, const juce::String& genre, int rating)
{
    GalaxyStackMemberMeta meta;
    meta.name = galaxyFileNameOf (filePath);
    meta.detail = galaxyDetailText (key, tempo, genre);
    meta.path = filePath;
    meta.rating = juce::jlimit (0, 5, rating);
    return meta;
}

namespace
{
using LayoutRows = std::vector<CorvaneDatabase::GalaxyLayoutPoint>;

GalaxyStackMemberMeta metaOfRow (const CorvaneDatabase::GalaxyLayoutPoint& row)
{
    GalaxyStackMemberMeta meta;
    meta.name = galaxyFileNameOf (row.filePath);
    meta.detail = galaxyDetailText (row.key, row.tempo, row.genre);
    meta.path = row.filePath;
    meta.rating = juce::jlimit (0, 5, (int) row.rating);
    return meta;
}

// The newest layout read in parts, each part a range of the table's rowids
// on a read-only connection of its own, on a thread of its own: the parts in
// order hold the rows of getGalaxyLayoutPoints in its order. The parts only
// stand for one reading when no other connection committed while they were
// read (the load's own connection tells, by its data version before and
// after); otherwise, or when a connection cannot be opened, nothing is
// returned and the caller reads the one way.
std::optional<std::vector<LayoutRows>> readNewestLayoutInParts (CorvaneDatabase& db, const GalaxyLoadRequest& request,
                                                                 int numParts)
{
    const auto [firstRowid, lastRowid] = db.getGalaxyLayoutRowidRange();
    const auto before = db.getDataVersion();
    if (lastRowid < firstRowid || before < 0)
        return std::nullopt;

    // The load's connection opened read-write, so its migrations left the
    // schema complete: the parts' connections need not check it again.
    const auto schema = db.getMigratedSchema();
    std::vector<LayoutRows> parts ((size_t) numParts);
    std::atomic<bool> failed { false };
    const auto span = lastRowid - firstRowid + 1;
    corvane::layout::runInChunks ((size_t) numParts, 1, numParts, [&] (size_t part, size_t) {
        const auto first = firstRowid + span * (juce::int64) part / numParts;
        const auto last = firstRowid + span * (juce::int64) (part + 1) / numParts - 1;
        CorvaneDatabase partDb;
        if (! partDb.openReadOnly (request.libraryPath, schema))
        {
            failed = true;
            return;
        }
        parts[part] = partDb.getGalaxyLayoutPointsInRowidRange (first, last);
    });
    if (request.partsRead)
        request.partsRead();
    if (failed || db.getDataVersion() != before)
        return std::nullopt;

    // Only the highest version present is the layout.
    juce::int64 newest = std::numeric_limits<juce::int64>::min();
    for (const auto& part : parts)
        for (const auto& row : part)
            newest = std::max (newest, row.layoutVersion);
    for (auto& part : parts)
        part.erase (std::remove_if (part.begin(), part.end(), [newest] (const auto& row) { return row.layoutVersion != newest; }),
                    part.end());
    return parts;
}
} // namespace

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

    // A large layout is read and built in parts on a few threads (the row
    // order and every point and meta stay those of one reading), a small
    // one at once.
    std::vector<LayoutRows> parts;
    const auto [firstRowid, lastRowid] = db.getGalaxyLayoutRowidRange();
    const int wanted = request.maxThreads > 0 ? request.maxThreads : std::min (corvane::platform::usableCpuCount(), 4);
    const int threads = lastRowid - firstRowid < 50000 ? 1 : wanted;
    if (threads > 1)
        if (auto read = readNewestLayoutInParts (db, request, threads))
            parts = std::move (*read);
    if (parts.empty())
        parts.push_back (db.getGalaxyLayoutPoints());

    size_t rowTotal = 0;
    for (const auto& part : parts)
        rowTotal += part.size();
    const CorvaneDatabase::GalaxyLayoutPoint* firstRow = nullptr;
    for (const auto& part : parts)
        if (firstRow == nullptr && ! part.empty())
            firstRow = &part.front();
    result.layoutVersion = firstRow == nullptr ? db.getMaxGalaxyLayoutVersion() : firstRow->layoutVersion;
    result.gridSize = db.getEarthGridSize (result.layoutVersion);

    if (! isGalaxyLoadCurrent (request))
    {
        result.outcome = GalaxyLoadResult::Outcome::stale;
        return result;
    }
    const int rowCount = (int) rowTotal;
    juce::Logger::writeToLog ("[Galaxy] DB query: " + elapsedText (clock, result.startMs) + "ms ("
                              + juce::String (rowCount) + " rows)");

    if (rowTotal == 0)
    {
        result.outcome = GalaxyLoadResult::Outcome::empty;
        return result;
    }

    if (events.preparing)
        events.preparing (rowCount);

    auto points = std::make_shared<std::vector<GalaxyPointData>>();
    auto meta = std::make_shared<GalaxyFileMetaMap>();
    points->reserve (rowTotal);
    meta->reserve (rowTotal);
    const int step = std::max (1, rowCount / 20);

    if (parts.size() == 1)
    {
        const auto& rows = parts.front();
        for (int i = 0; i < rowCount; ++i)
        {
            const auto& row = rows[(size_t) i];
            points->push_back (makePoint (row, drumFolderPrefixes));
            (*meta)[row.fileId] = metaOfRow (row);

            if (i > 0 && i % step == 0 && events.progress)
                events.progress ({ (int) ((juce::int64) i * 100 / rowCount), i, rowCount });
        }
    }
    else
    {
        // Each part's points and metas on its own thread, then joined in the
        // parts' order (a later row of a file wins, as in one pass). The
        // progress of the rows is told once they are all built.
        std::vector<std::vector<GalaxyPointData>> partPoints (parts.size());
        std::vector<std::vector<GalaxyStackMemberMeta>> partMetas (parts.size());
        corvane::layout::runInChunks (parts.size(), 1, (int) parts.size(), [&] (size_t part, size_t) {
            const auto& rows = parts[part];
            partPoints[part].reserve (rows.size());
            partMetas[part].reserve (rows.size());
            for (const auto& row : rows)
            {
                partPoints[part].push_back (makePoint (row, drumFolderPrefixes));
                partMetas[part].push_back (metaOfRow (row));
            }
        });
        for (size_t part = 0; part < parts.size(); ++part)
        {
            std::move (partPoints[part].begin(), partPoints[part].end(), std::back_inserter (*points));
            for (size_t i = 0; i < parts[part].size(); ++i)
                (*meta)[parts[part][i].fileId] = std::move (partMetas[part][i]);
        }
        if (events.progress)
            for (int i = step; i < rowCount; i += step)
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
