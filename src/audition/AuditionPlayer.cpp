/*
 * Plays one clip at a time into MIDI buffers, block by block, while the controlling side hands
 * over clips, stops, seeks and loop regions through atomics. A clip travels by slot index swapped
 * through exchangeWord, so neither side waits for the other. renderBlock takes it at once or arms
 * it as a switch for a beat or bar, then renderSpan cuts the block into loop passes and emitEvents
 * sends the events of each piece. Stops work by generation: a clip numbered at or below
 * stopGeneration is refused at pick-up. The held table knows the sounding notes, so seeks, wraps
 * and switches can end them.
 */
#include "audition/AuditionPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Sits above the two bits that hold a slot index, so index and flag swap in one atomic step: slot
// 2 with a new clip is the word 6.
constexpr juce::uint32 newClipBit = 4;
constexpr double backwardsTolerance = 1.0e-9;
// In quarter notes: at 120 BPM a host position may be off by 25 ms before the clip is moved.
constexpr double realignTolerance = 0.05;

/** The sample of position p in a block that runs from start to end. */
int sampleInBlock (double p, double start, double end, int numSamples) noexcept
{
    // An empty or reversed block has no length to divide by.
    if (! (end > start))
        return 0;
    // Position 2.25 in a block from 2.0 to 2.5 with 512 samples gives 256. The limit catches a
    // position that rounds up to numSamples, and one that already lies before the block.
    const auto s = (int) std::llround ((p - start) / (end - start) * numSamples);
    return juce::jlimit (0, numSamples - 1, s);
}

bool isBeatOrBar (int mode) noexcept { return mode == AuditionClip::Beat || mode == AuditionClip::Bar; }
} // namespace

AuditionPlayer::AuditionPlayer() = default;
AuditionPlayer::~AuditionPlayer() = default;

//==============================================================================
void AuditionPlayer::startClip (std::unique_ptr<AuditionClip> clip)
{
    // The negated test also turns away a NaN length. A clip that cannot play acts as a stop, so
    // the old one does not sound on.
    if (clip == nullptr || ! (clip->lengthBeats > 0.0))
    {
        stop();
        return;   // the clip is freed here
    }
    // Numbered here, so that a later stop covers it: with nextGeneration at 5 the clip gets 5, and
    // a following stop stores 6 - 1 = 5 and has it refused.
    clip->generation = nextGeneration.fetch_add (1);
    // These copies let renderBlock choose between arming and taking the clip without touching a
    // slot it does not own yet. They are stored before the exchange, whose release ordering makes
    // them visible along with the clip.
    pendingLaunchMode.store (clip->launchMode, std::memory_order_relaxed);
    pendingDbId.store (clip->dbId, std::memory_order_relaxed);
    pendingKeepPosition.store (clip->keepPosition != 0, std::memory_order_relaxed);
    pendingLength.store (clip->lengthBeats, std::memory_order_relaxed);
    // Lets renderBlock tell a second clip published while one is armed from the one it already
    // knows.
    publishCount.fetch_add (1);
    // The assignment frees whatever clip the slot still held, which keeps that deallocation on
    // this thread and off the audio thread.
    slots[(size_t) writerSlot] = std::move (clip);
    // Gives back the slot that lay in between: one the reader has returned, or a clip published
    // earlier and not picked up. The mask drops the flag from the index.
    writerSlot = (int) (exchangeWord.exchange ((juce::uint32) writerSlot | newClipBit, std::memory_order_acq_rel) & 3);
    // Withdraws a stop that renderBlock has not seen yet. The clip that was playing then goes on
    // until the new one takes over.
    stopRequest.store (false);
}

void AuditionPlayer::stop()
{
    // Stored before the request, so that a block which acts on the request also finds the clips
    // published up to now refused in later blocks.
    stopGeneration.store (nextGeneration.load() - 1);
    stopRequest.store (true);
}

void AuditionPlayer::seekTo (double fraction) noexcept
{
    // A negative value means no seek is waiting, so negative fractions are ignored here, and NaN
    // with them.
    if (fraction >= 0.0)
        seekRequest.store (fraction);
}

void AuditionPlayer::setLoopRegion (double start, double end) noexcept
{
    start = juce::jlimit (0.0, 1.0, start);
    end = juce::jlimit (0.0, 1.0, end);
    // A region under a ten-thousandth of the clip counts as none, which also covers an end before
    // the start.
    if (end - start < 1.0e-4)
    {
        clearLoopRegion();
        return;
    }
    const auto hi = (juce::uint64) std::llround (start * loopScale);
    const auto lo = (juce::uint64) std::llround (end * loopScale);
    // Both bounds share one word, so the audio thread cannot pair the start of one region with the
    // end of another. The word 0 stands for no region; a region stored here has an end above 0.
    loopRegion.store ((hi << 32) | lo, std::memory_order_relaxed);
}

