/*
 * Decides when the rows of the stack start, stop and change, and hands the result to the host's
 * clip slots and the Receivers as rendered snapshots. A command typically changes the model, the
 * scope and the pending launches under the shared lock, renders cells with renderCell and sends
 * them through publishClipToSlot, which also keeps the published copies and the playback records.
 * A launch that waits for a beat or bar keeps a baseline, the clip that plays until then, so that
 * a cancel or a host stop can bring it back. The follow timer plans column changes on top of the
 * same records. The scope and the baselines have to be set before a clip is published, because
 * publishing reads the scope and overwrites the copy a baseline is taken from. Methods take the
 * lock again while a caller holds it, which works because juce::CriticalSection is re-entrant.
 */
#include "midistack/MidiStackEngine.h"

#include "analysis/harmony/KeyNames.h"
#include "foundation/AppDataFolders.h"
#include "midistack/CellToSnapshot.h"
#include "midistack/MidiStackBuilder.h"
#include "midistack/StackExport.h"
#include "midistack/StackFilePreparation.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a cell's snappedTicks into quarter notes, the unit of snapshot lengths and launch
// positions: 1920 ticks / 480 give 4.0 quarters.
constexpr double ticksPerQuarter = 480.0;

/** A count or a whole tick length without a decimal point, anything else as
    JUCE writes doubles. */
juce::String plainNumber (double value)
{
    // The finite test comes first because casting a NaN or an infinity to an integer is undefined.
    // Below 1.0e15 a double holds whole numbers exactly and the cast fits, so 7680.0 is written as
    // 7680, while 0.5 takes the JUCE form.
    if (std::isfinite (value) && value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64) value);
    return juce::String (value);
}

// A clip that plays nothing, used for rows without a cell and for silences. It still carries a
// serial, since restoreSilencedStackRows recognises a silence by that number. renderCell passes 0
// here and has the serial set afterwards.
std::unique_ptr<RowSnapshot> emptySnapshot (std::uint64_t id)
{
    auto snapshot = std::make_unique<RowSnapshot>();
    snapshot->resetToEmpty();
    snapshot->serial = id;
    snapshot->length = 0.0;
    return snapshot;
}

// Tested before an index is cast to size_t: -1 stands for no row or no column here and would turn
// into a huge array index.
bool isRowIndex (int row) noexcept { return row >= 0 && row < MidiStackEngine::numRows; }
bool isColumnIndex (int column) noexcept { return column >= 0 && column < MidiStackModel::numColumns; }
} // namespace

//==============================================================================
class MidiStackEngine::CommandScope
{
public:
    // Counts nested commands so that receiverWritesSkipped is cleared just by the outermost one.
    // The test reads the depth before the increment. playStackAll, for example, publishes four
    // rows and each publish opens a scope of its own; a registry time-out met at row 0 must still
    // hold for rows 1 to 3, which a reset at every level would undo.
    explicit CommandScope (MidiStackEngine& e) : engine (e)
    {
        if (engine.commandDepth++ == 0)
            engine.receiverWritesSkipped = false;
    }
    ~CommandScope() { --engine.commandDepth; }

private:
    MidiStackEngine& engine;
    JUCE_DECLARE_NON_COPYABLE (CommandScope)
};

//==============================================================================
MidiStackEngine::MidiStackEngine (MidiStackEngineHost& h, juce::CriticalSection& stackLock, MidiStackModel& m,
                                  std::array<MidiStack::Cell, numSlots>& cells)
    : host (h), lock (stackLock), model (m), slotCells (cells),
      published (std::make_unique<std::array<RowSnapshot, numSlots>>())
{
    // Puts the slots into the state emptySnapshot also starts from, because the first publish
    // already compares the new clip with the copy held here.
    for (auto& snapshot : *published)
        snapshot.resetToEmpty();
}

MidiStackEngine::~MidiStackEngine() = default;

//==============================================================================
double MidiStackEngine::nextLaunchPpq()
{
    // Launches that still wait for a point on the old timeline are reverted before the clock is
    // read for a new point. Reverting republishes what played before, so this getter has effects
    // beyond its result.
    if (host.takeTransportStoppedOrJumpedBack())
        revertPendingStackLaunches();
    const auto clock = host.readLaunchClock();
    // Quantization 1 selects the next beat; other values select the next bar.
    return host.getPlaybackQuantization() == 1 ? clock.nextBeatBoundary() : clock.nextBarBoundary();
}

bool MidiStackEngine::currentDomain()
{
    // Tells the two timelines apart and is stored as 1 or 0 beside launch points and anchors.
    // Positions of different timelines must not be compared, which is why expireStackLaunches and
    // seekStackCell check this value first.
    return host.isStandalone() || host.isInternalClockInUse();
}

bool MidiStackEngine::auditionAligns()
{
    if (! host.isTransportStartMode())
        return false;
    const auto audition = host.getAuditionStatus();
    // A playing audition counts in whatever mode it was launched; a waiting one counts just in
    // launch modes 1 and 2. The answer goes to decideLaunch, where it makes the stack wait for a
    // launch point instead of restarting the internal clock.
    return audition.playing || (audition.waiting && (audition.waitingLaunchMode == 1 || audition.waitingLaunchMode == 2));
}

// A launchPpq of 0.0 means start at once, a value above it means wait for that point. With DAW
// sync on, the host's clock in use and the next bar at 16.0, the result is 16.0 with both flags
// false. On the internal clock in the plug-in, not aligned, it is 0.0 with restartClock set. With
// the host's clock but sync off it is 0.0 with anchorNow set.
MidiStackEngine::LaunchDecision MidiStackEngine::decideLaunch (bool aligned)
{
    LaunchDecision decision;
    // Called even when the lines below replace the result by 0.0, because the call also reverts
    // launches made stale by a host stop or a jump back.
    decision.launchPpq = nextLaunchPpq();
    const bool standalone = host.isStandalone();
    const bool internal = host.isInternalClockInUse();
    if ((standalone || internal) && ! aligned)
        decision.launchPpq = 0.0;
    if (! standalone && ! host.isDawSyncEnabled())
        decision.launchPpq = 0.0;
    // Standalone additionally needs audition output target 0 for a restart; in the plug-in the
    // internal clock being in use is enough. An aligned launch leaves the clock running, since it
    // joins something that already follows it.
    decision.restartClock = standalone ? (host.getAuditionOutputTarget() == 0 && ! aligned) : (internal && ! aligned);
    // The exact comparison works because the branches above assign 0.0 itself. On the host's clock
    // there is then no launch point to count the loop from, so callers take the current position
    // as the anchor.
    decision.anchorNow = decision.launchPpq == 0.0 && ! standalone && ! internal;
    return decision;
}

//==============================================================================
void MidiStackEngine::noteRegistryTimeOut()
{
    // The flag stays set for the rest of the outermost command, and publishSlotToReceivers returns
    // early while it is. A registry lock that is held elsewhere therefore costs one time-out and
    // one log line, not one for each row and Receiver.
    if (receiverWritesSkipped)
        return;
    receiverWritesSkipped = true;
    host.log ("MidiStack: registry lock timed out; skipping the remaining Receiver writes of this command");
}

// Writes a clip to the host's slot, brings the cell's note total, the row's arm flag and the
// playback record up to date, stores the published copy and passes the clip on to the Receivers.
// The result says whether a Receiver was written; false does not mean that the host's slot was
// left alone. With an anchor the playhead is placed explicitly, without one it continues when the
// same cell plays on.
bool MidiStackEngine::publishClipToSlot (int slot, const RowSnapshot& snapshot, std::optional<ClipAnchor> anchor)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots)
        return false;

    // The copy may lose its playable flag below, while the caller's snapshot keeps the flag as
    // rendered. Both are needed further down.
    auto copy = std::make_unique<RowSnapshot> (snapshot);
    const juce::ScopedLock sl (lock);

    // A clip published while the stack is stopped stays silent, unless it
    // waits for the host's start.
    if (scope == StackScope::stopped && copy->launchPosition == 0.0 && copy->preArmed == 0)
        copy->playable = 0;

    // Done while the lock is held, so that the host's slot, the playback record and the published
    // copy change together when two threads publish.
    host.writeClipSlot (slot, *copy);

    // Tests the caller's snapshot, not the copy: a clip silenced above because the stack is
    // stopped still reports how many notes its cell has.
    if (snapshot.playable != 0)
    {
        const auto key = snapshot.cellId;
        // A cell key is 1 + 4 x row + column, and 0 means no cell. Key 7 gives (7 - 1) / 4 = row 1
        // and (7 - 1) % 4 = column 2. A key that belongs to another row than this slot changes
        // nothing.
        if (key != 0 && (int) ((key - 1) / 4) == slot)
        {
            const int total = snapshot.sourceNoteCount;
            // The total is stored just when the clip holds more notes than a snapshot can carry.
            // Storing 0 otherwise removes the mark left by an earlier, longer content of the cell.
            model.setCellTotalNotes ((int) ((key - 1) / 4), (int) ((key - 1) % 4), total > RowSnapshot::maxNotes ? total : 0);
            if (total > RowSnapshot::maxNotes)
            {
                // The upper 32 bits count the occurrences, the lower 32 hold the latest note
                // total, so one load gives both. A second clip with the same total still changes
                // the value, because the count goes up.
                const auto count = (truncationCounter.load() >> 32) + 1;
                truncationCounter.store ((count << 32) | (std::uint32_t) total);
            }
        }
    }

    if (slot < numRows)
    {
        // Has to be read before the published copy is overwritten at the end of this method; the
        // decision whether the playhead continues rests on the old clip.
        auto& before = (*published)[(size_t) slot];
        const bool sameClipContinues = ! anchor.has_value() && before.playable != 0 && copy->playable != 0
                                       && copy->cellId != 0 && before.cellId == copy->cellId;
        // clearStackPrearm and commitPrearmedStackScene decide by this flag, so it follows the
        // clip last published: replacing an armed clip by an unarmed or silent one disarms the
        // row.
        rowArmed[(size_t) slot] = copy->playable != 0 && copy->preArmed != 0;

        auto& record = playback[(size_t) slot];
        const auto previous = record;
        record.audible = copy->playable != 0 && copy->silenced == 0;
        record.launchPpq = copy->launchPosition;
        record.lengthQuarters = copy->length;
        if (anchor.has_value())
        {
            // The loop length comes from the caller because it can be shorter than the clip: a
            // cell with a loop of 4 quarters may be rendered to a scene length of 16, and the
            // playhead still wraps after 4.
            record.loopQuarters = anchor->loopQuarters;
            record.anchorPpq = anchor->anchorPpq;
            record.anchorDomain = anchor->anchorDomain;
            record.snapshotId = copy->serial;
        }
        else if (sameClipContinues)
        {
            // A re-render of the playing clip does not move the playhead.
            record.loopQuarters = previous.loopQuarters;
            // The old snapshot id stays along with the old anchor. getStackPlaybackStatus accepts
            // the host's anchor report just for the id in this record, so a report made for the
            // first version of the clip goes on matching.
            record.anchorPpq = previous.anchorPpq;
            record.anchorDomain = previous.anchorDomain;
            record.snapshotId = previous.snapshotId;
        }
        else
        {
            // Another clip, or a start from silence: the loop is the whole clip and counts from
            // the launch position.
            record.loopQuarters = copy->length;
            record.anchorPpq = copy->launchPosition;
            record.anchorDomain = currentDomain() ? 1 : 0;
            record.snapshotId = copy->serial;
        }
    }

    (*published)[(size_t) slot] = *copy;
    return publishSlotToReceivers (slot, *copy);
}

// Sends the clip to the Receivers assigned to this slot and, for the stack's rows, tells the host
// which ones they are. Returns true when at least one write succeeded. After a time-out in this
// command nothing is attempted.
bool MidiStackEngine::publishSlotToReceivers (int slot, const RowSnapshot& snapshot)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots || receiverWritesSkipped)
        return false;

    const juce::ScopedLock sl (lock);
    std::vector<MidiStackEngineHost::StackReceiver> receivers;
    const auto listed = host.listStackReceivers (receivers);
    if (listed == MidiStackEngineHost::RegistryAnswer::timedOut)
        noteRegistryTimeOut();
    // Without a list of Receivers the method ends before setRowReceiverList, so the row keeps the
    // entries it had instead of getting an empty list.
    if (listed != MidiStackEngineHost::RegistryAnswer::done)
        return false;

    std::vector<juce::int64> entries;
    bool anyWritten = false;
    for (const auto& receiver : receivers)
    {
        if (receiver.assignedRow != slot)
            continue;
        // Packs the epoch into the upper and the slot into the lower 32 bits: epoch 3 and slot 5
        // give (3 << 32) | 5. Going through an unsigned 32-bit type keeps a negative slot from
        // spreading its sign over the epoch. The entry is added before the write, so a Receiver
        // whose write fails is still listed, up to maxReceiversPerRow.
        if (slot < numRows && (int) entries.size() < maxReceiversPerRow)
            entries.push_back (((juce::int64) (std::uint32_t) receiver.epoch << 32) | (juce::int64) (std::uint32_t) receiver.slot);
        // Goes on with the loop instead of leaving it, so that the remaining Receivers of the row
        // still get into the list.
        if (receiverWritesSkipped)
            continue;
        const auto written = host.writeReceiverSnapshot (receiver, slot, host.receiverWriterIndex (receiver.slot), snapshot);
        if (written == MidiStackEngineHost::RegistryAnswer::done)
            anyWritten = true;
        else if (written == MidiStackEngineHost::RegistryAnswer::timedOut)
            noteRegistryTimeOut();
    }
    if (slot < numRows)
        host.setRowReceiverList (slot, entries);
    return anyWritten;
}

