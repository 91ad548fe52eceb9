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
struct FakeLearnAdapter final : GridLearnAdapter
{
    GridLearnState state;
    std::map<std::tuple<int, int, int>, juce::String> labels;
    int listeners = 0;

    GridLearnState copyLearnState() override { return state; }
    juce::String getMappingLabel (int action, int row, int column) override
    {
        const auto it = labels.find ({ action, row, column });
        return it != labels.end() ? it->second : juce::String();
    }
    bool isLedOutputOpen() override { return false; }
    void refreshLedFeedback() override {}
    void addListener (const void*, std::function<void()>, std::function<void()>) override { ++listeners; }
    void removeListener (const void*) override { --listeners; }
};

struct FakeGridHost final : MidiStackGridHost
{
    StackGridSnapshot snapshot;
    GridPlaybackPicture playback;
    GridLearnAdapter* learn = nullptr;
    bool followRunning = false;
    int snapshotsTaken = 0;
    std::vector<juce::String> commands;

    StackGridSnapshot takeSnapshot() override
    {
        ++snapshotsTaken;
        return snapshot;
    }
    GridPlaybackPicture readPlayback() override { return playback; }
    bool canUndoStackGridChange() override { return false; }

    void playStackCell (int r, int c) override { commands.push_back ("play " + juce::String (r) + "," + juce::String (c)); }
    void playStackColumn (int c) override { commands.push_back ("column " + juce::String (c)); }
    void playStackAll() override { commands.push_back ("all"); }
    void stopStack() override { commands.push_back ("stop"); }
    void stopStackRow (int r) override { commands.push_back ("stop row " + juce::String (r)); }
    void clearStackCell (int, int) override {}
    void clearStackRow (int) override {}
    void clearAllStackCells() override {}
    void backupStackGridForUndo() override {}
    bool undoStackGridChange() override { return false; }
    bool moveStackCell (int, int, int, int, bool) override { return false; }
    bool loadFileIntoStackCell (int, int, const juce::File&, juce::int64, double, double) override { return false; }
    void showStackCellSuggestion (int, int, const StackCellSuggestion&) override {}
    void nudgeStackCellOctave (int, int, int) override {}
    void setStackCellKeyShiftEnabled (int, int, bool) override {}
    void setStackRowMuted (int, bool) override {}
    void setStackRowSoloed (int, bool) override {}
    void setStackChordFitEnabled (bool) override {}
    void setStackFollowEnabled (bool) override {}
    void setStackFollowMode (int) override {}
    void setStackFollowPeriodBars (int) override {}
    bool setStackRowReceiver (int, const juce::String&) override { return false; }
    bool setStackRowToSynth (int) override { return false; }
    void stopAudition() override {}
    void sendPanic() override { commands.push_back ("panic"); }
    bool isFollowPeriodRunning() override { return followRunning; }
    GridLearnAdapter* getLearnAdapter() override { return learn; }
};

struct FakePatternSource final : GridPatternSource
{
    std::map<juce::int64, std::shared_ptr<const NotePattern>> ready;
    std::set<juce::int64> loading;
    std::vector<std::pair<juce::int64, juce::String>> requests;
    int generation = 0;

    void request (juce::int64 key, const juce::String& path, juce::int64) override { requests.push_back ({ key, path }); }
    std::shared_ptr<const NotePattern> getReady (juce::int64 key) const override
    {
        const auto it = ready.find (key);
        return it != ready.end() ? it->second : nullptr;
    }
    bool isLoading (juce::int64 key) const override { return loading.count (key) != 0; }
    int getGeneration() const override { return generation; }
};

/** A loaded cell of a library file. */
inline MidiStack::Cell loadedCell (juce::int64 dbId, const juce::String& path)
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.dbId = dbId;
    cell.filePath = path;
    return cell;
}

/** Notes spread over two bars and an octave. */
inline std::shared_ptr<const NotePattern> somePattern()
{
    auto p = std::make_shared<NotePattern>();
    for (int i = 0; i < 8; ++i)
        p->notes.push_back ({ i * 1.0, 0.9, 48 + (i * 5) % 13, 100, 0 });
    p->lowestNote = 48;
    p->highestNote = 60;
    p->lengthBeats = 8.0;
    return p;
}
} // namespace grid_fakes