AuditionPlayerState AuditionPlayer::getPlaybackState() const noexcept
{
    AuditionPlayerState s;
    s.playing = playing.load (std::memory_order_relaxed);
    s.dbId = playingDbId.load (std::memory_order_relaxed);
    // A clip without a library id is reported as playing but not as active.
    s.active = s.dbId >= 0 && ! stopRequest.load (std::memory_order_relaxed) && s.playing;
    s.positionBeats = shownPosition.load (std::memory_order_relaxed);
    s.lengthBeats = shownLength.load (std::memory_order_relaxed);
    const int status = launchStatus.load (std::memory_order_relaxed);
    s.launchPending = status != 0;
    s.launchDbId = launchDbId.load (std::memory_order_relaxed);
    // The status holds the launch mode plus 1, leaving 0 for nothing pending: 3 reads back as Bar,
    // which is 2.
    s.launchMode = status > 0 ? status - 1 : 0;
    s.drumRouted = drumRouted.load (std::memory_order_relaxed);
    s.program = program.load (std::memory_order_relaxed);
    return s;
}

AuditionSyncInfo AuditionPlayer::getMasterSyncInfo() const noexcept
{
    return { realignCount.load(), realignExpectedPpq.load (std::memory_order_relaxed),
             realignHostPpq.load (std::memory_order_relaxed) };
}

//==============================================================================
AuditionPlayer::LoopBounds AuditionPlayer::computeLoopBounds (double length, double samplesPerBeat) const noexcept
{
    LoopBounds b;
    const auto word = loopRegion.load (std::memory_order_relaxed);
    if (word != 0)
    {
        const double end = juce::jlimit (0.0, 1.0, (double) (word & 0xffffffffu) / loopScale);
        const double start = juce::jlimit (0.0, 1.0, (double) (word >> 32) / loopScale);
        // A region that rounds to no samples is passed over in favour of the whole clip. At 48000
        // Hz and 120 BPM a beat has 24000 samples, so a region of 0.00001 beat is 0.24 samples and
        // is ignored.
        if (end * length > start * length && std::llround ((end - start) * length * samplesPerBeat) > 0)
        {
            b.start = start * length;
            b.end = end * length;
            // A region loops even when looping is switched off; that switch governs the whole clip
            // alone.
            b.loops = true;
            b.region = true;
            return b;
        }
    }
    b.start = 0.0;
    b.end = length;
    b.loops = looping.load (std::memory_order_relaxed);
    return b;
}

void AuditionPlayer::setLaunchStatus (int status, juce::int64 dbId) noexcept
{
    launchStatus.store (status, std::memory_order_relaxed);
    launchDbId.store (dbId, std::memory_order_relaxed);
}

void AuditionPlayer::releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept
{
    // Spares the walk over 2048 entries in the usual case of nothing sounding.
    if (held.none())
        return;
    for (int ch = 1; ch <= 16; ++ch)
        for (int note = 0; note < 128; ++note)
            if (held.test ((size_t) ((ch - 1) * 128 + note)))
                out.addEvent (juce::MidiMessage::noteOff (ch, note, (juce::uint8) 0), sample);
    held.reset();
}

// Brings the state back to nothing playing and shows that to the other threads. It sends no
// note-offs: a caller with sounding notes releases them first or leaves flushPending set, which
// this method does not touch. The clip stays in its slot, kept silent by the cleared active flag.
void AuditionPlayer::resetPlayback() noexcept
{
    active = false;
    waiting = false;
    songLocked = false;
    resumed = false;
    position = 0.0;
    nextEvent = 0;
    launchPpq = 0.0;
    switchArmed = false;
    armedLaunchPpq = 0.0;
    armedRewoundOnce = false;
    seekRequest.store (-1.0);
    shownPosition.store (0.0, std::memory_order_relaxed);
    shownLength.store (0.0, std::memory_order_relaxed);
    playing.store (false, std::memory_order_relaxed);
    drumRouted.store (false, std::memory_order_relaxed);
    program.store (-1, std::memory_order_relaxed);
    playingDbId.store (-1, std::memory_order_relaxed);
    setLaunchStatus (0, -1);
}

