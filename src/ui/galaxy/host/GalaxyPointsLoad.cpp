#include "GalaxyPointsLoad.h"

#include "GalaxyPointCategory.h"
#include "analysis/layout/ParallelChunks.h"
#include "library/database/CorvaneDatabase.h"
#include "platform/UsableCpus.h"
#include "platform/Utf8View.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace
{
juce::String elapsedText (const GalaxyClock& clock, double startMs)
{
    return juce::String (juce::roundToInt (clock() - startMs));
}

GalaxyPointData makePoint (const CorvaneDatabase::GalaxyLayoutPoint& row, std::string_view pathUtf8,
                           GalaxyCategoryClassifier& classifier)
{
    const auto style = classifier.styleOf (row.classification, row.trackCount, pathUtf8, row.duration, row.tempo);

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
    auto paths = db.getEnabledDrumFolderPaths();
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

namespace
{
using RowidRange = std::pair<juce::int64, juce::int64>;

// The points and the meta rows of one part of the layout, with each row's
// version.
struct BuiltPart
{
    std::vector<GalaxyPointData> points;
    GalaxyFileMetaMap::Part metas;
    std::vector<juce::int64> versions;

    void reserve (size_t rows)
    {
        points.reserve (rows);
        metas.reserve (rows);
        versions.reserve (rows);
    }

    // The meta row takes the row's texts: the row is read once.
    void add (CorvaneDatabase::GalaxyLayoutPoint& row, std::string_view pathUtf8, GalaxyCategoryClassifier& classifier)
    {
        points.push_back (makePoint (row, pathUtf8, classifier));
        versions.push_back (row.layoutVersion);
        metas.add (row.fileId, pathUtf8, std::move (row.key), std::move (row.genre), row.tempo,
                   juce::jlimit (0, 5, (int) row.rating));
    }
};

// The reading connections of the helper threads, kept open past the
// reading so that their closing joins the work that follows it.
using Readers = std::vector<std::unique_ptr<CorvaneDatabase>>;

// The parts' points moved into one list in the parts' order and the meta
// table built of their meta rows, with the readers closed alongside: the
// tasks are shared among the threads, the table (the longest task) first,
// and each part's lists are freed by the thread that moved them.
void finishInOrder (std::vector<BuiltPart>& parts, Readers& readers, int numThreads,
                    std::vector<GalaxyPointData>& points, GalaxyFileMetaMap& meta)
{
    std::vector<GalaxyFileMetaMap::Part> metas;
    metas.reserve (parts.size());
    for (auto& part : parts)
        metas.push_back (std::move (part.metas));

    if (parts.size() == 1)
    {
        points = std::move (parts.front().points);
        meta = GalaxyFileMetaMap::fromParts (std::move (metas));
        return;
    }

    std::vector<size_t> starts;
    size_t total = 0;
    for (const auto& part : parts)
    {
        starts.push_back (total);
        total += part.points.size();
    }
    points.resize (total);
    corvane::layout::runInChunks (1 + readers.size() + parts.size(), 1, numThreads, [&] (size_t task, size_t) {
        if (task == 0)
        {
            meta = GalaxyFileMetaMap::fromParts (std::move (metas));
            return;
        }
        if (task <= readers.size())
        {
            readers[task - 1].reset();
            return;
        }
        const auto part = task - 1 - readers.size();
        auto& built = parts[part];
        std::move (built.points.begin(), built.points.end(), points.begin() + (std::ptrdiff_t) starts[part]);
        built = {};
    });
}

// The newest layout read and built in parts, each part a range of the
// table's rowids, each row made into its point and meta row as it is read:
// the parts in order hold the rows of getGalaxyLayoutPoints in its order. A
// few threads take the parts one after another on one statement each, the
// calling thread on the load's own connection and each other on a
// read-only connection of its own, left open in `readers`. The parts are
// small, a few thousand rows each, so that the threads end together: a
// thread that opens its connection later or that the system slows down
// leaves its share to the others. The parts only stand for one reading
// when no other connection committed while they were read (the load's own
// connection tells, by its data version before and after); otherwise, or
// when a connection cannot be opened, nothing is returned (the readers
// closed) and the caller reads the one way.
std::optional<std::vector<BuiltPart>> buildNewestLayoutInParts (CorvaneDatabase& db, const GalaxyLoadRequest& request,
                                                                 RowidRange rowids, const juce::StringArray& drumFolderPrefixes,
                                                                 int numThreads, Readers& readers)
{
    const auto [firstRowid, lastRowid] = rowids;
    const auto before = db.getDataVersion();
    if (lastRowid < firstRowid || before < 0)
        return std::nullopt;

    // The load's connection opened read-write, so its migrations left the
    // schema complete: the parts' connections need not check it again.
    const auto schema = db.getMigratedSchema();
    const auto span = lastRowid - firstRowid + 1;
    const int numParts = (int) std::clamp<juce::int64> (span / 2000, numThreads * 4, numThreads * 64);
    std::vector<BuiltPart> parts ((size_t) numParts);
    std::atomic<int> nextPart { 0 };
    std::atomic<bool> failed { false };
    const auto callingThread = std::this_thread::get_id();
    readers.resize ((size_t) numThreads);
    corvane::layout::runInChunks ((size_t) numThreads, 1, numThreads, [&] (size_t thread, size_t) {
        const bool onCallingThread = std::this_thread::get_id() == callingThread;
        if (! onCallingThread)
        {
            readers[thread] = std::make_unique<CorvaneDatabase>();
            if (! readers[thread]->openReadOnly (request.libraryPath, schema))
            {
                failed = true;
                return;
            }
        }
        GalaxyCategoryClassifier classifier (drumFolderPrefixes);
        BuiltPart* built = nullptr;
        const auto nextRange = [&] (juce::int64& first, juce::int64& last) {
            const int part = nextPart++;
            if (part >= numParts || failed)
                return false;
            first = firstRowid + span * part / numParts;
            last = firstRowid + span * (part + 1) / numParts - 1;
            built = &parts[(size_t) part];
            built->reserve ((size_t) (last - first + 1));
            return true;
        };
        (onCallingThread ? db : *readers[thread]).forEachGalaxyLayoutRowInRowidRanges (nextRange, [&] (CorvaneDatabase::GalaxyLayoutRow& row) {
            built->add (row.point, row.filePath, classifier);
        });
    });
    if (request.partsRead)
        request.partsRead();
    if (failed || db.getDataVersion() != before)
    {
        readers.clear();
        return std::nullopt;
    }

    // Only the highest version present is the layout.
    juce::int64 newest = std::numeric_limits<juce::int64>::min();
    for (const auto& part : parts)
        for (const auto version : part.versions)
            newest = std::max (newest, version);
    for (auto& part : parts)
    {
        if (std::all_of (part.versions.begin(), part.versions.end(), [newest] (auto v) { return v == newest; }))
            continue;
        const auto isNewest = [&part, newest] (size_t i) { return part.versions[i] == newest; };
        size_t kept = 0;
        for (size_t i = 0; i < part.versions.size(); ++i)
            if (isNewest (i))
                part.points[kept++] = std::move (part.points[i]);
        part.points.resize (kept);
        part.metas.keepOnly (isNewest);
        part.versions.assign (kept, newest);
    }
    return parts;
}

// One reading of the newest layout, built row by row with the progress of
// the rows told as it goes.
BuiltPart buildNewestLayoutAtOnce (CorvaneDatabase& db, const juce::StringArray& drumFolderPrefixes,
                                   const GalaxyLoadRequest& request, const GalaxyLoadEvents& events,
                                   const GalaxyClock& clock, double startMs)
{
    auto rows = db.getGalaxyLayoutPoints();
    BuiltPart built;
    if (rows.empty() || ! isGalaxyLoadCurrent (request))
    {
        built.versions.reserve (rows.size());
        for (const auto& row : rows)
            built.versions.push_back (row.layoutVersion);
        return built;
    }

    const int rowCount = (int) rows.size();
    juce::Logger::writeToLog ("[Galaxy] DB query: " + elapsedText (clock, startMs) + "ms (" + juce::String (rowCount) + " rows)");
    if (events.preparing)
        events.preparing (rowCount);

    built.reserve (rows.size());
    GalaxyCategoryClassifier classifier (drumFolderPrefixes);
    const int step = std::max (1, rowCount / 20);
    for (int i = 0; i < rowCount; ++i)
    {
        built.add (rows[(size_t) i], corvane::platform::utf8View (rows[(size_t) i].filePath), classifier);

        if (i > 0 && i % step == 0 && events.progress)
            events.progress ({ (int) ((juce::int64) i * 100 / rowCount), i, rowCount });
    }
    return built;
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
    std::vector<BuiltPart> parts;
    Readers readers;
    const auto rowids = db.getGalaxyLayoutRowidRange();
    const int wanted = request.maxThreads > 0 ? request.maxThreads : std::min (corvane::platform::usableCpuCount(), 4);
    const int threads = rowids.second - rowids.first < 50000 ? 1 : wanted;
    bool builtInParts = false;
    if (threads > 1)
        if (auto built = buildNewestLayoutInParts (db, request, rowids, drumFolderPrefixes, threads, readers))
        {
            parts = std::move (*built);
            builtInParts = true;
        }
    if (! builtInParts)
        parts.push_back (buildNewestLayoutAtOnce (db, drumFolderPrefixes, request, events, clock, result.startMs));

    size_t rowTotal = 0;
    for (const auto& part : parts)
        rowTotal += part.versions.size();
    const juce::int64* firstVersion = nullptr;
    for (const auto& part : parts)
        if (firstVersion == nullptr && ! part.versions.empty())
            firstVersion = &part.versions.front();
    result.layoutVersion = firstVersion == nullptr ? db.getMaxGalaxyLayoutVersion() : *firstVersion;
    result.gridSize = db.getEarthGridSize (result.layoutVersion);

    if (! isGalaxyLoadCurrent (request))
    {
        result.outcome = GalaxyLoadResult::Outcome::stale;
        return result;
    }
    const int rowCount = (int) rowTotal;
    if (builtInParts)
        juce::Logger::writeToLog ("[Galaxy] DB query: " + elapsedText (clock, result.startMs) + "ms ("
                                  + juce::String (rowCount) + " rows)");

    if (rowTotal == 0)
    {
        result.outcome = GalaxyLoadResult::Outcome::empty;
        result.libraryFileCount = db.countAllFiles();
        result.layoutVectorCount = (int) db.getGalaxyLayoutVectorFileIds().size();
        return result;
    }

    auto points = std::make_shared<std::vector<GalaxyPointData>>();
    auto meta = std::make_shared<GalaxyFileMetaMap>();
    if (builtInParts)
    {
        // The rows were built with the parts; their progress is told now.
        if (events.preparing)
            events.preparing (rowCount);
        const int step = std::max (1, rowCount / 20);
        if (events.progress)
            for (int i = step; i < rowCount; i += step)
                events.progress ({ (int) ((juce::int64) i * 100 / rowCount), i, rowCount });
    }

    finishInOrder (parts, readers, threads, *points, *meta);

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
