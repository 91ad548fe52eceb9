// What the Rhythm Transform tool costs when the user selects a drum file with
// the tool open: a 16-bar 4/4 drum loop (channel 10, kick, snare, hats and
// ghost notes, 480 ticks per quarter), from setSource on the showing panel
// until every row is in the list and the last row has painted its preview
// picture, against the rhythm-transform engine run bare for the same rows
// (every style pattern, again with its companions where its family has them,
// and every rework, with the panel's stored options and amounts) on the
// source loaded once, in the same run.
//
// The panel's work is its preview job on the pool's thread (reading the
// source, rendering and writing every row into its session folder below a
// temporary data root, each row's note picture) and the batch it applies on
// the message thread (rows, group headers, layout). Each round touches the
// file's modification time, so the panel sees a changed file and renders a
// new generation, as it does for a newly selected file.
//
// Counters, per round:
//   rows_shown_ms   setSource until the last row is painted
//   job_ms          the preview job alone, run on this thread into a
//                   generation folder of its own (no posting, no rows)
//   bare_ms         runRhythmTransform for every row, files written
//   ratio           rows_shown_ms / bare_ms
//   job_ratio       job_ms / bare_ms

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"
#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "algorithms/rhythm/RhythmTransform.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "platform/files/FileStamps.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>
#include "../support/GuiBenchmarkMain.h"
#include "../support/PumpMessages.h"

namespace
{
using bench::pumpUntil;
using Clock = std::chrono::steady_clock;
constexpr int bars = 16, ticksPerQuarter = 480, drumChannel = 10;

double elapsedMs (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

juce::File benchRoot()
{
    static const auto root = []
    {
        auto dir = juce::File::createTempFile ("corvane-bench-rhythm");
        dir.createDirectory();
        return dir;
    }();
    return root;
}

/** Settings, sessions and the log go below the temporary folder. */
void pointHomeAtTemporaryFolder()
{
    for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
    {
        const auto dir = benchRoot().getChildFile (name);
        dir.createDirectory();
        setenv (name, dir.getFullPathName().toRawUTF8(), 1);
    }
}

void addHit (juce::MidiMessageSequence& track, double tick, int note, int velocity, double length = 60.0)
{
    track.addEvent (juce::MidiMessage::noteOn (drumChannel, note, (juce::uint8) velocity), tick);
    track.addEvent (juce::MidiMessage::noteOff (drumChannel, note), tick + length);
}

/** A rock groove over 16 bars: kick on one and three (with a pickup on the
    "and" of three every other bar), snare on two and four, closed hats on
    every eighth (accented on the beat), an open hat closing each four-bar
    phrase, and quiet snare ghost notes on off sixteenths. */
juce::File writeDrumLoop()
{
    const auto file = benchRoot().getChildFile ("Rock Groove 16 bars.mid");
    constexpr double beat = ticksPerQuarter, sixteenth = beat / 4.0;
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int bar = 0; bar < bars; ++bar)
    {
        const double start = bar * 4 * beat;
        addHit (track, start, 36, 110, 120.0);
        addHit (track, start + 2 * beat, 36, 104, 120.0);
        if (bar % 2 == 1)
            addHit (track, start + 2.5 * beat, 36, 92, 120.0);
        addHit (track, start + beat, 38, 112, 120.0);
        addHit (track, start + 3 * beat, 38, 115, 120.0);
        for (const int ghost : { 3, 7, 10, 14 })
            if ((ghost + bar) % 3 != 0)
                addHit (track, start + ghost * sixteenth, 38, 28 + (ghost + bar) % 12);
        const bool phraseEnd = bar % 4 == 3;
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const bool open = phraseEnd && eighth == 7;
            addHit (track, start + eighth * 2 * sixteenth, open ? 46 : 42, eighth % 2 == 0 ? 96 : 72,
                    open ? 200.0 : 40.0);
        }
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! midi.writeTo (out))
        std::abort();
    return file;
}

CorvaneDatabase::FileRecord recordOf (const juce::File& file)
{
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 1;
    record.filePath = file.getFullPathName();
    record.fileName = file.getFileName();
    record.classification = "drums";
    record.timeSignature = "4/4";
    record.tempo = 120;
    return record;
}

