// MidiStackEngine: key fit and chord fit. The key shift of a cell, the cell
// whose chords rows 1 and 3 follow, and the re-renders when either changes.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "midistack/StackKeyFit.h"

#include <cmath>

using corvane::stackengine::emptySnapshot;
using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

//==============================================================================
KeyShiftParams MidiStackEngine::keyShiftParamsForStackCell (int row, int column) const
{
    // Out-of-range indices get the parameters of an empty cell with default settings and row -1,
    // so callers need no check of their own.
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return keyShiftParamsForCell (KeyShiftSettings {}, -1, MidiStack::Cell {});
    MidiStack::Cell cell;
    {
        // The lock covers just the copy of the cell; the host is asked for its settings after it
        // is released.
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
    }
    return keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell);
}

// Finds the cell whose chords the other rows follow. Kind 2 looks in the given column, other kinds
// in each row's active variation. The chosen anchor row comes first, then row 2, then row 3. With
// anchor 1 but an empty cell there, row 2 answers. If no candidate is loaded the request comes
// back with valid false.
CellRenderRequest MidiStackEngine::resolveChordAnchorSource (int kind, int column) const
{
    const auto settings = host.getKeyShiftSettings();
    const juce::ScopedLock sl (lock);
    auto candidate = [&] (int row) -> CellRenderRequest
    {
        // State 0 means an empty cell. The column is checked first because cellAt is then called
        // with it.
        const int col = kind == 2 ? column : model.getActiveVariation (row);
        if (! isColumnIndex (col) || model.cellAt (row, col).state == 0)
            return {};
        CellRenderRequest request;
        request.valid = true;
        request.row = row;
        request.cell = model.cellAt (row, col);
        request.keyShift = keyShiftParamsForCell (settings, row, request.cell);
        return request;
    };
    // The setter stores -1 or 1 to 3; -1 fails this test and leaves the choice to the fixed order
    // below.
    const int anchorRow = model.getKeyFitAnchorRow();
    if (anchorRow >= 1 && anchorRow <= 3)
        if (auto request = candidate (anchorRow); request.valid)
            return request;
    if (auto request = candidate (2); request.valid)
        return request;
    return candidate (3);
}

// An empty context is returned both when chord fit is off and when no loaded cell can supply
// chords, so callers handle the two alike.
StackChordFitContext MidiStackEngine::buildAnchorChordFitData (int kind, int column) const
{
    if (! host.isStackChordFitEnabled())
        return {};
    const auto source = resolveChordAnchorSource (kind, column);
    if (! source.valid)
        return {};
    return anchorChordFitForCell (source);
}

// Rows 1 and 3 follow chords; other rows get an empty context. The anchor comes from the active
// variations here (kind 1), which is why the column can be -1.
StackChordFitContext MidiStackEngine::chordFitContextForRow (int row) const
{
    if ((row != 1 && row != 3) || ! host.isStackChordFitEnabled())
        return {};
    return chordFitContextFromAnchor (row, buildAnchorChordFitData (1, -1));
}

//==============================================================================
void MidiStackEngine::setStackChordFitEnabled (bool enabled)
{
    CommandScope command (*this);
    // A false from the host ends the command before anything is logged, announced or rendered
    // again.
    if (! host.storeStackChordFitEnabled (enabled))
        return;
    host.log (juce::String ("MidiStack ChordFit: ") + (enabled ? "enabled" : "disabled"));
    host.notifyStackChordFitChanged();
    if (getScope() != StackScope::stopped)
    {
        // A waiting launch keeps the clip that still sounds as its baseline. That clip is rendered
        // again too, or cancelling the launch would bring back notes fitted under the old setting.
        rerenderPendingLaunchSnapshots ({ true, true, true, true });
        for (int r = 0; r < numRows; ++r)
            republishStackSlot (r);
    }
    refreshStackPrearm();
}

