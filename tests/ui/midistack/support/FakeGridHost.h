/*
 * Lets a test build a grid without a processor, a learn store or a pattern loader. Reads return
 * public fields, and commands append a line of text in call order; some of them also change the
 * state, so that a later read shows their effect. The grid gets the learn adapter through the
 * host, while the pattern source is handed to it separately. Cells lie row by row in the snapshot,
 * so (r, c) is index r * 4 + c. A cell and its pattern are tied together by the same id, which
 * loadedCell writes and FakePatternSource looks up.
 */
#pragma once

// Fakes for the MidiStack grid's tests: a host that hands out a snapshot the
// test writes and records the commands, a pattern source with patterns the
// test puts in, and a learn adapter whose state the test sets.

#include "ui/midistack/grid/MidiStackGridHost.h"

#include <map>
#include <set>
#include <vector>

namespace grid_fakes
{
// Never calls back: a test that changes `state` has to make the grid read it again by itself.
struct FakeLearnAdapter final : GridLearnAdapter
{
    GridLearnState state;
    // Keyed by action, row and column.
    std::map<std::tuple<int, int, int>, juce::String> labels;
    // Additions minus removals, so 0 again once they balance. It counts calls, not owners: adding
    // the same owner twice gives 2.
    int listeners = 0;

    GridLearnState copyLearnState() override { return state; }
    juce::String getMappingLabel (int action, int row, int column) override
    {
        // find() instead of [], which would insert an empty label for every target asked about.
        const auto it = labels.find ({ action, row, column });
        return it != labels.end() ? it->second : juce::String();
    }
    bool isLedOutputOpen() override { return false; }
    void refreshLedFeedback() override {}
    // Both callbacks are dropped; only the count remains.
    void addListener (const void*, std::function<void()>, std::function<void()>) override { ++listeners; }
    void removeListener (const void*) override { --listeners; }

    // The learn commands are written to `calls` ("learn 0,1,2", "cancel", ...)
    // and change `state` as the adapter would.
    std::vector<juce::String> calls;
    static juce::String target (int a, int r, int c) { return juce::String (a) + "," + juce::String (r) + "," + juce::String (c); }
    void setLearnMode (bool on) override
    {
        calls.push_back (on ? "mode on" : "mode off");
        state.learnMode = on;
        // Leaving learn mode disarms, while entering it arms nothing that was not armed before.
        state.armed = state.armed && on;
    }
    void startLearn (int a, int r, int c) override
    {
        calls.push_back ("learn " + target (a, r, c));
        // The new target replaces an earlier one, and learn mode stays as it was. Starting to
        // learn does not switch it on.
        state = { state.learnMode, true, a, r, c };
    }
    void cancelArmedLearn() override
    {
        calls.push_back ("cancel");
        // Action, row and column keep their last values, so `armed` alone tells whether they mean
        // anything.
        state.armed = false;
    }
    void removeMappingsFor (int a, int r, int c) override
    {
        calls.push_back ("remove " + target (a, r, c));
        // Erasing a target without a label does nothing, but the call is recorded all the same.
        labels.erase ({ a, r, c });
    }
    void saveMappings() override { calls.push_back ("save"); }
};

/** The grid's host over a snapshot the test writes: every read answers from
    it, every command is written to `commands` as text ("play 0,1", ...). */
struct FakeGridHost final : MidiStackGridHost
{
    StackGridSnapshot snapshot;
    GridPlaybackPicture playback;
    // Not owned. Null until a test sets it, which gives a host without a learn adapter.
    GridLearnAdapter* learn = nullptr;
    bool followRunning = false;
    bool canUndo = false;
    SoundBlock silent;   // what whyLaunchWouldBeSilent answers
    bool undoRestores = true;   // what undoStackGridChange answers while canUndo is set
    // What renderStackCellDragFile returns; empty until a test sets it.
    juce::String dragFilePath;
    // Grows with each takeSnapshot(), so a test can tell whether the grid has read the host again.
    int snapshotsTaken = 0;
    // In call order. Plain reads such as takeSnapshot() and readPlayback() leave no entry.
    std::vector<juce::String> commands;
    /** The cell commands (loads, suggestions, clears) also change `snapshot`
        as the processor would: a load or a suggestion of a path that names
        no file is refused. */
    bool applyCellCommands = false;
    /** With applyCellCommands, a file from outside loads like a library file (else it is refused). */
    bool outsideLoads = false;

