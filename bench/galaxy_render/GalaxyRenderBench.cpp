// Cost of the Galaxy map's drawing with 100,000 files spread uniformly over
// the layout, at zoom 1 (every file in view: dense 2 × 2 dots) and zoom 8
// (about a sixtieth of them in view, drawn as discs), on a 1200 × 800 map.
//
// GalaxyLoadJob               the load job on a generated library of 100,000
//                             files with a stored layout: its own connection,
//                             the layout query and every dot's category,
//                             colour and meta (what the window's load pool
//                             runs before the map can show anything)
// GalaxySetPoints             handing the loaded points to the map
//                             (setPoints: what the message thread does
//                             between the load and the first frame), with
//                             the genres of a library and a few files that
//                             share one spot
// GalaxyLayerRebuild/<zoom>   rebuildPointLayer alone
// GalaxyFullPaint/<zoom>      one paint of the whole component (its controls
//                             included) with the layer to be rebuilt
//
// Each reports
//   render_ms      the renderer's time per call
//   fillrect_ms    a bare loop in the same run that fills 100,000 2 × 2
//                  rectangles, one per file at its zoom-1 position, into an
//                  image of the same size through juce::Graphics
//   ratio          render_ms / fillrect_ms
// GalaxyLoadJob also reports
//   statement_ms   the load's statement alone on as many threads as the load
//                  uses, each on a read-only connection of its own over an
//                  equal share of the rows, every column of every row read
//                  and nothing built: what reading the layout from SQLite
//                  costs whatever the load does with it
//   vs_statement   render_ms / statement_ms

#include "ui/galaxy/host/GalaxyPointsLoad.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "platform/UsableCpus.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "../support/GeneratedLibrary.h"
#include "../support/GuiBenchmarkMain.h"

namespace
{
constexpr int mapWidth = 1200;
constexpr int mapHeight = 800;
constexpr int numFiles = 100000;

const std::vector<GalaxyPointData>& files()
{
    static const std::vector<GalaxyPointData> points = [] {
        std::mt19937 random (4711);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::vector<GalaxyPointData> p ((size_t) numFiles);
        for (int i = 0; i < numFiles; ++i)
        {
            auto& f = p[(size_t) i];
            f.fileId = i + 1;
            f.x = unit (random);
            f.y = unit (random);
            f.category = i % 9;
            f.colour = 0xff3498db;
        }
        return p;
    }();
    return points;
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

double fillRectBaselineMs (juce::Image& image)
{
    const auto start = std::chrono::steady_clock::now();
    image.clear (image.getBounds());
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xb23498db));
    const float contentW = (float) mapWidth - 40.0f, contentH = (float) mapHeight - 40.0f;
    for (const auto& f : files())
        g.fillRect ((int) (20.0f + f.x * contentW) - 1, (int) (20.0f + f.y * contentH) - 1, 2, 2);
    return millisecondsSince (start);
}

struct Map
{
    explicit Map (float zoom)
    {
        renderer.setBounds (0, 0, mapWidth, mapHeight);
        renderer.setPoints (files());
        renderer.zoomAbout ({ mapWidth * 0.5f, mapHeight * 0.5f }, zoom);
    }
    GalaxyRenderer renderer;
};

void report (benchmark::State& state, double renderMs, double baselineMs)
{
    const double n = (double) state.iterations();
    state.counters["render_ms"] = renderMs / n;
    state.counters["fillrect_ms"] = baselineMs / n;
    state.counters["ratio"] = renderMs / baselineMs;
}

/** The folder of the generated library, removed when the run ends. */
struct GeneratedFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("corvane-bench-galaxy-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    ~GeneratedFolder() { folder.deleteRecursively(); }
};

/** A generated library of numFiles files whose layout version 1 places every
    file at its point of files(), built once per run. */
juce::File layoutLibrary()
{
    static const GeneratedFolder generated;
    static const juce::File file = [] {
        const auto f = generated.folder.getChildFile ("Corvane_Library.db");
        CorvaneDatabase db;
        if (! db.open (f.getFullPathName()))
            std::abort();
        fillGeneratedLibrary (db, numFiles, 20261219);
        db.withConnection ([] (sqlite3* c) {
            sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (?, 1, ?, ?)", -1, &s,
                                nullptr);
            for (const auto& p : files())
            {
                sqlite3_reset (s);
                sqlite3_bind_int64 (s, 1, p.fileId);
                sqlite3_bind_double (s, 2, p.x);
                sqlite3_bind_double (s, 3, p.y);
                if (sqlite3_step (s) != SQLITE_DONE)
                    std::abort();
            }
            sqlite3_finalize (s);
            const bool ok = sqlite3_exec (c, "INSERT INTO galaxy_layout_meta (layout_version, vector_count, method) "
                                             "VALUES (1, 100000, 'umap')", nullptr, nullptr, nullptr) == SQLITE_OK
                         && sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (! ok)
                std::abort();
        });
        return f;
    }();
    return file;
}

/** The load's statement stepped on `threads` connections of their own, each
    over an equal share of the rowids, every column read. */
