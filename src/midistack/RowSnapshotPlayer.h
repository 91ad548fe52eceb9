#pragma once

// RowSnapshotPlayer: the renderer of one stack row. Every audio block it
// takes the row's clip snapshot, keeps a current, a pending and an armed clip,
// loops the current clip against the transport position and writes note-ons,
// note-offs and program changes into the row's MIDI buffer at sample accuracy.
// The Radude runs one per stack row; a Receiver plug-in runs one for the row
// it is bound to.
//
// States and who changes them (all in renderBlock unless noted):
//   current clip   plays; replaced by a snapshot with launch position 0, by
//                  the pending clip at its launch position, by the armed clip
//                  at the transport start, or by launchImmediately (caller).
//   pending clip   waits for its launch position (> 0) on its own transport
//                  domain; dropped by a snapshot with a negative position, by
//                  a take-over, or when the block's domain differs.
//   armed clip     waits for the transport to start (a pre-armed scene). One
//                  armed start per transport run: a later armed clip silences
//                  the row until the transport stops and starts again. For
//                  a Receiver (reArmOnLoopBack): when the position drops
//                  below 0 while a clip started by the transport plays (a
//                  count-in or a loop back before the start), that clip is
//                  armed again and the re-arm reported. The Radude keeps
//                  such a clip playing in its phase instead.
//   held notes     notes whose end lies beyond the rendered block; released
//                  in the block that reaches their end, and all at once when
//                  the clip changes, the transport stops or the domain changes.
// A snapshot is taken once: its generation (serial) is remembered, so the
// caller may pass the same audio-side copy block after block.
//
// Every note-on gets one note-off, at the sample where the note ends; at a
// sample where one note ends and another begins the note-off comes first.
// While the transport runs on, a block starts where the last one ended: the
// position a host reports is rounded to its tick, and onsets taken from it
// would wander by a few samples (see continuedPosition).
//
// Audio thread only (reset() while no block runs). No locks, no allocation,
// no I/O. The owner sizes `out` (MidiBuffer::ensureSize) before the audio
// thread runs and tells the player that size (setOutputCapacity); the player
// never grows the buffer past it: a legal clip can ask for megabytes in one
// block (4096 notes, 64 repetitions each, plus the held notes' ends), more
// than any buffer sized up front. An event is written only when the buffer's
// contents stay within the capacity. A note-on (and a program change) also
// leaves room for the note-offs of every held note and, for a note-on, its
// own note-off; when that room is missing it is dropped and counted
// (getDroppedEventsInBlock). A note-off of a held note that finds no room
// keeps its note held and goes out at sample 0 of the next block, so notes
// end late rather than hang. A buffer sized below the stated capacity still
// grows inside JUCE, which allocates.
// What a block renders is bounded in count as well as in bytes: at most
// maxNoteOnsPerBlock note-ons (the rest dropped and counted). A snapshot from
// another process may loop a clip of 4096 notes every 1e-6 beats, and each
// note inserted into a MidiBuffer moves the events after it: unbounded, such
// a block took a second of the audio thread.
// About 800 KB: keep players on the heap.

#include "registry/RowSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstdint>

/** Which transport a position, a launch or an anchor refers to; the values
    are the transport tags stored in a snapshot (host 0, internal 1). A
    Receiver passes `internal` whenever its host is not playing. */
enum class TransportDomain : uint8_t
{
    host = 0,
    internal = 1
};

class RowSnapshotPlayer
{
public:
    static constexpr int maxHeldNotes = 16384;
    static constexpr int maxRepetitionsPerBlock = 64;
    static constexpr int maxNoteOnsPerBlock = 1024;
    static constexpr int noProgramSent = -9999;
    /** The output capacity a player assumes until its owner sets one. */
    static constexpr int defaultOutputCapacity = 64 * 1024;

    /** Where a clip started by the transport began, for the message thread. */
    struct NowPlaying
    {
        uint64_t generation = 0;
        double startPosition = 0.0;   // quarter notes
    };