int MidiStackEngine::getKeyFitAnchorRow() const
{
    const juce::ScopedLock sl (lock);
    return model.getKeyFitAnchorRow();
}

// Works in three steps: capture the rows under the lock, render without it, then publish.
// Rendering from the captured copies keeps the lock free meanwhile, at the price of checking the
// pending records again afterwards.
void MidiStackEngine::setStackKeyFitAnchor (int row)
{
    CommandScope command (*this);
    if (row != -1 && (row < 1 || row > 3))
        return;

    // While a launch waits, queued is the cell due to start and audible the one heard until then.
    struct RowCapture
    {
        bool pending = false;
        double launchPpq = 0.0;
        std::uint8_t domain = 0;
        bool hasClip = false;
        bool silenced = false;
        MidiStack::Cell queued;
        std::uint64_t queuedKey = 0;
        MidiStack::Cell audible;
        std::uint64_t audibleKey = 0;
    };
    std::array<RowCapture, numRows> rows;
    int scopeNow = StackScope::stopped, scopeColumnNow = -1;
    {
        const juce::ScopedLock sl (lock);
        if (model.getKeyFitAnchorRow() == row)
            return;
        // Must come before the capture: a launch whose point has passed is then taken as playing,
        // not as waiting.
        expireStackLaunches (host.lastBlockLaunchPosition());
        model.setKeyFitAnchorRow (row);
        scopeNow = scope;
        scopeColumnNow = scopeColumn;
        for (int r = 0; r < numRows; ++r)
        {
            auto& c = rows[(size_t) r];
            const auto& record = pending[(size_t) r];
            const auto& slot = (*published)[(size_t) r];
            c.pending = record.pending;
            c.launchPpq = record.launchPpq;
            c.domain = record.clockDomain;
            c.hasClip = record.pending || slot.playable != 0;
            c.silenced = model.isRowSilenced (r);
            // A pending launch names its column, then a column scope does, then the clip's own id,
            // and last the active variation. Ids count from 1 with four columns to a row: id 7
            // gives 6 / 4 = row 1 and 6 % 4 = column 2. Id 0 has no source cell.
            int column = -1;
            if (record.pending && record.column >= 0)
                column = record.column;
            else if (scope == StackScope::column)
                column = scopeColumn;
            else if (slot.playable != 0 && slot.cellId != 0 && (int) ((slot.cellId - 1) / 4) == r)
                column = (int) ((slot.cellId - 1) % 4);
            else
                column = model.getActiveVariation (r);
            if (isColumnIndex (column))
            {
                c.queued = model.cellAt (r, column);
                c.queuedKey = stackSourceKey (r, column);
            }
            // The slot already holds the waiting clip during a pending launch, so what sounds has
            // to be read from the baseline.
            const RowSnapshot& audible = (record.pending && record.baseline != nullptr) ? *record.baseline : slot;
            if (audible.playable != 0 && audible.cellId != 0 && (int) ((audible.cellId - 1) / 4) == r)
            {
                c.audibleKey = audible.cellId;
                c.audible = model.cellAt (r, (int) ((audible.cellId - 1) % 4));
            }
        }
    }
    host.notifyStackChordFitChanged();

    bool anyClip = false;
    for (const auto& c : rows)
        anyClip |= c.hasClip;
    // With chord fit off or no clip in any row there is nothing to render; the new anchor is
    // stored already.
    if (! host.isStackChordFitEnabled() || ! anyClip)
    {
        host.log ("MidiStack ChordFit anchor: " + juce::String (row));
        refreshStackPrearm();
        return;
    }

    const auto anchor = scopeNow == StackScope::column ? buildAnchorChordFitData (2, scopeColumnNow)
                                                       : buildAnchorChordFitData (1, -1);
    double targetTicks = 0.0;
    // Column and whole-stack scenes share one length, worked out from the queued cells. In other
    // scopes it stays 0.0.
    if (scopeNow == StackScope::column || scopeNow == StackScope::all)
    {
        StackScene scene;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            scene.cells[r] = rows[r].queued;
            scene.participating[r] = rows[r].queued.state != 0;
        }
        targetTicks = sceneLengthTicks (scene);
    }

    std::array<std::unique_ptr<RowSnapshot>, numRows> clips, baselines;
    for (int r = 0; r < numRows; ++r)
    {
        const auto& c = rows[(size_t) r];
        if (! c.hasClip)
            continue;
        // An empty cell yields an empty clip instead of null, because null means "leave this row
        // alone" in the loops below.
        auto render = [&] (const MidiStack::Cell& cell, std::uint64_t key, double ticks)
        {
            if (cell.state == 0)
                return emptySnapshot (host.nextSnapshotId());
            auto clip = renderCell (cell, r, key, ticks, chordFitContextFromAnchor (r, anchor));
            clip->silenced = c.silenced ? 1 : 0;
            return clip;
        };
        auto clip = render (c.queued, c.queuedKey, targetTicks);
        // A waiting clip keeps its launch point and clock. One that plays gets 0.0, the value that
        // means no wait.
        clip->launchPosition = c.pending ? c.launchPpq : 0.0;
        clip->launchTransportTag = c.pending ? c.domain : 0;
        clip->preArmed = 0;
        clips[(size_t) r] = std::move (clip);
        if (c.pending)
        {
            auto baseline = render (c.audible, c.audibleKey, 0.0);
            baseline->preArmed = 0;
            baselines[(size_t) r] = std::move (baseline);
        }
    }
    {
        // The records may have changed during rendering. If a launch captured at 16.0 now waits
        // for 20.0, its baseline is left untouched.
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            auto& record = pending[(size_t) r];
            const auto& c = rows[(size_t) r];
            // A launch that changed meanwhile keeps its own baseline.
            if (baselines[(size_t) r] != nullptr && record.pending && std::abs (record.launchPpq - c.launchPpq) <= 1.0e-9
                && record.clockDomain == c.domain)
                record.baseline = std::shared_ptr<RowSnapshot> (std::move (baselines[(size_t) r]));
        }
    }
    for (int r = 0; r < numRows; ++r)
        if (clips[(size_t) r] != nullptr)
            publishClipToSlot (r, *clips[(size_t) r]);
    host.log ("MidiStack ChordFit anchor: " + juce::String (row));
    refreshStackPrearm();
}

