// MidiStackEngine: follow mode. The stack steps on by itself at period
// boundaries; rows stopped by hand stay out of it.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "analysis/plans/MidiStackFollowPlanning.h"

#include <algorithm>
#include <cmath>
#include <optional>

using corvane::stackengine::emptySnapshot;
using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

namespace
{
/** A uniform choice from a random source of this thread, seeded at random. */
std::optional<int> uniformChoice (int count)
{
    thread_local juce::Random random;
    // An empty choice is caught first because nextInt needs a positive bound; otherwise the result
    // lies between 0 and count - 1.
    if (count <= 0)
        return std::nullopt;
    return random.nextInt (count);
}

// Length of a bar in quarter notes: 6/8 gives 6 * 4 / 8 = 3.0. An unknown signature counts as 4/4,
// and a zero denominator is raised to 1 so the division stays defined.
double barLengthOf (const StackTransport& clock)
{
    return clock.timeSignatureKnown ? clock.timeSignatureNumerator * 4.0 / std::max (clock.timeSignatureDenominator, 1) : 4.0;
}
} // namespace

//==============================================================================
void MidiStackEngine::setFollowChooser (FollowChooser chooser)
{
    const juce::ScopedLock sl (lock);
    // An empty chooser is allowed; the timer then plans with uniformChoice. A random plan that is
    // already held stays until it is discarded or its boundary is used.
    followChooser = std::move (chooser);
}

// Callers here may already hold the lock, which works because JUCE's critical section is
// re-entrant. Each call builds a fresh map, so the caller may change its copy.
std::array<std::array<bool, 4>, 4> MidiStackEngine::getPlayableCellMap() const
{
    std::array<std::array<bool, 4>, 4> map {};
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            map[(size_t) r][(size_t) c] = model.cellAt (r, c).isPlayable();
    return map;
}

// Cell ids count the grid row by row from 1, four to a row: id 7 gives row (7 - 1) / 4 = 1 and
// column (7 - 1) % 4 = 2. A clip that is empty, has no cell or belongs to another row gives -1.
int MidiStackEngine::columnOfClip (int row, const RowSnapshot& clip) noexcept
{
    if (clip.playable == 0 || clip.cellId == 0 || (int) ((clip.cellId - 1) / 4) != row)
        return -1;
    return (int) ((clip.cellId - 1) % 4);
}

// Reads the published clip, not the model's active variation, so an armed row already reports the
// column it is about to play. It takes no lock itself; its callers hold it.
int MidiStackEngine::currentColumnOf (int row) const { return columnOfClip (row, (*published)[(size_t) row]); }

// Gathers model, clock and published clips under one lock, so the planner works on a consistent
// picture and needs no access to the engine.
FollowState MidiStackEngine::buildFollowPlanInput (const StackTransport& clock) const
{
    const juce::ScopedLock sl (lock);
    FollowState input;
    input.randomMode = model.getFollowMode() != 0;
    input.periodBars = model.getFollowPeriodBars();
    input.barLength = barLengthOf (clock);
    input.anchor = follow.anchorPpq;
    input.now = clock.ppqPosition;
    input.cells = getPlayableCellMap();
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        // With its cells emptied, a row stopped by hand offers the planner nothing playable, while
        // its entry in the model stays as it is.
        if (follow.excludedRows[i])
            input.cells[i] = {};
        input.activeColumn[i] = currentColumnOf (r);
        // Rows without a current clip are skipped, so the longest clip is measured over the
        // published cells alone; followPeriodLength takes it as an input.
        if (input.activeColumn[i] >= 0)
            input.longestClip = std::max (input.longestClip, (*published)[i].length);
    }
    // The column of the last step wins. Without one, the first row with a current clip decides:
    // active columns -1, 2, 0, -1 give column 2.
    input.currentColumn = follow.lastColumn;
    if (input.currentColumn < 0)
        for (int r = 0; r < numRows && input.currentColumn < 0; ++r)
            input.currentColumn = input.activeColumn[(size_t) r];
    return input;
}

// This also forgets the excluded rows and the records of silenced rows. Whoever still wants those
// rows restored has to do so before calling this.
void MidiStackEngine::resetStackFollowState()
{
    const juce::ScopedLock sl (lock);
    follow = {};
}

