#pragma once

// StackGridSnapshot: the grid's copy of everything it shows of the stack,
// taken whole, once per refresh (MidiStackGridHost::takeSnapshot). Painting
// reads only this copy and the playback picture of the repaint, so a repaint
// never takes the processor's stack lock per cell and the audio thread never
// waits on one.

#include "analysis/harmony/KeyShiftSettings.h"
#include "foundation/userdata/MidiStackModel.h"
#include "midistack/StackKeyFit.h"
#include "midistack/engine/StackFollowRecords.h"
#include "ui/midistack/targets/StackReceiverEntry.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

/** One row of the grid as the grid shows it. */
struct StackGridRowState
{
    juce::String label;
    int channel = 0;
    int instrument = 0;         // General MIDI program, -2 the drum kit
    bool muted = false;
    bool soloed = false;
    bool silenced = false;      // muted, or another row is soloed
    int activeVariation = 0;
    int playingColumn = -1;     // the column whose clip the row's output slot holds
    bool slotFlag = false;      // a launch waits (its own flag), else the slot is active
    bool switchPending = false; // a launch waits while the slot is active
    int pendingLaunchKind = 0;  // 1 a cell or follow step, 2 a column, 3 all rows
    int pendingColumn = -1;
    bool onSynth = false;       // explicitly routed to the internal synthesiser
};

struct StackGridSnapshot
{
    static constexpr int numCells = 16;

    std::array<MidiStack::Cell, numCells> cells;   // row-major
    std::array<bool, numCells> cellPlaying {};     // in its row's slot and the row not silenced
    std::array<CellKeyShiftInfo, numCells> cellKeyShift;
    std::array<StackGridRowState, 4> rows;
    int sceneColumn = -1;
    bool columnScenePlaying = false;
    juce::String masterKey;
    double masterTempo = 0.0;

    juce::String setName;
    bool setDirty = false;
    bool hasLoadedCells = false;
    int auditionOutputTarget = 0;
    StackFollowStatus follow;
    std::map<juce::String, int> receiverRouting;   // Receiver uuid -> row
    std::vector<StackReceiverEntry> liveReceivers;       // in registry order
    KeyShiftSettings keyShift;
    bool chordFitEnabled = false;
    int keyFitAnchorRow = -1;
    bool pluginBuild = false;   // false in the standalone program: no Track target

    const MidiStack::Cell& cell (int row, int column) const;
    /** The Receiver routed to the row (the first routing entry naming it), else "". */
    juce::String rowReceiverUuid (int row) const;
    /** Routed to the synthesiser; in the standalone program also any row without a Receiver. */
    bool rowUsesSynth (int row) const;
    bool rowIsEmpty (int row) const;
    bool isReceiverLive (const juce::String& uuid) const;
};

/** The pattern-cache key of a cell: its library id when above 0, else minus
    the absolute 64-bit hash of its path (-1 when the hash is 0), so a file
    without a library id never collides with one. */
juce::int64 cellPatternKey (const MidiStack::Cell& cell);

/** A row's clip on the stack clock, read once per repaint. */
struct GridRowPlayback
{
    bool active = false;
    double launchBeat = 0.0;
    double lengthBeats = 0.0;
    double originBeat = 0.0;
    bool internalClock = false;
};

struct GridPlaybackPicture
{
    std::array<GridRowPlayback, 4> rows;
    double clockBeats = 0.0;        // the stack clock in quarter notes
    bool clockInternal = false;     // which clock that is
    double clockBpm = 0.0;          // the tempo the stack plays at; 0 before the first block
};

/** Where in its clip row `row` is now, 0..1; -1 while the row does not
    sound, has no length, has not reached its launch point or runs on the
    other clock. */
double rowPlayFraction (const GridPlaybackPicture& picture, int row);
