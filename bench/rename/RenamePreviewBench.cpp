// What the rename dialog's preview costs for one folder of 100,000 files
// with names that say nothing ("f0.mid" to "f99999.mid"), as after adding
// such a folder: every change of an option builds every row's new name and
// checks the whole plan on the message thread (names used twice, names that
// exist on disk).
//
//   preview_ms    one buildPreviewNames with the card the dialog opens on
//   bare_ms       a bare loop in the same run over the same rows that
//                 joins each row's facts into its new name by hand and puts
//                 the folder and name into a hashed set: the least that
//                 naming and a check for doubles can do
//   ratio         preview_ms / bare_ms
//
// OfferForALargeFolder measures the import's rename offer picking the rows
// with generic names: keepGenericNameRows over the same rows (offer_ms),
// against the same bare loop. It runs on the loading job's thread.
//
// The dialog builds a batch this large on its worker (BatchRenameModel::
// buildPreview: the names, the plan check, the rows as the list draws them
// and the counts); BuildOnTheWorker measures that (worker_ms), and
// MessageThreadPerChange what is left on the message thread for one change
// of a chip (window_ms): the copy of the rows and options the build is
// handed, taking the delivered preview in and the list's copy of its rows.
// Both against the same bare loop in the same run.

#include "analysis/plans/GenericFileNames.h"
#include "analysis/plans/RenameNameBuilder.h"
#include "analysis/plans/RenameOptionsJson.h"
#include "ui/rename/model/BatchRenameModel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <unordered_set>
#include <utility>