// One tick of follow mode. It decides under the lock and notes the outcome in dropArms, restore
// and step; the calls that render and publish follow after the lock is released.
void MidiStackEngine::onStackFollowTimer()
{
    CommandScope command (*this);
    bool dropArms = false, restore = false;
    std::optional<FollowStepPlan> step;
    {
        const juce::ScopedLock sl (lock);
        if (! model.isFollowEnabled())
            return;
        // Expiry comes before the pending records are read, because a step counts as finished
        // below once no follow launch is pending any more.
        expireStackLaunches (host.lastBlockLaunchPosition());
        const auto clock = host.readLaunchClock();
        // Returning here leaves the follow state untouched, unlike a stopped stack or an unusable
        // clock, which reset it.
        if (host.isStackTakeoverPending())
            return;
        // A clock whose position is not a number counts as not playing.
        if (scope == StackScope::stopped || ! clock.isMeasurable())
        {
            resetStackFollowState();
            return;
        }
        // Until the audio thread takes the restart request, the clock may still show the old run.
        // The tick that clears the flag returns as well, since its clock was read before the
        // check.
        if (follow.waitingForRestart)
        {
            if (! host.isInternalClockRestartPending())
                follow.waitingForRestart = false;
            return;
        }

        const double now = clock.ppqPosition;
        const bool domain = currentDomain();
        const double barLength = barLengthOf (clock);

        bool discontinuity = false;
        // Two events break the timeline: a change of clock domain, or a position that went back,
        // such as from 16.0 to 8.0. The small tolerance keeps rounding from counting as a jump,
        // and a negative last position is not compared.
        if (follow.initialised
            && (follow.internalDomain != domain || (follow.lastNowPpq >= 0.0 && follow.lastNowPpq > now + 1.0e-6)))
        {
            host.log ("[StackFollow] discontinuity now=" + juce::String (now, 3) + " last=" + juce::String (follow.lastNowPpq, 3)
                      + " domainSwitch=" + (follow.internalDomain != domain ? "1" : "0"));
            // Anchor and plan belong to the old timeline and are not carried over. The silence
            // records must survive, because dropStackFollowArms needs them after the lock to bring
            // those rows back.
            StackFollowState kept;
            kept.lastColumn = follow.lastColumn;
            kept.excludedRows = follow.excludedRows;
            kept.silencedColumn = follow.silencedColumn;
            kept.silencedSnapshotId = follow.silencedSnapshotId;
            kept.silencedPlayback = follow.silencedPlayback;
            kept.silenceBoundary = follow.silenceBoundary;
            follow = kept;
            discontinuity = dropArms = true;
        }
        follow.lastNowPpq = now;
        if (! follow.initialised)
        {
            follow.initialised = true;
            follow.internalDomain = domain;
            // Without a known bar start the anchor is the last multiple of the bar length:
            // position 9.5 with bars of 4.0 gives 8.0.
            follow.anchorPpq = clock.barStartKnown && std::isfinite (clock.barStartPpq) ? clock.barStartPpq
                                                                                         : std::floor (now / barLength) * barLength;
        }

        // Follow launches and launches of other kinds are told apart, since a missing follow
        // launch completes a step while either kind holds back planning.
        bool followPending = false, otherPending = false;
        for (const auto& record : pending)
            if (record.pending)
                (record.kind == StackLaunchKind::follow ? followPending : otherPending) = true;

        // After a discontinuity the old arms are still in the pending records until the end of
        // this tick, so planning waits for the next one.
        bool plan = ! discontinuity;
        if (follow.stepPending && ! followPending)
        {
            follow.stepPending = false;
            follow.planValid = false;
            // If the boundary has passed, the step took place and becomes the new anchor: boundary
            // 16.0 at position 16.02 moves the anchor to 16.0, not to 16.02, so tick delays do not
            // add up.
            if (follow.pendingBoundary <= now + 1.0e-9)
            {
                follow.anchorPpq = follow.pendingBoundary;
                follow.lastColumn = follow.pendingColumn;
            }
            else
            {
                // The armed launches went before their boundary: undo the silences.
                restore = true;
                plan = false;
            }
        }

        if (plan)
        {
            // Once their boundary has passed the silences are final, and forgetting the columns
            // keeps a later restore from reviving those rows.
            if (follow.silenceBoundary <= now + 1.0e-9)
                follow.silencedColumn = { -1, -1, -1, -1 };
            // Any armed launch, by hand or by follow, holds back the next plan, so a step does not
            // replace a launch that is still waiting.
            if (! followPending && ! otherPending)
            {
                const auto input = buildFollowPlanInput (clock);
                const double period = followPeriodLength (input.periodBars, input.barLength, input.longestClip);
                follow.barLength = input.barLength;
                follow.beatLength = 4.0 / std::max (clock.timeSignatureDenominator, 1);
                const double boundary = nextFollowBoundary (follow.anchorPpq, period, now);
                // A random choice stays fixed until its boundary is used.
                const bool keep = follow.planValid && input.randomMode && follow.planAnchorPpq == follow.anchorPpq
                                  && follow.plan.nextSwitch == boundary && follow.plan.period == period;
                // Outside random mode the plan is made anew on each planning tick, so edits to the
                // grid show up at once. Redrawing a random plan that often would keep changing the
                // targets getStackFollowState reports.
                if (! keep)
                    follow.plan = planFollowStep (input, followChooser ? followChooser : FollowChooser (uniformChoice));
                follow.planValid = true;
                follow.planAnchorPpq = follow.anchorPpq;

                // The arming window is 0.15 seconds or one beat, whichever is longer. At 120 BPM
                // the former is 0.3 quarters: in 4/4 the beat of 1.0 wins, with a denominator of
                // 16 the 0.3 beats 0.25.
                const double window = std::max (clock.bpm * 0.15 / 60.0, 4.0 / std::max (clock.timeSignatureDenominator, 1));
                const double lead = follow.plan.nextSwitch - now;
                // More than two audio blocks must remain, so that the clips can be published ahead
                // of the boundary. With blocks of 0.02 quarters and a window of 1.0, a lead of 0.5
                // arms and 0.03 does not.
                if (! follow.plan.blocked && 2.0 * clock.blockQuarters + 0.0001 < lead && lead <= window)
                {
                    bool anyTarget = false, anySilence = false;
                    for (int r = 0; r < numRows; ++r)
                    {
                        anyTarget |= follow.plan.newColumn[(size_t) r] >= 0;
                        anySilence |= follow.plan.stopRow[(size_t) r];
                    }
                    // A plan that changes nothing publishes nothing, yet the branch below still
                    // moves the anchor on to its boundary.
                    if (anyTarget || anySilence)
                        step = follow.plan;
                    // With a target the anchor moves after the launches have left the pending
                    // records. Silences alone create no pending record to wait for, so that case
                    // is settled at once, ahead of the boundary.
                    if (anyTarget)
                    {
                        follow.stepPending = true;
                        follow.pendingBoundary = follow.plan.nextSwitch;
                        follow.pendingColumn = follow.plan.column;
                    }
                    else
                    {
                        follow.anchorPpq = follow.plan.nextSwitch;
                        follow.lastColumn = follow.plan.column;
                        follow.planValid = false;
                    }
                }
            }
        }
    }

    // Dropping arms already restores the silenced rows, hence the else. In both cases planning was
    // switched off, so step is empty.
    if (dropArms)
        dropStackFollowArms (-1);
    else if (restore)
        restoreSilencedStackRows (-1);
    if (step.has_value())
        stepStackFollow (*step);
}

