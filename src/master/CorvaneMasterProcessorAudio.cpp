// CorvaneMasterProcessor: preparing, releasing and the audio callback.
//
// processBlock takes no lock and allocates nothing once prepareToPlay has
// sized the buffers. The host's own MIDI buffer is the one exception the
// processor cannot size in advance: the first block grows it once to the
// prepared room (hosts reuse their buffer, so later blocks find it large
// enough); a host that hands in a fresh undersized buffer every block pays
// that growth each time rather than losing note-offs.

#include "master/CorvaneMasterProcessor.h"

#include "registry/SessionRegistry.h"

#include <cmath>

namespace
{
// A playing host position that falls from 8.0 to 4.0 between blocks raises the discontinuity flag;
// a fall from 8.0 to 7.9999999 is within this tolerance and counts as rounding. Only backward
// steps are compared with it.
constexpr double discontinuityToleranceBeats = 1.0e-6;

// Turns the audition output target into the mode the audio code works with: target 2 gives mode 0
// (write into the host's MIDI), target 1 gives mode 1 (send to a Receiver), and target 0 or any
// other value gives mode 2, where the audition renders with its output disabled.
int renderModeForTarget (int target) noexcept
{
    return target == 1 ? 1 : (target == 2 ? 0 : 2);
}

// Sends sustain off (64), all notes off (123) and all sound off (120) on each channel. The pedal
// comes first because a synthesiser may keep notes sounding after all notes off while sustain is
// down.
void addControllersOnAllChannels (juce::MidiBuffer& out, int sample)
{
    // 16 channels times 3 controllers makes 48 events of 3 bytes; making the room once avoids
    // growing the buffer inside the loop.
    makeRoomInHostBuffer (out, 48 * midiBufferEventBytes (3));
    for (int ch = 1; ch <= 16; ++ch)
    {
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 64, 0), sample);
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 123, 0), sample);
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 120, 0), sample);
    }
}

// Keeps one bit per channel and note, not a count, so two note-ons of the same pitch are cleared
// by the first note-off. JUCE reports a note-on with velocity 0 as a note-off, so that clears the
// bit too.
void trackHeldNote (HeldNoteTable& held, const juce::MidiMessage& m) noexcept
{
    if (m.isNoteOn())
        held.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
    else if (m.isNoteOff())
        held.reset (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
}

// Copies numBytes bytes without checking them against the entry's size, so the caller must filter
// out longer messages first, as sendBufferToTargetsRealTime does with its limit of 3. Unused bytes
// stay zero.
corvane::registry::LiveRingEntry toRingEntry (const juce::MidiMessageMetadata& event) noexcept
{
    corvane::registry::LiveRingEntry e {};
    e.sampleOffset = event.samplePosition;
    e.length = (juce::uint8) event.numBytes;
    for (int i = 0; i < event.numBytes; ++i)
        e.bytes[i] = event.data[i];
    return e;
}

// Builds a three-byte message at sample offset 0, so flush messages belong to the very start of
// the block.
corvane::registry::LiveRingEntry shortEntry (juce::uint8 status, juce::uint8 d1, juce::uint8 d2) noexcept
{
    return { 0, 3, { status, d1, d2 } };
}
} // namespace