    /** A transport-started clip armed again because the position fell below 0
        (Receivers only, see reArmOnLoopBack). */
    struct ReArm
    {
        uint64_t generation = 0;
        double fromPosition = 0.0;    // block start of the last playing block
        double toPosition = 0.0;      // block start of this block
    };

    /** The initial image: no clip valid, no held notes, program sent -9999. */
    RowSnapshotPlayer() noexcept;

    /** Back to the initial image (prepareToPlay); not while a block renders. */
    void reset() noexcept;

    /** The bytes every `out` passed to this player has been sized to
        (MidiBuffer::ensureSize); the player keeps a buffer's contents within
        them. Set it where the buffers are sized, not while a block renders;
        reset() keeps it. */
    void setOutputCapacity (int bytes) noexcept { outputCapacity = std::max (bytes, 0); }
    int getOutputCapacity() const noexcept { return outputCapacity; }

    /** Renders one block. `snapshot` is the row slot's audio-side copy;
        `position` the transport as a play head reports it (playing flag,
        position and tempo are used when present); `bitwigNoteOffs` is true
        when the host is Bitwig Studio and the row plays to the host (the note
        -offs Bitwig needs at a change between two cells); `reArmOnLoopBack`
        is true in a Receiver and false in the Radude (see the armed clip
        above). Nothing happens for a block shorter than one sample or a
        sample rate not above 0. */
    void renderBlock (const RowSnapshot& snapshot, const juce::AudioPlayHead::PositionInfo& position,
                      int blockLength, double sampleRate, juce::MidiBuffer& out, bool bitwigNoteOffs,
                      TransportDomain domain, bool reArmOnLoopBack) noexcept;

    //==============================================================================
    // For the owner's block (immediate launches, domain switches, watchdog).

    /** Note-off (velocity 0) at `sample` for every held note; returns how
        many notes it ended. A note-off that finds no room in `out` goes out
        at sample 0 of the next renderBlock instead (the note stays held
        until then). */
    int releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept;

    /** Makes `clip` the current clip now, anchored at max(0, position), after
        releasing the held notes at sample 0; drops a pending clip and counts
        the clip as taken, so renderBlock does not take it again. */
    void launchImmediately (const RowSnapshot& clip, double position, juce::MidiBuffer& out) noexcept;

    /** The owner silenced the row itself (after releaseHeldNotes). */
    void clearSounding() noexcept { sounding = false; }

    bool isSounding() const noexcept { return sounding; }
    bool isArmed() const noexcept { return armed; }
    bool hasPendingClip() const noexcept { return pendingValid; }
    /** The cell id of the current clip, 0 when none is valid. */
    uint64_t getCurrentCellId() const noexcept { return currentValid ? current.cellId : 0; }
    bool holdsNote (int channel, int pitch) const noexcept;
    int getNumHeldNotes() const noexcept { return heldCount; }

    //==============================================================================
    // What the last renderBlock reported.

    int getNoteOnsInBlock() const noexcept { return noteOnsInBlock; }
    /** Note-ons, program changes and change-of-cell note-offs that found no
        room in `out` and were left out of the block. */
    int getDroppedEventsInBlock() const noexcept { return droppedInBlock; }
    int getLastVelocity() const noexcept { return lastVelocity; }
    /** True when the last block started an armed clip; publish getNowPlaying(). */
    bool hasNewNowPlaying() const noexcept { return nowPlayingIsNew; }
    const NowPlaying& getNowPlaying() const noexcept { return nowPlaying; }
    bool wasReArmed() const noexcept { return reArmed; }
    const ReArm& getReArm() const noexcept { return reArm; }

    /** When enabled, both clips are active and not silenced and come from two
        different stack cells (non-zero ids): one note-off at `sample` for
        every distinct channel and pitch of the old clip. Bitwig Studio keeps
        notes of a replaced clip otherwise. Returns how many found no room. */
    int sendBitwigNoteOffs (juce::MidiBuffer& out, const RowSnapshot& oldClip, const RowSnapshot& newClip,
                            int sample, bool enabled) const noexcept;

private:
    struct HeldNote
    {
        double end = 0.0;
        int32_t pitch = 0;
        int32_t channel = 0;
        bool inUse = false;
    };

