// MidiStackEngine: the playback commands (a cell, a column, the whole stack,
// stop and seek) and the scenes they publish.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "midistack/MidiStackBuilder.h"
#include "midistack/StackKeyFit.h"

#include <algorithm>
#include <cmath>

using corvane::stackengine::emptySnapshot;
using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;
using corvane::stackengine::ticksPerQuarter;

namespace
{
/** A count or a whole tick length without a decimal point, anything else as
    JUCE writes doubles. */
juce::String plainNumber (double value)
{
    // 1920.0 becomes "1920", while 3.5 goes to JUCE. The size limit keeps the cast within 64 bits,
    // and the finite check keeps NaN and infinity away from it.
    if (std::isfinite (value) && value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);
    return juce::String (value);
}
} // namespace

//==============================================================================
StackScene MidiStackEngine::activeScene() const
{
    StackScene scene;
    // One lock over all rows keeps cells, silenced flags and keys from the same moment.
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        const int column = model.getActiveVariation (r);
        if (isColumnIndex (column))
            scene.cells[i] = model.cellAt (r, column);
        scene.participating[i] = scene.cells[i].state != 0;
        scene.silenced[i] = model.isRowSilenced (r);
        // Key 0 marks a row without a source cell, matching the test for 0 wherever ids are
        // decoded.
        scene.sourceKey[i] = scene.participating[i] ? stackSourceKey (r, column) : 0;
    }
    return scene;
}

// Collects pointers into the scene, so they hold just for this call. Rows that do not take part
// have no say in the length.
double MidiStackEngine::sceneLengthTicks (const StackScene& scene)
{
    std::vector<const MidiStack::Cell*> cells;
    for (size_t r = 0; r < scene.cells.size(); ++r)
        if (scene.participating[r])
            cells.push_back (&scene.cells[r]);
    return MidiStackBuilder::maxLoopLength (cells);
}

// Publishes a clip to each of the four rows, an empty one where the scene has no part. That is how
// starting a single cell silences the others and how stopStack stops everything.
void MidiStackEngine::publishStackScene (const StackScene& scene, double targetTicks, double launchPpq, bool anchorNow,
                                         int column)
{
    CommandScope command (*this);
    StackChordFitContext anchor;
    // Rows 1 and 3 are the ones that follow chords, so the search for an anchor is skipped when
    // neither takes part. A column of 0 or more selects that column's chords, -1 the active
    // variations.
    if (scene.participating[1] || scene.participating[3])
        anchor = buildAnchorChordFitData (column >= 0 ? 2 : 1, column);

    const bool domain = currentDomain();
    // Without anchorNow the loop counts from the launch point itself. With it, the current
    // position is used, held at 0.0 or above: a pre-roll position of -1.5 gives 0.0, as does a
    // transport that is stopped or has no known position.
    double anchorPpq = launchPpq;
    if (anchorNow)
    {
        const auto clock = host.readLaunchClock();
        if (domain)
            anchorPpq = std::max (0.0, host.lastBlockLaunchPosition());
        else if (clock.playing && clock.ppqKnown && std::isfinite (clock.ppqPosition))
            anchorPpq = std::max (0.0, clock.ppqPosition);
        else
            anchorPpq = 0.0;
    }

    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        std::unique_ptr<RowSnapshot> snapshot;
        double loop = 0.0;
        if (scene.participating[i])
        {
            snapshot = renderCell (scene.cells[i], r, scene.sourceKey[i], targetTicks, chordFitContextFromAnchor (r, anchor));
            snapshot->silenced = scene.silenced[i] ? 1 : 0;
            // The cell's own loop is preferred to the scene length it was rendered for: 1920 ticks
            // / 480 = 4 quarters. Without a snapped length the rendered clip's length is used.
            loop = scene.cells[i].snappedTicks > 0.0 ? scene.cells[i].snappedTicks / ticksPerQuarter : snapshot->length;
        }
        else
            snapshot = emptySnapshot (host.nextSnapshotId());
        // Empty clips get the launch point too, so a row that is to fall silent plays on until the
        // others start.
        snapshot->launchPosition = launchPpq;
        snapshot->launchTransportTag = domain ? 1 : 0;
        // Uses the serial of the clip about to be published, which ties the anchor to this clip
        // and not to the previous one.
        if (anchorNow && scene.participating[i])
            host.setRowSyncAnchor (r, snapshot->serial);
        publishClipToSlot (r, *snapshot, ClipAnchor { loop, anchorPpq, (std::uint8_t) (domain ? 1 : 0) });
    }
}