/** One engine request per row the panel lists, with its row key. */
struct BareRow
{
    juce::String key;
    RhythmTransformRequest request;
};

/** The rows the panel asks for, with the options it restores from the same
    settings: every style pattern (and its companions row when the family
    has companions and they are on), then every rework at its amount. */
std::vector<BareRow> bareRows (int channel)
{
    const auto options = restoreRhythmPanelState (CorvaneSettings());
    std::vector<BareRow> rows;
    for (const auto& family : rhythmPatternCatalogues())
        for (const auto& pattern : family.patterns)
        {
            BareRow row;
            row.key = rhythmRowKey (family.id, pattern.id);
            row.request.family = &family;
            row.request.pattern = &pattern;
            row.request.keepGhosts = options.keepGhosts;
            row.request.protectAccents = options.protectAccents;
            row.request.keepSourceBeat = options.keepSource;
            row.request.outputChannel = channel;
            rows.push_back (row);
            if (options.withCompanions && ! family.companions.empty())
            {
                row.key = rhythmRowKey (family.id, pattern.id + ":companions");
                row.request.companions = true;
                row.request.companionsOnly = true;
                rows.push_back (row);
            }
        }
    for (const auto& rework : rhythmTransformCatalogue())
    {
        BareRow row;
        row.key = rhythmRowKey ("rework", rework.id);
        row.request.rework = &rework;
        row.request.keepGhosts = options.keepGhosts;
        row.request.protectAccents = options.protectAccents;
        row.request.amount = rhythmAmountFor (options.amounts, rework);
        row.request.outputChannel = channel;
        rows.push_back (row);
    }
    return rows;
}

/** Runs every row into `folder`; the number of files written. */
int runBare (const RhythmSource& source, const std::vector<BareRow>& rows, const juce::File& folder)
{
    if (! folder.createDirectory())
        std::abort();
    int written = 0;
    for (const auto& row : rows)
    {
        const auto result = runRhythmTransform (source, row.request,
                                                folder.getChildFile (rhythmOutputLabel (row.request) + ".mid"));
        written += result.written ? 1 : 0;
    }
    return written;
}

/** The preview job the panel queues, with specs built as the panel builds
    them, run here; the number of rows written. */
int runJobAlone (const juce::File& sourceFile, const std::vector<BareRow>& rows, const juce::File& folder,
                 int generation)
{
    const auto options = restoreRhythmPanelState (CorvaneSettings());
    std::vector<RowSpec> specs;
    for (const auto& row : rows)
    {
        RowSpec spec;
        spec.familyId = row.key.upToFirstOccurrenceOf ("|", false, false);
        spec.itemId = row.key.fromFirstOccurrenceOf ("|", false, false);
        spec.keepGhosts = row.request.keepGhosts;
        spec.protectAccents = row.request.protectAccents;
        if (row.request.rework != nullptr)
        {
            spec.familyName = "Rework";
            spec.rework = *row.request.rework;
            spec.isRework = true;
            spec.amount = row.request.amount;
        }
        else
        {
            spec.familyName = row.request.family->name;
            spec.family = *row.request.family;
            spec.pattern = *row.request.pattern;
            spec.keepSource = options.keepSource;
            spec.withCompanions = row.request.companions;
            spec.companionsRow = row.request.companionsOnly;
        }
        specs.push_back (std::move (spec));
    }
    const auto request = makePreviewJobRequest (nullptr, generation, 0, sourceFile.getFullPathName(),
                                                options.outputChannel, "drums", folder, std::move (specs),
                                                std::make_shared<RhythmSourceAnalysis>());
    const auto batch = runPreviewJob (request);
    int written = 0;
    for (const auto& row : batch.rows)
        written += row.ok ? 1 : 0;
    return batch.complete ? written : -1;
}

/** Every expected row is listed, its preview file written into the
    panel's session and its picture holding notes. */
