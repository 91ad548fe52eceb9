#include "midistack/RowSnapshotPlayer.h"

#include "midistack/ClipSnapshot.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double defaultTempo = 120.0;
constexpr double shortestNoteLength = 0.001;   // quarter notes, for notes of length 0

// Hosts report a block's position rounded to their own tick (960 or 1920 a
// quarter note is common): taken as it stands, every onset would wander by
// up to half a tick from block to block. A position within this distance of
// where the last block ended is that same place; anything farther is a move
// of the transport (a loop, a relocation) and is followed. A tempo ramp that
// the blocks' own tempi do not follow exactly is followed in steps of at most
// this much.
constexpr double positionJitterQuarters = 1.0 / 480.0;

int clampedChannel (int32_t channel) noexcept { return std::min (std::max ((int) channel, 1), 16); }
int clampedVelocity (int32_t velocity) noexcept { return std::min (std::max ((int) velocity, 1), 127); }

int offsetPitch (int32_t pitch, int32_t offset) noexcept
{
    return (int) std::min<int64_t> (std::max<int64_t> ((int64_t) pitch + offset, 0), 127);
}

int countedNotes (const RowSnapshot& clip) noexcept
{
    return std::min (std::max ((int) clip.noteCount, 0), RowSnapshot::maxNotes);
}

// MidiBuffer stores each event as its sample (int32), its size (uint16) and
// its bytes.
constexpr int eventBytes (int numBytes) noexcept { return numBytes + 6; }
constexpr int noteEventBytes = eventBytes (3);

/** True when `numBytes` more event bytes, plus `reservedBytes` kept free for
    later events, stay within `capacity`: MidiBuffer grows its storage
    (allocating) beyond what the owner reserved. */
bool hasRoom (const juce::MidiBuffer& out, int64_t capacity, int numBytes, int64_t reservedBytes) noexcept
{
    return (int64_t) out.data.size() + eventBytes (numBytes) + reservedBytes <= capacity;
}

// A held note whose note-off found no room is kept with this end, which every
// later release pass takes first.
constexpr double releaseAtNextBlock = -std::numeric_limits<double>::infinity();
} // namespace

double RowSnapshotPlayer::Block::offsetOf (double position) const noexcept
{
    return std::round ((position - start) * samplesPerBeat);
}

int RowSnapshotPlayer::Block::sampleAt (double position) const noexcept
{
    const double offset = offsetOf (position);
    if (! (offset > 0.0))
        return 0;
    if (offset >= (double) (length - 1))
        return length - 1;
    return (int) offset;
}

//==============================================================================
RowSnapshotPlayer::RowSnapshotPlayer() noexcept { reset(); }

bool RowSnapshotPlayer::addShortMessage (juce::MidiBuffer& out, uint8_t status, int channel, int data1, int data2,
                                         int numBytes, int sample, int64_t reservedBytes) const noexcept
{
    if (! hasRoom (out, outputCapacity, numBytes, reservedBytes))
        return false;
    const uint8_t bytes[3] = { (uint8_t) (status | (channel - 1)), (uint8_t) data1, (uint8_t) data2 };
    out.addEvent (bytes, numBytes, sample);
    return true;
}

bool RowSnapshotPlayer::addNoteOff (juce::MidiBuffer& out, int channel, int pitch, int sample) const noexcept
{
    return addShortMessage (out, 0x80, channel, pitch, 0, 3, sample, 0);
}

bool RowSnapshotPlayer::addNoteOffAhead (juce::MidiBuffer& out, int channel, int pitch, int sample) const noexcept
{
    if (! hasRoom (out, outputCapacity, 3, 0))
        return false;
    const auto first = out.findNextSamplePosition (sample);
    if (first == out.cend())
        return addNoteOff (out, channel, pitch, sample);

    // MidiBuffer's layout: the sample (int32), the size (uint16), the bytes.
    // Inserted in front of the first event at its sample, within the room
    // the owner reserved, so nothing is allocated.
    constexpr int headerBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    const auto offset = (int) ((*first).data - headerBytes - out.data.begin());
    const auto size = (juce::uint16) 3;
    juce::uint8 event[headerBytes + 3];
    std::memcpy (event, &sample, sizeof (juce::int32));
    std::memcpy (event + sizeof (juce::int32), &size, sizeof (juce::uint16));
    event[headerBytes] = (juce::uint8) (0x80 | (channel - 1));
    event[headerBytes + 1] = (juce::uint8) pitch;
    event[headerBytes + 2] = 0;
    out.data.insertArray (offset, event, headerBytes + 3);
    return true;
}