// Arms one planned step. It first picks cells and notes silences, then writes the pending records,
// and publishes last, because publishing replaces the clips that the records must keep as
// baselines.
void MidiStackEngine::stepStackFollow (const FollowStepPlan& step)
{
    CommandScope command (*this);
    std::array<bool, numRows> armed {}, silencedNow {}, rowSilence {};
    std::array<MidiStack::Cell, numRows> cells;
    std::array<int, numRows> targets { -1, -1, -1, -1 };
    {
        const juce::ScopedLock sl (lock);
        ++revision;
        for (int r = 0; r < numRows; ++r)
        {
            const auto i = (size_t) r;
            if (step.stopRow[i])
            {
                // A row without a current clip needs no silence, and leaving it unrecorded means a
                // restore will not start it.
                const int column = currentColumnOf (r);
                if (column >= 0)
                {
                    silencedNow[i] = true;
                    follow.silencedColumn[i] = column;
                    // The id is reserved now and given to the silence published below;
                    // restoreSilencedStackRows compares it to see whether that silence is still
                    // the row's latest clip.
                    follow.silencedSnapshotId[i] = host.nextSnapshotId();
                    follow.silencedPlayback[i] = playback[i];
                    follow.silenceBoundary = step.nextSwitch;
                }
            }
            const int target = step.newColumn[i];
            // The cell is checked again because the lock was released after planning, and a random
            // plan may be older than the last edit.
            if (target >= 0 && target < 4 && model.cellAt (r, target).isPlayable())
            {
                model.setActiveVariation (r, target);
                // Copied under the lock, so that the rendering below can run without it.
                cells[i] = model.cellAt (r, target);
                rowSilence[i] = model.isRowSilenced (r);
                targets[i] = target;
                armed[i] = true;
            }
        }
        // After a step the rows may stand on different columns, so the stack no longer counts as
        // one playing column.
        if (scope == StackScope::column)
        {
            scope = StackScope::cell;
            scopeRow = scopeColumn = -1;
        }
    }

    const std::uint8_t domain = currentDomain() ? 1 : 0;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            auto& record = pending[(size_t) r];
            if (! armed[(size_t) r])
                continue;
            // A row that is already waiting keeps its older baseline: its published clip is the
            // one still to launch, not the one to return to.
            if (! record.pending || record.baseline == nullptr)
                record.baseline = std::make_shared<RowSnapshot> ((*published)[(size_t) r]);
            record.pending = step.nextSwitch > 0.0;
            record.kind = StackLaunchKind::follow;
            record.column = model.getActiveVariation (r);
            record.launchPpq = step.nextSwitch;
            record.clockDomain = domain;
        }
    }

    juce::StringArray entries;
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        if (silencedNow[i])
        {
            std::uint64_t id = 0;
            {
                const juce::ScopedLock sl (lock);
                id = follow.silencedSnapshotId[i];
            }
            // The silence carries the boundary as its launch position, like the armed clips, and
            // is anchored there with a loop length of 0.
            auto silence = emptySnapshot (id);
            silence->launchPosition = step.nextSwitch;
            silence->launchTransportTag = domain;
            publishClipToSlot (r, *silence, ClipAnchor { 0.0, step.nextSwitch, domain });
        }
        else if (armed[i])
        {
            auto clip = renderCell (cells[i], r, stackSourceKey (r, targets[i]), 0.0, chordFitContextForRow (r));
            clip->silenced = rowSilence[i] ? 1 : 0;
            clip->launchPosition = step.nextSwitch;
            clip->launchTransportTag = domain;
            publishClipToSlot (r, *clip);
        }
        // One entry per row: "2,s,-1,2" means rows 0 and 3 go to column 2, row 1 falls silent and
        // row 2 is left alone.
        entries.add (silencedNow[i] ? juce::String ("s") : juce::String (targets[i]));
    }
    host.log ("[StackFollow] step boundary=" + juce::String (step.nextSwitch, 3) + " now="
              + juce::String (host.lastBlockLaunchPosition(), 3) + " targets=" + entries.joinIntoString (",")
              + " internal=" + (domain != 0 ? "1" : "0"));
}

