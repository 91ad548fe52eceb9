// MidiStackEngine: publication. A clip goes to the slot's audio side, to the
// Receivers of its row and into the published copies; the rows' targets
// (Receivers, internal synthesiser, MIDI output) and the cell renderer.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "midistack/CellToSnapshot.h"
#include "midistack/StackKeyFit.h"

using corvane::stackengine::emptySnapshot;
using corvane::stackengine::isColumnIndex;

//==============================================================================
void MidiStackEngine::noteRegistryTimeOut()
{
    // The flag limits the log to one line and makes publishSlotToReceivers skip further writes, so
    // one slow registry does not cost a time-out for every remaining Receiver.
    if (receiverWritesSkipped)
        return;
    receiverWritesSkipped = true;
    host.log ("MidiStack: registry lock timed out; skipping the remaining Receiver writes of this command");
}

bool MidiStackEngine::publishClipToSlot (int slot, const RowSnapshot& snapshot, std::optional<ClipAnchor> anchor)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots)
        return false;

    // The stopped-stack rule below may clear playable, so it works on a copy and the caller's
    // snapshot stays as it was. The audio slot, the Receivers and the published copy all get this
    // adjusted version.
    auto copy = std::make_unique<RowSnapshot> (snapshot);
    // Held to the end, so the audio slot, the playback record, the published copy and the
    // Receivers change in the same order when two publications meet.
    const juce::ScopedLock sl (lock);

    // A clip published while the stack is stopped stays silent, unless it
    // waits for the host's start.
    if (scope == StackScope::stopped && copy->launchPosition == 0.0 && copy->preArmed == 0)
        copy->playable = 0;

    host.writeClipSlot (slot, *copy);

    // Tests the caller's snapshot, not the copy: a clip muted just because the stack is stopped
    // still reports how many notes its source has.
    if (snapshot.playable != 0)
    {
        const auto key = snapshot.cellId;
        // A cell's id is 1 + slot * 4 + column, and 0 means no cell. Id 7 gives (7 - 1) / 4 = slot
        // 1 and (7 - 1) % 4 = column 2. An id that belongs to another slot is ignored.
        if (key != 0 && (int) ((key - 1) / 4) == slot)
        {
            const int total = snapshot.sourceNoteCount;
            // The total is stored when it exceeds the note limit; otherwise 0 is stored, which
            // removes the mark of an earlier, longer render.
            model.setCellTotalNotes ((int) ((key - 1) / 4), (int) ((key - 1) % 4), total > RowSnapshot::maxNotes ? total : 0);
            if (total > RowSnapshot::maxNotes)
            {
                // The upper 32 bits count the truncations and the lower 32 hold the latest total.
                // Two truncations in a row with the same total therefore still give different
                // values.
                const auto count = (truncationCounter.load() >> 32) + 1;
                truncationCounter.store ((count << 32) | (std::uint32_t) total);
            }
        }
    }

    if (slot < numRows)
    {
        // A reference into the published clips, so it must be compared before the new clip is
        // assigned at the end of the method. Slots from numRows upwards have no playback record
        // and skip this block.
        auto& before = (*published)[(size_t) slot];
        const bool sameClipContinues = ! anchor.has_value() && before.playable != 0 && copy->playable != 0
                                       && copy->cellId != 0 && before.cellId == copy->cellId;
        rowArmed[(size_t) slot] = copy->playable != 0 && copy->preArmed != 0;

        auto& record = playback[(size_t) slot];
        const auto previous = record;
        record.audible = copy->playable != 0 && copy->silenced == 0;
        record.launchPpq = copy->launchPosition;
        record.lengthQuarters = copy->length;
        // Three cases set the loop and its origin: an anchor from the caller wins, the same cell
        // still playing keeps its old values, and any other clip starts a new loop at its own
        // launch position.
        if (anchor.has_value())
        {
            record.loopQuarters = anchor->loopQuarters;
            record.anchorPpq = anchor->anchorPpq;
            record.anchorDomain = anchor->anchorDomain;
            record.snapshotId = copy->serial;
        }
        else if (sameClipContinues)
        {
            // A re-render of the playing clip does not move the playhead.
            record.loopQuarters = previous.loopQuarters;
            record.anchorPpq = previous.anchorPpq;
            record.anchorDomain = previous.anchorDomain;
            // The id of the first render is kept as well, so the record still names the clip with
            // which this loop began, although the slot now holds a newer serial.
            record.snapshotId = previous.snapshotId;
        }
        else
        {
            record.loopQuarters = copy->length;
            record.anchorPpq = copy->launchPosition;
            record.anchorDomain = currentDomain() ? 1 : 0;
            record.snapshotId = copy->serial;
        }
    }

    (*published)[(size_t) slot] = *copy;
    return publishSlotToReceivers (slot, *copy);
}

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
    // Leaving here keeps the row's previous Receiver list, since an unanswered listing does not
    // say that the Receivers are gone.
    if (listed != MidiStackEngineHost::RegistryAnswer::done)
        return false;

    std::vector<juce::int64> entries;
    bool anyWritten = false;
    for (const auto& receiver : receivers)
    {
        if (receiver.assignedRow != slot)
            continue;
        // The epoch goes in the upper 32 bits and the slot in the lower: epoch 3 and slot 5 give 3
        // * 2^32 + 5. The cast to unsigned first keeps a negative slot from spreading its sign
        // into the epoch. Entries beyond maxReceiversPerRow are not listed, though their snapshots
        // are still written.
        if (slot < numRows && (int) entries.size() < maxReceiversPerRow)
            entries.push_back (((juce::int64) (std::uint32_t) receiver.epoch << 32) | (juce::int64) (std::uint32_t) receiver.slot);
        // After a time-out the loop goes on without writing, because the remaining Receivers still
        // have to enter the row's list.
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
    // True means that at least one Receiver took the snapshot, not that all of them did.
    return anyWritten;
}