void RowSnapshotPlayer::reset() noexcept
{
    sounding = false;
    heldNotes.fill (HeldNote());
    heldCount = 0;
    firstFreeCandidate = 0;
    releasesDeferred = false;

    makeClipSnapshot (current);
    makeClipSnapshot (pending);
    makeClipSnapshot (armedClip);
    currentValid = pendingValid = armed = armedDone = startedByTransport = false;
    anchor = 0.0;

    lastDomain = 0;
    lastDomainSeen = false;
    playing = wasPlaying = false;
    lastPosition = 0.0;
    positionFollowed = false;
    expectedStart = 0.0;

    noteOnsInBlock = lastVelocity = droppedInBlock = 0;
    nowPlayingIsNew = reArmed = false;
    nowPlaying = {};
    reArm = {};

    lastSeenGeneration = 0;
    programSentGeneration = 0;
    programSent = noProgramSent;
    programSentChannel = 0;
}

//==============================================================================
void RowSnapshotPlayer::renderBlock (const RowSnapshot& snapshot, const juce::AudioPlayHead::PositionInfo& position,
                                     int blockLength, double sampleRate, juce::MidiBuffer& out, bool bitwigNoteOffs,
                                     TransportDomain transportDomain, bool reArmOnLoopBack) noexcept
{
    noteOnsInBlock = lastVelocity = droppedInBlock = 0;
    nowPlayingIsNew = reArmed = false;
    if (blockLength < 1 || ! (sampleRate > 0.0))
        return;

    if (releasesDeferred)
        releaseDeferredNotes (out);

    // Positions of one domain mean nothing on the other: stop what plays.
    const auto domain = (uint8_t) transportDomain;
    if (lastDomainSeen && lastDomain != domain && currentValid)
    {
        releaseHeldNotes (out, 0);
        currentValid = false;
        anchor = 0.0;
        startedByTransport = false;
        sounding = false;
    }
    lastDomain = domain;
    lastDomainSeen = true;

    playing = position.getIsPlaying();
    takeSnapshot (snapshot, playing, out, bitwigNoteOffs, domain);

    // The host's tempo wins; without one the clip's own, else 120. A dropped
    // pending clip keeps its bytes, so only a valid one lends its tempo.
    double tempo = 0.0;
    if (auto bpm = position.getBpm())
    {
        tempo = *bpm;
    }
    else
    {
        tempo = currentValid ? current.tempo : (pendingValid ? pending.tempo : 0.0);
        if (! (tempo > 0.0))
            tempo = defaultTempo;
    }

    Block block;
    block.length = blockLength;
    block.samplesPerBeat = sampleRate * 60.0 / tempo;
    if (! (block.samplesPerBeat > 0.0) || ! std::isfinite (block.samplesPerBeat))
    {
        wasPlaying = playing;
        positionFollowed = false;
        return;
    }

    // A host may report a position it cannot compute as NaN; such a block has
    // no position rather than one that no comparison can place.
    const auto ppq = position.getPpqPosition();
    const bool hasPosition = ppq.hasValue() && std::isfinite (*ppq);
    block.start = continuedPosition (hasPosition ? *ppq : 0.0, playing && hasPosition);
    block.end = block.start + blockLength / block.samplesPerBeat;
    if (positionFollowed)
        expectedStart = block.end;

    if (playing)
    {
        if (reArmOnLoopBack && hasPosition && wasPlaying && lastPosition >= 0.0 && block.start < 0.0 && currentValid
            && startedByTransport)
        {
            armedClip = current;
            armed = current.playable != 0;
            armedDone = false;
            startedByTransport = false;
            reArmed = true;
            reArm = { current.serial, lastPosition, block.start };
        }
        lastPosition = block.start;
    }
    else if (wasPlaying)
    {
        armedDone = false;
    }

    if (armed && playing)
    {
        if (armedDone || ! (block.end > 0.0))
        {
            if (sounding)
                releaseHeldNotes (out, 0);
            sounding = false;
        }
        else
        {
            if (sounding)
            {
                releaseHeldNotes (out, 0);
                if (currentValid)
                    droppedInBlock += sendBitwigNoteOffs (out, current, armedClip, 0, bitwigNoteOffs);
            }
            current = armedClip;
            anchor = std::max (block.start, 0.0);
            nowPlaying = { current.serial, anchor };
            nowPlayingIsNew = true;
            currentValid = true;
            pendingValid = false;
            armed = false;
            armedDone = true;
            startedByTransport = true;
            sounding = isPlayable (current);
            if (sounding)
                renderClipNotes (out, current, anchor, block, block.length);
        }
        wasPlaying = playing;
        return;
    }

    bool launchInBlock = false;
    int launchSample = 0;
    double launchPosition = 0.0;
    if (pendingValid)
    {
        launchPosition = pending.launchPosition;
        if (launchPosition > 0.0 && pending.launchTransportTag != domain)
        {
            pendingValid = false;
        }
        else if (playing && block.offsetOf (launchPosition) < (double) blockLength)
        {
            launchInBlock = true;
            launchSample = block.sampleAt (launchPosition);
        }
    }

    if (currentValid && isPlayable (current) && playing)
    {
        if (launchInBlock)
        {
            renderClipNotes (out, current, anchor, block, launchSample);
            releaseHeldNotes (out, launchSample);
            droppedInBlock += sendBitwigNoteOffs (out, current, pending, launchSample, bitwigNoteOffs);
            current = pending;
            anchor = launchPosition;
            pendingValid = false;
            if (isPlayable (current))
                renderClipNotes (out, current, anchor, block, block.length);
        }
        else
        {
            renderClipNotes (out, current, anchor, block, block.length);
        }
        sounding = isPlayable (current);
    }
    else
    {
        const bool wasSounding = sounding;
        if (sounding)
            releaseHeldNotes (out, 0);
        sounding = false;
        if (launchInBlock)
        {
            if (wasSounding && currentValid)
                droppedInBlock += sendBitwigNoteOffs (out, current, pending, launchSample, bitwigNoteOffs);
            current = pending;
            anchor = launchPosition;
            currentValid = true;
            pendingValid = false;
            if (isPlayable (current))
            {
                renderClipNotes (out, current, anchor, block, block.length);
                sounding = true;
            }
        }
    }
    wasPlaying = playing;
}

