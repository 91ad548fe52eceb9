/*
 * Turns the slot state held in the session registry into work on the processor, one pass at a
 * time. A pass takes the slot and identity from the processor, polls for a clip command, then
 * beats if a second has passed, and logs captures last. Without a slot it only tries to claim one.
 * Identity is read once per pass and handed down, so the registry calls of one pass agree on who
 * is asking. What is remembered between passes (last slot, epoch, generation, counters seen)
 * belongs to this thread alone and needs no lock.
 */
#include "receiver/ReceiverHeartbeatThread.h"

#include "foundation/CorvaneLog.h"
#include "receiver/CorvaneReceiverProcessor.h"
#include "registry/SessionRegistry.h"
#include "ui/widgets/helpers/DiagnosticLogLines.h"

namespace
{
juce::String flag (bool b) { return b ? "1" : "0"; }
juce::String pos (double ppq) { return juce::String (ppq, 6); }
// A block without a host position prints as "-1.000000..-1.000000", since -1 stands for a missing
// value.
juce::String span (const ReceiverDiagnostics::BlockFacts& b) { return pos (b.startPpq) + ".." + pos (b.endPpq); }

juce::String launchName (int mode)
{
    switch (mode)
    {
        case 0: return "Immediate";
        case 1: return "Beat";
        case 2: return "Bar";
        case 3: return "TransportStart";
        default: return "n/a";
    }
}

juce::String sourceName (int source)
{
    switch (source)
    {
        case 0: return "clip";
        case 1: return "flush";
        case 2: return "ring";
        case 3: return "panic";
        default: return "n/a";
    }
}
} // namespace

// The registry and the processor are held by reference, so both must outlive the thread. The stop
// flag is shared, so it stays readable here even if the other holder lets go first.
ReceiverHeartbeatThread::ReceiverHeartbeatThread (SessionRegistry& r, CorvaneReceiverProcessor& p,
                                                  std::shared_ptr<std::atomic<bool>> flag)
    : juce::Thread ("CorvaneReceiverHB"), registry (r), processor (p), stopFlag (std::move (flag))
{
}

ReceiverHeartbeatThread::~ReceiverHeartbeatThread() = default;

void ReceiverHeartbeatThread::run()
{
    while (! shouldStop())
    {
        const int waitMs = runOnePass();
        // A negative wait means the pass itself saw the stop. Testing again here avoids sleeping
        // through a stop that was raised late in the pass.
        if (waitMs < 0 || shouldStop())
            break;
        wait (waitMs);
    }
}

int ReceiverHeartbeatThread::runOnePass()
{
    // Counted before the poll, so a clip loaded in this pass sees a count that already includes
    // it.
    processor.noteHeartbeatPass();
    const int slot = processor.getSlot();
    if (slot < 0)
    {
        processor.reclaimAfterCheck (slot, {});
        recovering = true;
        return 250;
    }

    juce::String uuid, instanceId;
    {
        // Both strings are copied under one hold of the lock, so they belong to the same identity.
        // The lock is released before the registry is called, which keeps it from being held
        // during registry work.
        const juce::ScopedLock sl (processor.getLock());
        uuid = processor.getUuid();
        instanceId = processor.getInstanceId();
    }

    const int epoch = registry.getSlotEpochRealTime (slot);
    if (slot != lastSlot || epoch != lastEpoch)
    {
        // A command staged after a re-bind or re-claim is read even when its
        // generation was handled before.
        lastSlot = slot;
        lastEpoch = epoch;
        // 0 stands for nothing handled. The first pass with a slot also comes through here,
        // because lastSlot starts at -1.
        lastHandledGeneration = 0;
    }

    pollCommand (slot, uuid, instanceId);

    const auto nowMs = juce::Time::currentTimeMillis();
    if (nowMs >= nextBeatMs)
    {
        // The next beat is counted from the start of this one, so time spent in the registry does
        // not stretch the period. nextBeatMs starts at 0, which makes the first pass with a slot
        // beat at once.
        nextBeatMs = nowMs + 1000;
        heartbeatPass (slot, uuid, instanceId);
        if (stopFlag->load())
            return -1;
    }

    writeDiagnostics (slot);
    // The flag clears only in a beat that finds the slot ours, so the slower pace outlasts the
    // claim itself. After a loss found at 0 ms, passes keep coming about every 250 ms until the
    // beat due at 1000 ms confirms the new slot; commands are polled at that pace too.
    return recovering ? 250 : 50;
}

