/*
 * Holds at most one file's unsaved octave and semitone and hands them to the commit function
 * later. schedule overwrites the held value and restarts the timer, so a run of quick steps ends
 * in one commit for each kind of value. The timer and flush both end in commitPending, but only
 * the timer asks whether the owner is closing.
 */
#include "ui/inspector/actions/TransposeCoalescer.h"

#include <algorithm>

TransposeCoalescer::TransposeCoalescer (std::function<void (juce::int64, Which, int)> commitFn,
                                        std::function<bool()> isClosing)
    : commit (std::move (commitFn)), isOwnerClosing (std::move (isClosing))
{
}

TransposeCoalescer::~TransposeCoalescer()
{
    // Stores nothing: a value still pending here is dropped, so the owner has to call flush before
    // this.
    stopTimer();
}

void TransposeCoalescer::schedule (juce::int64 fileId, Which which, int value)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (fileId <= 0)
        return;
    // There is one slot only, so another file's values must be stored before the id is replaced.
    if (pendingFileId > 0 && pendingFileId != fileId)
        flush();
    pendingFileId = fileId;
    if (which == Which::octave)
    {
        // Values are absolute, not deltas: octave 1 and then 2 within the delay commits just 2. A
        // pending semitone is left alone.
        octavePending = true;
        pendingOctave = value;
    }
    else
    {
        semitonePending = true;
        pendingSemitone = value;
    }
    startTimer (delayMs);
}

void TransposeCoalescer::flush()
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopTimer();
    commitPending();
}

void TransposeCoalescer::timerCallback()
{
    // A JUCE timer repeats until stopped.
    stopTimer();
    if (isOwnerClosing && isOwnerClosing())
    {
        clear();
        return;
    }
    commitPending();
}

void TransposeCoalescer::commitPending()
{
    // Taken and cleared before the calls: a commit may schedule again.
    const auto id = pendingFileId;
    // The copies also keep the second commit correct if the first one schedules new values.
    const bool octave = octavePending, semitone = semitonePending;
    const int octaveValue = pendingOctave, semitoneValue = pendingSemitone;
    clear();
    if (id <= 0 || ! commit)
        return;
    if (octave)
        commit (id, Which::octave, octaveValue);
    if (semitone)
        commit (id, Which::semitone, semitoneValue);
}

void TransposeCoalescer::cancelIfPendingIn (const std::vector<juce::int64>& ids)
{
    if (pendingFileId > 0 && std::find (ids.begin(), ids.end(), pendingFileId) != ids.end())
    {
        stopTimer();
        clear();
    }
}

void TransposeCoalescer::forget (juce::int64 fileId)
{
    cancelIfPendingIn ({ fileId });
}

std::optional<int> TransposeCoalescer::pendingValue (juce::int64 fileId, Which which) const
{
    if (fileId <= 0 || fileId != pendingFileId)
        return std::nullopt;
    if (which == Which::octave)
        return octavePending ? std::optional<int> (pendingOctave) : std::nullopt;
    return semitonePending ? std::optional<int> (pendingSemitone) : std::nullopt;
}

// Leaves the timer alone; every caller has stopped it beforehand.
void TransposeCoalescer::clear()
{
    pendingFileId = 0;
    octavePending = semitonePending = false;
    pendingOctave = pendingSemitone = 0;
}