double RowSnapshotPlayer::continuedPosition (double reported, bool running) noexcept
{
    const bool sameRun = running && positionFollowed && std::abs (reported - expectedStart) <= positionJitterQuarters;
    positionFollowed = running;
    return sameRun ? expectedStart : reported;
}

void RowSnapshotPlayer::takeSnapshot (const RowSnapshot& snapshot, bool isPlaying, juce::MidiBuffer& out,
                                      bool bitwigNoteOffs, uint8_t domain) noexcept
{
    if (snapshot.serial == 0 || snapshot.serial == lastSeenGeneration)
        return;
    // A re-anchor on the other transport would place the clip nowhere; the
    // snapshot waits in its slot until the domain matches or a newer one comes.
    if (snapshot.anchorValid != 0 && snapshot.anchorTransportTag != domain)
        return;
    lastSeenGeneration = snapshot.serial;

    if (snapshot.preArmed != 0)
    {
        armedClip = snapshot;
        armedClip.preArmed = 0;
        armed = snapshot.playable != 0;
        return;
    }

    const bool reAnchor = snapshot.anchorValid != 0;
    armed = false;
    startedByTransport = false;
    const double launch = snapshot.launchPosition;

    if (launch == 0.0 && currentValid && snapshot.cellId != 0 && snapshot.cellId == current.cellId)
    {
        // The same cell with new content keeps its phase unless re-anchored.
        if (reAnchor)
        {
            releaseHeldNotes (out, 0);
            anchor = snapshot.anchor;
        }
        current = snapshot;
        if (pendingValid && pending.cellId == snapshot.cellId)
            pendingValid = false;
    }
    else if (launch == 0.0)
    {
        releaseHeldNotes (out, 0);
        if (sounding && currentValid)
            droppedInBlock += sendBitwigNoteOffs (out, current, snapshot, 0, bitwigNoteOffs);
        current = snapshot;
        anchor = reAnchor ? snapshot.anchor : 0.0;
        currentValid = true;
        pendingValid = false;
    }
    else if (launch < 0.0)
    {
        pendingValid = false;
    }
    else if (launch > 0.0)
    {
        const bool relaunchOfPlayingCell = isPlaying && currentValid && isPlayable (current) && snapshot.playable != 0
                                           && snapshot.cellId != 0 && snapshot.cellId == current.cellId;
        if (! relaunchOfPlayingCell)
        {
            pending = snapshot;
            pendingValid = true;
        }
    }
}

