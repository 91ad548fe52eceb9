// MidiStackEngine: the launch clock (when a command's clips start, on which
// clock) and the pending launches with the baselines that come back when a
// launch is cancelled or abandoned.

#include "midistack/engine/MidiStackEngineInternal.h"

using corvane::stackengine::isRowIndex;

//==============================================================================
double MidiStackEngine::nextLaunchPpq()
{
    // Asking for a launch point can itself cancel waiting launches: after a stop or a jump back
    // their positions no longer fit the transport. This happens before the clock is read.
    if (host.takeTransportStoppedOrJumpedBack())
        revertPendingStackLaunches();
    const auto clock = host.readLaunchClock();
    // Quantization 1 starts on the next beat, any other setting on the next bar.
    return host.getPlaybackQuantization() == 1 ? clock.nextBeatBoundary() : clock.nextBarBoundary();
}

// True stands for the internal clock, false for the host transport. Pending records and clips
// store it as 1 or 0, since positions on the two clocks cannot be compared.
bool MidiStackEngine::currentDomain()
{
    return host.isStandalone() || host.isInternalClockInUse();
}

// Tells the play commands whether to line up with the audition. A playing one counts; a waiting
// one counts in launch modes 1 and 2.
bool MidiStackEngine::auditionAligns()
{
    if (! host.isTransportStartMode())
        return false;
    const auto audition = host.getAuditionStatus();
    return audition.playing || (audition.waiting && (audition.waitingLaunchMode == 1 || audition.waitingLaunchMode == 2));
}

// Turns the clock state into a launch point, where 0.0 means start at once. Example: on the
// internal clock with nothing to align to, the point becomes 0.0 and the clock restarts; when
// aligned, the next boundary is kept and the clock runs on.
MidiStackEngine::LaunchDecision MidiStackEngine::decideLaunch (bool aligned)
{
    LaunchDecision decision;
    decision.launchPpq = nextLaunchPpq();
    const bool standalone = host.isStandalone();
    const bool internal = host.isInternalClockInUse();
    if ((standalone || internal) && ! aligned)
        decision.launchPpq = 0.0;
    // Inside a host with sync off the start is immediate, even when aligned.
    if (! standalone && ! host.isDawSyncEnabled())
        decision.launchPpq = 0.0;
    decision.restartClock = standalone ? (host.getAuditionOutputTarget() == 0 && ! aligned) : (internal && ! aligned);
    // An immediate start on the host transport can fall mid-song, so the clip has to be anchored
    // to the current position.
    decision.anchorNow = decision.launchPpq == 0.0 && ! standalone && ! internal;
    return decision;
}

//==============================================================================
bool MidiStackEngine::rowHoldsScope (int row) const
{
    // A waiting clip is enough to hold the scope, even over a silent baseline. rowIsLive is
    // stricter and would call that row not live.
    const auto& record = pending[(size_t) row];
    return (*published)[(size_t) row].playable != 0
           || (record.pending && record.baseline != nullptr && record.baseline->playable != 0);
}

// During a pending launch the baseline decides, because the published clip has not started.
bool MidiStackEngine::rowIsLive (int row) const
{
    const auto& record = pending[(size_t) row];
    if (record.pending)
        return record.baseline != nullptr && record.baseline->playable != 0;
    return (*published)[(size_t) row].playable != 0;
}

bool MidiStackEngine::isStackLive() const
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        if (rowIsLive (r))
            return true;
    return false;
}

bool MidiStackEngine::hasPendingStackLaunch() const
{
    const juce::ScopedLock sl (lock);
    for (const auto& record : pending)
        if (record.pending)
            return true;
    return false;
}

// One row with a playable clip or baseline keeps the scope; otherwise it returns to stopped.
void MidiStackEngine::resetScopeIfIdle()
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        if (rowHoldsScope (r))
            return;
    scope = StackScope::stopped;
    scopeRow = scopeColumn = -1;
}

PendingStackLaunch MidiStackEngine::getPendingLaunch (int row) const
{
    if (! isRowIndex (row))
        return {};
    const juce::ScopedLock sl (lock);
    return pending[(size_t) row];
}

// Must run before the new clips are published, because the baseline is copied from the slot they
// will replace.
void MidiStackEngine::registerPendingLaunches (int kind, int row, int column, double launchPpq,
                                               const std::array<bool, numRows>& rowMask)
{
    const std::uint8_t domain = currentDomain() ? 1 : 0;
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
    {
        auto& record = pending[(size_t) r];
        if (! rowMask[(size_t) r])
        {
            // Column and whole-stack launches replace earlier waits in rows outside the mask;
            // other kinds leave those waits standing.
            if (kind == StackLaunchKind::column || kind == StackLaunchKind::all)
                record = {};
            continue;
        }
        // Repeated launches before the launch point keep the first baseline.
        if (! record.pending || record.baseline == nullptr)
            record.baseline = std::make_shared<RowSnapshot> ((*published)[(size_t) r]);
        record.pending = launchPpq > 0.0;
        record.kind = kind;
        record.column = column;
        record.launchPpq = launchPpq;
        record.clockDomain = domain;
        // Rows muted by a cell launch are marked as silence. With a full mask, launching row 1,
        // column 2 gives row 1 kind cell and rows 0, 2 and 3 kind silence with column -1, so a
        // cancel can find them together.
        if (kind == StackLaunchKind::cell && r != row)
        {
            record.kind = StackLaunchKind::silence;
            record.column = -1;
        }
        else if (kind == StackLaunchKind::all || kind == StackLaunchKind::follow)
            record.column = model.getActiveVariation (r);
    }
}