// Undoes silences that a step published ahead of time. A keepRow of -1 spares no row; a valid one
// is left as it is, for a caller that deals with that row itself.
void MidiStackEngine::restoreSilencedStackRows (int keepRow)
{
    CommandScope command (*this);
    juce::String restored;
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        std::unique_ptr<RowSnapshot> clip;
        StackRowPlayback phase;
        {
            const juce::ScopedLock sl (lock);
            const int column = follow.silencedColumn[i];
            // Cleared before the checks, so each record is used at most once, even when the row is
            // skipped.
            follow.silencedColumn[i] = -1;
            // Anything published since the silence wins.
            if (column < 0 || r == keepRow || (*published)[i].serial != follow.silencedSnapshotId[i])
                continue;
            const auto cell = model.cellAt (r, column);
            if (! cell.isPlayable())
                continue;
            // Rendered from the cell as it is now, so edits made since the silence are included; a
            // cell cleared meanwhile was skipped above.
            clip = renderCell (cell, r, stackSourceKey (r, column), 0.0, chordFitContextForRow (r));
            clip->silenced = model.isRowSilenced (r) ? 1 : 0;
            clip->launchPosition = -1.0;
            phase = follow.silencedPlayback[i];
        }
        // The loop length and anchor saved before the silence let the clip go on in its old phase
        // instead of starting over.
        publishClipToSlot (r, *clip, ClipAnchor { phase.loopQuarters, phase.anchorPpq, phase.anchorDomain });
        restored << juce::String (r) << " ";
    }
    if (restored.isNotEmpty())
        host.log ("[StackFollow] restored silenced rows " + restored);
}