// True when a clip was taken and is now active. With isSwitch the launch point has already been
// reached, so the clip does not wait for another. A clip refused here leaves the player reset,
// with its notes ended at the given offset.
bool AuditionPlayer::pickUpPublishedClip (juce::MidiBuffer& out, int offset, bool isSwitch) noexcept
{
    if ((exchangeWord.load (std::memory_order_acquire) & newClipBit) == 0)
        return false;

    // Read before the swap, because the test for resuming compares the new clip with the state the
    // old one leaves, and the lines below overwrite it.
    const bool wasActive = active;
    const bool wasWaiting = waiting;
    const auto oldDbId = playingDbId.load (std::memory_order_relaxed);
    const double oldLength = shownLength.load (std::memory_order_relaxed);
    const double oldPosition = position;

    // Returns the old slot without the flag. From here the old clip belongs to the writer, which
    // may free it, so no pointer to it may be used after this call.
    readerSlot = (int) (exchangeWord.exchange ((juce::uint32) readerSlot, std::memory_order_acq_rel) & 3);

    releaseHeldNotes (out, offset);
    // Whatever the old clip owed to the next block (its loop ended right at
    // a switch sample) is ended here; paid again next block, it would cut
    // the notes the new clip starts now.
    flushPending = false;
    nextEvent = 0;
    switchArmed = false;
    songLocked = false;

    const auto* clip = currentClip();
    if (clip == nullptr || clip->generation <= stopGeneration.load())
    {
        resetPlayback();
        return false;
    }
    currentGeneration = clip->generation;
    active = clip->lengthBeats > 0.0;
    // A seek that was meant for the old clip must not move the new one.
    seekRequest.store (-1.0);
    if (! active)
    {
        resetPlayback();
        return false;
    }

    const double length = clip->lengthBeats;
    // Resuming needs a clip that was sounding, the same id and the same length. A 16-beat clip
    // replaced at beat 6.5 then goes on at 6.5; otherwise a start fraction of 0.25 puts it at beat
    // 4.
    resumed = clip->keepPosition != 0 && wasActive && ! wasWaiting && clip->dbId == oldDbId
              && std::abs (length - oldLength) < 1.0e-9 && oldPosition >= 0.0 && oldPosition <= length;
    position = resumed ? oldPosition : juce::jlimit (0.0, length, length * clip->startFraction);

    shownLength.store (length, std::memory_order_relaxed);
    shownPosition.store (position, std::memory_order_relaxed);
    playing.store (true, std::memory_order_relaxed);
    drumRouted.store (clip->drumRouted != 0, std::memory_order_relaxed);
    program.store (clip->program, std::memory_order_relaxed);
    playingDbId.store (clip->dbId, std::memory_order_relaxed);

    if (isSwitch || clip->launchMode == AuditionClip::Immediate)
        waiting = false;
    else
    {
        waiting = true;
        launchPpq = 0.0;
        // A wait for the transport is shown as not playing, while a wait for a beat or bar is
        // shown as playing.
        if (clip->launchMode == AuditionClip::TransportStart)
            playing.store (false, std::memory_order_relaxed);
    }
    // The search for backward jumps begins afresh, so a position seen under the old clip does not
    // count against this one.
    haveLastStart = false;
    rewoundOnce = false;

    if (waiting)
        setLaunchStatus (clip->launchMode + 1, clip->dbId);
    else
        setLaunchStatus (0, -1);
    return true;
}

// Keeps the clip active and sends it back to waiting, so the launch step of renderBlock can start
// it again. The notes are released at sample 0.
void AuditionPlayer::rearmAtClipStart (juce::MidiBuffer& out) noexcept
{
    releaseHeldNotes (out, 0);
    if (const auto* clip = currentClip())
        position = juce::jlimit (0.0, clip->lengthBeats, clip->lengthBeats * clip->startFraction);
    nextEvent = 0;
    songLocked = false;
    launchPpq = 0.0;
    waiting = true;
    playing.store (false, std::memory_order_relaxed);
}

void AuditionPlayer::alignToSongPosition (double songPpq, const LoopBounds& bounds) noexcept
{
    const double loopLength = bounds.region ? bounds.end - bounds.start : (currentClip() ? currentClip()->lengthBeats : 0.0);
    nextEvent = 0;
    if (! (loopLength > 0.0))
    {
        position = 0.0;
        return;
    }
    double phase = std::fmod (songPpq, loopLength);
    // fmod keeps the sign of its first argument, so a song position before 0 needs the shift: -1
    // in a 4-beat loop becomes 3. With a region from beat 4 to 8, song position 10 has phase 2 and
    // lands on beat 6.
    if (phase < 0.0)
        phase += loopLength;
    position = phase + (bounds.region ? bounds.start : 0.0);
    songLocked = true;
}