//==============================================================================
void RowSnapshotPlayer::renderClipNotes (juce::MidiBuffer& out, const RowSnapshot& clip, double clipAnchor,
                                         const Block& block, int endSample) noexcept
{
    releaseNotesEndingBefore (out, endSample, block);

    if (clip.gmProgram >= 0 && clip.playable != 0)
    {
        const int channel = clampedChannel (clip.midiChannel);
        const int program = std::min ((int) clip.gmProgram, 127);
        if (clip.serial != programSentGeneration || program != programSent || channel != programSentChannel || ! wasPlaying)
        {
            const int sample = clipAnchor >= block.start && clipAnchor < block.end ? block.sampleAt (clipAnchor) : 0;
            // Not remembered when it found no room, so the next block sends it.
            if (addShortMessage (out, 0xc0, channel, program, 0, 2, sample, owedNoteOffBytes()))
            {
                programSentGeneration = clip.serial;
                programSent = program;
                programSentChannel = channel;
            }
            else
            {
                ++droppedInBlock;
            }
        }
    }

    const int count = countedNotes (clip);
    const int32_t pitchOffset = clipPitchOffset (clip);
    const double loopLength = std::isfinite (clip.length) && clip.length > 0.0 ? clip.length : 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto& note = clip.notes[i];
        const int pitch = offsetPitch (note.pitch, pitchOffset);
        const int velocity = clampedVelocity (note.velocity);
        const int channel = clampedChannel (note.channel);
        const double length = note.length > 0.0 && std::isfinite (note.length) ? note.length : shortestNoteLength;
        const double firstStart = clipAnchor + note.start;
        if (! std::isfinite (firstStart))
            continue;

        if (loopLength > 0.0)
        {
            double repetition = std::max (0.0, std::floor ((block.start - firstStart) / loopLength));
            for (int n = 0; n < maxRepetitionsPerBlock; ++n, repetition += 1.0)
            {
                const double start = firstStart + repetition * loopLength;
                const double offset = block.offsetOf (start);
                if (! (offset < (double) endSample))
                    break;
                if (offset >= 0.0)
                    emitNote (out, start, length, pitch, velocity, channel, block, endSample);
            }
        }
        else if (const double offset = block.offsetOf (firstStart); offset >= 0.0 && offset < (double) endSample)
        {
            emitNote (out, firstStart, length, pitch, velocity, channel, block, endSample);
        }
    }
}

void RowSnapshotPlayer::emitNote (juce::MidiBuffer& out, double start, double length, int pitch, int velocity,
                                  int channel, const Block& block, int endSample) noexcept
{
    // A note-on goes out only with room left for its own note-off and for
    // those of every held note, so a full buffer drops notes, never their ends.
    if (noteOnsInBlock >= maxNoteOnsPerBlock
        || ! addShortMessage (out, 0x90, channel, pitch, velocity, 3, block.sampleAt (start),
                           owedNoteOffBytes() + noteEventBytes))
    {
        ++droppedInBlock;
        return;
    }
    ++noteOnsInBlock;
    lastVelocity = velocity;

    // A note that ends where another note of its pitch begins ends first:
    // the next note-on must not be cut by the end of the one before. A note
    // that ends at its own start sample stays behind its note-on.
    const double end = start + length;
    if (block.offsetOf (end) < (double) endSample)
    {
        const int offSample = block.sampleAt (end);
        if (offSample > block.sampleAt (start))
            addNoteOffAhead (out, channel, pitch, offSample);
        else
            addNoteOff (out, channel, pitch, offSample);
    }
    else if (! holdNote (end, pitch, channel))
    {
        addNoteOff (out, channel, pitch, block.length - 1);
    }
}

//==============================================================================
bool RowSnapshotPlayer::holdNote (double end, int pitch, int channel) noexcept
{
    for (int i = firstFreeCandidate; i < maxHeldNotes; ++i)
    {
        auto& entry = heldNotes[(size_t) i];
        if (entry.inUse)
            continue;
        entry = { end, pitch, channel, true };
        ++heldCount;
        firstFreeCandidate = i + 1;
        return true;
    }
    firstFreeCandidate = maxHeldNotes;
    return false;
}

