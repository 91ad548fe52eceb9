/*
 * Keeps one pending amount per row and hands out one per tick, lowest sequence first. queue() arms
 * the timer when it is idle; tick() disarms it once nothing is left.
 */
#include "ui/rhythm/preview/RhythmRecomputeQueue.h"

RhythmRecomputeQueue::RhythmRecomputeQueue (RhythmClock clockToUse)
    : clock (clockToUse ? clockToUse : RhythmClock (rhythmSteadyClockNow))
{
}

RhythmRecomputeQueue::Queued RhythmRecomputeQueue::queue (const juce::String& rowKey, int amount, bool preview)
{
    auto [entry, created] = pending.try_emplace (rowKey);
    juce::ignoreUnused (created);   // a new entry starts as a preview, so the flag below decides
    entry->second.amount = amount;
    entry->second.sequence = ++counter;
    // A final request sticks: a later preview for the same row updates the amount but can't clear
    // it.
    entry->second.preview = entry->second.preview && preview;

    Queued queued;
    queued.sequence = entry->second.sequence;
    if (! armed)
    {
        armed = true;
        firstDispatchMs = clock() + tickMs;
        queued.startTimer = true;
    }
    return queued;
}

RhythmRecomputeQueue::Tick RhythmRecomputeQueue::tick (bool poolBusy)
{
    Tick result;
    if (pending.empty())
    {
        armed = false;
        result.stopTimer = true;
        return result;
    }
    if (poolBusy || clock() < firstDispatchMs)
        return result;

    // Queuing a row again raises its sequence and moves it back: A=1, B=2, then A=3 sends B first.
    auto oldest = pending.begin();
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->second.sequence < oldest->second.sequence)
            oldest = it;

    result.due = Due { oldest->first, oldest->second };
    pending.erase (oldest);
    return result;
}

void RhythmRecomputeQueue::clear()
{
    pending.clear();
    armed = false;
}