    void record (const juce::String& command) { commands.push_back (command); }
    static juce::String cell (int r, int c) { return juce::String (r) + "," + juce::String (c); }

    StackGridSnapshot takeSnapshot() override
    {
        ++snapshotsTaken;
        return snapshot;
    }
    GridPlaybackPicture readPlayback() override { return playback; }
    bool canUndoStackGridChange() override { return canUndo; }
    SoundBlock whyLaunchWouldBeSilent() override { return silent; }

    void playStackCell (int r, int c) override { record ("play " + cell (r, c)); }
    void playStackColumn (int c) override { record ("column " + juce::String (c)); }
    void playStackAll() override { record ("all"); }
    void stopStack() override { record ("stop"); }
    void stopStackRow (int r) override { record ("stop row " + juce::String (r)); }
    void stopStackColumn (int c) override { record ("stop column " + juce::String (c)); }
    void clearStackCell (int r, int c) override
    {
        record ("clear " + cell (r, c));
        // Empties the one cell only. The snapshot's other fields, hasLoadedCells among them, stay
        // as the test wrote them.
        if (applyCellCommands)
            snapshot.cells[(size_t) (r * 4 + c)] = {};
    }
    // Only recorded, even with applyCellCommands. The same holds for clearing everything and for
    // clearing a column.
    void clearStackRow (int r) override { record ("clear row " + juce::String (r)); }
    void clearAllStackCells() override { record ("clear all"); }
    void backupStackGridForUndo() override { record ("backup"); }
    bool undoStackGridChange() override
    {
        record ("undo");
        // Needs both flags. The answer is all there is: the snapshot is not put back.
        return canUndo && undoRestores;
    }
    bool moveStackCell (int fr, int fc, int tr, int tc, bool copyOnly) override
    {
        // Source first, then target: "swap 0,1 2,3". It reports success, but the cells in the
        // snapshot stay where they are.
        record ((copyOnly ? "copy " : "swap ") + cell (fr, fc) + " " + cell (tr, tc));
        return true;
    }
    bool loadFileIntoStackCell (int r, int c, const juce::File& file, juce::int64 dbId, double loopStart,
                                double loopLength) override
    {
        record ("load " + cell (r, c) + " " + file.getFileName() + " id=" + juce::String (dbId) + " loop="
                + juce::String (loopStart) + "+" + juce::String (loopLength));
        // Recorded before this point, so a refused load is still in `commands`. place() has side
        // effects and must come last: && keeps it from running while applyCellCommands is off.
        return applyCellCommands && place (r, c, 1, file.getFullPathName(), dbId, 0, {});
    }
    bool loadOutsideFileIntoStackCell (int r, int c, const juce::File& file) override
    {
        record ("load outside " + cell (r, c) + " " + file.getFileName());
        // Id -1, tempo 0 and no key: unlike a library load, there is nothing to take them from.
        return outsideLoads && applyCellCommands && place (r, c, 1, file.getFullPathName(), -1, 0, {});
    }
    bool loadStackCellFromFile (int r, int c, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key,
                                double loopStart, double loopLength) override
    {
        record ("load library " + cell (r, c) + " " + file.getFileName() + " id=" + juce::String (dbId) + " tempo="
                + juce::String (tempo) + " key=" + key + " loop=" + juce::String (loopStart) + "+"
                + juce::String (loopLength));
        // Tempo and key reach the cell here. The loop's start and length are only recorded.
        return applyCellCommands && place (r, c, 1, file.getFullPathName(), dbId, tempo, key);
    }
    bool loadPathIntoStackCell (int r, int c, const juce::File& file, int tempo, const juce::String& key, double loopStart,
                                double loopLength) override
    {
        record ("load path " + cell (r, c) + " " + file.getFileName() + " tempo=" + juce::String (tempo) + " key=" + key
                + " loop=" + juce::String (loopStart) + "+" + juce::String (loopLength));
        // Refused whatever the flags are.
        return false;
    }
    void showStackCellSuggestion (int r, int c, const StackCellSuggestion& s) override
    {
        // Only the part after the last slash is recorded, so the expected text does not depend on
        // the test's folder.
        record ("suggest " + cell (r, c) + " " + s.path.fromLastOccurrenceOf ("/", false, false) + " id="
                + juce::String (s.dbId));
        // State 3 marks a suggestion, where the loads write 1. The result is dropped, so a refused
        // path leaves the cell as it was.
        if (applyCellCommands)
            place (r, c, 3, s.path, s.dbId, s.tempo, s.key);
    }
    // Writes one cell and returns whether it did. The path must name a file on disk, so a test
    // that wants a load accepted needs a real one.
    bool place (int r, int c, int state, const juce::String& path, juce::int64 dbId, int tempo, const juce::String& key)
    {
        // The absolute check comes first, because juce::File asserts when it is built from a
        // relative path.
        if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
            return false;
        // The index is not checked: r and c must both be 0 to 3.
        auto& target = snapshot.cells[(size_t) (r * 4 + c)];
        // Reset first, so that nothing from the earlier cell, such as its tick lengths, survives
        // in the fields not set below.
        target = {};
        target.state = state;
        target.filePath = path;
        target.dbId = dbId;
        target.tempo = tempo;
        target.key = key;
        return true;
    }
    void nudgeStackCellOctave (int r, int c, int delta) override { record ("octave " + cell (r, c) + " " + juce::String (delta)); }
    void setStackCellKeyShiftEnabled (int r, int c, bool on) override { record ("keyshift " + cell (r, c) + " " + juce::String ((int) on)); }
    void setStackRowMuted (int r, bool on) override { record ("mute " + juce::String (r) + " " + juce::String ((int) on)); }
    void setStackRowSoloed (int r, bool on) override { record ("solo " + juce::String (r) + " " + juce::String ((int) on)); }
    void setStackRowInstrument (int r, int program) override { record ("instrument " + juce::String (r) + " " + juce::String (program)); }
    void setStackRowLabel (int r, const juce::String& text) override { record ("label " + juce::String (r) + " " + text); }
    void setStackActiveVariation (int r, int c) override { record ("variation " + cell (r, c)); }
    void setStackKeyFitAnchor (int r) override { record ("anchor " + juce::String (r)); }
    juce::String renderStackCellDragFile (int r, int c) override
    {
        record ("drag file " + cell (r, c));
        return dragFilePath;
    }