//==============================================================================
void AuditionPlayer::onClockSourceChange (bool internalClockInUse, bool resetRequested) noexcept
{
    // The first call has nothing to compare with and just records the source, even when a reset is
    // requested.
    if (! clockSourceSeen)
    {
        clockSourceSeen = true;
        lastInternalClock = internalClockInUse;
        return;
    }
    const bool changed = internalClockInUse != lastInternalClock;
    lastInternalClock = internalClockInUse;
    if (! resetRequested && ! changed)
        return;

    const auto* clip = currentClip();
    // A launch point on a beat or bar belongs to the timeline that was just left, so the wait is
    // dropped. A clip waiting for the transport keeps waiting.
    if (active && waiting && clip != nullptr && isBeatOrBar (clip->launchMode))
    {
        stopGeneration.store (nextGeneration.load() - 1);
        resetPlayback();
    }
    if (switchArmed)
    {
        // The clip stays published, so its count is marked as consumed; without that renderBlock
        // would arm it again in the next block. Raising stopGeneration has it refused at a later
        // pick-up, while the clip now playing goes on, as its generation is tested at pick-up
        // alone.
        consumedCount = armedCount;
        switchArmed = false;
        setLaunchStatus (0, -1);
        stopGeneration.store (nextGeneration.load() - 1);
    }
}

// True when a running TransportStart clip was sent back to its start. One that still waits, or has
// another launch mode, is left as it is.
bool AuditionPlayer::restartIfTransportStart (juce::MidiBuffer& out) noexcept
{
    const auto* clip = currentClip();
    if (! active || waiting || clip == nullptr || clip->launchMode != AuditionClip::TransportStart)
        return false;
    rearmAtClipStart (out);
    return true;
}