bool MidiStackEngine::republishStackSlot (int slot)
{
    // Renders the current content of a slot again and publishes it without an anchor: if the same
    // cell is playing, publishClipToSlot keeps its playhead. For a row the content is the active
    // column; the slots behind the rows have a cell of their own and get neither a row, nor a
    // source key, nor chord fit.
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots)
        return false;

    // These are copies taken under the lock; the render below works on them after the block has
    // released it, so a grid edit made meanwhile cannot change a cell halfway through.
    MidiStack::Cell cell;
    std::uint64_t sourceKey = 0;
    bool silenced = false;
    {
        const juce::ScopedLock sl (lock);
        if (slot >= numRows)
            cell = slotCells[(size_t) slot];
        else
        {
            const int column = model.getActiveVariation (slot);
            if (isColumnIndex (column))
                cell = model.cellAt (slot, column);
            sourceKey = stackSourceKey (slot, column);
            silenced = model.isRowSilenced (slot);
        }
    }

    const auto chordFit = slot < numRows ? chordFitContextForRow (slot) : StackChordFitContext {};
    auto snapshot = renderCell (cell, slot < numRows ? slot : -1, sourceKey, 0.0, chordFit);
    snapshot->silenced = silenced ? 1 : 0;
    return publishClipToSlot (slot, *snapshot);
}

void MidiStackEngine::refreshStackRowTargets()
{
    // The host is asked before the lock is taken, and the loop then compares these answers with
    // the ones of the last call.
    const auto routed = host.getRoutedRows();
    auto synthFlags = host.getInternalSynthFlags();
    const bool standalone = host.isStandalone();

    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        // A routed row is kept off the internal synth, even in standalone, so its notes do not
        // sound twice.
        const bool onSynth = (synthFlags[i] || standalone) && ! routed[i];
        // A flush is requested when a row gains an output after having had none; a move from one
        // output to the other does not cause it. A channel reset is requested when a row leaves
        // the synth. Both tests need the old flags, so they must stay ahead of the assignments
        // below.
        if ((routed[i] || onSynth) && ! (rowRouted[i] || rowOnSynth[i]))
            host.requestRowFlush (r);
        if (rowOnSynth[i] && ! onSynth)
            host.requestRowChannelReset (r);
        rowRouted[i] = routed[i];
        rowOnSynth[i] = onSynth;
        host.setRowRouting (r, routed[i], onSynth);
    }
}

// Hands out a copy, so the caller can read it without the lock. A slot out of range gives an empty
// clip, not a null pointer.
std::unique_ptr<RowSnapshot> MidiStackEngine::getPublishedSnapshot (int slot) const
{
    auto copy = std::make_unique<RowSnapshot>();
    copy->resetToEmpty();
    if (slot >= 0 && slot < numSlots)
    {
        const juce::ScopedLock sl (lock);
        *copy = (*published)[(size_t) slot];
    }
    return copy;
}

// Renders a cell into a fresh snapshot with a new serial. Scenes pass their common length as
// targetTicks, single cells pass 0.0. Whether the row is silenced, and when the clip starts, is
// left to the caller, which has to set those fields before publishing.
std::unique_ptr<RowSnapshot> MidiStackEngine::renderCell (const MidiStack::Cell& cell, int row, std::uint64_t sourceKey,
                                                          double targetTicks, const StackChordFitContext& chordFit)
{
    auto snapshot = emptySnapshot (0);
    const auto keyShift = keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell);
    CellToSnapshot (*snapshot, cell, host.nextSnapshotId(), keyShift, targetTicks, sourceKey, row, chordFit);
    return snapshot;
}

//==============================================================================
StackScene MidiStackEngine::activeScene() const
{
    // Collects the active cell of each row under one lock, so the four rows belong to the same
    // state of the grid.
    StackScene scene;
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        const int column = model.getActiveVariation (r);
        if (isColumnIndex (column))
            scene.cells[i] = model.cellAt (r, column);
        // A row takes part when its active cell is not empty. A muted row takes part too: it is
        // rendered and counts for the scene length, and just its silenced flag keeps it quiet, so
        // it is in place when the mute ends.
        scene.participating[i] = scene.cells[i].state != 0;
        scene.silenced[i] = model.isRowSilenced (r);
        scene.sourceKey[i] = scene.participating[i] ? stackSourceKey (r, column) : 0;
    }
    return scene;
}

double MidiStackEngine::sceneLengthTicks (const StackScene& scene)
{
    // The pointers lead into the scene and are used within this call. The result is the longest
    // loop of the participating rows: with loops of 1920 and 7680 ticks the scene is 7680 long,
    // and an empty scene gives 0.
    std::vector<const MidiStack::Cell*> cells;
    for (size_t r = 0; r < scene.cells.size(); ++r)
        if (scene.participating[r])
            cells.push_back (&scene.cells[r]);
    return MidiStackBuilder::maxLoopLength (cells);
}

// Publishes all four rows in one go. A row that does not take part gets an empty clip, which is
// how starting a single cell silences the other rows and how stopStack stops them. The scope has
// to be set beforehand, otherwise clips with launch position 0.0 are stored as not playable.
void MidiStackEngine::publishStackScene (const StackScene& scene, double targetTicks, double launchPpq, bool anchorNow,
                                         int column)
{
    CommandScope command (*this);
    StackChordFitContext anchor;
    // Rows 1 and 3 are the ones that chordFitContextForRow fits, so the anchor is built just when
    // one of them plays, and once for both. A column scene looks for the anchor in its own column
    // (kind 2), others in the active columns (kind 1).
    if (scene.participating[1] || scene.participating[3])
        anchor = buildAnchorChordFitData (column >= 0 ? 2 : 1, column);

    const bool domain = currentDomain();
    // For a launch at a point the loop counts from that point. For a start at once on the running
    // host clock launchPpq is 0.0, so the current position takes its place, held at 0 or above; a
    // stopped or unknown clock leaves 0.0.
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
            // The cell's own loop is preferred to the clip length because the clip may have been
            // repeated to the scene length. With snappedTicks 1920 the playhead loops over 4.0
            // quarters even if the clip is 16 long.
            loop = scene.cells[i].snappedTicks > 0.0 ? scene.cells[i].snappedTicks / ticksPerQuarter : snapshot->length;
        }
        else
            snapshot = emptySnapshot (host.nextSnapshotId());
        snapshot->launchPosition = launchPpq;
        snapshot->launchTransportTag = domain ? 1 : 0;
        // The host learns the serial whose anchor it shall report before the clip with that serial
        // is published.
        if (anchorNow && scene.participating[i])
            host.setRowSyncAnchor (r, snapshot->serial);
        // Passing an anchor makes the playhead start anew even when the row already played the
        // same cell.
        publishClipToSlot (r, *snapshot, ClipAnchor { loop, anchorPpq, (std::uint8_t) (domain ? 1 : 0) });
    }
}

//==============================================================================
void MidiStackEngine::recordEvent (const juce::String& name, const juce::String& detail, const juce::StringArray& keys,
                                   const juce::StringArray& values)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::MidiStack;
    event.name = name;
    event.detail = detail;
    // Keys and values belong together by position: the first value is for the first key.
    event.keys = keys;
    event.values = values;
    host.recordActivity (event);
}

void MidiStackEngine::reportPlayedFiles (const StackScene& scene)
{
    std::vector<juce::int64> ids;
    for (size_t r = 0; r < scene.cells.size(); ++r)
    {
        const auto id = scene.cells[r].dbId;
        // Muted rows do not count as played, and files without a positive library id cannot be
        // reported. A file that sits in two rows is listed once.
        if (scene.participating[r] && ! scene.silenced[r] && id > 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    if (! ids.empty())
        host.trackPlayback (ids);
}

void MidiStackEngine::wakeSynth (bool programsChanged)
{
    // The internal synth is woken just for audition output target 0; for the other targets nothing
    // happens here.
    if (host.getAuditionOutputTarget() == 0)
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
    const auto scene = activeScene();
    const double sceneTicks = sceneLengthTicks (scene);
    const double nowPpq = host.lastBlockLaunchPosition();
    // A second press while the same launch still waits takes it back and starts nothing. This has
    // to come before decideLaunch and the registration below, which would turn the press into a
    // new launch.
    if (cancelPendingLaunchIfSame (StackLaunchKind::all, -1, -1, nowPpq))
        return;

    const auto decision = decideLaunch (auditionAligns());
    const int participating = (int) std::count (scene.participating.begin(), scene.participating.end(), true);
    host.log ("playStackAll participating=" + juce::String (participating) + " sceneTicks=" + plainNumber (sceneTicks)
              + " hostPpq=" + juce::String (nowPpq, 1) + " launchPpq=" + juce::String (decision.launchPpq, 1)
              + (decision.launchPpq > 0.0 ? " -> arm" : " -> immediate(scope=All)"));
    reportPlayedFiles (scene);

    // Registered before publishStackScene, because the baselines are copied from the published
    // clips. Done afterwards, the waiting clips themselves would become the baselines and a cancel
    // could not bring back the old ones. A start at once has nothing to return to, so old records
    // are dropped.
    if (decision.launchPpq > 0.0)
        registerPendingLaunches (StackLaunchKind::all, -1, -1, decision.launchPpq, { true, true, true, true });
    else
        clearPendingLaunches();
    {
        // The scope changes before the scene is published: publishClipToSlot silences a clip with
        // launch position 0.0 while the scope is stopped, so an immediate start would otherwise
        // stay quiet.
        const juce::ScopedLock sl (lock);
        ++revision;
        scope = StackScope::all;
        scopeRow = scopeColumn = -1;
    }
    if (decision.restartClock)
        host.requestInternalClockRestart();
    startStackFollow (decision.launchPpq, decision.restartClock, -1, -1);
    wakeSynth (true);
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
            // A row whose cell in this column is empty keeps its active column; the scene still
            // publishes silence for it.
            if (scene.participating[i])
                model.setActiveVariation (r, column);
        }
    }
    const double sceneTicks = sceneLengthTicks (scene);
    // Reached after the active columns have been set, so a press that cancels the waiting launch
    // leaves them on this column.
    if (cancelPendingLaunchIfSame (StackLaunchKind::column, -1, column, host.lastBlockLaunchPosition()))
        return;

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
    juce::String flags;
    // One digit for each row from the top: 1011 means that row 1 has no cell in this column.
    for (bool p : scene.participating)
        flags << (p ? "1" : "0");
    host.log ("playStackColumn col=" + juce::String (column) + " sceneTicks=" + plainNumber (sceneTicks)
              + " launchPpq=" + juce::String (decision.launchPpq, 3) + " out=" + outputTargetName()
              + " participating=" + flags);
    if (decision.restartClock)
        host.requestInternalClockRestart();
    startStackFollow (decision.launchPpq, decision.restartClock, column, -1);
    wakeSynth (true);
    // The column is passed on so that the chord-fit anchor is searched in the column being played,
    // not in the rows' active columns.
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
        // An empty cell ends the command before the active column, the event or a launch is
        // touched.
        if (cell.state == 0)
            return;
        model.setActiveVariation (row, column);
        for (int r = 0; r < numRows; ++r)
            scene.silenced[(size_t) r] = model.isRowSilenced (r);
    }
    const auto key = stackSourceKey (row, column);
    // Just this row takes part. If nothing else plays, the whole scene is published and the three
    // other rows receive silence.
    scene.cells[(size_t) row] = cell;
    scene.participating[(size_t) row] = true;
    scene.sourceKey[(size_t) row] = key;

    recordEvent ("midistack.cell.play", "Played stack cell", { "row", "col" }, { juce::String (row), juce::String (column) });
    if (cancelPendingLaunchIfSame (StackLaunchKind::cell, row, column, host.lastBlockLaunchPosition()))
        return;

    bool additive = false, stackActive = false;
    {
        const juce::ScopedLock sl (lock);
        // additive means that a row is already sounding, so the cell joins and the other rows play
        // on. A launch that merely waits does not make it additive, but it counts for the next
        // decision: the cell then starts on a launch point instead of restarting the internal
        // clock.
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
            // Compares with what is heard now: while a launch waits that is its baseline, because
            // the published clip has not started yet.
            const RowSnapshot& playing = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                        : (*published)[(size_t) row];
            // Starting a cell that already plays would just restart it, so this becomes a case for
            // doing nothing. Muted clips do not count, nor do clips armed for the host's start
            // while the stack is stopped, since those are not sounding.
            alreadyPlays = host.readLaunchClock().playing && playing.playable != 0 && playing.silenced == 0
                           && playing.cellId == key && ! (playing.preArmed != 0 && scope == StackScope::stopped);
            followPending = record.pending && record.kind == StackLaunchKind::follow;
        }
        if (alreadyPlays)
        {
            // The row plays the requested cell, but a follow step is about to replace it. Dropping
            // the follow arms keeps the cell, and follow then counts its period from this launch
            // point. Other waiting launches stay as they are.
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
        // A cell that joins a playing column or the whole stack leaves that scope in place; in
        // other cases the scope now names this cell.
        if (! (additive && (scope == StackScope::column || scope == StackScope::all)))
        {
            scope = StackScope::cell;
            scopeRow = row;
            scopeColumn = column;
        }
    }
    // A launch that is not additive covers all rows: registerPendingLaunches marks the others as
    // waiting for silence. An additive one registers its own row and leaves the records of the
    // others.
    std::array<bool, numRows> mask { true, true, true, true };
    if (additive)
    {
        mask = { false, false, false, false };
        mask[(size_t) row] = true;
        // Follow launches waiting in the other rows are dropped, because follow restarts from this
        // launch. This row is left out, since its record is replaced or cleared just below.
        dropStackFollowArms (row);
    }
    if (decision.launchPpq > 0.0)
        registerPendingLaunches (StackLaunchKind::cell, row, column, decision.launchPpq, mask);
    else if (additive)
    {
        const juce::ScopedLock sl (lock);
        // An immediate additive start clears this row's record alone; launches of other rows that
        // still wait keep theirs.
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

    if (! additive)
    {
        // Publishes the scene with its single row, so the three other rows become silent at the
        // same launch point.
        publishStackScene (scene, 0.0, decision.launchPpq, decision.anchorNow, -1);
        return;
    }

    auto snapshot = renderCell (cell, row, key, 0.0, chordFitContextForRow (row));
    snapshot->silenced = scene.silenced[(size_t) row] ? 1 : 0;
    snapshot->launchPosition = decision.launchPpq;
    snapshot->launchTransportTag = currentDomain() ? 1 : 0;
    // Stays empty when the cell waits or runs on the internal clock; publishClipToSlot then counts
    // the loop from the launch position, or keeps the playhead if the same cell plays on.
    std::optional<ClipAnchor> anchor;
    if (decision.anchorNow)
    {
        host.setRowSyncAnchor (row, snapshot->serial);
        const auto clock = host.readLaunchClock();
        const double now = (clock.playing && clock.ppqKnown && std::isfinite (clock.ppqPosition))
                               ? std::max (0.0, clock.ppqPosition) : 0.0;
        // The timeline is 0, the host's: decideLaunch sets anchorNow just when neither standalone
        // nor the internal clock applies.
        anchor = ClipAnchor { snapshot->length, now, 0 };
    }
    publishClipToSlot (row, *snapshot, anchor);
}