    bool isStackChordFitEnabled() override { return snapshot.chordFitEnabled; }
    void setStackChordFitEnabled (bool on) override
    {
        record ("chordfit " + juce::String ((int) on));
        // Written back, so that isStackChordFitEnabled() and the next snapshot agree with the
        // switch.
        snapshot.chordFitEnabled = on;
    }
    KeyShiftSettings getKeyShiftSettings() override { return snapshot.keyShift; }

    StackFollowStatus getStackFollowState() override { return snapshot.follow; }
    // The three follow commands are recorded only; a test that wants a new follow state writes
    // snapshot.follow.
    void setStackFollowEnabled (bool on) override { record ("follow " + juce::String ((int) on)); }
    void setStackFollowMode (int mode) override { record ("follow mode " + juce::String (mode)); }
    void setStackFollowPeriodBars (int bars) override { record ("follow bars " + juce::String (bars)); }

    std::vector<StackReceiverEntry> listAuditionReceivers() override { return snapshot.liveReceivers; }
    std::map<juce::String, int> getReceiverRouting() override { return snapshot.receiverRouting; }
    // A row outside 0 to 3 answers false instead of reading past the array.
    bool isRowInternalSynthFlagSet (int r) override { return r >= 0 && r < 4 && snapshot.rows[(size_t) r].onSynth; }
    bool setStackRowReceiver (int r, const juce::String& uuid) override
    {
        // The routing in the snapshot stays unchanged, although the call reports success.
        record ("receiver " + juce::String (r) + " " + uuid);
        return true;
    }
    bool setStackRowInternalSynth (int r) override
    {
        record ("synth " + juce::String (r));
        return true;
    }
    // No row has a remembered Receiver in this fake.
    juce::String findRememberedRowReceiver (int) override { return {}; }
    void setStackRowChannel (int r, int channel) override { record ("channel " + juce::String (r) + " " + juce::String (channel)); }