//==============================================================================
void AuditionPlayer::renderBlock (juce::MidiBuffer& out, int numSamples, double tempo, double sampleRate,
                                  const AuditionClock& clock, bool advance) noexcept
{
    // A refused block consumes nothing: owed note-offs, stops and new clips stay for the next
    // block. The negated tests also catch NaN.
    if (numSamples < 1 || ! (tempo > 0.0) || ! (sampleRate > 0.0))
        return;
    wrapsInBlock = 0;

    // 1. The effective clock and the host's continuity.
    const bool useLaunch = clock.useLaunchView != 0;
    const bool effPlaying = useLaunch ? clock.launchPlaying != 0 : clock.hostPlaying != 0;
    const bool effValid = useLaunch ? true : clock.hostPositionValid != 0;
    const bool effInternal = useLaunch && clock.launchIsInternalClock != 0;
    const double effStart = useLaunch ? clock.launchStartPpq : clock.hostStartPpq;
    const double effEnd = useLaunch ? clock.launchEndPpq : clock.hostEndPpq;
    const double effNextBar = useLaunch ? clock.launchNextBarPpq : clock.hostNextBarPpq;
    const double effNextBeat = useLaunch ? clock.launchNextBeatPpq : clock.hostNextBeatPpq;

    const bool hostRunning = clock.hostPlaying != 0 && clock.hostPositionValid != 0;
    // Continuity needs two running blocks in a row; otherwise the first block after a host start
    // would look like a jump.
    const bool wasRunning = hostRunning && lastHostRunning;
    const double expectedPpq = lastHostEndPpq;
    lastHostRunning = hostRunning;
    // Stored ahead of the early returns below, so a block that ends early does not break the
    // comparison in the next one.
    lastHostEndPpq = clock.hostEndPpq;

    auto rememberStart = [&]
    {
        if (effValid)
        {
            lastStartPpq = effStart;
            haveLastStart = true;
        }
    };
    auto wentBackwards = [&] { return effValid && haveLastStart && effStart < lastStartPpq - backwardsTolerance; };

    // 2-3. Owed note-offs, stop.
    if (flushPending)
    {
        // Comes before anything new can sound, because the held table cannot tell an old note from
        // a new one on the same key.
        releaseHeldNotes (out, 0);
        flushPending = false;
    }
    // The exchange takes the request once. A clip published after the stop is picked up in the
    // next block, as this one ends here.
    if (stopRequest.exchange (false))
    {
        releaseHeldNotes (out, 0);
        resetPlayback();
        return;
    }

    // 4. A new clip: armed as a switch, or taken now.
    if ((exchangeWord.load (std::memory_order_acquire) & newClipBit) != 0)
    {
        const int mode = pendingLaunchMode.load (std::memory_order_relaxed);
        // While a clip plays, one due on a beat or bar stays in the exchange and the old clip
        // plays on. In other cases the new clip is taken at the block's start.
        if (active && ! waiting && isBeatOrBar (mode))
        {
            const auto count = publishCount.load();
            // Skips a clip whose switch was cancelled or is already armed. A newer clip replaces
            // the armed one and gets a launch point of its own.
            if (count != consumedCount && ! (switchArmed && armedCount == count))
            {
                switchArmed = true;
                armedCount = count;
                armedLaunchMode = mode;
                armedLaunchPpq = 0.0;
                armedRewoundOnce = false;
                setLaunchStatus (mode + 1, pendingDbId.load (std::memory_order_relaxed));
            }
        }
        else
            pickUpPublishedClip (out, 0, false);
    }

    // 5.
    const auto* clip = currentClip();
    if (! active || clip == nullptr || clip->generation != currentGeneration || ! (clip->lengthBeats > 0.0))
        return;
    const double length = clip->lengthBeats;

    // 6. A TransportStart clip whose transport stopped waits for it again.
    if (clip->launchMode == AuditionClip::TransportStart && ! waiting && clock.transportRunning == 0)
    {
        rearmAtClipStart (out);
        return;
    }

    // 7. Loop bounds.
    const double samplesPerBeat = sampleRate * 60.0 / tempo;
    auto bounds = computeLoopBounds (length, samplesPerBeat);
    // A region set while the clip plays may leave the position outside; it then moves to the
    // region's start. Setting nextEvent to 0 makes emitEvents chase the controllers from the
    // clip's beginning.
    if (bounds.region && (position < bounds.start || position >= bounds.end))
    {
        position = bounds.start;
        nextEvent = 0;
    }

    // 8. Seek.
    const double seek = seekRequest.exchange (-1.0);
    if (seek >= 0.0)
    {
        position = juce::jlimit (0.0, length, length * std::min (1.0, seek));
        if (bounds.region && (position < bounds.start || position >= bounds.end))
            position = bounds.start;
        nextEvent = 0;
        // After a seek the clip no longer follows the song, or the next host jump would undo the
        // place chosen. Seeking to 0.5 in a 16-beat clip goes to beat 8, or to the region's start
        // if beat 8 lies outside it.
        songLocked = false;
        releaseHeldNotes (out, 0);
        shownPosition.store (position, std::memory_order_relaxed);
    }

    // 9. Held by the caller (warm-up): nothing moves or sounds.
    if (! advance)
    {
        rememberStart();
        shownPosition.store (position, std::memory_order_relaxed);
        return;
    }

    // 10. Launch of a waiting clip.
    int firstSample = 0;
    const bool launchedThisBlock = waiting;
    if (waiting)
    {
        bool starts = false;
        double alignAt = 0.0;
        if (clip->launchMode == AuditionClip::TransportStart)
        {
            // Uses the host's own position even when a launch view is given. A count-in before
            // position 0 stays silent: a block of 512 samples from -0.1 to 0.1 starts the clip at
            // sample 256.
            if (clock.hostPlaying != 0 && clock.hostPositionValid != 0 && clock.hostEndPpq > 0.0)
            {
                alignAt = std::max (0.0, clock.hostStartPpq);
                firstSample = sampleInBlock (alignAt, clock.hostStartPpq, clock.hostEndPpq, numSamples);
                starts = true;
            }
        }
        else
        {
            bool atOnce = false;
            if (wentBackwards())
            {
                // The first jump back makes the stored launch point stale, so a new one is
                // fetched. A second jump starts the clip at once; otherwise a host loop that ends
                // before the launch point would keep it waiting for good.
                if (! rewoundOnce)
                {
                    rewoundOnce = true;
                    launchPpq = 0.0;
                }
                else
                    atOnce = true;
            }
            if (atOnce)
            {
                firstSample = 0;
                alignAt = effStart;
                starts = true;
            }
            else
            {
                // The point is fetched once and then kept. The caller's next bar or beat lies at
                // least two blocks ahead, so a point fetched anew in each block would not be
                // reached.
                if (launchPpq <= 0.0 && effPlaying)
                {
                    const double point = clip->launchMode == AuditionClip::Bar ? effNextBar : effNextBeat;
                    if (point > 0.0)
                        launchPpq = point;
                }
                // A point exactly at the block's end belongs to the next block, where it falls on
                // sample 0.
                if (effPlaying && launchPpq > 0.0 && launchPpq < effEnd)
                {
                    firstSample = sampleInBlock (launchPpq, effStart, effEnd, numSamples);
                    alignAt = launchPpq;
                    starts = true;
                }
            }
        }

        if (! starts)
        {
            rememberStart();
            return;
        }
        waiting = false;
        playing.store (true, std::memory_order_relaxed);
        // The internal clock is not a song position, so a clip started by it keeps its own start
        // fraction.
        if (clip->alignToSong != 0 && ! effInternal)
            alignToSongPosition (alignAt, bounds);
        // With a switch armed, the status describes the armed clip and has to stay.
        if (! switchArmed)
            setLaunchStatus (0, -1);
    }

    // 11. A song-locked clip follows a host jump. A clip that only started
    // in this block was just aligned at its launch point: the jump that
    // started it at once is no realignment.
    if (songLocked && wasRunning && ! launchedThisBlock && ! switchArmed && ! effInternal
        && std::abs (clock.hostStartPpq - expectedPpq) > realignTolerance)
    {
        // Released before the move, as the note-offs at the old place will not be met any more. If
        // the last block ended at 8.0 and this one starts at 4.0, the clip is set to the phase of
        // 4.0.
        releaseHeldNotes (out, 0);
        alignToSongPosition (clock.hostStartPpq, bounds);
        realignExpectedPpq.store (expectedPpq, std::memory_order_relaxed);
        realignHostPpq.store (clock.hostStartPpq, std::memory_order_relaxed);
        realignCount.fetch_add (1);
    }

    // 12. An armed switch falls due in this block?
    int switchSample = numSamples;
    bool switchNow = false;
    double switchPpq = effStart;
    if (switchArmed)
    {
        if (wentBackwards())
        {
            // The same rule as for a waiting clip: one jump back renews the point, the second
            // switches at once.
            if (! armedRewoundOnce)
            {
                armedRewoundOnce = true;
                armedLaunchPpq = 0.0;
            }
            else
            {
                switchNow = true;
                switchSample = 0;
            }
        }
        if (! switchNow && effPlaying)
        {
            if (armedLaunchPpq <= 0.0)
            {
                const double point = armedLaunchMode == AuditionClip::Bar ? effNextBar : effNextBeat;
                if (point > 0.0)
                    armedLaunchPpq = point;
            }
            if (armedLaunchPpq > 0.0 && armedLaunchPpq < effEnd)
            {
                switchNow = true;
                switchPpq = armedLaunchPpq;
                // A point that already lies behind the block's start is made up for at sample 0.
                switchSample = armedLaunchPpq <= effStart ? 0 : sampleInBlock (armedLaunchPpq, effStart, effEnd, numSamples);
            }
        }
        // The switch cannot fall before the sample at which the current clip itself started in
        // this block.
        switchSample = std::max (switchSample, firstSample);
    }

    // 13.
    rememberStart();

    // 14. The current clip up to the switch, then the new one.
    SwitchFacts facts;
    bool newResumes = false;
    if (switchNow)
    {
        facts.noteOnLimit = switchSample;
        // Foretells from the pending copies whether the new clip will resume, since it is not
        // taken yet. It has to agree with the test in pickUpPublishedClip: a yes here and a no
        // there would drop the old clip's last note-ons without replaying them.
        newResumes = pendingKeepPosition.load (std::memory_order_relaxed)
                     && pendingDbId.load (std::memory_order_relaxed) == clip->dbId
                     && std::abs (pendingLength.load (std::memory_order_relaxed) - length) < 1.0e-9;
        facts.suppressNoteOns = newResumes;
    }
    const double spanStartPosition = position;
    // A switch at the first sample leaves the old clip no span to render.
    if (switchSample > firstSample)
        renderSpan (out, *clip, firstSample, switchSample - firstSample, samplesPerBeat, bounds, facts);

    if (switchNow && pickUpPublishedClip (out, switchSample, true))
    {
        // The pointer clip may be stale from here on, so the rest works with the new clip and with
        // bounds computed from its length.
        const auto* next = currentClip();
        bounds = computeLoopBounds (next->lengthBeats, samplesPerBeat);
        if (bounds.region && (position < bounds.start || position >= bounds.end))
        {
            position = bounds.start;
            nextEvent = 0;
        }
        // A resumed clip keeps its place; aligning it to the song would move it away from where
        // the old one stopped.
        if (next->alignToSong != 0 && ! resumed && ! effInternal)
            alignToSongPosition (switchPpq, bounds);
        if (resumed)
        {
            // The old clip kept its note-ons of its last piece back: the
            // resumed clip plays that span (and a note-on up to half a sample
            // early) at the switch sample, so no onset is lost or doubled.
            const double from = std::min (spanStartPosition, position - 0.5 / samplesPerBeat);
            for (const auto& e : next->events)
            {
                if (e.time >= position)
                    break;
                if (e.time >= from && e.message.getRawDataSize() <= 3)
                    sendNote (out, e.message, switchSample);
            }
            // Moves past the events before the position, so emitEvents does not chase them again.
            // The binary search relies on events in ascending time.
            nextEvent = (size_t) (std::lower_bound (next->events.begin(), next->events.end(), position,
                                                    [] (const AuditionClip::Event& e, double t) { return e.time < t; })
                                  - next->events.begin());
        }
        if (active && switchSample < numSamples)
            renderSpan (out, *next, switchSample, numSamples - switchSample, samplesPerBeat, bounds, {});
    }

    // 15.
    if (active)
        shownPosition.store (position, std::memory_order_relaxed);
}