//==============================================================================
void CorvaneMasterProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that announces a block size of 0 is treated as announcing 1, so no size derived from
    // it becomes zero.
    const int blockLength = juce::jmax (1, maximumExpectedSamplesPerBlock);
    auto& a = audio;

    a.sampleRate = sampleRate;
    a.preparedBlockSize = blockLength;
    a.internalPosition = 0.0;
    a.prevInternal = -1;
    for (auto& generation : a.immediateLaunchGeneration)
        generation = 0;
    // Raised so that the first block after preparing counts as a jump: the previous host position
    // cleared below is no real position to compare with.
    a.transportDiscontinuity = true;
    a.prevHostPosition = 0.0;
    a.prevHostPlaying = false;
    a.prevHostHadPosition = false;

    // Program 0 is a valid MIDI program, so the empty value has to be -1 rather than 0.
    a.programCache.fill (-1);
    a.programCacheValid = false;
    a.tailCounter = 0;

    // Sizes are in bytes with a floor for small blocks: 512 samples give 32768, raised to 65536,
    // while 2048 samples give 131072. The live buffer follows the same pattern: 512 samples give
    // 2048, raised to 4096.
    const auto general = (size_t) juce::jmax (64 * blockLength, 65536);
    for (auto* b : { &a.auditionBuffer, &a.synthFlushBuffer, &a.rowsUnionBuffer, &a.synthRowsBuffer,
                     &a.synthPostBuffer, &a.synthStreamBuffer, &a.orphanNoteOffBuffer })
        b->ensureSize (general);
    a.liveBuffer.ensureSize ((size_t) juce::jmax (4 * blockLength, 4096));
    for (int r = 0; r < numStackRows; ++r)
    {
        a.rowBuffers[(size_t) r].ensureSize (general);
        a.rowScratchBuffers[(size_t) r].ensureSize (general);
        // The player gets the same limit its row buffers were sized for. Change the two together,
        // or a row could write more than its buffer holds and allocate on the audio thread.
        rowPlayers[(size_t) r].setOutputCapacity ((int) general);
    }

    a.auditionHeld.reset();
    a.prevAuditionTarget = {};
    for (auto& list : a.prevRowTargets)
        list.clear();
    for (auto& held : a.rowReceiverHeld)
        held.reset();
    for (auto& ch : a.channelNoteCount)
        ch.fill (0);
    for (auto& row : a.rowNoteCount)
        for (auto& ch : row)
            ch.fill (0);
    // Row 0 is a real row, so a note without an owner is marked with -1.
    for (auto& ch : a.noteOwnerRow)
        ch.fill (-1);
    a.lastCellId.fill (0);
    a.ghostEverOn.reset();
    a.ghostOnNow.reset();
    // The message thread reads these at any time, so they are cleared by
    // publishing an empty snapshot, never by resetting the buffers under it.
    a.hostTransport.publish ({});
    a.effectiveTransport.publish ({});
    for (auto& player : rowPlayers)
        player.reset();
    for (auto& record : nowPlaying)
        record.publish ({});

    // The slot and heartbeat are shared with the adopt timer, which runs on
    // the message thread; a host that prepares on another thread has the
    // claim done there, in order, after anything posted before.
    callOnMessageThread ([this]
    {
        ensureSessionRegistry();
        ensureMasterSlotAndHeartbeat();
        startAdoptTimerIfStopped();
    });

    if (! stateRestorePending.load())
        republishStackSlots();
}

void CorvaneMasterProcessor::releaseResources()
{
    // Frees no buffers; it only raises flags. With the discontinuity flag set, a host that resumes
    // without preparing again still starts its first block as if after a jump.
    resourcesReleased = true;
    followResetRequest = true;
    audio.transportDiscontinuity = true;
}

//==============================================================================
bool CorvaneMasterProcessor::pushLiveEvent (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
{
    // A live event carries no time of its own. processBlock drains the ring and places what it
    // finds at sample 0 of that block.
    return audio.liveRing.push (status, data1, data2);
}

void CorvaneMasterProcessor::requestRowFlush (int row) noexcept
{
    // The request is only a flag, so several requests before the audio thread looks at it merge
    // into one. Rows out of range are ignored.
    if (juce::isPositiveAndBelow (row, numStackRows))
        audio.rowFlushRequest[(size_t) row].store (true);
}

void CorvaneMasterProcessor::requestRowAllNotesOff (int row) noexcept
{
    if (juce::isPositiveAndBelow (row, numStackRows))
        audio.rowAllNotesOffRequest[(size_t) row].store (true);
}

void CorvaneMasterProcessor::setRowRouting (int row, bool toReceivers, bool toSynth)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return;
    audio.rowToReceivers[(size_t) row].store (toReceivers, std::memory_order_relaxed);
    audio.rowToSynth[(size_t) row].store (toSynth, std::memory_order_relaxed);
}