void MidiStackEngine::dropStackFollowArms (int keepRow)
{
    CommandScope command (*this);
    // Silences leave no pending record, so they are restored here, before the early return for the
    // case without arms.
    restoreSilencedStackRows (keepRow);
    std::array<std::shared_ptr<RowSnapshot>, numRows> dropped;
    bool any = false;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            auto& record = pending[(size_t) r];
            if (r == keepRow || ! record.pending || record.kind != StackLaunchKind::follow)
                continue;
            // Sharing ownership keeps the baseline alive after the record is reset; the reference
            // below points into the record and must be used before that.
            dropped[(size_t) r] = record.baseline;
            const auto& baseline = record.baseline;
            // Arming had already moved the active variation, so it goes back to the baseline's
            // column: cell id 10 gives row 2 and column 1.
            if (record.column >= 0 && baseline != nullptr && baseline->playable != 0 && baseline->cellId != 0
                && (int) ((baseline->cellId - 1) / 4) == r)
                model.setActiveVariation (r, (int) ((baseline->cellId - 1) % 4));
            record = {};
            any = true;
        }
    }
    if (! any)
        return;
    for (int r = 0; r < numRows; ++r)
    {
        if (dropped[(size_t) r] == nullptr)
            continue;
        auto copy = std::make_unique<RowSnapshot> (*dropped[(size_t) r]);
        // The copy needs an id of its own, since ids tell one publication of a row from the next.
        copy->serial = host.nextSnapshotId();
        copy->launchPosition = -1.0;
        publishClipToSlot (r, *copy);
    }
    host.log ("[StackFollow] dropped follow arms (keepRow=" + juce::String (keepRow) + ")");
    resetScopeIfIdle();
}

void MidiStackEngine::startStackFollow (double anchorPpq, bool waitForRestart, int column, int includeRow)
{
    const bool domain = currentDomain();
    const double lastBlock = host.lastBlockLaunchPosition();
    const juce::ScopedLock sl (lock);
    const auto excluded = follow.excludedRows;
    follow = {};
    // A valid includeRow keeps the other hand-stopped rows out and lets this one back in.
    // Otherwise the reset above brings all rows back into follow mode.
    if (includeRow >= 0 && includeRow < numRows)
    {
        follow.excludedRows = excluded;
        follow.excludedRows[(size_t) includeRow] = false;
    }
    // Marked as initialised so that the timer keeps this anchor instead of taking the bar start.
    follow.initialised = true;
    follow.internalDomain = domain;
    // A positive anchor is used as given. Otherwise a restart counts from 0, and a running clock
    // from the last block: anchor 0 with the block at 12.5 gives 12.5.
    follow.anchorPpq = anchorPpq > 0.0 ? anchorPpq : (waitForRestart ? 0.0 : std::max (0.0, lastBlock));
    follow.waitingForRestart = waitForRestart;
    follow.lastColumn = column;
    // Without a given column, the first row whose active cell is playable supplies it; the index
    // is checked before it is used to read a cell.
    if (column < 0)
        for (int r = 0; r < numRows && follow.lastColumn < 0; ++r)
        {
            const int active = model.getActiveVariation (r);
            if (isColumnIndex (active) && model.cellAt (r, active).isPlayable())
                follow.lastColumn = active;
        }
}