//==============================================================================
void AuditionPlayer::renderSpan (juce::MidiBuffer& out, const AuditionClip& clip, int first, int count,
                                 double samplesPerBeat, const LoopBounds& bounds, const SwitchFacts& facts) noexcept
{
    int done = 0;
    int emptyWraps = 0;
    while (done < count && active)
    {
        // Limits the work a very short loop can cause in one block.
        if (wrapsInBlock > maxWrapsPerBlock && bounds.loops && bounds.end > bounds.start)
        {
            // The rest of the span is silent; the loop's phase moves on.
            releaseHeldNotes (out, first + done);
            const double loopLength = bounds.end - bounds.start;
            // For a loop from 0 to 0.5 beat with the position at 0 and 1.7 beats left in the span,
            // the new position is 0.2, where unbroken playing would have ended.
            position = bounds.start + std::fmod (position - bounds.start + (count - done) / samplesPerBeat, loopLength);
            nextEvent = (size_t) (std::lower_bound (clip.events.begin(), clip.events.end(), position,
                                                    [] (const AuditionClip::Event& e, double t) { return e.time < t; })
                                  - clip.events.begin());
            return;
        }
        // Counted in whole samples, so that loop passes join without a gap. At 24000 samples per
        // beat, 0.01 beat before the end leaves 240 samples; a span of 512 gets a piece of 240,
        // then a wrap and a piece of up to 272.
        const auto toEnd = (int) std::llround ((bounds.end - position) * samplesPerBeat);
        if (toEnd <= 0)
        {
            // A loop shorter than half a sample would never advance: after one
            // wrap that gains nothing the rest of the span stays silent.
            releaseHeldNotes (out, first + done);
            position = bounds.start;
            nextEvent = 0;
            ++wrapsInBlock;
            if (++emptyWraps > 1)
                return;
            continue;
        }
        emptyWraps = 0;
        const int piece = std::min (toEnd, count - done);
        const double pieceStart = position;
        // Rounding to whole samples can carry a piece slightly past the loop's end; the limit
        // keeps events from beyond it out.
        const double pieceEnd = std::min (position + piece / samplesPerBeat, bounds.end);
        emitEvents (out, clip, pieceStart, pieceEnd, first + done, piece, samplesPerBeat, facts);
        position += piece / samplesPerBeat;
        done += piece;

        if (piece == toEnd)
        {
            // Notes still sounding end at the wrap. If the wrap falls on the end of the span, that
            // sample may lie outside the block, so the note-offs are owed to the next block.
            if (done < count)
                releaseHeldNotes (out, first + done);
            else
                flushPending = true;
            if (! bounds.loops)
            {
                // The clip has ended. Note-offs still owed survive the reset, and the next block
                // pays them before it looks at anything else.
                resetPlayback();
                return;
            }
            position = bounds.start;
            // Starts the event search over, and the controller values from before the loop's start
            // are chased again on each pass.
            nextEvent = 0;
            ++wrapsInBlock;
        }
    }
}