bool MidiStackEngine::republishStackSlot (int slot)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots)
        return false;

    // Renders the slot's cell again from the stored state. A row without a valid active column
    // keeps this default cell, so it is published as an empty one. Slots beyond the rows take
    // their cell from slotCells and have no source key, silence or chord fit.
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
    // No anchor is passed, so a cell that is already playing keeps its playhead.
    return publishClipToSlot (slot, *snapshot);
}

void MidiStackEngine::refreshStackRowTargets()
{
    const auto routed = host.getRoutedRows();
    auto synthFlags = host.getInternalSynthFlags();
    const bool standalone = host.isStandalone();

    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
    {
        const auto i = (size_t) r;
        // A route to MIDI output takes precedence over the internal synthesiser, so a row never
        // has both. Standalone turns the synthesiser on for each row that is not routed.
        const bool onSynth = (synthFlags[i] || standalone) && ! routed[i];
        // Both tests compare with the flags of the previous call, so those are overwritten
        // afterwards. The flush is requested when a row goes from no target to one; the channel
        // reset when it leaves the synthesiser, for instance because it is now routed.
        if ((routed[i] || onSynth) && ! (rowRouted[i] || rowOnSynth[i]))
            host.requestRowFlush (r);
        if (rowOnSynth[i] && ! onSynth)
            host.requestRowChannelReset (r);
        rowRouted[i] = routed[i];
        rowOnSynth[i] = onSynth;
        host.setRowRouting (r, routed[i], onSynth);
    }
}

std::unique_ptr<RowSnapshot> MidiStackEngine::getPublishedSnapshot (int slot) const
{
    // The caller owns the returned copy and can read it without the lock. A slot out of range
    // gives an empty snapshot, not a null pointer.
    auto copy = std::make_unique<RowSnapshot>();
    copy->resetToEmpty();
    if (slot >= 0 && slot < numSlots)
    {
        const juce::ScopedLock sl (lock);
        *copy = (*published)[(size_t) slot];
    }
    return copy;
}

std::unique_ptr<RowSnapshot> MidiStackEngine::renderCell (const MidiStack::Cell& cell, int row, std::uint64_t sourceKey,
                                                          double targetTicks, const StackChordFitContext& chordFit)
{
    // The serial 0 is a placeholder; the conversion below receives the fresh id. Every render
    // takes a new one, even of an unchanged cell.
    auto snapshot = emptySnapshot (0);
    const auto keyShift = keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell);
    CellToSnapshot (*snapshot, cell, host.nextSnapshotId(), keyShift, targetTicks, sourceKey, row, chordFit);
    return snapshot;
}