void CorvaneMasterProcessor::setRowReceiverTargets (int row, const std::vector<ReceiverTarget>& targets)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return;
    audio.rowTargets[(size_t) row].publish (targets);
}

// Packs slot and epoch into one word so that a single atomic load gives the audio thread a
// matching pair, never a new slot with an old epoch. Slot 3 with epoch 7 becomes 3 * 2^32 + 7 =
// 12884901895. An invalid target becomes -1.
juce::int64 CorvaneMasterProcessor::packReceiverTarget (ReceiverTarget target) noexcept
{
    if (! target.isValid())
        return -1;
    // Both halves pass through an unsigned 32-bit type; without that, a negative epoch would be
    // sign-extended and overwrite the slot bits.
    return (juce::int64) (((juce::uint64) (juce::uint32) target.slot << 32) | (juce::uint32) target.epoch);
}

ReceiverTarget CorvaneMasterProcessor::unpackReceiverTarget (juce::int64 word) noexcept
{
    // Any negative word means no target, which covers the -1 written by packReceiverTarget and by
    // setAuditionOutputTarget.
    if (word < 0)
        return {};
    return { (int) (word >> 32), (int) (juce::uint32) (word & 0xffffffff) };
}

void CorvaneMasterProcessor::setAuditionReceiverTarget (ReceiverTarget target) noexcept
{
    auditionReceiverSlotWord = packReceiverTarget (target);
}

RowSnapshotPlayer::NowPlaying CorvaneMasterProcessor::readNowPlaying (int row)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return {};
    // The last record is kept as a member and passed in to be refreshed, so a call that finds
    // nothing new still returns the previous record. That copy has no lock, so the calls have to
    // come from one thread.
    nowPlaying[(size_t) row].takeRealTime (lastNowPlaying[(size_t) row]);
    return lastNowPlaying[(size_t) row];
}

void CorvaneMasterProcessor::setImmediateLaunchGeneration (int row, juce::uint64 generation) noexcept
{
    if (juce::isPositiveAndBelow (row, numStackRows))
        audio.immediateLaunchGeneration[(size_t) row] = generation;
}

TransportSnapshot CorvaneMasterProcessor::readHostTransport()
{
    // Works like readNowPlaying, with the cached snapshot as the fallback and the same
    // single-reader rule. nextLaunchPpq reads through here too.
    audio.hostTransport.takeRealTime (lastHostTransportRead);
    return lastHostTransportRead;
}

TransportSnapshot CorvaneMasterProcessor::readEffectiveTransport()
{
    audio.effectiveTransport.takeRealTime (lastEffectiveTransportRead);
    return lastEffectiveTransportRead;
}

//==============================================================================
void CorvaneMasterProcessor::pushBatchRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry* entries,
                                                int count) noexcept
{
    // The pointer is loaded again on each call rather than kept between blocks, so a registry that
    // is missing or closed simply makes the send do nothing.
    auto* registry = sessionRegistryRealTime.load (std::memory_order_acquire);
    if (registry == nullptr || ! registry->isOpen() || ! target.isValid())
        return;
    // Sends at most pushBatchSize entries at a time; jmin shortens the last piece to whatever is
    // left.
    for (int done = 0; done < count; done += ProcessorAudioState::pushBatchSize)
    {
        const int n = juce::jmin (ProcessorAudioState::pushBatchSize, count - done);
        const int stored = registry->pushLiveEventsRealTime (target.slot, target.epoch, entries + done, n);
        if (stored < 0)
            return;   // the Receiver was reaped or re-claimed: nothing more for it
        // Records the first note of each playing run. prevHostPlaying already holds this block's
        // state here, because processBlock updates it before rendering, and renderAuditionRealTime
        // clears firstNoteLogged once the host stops. A batch that was only partly stored does not
        // count.
        if (stored == n && audio.prevHostPlaying && ! audio.firstNoteLogged)
        {
            for (int i = 0; i < n; ++i)
                if ((entries[done + i].bytes[0] & 0xf0) == 0x90 && entries[done + i].bytes[2] > 0)
                {
                    audio.firstNoteLogged = true;
                    audio.diagnostics.firstNoteRecords.fetch_add (1);
                    break;
                }
        }
    }
}