    void stopAudition() override { record ("stop audition"); }
    void sendPanic() override { record ("panic"); }
    bool isFollowPeriodRunning() override { return followRunning; }
    GridLearnAdapter* getLearnAdapter() override { return learn; }

    std::map<juce::int64, int> ratings;
    void clearStackColumn (int c) override { record ("clear column " + juce::String (c)); }
    void setStackCellLoopRegion (int r, int c, double start, double length) override
    {
        record ("loop " + cell (r, c) + " " + juce::String (start) + " " + juce::String (length));
    }
    // Counts first, so that an unknown id answers 0 without [] adding it to the map.
    int getFileRating (juce::int64 dbId) override { return ratings.count (dbId) != 0 ? ratings[dbId] : 0; }
};

// Loads nothing: request() only logs, and the test itself moves an id from `loading` to `ready`.
struct FakePatternSource final : NotePatternSource
{
    std::map<juce::int64, std::shared_ptr<const NotePattern>> ready;
    // Independent of `ready`; nothing here keeps an id from being in both.
    std::set<juce::int64> loading;
    std::vector<std::pair<juce::int64, juce::String>> requests;
    // Not raised when `ready` changes, so a test that needs a new generation has to count it up.
    int generation = 0;

    void request (juce::int64 key, const juce::String& path, juce::int64) override { requests.push_back ({ key, path }); }
    std::shared_ptr<const NotePattern> getReady (juce::int64 key) const override
    {
        const auto it = ready.find (key);
        // Null stands for "not ready", whether the id is loading or unknown.
        return it != ready.end() ? it->second : nullptr;
    }
    bool isLoading (juce::int64 key) const override { return loading.count (key) != 0; }
    int getGeneration() const override { return generation; }
};

/** A loaded cell of a library file. */
inline MidiStack::Cell loadedCell (juce::int64 dbId, const juce::String& path)
{
    MidiStack::Cell cell;
    // The same state that place() receives for a load.
    cell.state = 1;
    cell.dbId = dbId;
    cell.filePath = path;
    return cell;
}

/** Notes spread over two bars and an octave. */
inline std::shared_ptr<const NotePattern> somePattern()
{
    auto p = std::make_shared<NotePattern>();
    // One note a beat, each 0.9 long. Steps of 5 modulo 13 give the pitches 48, 53, 58, 50, 55,
    // 60, 52, 57.
    for (int i = 0; i < 8; ++i)
        p->notes.push_back ({ i * 1.0, 0.9, 48 + (i * 5) % 13, 100, 0 });
    // Has to match the pitches above, whose lowest is 48 and highest 60.
    p->lowestNote = 48;
    p->highestNote = 60;
    p->lengthBeats = 8.0;
    return p;
}
} // namespace grid_fakes
