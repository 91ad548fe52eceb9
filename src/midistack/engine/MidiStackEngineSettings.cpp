// MidiStackEngine: row and cell settings (instrument, channel, solo and mute,
// key shift, loop region, octave), stored in the model and heard at once.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "midistack/CellToSnapshot.h"

#include <functional>

using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

//==============================================================================
bool MidiStackEngine::rowPlaysColumn (int row, int column) const
{
    // Compares the published clip with the cell's key. Reads the shared copies without locking, so
    // the caller must hold the lock. A muted row still counts as playing, because silenced is
    // separate from playable.
    const auto& slot = (*published)[(size_t) row];
    return slot.playable != 0 && slot.cellId == stackSourceKey (row, column);
}

void MidiStackEngine::keepLaunchTiming (int row, RowSnapshot& clip)
{
    const juce::ScopedLock sl (lock);
    const auto& record = pending[(size_t) row];
    // A row waiting for its launch point keeps that point and its clock tag, so an edit does not
    // make it start early. Any other clip gets position 0.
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
    // Changes the published clip directly instead of rendering the cell again, which suits
    // settings that leave the choice of notes alone. Up to two clips pass through edit, both under
    // the lock, so it must give the same result for each and not rely on running once.
    auto clip = std::make_unique<RowSnapshot>();
    {
        const juce::ScopedLock sl (lock);
        // Launches are brought up to date first, so that one whose point has passed is not treated
        // as still waiting when the timing is chosen.
        expireStackLaunches (host.lastBlockLaunchPosition());
        *clip = (*published)[(size_t) row];
        edit (*clip);
        keepLaunchTiming (row, *clip);
        // The baseline plays until the launch point: it gets the same edit.
        if (auto& record = pending[(size_t) row]; record.pending && record.baseline != nullptr)
        {
            // The baseline is edited as a copy and then exchanged, so anyone else holding the old
            // one does not see it change.
            auto baseline = std::make_shared<RowSnapshot> (*record.baseline);
            edit (*baseline);
            record.baseline = baseline;
        }
    }
    clip->serial = host.nextSnapshotId();
    // An edited clip is never published as armed. If the conditions still hold, the refresh below
    // arms the whole scene again.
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
        // The value -2 has a meaning of its own and is stored as it is. Anything else is limited
        // to the range of MIDI programs: 200 becomes 127 and -1 becomes 0.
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
    // MIDI channels run from 1 to 16 here, so 0 becomes 1 and 20 becomes 16.
    const int clamped = juce::jlimit (1, 16, channel);
    {
        const juce::ScopedLock sl (lock);
        model.setRowChannel (row, clamped);
    }
    editRowSlot (row, [clamped] (RowSnapshot& clip)
    {
        clip.midiChannel = clamped;
        // The count is limited to the size of the note array before it is used as a bound. Each
        // note carries its own channel, so changing the clip's alone would leave the notes on the
        // old one.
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

    // Rebuilds all rows, not just the one named, because a solo on one row changes whether the
    // others are heard. The public methods open the command scope; this helper relies on that.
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
            // While a launch waits, the published clip is the one to come and the baseline is what
            // sounds now. The sounding one is kept, since the launch itself is dropped below.
            const RowSnapshot& audible = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                        : (*published)[(size_t) r];
            clips[(size_t) r] = std::make_unique<RowSnapshot> (audible);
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
        // Position 0 and no arm: if the stack is stopped, publishClipToSlot keeps these clips
        // silent.
        clip.launchPosition = 0.0;
        clip.preArmed = 0;
        publishClipToSlot (r, clip);
    }
    // Dropping the launches may leave nothing playing, so the scope is checked once the clips are
    // out.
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
        // A cell that is not in the row's slot needs no render; the model already holds its new
        // setting for the next one.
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
        // On false the method ends at once, leaving the launches and the playing clip alone.
        if (! model.setCellKeyShiftEnabled (row, column, enabled))
            return;
        expireStackLaunches (host.lastBlockLaunchPosition());
        bool othersPlay = false;
        for (int r = 0; r < numRows; ++r)
            if (r != row)
                othersPlay |= pending[(size_t) r].pending || (*published)[(size_t) r].playable != 0;
        // The clip is replaced at once only for a single playing cell with no launch waiting. If
        // chord fit is on and another row plays or waits, the change stays in the model and takes
        // effect at a later render.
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
    // An empty cell has nothing to loop, and storing it again would serve no purpose.
    if (cell.state == 0)
        return;
    // Zero stands for no explicit value. Written this way round, the test also turns a negative
    // number or NaN into 0, as no comparison with NaN is true.
    cell.loopStartBeats = loopStartBeats > 0.0 ? loopStartBeats : 0.0;
    cell.loopLenBeats = loopLenBeats > 0.0 ? loopLenBeats : 0.0;
    computeCellLoopLength (cell, row);
    {
        const juce::ScopedLock sl (lock);
        model.setCell (row, column, cell);
        expireStackLaunches (host.lastBlockLaunchPosition());
    }
    // Called after the lock's block, as it takes the lock itself and publishes after releasing it.
    // The edit is heard at once if this cell is in the row's slot.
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
        // Expiring first matters for the render below: it decides whether the new clip takes over
        // a waiting launch position or continues with 0.
        expireStackLaunches (host.lastBlockLaunchPosition());
    }
    rerenderPlayingCell (row, column);
}

juce::StringArray MidiStackEngine::getStackRowLabels() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray labels;
    // Labels are added in row order, so an index in the result is the row number.
    for (int r = 0; r < numRows; ++r)
        labels.add (model.getRowLabel (r));
    return labels;
}

bool MidiStackEngine::isStackSetDirty() const
{
    const juce::ScopedLock sl (lock);
    return model.isDirty();
}
