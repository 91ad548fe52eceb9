// What moving the selection costs until the inspector shows the new file:
// 200 consecutive Down keys in the file list of a library of files with
// 10,000 notes each, every key followed by the inspector painted once its
// note picture is there (the file is read in the background), against the
// bare NoteThumbnailComponent painting the same 10,000-note pattern at the
// same size in the same run. Counters give milliseconds per key and per
// bare paint and the ratio.

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include "../support/BenchHome.h"
#include "../support/GuiBenchmarkMain.h"
#include "../support/PumpMessages.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

namespace
{
using bench::pumpUntil;
using Clock = std::chrono::steady_clock;
// Starting from row 0, 200 Down keys end on row 200, so the library needs 201 files for each key
// to land on a file not yet visited in that round.
constexpr int keys = 200, files = keys + 1, notesPerFile = 10000;

double elapsedMs (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Must run before anything asks for the app data root, since the library, its MIDI folder and the
// settings are all created during the benchmark.
void pointHomeAtTemporaryFolder()
{
    bench::pointHomeAtTemporaryFolder ("corvane-bench-home");
}

/** A type-1 file of 10,000 notes over 16 channels' worth of pitches. */
void writeDenseMidiFile (const juce::File& file)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < notesPerFile; ++i)
    {
        // At 96 ticks per quarter note, 24 ticks are a sixteenth, and the 20-tick length leaves a
        // 4-tick gap before the next note.
        const double tick = i * 24.0;
        // Pitches stay within 36 to 83. As 7 and 48 share no factor, all 48 pitches occur before
        // one repeats: i = 6 gives 78, i = 7 gives 49 % 48 = 1 and so 37. A pitch therefore never
        // overlaps itself, and each note-off has one note-on to match.
        const int pitch = 36 + (i * 7) % 48;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), tick);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), tick + 20.0);
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    // The stream is a local, so it is flushed and closed on return, before fillLibrary copies the
    // file.
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! midi.writeTo (out))
        std::abort();
}

/** The library: `files` copies of the dense file in one watched folder. */
juce::File fillLibrary()
{
    const auto folder = getAppDataRoot().getSiblingFile ("bench-midi");
    folder.createDirectory();
    const auto original = folder.getChildFile ("dense.mid");
    writeDenseMidiFile (original);

    CorvaneDatabase db;
    if (! db.open (getLibraryDatabaseFile (getAppDataRoot()).getFullPathName()))
        std::abort();
    db.withConnection ([&] (sqlite3* c) {
        // One transaction holds all 202 inserts; otherwise SQLite would commit each one
        // separately.
        sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
        // Doubling single quotes keeps a path that contains one inside its SQL literal. The folder
        // gets id 1, which the file rows below refer to.
        auto sql = "INSERT INTO watched_folders (id, folder_path, display_name, date_added, display_order) VALUES (1, '"
                 + folder.getFullPathName().replace ("'", "''") + "', 'bench', 0, 1)";
        sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr);
        for (int i = 0; i < files; ++i)
        {
            // Padding to three digits makes name order equal id order: "take 000.mid" has id 1 and
            // "take 200.mid" has id 201. The benchmark relies on row r showing id r + 1.
            const auto name = "take " + juce::String (i).paddedLeft ('0', 3) + ".mid";
            const auto copy = folder.getChildFile (name);
            original.copyFileTo (copy);
            sql = "INSERT INTO midi_files (id, file_name, file_path, watched_folder_id, date_added, genre, time_signature, "
                  "key, tempo, duration, note_count, last_modified) VALUES ("
                + juce::String (i + 1) + ", '" + name + "', '" + copy.getFullPathName().replace ("'", "''")
                + "', 1, 0, '', '4/4', 'C', 120, 100, " + juce::String (notesPerFile) + ", "
                + juce::String (copy.getLastModificationTime().toMilliseconds()) + ")";
            if (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr) != SQLITE_OK)
                std::abort();
        }
        sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr);
    });
    return original;
}