void MidiStackEngine::startPrearmedStackScene()
{
    // The clips are already in the slots, armed by refreshStackPrearm, so nothing is rendered or
    // published here. Setting the scope is what makes them count as playing, in
    // isAnyStackRowAudible for example.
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
        // Remembered so that the stop event is recorded just when something was playing or
        // waiting; loadStackSet and newEmptyStackSet also come through here with the stack already
        // stopped.
        oldScope = scope;
        scope = StackScope::stopped;
        scopeRow = scopeColumn = -1;
    }
    clearPendingLaunches();
    // An empty scene publishes silence with launch position 0.0 to the four rows, which ends their
    // clips without waiting for a beat or bar.
    publishStackScene (StackScene {}, 0.0, 0.0, false, -1);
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
    // A seek needs a known position on the timeline the row is anchored to, and a row that is
    // heard. A launch point ahead of the clock means the row's clip has not started yet, so there
    // is no phase to move.
    if (! clock.ppqKnown || ! std::isfinite (clock.ppqPosition) || ! record.audible || record.loopQuarters <= 0.0
        || record.launchPpq > clock.ppqPosition || (clock.internalClock ? 1 : 0) != record.anchorDomain)
        return false;

    auto copy = std::make_unique<RowSnapshot>();
    const std::uint8_t domain = clock.internalClock ? 1 : 0;
    // The loop is moved under the clock rather than the clock itself. At position 18.0 with a loop
    // of 8 quarters and fraction 0.25 the anchor becomes 18.0 - 2.0 = 16.0, so the playhead stands
    // 2 quarters into the loop. Fractions outside 0..1 are clamped.
    const double startAnchor = clock.ppqPosition - juce::jlimit (0.0, 1.0, fraction) * record.loopQuarters;
    {
        const juce::ScopedLock sl (lock);
        const auto& slot = (*published)[(size_t) row];
        // Checked again under the lock, because the status above was read earlier: the row must
        // still play this very cell, and not silently.
        if (model.cellAt (row, column).state == 0 || slot.cellId != stackSourceKey (row, column) || slot.playable == 0
            || slot.silenced != 0)
            return false;
        *copy = slot;
    }
    // The notes stay as they are; the clip gets a new serial, an immediate start and the computed
    // anchor. The anchor passed along keeps the loop length the row had before.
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

bool MidiStackEngine::hasLoadedStackCells() const
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            if (model.cellAt (r, c).state == 1)
                return true;
    return false;
}

//==============================================================================
bool MidiStackEngine::rowHoldsScope (int row) const
{
    // True when the row plays or waits to play. rowIsLive below is stricter: a row that starts
    // from silence and still waits holds the scope but is not live. Both read the shared records
    // without locking, so the caller holds the lock.
    const auto& record = pending[(size_t) row];
    return (*published)[(size_t) row].playable != 0
           || (record.pending && record.baseline != nullptr && record.baseline->playable != 0);
}

bool MidiStackEngine::rowIsLive (int row) const
{
    const auto& record = pending[(size_t) row];
    // While a launch waits, the published clip is the one to come; what sounds now is the
    // baseline.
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

void MidiStackEngine::resetScopeIfIdle()
{
    const juce::ScopedLock sl (lock);
    // One row that plays or waits keeps the scope. It falls back to stopped when the last one has
    // gone quiet, for example after stopStackRow on the only sounding row.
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
    // The returned record shares its baseline with the one kept here. That works because a
    // baseline is replaced by a new object when it changes, not edited in place.
    return pending[(size_t) row];
}

// Notes for each row in the mask what it will do at launchPpq and what it plays until then. It
// must run before the new clips are published, since the baseline is a copy of the published clip.
// Rows outside the mask lose their record for a column or whole-stack launch and keep it for a
// cell.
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
        // When a single cell takes over the stack, the other rows wait for silence. Their own kind
        // lets cancelPendingLaunchIfSame find them again when the cell launch is taken back.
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
    // Forgets the records and their baselines without publishing anything; callers then publish
    // the new state or leave the armed clips in place.
    const juce::ScopedLock sl (lock);
    for (auto& record : pending)
        record = {};
}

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
    // Records are taken out under the lock and published after it is released. A row with a record
    // but no baseline loses the record and is not republished.
    std::array<std::shared_ptr<RowSnapshot>, numRows> baselines;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
        {
            auto& record = pending[(size_t) r];
            if (! rows[(size_t) r] || ! record.pending)
                continue;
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
        auto copy = std::make_unique<RowSnapshot> (*baselines[(size_t) r]);
        copy->serial = host.nextSnapshotId();
        // The value -1.0 is neither the immediate start 0.0 nor a point ahead. It also keeps
        // publishClipToSlot from silencing the clip when the scope is stopped, since that test
        // looks for 0.0.
        copy->launchPosition = -1.0;
        publishClipToSlot (r, *copy);
    }
    resetScopeIfIdle();
}

void MidiStackEngine::revertPendingStackLaunches()
{
    CommandScope command (*this);
    takeAndRepublishBaselines ({ true, true, true, true });
}

bool MidiStackEngine::cancelPendingLaunchIfSame (int kind, int row, int column, double nowPpq)
{
    CommandScope command (*this);
    std::array<bool, numRows> rows {};
    {
        const juce::ScopedLock sl (lock);
        // Launches whose point has passed are removed first. A press just after the start
        // therefore finds nothing to cancel and is treated as a new launch.
        expireStackLaunches (nowPpq);
        if (kind == StackLaunchKind::cell)
        {
            if (! isRowIndex (row) || ! pending[(size_t) row].matches (StackLaunchKind::cell, column))
                return false;
            const double point = pending[(size_t) row].launchPpq;
            for (int r = 0; r < numRows; ++r)
            {
                const auto& record = pending[(size_t) r];
                // The rows that were to fall silent together with this cell are restored too. The
                // exact comparison of the points holds because registerPendingLaunches writes the
                // same value to each row it covers.
                rows[(size_t) r] = r == row
                                   || (record.pending && record.kind == StackLaunchKind::silence && record.launchPpq == point);
            }
        }
        else if (kind == StackLaunchKind::column || kind == StackLaunchKind::all)
        {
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
    // Brings the clip that plays until the launch point up to date after a change of its cell or
    // of the chord fit. It changes the record alone and publishes nothing. Baselines that are
    // silent or do not come from a cell of this row are left as they are.
    const juce::ScopedLock sl (lock);
    auto& record = pending[(size_t) row];
    if (! record.pending || record.baseline == nullptr || record.baseline->playable == 0)
        return;
    // The baseline is what plays until the launch point: render the cell it
    // came from, not the row's active cell, which is the one waiting to start.
    const auto key = record.baseline->cellId;
    if (key == 0 || (int) ((key - 1) / 4) != row)
        return;
    const int column = (int) ((key - 1) % 4);
    const auto cell = model.cellAt (row, column);
    if (cell.state == 0)
        return;
    auto snapshot = renderCell (cell, row, key, 0.0, chordFitContextForRow (row));
    snapshot->silenced = model.isRowSilenced (row) ? 1 : 0;
    // The new render keeps the old clip's launch position and timeline, as the baseline belongs to
    // what is already playing.
    snapshot->launchPosition = record.baseline->launchPosition;
    snapshot->launchTransportTag = record.baseline->launchTransportTag;
    record.baseline = std::shared_ptr<RowSnapshot> (std::move (snapshot));
}

//==============================================================================
bool MidiStackEngine::isAnyStackRowAudible() const
{
    const juce::ScopedLock sl (lock);
    // Clips armed for the host's start are playable although the stack is stopped, so the scope
    // has to be tested before the clips.
    if (scope == StackScope::stopped)
        return false;
    for (int r = 0; r < numRows; ++r)
        if ((*published)[(size_t) r].playable != 0 && (*published)[(size_t) r].silenced == 0)
            return true;
    return false;
}

std::array<StackRowPlayback, MidiStackEngine::numRows> MidiStackEngine::getStackPlaybackStatus()
{
    std::array<StackRowPlayback, numRows> records;
    {
        const juce::ScopedLock sl (lock);
        records = playback;
        for (int r = 0; r < numRows; ++r)
        {
            const auto& slot = (*published)[(size_t) r];
            // Worked out afresh instead of using the stored flag, because the scope can change
            // without a clip being published, as when an armed scene starts or the last row ends.
            records[(size_t) r].audible = scope != StackScope::stopped && slot.playable != 0 && slot.silenced == 0;
        }
    }
    for (int r = 0; r < numRows; ++r)
    {
        std::uint64_t id = 0;
        double anchorPpq = 0.0;
        auto& record = records[(size_t) r];
        // The host's report replaces the assumed anchor just when it names the clip of this
        // record. An id of 0 means no report, and a report for an earlier clip would put the
        // playhead in the wrong place.
        if (host.readRowAnchorReport (r, id, anchorPpq) && id != 0 && id == record.snapshotId)
        {
            record.anchorPpq = anchorPpq;
            // Such reports are given on the host's timeline, hence 0.
            record.anchorDomain = 0;
        }
    }
    return records;
}

int MidiStackEngine::getScope() const
{
    const juce::ScopedLock sl (lock);
    return scope;
}

int MidiStackEngine::getScopeRow() const
{
    const juce::ScopedLock sl (lock);
    return scopeRow;
}

int MidiStackEngine::getScopeColumn() const
{
    const juce::ScopedLock sl (lock);
    return scopeColumn;
}

int MidiStackEngine::getRevision() const
{
    const juce::ScopedLock sl (lock);
    return revision;
}

//==============================================================================
void MidiStackEngine::refreshStackPrearm()
{
    // Brings the arming for the host's transport start in line with the current state: it either
    // renders and publishes the whole scene as armed, or clears an earlier arming. Edits of the
    // grid and of rows end with this call, so that an armed scene contains the latest cells.
    CommandScope command (*this);
    const bool hostPlaying = host.readHostClock().playing;
    const bool loaded = hasLoadedStackCells();
    const bool auditionPlaying = host.getAuditionStatus().playing;
    // An armed scene does not count as playing here, since isAnyStackRowAudible is false while the
    // scope is stopped. Otherwise arming would block the next refresh.
    const bool anythingPlays = isAnyStackRowAudible() || auditionPlaying;
    const bool standalone = host.isStandalone();
    const bool dawSync = host.isDawSyncEnabled();
    const bool autoFollow = host.isAutoFollowDawTransport();
    const bool havePosition = host.hostSuppliedPosition();
    const int source = getTransportFollowSource();
    const auto prefix = host.getFollowLogPrefix();

    // Arming needs everything at once: running in a host with sync and auto-follow on, follow
    // source 1, a position from the host, a stopped transport, a loaded cell and nothing sounding.
    // If one of these fails, the code below clears the arms.
    if (! standalone && dawSync && autoFollow && source == 1 && havePosition && ! hostPlaying && loaded && ! anythingPlays)
    {
        StackScene scene;
        {
            const juce::ScopedLock sl (lock);
            // Forgotten once arming succeeds, so that the next obstacle is logged again even if it
            // is the same as before.
            lastBlockedReason = {};
            scene = activeScene();
        }
        const double sceneTicks = sceneLengthTicks (scene);
        const std::uint8_t domain = currentDomain() ? 1 : 0;
        int armed = 0;
        for (int r = 0; r < numRows; ++r)
        {
            const auto i = (size_t) r;
            std::unique_ptr<RowSnapshot> snapshot;
            double loop = 0.0;
            if (scene.participating[i])
            {
                snapshot = renderCell (scene.cells[i], r, scene.sourceKey[i], sceneTicks, chordFitContextForRow (r));
                snapshot->silenced = scene.silenced[i] ? 1 : 0;
                // Together with launch position 0.0 this flag lets publishClipToSlot keep the clip
                // playable although the stack is stopped. The flag must be set before publishing.
                snapshot->preArmed = 1;
                ++armed;
                loop = scene.cells[i].snappedTicks > 0.0 ? scene.cells[i].snappedTicks / ticksPerQuarter : snapshot->length;
            }
            else
                snapshot = emptySnapshot (host.nextSnapshotId());
            snapshot->launchPosition = 0.0;
            // The loop counts from 0.0; rows without a cell are published as silence, so nothing
            // older stays in the slot.
            publishClipToSlot (r, *snapshot, ClipAnchor { loop, 0.0, domain });
        }
        host.log (prefix + "Pre-armed MidiStack scene rows=" + juce::String (armed));
        return;
    }

    if (source == 1 && loaded)
    {
        auto flag = [] (bool b) { return juce::String (b ? "1" : "0"); };
        const auto reason = "standalone=" + flag (standalone) + " dawSync=" + flag (dawSync) + " autoFollow=" + flag (autoFollow)
                            + " haveHostPos=" + flag (havePosition) + " hostPlaying=" + flag (hostPlaying)
                            + " gridPlaying=" + flag (getScope() != StackScope::stopped)
                            + " auditionActive=" + flag (auditionPlaying);
        bool changed = false;
        {
            const juce::ScopedLock sl (lock);
            // This method runs after many edits, so the reason is logged just when its text
            // differs from the last one.
            changed = reason != lastBlockedReason;
            if (changed)
                lastBlockedReason = reason;
        }
        if (changed)
            host.log (prefix + "MidiStack pre-arm blocked: " + reason);
    }
    else
    {
        const juce::ScopedLock sl (lock);
        lastBlockedReason = {};
    }
    clearStackPrearm();
}

void MidiStackEngine::clearStackPrearm()
{
    CommandScope command (*this);
    bool anyArmed = false;
    {
        const juce::ScopedLock sl (lock);
        for (bool armed : rowArmed)
            anyArmed |= armed;
    }
    // Makes the call cheap in the usual case: without an armed row nothing is rendered, which
    // matters because refreshStackPrearm ends here whenever arming is not possible.
    if (! anyArmed)
        return;
    // The re-rendered clips are not armed, so they stay silent while the
    // stack is stopped.
    for (int r = 0; r < numRows; ++r)
        republishStackSlot (r);
    host.log (host.getFollowLogPrefix() + "Cleared MidiStack transport-start arm");
}

bool MidiStackEngine::commitPrearmedStackScene()
{
    // Turns the armed scene into a playing one and returns true, or returns false when follow
    // source 1 is not selected or no row is armed. The clips are used as they were published,
    // without rendering them again.
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        bool anyArmed = false;
        for (bool armed : rowArmed)
            anyArmed |= armed;
        if (transportFollowSource != 1 || ! anyArmed)
            return false;
    }
    startPrearmedStackScene();
    return true;
}

void MidiStackEngine::setTransportFollowSource (int source)
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        transportFollowSource = source;
    }
    // Source 2 is the one that may keep a silent audition clip armed for the transport start.
    // Under another source the clip is removed, unless it already plays.
    if (source != 2)
    {
        const auto audition = host.getAuditionStatus();
        if (audition.silentTransportStartClipArmed && ! audition.playing)
        {
            host.stopAudition();
            host.log (host.getFollowLogPrefix() + "Cleared silent Browser transport-start clip for non-Browser follow");
        }
    }
    // The source is one of the conditions for arming, so a change can arm or disarm the stack.
    refreshStackPrearm();
}