void AuditionPlayer::sendNote (juce::MidiBuffer& out, const juce::MidiMessage& m, int sample) noexcept
{
    out.addEvent (m, sample);
    const int ch = m.getChannel();
    // A clip file or a damaged MIDI file may carry a data byte above 127;
    // such a "note" has no place in the table and is not tracked.
    if (ch < 1 || m.getNoteNumber() > 127)
        return;
    // One bit per key and channel: note 36 on channel 10 is 9 x 128 + 36 = 1188. Notes that
    // overlap on one key share the bit, so a release sends one note-off for them.
    const auto index = (size_t) ((ch - 1) * 128 + m.getNoteNumber());
    // JUCE takes a note-on with velocity 0 as a note-off, so such a message clears the bit.
    if (m.isNoteOn())
        held.set (index);
    else if (m.isNoteOff())
        held.reset (index);
}

namespace
{
// Controllers a chase leaves out: the parameter-number selectors and their
// data entry mean something only in the order they came, and 120 and above
// are channel mode messages, not values.
bool isChasedController (int number) noexcept
{
    return number < 120 && number != 6 && number != 38 && (number < 96 || number > 101);
}

// What a controller reset leaves as it was: bank, volume, pan, the sound and
// effect controllers.
bool survivesReset (int number) noexcept
{
    return number == 0 || number == 32 || number == 7 || number == 10 || (number >= 70 && number <= 79)
        || (number >= 91 && number <= 95);
}
} // namespace