void MidiStackEngine::setStackFollowEnabled (bool enabled)
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        // Setting the same value again must not reset the anchor of a running follow.
        if (model.isFollowEnabled() == enabled)
            return;
        model.setFollowEnabled (enabled);
    }
    // Has to precede the reset, which erases the silence records that the restore reads.
    if (! enabled)
        dropStackFollowArms (-1);
    resetStackFollowState();
    host.log ("[StackFollow] enabled=" + juce::String (enabled ? 1 : 0));
}

void MidiStackEngine::setStackFollowMode (int mode)
{
    {
        const juce::ScopedLock sl (lock);
        if (model.getFollowMode() == mode)
            return;
        model.setFollowMode (mode);
        // Only the plan is discarded. A step that is already armed still launches, and the new
        // mode applies from the next plan.
        follow.planValid = false;
    }
    host.log ("[StackFollow] mode=" + juce::String (mode));
}

void MidiStackEngine::setStackFollowPeriodBars (int bars)
{
    {
        const juce::ScopedLock sl (lock);
        // Invalid lengths are ignored. The anchor stays, so a new period counts from the same
        // boundary as the old one.
        if (! isValidFollowPeriodBars (bars) || model.getFollowPeriodBars() == bars)
            return;
        model.setFollowPeriodBars (bars);
        follow.planValid = false;
    }
    host.log ("[StackFollow] periodBars=" + juce::String (bars));
}

StackFollowStatus MidiStackEngine::getStackFollowState() const
{
    const juce::ScopedLock sl (lock);
    StackFollowStatus status;
    status.enabled = model.isFollowEnabled();
    status.mode = model.getFollowMode();
    status.periodBars = model.getFollowPeriodBars();
    // Judged on the whole grid, including rows stopped by hand. The plan's own flag comes from a
    // map without those rows, so both must be clear before targets are reported.
    status.blocked = isFollowBlocked (status.mode != 0, getPlayableCellMap());
    status.active = status.enabled && scope != StackScope::stopped;
    if (status.active && ! status.blocked && follow.planValid && ! follow.plan.blocked)
    {
        status.nextTargets = follow.plan.newColumn;
        // In random mode the rows may differ, so no common next column is reported, just the
        // target of each row.
        if (status.mode == 0)
            status.nextColumn = follow.plan.column;
        if (follow.lastNowPpq >= 0.0)
            status.progress = followProgress (follow.plan.nextSwitch, follow.plan.period, follow.barLength, follow.beatLength,
                                              follow.lastNowPpq);
    }
    return status;
}

void MidiStackEngine::stopStackRow (int row)
{
    CommandScope command (*this);
    if (! isRowIndex (row))
        return;
    auto silence = emptySnapshot (host.nextSnapshotId());
    {
        const juce::ScopedLock sl (lock);
        ++revision;
        // Clearing the record also drops its baseline, so a later dropStackFollowArms cannot bring
        // the row's old clip back.
        pending[(size_t) row] = {};
        // Keeps follow mode from starting the row again at its next step, until startStackFollow
        // lets it back in or the follow state is reset.
        follow.excludedRows[(size_t) row] = true;
    }
    publishClipToSlot (row, *silence);
    resetScopeIfIdle();
}

void MidiStackEngine::stopStackColumn (int column)
{
    CommandScope command (*this);
    if (! isColumnIndex (column))
        return;
    std::vector<int> rows;
    {
        const juce::ScopedLock sl (lock);
        // Rows are chosen by published clip, so one armed for this column is stopped too. The list
        // is complete before the first stop, which changes what is published.
        for (int r = 0; r < numRows; ++r)
            if (currentColumnOf (r) == column)
                rows.push_back (r);
    }
    for (int r : rows)
        stopStackRow (r);
    if (rows.empty())
        return;
    const juce::ScopedLock sl (lock);
    ++revision;
    // Clips of other columns may still be published, so the column scope is given up explicitly
    // rather than left to the idle check in stopStackRow.
    if (scope == StackScope::column && scopeColumn == column)
    {
        scope = StackScope::cell;
        scopeRow = scopeColumn = -1;
    }
}