// Fills the shared flush array with three controllers per channel, each group followed by a
// note-off for every held note on that channel. With only note 60 held on channel 1 that gives 48
// + 1 = 49 entries. The next call overwrites the array, so send the result before building
// another.
int CorvaneMasterProcessor::buildFlushEntries (const HeldNoteTable& held) noexcept
{
    auto& out = audio.flushEntries;
    int count = 0;
    auto add = [&] (corvane::registry::LiveRingEntry e)
    {
        // Entries past the array's end are dropped. With every note held, the full set would be 48
        // + 16 * 128 = 2096 entries.
        if (count < ProcessorAudioState::maxFlushEntries)
            out[(size_t) count++] = e;
    };
    for (int ch = 1; ch <= 16; ++ch)
    {
        const auto cc = (juce::uint8) (0xb0 | (ch - 1));
        add (shortEntry (cc, 64, 0));
        add (shortEntry (cc, 123, 0));
        add (shortEntry (cc, 120, 0));
        for (int note = 0; note < 128; ++note)
            if (held.test (heldNoteIndex (ch, note)))
                add (shortEntry ((juce::uint8) (0x80 | (ch - 1)), (juce::uint8) note, 0));
    }
    return count;
}

void CorvaneMasterProcessor::flushAuditionTargetRealTime (ReceiverTarget target) noexcept
{
    auto* registry = sessionRegistryRealTime.load (std::memory_order_acquire);
    if (registry != nullptr && registry->isOpen() && target.isValid())
    {
        // Unlike the row flush, this sends the controllers even when no note is held.
        const int n = buildFlushEntries (audio.auditionHeld);
        pushBatchRealTime (target, audio.flushEntries.data(), n);
    }
    // Cleared even when nothing could be sent, so notes of a target that is gone are not carried
    // over to the next one.
    audio.auditionHeld.reset();
}

void CorvaneMasterProcessor::flushRowTargetsRealTime (int row, const ReceiverTargetList& targets) noexcept
{
    auto& held = audio.rowReceiverHeld[(size_t) row];
    auto* registry = sessionRegistryRealTime.load (std::memory_order_acquire);
    // A row with no held notes sends nothing at all, not even the controllers.
    if (registry != nullptr && registry->isOpen() && held.any())
    {
        // The held table belongs to the row, not to a single target, so one set of entries is
        // built and sent to every target in the list.
        const int n = buildFlushEntries (held);
        for (int i = 0; i < targets.count; ++i)
            pushBatchRealTime (targets.entries[(size_t) i], audio.flushEntries.data(), n);
    }
    held.reset();
}

void CorvaneMasterProcessor::sendBufferToTargetsRealTime (const juce::MidiBuffer& events, HeldNoteTable& held,
                                                          const ReceiverTarget* targets, int numTargets) noexcept
{
    // Collects the events in a fixed array and sends each full batch to every target before
    // reusing the array, so all targets get the same events in the same order.
    auto& batch = audio.batchEntries;
    int count = 0;
    auto flushBatch = [&]
    {
        for (int t = 0; t < numTargets; ++t)
            pushBatchRealTime (targets[t], batch.data(), count);
        count = 0;
    };
    for (const auto event : events)
    {
        // A ring entry takes three bytes at most, so SysEx and other long messages are skipped, as
        // are empty ones.
        if (event.numBytes < 1 || event.numBytes > 3)
            continue;
        // Tracks what is sent, whether or not the registry accepts it; a later flush may therefore
        // end a note that never arrived, which does no harm.
        trackHeldNote (held, event.getMessage());
        batch[(size_t) count++] = toRingEntry (event);
        if (count == ProcessorAudioState::pushBatchSize)
            flushBatch();
    }
    // Sends the remainder that did not fill a batch; an empty buffer sends nothing.
    if (count > 0)
        flushBatch();
}

