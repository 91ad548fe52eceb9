#pragma once

// The debounce of the Rhythm Transform panel's amount knobs: which rework
// row renders again, and when.
//
// While a knob moves, its row queues preview recomputes; when it is
// released (or reset outside a drag) it queues a committed one. Each row has
// at most one entry, holding its newest amount and sequence; a committed
// entry stays committed until it is dispatched, so a preview queued after it
// never downgrades it. The panel's timer asks tick(): nothing is dispatched
// before tickMs have passed since the queue was armed (the timer started),
// nor while the pool has a job queued or running, so at most one recompute
// sits in the pool; then the oldest entry (smallest sequence) goes. The
// panel submits it as a one-row job with revision = its sequence, and a
// result is applied only to a row whose pending sequence still equals it.
//
//     // row callback (message thread), row exists and has a parameter:
//     auto q = recomputes.queue (rowKey, row.amount, preview);
//     row.pendingSequence = q.sequence;
//     if (q.startTimer) startTimer (RhythmRecomputeQueue::tickMs);
//
//     void timerCallback() override
//     {
//         auto tick = recomputes.tick (previewPool.isBusy());
//         if (tick.stopTimer) stopTimer();
//         if (tick.due) recomputeRework (tick.due->rowKey, tick.due->recompute);
//     }
//
// Message thread only.

#include "ui/rhythm/preview/RhythmClock.h"
#include "ui/rhythm/preview/RhythmPreviewRecords.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

class RhythmRecomputeQueue
{
public:
    /** The panel's timer period, and the wait before the first dispatch. */
    static constexpr int tickMs = 60;

    /** The steady clock when empty: a wall clock set back would stall the
        debounce until it caught up. */
    explicit RhythmRecomputeQueue (RhythmClock clock = {});

    struct Queued
    {
        int sequence = 0;        // the row's new pending sequence
        bool startTimer = false; // the queue was idle: start the panel's timer
    };

    /** A rework row's amount changed; preview while its knob moves. */
    Queued queue (const juce::String& rowKey, int amount, bool preview);

    struct Due
    {
        juce::String rowKey;
        PendingRecompute recompute;
    };

    struct Tick
    {
        std::optional<Due> due;  // the entry to render now, removed from the queue
        bool stopTimer = false;  // nothing is left: stop the panel's timer
    };

    /** One timer tick; `poolBusy`: the pool has a job queued or running. */
    Tick tick (bool poolBusy);

    /** Drops every entry (the list was cleared); the sequence counter goes on. */
    void clear();

    bool isEmpty() const noexcept { return pending.empty(); }
    const std::map<juce::String, PendingRecompute>& entries() const noexcept { return pending; }

private:
    RhythmClock clock;
    std::map<juce::String, PendingRecompute> pending;   // the panel's `pendingRecomputes`
    int counter = 0;                                    // the panel's `recomputeCounter`
    bool armed = false;
    juce::int64 firstDispatchMs = 0;
};