void ReceiverHeartbeatThread::pollCommand (int slot, const juce::String& uuid, const juce::String& instanceId)
{
    // This plain read spares the full command read on passes with nothing new. With 7 handled, a
    // staged 7 returns here and an 8 goes on; the test is for difference, not for a larger number.
    const auto staged = registry.getCommandGenerationsRealTime (slot).staged;
    if (staged == 0 || staged == lastHandledGeneration)
        return;

    LocalCommand command;
    juce::int64 generation = 0;
    // Loading, marking and acknowledging all use the generation that came back with the command,
    // not `staged`, which may have moved on in between.
    if (! registry.readPendingCommand (slot, uuid, instanceId, lastHandledGeneration, generation, command))
        return;
    if (! processor.loadCommandClip (command, generation))
        return;   // not acknowledged: tried again next pass

    lastHandledGeneration = generation;
    registry.acknowledgeCommand (slot, uuid, instanceId, generation);
}

void ReceiverHeartbeatThread::heartbeatPass (int slot, const juce::String& uuid, const juce::String& instanceId)
{
    const int check = registry.checkReceiverSlot (slot, uuid, instanceId);
    // The check can take a while when the registry lock is contended, so a stop raised meanwhile
    // ends the pass before it claims or beats.
    if (stopFlag->load())
        return;

    if (check == SessionRegistry::slotLost)
    {
        processor.reclaimAfterCheck (slot, uuid);
        recovering = true;
        return;
    }
    if (check != SessionRegistry::slotIsOurs)
        return;   // lock time-out: try again in a second

    // Reached only once the slot is confirmed as ours, so a slot that now belongs to another
    // Receiver is not beaten for.
    registry.writeReceiverHeartbeat (slot, uuid, instanceId);
    processor.noteRadudeInOwnProcess (registry.radudeInOwnProcess (slot, uuid, instanceId));
    bool obtained = false;
    const auto live = registry.listLiveReceivers (obtained);
    // Without a list the editor keeps the last published status, but the beat still counts as a
    // success and recovery ends.
    if (obtained)
    {
        // Slot, uuid and instance must all match. The key stays empty when this Receiver is not
        // listed or is bound to no session.
        juce::String key;
        for (const auto& info : live)
            if (info.slot == slot && info.uuid == uuid && info.instanceId == instanceId)
                key = info.boundSessionKey;

        // The count includes this Receiver: with live keys A, A and B and our key A it is 2. With
        // an empty key it counts the unbound Receivers instead, but then masterAlive is false and
        // 0 is published.
        int sameMaster = 0;
        for (const auto& info : live)
            if (info.boundSessionKey == key)
                ++sameMaster;

        const bool masterAlive = key.isNotEmpty() && registry.isMasterAlive (key);
        int assignedRow = -1;
        if (auto* img = registry.image(); img != nullptr && slot < corvane::registry::numReceiverSlots)
            assignedRow = corvane::registry::shared::load (img->receivers[slot].assignedRow);

        if (! stopFlag->load())
            processor.setLinkStatus ({ true, masterAlive, assignedRow, masterAlive ? sameMaster : 0 });
    }
    recovering = false;
}

