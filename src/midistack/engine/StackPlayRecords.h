#pragma once

// The records of stack playback that the engine keeps under the stack lock
// and hands out as copies: where a published clip's loop is anchored, what
// each row plays for the playheads, a launch that waits for its position,
// and the working set of one play command.

#include "foundation/userdata/MidiStackModel.h"
#include "registry/RowSnapshot.h"

#include <array>
#include <cstdint>
#include <memory>

namespace StackScope
{
enum : int
{
    stopped = 0,
    cell = 1,
    column = 2,
    all = 3
};
}

/** What started a pending launch. */
namespace StackLaunchKind
{
enum : int
{
    silence = 0,   // the row goes silent because another row's cell launched alone
    cell = 1,
    column = 2,
    all = 3,
    follow = 4
};
}

/** Where a published clip's loop lies on the launch clock. */
struct ClipAnchor
{
    double loopQuarters = 0.0;
    double anchorPpq = 0.0;
    std::uint8_t anchorDomain = 0;   // 1 internal clock
};

/** What a stack row plays, for playheads and seeking. */
struct StackRowPlayback
{
    bool audible = false;
    double launchPpq = 0.0;
    double lengthQuarters = 0.0;
    double loopQuarters = 0.0;
    double anchorPpq = 0.0;
    std::uint8_t anchorDomain = 0;
    std::uint64_t snapshotId = 0;
};

/** A launch of one row waiting for its position. An empty record
    (pending false, no baseline) means nothing waits. */
struct PendingStackLaunch
{
    bool pending = false;
    int kind = StackLaunchKind::silence;
    int column = -1;
    double launchPpq = 0.0;
    std::uint8_t clockDomain = 0;
    /** What the row played when the first of the launches now pending was
        registered: it plays until the launch point and comes back when the
        launch is cancelled or abandoned. */
    std::shared_ptr<RowSnapshot> baseline;

    bool matches (int launchKind, int launchColumn) const noexcept
    {
        if (! pending || kind != launchKind)
            return false;
        return (launchKind != StackLaunchKind::cell && launchKind != StackLaunchKind::column) || column == launchColumn;
    }
};

/** The working set of one play command. */
struct StackScene
{
    std::array<MidiStack::Cell, 4> cells;
    std::array<bool, 4> participating {};
    std::array<bool, 4> silenced {};
    std::array<std::uint64_t, 4> sourceKey {};
};

/** A similar file the grid offers for a cell. */
struct StackCellSuggestion
{
    juce::int64 dbId = -1;
    juce::String path;
    juce::String key;
    int tempo = 0;          // whole BPM
    juce::String type;
    float bars = 0.0f;
};

/** Where a file sent to the stack went. */
struct StackPlacementResult
{
    enum : int
    {
        placed = 0,
        stackFull = 1,        // no cell of the grid is free
        rowFull = 2,          // the row it was held to is full
        failed = 3,
        noRowOfItsKind = 4    // the rows that play what it plays are full; other rows are not
    };

    int row = -1;
    int column = -1;
    int status = failed;
};

/** One part of an AutoSplit send and the row it goes to. */
struct AutoSplitPart
{
    juce::String filePath;
    int row = -1;
};

struct AutoSplitResult
{
    int status = 2;   // 0 sent to column, 1 no column free in every needed row, 2 failed
    int column = -1;
};

/** One library file picked for a cell of a random set. */
struct RandomSetPick
{
    juce::int64 fileId = 0;
    int column = -1;
    int row = -1;
};

/** row x 4 + column + 1, or 0 when either is outside 0..3. */
inline std::uint64_t stackSourceKey (int row, int column) noexcept
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return 0;
    return (std::uint64_t) (row * 4 + column + 1);
}