double bareStatementMs (const juce::File& library, int threads)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> readers;
    std::atomic<juce::int64> sum { 0 };
    for (int t = 0; t < threads; ++t)
        readers.emplace_back ([&, t] {
            sqlite3* c = nullptr;
            if (sqlite3_open_v2 (library.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 nullptr) != SQLITE_OK)
                std::abort();
            sqlite3_exec (c, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "SELECT gl.file_id, gl.x, gl.y, gl.layout_version, mf.midi_classification, "
                                   "mf.track_count, mf.file_path, mf.key, mf.tempo, mf.rating, gl.earth_x, gl.earth_y, "
                                   "mf.genre, mf.duration FROM galaxy_layout gl LEFT JOIN midi_files mf "
                                   "ON gl.file_id = mf.id WHERE gl.rowid BETWEEN ?1 AND ?2 ORDER BY gl.rowid",
                                -1, &s, nullptr);
            sqlite3_bind_int64 (s, 1, 1 + (juce::int64) numFiles * t / threads);
            sqlite3_bind_int64 (s, 2, (juce::int64) numFiles * (t + 1) / threads);
            juce::int64 seen = 0;
            while (sqlite3_step (s) == SQLITE_ROW)
            {
                seen += sqlite3_column_int64 (s, 0) + sqlite3_column_int64 (s, 3) + sqlite3_column_int (s, 5)
                      + sqlite3_column_int (s, 8) + sqlite3_column_int (s, 9);
                seen += (juce::int64) (sqlite3_column_double (s, 1) + sqlite3_column_double (s, 2)
                                       + sqlite3_column_double (s, 10) + sqlite3_column_double (s, 11)
                                       + sqlite3_column_double (s, 13));
                for (const int text : { 4, 6, 7, 12 })
                    if (const auto* bytes = sqlite3_column_text (s, text))
                        seen += bytes[0] + sqlite3_column_bytes (s, text);
            }
            sqlite3_finalize (s);
            sqlite3_close (c);
            sum += seen;
        });
    for (auto& reader : readers)
        reader.join();
    if (sum.load() == 0)
        std::abort();
    return millisecondsSince (start);
}

void GalaxyLoadJob (benchmark::State& state)
{
    GalaxyLoadRequest request;
    request.libraryPath = layoutLibrary().getFullPathName();
    request.generation = 1;
    juce::Image baseline (juce::Image::ARGB, mapWidth, mapHeight, true, juce::SoftwareImageType());
    // The load's own choice for a layout of this size.
    const int threads = std::min (corvane::platform::usableCpuCount(), 4);
    double renderMs = 0.0, baselineMs = 0.0, statementMs = 0.0;
    for (auto _ : state)
    {
        baselineMs += fillRectBaselineMs (baseline);
        const auto start = std::chrono::steady_clock::now();
        const auto result = loadGalaxyPoints (request);
        const double ms = millisecondsSince (start);
        if (result.pointCount != numFiles)
            state.SkipWithError ("the load did not read every point");
        renderMs += ms;
        state.SetIterationTime (ms / 1000.0);
        statementMs += bareStatementMs (layoutLibrary(), threads);
    }
    report (state, renderMs, baselineMs);
    state.counters["statement_ms"] = statementMs / (double) state.iterations();
    state.counters["vs_statement"] = renderMs / statementMs;
}

void GalaxySetPoints (benchmark::State& state)
{
    auto loaded = files();
    const juce::StringArray genres { "Rock", "Pop;Rock", "Trap", "Hip Hop;Trap", "Techno", "", "Jazz", "Lo-Fi;Jazz" };
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        loaded[i].genres = genres[(int) (i % (size_t) genres.size())];
        if (i % 50 == 1)   // a few copies of a file share its spot
            loaded[i].x = loaded[i - 1].x, loaded[i].y = loaded[i - 1].y;
    }
    GalaxyRenderer renderer;
    renderer.setBounds (0, 0, mapWidth, mapHeight);
    juce::Image baseline (juce::Image::ARGB, mapWidth, mapHeight, true, juce::SoftwareImageType());
    double renderMs = 0.0, baselineMs = 0.0;
    for (auto _ : state)
    {
        baselineMs += fillRectBaselineMs (baseline);
        auto points = loaded;
        const auto start = std::chrono::steady_clock::now();
        renderer.setPoints (std::move (points));
        const double ms = millisecondsSince (start);
        renderMs += ms;
        state.SetIterationTime (ms / 1000.0);
    }
    report (state, renderMs, baselineMs);
}

void GalaxyLayerRebuild (benchmark::State& state)
{
    Map map ((float) state.range (0));
    juce::Image baseline (juce::Image::ARGB, mapWidth, mapHeight, true, juce::SoftwareImageType());
    double renderMs = 0.0, baselineMs = 0.0;
    for (auto _ : state)
    {
        baselineMs += fillRectBaselineMs (baseline);
        const auto start = std::chrono::steady_clock::now();
        map.renderer.markLayerDirty();
        map.renderer.rebuildPointLayer();
        const double ms = millisecondsSince (start);
        renderMs += ms;
        state.SetIterationTime (ms / 1000.0);
    }
    report (state, renderMs, baselineMs);
}

void GalaxyFullPaint (benchmark::State& state)
{
    Map map ((float) state.range (0));
    juce::Image baseline (juce::Image::ARGB, mapWidth, mapHeight, true, juce::SoftwareImageType());
    juce::Image target (juce::Image::ARGB, mapWidth, mapHeight, true, juce::SoftwareImageType());
    double renderMs = 0.0, baselineMs = 0.0;
    for (auto _ : state)
    {
        baselineMs += fillRectBaselineMs (baseline);
        const auto start = std::chrono::steady_clock::now();
        map.renderer.markLayerDirty();
        {
            juce::Graphics g (target);
            map.renderer.paintEntireComponent (g, false);
        }
        const double ms = millisecondsSince (start);
        renderMs += ms;
        state.SetIterationTime (ms / 1000.0);
    }
    report (state, renderMs, baselineMs);
}
} // namespace

BENCHMARK (GalaxyLoadJob)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (GalaxySetPoints)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (GalaxyLayerRebuild)->Arg (1)->Arg (8)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (GalaxyFullPaint)->Arg (1)->Arg (8)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (1.0);

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