int MidiStackEngine::getTransportFollowSource() const
{
    const juce::ScopedLock sl (lock);
    return transportFollowSource;
}

bool MidiStackEngine::isRowArmed (int row) const
{
    if (! isRowIndex (row))
        return false;
    const juce::ScopedLock sl (lock);
    return rowArmed[(size_t) row];
}

//==============================================================================
KeyShiftParams MidiStackEngine::keyShiftParamsForStackCell (int row, int column) const
{
    // An invalid position gives the parameters of an empty cell under default settings, so callers
    // need no check of their own.
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return keyShiftParamsForCell (KeyShiftSettings {}, -1, MidiStack::Cell {});
    MidiStack::Cell cell;
    {
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
    }
    return keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell);
}

CellRenderRequest MidiStackEngine::resolveChordAnchorSource (int kind, int column) const
{
    const auto settings = host.getKeyShiftSettings();
    const juce::ScopedLock sl (lock);
    // Gives the request for one row, or an invalid one when its column is out of range or the cell
    // is empty. Kind 2 looks into the column handed in, other kinds into the row's active column.
    auto candidate = [&] (int row) -> CellRenderRequest
    {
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
    const int anchorRow = model.getKeyFitAnchorRow();
    // The chosen anchor row comes first, then row 2, then row 3. With anchor row 1 chosen but its
    // cell empty, row 2 supplies the chords. Row 0 is not accepted as an anchor.
    if (anchorRow >= 1 && anchorRow <= 3)
        if (auto request = candidate (anchorRow); request.valid)
            return request;
    if (auto request = candidate (2); request.valid)
        return request;
    return candidate (3);
}

StackChordFitContext MidiStackEngine::buildAnchorChordFitData (int kind, int column) const
{
    if (! host.isStackChordFitEnabled())
        return {};
    const auto source = resolveChordAnchorSource (kind, column);
    if (! source.valid)
        return {};
    return anchorChordFitForCell (source);
}

StackChordFitContext MidiStackEngine::chordFitContextForRow (int row) const
{
    // Just rows 1 and 3 are fitted. The anchor is built anew on each call, so code that renders a
    // whole scene builds it once and uses chordFitContextFromAnchor for the rows instead.
    if ((row != 1 && row != 3) || ! host.isStackChordFitEnabled())
        return {};
    return chordFitContextFromAnchor (row, buildAnchorChordFitData (1, -1));
}

//==============================================================================
void MidiStackEngine::setStackChordFitEnabled (bool enabled)
{
    CommandScope command (*this);
    // If the host does not take the new value, nothing is logged, announced or rendered.
    if (! host.storeStackChordFitEnabled (enabled))
        return;
    host.log (juce::String ("MidiStack ChordFit: ") + (enabled ? "enabled" : "disabled"));
    host.notifyStackChordFitChanged();
    if (getScope() != StackScope::stopped)
    {
        // The baselines come first, so that a cancelled launch brings back a clip with the current
        // setting too; the rows are rendered again after that.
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

void MidiStackEngine::setStackKeyFitAnchor (int row)
{
    CommandScope command (*this);
    // -1 means no chosen anchor; otherwise rows 1 to 3 are possible, the range
    // resolveChordAnchorSource accepts.
    if (row != -1 && (row < 1 || row > 3))
        return;

    // Holds for one row what is queued and what is heard, copied under the lock. Rendering then
    // works from these copies, and the launch data lets the end of the method notice a launch that
    // changed in between.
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
        // Launches that have already started must not be captured as pending, or their clips would
        // be given a launch point in the past.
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
            // The column to render is looked for in this order: the waiting launch's column, the
            // playing column scene, the cell the published clip came from, and last the row's
            // active column.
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
            // With a launch waiting, the baseline is heard and the published clip is queued, so
            // both cells are needed. Without one they are the same clip.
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
    // With chord fit off, or with no row playing or waiting, no clip depends on the anchor; just
    // an armed scene may need a new render.
    if (! host.isStackChordFitEnabled() || ! anyClip)
    {
        host.log ("MidiStack ChordFit anchor: " + juce::String (row));
        refreshStackPrearm();
        return;
    }

    const auto anchor = scopeNow == StackScope::column ? buildAnchorChordFitData (2, scopeColumnNow)
                                                       : buildAnchorChordFitData (1, -1);
    double targetTicks = 0.0;
    // Column and whole-stack scenes render their rows to a common length, so the same target has
    // to be used again. For a single cell 0.0 stays.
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
        // A row whose cell has been emptied yields a silent clip with a new serial, so the caller
        // gets a snapshot in both cases.
        auto render = [&] (const MidiStack::Cell& cell, std::uint64_t key, double ticks)
        {
            if (cell.state == 0)
                return emptySnapshot (host.nextSnapshotId());
            auto clip = renderCell (cell, r, key, ticks, chordFitContextFromAnchor (r, anchor));
            clip->silenced = c.silenced ? 1 : 0;
            return clip;
        };
        auto clip = render (c.queued, c.queuedKey, targetTicks);
        // A waiting clip keeps its launch point and timeline, so changing the anchor does not
        // start it early. A playing one gets 0.0 and takes over at once.
        clip->launchPosition = c.pending ? c.launchPpq : 0.0;
        clip->launchTransportTag = c.pending ? c.domain : 0;
        clip->preArmed = 0;
        clips[(size_t) r] = std::move (clip);
        if (c.pending)
        {
            // The clip heard until the launch point is fitted to the new anchor as well, since a
            // cancel would bring it back. It is rendered with target 0.0.
            auto baseline = render (c.audible, c.audibleKey, 0.0);
            baseline->preArmed = 0;
            baselines[(size_t) r] = std::move (baseline);
        }
    }
    {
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

void MidiStackEngine::rerenderPlayingStackRows()
{
    CommandScope command (*this);
    std::array<std::unique_ptr<RowSnapshot>, numRows> clips;
    {
        const juce::ScopedLock sl (lock);
        if (scope == StackScope::stopped)
            return;
        expireStackLaunches (host.lastBlockLaunchPosition());
        // Starts at row 1; row 0 is left out of this render.
        for (int r = 1; r < numRows; ++r)
        {
            const auto& slot = (*published)[(size_t) r];
            if (slot.playable == 0 || slot.cellId == 0 || (int) ((slot.cellId - 1) / 4) != r)
                continue;
            // Takes the cell the published clip was made from. The active column may already be a
            // different one that is not playing.
            const auto cell = model.cellAt (r, (int) ((slot.cellId - 1) % 4));
            auto clip = renderCell (cell, r, slot.cellId, 0.0, chordFitContextForRow (r));
            clip->silenced = model.isRowSilenced (r) ? 1 : 0;
            clip->preArmed = 0;
            clip->launchPosition = 0.0;
            keepLaunchTiming (r, *clip);
            clips[(size_t) r] = std::move (clip);
        }
    }
    for (int r = 1; r < numRows; ++r)
        if (clips[(size_t) r] != nullptr)
            publishClipToSlot (r, *clips[(size_t) r]);
    refreshStackPrearm();
}

//==============================================================================
bool MidiStackEngine::rowPlaysColumn (int row, int column) const
{
    // Reads the published clip without locking; its callers hold the lock. A waiting clip counts
    // too, because it is already published.
    const auto& slot = (*published)[(size_t) row];
    return slot.playable != 0 && slot.cellId == stackSourceKey (row, column);
}

void MidiStackEngine::keepLaunchTiming (int row, RowSnapshot& clip)
{
    const juce::ScopedLock sl (lock);
    const auto& record = pending[(size_t) row];
    // Keeps an edit from starting a waiting clip early: the new render gets the launch point and
    // timeline of the record, and the baseline is rendered again so that both versions carry the
    // edit. Without a waiting launch the clip takes over at once.
    if (record.pending && clip.playable != 0)
    {
        clip.launchPosition = record.launchPpq;
        clip.launchTransportTag = record.clockDomain;
        rerenderBaseline (row);
    }
    else
        clip.launchPosition = 0.0;
}

void MidiStackEngine::editRowSlot (int row, const std::function<void (RowSnapshot&)>& edit)
{
    // Changes a clip without reading its file again, by applying edit to a copy of the published
    // one. With a launch waiting, edit is applied to the baseline as well, so it can run twice,
    // and it runs under the lock.
    auto clip = std::make_unique<RowSnapshot>();
    {
        const juce::ScopedLock sl (lock);
        expireStackLaunches (host.lastBlockLaunchPosition());
        *clip = (*published)[(size_t) row];
        edit (*clip);
        // Must come before the baseline is edited below: this call may render the baseline anew,
        // which would lose an edit made earlier.
        keepLaunchTiming (row, *clip);
        // The baseline plays until the launch point: it gets the same edit.
        if (auto& record = pending[(size_t) row]; record.pending && record.baseline != nullptr)
        {
            // A new object is made instead of changing the old one, because records handed out by
            // getPendingLaunch share the baseline.
            auto baseline = std::make_shared<RowSnapshot> (*record.baseline);
            edit (*baseline);
            record.baseline = baseline;
        }
    }
    // The edited clip is a new version and gets its own serial; the copied one belongs to the clip
    // before the edit.
    clip->serial = host.nextSnapshotId();
    clip->preArmed = 0;
    publishClipToSlot (row, *clip);
    refreshStackPrearm();
}

void MidiStackEngine::setStackRowInstrument (int row, int program)
{
    CommandScope command (*this);
    if (! isRowIndex (row))
        return;
    int stored = 0;
    {
        const juce::ScopedLock sl (lock);
        // -2 is passed through as it is; other values are brought into 0..127, so 200 becomes 127.
        // The value is then read back from the model and used for the playing clip.
        model.setRowInstrumentManual (row, program == -2 ? -2 : juce::jlimit (0, 127, program));
        stored = model.getRowInstrument (row);
    }
    editRowSlot (row, [stored] (RowSnapshot& clip) { clip.gmProgram = stored; });
}

void MidiStackEngine::setStackRowChannel (int row, int channel)
{
    CommandScope command (*this);
    if (! isRowIndex (row))
        return;
    const int clamped = juce::jlimit (1, 16, channel);
    {
        const juce::ScopedLock sl (lock);
        model.setRowChannel (row, clamped);
    }
    editRowSlot (row, [clamped] (RowSnapshot& clip)
    {
        clip.midiChannel = clamped;
        // The notes carry their own channel, so changing the clip's field is not enough. The count
        // is limited to the size of the note array before it is used as the loop bound.
        const int count = juce::jlimit (0, RowSnapshot::maxNotes, (int) clip.noteCount);
        for (int i = 0; i < count; ++i)
            clip.notes[i].channel = clamped;
    });
}

void MidiStackEngine::setRowSilence (int row, bool isSolo, bool value)
{
    if (! isRowIndex (row))
        return;
    if (isSolo)
        recordEvent ("midistack.row.solo", "Soloed stack row", { "row", "soloed" }, { juce::String (row), value ? "1" : "0" });
    else
        recordEvent ("midistack.row.mute", "Muted stack row", { "row", "muted" }, { juce::String (row), value ? "1" : "0" });

    // All four rows are prepared, not just the one pressed: a solo on row 1 also changes whether
    // rows 0, 2 and 3 are silenced.
    std::array<std::unique_ptr<RowSnapshot>, numRows> clips;
    {
        const juce::ScopedLock sl (lock);
        if (isSolo)
            model.setRowSoloed (row, value);
        else
            model.setRowMuted (row, value);
        for (int r = 0; r < numRows; ++r)
        {
            const auto& record = pending[(size_t) r];
            // Waiting launches are dropped below, so each row goes back to what is heard now: the
            // baseline if one waits, otherwise the published clip.
            const RowSnapshot& audible = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                        : (*published)[(size_t) r];
            clips[(size_t) r] = std::make_unique<RowSnapshot> (audible);
            // Silencing is a flag on the clip; the notes and the playable state stay. The row
            // therefore keeps its place in the loop and comes back in phase.
            clips[(size_t) r]->silenced = model.isRowSilenced (r) ? 1 : 0;
        }
        // A change of solo or mute abandons every launch still waiting.
        for (auto& record : pending)
            record = {};
    }
    for (int r = 0; r < numRows; ++r)
    {
        auto& clip = *clips[(size_t) r];
        clip.serial = host.nextSnapshotId();
        clip.launchPosition = 0.0;
        clip.preArmed = 0;
        publishClipToSlot (r, clip);
    }
    // Rows that had merely been waiting are silent now, so the scope may have to fall back to
    // stopped.
    resetScopeIfIdle();
    refreshStackPrearm();
}

void MidiStackEngine::setStackRowSoloed (int row, bool soloed)
{
    CommandScope command (*this);
    setRowSilence (row, true, soloed);
}

void MidiStackEngine::setStackRowMuted (int row, bool muted)
{
    CommandScope command (*this);
    setRowSilence (row, false, muted);
}

void MidiStackEngine::rerenderPlayingCell (int row, int column)
{
    std::unique_ptr<RowSnapshot> clip;
    {
        const juce::ScopedLock sl (lock);
        // An edit of a cell that the row does not hold as its published clip is stored in the
        // model and heard when that cell is next rendered.
        if (! rowPlaysColumn (row, column))
            return;
        clip = renderCell (model.cellAt (row, column), row, stackSourceKey (row, column), 0.0, chordFitContextForRow (row));
        clip->silenced = model.isRowSilenced (row) ? 1 : 0;
        keepLaunchTiming (row, *clip);
    }
    publishClipToSlot (row, *clip);
    refreshStackPrearm();
}

void MidiStackEngine::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    std::unique_ptr<RowSnapshot> clip;
    {
        const juce::ScopedLock sl (lock);
        if (! model.setCellKeyShiftEnabled (row, column, enabled))
            return;
        expireStackLaunches (host.lastBlockLaunchPosition());
        // Finds out whether another row plays or waits. With chord fit on, the pitch of the rows
        // depends on one another, and this cell is then not rendered on its own.
        bool othersPlay = false;
        for (int r = 0; r < numRows; ++r)
            if (r != row)
                othersPlay |= pending[(size_t) r].pending || (*published)[(size_t) r].playable != 0;
        // Rendered at once just for a single playing cell without a waiting launch, and not while
        // chord fit ties it to other rows. In the other cases the switch is stored and takes
        // effect with the next render.
        const bool render = scope == StackScope::cell && ! pending[(size_t) row].pending && rowPlaysColumn (row, column)
                            && ! (host.isStackChordFitEnabled() && othersPlay);
        if (render)
        {
            clip = renderCell (model.cellAt (row, column), row, stackSourceKey (row, column), 0.0, chordFitContextForRow (row));
            clip->silenced = model.isRowSilenced (row) ? 1 : 0;
            clip->launchPosition = 0.0;
        }
    }
    if (clip != nullptr)
        publishClipToSlot (row, *clip);
    refreshStackPrearm();
}

void MidiStackEngine::setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    MidiStack::Cell cell;
    {
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
    }
    if (cell.state == 0)
        return;
    // Written as a comparison so that negative values and NaN both become 0.0.
    cell.loopStartBeats = loopStartBeats > 0.0 ? loopStartBeats : 0.0;
    cell.loopLenBeats = loopLenBeats > 0.0 ? loopLenBeats : 0.0;
    // The derived lengths depend on the loop fields and are computed after them, on a copy and
    // outside the lock; the finished cell is then stored in one step.
    computeCellLoopLength (cell, row);
    {
        const juce::ScopedLock sl (lock);
        model.setCell (row, column, cell);
        expireStackLaunches (host.lastBlockLaunchPosition());
    }
    rerenderPlayingCell (row, column);
}

void MidiStackEngine::nudgeStackCellOctave (int row, int column, int delta)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    {
        const juce::ScopedLock sl (lock);
        model.nudgeCellOctave (row, column, delta);
        // Clears launches that have already begun, so that the render below treats the row as
        // playing and does not give its clip a past launch point.
        expireStackLaunches (host.lastBlockLaunchPosition());
    }
    rerenderPlayingCell (row, column);
}

juce::StringArray MidiStackEngine::getStackRowLabels() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray labels;
    for (int r = 0; r < numRows; ++r)
        labels.add (model.getRowLabel (r));
    return labels;
}