namespace
{
constexpr int fileCount = 100000;

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

const RenameInputs& folderOfGenericNames()
{
    static const RenameInputs inputs = [] {
        const juce::String folder ("/home/producer/Music/flat");
        const char* const types[] = { "drums", "bass", "drums;bass", "melody", "chords", "" };
        const char* const keys[] = { "C maj", "A min", "F# min (G maj)", "", "Bb maj" };
        RenameInputs r;
        r.loaded = true;
        auto& names = r.namesByFolder[folder];
        for (int i = 0; i < fileCount; ++i)
        {
            RenameInputs::Row row;
            row.id = i + 1;
            const auto name = "f" + juce::String (i);
            row.path = folder + "/" + name + ".mid";
            row.info.oldName = name;
            row.info.extension = ".mid";
            row.info.types = types[i % 6];
            row.info.key = keys[i % 5];
            row.info.keyUnsure = i % 5 == 2;
            row.info.bpm = i % 7 == 0 ? 0 : 60 + i % 120;
            row.info.bars = 1 + i % 64;
            row.info.folderName = "flat";
            names.add (name + ".mid");
            r.rows.push_back (std::move (row));
        }
        return r;
    }();
    return inputs;
}

double bareMs (const RenameInputs& inputs)
{
    const auto start = std::chrono::steady_clock::now();
    std::unordered_set<juce::String> targets;
    targets.reserve (inputs.rows.size());
    for (const auto& row : inputs.rows)
    {
        const auto& info = row.info;
        auto name = info.types.replaceCharacter (';', '-') + "_" + juce::String (info.bpm) + "BPM_"
                    + info.key.upToFirstOccurrenceOf (" (", false, false).removeCharacters (" ") + "_"
                    + juce::String (info.bars) + "bar" + info.extension;
        targets.insert (row.path.upToLastOccurrenceOf ("/", true, false) + name);
    }
    benchmark::DoNotOptimize (targets.size());
    return msSince (start);
}

// The card the dialog opens on after an import: names from what the files
// hold, numbered.
CorvaneRename::Options importCard()
{
    auto options = CorvaneRename::optionsFromJson (CorvaneRename::prepareGenericNameSettings ({})["smart"]);
    options.numberingEnabled = true;
    return options;
}

/** Times `work` (which returns whether it did its job) against the bare
    loop, once each per iteration, and reports `counter` with both. */
template <typename Work>
void measureAgainstBare (benchmark::State& state, const char* counter, const char* failure, Work&& work)
{
    const auto& inputs = folderOfGenericNames();
    double workMs = 0.0, baselineMs = 0.0;
    for (auto _ : state)
    {
        baselineMs += bareMs (inputs);
        double ms = 0.0;
        if (! work (inputs, ms))
            state.SkipWithError (failure);
        workMs += ms;
        state.SetIterationTime (ms / 1000.0);
    }
    const auto n = (double) state.iterations();
    state.counters[counter] = workMs / n;
    state.counters["bare_ms"] = baselineMs / n;
    state.counters["ratio"] = workMs / baselineMs;
}

void PreviewOfALargeFolder (benchmark::State& state)
{
    const auto options = importCard();
    measureAgainstBare (state, "preview_ms", "the preview did not name every row", [&] (const RenameInputs& inputs, double& ms) {
        const auto start = std::chrono::steady_clock::now();
        const auto preview = CorvaneRename::buildPreviewNames (inputs, options);
        ms = msSince (start);
        return preview.names.size() == inputs.rows.size() && preview.renameCount > 0;
    });
}

void BuildOnTheWorker (benchmark::State& state)
{
    const auto options = importCard();
    measureAgainstBare (state, "worker_ms", "the build did not make every row", [&] (const RenameInputs& inputs, double& ms) {
        const auto start = std::chrono::steady_clock::now();
        const auto built = BatchRenameModel::buildPreview (inputs, options);
        ms = msSince (start);
        return built.rows.size() == inputs.rows.size() && built.preview.renameCount > 0;
    });
}

/** Holds each build until the benchmark runs it outside the timed part,
    and lets it go there as the worker's thread would, with the copy of the
    rows it was given. */
struct SteppedWorker final : BatchRenamePreviewWorker
{
    std::function<void()> build, deliver;
    void run (std::function<void()> b, std::function<void()> d) override
    {
        build = std::move (b);
        deliver = std::move (d);
    }
    void runBuild()
    {
        build();
        build = nullptr;
    }
};

struct NoDelay final : BatchRenameRebuildDelay
{
    void start (int, std::function<void()>) override {}
    void stop() override {}
    bool isPending() const override { return false; }
};

void MessageThreadPerChange (benchmark::State& state)
{
    auto owned = std::make_unique<SteppedWorker>();
    auto* worker = owned.get();
    BatchRenameModel model (0, std::make_unique<NoDelay>(), std::move (owned));
    bool chip = true;
    model.setOptionsSource ([&] {
        auto options = importCard();
        options.useBars = chip;
        return options;
    });
    // As the dialog's list: it copies the rows when they changed.
    std::vector<BatchRenamePreviewRow> listRows;
    int listVersion = -1;
    model.onChanged = [&] {
        if (std::exchange (listVersion, model.getRowsVersion()) != model.getRowsVersion())
            listRows = model.getRows();
    };
    model.setInputs (folderOfGenericNames());
    worker->runBuild();
    worker->deliver();

    measureAgainstBare (state, "window_ms", "the change did not reach the rows", [&] (const RenameInputs& inputs, double& ms) {
        chip = ! chip;
        const auto before = model.getRebuildCount();
        auto start = std::chrono::steady_clock::now();
        model.rebuildPreview();
        ms = msSince (start);
        worker->runBuild();
        start = std::chrono::steady_clock::now();
        worker->deliver();
        ms += msSince (start);
        return model.getRebuildCount() == before + 1 && listRows.size() == inputs.rows.size();
    });
}

void OfferForALargeFolder (benchmark::State& state)
{
    measureAgainstBare (state, "offer_ms", "the offer kept no generic name", [] (const RenameInputs& inputs, double& ms) {
        auto copy = inputs;
        const auto start = std::chrono::steady_clock::now();
        const auto kept = CorvaneRename::keepGenericNameRows (std::move (copy));
        ms = msSince (start);
        return ! kept.rows.empty();
    });
}
} // namespace

BENCHMARK (OfferForALargeFolder)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (PreviewOfALargeFolder)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BuildOnTheWorker)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
// Each change also runs the worker's build (about half a second) outside the
// timed part, so a minimum time of the message thread's few milliseconds
// would take thousands of changes: a fixed number of changes instead.
BENCHMARK (MessageThreadPerChange)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (16);

BENCHMARK_MAIN();