bool listMatches (const CorvaneRhythmTransformPanel& panel, const std::vector<BareRow>& rows)
{
    std::set<juce::String> expected;
    for (const auto& row : rows)
        expected.insert (row.key);
    std::set<juce::String> listed;
    for (int i = 0; i < panel.getNumRows(); ++i)
    {
        const auto& model = panel.getRow (i)->getModel();
        const juce::File preview (model.previewPath);
        if (! preview.existsAsFile() || ! preview.isAChildOf (panel.getSessionFolder()) || model.pattern.notes.empty())
            return false;
        listed.insert (model.rowKey());
    }
    return listed == expected;
}

void BM_RhythmRowsShownAgainstBareTransforms (benchmark::State& state)
{
    const auto sourceFile = writeDrumLoop();
    const auto source = loadRhythmSource (sourceFile);
    if (! source.loaded)
    {
        state.SkipWithError ("the drum loop was not read");
        return;
    }
    const auto options = restoreRhythmPanelState (CorvaneSettings());
    const int channel = options.outputChannel > 0 ? options.outputChannel
                                                  : chooseRhythmOutputChannel (source.sequence, "drums", false);
    const auto rows = bareRows (channel);
    const auto bareFolder = benchRoot().getChildFile ("bare");

    RhythmPanelHost host;   // plays, places and saves nothing
    CorvaneRhythmTransformPanel panel (host);
    panel.setSize (640, 800);
    panel.setActive (true);

    const auto touchSource = [&]
    {
        const auto path = sourceFile.getFullPathName();
        if (! corvane::platform::setModificationTimeMs (path, corvane::platform::fileModificationTimeMs (path) + 1000))
            std::abort();
    };
    const auto rowsShown = [&]
    {
        if (! panel.isListShown() || panel.getNumRows() != (int) rows.size())
            return false;
        auto* last = panel.getRow (panel.getNumRows() - 1);
        if (! last->getThumbnail().hasPattern() || last->getWidth() <= 0 || last->getHeight() <= 0)
            return false;
        juce::Image image (juce::Image::ARGB, last->getWidth(), last->getHeight(), true);
        juce::Graphics g (image);
        last->paintEntireComponent (g, false);
        return true;
    };

    // One selection before the rounds: the session clean-up the panel
    // queues when it is built runs first, and the engine's catalogues fill.
    panel.setSource (recordOf (sourceFile));
    if (! pumpUntil (rowsShown) || ! listMatches (panel, rows) || panel.getSourceChannel() != channel)
    {
        state.SkipWithError ("the panel did not list the rows the engine renders");
        return;
    }

    double shownMs = 0.0, jobMs = 0.0, bareMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        touchSource();
        const auto start = Clock::now();
        panel.setSource (recordOf (sourceFile));
        if (! pumpUntil (rowsShown))
        {
            state.SkipWithError ("the rows never showed");
            return;
        }
        shownMs += elapsedMs (start);

        const auto jobFolder = benchRoot().getChildFile ("job").getChildFile (juce::String (rounds));
        const auto jobStart = Clock::now();
        const auto jobRows = runJobAlone (sourceFile, rows, jobFolder, rounds + 1);
        jobMs += elapsedMs (jobStart);

        const auto roundFolder = bareFolder.getChildFile (juce::String (rounds));
        const auto bareStart = Clock::now();
        const auto written = runBare (source, rows, roundFolder);
        bareMs += elapsedMs (bareStart);

        if (written != (int) rows.size() || jobRows != written)
        {
            state.SkipWithError ("the engine did not write every row");
            return;
        }
        ++rounds;
    }
    if (rounds == 0)
        return;
    if (! listMatches (panel, rows))
        state.SkipWithError ("the last list does not hold every row");
    state.counters["rows"] = (double) rows.size();
    state.counters["rows_shown_ms"] = shownMs / rounds;
    state.counters["job_ms"] = jobMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = shownMs / bareMs;
    state.counters["job_ratio"] = jobMs / bareMs;
}
BENCHMARK (BM_RhythmRowsShownAgainstBareTransforms)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

int main (int argc, char** argv)
{
    pointHomeAtTemporaryFolder();
    const auto result = corvane::bench::runGuiBenchmarks (argc, argv, [] { CorvaneLog::ensureLogger(); });
    benchRoot().deleteRecursively();
    return result;
}
