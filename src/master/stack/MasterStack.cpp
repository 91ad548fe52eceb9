// MasterStack: the engine it owns, the thin commands into it, the model's
// copies for the window and the stack's share of a batch rename.

#include "master/stack/MasterStack.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/EngineStackSeam.h"
#include "master/stack/ProcessorStackEngineHost.h"
#include "master/transforms/MasterTransformSettings.h"

#include <algorithm>

MasterStack::MasterStack (MasterContext& context) : ctx (context)
{
    // The host must exist first, because the engine is built on a reference to it. The engine also
    // works directly on this object's model and slot cells, under the context's lock. The members
    // are declared host before engine, so destruction runs the other way round and the engine goes
    // first.
    stackEngineHost = std::make_unique<ProcessorStackEngineHost> (context, *this);
    stackEngine = std::make_unique<MidiStackEngine> (*stackEngineHost, context.stackLock, stackModel, slotCells);
}

// Defined here, where the host's header is included: the class header only forward declares that
// type, and unique_ptr needs the complete type to delete it.
MasterStack::~MasterStack() = default;

//==============================================================================
juce::uint64 MasterStack::nextStackSnapshotId() { return stackEngineHost->nextSnapshotId(); }
void MasterStack::playStackCell (int row, int column) { stackEngine->playStackCell (row, column); }
void MasterStack::playStackColumn (int column) { stackEngine->playStackColumn (column); }
void MasterStack::playStackAll() { stackEngine->playStackAll(); }
void MasterStack::stopStack() { stackEngine->stopStack(); }

bool MasterStack::seekStackCell (int row, int column, double fraction)
{
    return stackEngine->seekStackCell (row, column, fraction);
}

bool MasterStack::hasLoadedStackCells() const { return stackEngine->hasLoadedStackCells(); }

juce::CriticalSection& MasterStack::getStackLock() const noexcept { return ctx.stackLock; }

void MasterStack::expireStackLaunches()
{
    // The position comes from the host's record of the last block, so expiry follows the audio
    // clock and not the time of this call.
    stackEngine->expireStackLaunches (stackEngineHost->lastBlockLaunchPosition());
}

void MasterStack::clearPendingStackLaunches() { stackEngine->clearPendingLaunches(); }
void MasterStack::refreshStackPrearm() { stackEngine->refreshStackPrearm(); }
bool MasterStack::commitPrearmedStackScene() { return stackEngine->commitPrearmedStackScene(); }
bool MasterStack::republishStackSlot (int slot) { return stackEngine->republishStackSlot (slot); }
void MasterStack::refreshStackRowTargets() { stackEngine->refreshStackRowTargets(); }

std::array<StackRowPlayback, MasterStack::numStackRows> MasterStack::getStackPlaybackStatus()
{
    return stackEngine->getStackPlaybackStatus();
}

bool MasterStack::isStackPlaybackActive() const { return stackEngine->isAnyStackRowAudible(); }
void MasterStack::setStackRowLabel (int row, const juce::String& text) { stackEngine->setStackRowLabel (row, text); }

void MasterStack::setStackActiveVariation (int row, int column)
{
    stackEngine->setStackActiveVariation (row, column);
}

void MasterStack::setStackRowInstrument (int row, int program) { stackEngine->setStackRowInstrument (row, program); }
void MasterStack::setStackRowChannel (int row, int channel) { stackEngine->setStackRowChannel (row, channel); }
void MasterStack::setStackRowSoloed (int row, bool soloed) { stackEngine->setStackRowSoloed (row, soloed); }
void MasterStack::setStackRowMuted (int row, bool muted) { stackEngine->setStackRowMuted (row, muted); }

void MasterStack::setStackCellKeyShiftEnabled (int row, int column, bool enabled)
{
    stackEngine->setStackCellKeyShiftEnabled (row, column, enabled);
}

void MasterStack::setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats)
{
    stackEngine->setStackCellLoopRegion (row, column, loopStartBeats, loopLenBeats);
}

void MasterStack::nudgeStackCellOctave (int row, int column, int delta)
{
    stackEngine->nudgeStackCellOctave (row, column, delta);
}

juce::StringArray MasterStack::getStackRowLabels() const { return stackEngine->getStackRowLabels(); }
bool MasterStack::isStackSetDirty() const { return stackEngine->isStackSetDirty(); }
void MasterStack::setStackChordFitEnabled (bool enabled) { stackEngine->setStackChordFitEnabled (enabled); }
void MasterStack::setStackKeyFitAnchor (int row) { stackEngine->setStackKeyFitAnchor (row); }
int MasterStack::getKeyFitAnchorRow() const { return stackEngine->getKeyFitAnchorRow(); }

CellKeyShiftInfo MasterStack::resolveCellKeyShift (int row, int column) const
{
    // Checked before the lock is taken, so cellAt only sees indices inside the grid.
    if (! juce::isPositiveAndBelow (row, numStackRows) || ! juce::isPositiveAndBelow (column, MidiStackModel::numColumns))
        return {};
    MidiStack::Cell cell;
    KeyShiftSettings settings;
    {
        // The cell and the settings are copied under one hold of the lock; the resolving then runs
        // on the copies with the lock released.
        const juce::ScopedLock sl (ctx.stackLock);
        cell = stackModel.cellAt (row, column);
        settings = ctx.transforms().getKeyShiftSettings();
    }
    // The leading :: picks the free function; without it the name would find this two-argument
    // member.
    return ::resolveCellKeyShift (settings, row, cell);
}

CellRenderRequest MasterStack::getChordAnchorSource (int kind, int column) const
{
    return stackEngine->resolveChordAnchorSource (kind, column);
}