//==============================================================================
void MidiStackEngine::reportPlayedFiles (const StackScene& scene)
{
    std::vector<juce::int64> ids;
    for (size_t r = 0; r < scene.cells.size(); ++r)
    {
        const auto id = scene.cells[r].dbId;
        // Silenced rows and cells without a positive id are left out, and a file used twice is
        // reported once: ids 12, 0, 12 and 7 give 12 and 7.
        if (scene.participating[r] && ! scene.silenced[r] && id > 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    if (! ids.empty())
        host.trackPlayback (ids);
}

void MidiStackEngine::wakeSynth (bool programsChanged)
{
    bool rowsOnSynth = false;
    {
        // Held for the scan alone; the host is called after it is released.
        const juce::ScopedLock sl (lock);
        rowsOnSynth = std::find (rowOnSynth.begin(), rowOnSynth.end(), true) != rowOnSynth.end();
    }
    // Nothing else opens the synthesiser for a row the user put on it while
    // the audition plays elsewhere.
    if (host.getAuditionOutputTarget() == 0 || rowsOnSynth)
        host.wakeInternalSynth (programsChanged);
}

juce::String MidiStackEngine::outputTargetName()
{
    switch (host.getAuditionOutputTarget())
    {
        case 1: return "Receiver";
        case 2: return "Direct";
        default: return "GM";
    }
}

//==============================================================================
void MidiStackEngine::playStackAll()
{
    CommandScope command (*this);
    recordEvent ("midistack.all.play", "Played whole stack");
    // The scene is copied once, and the length, the report and the published clips all use that
    // copy.
    const auto scene = activeScene();
    const double sceneTicks = sceneLengthTicks (scene);
    const double nowPpq = host.lastBlockLaunchPosition();
    // Comes before decideLaunch, which may revert waiting launches after a transport jump and
    // would then leave this press nothing to match.
    if (cancelPendingLaunchIfSame (StackLaunchKind::all, -1, -1, nowPpq))
        return;

    const auto decision = decideLaunch (auditionAligns());
    const int participating = (int) std::count (scene.participating.begin(), scene.participating.end(), true);
    host.log ("playStackAll participating=" + juce::String (participating) + " sceneTicks=" + plainNumber (sceneTicks)
              + " hostPpq=" + juce::String (nowPpq, 1) + " launchPpq=" + juce::String (decision.launchPpq, 1)
              + (decision.launchPpq > 0.0 ? " -> arm" : " -> immediate(scope=All)"));
    reportPlayedFiles (scene);

    // Baselines must be saved while the slots still hold the old clips, so this precedes
    // publishStackScene. An immediate start needs none and drops any earlier waits.
    if (decision.launchPpq > 0.0)
        registerPendingLaunches (StackLaunchKind::all, -1, -1, decision.launchPpq, { true, true, true, true });
    else
        clearPendingLaunches();
    {
        // Set after decideLaunch, because a revert in there can put the scope back to stopped.
        const juce::ScopedLock sl (lock);
        ++revision;
        scope = StackScope::all;
        scopeRow = scopeColumn = -1;
    }
    if (decision.restartClock)
        host.requestInternalClockRestart();
    startStackFollow (decision.launchPpq, decision.restartClock, -1, -1);
    wakeSynth (true);
    // The waiting or immediate clips go out last, once pending records, scope, clock and
    // synthesiser are ready for them.
    publishStackScene (scene, sceneTicks, decision.launchPpq, decision.anchorNow, -1);
}

void MidiStackEngine::playStackColumn (int column)
{
    CommandScope command (*this);
    if (! isColumnIndex (column))
        return;
    recordEvent ("midistack.column.play", "Played stack column", { "col" }, { juce::String (column) });

    StackScene scene;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            const auto i = (size_t) r;
            scene.cells[i] = model.cellAt (r, column);
            scene.participating[i] = scene.cells[i].state != 0;
            scene.silenced[i] = model.isRowSilenced (r);
            scene.sourceKey[i] = scene.participating[i] ? stackSourceKey (r, column) : 0;
            // A row whose cell in this column is empty keeps its active variation, though it falls
            // silent in this scene.
            if (scene.participating[i])
                model.setActiveVariation (r, column);
        }
    }
    const double sceneTicks = sceneLengthTicks (scene);
    if (cancelPendingLaunchIfSame (StackLaunchKind::column, -1, column, host.lastBlockLaunchPosition()))
        return;

    // As in playStackAll, the launch is decided after the cancel check and before the scope is
    // set.
    const auto decision = decideLaunch (auditionAligns());
    reportPlayedFiles (scene);
    if (decision.launchPpq > 0.0)
        registerPendingLaunches (StackLaunchKind::column, -1, column, decision.launchPpq, { true, true, true, true });
    else
        clearPendingLaunches();
    {
        const juce::ScopedLock sl (lock);
        ++revision;
        scope = StackScope::column;
        scopeRow = -1;
        scopeColumn = column;
    }
    // One digit for each row from row 0: "1011" means that row 1 has no cell in this column.
    juce::String flags;
    for (bool p : scene.participating)
        flags << (p ? "1" : "0");
    host.log ("playStackColumn col=" + juce::String (column) + " sceneTicks=" + plainNumber (sceneTicks)
              + " launchPpq=" + juce::String (decision.launchPpq, 3) + " out=" + outputTargetName()
              + " participating=" + flags);
    if (decision.restartClock)
        host.requestInternalClockRestart();
    startStackFollow (decision.launchPpq, decision.restartClock, column, -1);
    wakeSynth (true);
    // Passing the column makes rows 1 and 3 follow chords from this column instead of the active
    // variations.
    publishStackScene (scene, sceneTicks, decision.launchPpq, decision.anchorNow, column);
}