bool MidiStackEngine::isStackSetDirty() const
{
    const juce::ScopedLock sl (lock);
    return model.isDirty();
}

//==============================================================================
// Follow mode.

namespace
{
/** A uniform choice from a random source of this thread, seeded at random. */
std::optional<int> uniformChoice (int count)
{
    thread_local juce::Random random;
    // juce::Random::nextInt needs a count above 0 and returns 0 to count - 1, so an empty choice
    // is answered with no value.
    if (count <= 0)
        return std::nullopt;
    return random.nextInt (count);
}

double barLengthOf (const StackTransport& clock)
{
    // The bar length in quarter notes: 6/8 gives 6 x 4 / 8 = 3.0, and an unknown time signature
    // counts as 4.0. A denominator below 1 is raised to 1 to avoid dividing by zero.
    return clock.timeSignatureKnown ? clock.timeSignatureNumerator * 4.0 / std::max (clock.timeSignatureDenominator, 1) : 4.0;
}
} // namespace

void MidiStackEngine::setFollowChooser (FollowChooser chooser)
{
    const juce::ScopedLock sl (lock);
    // An empty chooser is allowed: onStackFollowTimer falls back to uniformChoice.
    followChooser = std::move (chooser);
}

std::array<std::array<bool, 4>, 4> MidiStackEngine::getPlayableCellMap() const
{
    std::array<std::array<bool, 4>, 4> map {};
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            map[(size_t) r][(size_t) c] = model.cellAt (r, c).isPlayable();
    return map;
}

int MidiStackEngine::currentColumnOf (int row) const
{
    // The column the row's published clip came from, or -1 if it is silent or does not belong to
    // the row. It can differ from the active column, which may change without anything being
    // played. The caller holds the lock.
    const auto& slot = (*published)[(size_t) row];
    if (slot.playable == 0 || slot.cellId == 0 || (int) ((slot.cellId - 1) / 4) != row)
        return -1;
    return (int) ((slot.cellId - 1) % 4);
}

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
        // A row stopped by hand appears without playable cells, so the plan finds no target for it
        // until it is launched again.
        if (follow.excludedRows[i])
            input.cells[i] = {};
        input.activeColumn[i] = currentColumnOf (r);
        // Just rows that play a grid cell count for the longest clip.
        if (input.activeColumn[i] >= 0)
            input.longestClip = std::max (input.longestClip, (*published)[i].length);
    }
    input.currentColumn = follow.lastColumn;
    // Before follow has used a column of its own, the first row from the top that plays supplies
    // the current one.
    if (input.currentColumn < 0)
        for (int r = 0; r < numRows && input.currentColumn < 0; ++r)
            input.currentColumn = input.activeColumn[(size_t) r];
    return input;
}

void MidiStackEngine::resetStackFollowState()
{
    const juce::ScopedLock sl (lock);
    follow = {};
}

void MidiStackEngine::onStackFollowTimer()
{
    // One tick of follow mode. Under the lock it checks the clock, finishes a step that was armed
    // earlier and plans the next one; what has to be published is noted in dropArms, restore and
    // step and carried out after the lock is released.
    CommandScope command (*this);
    bool dropArms = false, restore = false;
    std::optional<FollowStepPlan> step;
    {
        const juce::ScopedLock sl (lock);
        if (! model.isFollowEnabled())
            return;
        // Also ends follow launches whose boundary has come. The code below recognises a completed
        // step by this: stepPending is still set but no follow record waits any more.
        expireStackLaunches (host.lastBlockLaunchPosition());
        const auto clock = host.readLaunchClock();
        if (host.isStackTakeoverPending())
            return;
        // A clock whose position is not a number counts as not playing.
        if (scope == StackScope::stopped || ! clock.isMeasurable())
        {
            resetStackFollowState();
            return;
        }
        // After a launch that restarts the internal clock, the position read here may still be the
        // old one. Nothing is planned until the restart has happened, and the tick that notices it
        // ends as well.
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
        // The clock changed its timeline or ran backwards by more than 1.0e-6 quarters, so the
        // anchor and the armed boundary no longer fit.
        if (follow.initialised
            && (follow.internalDomain != domain || (follow.lastNowPpq >= 0.0 && follow.lastNowPpq > now + 1.0e-6)))
        {
            host.log ("[StackFollow] discontinuity now=" + juce::String (now, 3) + " last=" + juce::String (follow.lastNowPpq, 3)
                      + " domainSwitch=" + (follow.internalDomain != domain ? "1" : "0"));
            // Carries over the last column, the rows stopped by hand and the notes about silenced
            // rows. Without the latter dropStackFollowArms could not bring those rows back.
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
            // Periods count from the start of the current bar. If the clock does not give it, the
            // position is rounded down: at 18.5 with bars of 4.0 the anchor is 16.0. After a
            // discontinuity this runs in the same tick, with the new position.
            follow.anchorPpq = clock.barStartKnown && std::isfinite (clock.barStartPpq) ? clock.barStartPpq
                                                                                         : std::floor (now / barLength) * barLength;
        }

        bool followPending = false, otherPending = false;
        for (const auto& record : pending)
            if (record.pending)
                (record.kind == StackLaunchKind::follow ? followPending : otherPending) = true;

        bool plan = ! discontinuity;
        // The armed step is over. If its boundary was reached, the next period counts from there
        // and the step's column becomes the current one. If not, the launches were dropped by
        // something else, and rows silenced for the step have to come back.
        if (follow.stepPending && ! followPending)
        {
            follow.stepPending = false;
            follow.planValid = false;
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
            // From the boundary on the silences are in effect, so their columns are forgotten and
            // they can no longer be undone.
            if (follow.silenceBoundary <= now + 1.0e-9)
                follow.silencedColumn = { -1, -1, -1, -1 };
            // While a launch waits, by follow or by hand, nothing new is planned: the columns are
            // about to change, and the plan would start from the wrong ones.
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
                if (! keep)
                    follow.plan = planFollowStep (input, followChooser ? followChooser : FollowChooser (uniformChoice));
                follow.planValid = true;
                follow.planAnchorPpq = follow.anchorPpq;

                // The step is armed at most this far ahead: 0.15 seconds in quarter notes or one
                // beat, whichever is longer. At 120 BPM in 4/4 that is max (0.3, 1.0) = 1.0
                // quarter.
                const double window = std::max (clock.bpm * 0.15 / 60.0, 4.0 / std::max (clock.timeSignatureDenominator, 1));
                const double lead = follow.plan.nextSwitch - now;
                // Closer than two audio blocks to the boundary it is too late to arm. With blocks
                // of 0.02 quarters the distance must be above 0.0401 and no more than the window.
                if (! follow.plan.blocked && 2.0 * clock.blockQuarters + 0.0001 < lead && lead <= window)
                {
                    bool anyTarget = false, anySilence = false;
                    for (int r = 0; r < numRows; ++r)
                    {
                        anyTarget |= follow.plan.newColumn[(size_t) r] >= 0;
                        anySilence |= follow.plan.stopRow[(size_t) r];
                    }
                    if (anyTarget || anySilence)
                        step = follow.plan;
                    if (anyTarget)
                    {
                        follow.stepPending = true;
                        follow.pendingBoundary = follow.plan.nextSwitch;
                        follow.pendingColumn = follow.plan.column;
                    }
                    else
                    {
                        // A step that just silences rows leaves no pending record whose end could
                        // be noticed later, so the anchor moves to the boundary right away.
                        follow.anchorPpq = follow.plan.nextSwitch;
                        follow.lastColumn = follow.plan.column;
                        follow.planValid = false;
                    }
                }
            }
        }
    }

    // Dropping the arms restores the silenced rows itself, so one of the two calls is enough.
    if (dropArms)
        dropStackFollowArms (-1);
    else if (restore)
        restoreSilencedStackRows (-1);
    if (step.has_value())
        stepStackFollow (*step);
}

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
                // Before a row is silenced, its column and playback record are kept so that
                // restoreSilencedStackRows can render the clip again and put it back in phase. A
                // row that plays nothing needs no silence.
                const int column = currentColumnOf (r);
                if (column >= 0)
                {
                    silencedNow[i] = true;
                    follow.silencedColumn[i] = column;
                    // The serial is drawn now and stored; the silence published below carries it.
                    // If the slot later shows another serial, something newer has replaced the
                    // silence.
                    follow.silencedSnapshotId[i] = host.nextSnapshotId();
                    follow.silencedPlayback[i] = playback[i];
                    follow.silenceBoundary = step.nextSwitch;
                }
            }
            const int target = step.newColumn[i];
            // Tested against the model again, since the grid may have changed between the plan and
            // this point.
            if (target >= 0 && target < 4 && model.cellAt (r, target).isPlayable())
            {
                model.setActiveVariation (r, target);
                cells[i] = model.cellAt (r, target);
                rowSilence[i] = model.isRowSilenced (r);
                targets[i] = target;
                armed[i] = true;
            }
        }
        // After the step the rows may play different columns, or some of them none, so the scope
        // no longer names one.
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
            // Registers the launches in the same manner as registerPendingLaunches, again ahead of
            // publishing, so that the baseline is the clip still playing. Silenced rows get no
            // record.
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
            auto silence = emptySnapshot (id);
            silence->launchPosition = step.nextSwitch;
            silence->launchTransportTag = domain;
            // Published now but with the boundary as launch position, so the row plays on until
            // then.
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
        // One entry for each row in the log: s for a row being silenced, otherwise the target
        // column, with -1 for none. For example 2,2,s,-1.
        entries.add (silencedNow[i] ? juce::String ("s") : juce::String (targets[i]));
    }
    host.log ("[StackFollow] step boundary=" + juce::String (step.nextSwitch, 3) + " now="
              + juce::String (host.lastBlockLaunchPosition(), 3) + " targets=" + entries.joinIntoString (",")
              + " internal=" + (domain != 0 ? "1" : "0"));
}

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
            // Cleared before the tests, so a silence is undone at most once, whether or not the
            // row qualifies.
            follow.silencedColumn[i] = -1;
            // Anything published since the silence wins.
            if (column < 0 || r == keepRow || (*published)[i].serial != follow.silencedSnapshotId[i])
                continue;
            const auto cell = model.cellAt (r, column);
            if (! cell.isPlayable())
                continue;
            clip = renderCell (cell, r, stackSourceKey (r, column), 0.0, chordFitContextForRow (r));
            clip->silenced = model.isRowSilenced (r) ? 1 : 0;
            clip->launchPosition = -1.0;
            phase = follow.silencedPlayback[i];
        }
        // The clip is rendered anew but gets the loop and anchor it had before the silence, so its
        // playhead continues instead of starting from the beginning.
        publishClipToSlot (r, *clip, ClipAnchor { phase.loopQuarters, phase.anchorPpq, phase.anchorDomain });
        restored << juce::String (r) << " ";
    }
    if (restored.isNotEmpty())
        host.log ("[StackFollow] restored silenced rows " + restored);
}