// Reduces the events before the piece to the state they leave and sends that at a single sample.
// Skipped notes are not sent, so a note that began before the piece stays silent. nextEvent ends
// at the first event not before pieceStart. The tables are fixed arrays on the stack, which spares
// the audio thread an allocation.
void AuditionPlayer::chaseSkippedEvents (const std::vector<AuditionClip::Event>& events, double pieceStart,
                                         juce::MidiBuffer& out, int sample) noexcept
{
    // Per channel, since its last controller reset: each controller's last
    // value, the program and the pitch bend (-1: none).
    std::array<std::array<std::int16_t, 120>, 16> controllers;
    for (auto& channel : controllers)
        channel.fill (-1);
    std::array<int, 16> programs, bends;
    programs.fill (-1);
    bends.fill (-1);
    std::bitset<16> reset;

    const size_t size = events.size();
    for (; nextEvent < size && events[nextEvent].time < pieceStart; ++nextEvent)
    {
        const auto& m = events[nextEvent].message;
        const int ch = m.getChannel();
        if (ch < 1)
            continue;
        const auto c = (size_t) ch - 1;
        if (m.isProgramChange())
            programs[c] = m.getProgramChangeNumber() & 0x7f;
        else if (m.isPitchWheel())
            bends[c] = m.getPitchWheelValue();
        else if (m.isController())
        {
            const int number = m.getControllerNumber();
            if (number == 121)
            {
                // Forgets what the reset cancels. For controller 64 at 127, then 121, then
                // controller 1 at 50, the chase sends 121 and controller 1 and leaves the old 64
                // out.
                reset.set (c);
                bends[c] = -1;
                for (int n = 0; n < 120; ++n)
                    if (! survivesReset (n))
                        controllers[c][(size_t) n] = -1;
            }
            else if (isChasedController (number))
                controllers[c][(size_t) number] = (std::int16_t) (m.getControllerValue() & 0x7f);
        }
    }

    for (int ch = 1; ch <= 16; ++ch)
    {
        const auto c = (size_t) ch - 1;
        // The reset goes first, as it came before every value kept; the bank
        // before the program it selects.
        if (reset.test (c))
            out.addEvent (juce::MidiMessage::controllerEvent (ch, 121, 0), sample);
        for (const int bank : { 0, 32 })
            if (const int value = controllers[c][(size_t) bank]; value >= 0)
                out.addEvent (juce::MidiMessage::controllerEvent (ch, bank, value), sample);
        if (programs[c] >= 0)
            out.addEvent (juce::MidiMessage::programChange (ch, programs[c]), sample);
        // Starts at 1 and passes over 32, as both bank controllers have gone out ahead of the
        // program.
        for (int n = 1; n < 120; ++n)
            if (const int value = controllers[c][(size_t) n]; value >= 0 && n != 32)
                out.addEvent (juce::MidiMessage::controllerEvent (ch, n, value), sample);
        if (bends[c] >= 0)
            out.addEvent (juce::MidiMessage::pitchWheel (ch, bends[c]), sample);
    }
}

void AuditionPlayer::emitEvents (juce::MidiBuffer& out, const AuditionClip& clip, double pieceStart,
                                 double pieceEnd, int first, int count, double samplesPerBeat,
                                 const SwitchFacts& facts) noexcept
{
    const auto& events = clip.events;
    const size_t size = events.size();

    // Chase: what the skipped events set before the piece start (after a
    // seek, a wrap or a late start) is sent before its first event.
    // Region bounds travel as 32-bit fractions, so a region that starts on a
    // note decodes a hair after it; events that close before a piece belong
    // to it, or the first note of every loop pass would be skipped.
    const double tolerance = clip.lengthBeats / loopScale;
    // Both ends move by the same amount, so neighbouring pieces still meet and no event is sent
    // twice or lost between them.
    pieceStart -= tolerance;
    pieceEnd -= tolerance;

    if (nextEvent < size && events[nextEvent].time < pieceStart)
        chaseSkippedEvents (events, pieceStart, out, first);

    // An event at the loop's end is not reached: the note-off at beat 4 of a 4-beat loop stays
    // unsent, and renderSpan ends that note through the held table.
    while (nextEvent < size && events[nextEvent].time < pieceEnd)
    {
        const auto& e = events[nextEvent++];
        // Taking the tolerance off again measures from the piece's real start: an event at 1.01 in
        // a piece from 1.0 lies 240 samples in at 24000 per beat. An event a hair early is limited
        // to the first sample.
        const auto offset = first + juce::jlimit (0, count - 1, (int) std::llround ((e.time - pieceStart - tolerance) * samplesPerBeat));
        // nextEvent has already moved on, so a note-on held back here is dropped for good on this
        // pass. Note-offs and controllers still go out.
        if (e.message.isNoteOn() && (facts.suppressNoteOns || offset >= facts.noteOnLimit))
            continue;
        sendNote (out, e.message, offset);
    }
}
