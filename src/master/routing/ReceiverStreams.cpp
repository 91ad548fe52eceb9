// ReceiverStreams: batches, held notes and flushes of the Receiver live
// streams.

#include "master/routing/ReceiverStreams.h"

#include "master/routing/RegistryHandle.h"
#include "registry/SessionRegistry.h"

namespace
{
// Keeps one bit per channel and note. JUCE counts a note-on with velocity 0 as a note-off by
// default, so such a message clears the bit. The table does not count repeats: two note-ons for
// the same key are cleared by one note-off.
void trackHeldNote (HeldNoteTable& held, const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
        held.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
    else if (m.isNoteOff())
        held.reset (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
}

// Copies the raw bytes without a bound of its own, so the caller must have limited the event to
// three bytes. Bytes a shorter message does not fill stay zero.
corvane::registry::LiveRingEntry toRingEntry (const juce::MidiMessageMetadata& event) noexcept
{
    corvane::registry::LiveRingEntry e {};
    e.sampleOffset = event.samplePosition;
    e.length = (juce::uint8) event.numBytes;
    for (int i = 0; i < event.numBytes; ++i)
        e.bytes[i] = event.data[i];
    return e;
}

corvane::registry::LiveRingEntry shortEntry (juce::uint8 status, juce::uint8 d1, juce::uint8 d2) noexcept
{
    return { 0, 3, { status, d1, d2 } };
}
} // namespace

//==============================================================================
void ReceiverStreams::pushBatchRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry* entries,
                                         int count) noexcept
{
    auto* registry = registryHandle.getRealTime();
    if (registry == nullptr || ! registry->isOpen() || ! target.isValid())
        return;
    // Splits the entries into pushes of at most pushBatchSize: if that were 32, 70 entries would
    // go as 32, 32 and 6. A count of 0 pushes nothing at all.
    for (int done = 0; done < count; done += ProcessorAudioState::pushBatchSize)
    {
        const int n = juce::jmin (ProcessorAudioState::pushBatchSize, count - done);
        const int stored = registry->pushLiveEventsRealTime (target.slot, target.epoch, entries + done, n, audio.blockStamp);
        if (stored < 0)
            return;   // the Receiver was reaped or re-claimed: nothing more for it
        // The note's ring position can be counted back from the write counter only when the whole
        // batch was stored. The flag is a latch, so later notes skip the search.
        if (stored == n && audio.prevHostPlaying && ! audio.firstNoteLogged)
        {
            // Masking off the channel nibble matches a note-on on all channels, e.g. 0x93 & 0xf0
            // gives 0x90. Velocity 0 is left out because it ends a note.
            for (int i = 0; i < n; ++i)
                if ((entries[done + i].bytes[0] & 0xf0) == 0x90 && entries[done + i].bytes[2] > 0)
                {
                    audio.firstNoteLogged = true;
                    audio.diagnostics.firstNoteRecords.fetch_add (1);
                    // The whole batch went in, so the note sits n - i entries
                    // before the ring's write counter.
                    const auto ringSequence = registry->getLiveRingWriteCounterRealTime (target.slot) - (uint32_t) (n - i);
                    // With n = 5, the note at i = 2 and a counter of 100 after the push, the batch
                    // occupies 95 to 99 and the sequence passed is 97.
                    recordNoteSentRealTime (target, entries[done + i], ringSequence);
                    break;
                }
        }
    }
}

void ReceiverStreams::recordNoteSentRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry& entry,
                                              uint32_t ringSequence) noexcept
{
    auto& rec = audio.auditionRecord;
    constexpr auto relaxed = std::memory_order_relaxed;
    // Relaxed stores are enough here: the release increment at the end publishes them together to
    // a reader that acquires the count.
    rec.noteTxRingSequence.store ((juce::int64) ringSequence, relaxed);
    rec.noteTxSlot.store (target.slot, relaxed);
    rec.noteTxEpoch.store (target.epoch, relaxed);
    rec.noteTxStatus.store (entry.bytes[0], relaxed);
    // Stored as 1 to 16, while the status byte carries 0 to 15: 0x93 gives channel 4.
    rec.noteTxChannel.store ((entry.bytes[0] & 0x0f) + 1, relaxed);
    rec.noteTxNote.store (entry.bytes[1], relaxed);
    rec.noteTxVelocity.store (entry.bytes[2], relaxed);
    rec.noteTxRawOffset.store (entry.sampleOffset, relaxed);
    rec.noteTxSourceBlock.store (audio.blockSamples, relaxed);
    rec.noteTxSampleRate.store (audio.sampleRate, relaxed);
    rec.noteTxHostStartPpq.store (audio.hostPosition, relaxed);
    rec.noteTxHostEndPpq.store (audio.hostBlockEndPpq, relaxed);
    // The count moves last: the flush that sees it reads this note.
    rec.noteTxChangeCount.fetch_add (1, std::memory_order_release);
}