void CorvaneMasterProcessor::sendToReceiverTargetsRealTime (int row, const juce::MidiBuffer& rowBuffer,
                                                            int numSamples) noexcept
{
    juce::ignoreUnused (numSamples);
    auto& now = audio.currentRowTargets[(size_t) row];
    audio.rowTargets[(size_t) row].readInto (now);
    auto& previous = audio.prevRowTargets[(size_t) row];
    // On any change of the list, the old targets are flushed before the list is replaced, while
    // their addresses are still known. A target present in both lists is flushed too, because the
    // held table then starts empty for the new list.
    if (now != previous)
    {
        flushRowTargetsRealTime (row, previous);
        previous = now;
    }
    sendBufferToTargetsRealTime (rowBuffer, audio.rowReceiverHeld[(size_t) row], now.entries.data(), now.count);
}

//==============================================================================
void CorvaneMasterProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto& a = audio;
    auto& diag = a.diagnostics;
    const int n = buffer.getNumSamples();
    const double sr = a.sampleRate;

    // 1-2. Block counter, host position, silence.
    diag.blockCounter.fetch_add (1);
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* hostPlayHead = getPlayHead())
        position = hostPlayHead->getPosition();
    const bool hasPosition = position.hasValue();
    // The host's incoming MIDI is discarded here; everything in the buffer from now on was put
    // there by this processor.
    buffer.clear();
    midi.clear();

    // 3. Tempo.
    double tempo = 0.0;
    if (hasPosition)
        if (auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0)
        {
            a.lastHostTempo = tempo = *bpm;
            lastHostTempo.store (tempo, std::memory_order_relaxed);
        }
    // Without a usable host tempo, the last one received is kept, and 120 applies until there has
    // been one.
    if (tempo <= 0.0)
        tempo = a.lastHostTempo > 0.0 ? a.lastHostTempo : 120.0;

    // 4-5. Render mode and transport flags.
    const int renderMode = renderModeForTarget (auditionOutputTarget.load());
    const bool hostPlaying = hasPosition && position->getIsPlaying();
    // Without a position neither playing nor stopped is true. That is why the internal clock below
    // tests for a missing position separately.
    const bool hostStopped = hasPosition && ! position->getIsPlaying();
    const bool internal = runsInStandalone || ! hasPosition || hostStopped;
    // exchange reads and clears the request in one step, so a restart asked for during this block
    // is kept for the next one.
    const bool internalRestarted = restartInternalTransportRequest.exchange (false);
    if (internalRestarted)
        a.internalPosition = 0.0;

    // 6. Host snapshot.
    auto beatsFor = [sr, n] (double bpm) { return sr > 0.0 ? (double) n / sr * bpm / 60.0 : 0.0; };
    TransportSnapshot host;
    host.playing = hostPlaying;
    if (hasPosition)
    {
        if (auto ppq = position->getPpqPosition(); ppq.hasValue())
        {
            host.ppqValid = true;
            host.ppq = *ppq;
        }
        if (auto bar = position->getPpqPositionOfLastBarStart(); bar.hasValue())
        {
            host.barStartValid = true;
            host.barStartPpq = *bar;
        }
        if (auto sig = position->getTimeSignature(); sig.hasValue())
        {
            host.timeSigValid = true;
            host.numerator = sig->numerator;
            host.denominator = sig->denominator;
        }
    }
    // A block of 480 samples at 48000 Hz lasts 0.01 s, which at 120 BPM is 0.02 beats. A sample
    // rate of 0 gives 0 beats instead of a division by zero.
    host.blockBeats = beatsFor (tempo);
    host.bpm = tempo;

    // 7. Discontinuity and start edge.
    if (a.prevHostPlaying
        && (! hostPlaying
            || (a.prevHostHadPosition && host.ppqValid
                && a.prevHostPosition - host.ppq > discontinuityToleranceBeats)))
        a.transportDiscontinuity = true;
    // Has to be worked out before the previous state is overwritten on the next line, or a start
    // would never be seen.
    const bool startEdge = ! a.prevHostPlaying && hostPlaying;
    a.prevHostPlaying = hostPlaying;
    a.prevHostHadPosition = host.ppqValid;
    a.prevHostPosition = host.ppq;
    diag.lastHostPlaying = hostPlaying;
    hostPlayingFlag.store (hostPlaying ? 1 : 0, std::memory_order_relaxed);

    // 8. Publish the host transport.
    a.hostTransport.publish (host);
    a.hostPosition = host.ppqValid ? host.ppq : 0.0;
    // The last signature the host reported is kept, so the internal clock still has a bar length
    // when the host gives none.
    if (host.timeSigValid)
    {
        a.numerator = host.numerator;
        a.denominator = host.denominator;
    }

    // 9. Effective transport.
    const double customBpm = customInternalGmBpm.load();
    // The typed tempo drives the internal clock only in mode 2; the other modes run it at the host
    // tempo, or its fallback.
    const double internalTempo = (renderMode == 2 && customBpm > 0.0) ? customBpm : tempo;
    TransportSnapshot internalSnapshot;
    {
        // The bar length is in quarter-note beats: 6/8 gives 6 * 4 / 8 = 3. A denominator below 2
        // counts as 1, which also rules out dividing by zero.
        const double barLength = a.numerator * 4.0 / (a.denominator < 2 ? 1 : a.denominator);
        internalSnapshot.playing = internalTransportRunning.load();
        internalSnapshot.internal = true;
        internalSnapshot.ppqValid = true;
        internalSnapshot.ppq = a.internalPosition;
        internalSnapshot.barStartValid = true;
        // Rounds down to the start of the current bar: position 7.5 with 3-beat bars gives floor
        // (2.5) * 3 = 6.
        internalSnapshot.barStartPpq = barLength > 0.0 ? std::floor (a.internalPosition / barLength) * barLength : 0.0;
        internalSnapshot.timeSigValid = true;
        internalSnapshot.numerator = a.numerator;
        internalSnapshot.denominator = a.denominator;
        internalSnapshot.bpm = internalTempo;
        internalSnapshot.blockBeats = beatsFor (internalTempo);
    }
    const TransportSnapshot effective = internal ? internalSnapshot : host;

    // 10-11. Audition context and tempo.
    AuditionPlayer::Context context;
    context.hostPlaying = hostPlaying;
    context.hostPositionValid = host.ppqValid;
    context.hostPosition = host.ppq;
    context.hostBlockEnd = host.ppq + host.blockBeats;
    // Narrower than the internal flag above: the audition gets the internal clock only for a host
    // that reports itself stopped, with sync on, outside the standalone application and not in
    // Receiver mode. A host without a position is passed on as it is, with its position marked
    // invalid.
    const bool substitute = ! runsInStandalone && dawSyncEnabled.load() && hostStopped && renderMode != 1;
    const auto& eff = substitute ? internalSnapshot : host;
    context.effectivePlaying = eff.playing;
    context.effectivePositionValid = eff.ppqValid;
    context.effectivePosition = eff.ppq;
    context.effectiveBlockEnd = eff.ppq + eff.blockBeats;
    context.effectiveIsInternal = substitute;
    diag.effectiveSubstituted = substitute;
    const double auditionTempo = resolveAuditionTempo (tempo, renderMode == 2);
    auditionPlayer->setTransportNotice (substitute, internalRestarted);

    // 12. DAW-synced seek on the host's start.
    if (startEdge && ! runsInStandalone && dawSyncEnabled.load() && autoFollowDAWTransport.load() && host.ppqValid)
    {
        const auto state = auditionPlayer->getPlaybackState();
        int status = 0;
        double fraction = -1.0;
        // The first matching reason wins, and flushAuditionDiagnostics turns these numbers into
        // text, so both places must agree: 1 no clip, 2 launch pending, 3 tempo differs from the
        // host's, 4 no clip length, 0 aligned.
        if (! state.hasClip)
            status = 1;
        else if (state.clipChangePending)
            status = 2;
        else if (std::abs (auditionTempo - tempo) > 1.0e-6)
            status = 3;
        else if (state.clipLengthBeats <= 0.0)
            status = 4;
        else
        {
            // The host position wraps into the clip: beat 18 in a 16-beat clip is 2 / 16 = 0.125.
            // A negative pre-roll position starts the clip at 0.
            fraction = std::fmod (juce::jmax (host.ppq, 0.0), state.clipLengthBeats) / state.clipLengthBeats;
            auditionPlayer->seekTo (fraction);
        }
        diag.seekStatus = status;
        diag.seekFraction = fraction;
        // Counted after status and fraction are stored, because the diagnostics flush looks at
        // them only when this counter has changed.
        diag.seekCounter.fetch_add (1);
    }

    // 13. Live events. The internal synthesiser and the preview output are not
    // part of this build, so events meant for the General MIDI stream wait in
    // the ring.
    a.liveBuffer.clear();
    const auto auditionReceiver = unpackReceiverTarget (auditionReceiverSlotWord.load());
    // In Receiver mode without a valid target the live events stay in the ring as well, instead of
    // being drained and lost.
    const bool auditionHasReceiver = renderMode == 1 && auditionReceiver.isValid();
    const bool liveJoinsAudition = renderMode == 0 || auditionHasReceiver;
    if (liveJoinsAudition)
        a.liveRing.drain ([&a] (const std::array<juce::uint8, 3>& e)
        {
            // Ring entries are always three bytes, but a program change, for instance, uses only
            // two, so the real length comes from the status byte.
            a.liveBuffer.addEvent (e.data(), juce::MidiMessage::getMessageLengthFromFirstByte (e[0]), 0);
        });

    // 14. Audition.
    renderAuditionRealTime (midi, n, renderMode, auditionTempo, context, hostPlaying, liveJoinsAudition,
                            auditionReceiver);

    // 15. Effective transport out.
    a.effectiveTransport.publish (effective);
    a.effectivePosition = effective.ppqValid ? effective.ppq : 0.0;

    // 16-22. Stack rows.
    renderStackRowsRealTime (midi, n, internal, host, internalSnapshot, hasPosition);

    // Advances only after the audition and the rows have been rendered, so both saw the position
    // at the start of this block.
    if (internal && sr > 0.0)
        a.internalPosition += (double) n / sr * internalTempo / 60.0;

    // 23. Host panic.
    const int lastSample = n < 2 ? 0 : n - 1;
    // Placed at the last sample, and JUCE puts an event after those already at the same sample, so
    // the panic also ends notes that start in this block. The note counts are cleared to match.
    if (hostPanicRequest.exchange (false))
    {
        addControllersOnAllChannels (midi, lastSample);
        for (auto& ch : a.channelNoteCount)
            ch.fill (0);
        for (auto& row : a.rowNoteCount)
            for (auto& ch : row)
                ch.fill (0);
        a.ghostOnNow.reset();
        diag.panicCount.fetch_add (1);
    }

    // 24-25. GhostMop.
    for (const auto event : midi)
    {
        // Scans the finished buffer, so notes from the audition, the rows and the panic are all
        // counted. ghostEverOn keeps every note since prepareToPlay; ghostOnNow keeps those
        // without a note-off yet.
        const auto m = event.getMessage();
        if (m.isNoteOn())
        {
            a.ghostEverOn.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
            a.ghostOnNow.set (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
        }
        else if (m.isNoteOff())
            a.ghostOnNow.reset (heldNoteIndex (m.getChannel(), m.getNoteNumber()));
    }
    if (ghostMopEnabled && a.ghostSweepDue)
    {
        // Sweeps the notes that have sounded at some time but are off now: a released note 60 gets
        // one more note-off, while a note still held is left alone.
        const auto toSweep = a.ghostEverOn & ~a.ghostOnNow;
        makeRoomInHostBuffer (midi, toSweep.count() * midiBufferEventBytes (3));
        int swept = 0;
        for (int ch = 1; ch <= 16; ++ch)
            for (int note = 0; note < 128; ++note)
            {
                const auto i = heldNoteIndex (ch, note);
                if (a.ghostEverOn.test (i) && ! a.ghostOnNow.test (i))
                {
                    midi.addEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0), lastSample);
                    ++swept;
                }
            }
        diag.ghostMopSweeps.fetch_add (1);
        diag.ghostMopNotes.fetch_add (swept);
    }
    // Cleared even when the sweep is switched off, so an old request cannot fire later when it is
    // switched on.
    a.ghostSweepDue = false;

    // 26. Diagnostics.
    diag.stackOutputEvents.fetch_add (a.rowsUnionBuffer.getNumEvents());
    diag.lastRenderMode = renderMode;
    diag.lastBlockInternal = internal;
}

