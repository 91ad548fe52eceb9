#pragma once

// The follow mode's run-time state (never saved: the set keeps only whether
// follow is on, its mode and its period) and the status the grid shows.

#include "analysis/plans/MidiStackFollowPlanning.h"
#include "midistack/engine/StackPlayRecords.h"

#include <array>
#include <cstdint>

struct StackFollowState
{
    bool initialised = false;
    double anchorPpq = 0.0;             // where the current period started
    bool internalDomain = false;
    bool waitingForRestart = false;     // until the audio thread restarted the internal clock
    int lastColumn = -1;                // the column the round robin stands on
    double lastNowPpq = -1.0;
    double barLength = 0.0;
    double beatLength = 0.0;
    std::array<bool, 4> excludedRows {};   // stopped by hand: not followed
    bool stepPending = false;
    double pendingBoundary = 0.0;
    int pendingColumn = -1;
    bool planValid = false;
    double planAnchorPpq = 0.0;
    FollowStepPlan plan;
    // Rows a step silenced, with what they played, until the boundary passed.
    std::array<int, 4> silencedColumn { -1, -1, -1, -1 };
    std::array<std::uint64_t, 4> silencedSnapshotId {};
    std::array<StackRowPlayback, 4> silencedPlayback {};
    double silenceBoundary = 0.0;
};

struct StackFollowStatus
{
    bool enabled = false;
    int mode = 0;
    int periodBars = 4;
    bool blocked = false;
    bool active = false;
    std::array<int, 4> nextTargets { -1, -1, -1, -1 };
    int nextColumn = -1;
    FollowProgress progress;
};