// Calls the registry directly because pushBatchRealTime() never enters its loop for a count of 0
// and so would not reach the ring.
void ReceiverStreams::advanceStreamRealTime (ReceiverTarget target) noexcept
{
    auto* registry = registryHandle.getRealTime();
    if (registry != nullptr && registry->isOpen() && target.isValid())
        registry->pushLiveEventsRealTime (target.slot, target.epoch, nullptr, 0);
}

// Fills the shared audio.flushEntries, so the result must be pushed before the next build
// overwrites it. An empty table still gives 48 entries, three controllers on each of 16 channels;
// each held note adds one, up to the array's capacity.
int ReceiverStreams::buildFlushEntries (const HeldNoteTable& held) noexcept
{
    auto& out = audio.flushEntries;
    int count = 0;
    auto add = [&] (corvane::registry::LiveRingEntry e)
    {
        if (count < ProcessorAudioState::maxFlushEntries)
            out[(size_t) count++] = e;
    };
    for (int ch = 1; ch <= 16; ++ch)
    {
        const auto cc = (juce::uint8) (0xb0 | (ch - 1));
        // The pedal is lifted first, since a receiver with sustain down would keep notes ringing
        // through the note-offs that follow.
        add (shortEntry (cc, 64, 0));
        add (shortEntry (cc, 123, 0));
        add (shortEntry (cc, 120, 0));
        for (int note = 0; note < 128; ++note)
            if (held.test (heldNoteIndex (ch, note)))
                add (shortEntry ((juce::uint8) (0x80 | (ch - 1)), (juce::uint8) note, 0));
    }
    return count;
}

// Unlike the row flush, this sends the controllers even when no note is tracked as held.
void ReceiverStreams::flushAuditionTargetRealTime (ReceiverTarget target) noexcept
{
    auto* registry = registryHandle.getRealTime();
    if (registry != nullptr && registry->isOpen() && target.isValid())
    {
        const int n = buildFlushEntries (audio.auditionHeld);
        pushBatchRealTime (target, audio.flushEntries.data(), n);
    }
    // Cleared even when nothing could be sent, so that notes of the old target are not carried
    // over to the next one.
    audio.auditionHeld.reset();
}

void ReceiverStreams::flushRowTargetsRealTime (int row, const ReceiverTargetList& targets) noexcept
{
    auto& held = audio.rowReceiverHeld[(size_t) row];
    auto* registry = registryHandle.getRealTime();
    // One table stands for all targets of the row, so the entries are built once and the same list
    // goes to each. With no held note the whole flush is skipped.
    if (registry != nullptr && registry->isOpen() && held.any())
    {
        const int n = buildFlushEntries (held);
        for (int i = 0; i < targets.count; ++i)
            pushBatchRealTime (targets.entries[(size_t) i], audio.flushEntries.data(), n);
    }
    held.reset();
}

// Each event is tracked once, however many targets there are, and also when there are none. The
// batch is filled once and pushed to every target before it is reused.
void ReceiverStreams::sendBufferToTargetsRealTime (const juce::MidiBuffer& events, HeldNoteTable& held,
                                                   const ReceiverTarget* targets, int numTargets) noexcept
{
    auto& batch = audio.batchEntries;
    int count = 0;
    bool pushed = false;
    auto flushBatch = [&]
    {
        for (int t = 0; t < numTargets; ++t)
            pushBatchRealTime (targets[t], batch.data(), count);
        count = 0;
        pushed = true;
    };
    for (const auto event : events)
    {
        // Longer messages such as most SysEx do not fit a ring entry. Testing the size before
        // getMessage() also keeps JUCE from allocating for a long message on the audio thread.
        if (event.numBytes < 1 || event.numBytes > 3)
            continue;
        trackHeldNote (held, event.getMessage());
        batch[(size_t) count++] = toRingEntry (event);
        // Emptying the batch as soon as it is full returns count to 0 before the next event is
        // written.
        if (count == ProcessorAudioState::pushBatchSize)
            flushBatch();
    }
    if (count > 0)
        flushBatch();

    // A block without events still advances each target's stream: a Receiver
    // holding a long note must hear that this Radude streams, or it takes the
    // silence for a Radude that is gone and ends the note.
    if (! pushed)
        for (int t = 0; t < numTargets; ++t)
            advanceStreamRealTime (targets[t]);
}

// Works on a copy of the routed list, so the comparison, the flush and the send all see the same
// targets within one block.
void ReceiverStreams::sendToReceiverTargetsRealTime (int row, const juce::MidiBuffer& rowBuffer,
                                                     int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
    auto& now = audio.currentRowTargets[(size_t) row];
    audio.rowTargets[(size_t) row].readInto (now);
    auto& previous = audio.prevRowTargets[(size_t) row];
    if (now != previous)
    {
        // Must run before previous is overwritten and before new events are tracked: the held
        // table still describes the old list. A target in both lists is flushed too, so going from
        // {A} to {A, B} ends A's held notes before this block's events reach A and B.
        flushRowTargetsRealTime (row, previous);
        previous = now;
    }
    sendBufferToTargetsRealTime (rowBuffer, audio.rowReceiverHeld[(size_t) row], now.entries.data(), now.count);
}