void CorvaneMasterProcessor::renderAuditionRealTime (juce::MidiBuffer& midi, int n, int renderMode,
                                                     double auditionTempo, const AuditionPlayer::Context& context,
                                                     bool hostPlaying, bool liveJoinsAudition,
                                                     ReceiverTarget auditionReceiver) noexcept
{
    auto& a = audio;
    if (! hostPlaying)
        a.firstNoteLogged = false;

    // Outside Receiver mode the target is invalid, so leaving that mode counts as a change of
    // target and flushes the old Receiver below.
    const ReceiverTarget target = renderMode == 1 ? auditionReceiver : ReceiverTarget {};
    if (target != a.prevAuditionTarget || auditionTargetResetRequest.exchange (false))
    {
        // Runs before this block's events are sent, so the note-offs reach the ring ahead of any
        // new note.
        flushAuditionTargetRealTime (a.prevAuditionTarget);
        a.prevAuditionTarget = target;
    }

    // On a mode change the held notes are released along the route they were started on. The
    // Receiver route needs no branch here, since the target change above has already flushed it.
    if (renderMode != a.prevRenderMode)
    {
        a.auditionBuffer.clear();
        auditionPlayer->releaseHeldNotes (a.auditionBuffer, 0);
        // A sample count of -1 means all events to JUCE's addEvents.
        if (a.prevRenderMode == 0)
            midi.addEvents (a.auditionBuffer, 0, -1, 0);
        else if (a.prevRenderMode == 2)
        {
            a.synthFlushBuffer.clear();
            a.synthFlushBuffer.addEvents (a.auditionBuffer, 0, -1, 0);
            a.synthFlushPending = true;
        }
        a.prevRenderMode = renderMode;
    }

    // The internal synthesiser is not part of this build: it is never ready,
    // so the audition renders with its output disabled in that mode.
    bool outputEnabled = true;
    if (renderMode == 2)
    {
        a.diagnostics.skippedSynthBlocks.fetch_add (1);
        outputEnabled = false;
    }

    // Drops the release events gathered above, which have been copied already where they are
    // needed; otherwise they would also go out on the new route.
    a.auditionBuffer.clear();
    auditionPlayer->renderBlock (a.auditionBuffer, n, auditionTempo, a.sampleRate, context, outputEnabled);
    if (liveJoinsAudition)
    {
        // Live events share the clip's buffer from here on, so they take the same route and are
        // held-tracked with it.
        a.auditionBuffer.addEvents (a.liveBuffer, 0, -1, 0);
        a.liveBuffer.clear();
    }

    if (renderMode == 0)
    {
        midi.addEvents (a.auditionBuffer, 0, -1, 0);
        return;
    }
    if (renderMode == 2 || ! target.isValid())
        return;

    // auditionHeld records what goes out here, which is what flushAuditionTargetRealTime later
    // uses to end the notes.
    sendBufferToTargetsRealTime (a.auditionBuffer, a.auditionHeld, &target, 1);
}