void RowSnapshotPlayer::freeHeldNote (int index) noexcept
{
    heldNotes[(size_t) index].inUse = false;
    --heldCount;
    firstFreeCandidate = std::min (firstFreeCandidate, index);
}

void RowSnapshotPlayer::releaseNotesEndingBefore (juce::MidiBuffer& out, int endSample, const Block& block) noexcept
{
    for (int i = 0, seen = 0, inUse = heldCount; i < maxHeldNotes && seen < inUse; ++i)
    {
        const auto& entry = heldNotes[(size_t) i];
        if (! entry.inUse)
            continue;
        ++seen;
        // Its note-on lies in an earlier block: the note-off goes ahead of
        // any note-on at its sample.
        if (block.offsetOf (entry.end) < (double) endSample)
            releaseOrDefer (out, i, block.sampleAt (entry.end), true);
    }
}

int RowSnapshotPlayer::releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept
{
    const int released = heldCount;
    for (int i = 0, seen = 0; i < maxHeldNotes && seen < released; ++i)
    {
        if (! heldNotes[(size_t) i].inUse)
            continue;
        ++seen;
        releaseOrDefer (out, i, sample, false);
    }
    return released;
}

void RowSnapshotPlayer::releaseOrDefer (juce::MidiBuffer& out, int index, int sample, bool ahead) noexcept
{
    auto& entry = heldNotes[(size_t) index];
    if (ahead ? addNoteOffAhead (out, entry.channel, entry.pitch, sample)
              : addNoteOff (out, entry.channel, entry.pitch, sample))
    {
        freeHeldNote (index);
        return;
    }
    entry.end = releaseAtNextBlock;
    releasesDeferred = true;
}

void RowSnapshotPlayer::releaseDeferredNotes (juce::MidiBuffer& out) noexcept
{
    releasesDeferred = false;
    for (int i = 0, seen = 0, inUse = heldCount; i < maxHeldNotes && seen < inUse; ++i)
    {
        const auto& entry = heldNotes[(size_t) i];
        if (! entry.inUse)
            continue;
        ++seen;
        if (entry.end == releaseAtNextBlock)
            releaseOrDefer (out, i, 0, false);
    }
}

int64_t RowSnapshotPlayer::owedNoteOffBytes() const noexcept { return (int64_t) heldCount * noteEventBytes; }

bool RowSnapshotPlayer::holdsNote (int channel, int pitch) const noexcept
{
    for (int i = 0, seen = 0; i < maxHeldNotes && seen < heldCount; ++i)
    {
        const auto& entry = heldNotes[(size_t) i];
        if (! entry.inUse)
            continue;
        ++seen;
        if (entry.channel == channel && entry.pitch == pitch)
            return true;
    }
    return false;
}

void RowSnapshotPlayer::launchImmediately (const RowSnapshot& clip, double position, juce::MidiBuffer& out) noexcept
{
    releaseHeldNotes (out, 0);
    current = clip;
    // The owner's position is the host's as reported; the block about to
    // render continues from where the last one ended when that is the same
    // place, and the clip starts there.
    const bool sameRun = positionFollowed && std::abs (position - expectedStart) <= positionJitterQuarters;
    anchor = std::max (0.0, sameRun ? expectedStart : position);
    currentValid = true;
    pendingValid = false;
    startedByTransport = false;
    lastSeenGeneration = clip.serial;
}

//==============================================================================
int RowSnapshotPlayer::sendBitwigNoteOffs (juce::MidiBuffer& out, const RowSnapshot& oldClip,
                                           const RowSnapshot& newClip, int sample, bool enabled) const noexcept
{
    if (! enabled || ! isPlayable (oldClip) || ! isPlayable (newClip))
        return 0;
    if (oldClip.cellId == 0 || newClip.cellId == 0 || oldClip.cellId == newClip.cellId)
        return 0;

    std::bitset<16 * 128> sent;
    int dropped = 0;
    const int32_t pitchOffset = clipPitchOffset (oldClip);
    for (int i = 0, count = countedNotes (oldClip); i < count; ++i)
    {
        const int channel = clampedChannel (oldClip.notes[i].channel);
        const int pitch = offsetPitch (oldClip.notes[i].pitch, pitchOffset);
        const auto key = (size_t) ((channel - 1) * 128 + pitch);
        if (sent.test (key))
            continue;
        sent.set (key);
        if (! addNoteOff (out, channel, pitch, sample))
            ++dropped;
    }
    return dropped;
}