    /** One block's time frame: positions in quarter notes, offsets in samples. */
    struct Block
    {
        double start = 0.0;
        double end = 0.0;
        int length = 0;
        double samplesPerBeat = 0.0;

        /** Samples from the block's start to the position, rounded: an event
            belongs to the block in which this lies in 0 .. length - 1, so
            one that falls on the boundary of two blocks is sent once, at
            its own sample. */
        double offsetOf (double position) const noexcept;
        /** offsetOf, clamped to the block's samples. */
        int sampleAt (double position) const noexcept;
    };

    void takeSnapshot (const RowSnapshot& snapshot, bool playing, juce::MidiBuffer& out, bool bitwigNoteOffs,
                       uint8_t domain) noexcept;
    /** The clip's events whose samples lie before endSample (the block's
        length, or the sample at which the next clip takes over). */
    void renderClipNotes (juce::MidiBuffer& out, const RowSnapshot& clip, double clipAnchor, const Block& block,
                          int endSample) noexcept;
    void releaseNotesEndingBefore (juce::MidiBuffer& out, int endSample, const Block& block) noexcept;
    void emitNote (juce::MidiBuffer& out, double start, double length, int pitch, int velocity, int channel,
                   const Block& block, int endSample) noexcept;
    bool holdNote (double end, int pitch, int channel) noexcept;
    void freeHeldNote (int index) noexcept;
    /** Write one message unless the buffer would pass the capacity less
        `reservedBytes`; false when nothing was written. */
    bool addShortMessage (juce::MidiBuffer& out, uint8_t status, int channel, int data1, int data2, int numBytes,
                          int sample, int64_t reservedBytes) const noexcept;
    bool addNoteOff (juce::MidiBuffer& out, int channel, int pitch, int sample) const noexcept;
    /** A note-off in front of every event already at its sample. */
    bool addNoteOffAhead (juce::MidiBuffer& out, int channel, int pitch, int sample) const noexcept;
    /** `ahead`: the note-off goes in front of the events at its sample. */
    void releaseOrDefer (juce::MidiBuffer& out, int index, int sample, bool ahead) noexcept;
    /** The block's start: where the last block ended when the transport ran
        on and the reported position lies within a host's rounding of it,
        else the reported position. */
    double continuedPosition (double reported, bool running) noexcept;
    void releaseDeferredNotes (juce::MidiBuffer& out) noexcept;
    /** Buffer bytes the note-offs of the held notes will need. */
    int64_t owedNoteOffBytes() const noexcept;

    static bool isPlayable (const RowSnapshot& clip) noexcept { return clip.playable != 0 && clip.silenced == 0; }

    int outputCapacity = defaultOutputCapacity;
    bool sounding = false;
    std::array<HeldNote, maxHeldNotes> heldNotes;
    int heldCount = 0;
    int firstFreeCandidate = 0;          // no free entry below this index
    bool releasesDeferred = false;       // a held note's note-off waits for room

    RowSnapshot current;
    bool currentValid = false;
    double anchor = 0.0;                 // position where the current clip's loop begins
    RowSnapshot pending;
    bool pendingValid = false;
    RowSnapshot armedClip;
    bool armed = false;
    bool armedDone = false;              // an armed clip started since the transport last stopped
    bool startedByTransport = false;

    uint8_t lastDomain = 0;
    bool lastDomainSeen = false;
    bool playing = false;
    bool wasPlaying = false;
    double lastPosition = 0.0;
    bool positionFollowed = false;       // the last block ran: expectedStart is where it ended
    double expectedStart = 0.0;

    int noteOnsInBlock = 0;
    int lastVelocity = 0;
    int droppedInBlock = 0;
    bool nowPlayingIsNew = false;
    NowPlaying nowPlaying;
    bool reArmed = false;
    ReArm reArm;

    uint64_t lastSeenGeneration = 0;
    uint64_t programSentGeneration = 0;
    int programSent = noProgramSent;
    int programSentChannel = 0;
};