void MidiStackEngine::dropStackFollowArms (int keepRow)
{
    CommandScope command (*this);
    // Silences have no pending record, so they are undone separately from the launches below.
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
            dropped[(size_t) r] = record.baseline;
            const auto& baseline = record.baseline;
            // stepStackFollow had already moved the active column to the target. With the launch
            // gone, it goes back to the column of the clip that keeps playing.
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
        copy->serial = host.nextSnapshotId();
        // As in takeAndRepublishBaselines, -1.0 brings back the clip that plays without giving it
        // a new start.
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
    // Saved before the reset. A launch of the whole stack, a column or a lone cell takes stopped
    // rows back into follow; a cell that joins frees just its own row and leaves the other rows
    // excluded.
    const auto excluded = follow.excludedRows;
    follow = {};
    if (includeRow >= 0 && includeRow < numRows)
    {
        follow.excludedRows = excluded;
        follow.excludedRows[(size_t) includeRow] = false;
    }
    follow.initialised = true;
    follow.internalDomain = domain;
    // The first period counts from the launch point. For an immediate start it counts from 0.0 if
    // the internal clock is being restarted, otherwise from the last block's position, but not
    // from below 0.
    follow.anchorPpq = anchorPpq > 0.0 ? anchorPpq : (waitForRestart ? 0.0 : std::max (0.0, lastBlock));
    follow.waitingForRestart = waitForRestart;
    follow.lastColumn = column;
    // Without a column from the caller, the first row from the top whose active cell can be played
    // decides which column counts as current.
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
        if (model.isFollowEnabled() == enabled)
            return;
        model.setFollowEnabled (enabled);
    }
    // Runs before the state is reset, because undoing the silences needs the columns and playback
    // records stored in it.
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
        // Makes the next timer tick plan again; a plan for the old mode must not be carried out. A
        // launch already armed stays.
        follow.planValid = false;
    }
    host.log ("[StackFollow] mode=" + juce::String (mode));
}

void MidiStackEngine::setStackFollowPeriodBars (int bars)
{
    {
        const juce::ScopedLock sl (lock);
        // Refuses period values that are not allowed, and skips unchanged ones so that a valid
        // plan is kept.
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
    status.blocked = isFollowBlocked (status.mode != 0, getPlayableCellMap());
    status.active = status.enabled && scope != StackScope::stopped;
    // Targets are shown just from a plan that is valid now; without one the status keeps its
    // defaults.
    if (status.active && ! status.blocked && follow.planValid && ! follow.plan.blocked)
    {
        status.nextTargets = follow.plan.newColumn;
        // Mode 0 moves the rows to one common column, so it can be named; in the random mode each
        // row has its own target.
        if (status.mode == 0)
            status.nextColumn = follow.plan.column;
        // A negative position means that the timer has not run since the last reset, so there is
        // no progress to compute.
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
        pending[(size_t) row] = {};
        // Without this mark the next follow step would start the row again. A later launch that
        // covers the row removes it.
        follow.excludedRows[(size_t) row] = true;
    }
    // The silence has launch position 0.0 and so ends the row at once, not at the next beat or
    // bar.
    publishClipToSlot (row, *silence);
    resetScopeIfIdle();
}

void MidiStackEngine::stopStackColumn (int column)
{
    CommandScope command (*this);
    if (! isColumnIndex (column))
        return;
    // Collected first, because stopStackRow publishes silence and thereby changes what
    // currentColumnOf reports.
    std::vector<int> rows;
    {
        const juce::ScopedLock sl (lock);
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
    // The column as a whole no longer plays, while rows from other columns may. If nothing was
    // left, resetScopeIfIdle has already set the scope to stopped and this test fails.
    if (scope == StackScope::column && scopeColumn == column)
    {
        scope = StackScope::cell;
        scopeRow = scopeColumn = -1;
    }
}

//==============================================================================
// Grid edits.

bool MidiStackEngine::canUndoStackGridChange() const
{
    const juce::ScopedLock sl (lock);
    return hasGridBackup;
}

void MidiStackEngine::backupStackGridForUndo()
{
    const juce::ScopedLock sl (lock);
    // Holds one step: a further backup replaces it, and undoing uses it up.
    gridBackup = model.makeGridBackup();
    hasGridBackup = true;
}

void MidiStackEngine::discardStackGridBackup()
{
    const juce::ScopedLock sl (lock);
    hasGridBackup = false;
    gridBackup = {};
}

bool MidiStackEngine::undoStackGridChange()
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        if (! hasGridBackup)
            return false;
        hasGridBackup = false;
        model.restoreGridBackup (gridBackup);
        gridBackup = {};
    }
    // The stack is stopped before the restored cells are published. With the scope stopped and
    // launch position 0.0 they reach the slots but stay silent.
    stopStack();
    const auto scene = activeScene();
    publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, -1);
    refreshStackPrearm();
    return true;
}

int MidiStackEngine::firstNonEmptyColumn (int row) const
{
    // Falls back to column 0 for an empty row, so that the active column remains a valid index.
    // Callers hold the lock.
    for (int c = 0; c < MidiStackModel::numColumns; ++c)
        if (model.cellAt (row, c).state != 0)
            return c;
    return 0;
}

bool MidiStackEngine::rowSounds (int row) const
{
    const auto& record = pending[(size_t) row];
    if (record.pending)
        return (*published)[(size_t) row].playable != 0 || (record.baseline != nullptr && record.baseline->playable != 0);
    return (*published)[(size_t) row].playable != 0;
}

void MidiStackEngine::republishRows (const std::array<bool, numRows>& rows)
{
    for (int r = 0; r < numRows; ++r)
        if (rows[(size_t) r])
            republishStackSlot (r);
    refreshStackPrearm();
}

void MidiStackEngine::clearStackCell (int row, int column)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    std::array<bool, numRows> rows {};
    rows[(size_t) row] = true;
    {
        const juce::ScopedLock sl (lock);
        model.clearCell (row, column);
        // If the active cell was the one cleared, the row moves to its first cell that still has
        // content, and republishing then renders that one.
        if (model.getActiveVariation (row) == column)
            model.setActiveVariation (row, firstNonEmptyColumn (row));
        // Refreshes the clip heard until a waiting launch; a baseline whose cell has just been
        // emptied is left unchanged by rerenderBaseline.
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearStackRow (int row)
{
    CommandScope command (*this);
    if (! isRowIndex (row))
        return;
    std::array<bool, numRows> rows {};
    rows[(size_t) row] = true;
    {
        const juce::ScopedLock sl (lock);
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            model.clearCell (row, c);
        model.setActiveVariation (row, firstNonEmptyColumn (row));
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearStackColumn (int column)
{
    CommandScope command (*this);
    if (! isColumnIndex (column))
        return;
    std::array<bool, numRows> rows {};
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
            rows[(size_t) r] = model.getActiveVariation (r) == column;
        model.clearColumn (column);
        for (int r = 0; r < numRows; ++r)
            if (rows[(size_t) r])
                model.setActiveVariation (r, firstNonEmptyColumn (r));
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearAllStackCells()
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            model.clearColumn (c);
        // With the grid empty there is no better column, so all rows return to 0.
        for (int r = 0; r < numRows; ++r)
            model.setActiveVariation (r, 0);
        rerenderPendingLaunchSnapshots ({ true, true, true, true });
    }
    republishRows ({ true, true, true, true });
}

bool MidiStackEngine::moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly)
{
    CommandScope command (*this);
    if (! isRowIndex (fromRow) || ! isColumnIndex (fromColumn) || ! isRowIndex (toRow) || ! isColumnIndex (toColumn))
        return false;
    if (fromRow == toRow && fromColumn == toColumn)
        return true;

    std::array<bool, numRows> touched {};
    std::array<bool, numRows> sounds {};
    int playState = StackScope::stopped, playingColumn = -1;
    {
        const juce::ScopedLock sl (lock);
        expireStackLaunches (host.lastBlockLaunchPosition());
        // Taken by value, because the cells are overwritten below. The states of play are captured
        // as well before the grid changes, since they decide afterwards what has to be published.
        const auto source = model.cellAt (fromRow, fromColumn);
        if (source.state == 0)
            return false;
        playState = scope;
        playingColumn = scope == StackScope::column ? scopeColumn : -1;
        for (int r = 0; r < numRows; ++r)
            sounds[(size_t) r] = rowSounds (r);

        touched[(size_t) toRow] = true;
        if (copyOnly)
            model.setCell (toRow, toColumn, source);
        else
        {
            // Moving swaps the two cells, so content at the target goes to the source position and
            // an empty target leaves the source empty.
            const auto target = model.cellAt (toRow, toColumn);
            const bool sourceWasActive = model.getActiveVariation (fromRow) == fromColumn;
            // An empty target does not count as active, so the source row is not pointed at a cell
            // that has just become empty. Both flags are read before the cells change places.
            const bool targetWasActive = model.getActiveVariation (toRow) == toColumn && target.state != 0;
            model.setCell (toRow, toColumn, source);
            model.setCell (fromRow, fromColumn, target);
            if (sourceWasActive)
                model.setActiveVariation (toRow, toColumn);
            if (targetWasActive)
                model.setActiveVariation (fromRow, fromColumn);
            touched[(size_t) fromRow] = true;
        }
        rerenderPendingLaunchSnapshots (touched);
    }

    bool anySounds = false;
    for (int r = 0; r < numRows; ++r)
        anySounds |= touched[(size_t) r] && sounds[(size_t) r];
    // If none of the changed rows plays or waits, the grid edit alone is enough; just an armed
    // scene is brought up to date.
    if (! anySounds)
    {
        refreshStackPrearm();
        return true;
    }

    // In a column or whole-stack scene the rows share one length, which the move may have changed,
    // so the complete scene is rendered again.
    if (playState == StackScope::column || playState == StackScope::all)
    {
        StackScene scene;
        {
            const juce::ScopedLock sl (lock);
            for (int r = 0; r < numRows; ++r)
            {
                const auto i = (size_t) r;
                const int column = playingColumn >= 0 ? playingColumn : model.getActiveVariation (r);
                scene.cells[i] = model.cellAt (r, column);
                scene.participating[i] = scene.cells[i].state != 0;
                scene.silenced[i] = model.isRowSilenced (r);
                scene.sourceKey[i] = scene.participating[i] ? stackSourceKey (r, column) : 0;
            }
        }
        publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, playingColumn);
        refreshStackPrearm();
        return true;
    }

    for (int r = 0; r < numRows; ++r)
        if (touched[(size_t) r] && sounds[(size_t) r])
            republishStackSlot (r);
    refreshStackPrearm();
    return true;
}