void MidiStackEngine::clearPendingLaunches()
{
    const juce::ScopedLock sl (lock);
    for (auto& record : pending)
        record = {};
}

// Drops launches whose point is reached or whose clock is no longer in use. At position 16.0 a
// launch for 16.0 goes and one for 20.0 stays. The slot is not touched, so the clip in it now
// counts as playing.
void MidiStackEngine::expireStackLaunches (double nowPpq)
{
    const std::uint8_t domain = currentDomain() ? 1 : 0;
    const juce::ScopedLock sl (lock);
    for (auto& record : pending)
        if (record.pending && (record.clockDomain != domain || record.launchPpq <= nowPpq))
            record = {};
    resetScopeIfIdle();
}

void MidiStackEngine::takeAndRepublishBaselines (const std::array<bool, numRows>& rows)
{
    std::array<std::shared_ptr<RowSnapshot>, numRows> baselines;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            auto& record = pending[(size_t) r];
            if (! rows[(size_t) r] || ! record.pending)
                continue;
            // The baseline is taken before the record is cleared, which would release it.
            baselines[(size_t) r] = record.baseline;
            record = {};
        }
    }
    // The audio thread drops the clip that waited and keeps what plays; the
    // published copy and the Receivers get the baseline back.
    for (int r = 0; r < numRows; ++r)
    {
        if (baselines[(size_t) r] == nullptr)
            continue;
        // The baseline itself may be shared with records handed out by getPendingLaunch, so a copy
        // gets the new serial and position.
        auto copy = std::make_unique<RowSnapshot> (*baselines[(size_t) r]);
        copy->serial = host.nextSnapshotId();
        copy->launchPosition = -1.0;
        publishClipToSlot (r, *copy);
    }
    // Comes last, because the scope is judged by the slots just restored.
    resetScopeIfIdle();
}

void MidiStackEngine::revertPendingStackLaunches()
{
    CommandScope command (*this);
    takeAndRepublishBaselines ({ true, true, true, true });
}

// Makes a second press before the launch point undo the first. True tells the caller that the
// press was used up and nothing should start.
bool MidiStackEngine::cancelPendingLaunchIfSame (int kind, int row, int column, double nowPpq)
{
    CommandScope command (*this);
    std::array<bool, numRows> rows {};
    {
        const juce::ScopedLock sl (lock);
        // Comes first so that a launch that has already started cannot be cancelled.
        expireStackLaunches (nowPpq);
        if (kind == StackLaunchKind::cell)
        {
            if (! isRowIndex (row) || ! pending[(size_t) row].matches (StackLaunchKind::cell, column))
                return false;
            // Exact comparison works because registerPendingLaunches writes one value to all the
            // rows of a launch.
            const double point = pending[(size_t) row].launchPpq;
            for (int r = 0; r < numRows; ++r)
            {
                const auto& record = pending[(size_t) r];
                rows[(size_t) r] = r == row
                                   || (record.pending && record.kind == StackLaunchKind::silence && record.launchPpq == point);
            }
        }
        else if (kind == StackLaunchKind::column || kind == StackLaunchKind::all)
        {
            // Each row's match is stored in the mask and also gathered into any; no row is skipped
            // once one matches.
            bool any = false;
            for (int r = 0; r < numRows; ++r)
                any |= rows[(size_t) r] = pending[(size_t) r].matches (kind, column);
            if (! any)
                return false;
        }
        else
            return false;
    }
    host.log ("cancelPendingLaunchIfSame: cancelled kind=" + juce::String (kind) + " row=" + juce::String (row) + " col="
              + juce::String (column) + " (toggle-off / re-press before launch) -> republish pre-arm baseline");
    takeAndRepublishBaselines (rows);
    return true;
}

void MidiStackEngine::rerenderPendingLaunchSnapshots (const std::array<bool, numRows>& rowMask)
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        if (rowMask[(size_t) r] && pending[(size_t) r].pending)
            rerenderBaseline (r);
}

void MidiStackEngine::rerenderBaseline (int row)
{
    const juce::ScopedLock sl (lock);
    auto& record = pending[(size_t) row];
    if (! record.pending || record.baseline == nullptr || record.baseline->playable == 0)
        return;
    // The baseline is what plays until the launch point: render the cell it
    // came from, not the row's active cell, which is the one waiting to start.
    const auto key = record.baseline->cellId;
    // Key 10 gives 9 / 4 = row 2 and, below, 9 % 4 = column 1. Key 0 has no source cell.
    if (key == 0 || (int) ((key - 1) / 4) != row)
        return;
    const int column = (int) ((key - 1) % 4);
    const auto cell = model.cellAt (row, column);
    // If the cell has been emptied since, the old baseline stays as it is.
    if (cell.state == 0)
        return;
    auto snapshot = renderCell (cell, row, key, 0.0, chordFitContextForRow (row));
    snapshot->silenced = model.isRowSilenced (row) ? 1 : 0;
    // The new clip stands in for the same one, so its start and clock carry over.
    snapshot->launchPosition = record.baseline->launchPosition;
    snapshot->launchTransportTag = record.baseline->launchTransportTag;
    // Replaces the pointer instead of editing the clip, so copies of the record keep the one they
    // had.
    record.baseline = std::shared_ptr<RowSnapshot> (std::move (snapshot));
}