void BM_SelectionToInspectorPainted (benchmark::State& state)
{
    const auto denseFile = fillLibrary();
    {
        // The settings object lives in its own scope, so it is gone before the processor is
        // created. File id 1 is the first file of the library.
        CorvaneSettings settings;
        BrowseSettings::setAutoPlayEnabled (settings, false);
        BrowseSettings::setLastBrowseFileId (settings, 1);
    }
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->library().initLibraryDatabase();
    auto editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    editor->setSize (1400, 900);
    auto& inspector = editor->inspector().getInspector();
    auto& table = editor->table().getFileTable();
    // Loading needs the message loop, so messages are pumped until all 201 rows are listed and the
    // inspector has shown a file.
    if (! pumpUntil ([&] { return table.getNumRows() == files && inspector.hasShownFile(); }))
    {
        state.SkipWithError ("the library did not load");
        return;
    }

    // The baseline paints the pattern the inspector shows, at its picture's size.
    auto& cache = editor->table().getNoteCache();
    cache.request (inspector.getFile().id, inspector.getFile().filePath, inspector.getFile().lastModified);
    // The result of this wait is not tested here, because a pattern that never arrives shows up as
    // null just below.
    pumpUntil ([&] { return cache.getReady (inspector.getFile().id) != nullptr; });
    const auto pattern = cache.getReady (inspector.getFile().id);
    if (pattern == nullptr || (int) pattern->notes.size() != notesPerFile)
    {
        state.SkipWithError ("the dense file was not read");
        return;
    }
    NoteThumbnailComponent bare;
    bare.setGutterWidth (60);
    bare.setShowKeyboard (true);
    bare.enableBarGrid();
    bare.setBounds (inspector.thumbnail.getBounds().isEmpty() ? juce::Rectangle<int> (0, 0, 180, 120)
                                                              : inspector.thumbnail.getBounds());

    double selectMs = 0.0, bareMs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        // Each round goes back to the first row before the clock starts, so the return trip is not
        // counted.
        table.selectRow (0);
        pumpUntil ([&] { return inspector.getFile().id == table.getSelectedRow() + 1; });

        auto start = Clock::now();
        for (int k = 0; k < keys; ++k)
        {
            table.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            // The wait is part of the measured time, so the background read of the file counts
            // towards the cost of a key.
            pumpUntil ([&] { return inspector.thumbnail.hasPattern(); });
            juce::Image image (juce::Image::ARGB, inspector.getWidth(), inspector.getHeight(), true);
            juce::Graphics g (image);
            inspector.paintEntireComponent (g, false);
        }
        selectMs += elapsedMs (start);

        start = Clock::now();
        for (int k = 0; k < keys; ++k)
        {
            // The shared pointer held above keeps the pattern alive while the component is given
            // the raw one. Image creation is timed here as in the loop above.
            bare.setPattern (pattern.get());
            juce::Image image (juce::Image::ARGB, bare.getWidth(), bare.getHeight(), true);
            juce::Graphics g (image);
            bare.paintEntireComponent (g, false);
        }
        bareMs += elapsedMs (start);
        ++rounds;
    }
    // Row 0 plus 200 keys is row 200, which holds id 201; any other id means some keys were lost.
    if (inspector.getFile().id != keys + 1)
        state.SkipWithError ("the Down keys did not reach the last file");
    // Three rounds of 200 keys divide the total by 600. The ratio needs no divisor, as both loops
    // run equally often.
    state.counters["select_to_painted_ms"] = selectMs / (rounds * keys);
    state.counters["bare_paint_ms"] = bareMs / (rounds * keys);
    state.counters["ratio"] = selectMs / bareMs;
    // The editor was built on a reference to the processor, so it has to go first.
    editor.reset();
    processor.reset();
}
BENCHMARK (BM_SelectionToInspectorPainted)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

int main (int argc, char** argv)
{
    pointHomeAtTemporaryFolder();
    return corvane::bench::runGuiBenchmarks (argc, argv, [] { CorvaneLog::ensureLogger(); });
}