void MidiStackEngine::showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column) || entry.path.isEmpty())
        return;
    // Only absolute paths name a file; anything else is refused like a missing one.
    if (! juce::File::isAbsolutePath (entry.path) || ! juce::File (entry.path).existsAsFile())
        return;

    MidiStack::Cell cell;
    // State 3 marks a suggestion: hasLoadedStackCells does not count it and buildRandomSetForGrid
    // may replace it, while firstEmptyCell treats the place as taken.
    cell.state = 3;
    cell.filePath = entry.path;
    cell.dbId = entry.dbId;
    cell.assignedChannel = juce::jlimit (1, 16, row + 1);
    cell.systemSynthInstrument = 0;
    cell.keyShiftEnabled = true;
    cell.tempo = entry.tempo;
    cell.key = entry.key;
    cell.type = entry.type;
    // Rounded to whole bars but at least 1 for a known length: 3.6 becomes 4 and 0.2 becomes 1.
    // Zero or less means unknown and is stored as 0.
    cell.bars = entry.bars > 0.0f ? std::max (1, (int) std::nearbyint (entry.bars)) : 0;
    computeCellLoopLength (cell, row);
    {
        const juce::ScopedLock sl (lock);
        model.setCell (row, column, cell);
    }
    refreshStackPrearm();
}

//==============================================================================
// Set files.

void MidiStackEngine::resetPlayState()
{
    // Changes the records without publishing. Both callers have stopped the stack before and
    // publish a scene afterwards.
    const juce::ScopedLock sl (lock);
    scope = StackScope::stopped;
    scopeRow = scopeColumn = -1;
    for (auto& record : pending)
        record = {};
}

void MidiStackEngine::newEmptyStackSet()
{
    CommandScope command (*this);
    // Stopping comes before the model is replaced, so the old clips are silenced while their
    // records still exist.
    stopStack();
    {
        const juce::ScopedLock sl (lock);
        discardStackGridBackup();
        resetPlayState();
        model = MidiStackModel();
        model.setDirty (false);
        resetStackFollowState();
    }
    publishStackScene (StackScene {}, 0.0, 0.0, false, -1);
    host.setLastSetName ({});
    host.log ("MidiStack: New empty set created");
    refreshStackPrearm();
}

bool MidiStackEngine::loadStackSet (const juce::File& file)
{
    CommandScope command (*this);
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        host.log ("MidiStack: Set file not found " + file.getFullPathName());
        return false;
    }
    // The file is known to exist here but has not been read, so playback also stops when its
    // content is refused just below.
    stopStack();
    {
        // Read into a copy: a refused file leaves the model as it was.
        MidiStackModel loaded;
        if (! loaded.loadFromFile (file))
            return false;
        const juce::ScopedLock sl (lock);
        model = loaded;
    }
    recordEvent ("midistack.set.load", "Loaded stack set", { "name" }, { file.getFileNameWithoutExtension() });

    // Copies of the cells are completed outside the lock (file reads and the
    // library lookup), then stored under it.
    std::array<MidiStack::Cell, 16> cells;
    {
        const juce::ScopedLock sl (lock);
        discardStackGridBackup();
        resetPlayState();
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                cells[(size_t) (r * 4 + c)] = model.cellAt (r, c);
    }
    int missing = 0;
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            auto& cell = cells[(size_t) (r * 4 + c)];
            if (cell.state == 0 || cell.filePath.isEmpty())
                continue;
            // A set file is outside input: only an absolute path names a file.
            if (! juce::File::isAbsolutePath (cell.filePath) || ! juce::File (cell.filePath).existsAsFile())
            {
                // A missing file does not stop the load: the cell is marked and counted, and the
                // rest of the set is still completed.
                cell.fileMissing = true;
                ++missing;
                continue;
            }
            const juce::File midi (cell.filePath);
            cell.fileMissing = false;
            // A key is taken from the file name just when the set has none and the name contains
            // one. Row 0 is left without.
            if (cell.key.isEmpty() && r != 0)
                if (parseKeyFromFileName (midi.getFileName()).found)
                    cell.key = normalizeKeyName ({}, midi.getFileName());
            double bars = 0.0;
            int tempo = 0;
            if (host.lookUpLibraryFile (cell.filePath, bars, tempo))
            {
                // The library's bar count replaces the stored one if it is known, rounded and at
                // least 1, so 3.6 becomes 4. The tempo is filled in just when the cell has none.
                if (bars > 0.0)
                    cell.bars = std::max (1, (int) std::lround (bars));
                if (cell.tempo < 1 && tempo > 0)
                    cell.tempo = tempo;
            }
            computeCellLoopLength (cell, r);
            // The last source for the bar count is the loop length computed on the line above, so
            // this has to follow it.
            if (cell.bars < 1 && cell.snappedBars >= 1)
                cell.bars = cell.snappedBars;
        }

    StackScene scene;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
            {
                const auto& cell = cells[(size_t) (r * 4 + c)];
                if (cell.state == 0 || cell.filePath.isEmpty())
                    continue;
                if (cell.fileMissing)
                    model.markCellFileMissing (r, c);
                else
                    model.setCell (r, c, cell);
            }
        scene = activeScene();
        // Cleared after the completed cells are stored, so that a set that has just been loaded
        // counts as unchanged.
        model.setDirty (false);
    }
    // The scope is stopped, so the clips go into the slots without sounding.
    publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, -1);
    if (missing > 0)
        host.log ("MidiStack: Loaded set with " + juce::String (missing) + " missing files");
    host.setLastSetName (file.getFileNameWithoutExtension());
    refreshStackPrearm();
    return true;
}

bool MidiStackEngine::saveStackSet()
{
    CommandScope command (*this);
    // The set is written from a copy, so the lock is not held while the file is saved.
    MidiStackModel copy;
    {
        const juce::ScopedLock sl (lock);
        copy = model;
    }
    const auto name = copy.getSetName();
    const auto file = getSetsFolder (getAppDataRoot()).getChildFile (MidiStackModel::setFileStem (name) + ".json");
    if (! copy.saveToFile (file))
    {
        host.log ("MidiStack: Failed to save set " + file.getFullPathName());
        recordEvent ("midistack.set.save_failed", "Failed to save stack set", { "name" }, { name });
        return false;
    }
    {
        const juce::ScopedLock sl (lock);
        model.setDirty (false);
    }
    host.setLastSetName (file.getFileNameWithoutExtension());
    recordEvent ("midistack.set.save", "Saved stack set", { "name" }, { name });
    return true;
}

bool MidiStackEngine::saveStackSetAs (const juce::String& name)
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        // The new name stays in the model even if saving then fails.
        model.setSetName (name);
    }
    return saveStackSet();
}

juce::String MidiStackEngine::getStackSetName() const
{
    const juce::ScopedLock sl (lock);
    return model.getSetName();
}

void MidiStackEngine::setStackRowLabel (int row, const juce::String& text)
{
    if (! isRowIndex (row))
        return;
    const juce::ScopedLock sl (lock);
    model.setRowLabel (row, text);
}

void MidiStackEngine::setStackActiveVariation (int row, int column)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    {
        const juce::ScopedLock sl (lock);
        model.setActiveVariation (row, column);
    }
    // Choosing a column does not start it or change what plays; it matters for the next launch and
    // for an armed scene.
    refreshStackPrearm();
}

//==============================================================================
// Files and parts sent to the stack.

std::pair<int, int> MidiStackEngine::firstEmptyCell (int row, bool anyRow) const
{
    // Searches the wanted row from left to right and, if anyRow is set, the whole grid from row 0.
    // Without a free cell the result is -1, -1. The row must be valid, so callers clamp it first.
    const juce::ScopedLock sl (lock);
    for (int c = 0; c < MidiStackModel::numColumns; ++c)
        if (model.cellAt (row, c).state == 0)
            return { row, c };
    if (anyRow)
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                if (model.cellAt (r, c).state == 0)
                    return { r, c };
    return { -1, -1 };
}

MidiStack::Cell MidiStackEngine::makeSentCell (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                               const juce::String& key, double loopStartBeats, double loopLenBeats) const
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = file.getFullPathName();
    cell.dbId = dbId;
    // Each row has its own MIDI channel: row 0 uses channel 1 and row 3 channel 4. The clamp also
    // covers the slots behind the rows.
    cell.assignedChannel = juce::jlimit (1, 16, row + 1);
    cell.systemSynthInstrument = 0;
    cell.octaveOffset = 0;
    cell.loopStartBeats = loopStartBeats;
    cell.loopLenBeats = loopLenBeats;
    cell.keyShiftEnabled = true;
    cell.tempo = tempo;
    cell.key = key;
    // Computed last, once the path and the loop region are in the cell.
    computeCellLoopLength (cell, row);
    return cell;
}

int MidiStackEngine::loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                            const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column) || ! file.existsAsFile())
        return 1;
    const auto built = makeSentCell (row, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
    const int program = host.chooseGmProgramForRole (row, file);

    // 0 means the row is silent, 1 that it plays this column, 2 that another clip plays or that a
    // launch waits. In case 2 the new cell must not interrupt the row.
    int situation = 0;
    bool launchOfThisColumn = false;
    MidiStack::Cell cell;
    bool silenced = false;
    {
        const juce::ScopedLock sl (lock);
        const auto& record = pending[(size_t) row];
        // The clip heard now, which is the baseline while a launch waits. Its column decides
        // between replacing the playing cell and leaving the row alone.
        const RowSnapshot& playing = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                    : (*published)[(size_t) row];
        const int playingColumn = (playing.playable != 0 && playing.cellId != 0 && (int) ((playing.cellId - 1) / 4) == row)
                                      ? (int) ((playing.cellId - 1) % 4) : -1;
        if (! record.pending && (*published)[(size_t) row].playable == 0)
            situation = 0;
        else if (! record.pending && playingColumn == column)
            situation = 1;
        else
            situation = 2;

        model.setRowInstrumentAuto (row, program);
        model.setCell (row, column, built);
        // In case 2 the active column stays with the clip that plays or waits.
        if (situation != 2)
            model.setActiveVariation (row, column);
        // The first cell placed in an empty grid also gives the stack its tempo and key, as far as
        // they are known.
        if (model.countNonEmptyCells() == 1)
        {
            if (tempo > 0)
                model.setMasterTempo (tempo);
            if (key.isNotEmpty())
                model.setMasterKey (key);
        }
        launchOfThisColumn = record.pending && record.column == column && record.kind != StackLaunchKind::silence;
        // Read back from the model, so that the render uses the cell as it is stored.
        cell = model.cellAt (row, column);
        silenced = model.isRowSilenced (row);
    }

    if (situation == 2 && ! launchOfThisColumn)
    {
        // The clip that plays or waits in the row stays; the new cell sounds
        // when it is next played.
        refreshStackPrearm();
        return 0;
    }

    // The row plays this cell, or is silent; or a launch of this very column
    // waits: then the new content waits for the same point and the launch
    // keeps its record and baseline, so a cancel or a host stop still brings
    // back what played before.
    auto clip = renderCell (cell, row, stackSourceKey (row, column), 0.0, chordFitContextForRow (row));
    clip->silenced = silenced ? 1 : 0;
    if (situation == 2)
    {
        const juce::ScopedLock sl (lock);
        const auto& record = pending[(size_t) row];
        // Looked up again, because the lock was released during the render and the launch may have
        // started or been cancelled since.
        if (record.pending)
        {
            clip->launchPosition = record.launchPpq;
            clip->launchTransportTag = record.clockDomain;
        }
    }
    publishClipToSlot (row, *clip);
    refreshStackPrearm();
    return 0;
}

int MidiStackEngine::loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                                            double loopStartBeats, double loopLenBeats)
{
    CommandScope command (*this);
    // The cell refers to a prepared copy in the stack's folder, not to the file handed in. The id
    // -1 says that the copy has no library record. If no copy can be made, the result is 1, as for
    // a refused load.
    const auto copy = StackFilePreparation::prepareFileForStack (file, getStackFolder (getAppDataRoot()));
    if (! copy.has_value())
        return 1;
    return loadStackCellFromFile (row, column, *copy, -1, tempo, key, loopStartBeats, loopLenBeats);
}

