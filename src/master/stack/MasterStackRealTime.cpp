// MasterStack: the four stack rows of the audio callback: taking the clip
// slots, rendering each row, and routing it to the host, the synthesiser
// stream or its Receivers.

#include "master/stack/MasterStack.h"

#include "master/MasterContext.h"
#include "master/routing/MasterRouting.h"

namespace
{
// One-based MIDI channels for rows sent to the synthesiser. Row 0 gets channel 10, the General
// MIDI percussion channel, and rows 1 to 3 get channels 1 to 3. They must stay distinct, or
// silencing one row would silence another.
constexpr int rowTableChannel[4] = { 10, 1, 2, 3 };

// Copies only the fields marked valid, so a reader can tell an unknown position from position 0.
// Tempo has no flag of its own; a value above 0 counts as known.
juce::AudioPlayHead::PositionInfo positionOf (const TransportSnapshot& t)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (t.playing);
    if (t.ppqValid)
        info.setPpqPosition (t.ppq);
    if (t.barStartValid)
        info.setPpqPositionOfLastBarStart (t.barStartPpq);
    if (t.bpm > 0.0)
        info.setBpm (t.bpm);
    if (t.timeSigValid)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { t.numerator, t.denominator });
    return info;
}
} // namespace

// Runs one audio block in a fixed order: take the clips, release orphaned notes, handle a
// transport change, render each row into its own buffer, then route the buffers. The orphan check
// must precede routing, because routing zeroes the counts of rows that left the host and the check
// skips notes whose count is 0.
void MasterStack::renderStackRowsRealTime (juce::MidiBuffer& midi, int n, bool internal,
                                           const TransportSnapshot& host,
                                           const TransportSnapshot& internalSnapshot,
                                           bool hasPosition) noexcept
{
    auto& a = ctx.audio;
    auto& diag = a.diagnostics;
    auto& streams = ctx.routing().streams();
    const double sr = a.sampleRate;

    // 16. Fresh clip snapshots.
    a.rowsUnionBuffer.clear();
    a.synthRowsBuffer.clear();
    a.rowOnSynthThisBlock = false;
    // The steps below append to these buffers, so events left from the last block would be sent
    // twice.
    for (auto& b : a.rowBuffers)
        b.clear();
    int activeSlots = 0;
    for (auto& slot : clipSlots)
    {
        // The slots are taken only here. Rendering and routing then read audioCopy() without
        // taking again, so both work from the same clip within a block.
        slot.takeRealTime();
        const auto& copy = slot.audioCopy();
        if (copy.serial != 0 && copy.playable != 0 && copy.silenced == 0)
            ++activeSlots;
    }
    diag.activeClipSlots = activeSlots;

    // A row goes to the host when neither flag is set. The flags are read afresh at each call.
    auto playsToHost = [&a] (int row)
    {
        return ! a.rowToReceivers[(size_t) row].load (std::memory_order_relaxed)
               && ! a.rowToSynth[(size_t) row].load (std::memory_order_relaxed);
    };

    // 17. Stuck-note watchdog: a note the host still counts as sounding that
    // no host row holds any more gets its note-off.
    a.orphanNoteOffBuffer.clear();
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
        {
            auto& count = a.channelNoteCount[(size_t) ch - 1][(size_t) note];
            if (count <= 0)
                continue;
            // Only rows that still play to the host can keep a note alive. If row 1 holds note 60
            // on channel 2 and is switched to the synthesiser, no host row holds it any more, so
            // the host gets a note-off for it at sample 0.
            bool held = false;
            for (int r = 0; r < numStackRows && ! held; ++r)
                held = playsToHost (r) && rowPlayers[(size_t) r].holdsNote (ch, note);
            if (held)
                continue;
            a.orphanNoteOffBuffer.addEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0), 0);
            // One note-off stands for the whole count, even if several note-ons were counted. The
            // rows' shares are zeroed too, so that they are not subtracted later from a new note's
            // total.
            count = 0;
            for (auto& row : a.rowNoteCount)
                row[(size_t) ch - 1][(size_t) note] = 0;
        }
    if (! a.orphanNoteOffBuffer.isEmpty())
    {
        makeRoomInHostBuffer (midi, (size_t) a.orphanNoteOffBuffer.data.size());
        midi.addEvents (a.orphanNoteOffBuffer, 0, -1, 0);
    }

    // 18. A change of transport domain releases every row's held notes.
    const int internalNow = internal ? 1 : 0;
    // A negative prevInternal means that no earlier domain is known, so the first block only
    // stores its own.
    if (a.prevInternal >= 0 && a.prevInternal != internalNow)
    {
        int released = 0;
        for (int r = 0; r < numStackRows; ++r)
        {
            // The releases go into the row's own buffer at sample 0, so they take the same route
            // as its notes and come before whatever is rendered next.
            released += rowPlayers[(size_t) r].releaseHeldNotes (a.rowBuffers[(size_t) r], 0);
            rowPlayers[(size_t) r].clearSounding();
        }
        diag.domainSwitches.fetch_add (1);
        diag.notesReleasedAtLastSwitch = released;
    }
    a.prevInternal = internalNow;

    // 19. Rows.
    const auto hostInfo = positionOf (host);
    const auto internalInfo = positionOf (internalSnapshot);
    // Must be set before the row loop, since updateNoteOwnershipRealTime stamps new notes with it.
    a.currentStackPosition = internal ? a.internalPosition : (host.ppqValid ? host.ppq : 0.0);
    const auto domain = internal ? TransportDomain::internal : TransportDomain::host;
    for (int r = 0; r < numStackRows; ++r)
    {
        const auto& copy = clipSlots[(size_t) r].audioCopy();
        if (copy.serial == 0)
            continue;
        auto& player = rowPlayers[(size_t) r];
        auto& out = a.rowBuffers[(size_t) r];
        const bool toHost = playsToHost (r);

        // A pre-armed clip follows the host even while the internal transport is in use, provided
        // the host gives a valid position. Other clips follow whichever transport is current.
        const bool useHost = ! internal || (copy.preArmed != 0 && hasPosition && host.ppqValid);
        const auto& info = useHost ? hostInfo : internalInfo;
        const double rowPosition = useHost ? host.ppq : a.internalPosition;

        const auto launchGeneration = a.immediateLaunchGeneration[(size_t) r].load();
        // The request names a clip by serial and waits until that clip has been taken. A request
        // for 7 stays pending while the slot holds 6, launches once 7 is in the slot, and is then
        // reset to 0, meaning none. A position below 0, as in a pre-roll, launches at 0.
        if (launchGeneration != 0 && launchGeneration == copy.serial)
        {
            player.launchImmediately (copy, juce::jmax (0.0, rowPosition), out);
            a.immediateLaunchGeneration[(size_t) r] = 0;
        }

        // Only a Receiver re-arms a transport-started clip when the position
        // loops back below 0; the Radude's stack engine arms its own scenes.
        player.renderBlock (copy, info, n, sr, out, ctx.host.isBitwigHost && toHost, domain, false);

        if (player.hasNewNowPlaying())
            nowPlaying[(size_t) r].publish (player.getNowPlaying());

        if (! toHost)
            continue;
        const auto cellId = player.getCurrentCellId();
        // A new cell on a host row marks a ghost sweep as due; rows routed elsewhere have already
        // been skipped.
        if (cellId != a.lastCellId[(size_t) r])
        {
            a.lastCellId[(size_t) r] = cellId;
            a.ghostSweepDue = true;
        }
        // Reads the events just rendered, so it has to follow renderBlock. Only host rows are
        // counted, which keeps channelNoteCount a tally of what the host was sent.
        updateNoteOwnershipRealTime (r, copy.serial);
    }

    // 21. Every row's events, counted for diagnostics.
    for (const auto& b : a.rowBuffers)
        a.rowsUnionBuffer.addEvents (b, 0, -1, 0);

    // 22. Routing.
    a.synthRowsPlaying = 0;
    for (int r = 0; r < numStackRows; ++r)
    {
        auto& out = a.rowBuffers[(size_t) r];
        const int tableChannel = rowTableChannel[r];
        // exchange takes the request and clears it in one step, so it is served once. Sustain is
        // lifted first, because a held pedal can keep notes ringing after all-notes-off;
        // all-sound-off then cuts the tails. This goes to the synthesiser buffer even if the row
        // now plays elsewhere.
        if (a.rowAllNotesOffRequest[(size_t) r].exchange (false))
        {
            a.synthRowsBuffer.addEvent (juce::MidiMessage::controllerEvent (tableChannel, 64, 0), 0);
            a.synthRowsBuffer.addEvent (juce::MidiMessage::controllerEvent (tableChannel, 123, 0), 0);
            a.synthRowsBuffer.addEvent (juce::MidiMessage::controllerEvent (tableChannel, 120, 0), 0);
        }

        const bool flush = a.rowFlushRequest[(size_t) r].exchange (false);
        const bool toHost = playsToHost (r);
        // Takes this row's share out of the shared totals: a total of 3 with 1 from this row
        // becomes 2, leaving the other rows' notes counted. The floor of 0 covers totals that are
        // already lower than the share. Later passes find a share of 0 and change nothing.
        if (flush || ! toHost)
        {
            for (int ch = 0; ch < 16; ++ch)
                for (int note = 0; note < 128; ++note)
                {
                    auto& rowCount = a.rowNoteCount[(size_t) r][(size_t) ch][(size_t) note];
                    auto& count = a.channelNoteCount[(size_t) ch][(size_t) note];
                    count = (int16_t) juce::jmax (0, count - rowCount);
                    rowCount = 0;
                }
            // A flush reaches the host on the clip's own channel, not the table channel, and even
            // when the row has just left the host. A channel outside 1 to 16 sends nothing.
            const int channel = clipSlots[(size_t) r].audioCopy().midiChannel;
            if (flush && channel >= 1 && channel <= 16)
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 123, 0), 0);
        }

        if (toHost)
        {
            // A row that now plays to the host must let go of the Receivers it fed before.
            // Clearing the list keeps the next block from flushing them again.
            streams.flushRowTargetsRealTime (r, a.prevRowTargets[(size_t) r]);
            a.prevRowTargets[(size_t) r].clear();
            // In Bitwig Studio a cell change adds a note-off for every pitch of
            // the old clip to the row's output: room for that burst, at once.
            if (ctx.host.isBitwigHost)
                makeRoomInHostBuffer (midi, (size_t) out.data.size());
            midi.addEvents (out, 0, -1, 0);
        }
        else if (a.rowToSynth[(size_t) r].load (std::memory_order_relaxed))
        {
            streams.flushRowTargetsRealTime (r, a.prevRowTargets[(size_t) r]);
            a.prevRowTargets[(size_t) r].clear();
            a.rowOnSynthThisBlock = true;
            if (const auto& copy = clipSlots[(size_t) r].audioCopy();
                copy.serial != 0 && copy.playable != 0 && copy.silenced == 0)
                ++a.synthRowsPlaying;
            for (const auto event : out)
            {
                // Drops events outside the block. With n = 512, positions 0 to 511 pass; with n =
                // 0, position 0 still does, so note-offs placed there are kept.
                if (event.samplePosition < 0 || event.samplePosition >= juce::jmax (1, n))
                    continue;
                auto m = event.getMessage();
                // Only channel messages are moved to the row's channel: on row 0, status 0x91
                // becomes 0x99. From 0xF0 up the low four bits are not a channel, so those
                // messages pass unchanged.
                if (event.numBytes >= 1 && event.numBytes <= 3 && ! m.isSysEx() && (event.data[0] & 0xf0) != 0xf0)
                    m.setChannel (tableChannel);
                a.synthRowsBuffer.addEvent (m, event.samplePosition);
            }
        }
        else if (internal)
            streams.sendToReceiverTargetsRealTime (r, out, n);
        else
        {
            // Under the host transport no row events are sent to Receivers from here. The previous
            // targets are flushed, then the current ones are read in as the list for the next
            // flush.
            streams.flushRowTargetsRealTime (r, a.prevRowTargets[(size_t) r]);
            a.rowTargets[(size_t) r].readInto (a.prevRowTargets[(size_t) r]);
        }
    }
}