void MidiStackEngine::playStackCell (int row, int column)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;

    StackScene scene;
    MidiStack::Cell cell;
    {
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
        // Pressing an empty cell does nothing: no event, no stop and no change of active
        // variation.
        if (cell.state == 0)
            return;
        model.setActiveVariation (row, column);
        for (int r = 0; r < numRows; ++r)
            scene.silenced[(size_t) r] = model.isRowSilenced (r);
    }
    const auto key = stackSourceKey (row, column);
    // Just the pressed row takes part. If this scene is published whole, the other three rows get
    // empty clips.
    scene.cells[(size_t) row] = cell;
    scene.participating[(size_t) row] = true;
    scene.sourceKey[(size_t) row] = key;

    recordEvent ("midistack.cell.play", "Played stack cell", { "row", "col" }, { juce::String (row), juce::String (column) });
    if (cancelPendingLaunchIfSame (StackLaunchKind::cell, row, column, host.lastBlockLaunchPosition()))
        return;

    bool additive = false, stackActive = false;
    {
        const juce::ScopedLock sl (lock);
        // Additive means that something already sounds, so this cell joins it and the other rows
        // go on. A stack that is merely waiting is not additive, but it still makes the launch
        // align. Both calls take the same lock again, which a JUCE critical section allows on one
        // thread.
        additive = isStackLive();
        stackActive = additive || hasPendingStackLaunch();
    }
    const auto decision = decideLaunch (stackActive || auditionAligns());
    if (! scene.silenced[(size_t) row] && cell.dbId > 0)
        host.trackPlayback ({ cell.dbId });

    if (decision.launchPpq > 0.0)
    {
        bool alreadyPlays = false, followPending = false;
        {
            const juce::ScopedLock sl (lock);
            const auto& record = pending[(size_t) row];
            // The clip heard now, which is the baseline as long as a launch waits in this row.
            const RowSnapshot& playing = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                        : (*published)[(size_t) row];
            // The cell counts as playing when its clip is playable, not silenced, has the same key
            // and the clock runs. A pre-armed clip in the stopped scope does not count: it is
            // ready, but the user has not started it.
            alreadyPlays = host.readLaunchClock().playing && playing.playable != 0 && playing.silenced == 0
                           && playing.cellId == key && ! (playing.preArmed != 0 && scope == StackScope::stopped);
            followPending = record.pending && record.kind == StackLaunchKind::follow;
        }
        if (alreadyPlays)
        {
            // The cell is already heard, so no new clip is needed. A follow launch waiting in this
            // row would move on from it, so the arms are dropped and the follow starts afresh from
            // this cell.
            if (followPending)
            {
                dropStackFollowArms (-1);
                startStackFollow (decision.launchPpq, false, column, row);
            }
            return;
        }
    }

    {
        const juce::ScopedLock sl (lock);
        ++revision;
        // Adding a cell to a playing column or whole stack keeps that wider scope; otherwise the
        // scope narrows to this cell.
        if (! (additive && (scope == StackScope::column || scope == StackScope::all)))
        {
            scope = StackScope::cell;
            scopeRow = row;
            scopeColumn = column;
        }
    }
    // A fresh start registers all rows, so the other three get silence records. An additive one
    // touches its own row and leaves waits elsewhere alone.
    std::array<bool, numRows> mask { true, true, true, true };
    if (additive)
    {
        mask = { false, false, false, false };
        mask[(size_t) row] = true;
        dropStackFollowArms (row);
    }
    if (decision.launchPpq > 0.0)
        registerPendingLaunches (StackLaunchKind::cell, row, column, decision.launchPpq, mask);
    else if (additive)
    {
        // An immediate additive start replaces whatever waited in this row, while launches in
        // other rows still come.
        const juce::ScopedLock sl (lock);
        pending[(size_t) row] = {};
    }
    else
        clearPendingLaunches();

    host.log ("playStackCell row=" + juce::String (row) + " col=" + juce::String (column) + " launchPpq="
              + juce::String (decision.launchPpq, 3) + " additive=" + (additive ? "1" : "0") + " out=" + outputTargetName());
    if (decision.restartClock)
        host.requestInternalClockRestart();
    startStackFollow (decision.launchPpq, decision.restartClock, column, additive ? row : -1);
    wakeSynth (! additive);

    // With nothing else sounding the whole scene goes out, which also empties the other rows. The
    // additive path below renders and publishes a single row.
    if (! additive)
    {
        publishStackScene (scene, 0.0, decision.launchPpq, decision.anchorNow, -1);
        return;
    }

    auto snapshot = renderCell (cell, row, key, 0.0, chordFitContextForRow (row));
    snapshot->silenced = scene.silenced[(size_t) row] ? 1 : 0;
    snapshot->launchPosition = decision.launchPpq;
    snapshot->launchTransportTag = currentDomain() ? 1 : 0;
    // Stays empty unless the clip starts at once on the host transport.
    std::optional<ClipAnchor> anchor;
    if (decision.anchorNow)
    {
        host.setRowSyncAnchor (row, snapshot->serial);
        const auto clock = host.readLaunchClock();
        const double now = (clock.playing && clock.ppqKnown && std::isfinite (clock.ppqPosition))
                               ? std::max (0.0, clock.ppqPosition) : 0.0;
        // Domain 0 is right here because decideLaunch sets anchorNow just when neither standalone
        // nor the internal clock is in use.
        anchor = ClipAnchor { snapshot->length, now, 0 };
    }
    publishClipToSlot (row, *snapshot, anchor);
}