void ReceiverHeartbeatThread::writeDiagnostics (int slot)
{
    const auto& d = processor.getDiagnostics();
    const auto slotText = juce::String (slot);

    // Compares a counter with the value last logged and remembers the new one. A counter that went
    // from 4 to 7 between two passes gives one line, showing the latest record. It must be called
    // before the record is read: its acquire load pairs with the release in count(), which makes
    // the filled record visible here.
    auto changed = [this, &d] (ReceiverDiagnostics::Counter c)
    {
        const int value = d.read (c);
        if (value == lastSeen[c])
            return false;
        lastSeen[c] = value;
        return true;
    };

    if (changed (ReceiverDiagnostics::ringNoteCaptures))
    {
        const auto& r = d.ringNote;
        CorvaneLog::log ("[REC-DIAG][NOTE-RX] ringSeq=" + juce::String (r.sequence) + " slot=" + slotText
                         + " status=0x" + juce::String::toHexString (r.status) + " ch=" + juce::String (r.channel)
                         + " note=" + juce::String (r.note) + " vel=" + juce::String (r.velocity)
                         + " rawOffset=" + juce::String (r.rawOffset) + " appliedOffset=" + juce::String (r.appliedOffset)
                         + " receiverBlock=" + juce::String (r.block.blockSize) + " sr=" + juce::String (r.block.sampleRate, 1)
                         + " hostPpq=" + span (r.block) + " drained=" + juce::String (r.drained)
                         + " overflow=" + flag (r.overflow) + " stale=" + flag (r.epochChanged)
                         + " backlog=" + flag (r.backlog) + " decision=" + (r.dropped ? "panic-drop" : "emit"));
    }
    if (changed (ReceiverDiagnostics::clipRearms))
        CorvaneLog::log ("[REC-DIAG][LOCAL-REARM] commandGen=" + juce::String (d.clipRearm.generation) + " slot=" + slotText
                         + " fromPpq=" + pos (d.clipRearm.fromPpq) + " toPpq=" + pos (d.clipRearm.toPpq));
    if (changed (ReceiverDiagnostics::rowRearms))
        CorvaneLog::log ("[REC-DIAG][STACK-REARM] generation=" + juce::String (d.rowRearm.generation) + " slot=" + slotText
                         + " fromPpq=" + pos (d.rowRearm.fromPpq) + " toPpq=" + pos (d.rowRearm.toPpq));
    if (changed (ReceiverDiagnostics::clipEdges))
    {
        const auto& e = d.clipEdge;
        CorvaneLog::log ("[REC-DIAG][LOCAL-EDGE] commandGen=" + juce::String (e.generation) + " slot=" + slotText
                         + " recording=" + flag (e.recording) + " receiverBlock=" + juce::String (e.block.blockSize)
                         + " sr=" + juce::String (e.block.sampleRate, 1) + " timeSamples=" + juce::String (e.block.hostSamples)
                         + " hostPpq=" + span (e.block) + " barStart=" + (e.hasBarStart ? pos (e.barStartPpq) : juce::String ("n/a")));
    }

    // Realignments come from the clip player with their own count, so they are tracked apart from
    // lastSeen.
    const auto sync = processor.getClipPlayer().getMasterSyncInfo();
    if (sync.count != lastRealignCount)
    {
        lastRealignCount = sync.count;
        CorvaneLog::log (formatSongPosRealignLog ("receiver slot=" + slotText, { sync.count, sync.expectedPpq, sync.hostPpq }));
    }

    if (changed (ReceiverDiagnostics::recordTransitions))
    {
        const auto& t = d.recordTransition;
        CorvaneLog::log ("[REC-DIAG][LOCAL-REC] transition=" + juce::String (t.recording ? "START" : "STOP")
                         + " commandGen=" + juce::String (t.generation) + " slot=" + slotText
                         + " timeSamples=" + juce::String (t.block.hostSamples) + " hostPpq=" + span (t.block));
    }
    if (changed (ReceiverDiagnostics::clipNoteCaptures))
    {
        const auto& n = d.clipNote;
        CorvaneLog::log ("[REC-DIAG][LOCAL-NOTE] commandGen=" + juce::String (n.generation) + " slot=" + slotText
                         + " recording=" + flag (n.recording) + " ch=" + juce::String (n.channel) + " note=" + juce::String (n.note)
                         + " offset=" + juce::String (n.offset) + " receiverBlock=" + juce::String (n.block.blockSize)
                         + " timeSamples=" + juce::String (n.block.hostSamples) + " hostPpq=" + span (n.block));
    }
    if (changed (ReceiverDiagnostics::clipOffCaptures))
    {
        const auto& o = d.clipOff;
        // Generation, channel and note come from the clipNote record; clipOff supplies the
        // recording flag, the offset and the block.
        CorvaneLog::log ("[REC-DIAG][LOCAL-OFF] commandGen=" + juce::String (d.clipNote.generation) + " slot=" + slotText
                         + " recording=" + flag (o.recording) + " ch=" + juce::String (d.clipNote.channel)
                         + " note=" + juce::String (d.clipNote.note) + " offset=" + juce::String (o.offset)
                         + " timeSamples=" + juce::String (o.block.hostSamples) + " hostPpq=" + span (o.block));
    }
    if (changed (ReceiverDiagnostics::firstNoteReports))
    {
        const auto& f = d.firstNote;
        // The panic total and mask are read at logging time, so they can include panics later than
        // the note reported.
        CorvaneLog::log ("[REC-DIAG][FIRSTNOTE] slot=" + slotText + " launch=" + launchName (f.launchMode)
                         + " ch=" + juce::String (f.channel) + " note=" + juce::String (f.note) + " onPpq=" + pos (f.onPpq)
                         + " lenSamples=" + juce::String (f.lengthSamples) + " offSrc=" + sourceName (f.source)
                         + " offVel=" + juce::String (f.releaseVelocity) + " panics=" + juce::String (d.read (ReceiverDiagnostics::panics))
                         + " panicMask=" + juce::String (d.lastPanicMask.load()) + " cellPending=" + flag (f.cellPending));
    }
    // The result is dropped on purpose: a panic gets no line of its own, and its total appears in
    // the FIRSTNOTE line.
    changed (ReceiverDiagnostics::panics);
}