StackPlacementResult MidiStackEngine::sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                          const juce::String& key, bool onlyThisRow)
{
    CommandScope command (*this);
    StackPlacementResult result;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return result;
    // The place is found before the file is copied, so a full row or stack leaves no unused copy
    // behind. A row out of range is brought into 0..3.
    const auto [foundRow, foundColumn] = firstEmptyCell (juce::jlimit (0, 3, row), ! onlyThisRow);
    if (foundRow < 0)
    {
        result.status = onlyThisRow ? StackPlacementResult::rowFull : StackPlacementResult::stackFull;
        return result;
    }
    const auto copy = StackFilePreparation::prepareFileForStack (file, getStackFolder (getAppDataRoot()));
    if (! copy.has_value())
        return result;
    if (loadStackCellFromFile (foundRow, foundColumn, *copy, -1, tempo, key, 0.0, 0.0) == 0)
        result = { foundRow, foundColumn, StackPlacementResult::placed };
    return result;
}

StackPlacementResult MidiStackEngine::sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                                       const juce::String& key)
{
    CommandScope command (*this);
    StackPlacementResult result;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return result;
    // Tries the requested row first and then the whole grid. Here the file is used where it lies,
    // without making a copy.
    const auto [foundRow, foundColumn] = firstEmptyCell (juce::jlimit (0, 3, row), true);
    if (foundRow < 0)
    {
        result.status = StackPlacementResult::stackFull;
        return result;
    }
    const auto built = makeSentCell (foundRow, file, dbId, tempo, key, 0.0, 0.0);
    const int program = host.chooseGmProgramForRole (foundRow, file);
    MidiStack::Cell cell;
    bool silenced = false;
    {
        const juce::ScopedLock sl (lock);
        model.setRowInstrumentAuto (foundRow, program);
        model.setCell (foundRow, foundColumn, built);
        cell = model.cellAt (foundRow, foundColumn);
        silenced = model.isRowSilenced (foundRow);
    }
    auto clip = renderCell (cell, foundRow, stackSourceKey (foundRow, foundColumn), 0.0, chordFitContextForRow (foundRow));
    clip->silenced = silenced ? 1 : 0;
    publishClipToSlot (foundRow, *clip);
    refreshStackPrearm();
    return { foundRow, foundColumn, StackPlacementResult::placed };
}

void MidiStackEngine::loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots || ! file.existsAsFile())
        return;
    auto built = makeSentCell (slot, file, dbId, tempo, key, 0.0, 0.0);
    MidiStack::Cell cell;
    std::uint64_t sourceKey = 0;
    bool silenced = false;
    if (slot >= numRows)
    {
        const juce::ScopedLock sl (lock);
        // Slots behind the rows keep their cell outside the model. They have no source key, no
        // automatic instrument and no mute.
        slotCells[(size_t) slot] = built;
        cell = built;
    }
    else
    {
        const int program = host.chooseGmProgramForRole (slot, file);
        const juce::ScopedLock sl (lock);
        model.setRowInstrumentAuto (slot, program);
        const int column = model.getActiveVariation (slot);
        // A row slot takes the file into its active column and replaces what was there.
        model.setCell (slot, column, built);
        cell = model.cellAt (slot, column);
        sourceKey = stackSourceKey (slot, column);
        silenced = model.isRowSilenced (slot);
    }
    const auto chordFit = slot < numRows ? chordFitContextForRow (slot) : StackChordFitContext {};
    auto clip = renderCell (cell, slot < numRows ? slot : -1, sourceKey, 0.0, chordFit);
    clip->silenced = silenced ? 1 : 0;
    publishClipToSlot (slot, *clip);
    if (slot < numRows)
        refreshStackPrearm();
}

AutoSplitResult MidiStackEngine::autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo,
                                                     const juce::String& key, double loopLengthBeats, bool keyShiftBaked)
{
    CommandScope command (*this);
    AutoSplitResult result;
    // The negated comparison also refuses lengths that are zero or negative; NaN and infinity are
    // caught by the finite test.
    if (parts.empty() || ! std::isfinite (loopLengthBeats) || ! (loopLengthBeats > 0.0))
        return result;

    // The parts are checked and built completely before the grid is touched, so one bad part
    // leaves the grid unchanged.
    struct Prepared
    {
        int row;
        MidiStack::Cell cell;
        int program;
    };
    std::vector<Prepared> prepared;
    std::array<bool, numRows> taken {};
    for (const auto& part : parts)
    {
        // Linux paths: the name is what follows the last "/".
        const auto name = part.filePath.fromLastOccurrenceOf ("/", false, false);
        const bool rowOk = isRowIndex (part.row) && ! taken[(size_t) juce::jlimit (0, 3, part.row)];
        if (! rowOk || part.filePath.isEmpty() || ! juce::File::isAbsolutePath (part.filePath)
            || ! juce::File (part.filePath).existsAsFile())
        {
            host.log ("AutoSplit: rejected part row=" + juce::String (part.row) + " " + name);
            return result;
        }
        taken[(size_t) part.row] = true;
        const juce::File file (part.filePath);

        juce::MidiFile midi;
        {
            juce::FileInputStream in (file);
            // A positive time format is in ticks per quarter note. Zero and negative values, which
            // JUCE uses for SMPTE timing, are refused because lengths are counted in quarters.
            if (! in.openedOk() || ! midi.readFrom (in) || midi.getTimeFormat() <= 0)
            {
                host.log ("AutoSplit: part unreadable " + name);
                return result;
            }
        }
        auto cell = makeSentCell (part.row, file, -1, tempo, key, 0.0, loopLengthBeats);
        // If the parts already contain the key shift, it is turned off for the cell, otherwise it
        // would be applied twice.
        cell.keyShiftEnabled = ! keyShiftBaked;
        if (! (cell.rawTicks > 0.0))
        {
            host.log ("AutoSplit: part has no length " + name);
            return result;
        }
        prepared.push_back ({ part.row, cell, host.chooseGmProgramForRole (part.row, file) });
    }

    // Held until the end, so that the column found free is still free when the parts are written.
    const juce::ScopedLock sl (lock);
    int column = -1;
    // Looks for the first column that is free in all the needed rows. With parts for rows 1 and 3,
    // and row 3 occupied in column 0, column 1 is used if both cells are empty there.
    for (int c = 0; c < MidiStackModel::numColumns && column < 0; ++c)
    {
        bool free = true;
        for (const auto& p : prepared)
            free &= model.cellAt (p.row, c).state == 0;
        if (free)
            column = c;
    }
    if (column < 0)
    {
        result.status = 1;
        return result;
    }
    // Taken just when a column was found, so a refused split does not replace an older undo step.
    backupStackGridForUndo();
    for (const auto& p : prepared)
    {
        const auto i = (size_t) p.row;
        // The instrument is set just for a row that has no loaded cell and neither plays nor
        // waits, so existing material keeps its sound. Tested before the cell is stored, since
        // after that the row would have a loaded cell.
        if (! model.rowHasLoadedCell (p.row) && ! pending[i].pending && (*published)[i].playable == 0)
            model.setRowInstrumentAuto (p.row, p.program);
        model.setCell (p.row, column, p.cell);
    }
    // The parts are stored but not published; status 0 comes with the column they went into.
    return { 0, column };
}

//==============================================================================
// Random Set to Grid.

namespace
{
const char* roleWordOf (int row)
{
    // Indexed without a check, so the row has to be 0 to 3.
    static const char* const words[] = { "drums", "bass", "chord", "melody" };
    return words[row];
}
} // namespace

std::vector<RandomSetPick> MidiStackEngine::buildRandomSetForGrid (bool fillEmpty)
{
    // Chooses files for the grid without changing it; applyRandomSetToGrid writes the picks. One
    // random file serves as the seed and gives the key, and the other rows are filled with
    // candidates near it.
    CommandScope command (*this);
    std::vector<RandomSetPick> picks;
    if (! host.isLibraryOpen())
    {
        host.log ("buildRandomSetForGrid skipped: database not ready");
        return picks;
    }

    std::array<std::array<bool, 4>, numRows> target {};
    std::array<int, numRows> need {};
    int total = 0;
    {
        const juce::ScopedLock sl (lock);
        for (int r = 0; r < numRows; ++r)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                if (! fillEmpty || model.cellAt (r, c).state != 1)
                {
                    target[(size_t) r][(size_t) c] = true;
                    ++need[(size_t) r];
                    ++total;
                }
    }
    if (total == 0)
    {
        host.log ("Random Set to Grid: no target cells");
        return picks;
    }

    const auto seedId = host.pickRandomSeedFileId();
    if (seedId == 0)
    {
        host.log ("Random Set to Grid: library has no files");
        return picks;
    }
    auto key = host.getLibraryRecord (seedId).key;
    if (key.isEmpty())
        key = host.getRandomLibraryKey();
    // Cuts off an addition in brackets, so a key such as "C (x)" is searched as "C".
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();

    // Holds the ids already used, starting with the seed, so that no file is picked twice across
    // the rows.
    std::vector<juce::int64> excluded { seedId };
    std::array<std::vector<juce::int64>, numRows> rowFiles;
    for (int r = 0; r < numRows; ++r)
    {
        const int n = need[(size_t) r];
        if (n <= 0)
            continue;
        auto& files = rowFiles[(size_t) r];
        // Adds candidates in the given order until the row has its n files, skipping those already
        // used. It is called a second time for the remainder, so it counts what the row has.
        auto take = [&] (const std::vector<juce::int64>& candidates)
        {
            for (auto id : candidates)
            {
                if ((int) files.size() >= n)
                    break;
                if (std::find (excluded.begin(), excluded.end(), id) != excluded.end())
                    continue;
                files.push_back (id);
                excluded.push_back (id);
            }
        };
        // Asks for two more than needed, because some candidates may be skipped: four cells ask
        // for six files. Row 0 takes random drum files and does not depend on the seed's key.
        take (r == 0 ? host.pickRandomDrumFileIds (n + 2, excluded)
                     : host.findRoleCandidatesNearSeed (seedId, key, roleWordOf (r), n + 2, excluded));
        // If too few fit the seed, files of the same role fill the gap regardless of it: with 3 of
        // 4 found, 1 + 2 = 3 more are requested.
        if ((int) files.size() < n)
            take (host.pickRandomRoleFileIds (roleWordOf (r), n - (int) files.size() + 2, excluded));
    }

    int shortCells = 0;
    for (int r = 0; r < numRows; ++r)
    {
        // The files go into the row's target cells from left to right. Cells left over when the
        // files run out are counted for the log and get no pick.
        size_t next = 0;
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            if (! target[(size_t) r][(size_t) c])
                continue;
            if (next < rowFiles[(size_t) r].size())
                picks.push_back ({ rowFiles[(size_t) r][next++], c, r });
            else
                ++shortCells;
        }
    }
    if (picks.empty())
    {
        host.log ("Random Set to Grid: no candidates resolved");
        return picks;
    }
    host.log ("Random Set to Grid: seed=" + juce::String (seedId) + " key=" + key + " mode="
              + (fillEmpty ? "FillEmpty" : "OverwriteAll") + " candidates=" + juce::String ((int) picks.size())
              + (shortCells > 0 ? " short_rows=" + juce::String (shortCells) : juce::String()));
    return picks;
}

int MidiStackEngine::applyRandomSetToGrid (const std::vector<RandomSetPick>& picks)
{
    CommandScope command (*this);
    if (picks.empty())
        return 0;
    if (! host.isLibraryOpen())
    {
        host.log ("applyRandomSetToGrid skipped: database not ready");
        return 0;
    }
    // Saved before the first pick is looked at, so the undo step exists even if none of the picks
    // can be used.
    backupStackGridForUndo();

    int written = 0;
    std::array<bool, numRows> touched {};
    {
        const juce::ScopedLock sl (lock);
        for (const auto& pick : picks)
        {
            if (! isRowIndex (pick.row) || ! isColumnIndex (pick.column))
                continue;
            const auto record = host.getLibraryRecord (pick.fileId);
            // A library path is outside input: only an absolute one names a file.
            if (! record.found || record.path.isEmpty() || ! juce::File::isAbsolutePath (record.path)
                || ! juce::File (record.path).existsAsFile())
                continue;
            const juce::File file (record.path);
            const auto cell = makeSentCell (pick.row, file, pick.fileId, record.tempo, record.key, 0.0, 0.0);
            model.setRowInstrumentAuto (pick.row, host.chooseGmProgramForRole (pick.row, file));
            model.setCell (pick.row, pick.column, cell);
            if (model.countNonEmptyCells() == 1)
            {
                if (record.tempo > 0)
                    model.setMasterTempo (record.tempo);
                if (record.key.isNotEmpty())
                    model.setMasterKey (record.key);
            }
            touched[(size_t) pick.row] = true;
            ++written;
        }
        for (int r = 0; r < numRows; ++r)
            if (touched[(size_t) r])
                model.setActiveVariation (r, 0);
        rerenderPendingLaunchSnapshots (touched);
    }
    republishRows (touched);
    host.log ("applyRandomSetToGrid written=" + juce::String (written) + "/" + juce::String ((int) picks.size()));
    recordEvent ("midistack.randomset.apply", "Applied random set to grid", { "cellCount" }, { juce::String (written) });
    return written;
}

//==============================================================================
// Files made from the stack.

std::optional<juce::MidiFile> MidiStackEngine::buildStackExport() const
{
    MidiStackModel copy;
    {
        const juce::ScopedLock sl (lock);
        // The export works on a copy, so the lock is not held while the file is built.
        copy = model;
    }
    return StackExport::build (copy, host.getKeyShiftSettings());
}

StackCellDragFile MidiStackEngine::renderStackCellDragFile (int row, int column) const
{
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return {};
    MidiStack::Cell cell;
    {
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
    }
    // The leading :: selects the free function of the same name; without it the member would be
    // found first.
    return ::renderStackCellDragFile (cell, keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell),
                                      stackDragCacheFolder());
}