// Keeps two tallies per channel and note: the total over the host rows, which the watchdog reads,
// and this row's share, which routing subtracts when the row leaves.
void MasterStack::updateNoteOwnershipRealTime (int row, juce::uint64 generation) noexcept
{
    auto& a = ctx.audio;
    for (const auto event : a.rowBuffers[(size_t) row])
    {
        const auto m = event.getMessage();
        if (! m.isNoteOnOrOff())
            continue;
        const auto ch = (size_t) m.getChannel() - 1;
        const auto note = (size_t) m.getNoteNumber();
        auto& count = a.channelNoteCount[ch][note];
        auto& rowCount = a.rowNoteCount[(size_t) row][ch][note];
        // JUCE's isNoteOn() is false for a note-on with velocity 0, so such an event is counted as
        // a note-off below.
        if (m.isNoteOn())
        {
            // Only the first note-on sets the start, generation and owner. If row 1 starts note 60
            // and row 2 adds it, the total is 2 and the owner stays row 1.
            if (count == 0)
            {
                a.noteStartPosition[ch][note] = a.currentStackPosition;
                a.noteGeneration[ch][note] = generation;
                a.noteOwnerRow[ch][note] = (int8_t) row;
            }
            if (count < 32767)
                ++count;
            if (rowCount < 127)
                ++rowCount;
        }
        else
        {
            // Surplus note-offs stop at 0. A negative total would cancel out the next note-on and
            // hide that note from the watchdog.
            if (count > 0)
                --count;
            if (rowCount > 0)
                --rowCount;
        }
    }
}

// Returns every player to its reset state with the given output capacity, and publishes empty
// records so that readers do not see the clip from before.
void MasterStack::prepareRowsRealTime (int outputCapacity)
{
    for (auto& player : rowPlayers)
    {
        player.setOutputCapacity (outputCapacity);
        player.reset();
    }
    for (auto& record : nowPlaying)
        record.publish ({});
}

// Entries are indexed by channel minus 1, so row 0 fills programs[9] and rows 1 to 3 fill
// programs[0] to programs[2]. An entry of -1 means no program: the row is not on the synthesiser
// or its clip names none.
void MasterStack::collectSynthRowProgramsRealTime (std::array<int, 16>& programs) const noexcept
{
    programs.fill (-1);
    for (int r = 0; r < numStackRows; ++r)
    {
        if (! ctx.audio.rowToSynth[(size_t) r].load (std::memory_order_relaxed))
            continue;
        const int program = clipSlots[(size_t) r].audioCopy().gmProgram;
        if (program >= 0)
            programs[(size_t) rowTableChannel[r] - 1] = program;
    }
}