// Publishes no clips: it takes over the scene already in the slots by dropping pending records,
// setting the scope and waking the synthesiser.
void MidiStackEngine::startPrearmedStackScene()
{
    CommandScope command (*this);
    recordEvent ("midistack.all.play", "Played whole stack");
    reportPlayedFiles (activeScene());
    clearPendingLaunches();
    {
        const juce::ScopedLock sl (lock);
        scope = StackScope::all;
        scopeRow = scopeColumn = -1;
    }
    wakeSynth (true);
}

void MidiStackEngine::stopStack()
{
    CommandScope command (*this);
    int oldScope = StackScope::stopped;
    {
        const juce::ScopedLock sl (lock);
        ++revision;
        oldScope = scope;
        scope = StackScope::stopped;
        scopeRow = scopeColumn = -1;
    }
    // Clears the records before the silence is published, so no baseline can return after the
    // stop.
    clearPendingLaunches();
    // A default scene has no participating rows, so each row gets an empty clip, and launch point
    // 0.0 makes it take effect at once.
    publishStackScene (StackScene {}, 0.0, 0.0, false, -1);
    // Stopping an already stopped stack publishes silence again but records no event.
    if (oldScope != StackScope::stopped)
        recordEvent ("midistack.stop", "Stopped MIDI stack");
}

