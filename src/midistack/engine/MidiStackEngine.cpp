// MidiStackEngine: construction, the activity events its commands record and
// the state the grid and the processor read (scope, revision, the rows'
// playback records with the audio thread's anchors).

#include "midistack/engine/MidiStackEngine.h"
#include "midistack/engine/MidiStackEngineInternal.h"

//==============================================================================
MidiStackEngine::MidiStackEngine (MidiStackEngineHost& h, juce::CriticalSection& stackLock, MidiStackModel& m,
                                  std::array<MidiStack::Cell, numSlots>& cells)
    : host (h), lock (stackLock), model (m), slotCells (cells),
      published (std::make_unique<std::array<RowSnapshot, numSlots>>())
{
    // Every slot starts out empty, so readers find defined snapshots before the first launch.
    for (auto& snapshot : *published)
        snapshot.resetToEmpty();
}

MidiStackEngine::~MidiStackEngine() = default;

//==============================================================================
void MidiStackEngine::recordEvent (const juce::String& name, const juce::String& detail, const juce::StringArray& keys,
                                   const juce::StringArray& values)
{
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::MidiStack;
    event.name = name;
    event.detail = detail;
    event.keys = keys;
    event.values = values;
    host.recordActivity (event);
}

//==============================================================================
bool MidiStackEngine::isAnyStackRowAudible() const
{
    const juce::ScopedLock sl (lock);
    // The scope decides first: once stopped, no row counts as audible even if its slot is still
    // marked playable.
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
        // The lock covers only the copy and the audible flags, which must come from the same
        // moment. The host is asked afterwards, on the local copy, without holding the lock.
        const juce::ScopedLock sl (lock);
        records = playback;
        for (int r = 0; r < numRows; ++r)
        {
            const auto& slot = (*published)[(size_t) r];
            // Worked out afresh from the scope and the published slot, replacing whatever the
            // stored record said.
            records[(size_t) r].audible = scope != StackScope::stopped && slot.playable != 0 && slot.silenced == 0;
        }
    }
    for (int r = 0; r < numRows; ++r)
    {
        std::uint64_t id = 0;
        double anchorPpq = 0.0;
        auto& record = records[(size_t) r];
        // The anchor is taken only when it belongs to the very snapshot in the record. If the
        // record holds 8 and the audio thread still reports 7, the stored anchor stays, so a new
        // clip does not inherit the position of the old one. Id 0 is excluded because two unset
        // ids would otherwise match.
        if (host.readRowAnchorReport (r, id, anchorPpq) && id != 0 && id == record.snapshotId)
        {
            record.anchorPpq = anchorPpq;
            record.anchorDomain = 0;
        }
    }
    return records;
}

int MidiStackEngine::getScope() const
{
    // The scope getters lock separately, so values from successive calls may belong to different
    // launches unless the caller holds the stack lock throughout. That is allowed, as a
    // juce::CriticalSection can be entered again by its own thread.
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

int MidiStackEngine::getLiveColumn (int row) const
{
    const juce::ScopedLock sl (lock);
    // The row is checked before it is used as an index; a bad row gives the same -1 as a stopped
    // stack.
    if (scope == StackScope::stopped || row < 0 || row >= numRows)
        return -1;
    // A launch that waits for its point is published already; until then the
    // row still sounds the clip it had.
    const auto& record = pending[(size_t) row];
    if (! record.pending)
        return currentColumnOf (row);
    // While waiting, the column comes from the baseline clip; without one the row has no live
    // column yet.
    return record.baseline != nullptr ? columnOfClip (row, *record.baseline) : -1;
}

int MidiStackEngine::getRevision() const
{
    const juce::ScopedLock sl (lock);
    return revision;
}