void MasterStack::rerenderPlayingStackRows() { stackEngine->rerenderPlayingStackRows(); }
void MasterStack::onStackFollowTimer()
{
    // The device check runs before the engine's tick, so follow mode does not advance a stack that
    // is about to be stopped.
    stopWhenNothingCanSound();
    stackEngine->onStackFollowTimer();
}

void MasterStack::stopWhenNothingCanSound()
{
    // A waiting launch counts as well as a live stack: with the clock standing, its launch point
    // would never come. A stack with neither leaves here, so the device is not queried and the log
    // line is not repeated on later ticks.
    if (! stackEngine->isStackLive() && ! stackEngine->hasPendingStackLaunch())
        return;
    const auto silent = ctx.audition().whyNoAudioDeviceRuns();
    if (! silent.blocks())
        return;
    CorvaneLog::log ("MidiStack: stopped, no audio device runs (" + silent.detail + ")");
    stackEngine->stopStack();
}
void MasterStack::setStackFollowEnabled (bool enabled) { stackEngine->setStackFollowEnabled (enabled); }
void MasterStack::setStackFollowMode (int mode) { stackEngine->setStackFollowMode (mode); }
void MasterStack::setStackFollowPeriodBars (int bars) { stackEngine->setStackFollowPeriodBars (bars); }
StackFollowStatus MasterStack::getStackFollowState() const { return stackEngine->getStackFollowState(); }
void MasterStack::resetStackFollowState() { stackEngine->resetStackFollowState(); }
void MasterStack::stopStackRow (int row) { stackEngine->stopStackRow (row); }
void MasterStack::stopStackColumn (int column) { stackEngine->stopStackColumn (column); }

MasterStack::StackPicture MasterStack::takeStackPicture()
{
    StackPicture picture;
    const juce::ScopedLock sl (ctx.stackLock);
    // Expiry comes before the copies, so a launch whose point has passed is settled before live
    // columns and scope are read. The call may take the stack lock again, which is fine as it is
    // re-entrant.
    expireStackLaunches();
    picture.model = stackModel;
    for (int r = 0; r < numStackRows; ++r)
        picture.liveColumn[(size_t) r] = stackEngine->getLiveColumn (r);
    picture.live = stackEngine->isStackLive();
    picture.scope = stackEngine->getScope();
    picture.scopeColumn = stackEngine->getScopeColumn();
    return picture;
}

MidiStackModel MasterStack::getStackModelCopy() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    // The returned copy is made before the lock is released at the end of the scope, so the caller
    // can read it without locking.
    return stackModel;
}

MidiStack::Cell MasterStack::getSlotCell (int slot) const
{
    const juce::ScopedLock sl (ctx.stackLock);
    // A slot outside 0..15 gives a default cell.
    return juce::isPositiveAndBelow (slot, numClipSlots) ? slotCells[(size_t) slot] : MidiStack::Cell {};
}

// Looks for rows that went from silent to playing. With rows 0, 1 and 3 playing now and only row 0
// before, rows 1 and 3 are looked at; if both active cells hold id 42, the result is the single
// entry 42.
std::vector<juce::int64> MasterStack::collectNewlyPlayingDbIds (
                                                                const std::array<bool, numStackRows>& playingNow, const std::array<bool, numStackRows>& playingBefore) const
{
    std::vector<juce::int64> ids;
    const juce::ScopedLock sl (ctx.stackLock);
    for (int r = 0; r < numStackRows; ++r)
    {
        if (! playingNow[(size_t) r] || playingBefore[(size_t) r])
            continue;
        const int column = stackModel.getActiveVariation (r);
        // The active column is used as an index into the grid, so a row whose value lies outside
        // it is passed over.
        if (column < 0 || column >= MidiStackModel::numColumns)
            continue;
        const auto id = stackModel.cellAt (r, column).dbId;
        // Ids of 0 or below are not reported. The list holds at most four entries, so a linear
        // search is enough to keep out duplicates.
        if (id > 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);
    }
    return ids;
}


// Cells are matched by library id, not by their old path, so a file loaded into three cells is
// updated in all three. The whole batch runs under one hold of the lock, so a reader that takes it
// sees the paths from before the batch or after it, not a mixture.
void MasterStack::followRenamedFiles (const std::vector<std::pair<juce::int64, juce::String>>& renamed)
{
    const juce::ScopedLock sl (ctx.stackLock);
    for (const auto& [dbId, newPath] : renamed)
        for (int row = 0; row < numStackRows; ++row)
            for (int column = 0; column < MidiStackModel::numColumns; ++column)
            {
                // Works on a copy that goes back through setCell, which leaves the cell's other
                // values as they were read.
                auto cell = stackModel.cellAt (row, column);
                if (cell.dbId != dbId)
                    continue;
                cell.filePath = newPath;
                stackModel.setCell (row, column, cell);
            }
}

//==============================================================================
void MasterStack::autoLoadLastStackSet()
{
    // Does nothing once shutdown has begun or a saved state was restored. Both flags are atomic
    // and are read without the stack lock.
    if (ctx.shutdownFlag->load() || stackRestoredFromState.load())
        return;
    const auto name = CorvaneSettings().getLastSetName();
    if (name.isEmpty())
        return;

    const auto file = getSetsFolder (getAppDataRoot()).getChildFile (name + ".json");
    // A set that was moved or deleted since it was last used is logged and skipped, leaving the
    // stack as it is.
    if (! file.existsAsFile())
    {
        CorvaneLog::log ("MidiStack: last set '" + name + "' not found, skipping auto-load");
        return;
    }
    // A failed load ends here without a line from this method; the success line below is written
    // only after the engine accepted the file.
    if (! stackEngine->loadStackSet (file))
        return;
    CorvaneLog::log ("MidiStack: auto-loaded last set '" + name + "'");
}