bool MidiStackEngine::seekStackCell (int row, int column, double fraction)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column) || ! std::isfinite (fraction))
        return false;

    const auto record = getStackPlaybackStatus()[(size_t) row];
    const auto clock = host.readLaunchClock();
    // Refuses a seek without a known position, in a row that is not audible, without a loop
    // length, before the launch point, or when the clip is anchored on the other clock.
    if (! clock.ppqKnown || ! std::isfinite (clock.ppqPosition) || ! record.audible || record.loopQuarters <= 0.0
        || record.launchPpq > clock.ppqPosition || (clock.internalClock ? 1 : 0) != record.anchorDomain)
        return false;

    auto copy = std::make_unique<RowSnapshot>();
    const std::uint8_t domain = clock.internalClock ? 1 : 0;
    // Moves the loop's start back so that the current position falls on the wanted fraction. At
    // position 20.0 with a loop of 8 quarters, fraction 0.25 gives 20 - 2 = 18.0. Fractions
    // outside 0 to 1 are clamped.
    const double startAnchor = clock.ppqPosition - juce::jlimit (0.0, 1.0, fraction) * record.loopQuarters;
    {
        const juce::ScopedLock sl (lock);
        const auto& slot = (*published)[(size_t) row];
        // The slot may have changed since the status was read, so under the lock it must still
        // hold this very cell, playable and not silenced.
        if (model.cellAt (row, column).state == 0 || slot.cellId != stackSourceKey (row, column) || slot.playable == 0
            || slot.silenced != 0)
            return false;
        *copy = slot;
    }
    // The notes are reused without rendering. A new serial tells this copy from the clip it
    // replaces, and 0.0 lets it start without waiting.
    copy->serial = host.nextSnapshotId();
    copy->launchPosition = 0.0;
    copy->launchTransportTag = domain;
    copy->anchorTransportTag = domain;
    copy->preArmed = 0;
    copy->anchorValid = 1;
    copy->anchor = startAnchor;
    publishClipToSlot (row, *copy, ClipAnchor { record.loopQuarters, startAnchor, domain });
    return true;
}

// Counts state 1 alone, which is narrower than the "not 0" test that lets a cell take part in a
// scene.
bool MidiStackEngine::hasLoadedStackCells() const
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            if (model.cellAt (r, c).state == 1)
                return true;
    return false;
}