// Renders rows 1 to 3 again from the cell ids in their published slots, not from the active
// variations, so the cells that are there stay there. Row 0 is skipped. Clips are built under the
// lock and published after it.
void MidiStackEngine::rerenderPlayingStackRows()
{
    CommandScope command (*this);
    std::array<std::unique_ptr<RowSnapshot>, numRows> clips;
    {
        const juce::ScopedLock sl (lock);
        if (scope == StackScope::stopped)
            return;
        expireStackLaunches (host.lastBlockLaunchPosition());
        for (int r = 1; r < numRows; ++r)
        {
            const auto& slot = (*published)[(size_t) r];
            // Skips a slot without a playable clip, without a source cell, or whose id belongs to
            // another row.
            if (slot.playable == 0 || slot.cellId == 0 || (int) ((slot.cellId - 1) / 4) != r)
                continue;
            const auto cell = model.cellAt (r, (int) ((slot.cellId - 1) % 4));
            auto clip = renderCell (cell, r, slot.cellId, 0.0, chordFitContextForRow (r));
            clip->silenced = model.isRowSilenced (r) ? 1 : 0;
            clip->preArmed = 0;
            clip->launchPosition = 0.0;
            // Follows the 0.0 above so that timing written here is not overwritten.
            keepLaunchTiming (r, *clip);
            clips[(size_t) r] = std::move (clip);
        }
    }
    for (int r = 1; r < numRows; ++r)
        if (clips[(size_t) r] != nullptr)
            publishClipToSlot (r, *clips[(size_t) r]);
    refreshStackPrearm();
}
