#pragma once

// RowSnapshot: a self-contained, fixed-size image of one MidiStack row's clip.
//
// The same 131,168 bytes are used in the Radude's own row buffers and in the
// three snapshot buffers of every Receiver slot of "registry.dat", so the
// layout is part of the file format and must never change without a new
// registry layout version. Little-endian; times in beats (quarter notes).
//
//   offset  size  field
//        0     8  serial              u64, 0 = empty snapshot, never taken by a reader
//        8     8  cellId              u64, row * 4 + column + 1; 0 = no cell
//       16     1  playable            u8, 1 when at least one note
//       17     1  fileMissing         u8
//       18     1  silenced            u8, muted or not the soloed row
//       19     1  reserved            0
//       20     1  preArmed            u8, start with the host transport
//       21     3  reserved            0
//       24     4  gmProgram           i32, 0..127 program change; -1 and -2 = none
//       28     4  midiChannel         i32, 1..16
//       32     8  length              f64, loop length in beats, >= 0
//       40     8  reserved            written 0 in the registry's copy; the Radude's
//                                     own row buffers keep an i32 pitch offset
//                                     in 40..43 (midistack/ClipSnapshot.h)
//       48     8  tempo               f64, bpm, 0 = unknown
//       56     8  launchPosition      f64, 0 now, > 0 at that beat, < 0 do not launch
//       64     1  launchTransportTag  u8, 0 host playing, 1 otherwise
//       65     1  anchorValid         u8
//       66     6  reserved            0
//       72     8  anchor              f64, transport beat of the clip's beat 0
//       80     1  anchorTransportTag  u8
//       81     3  reserved            0
//       84     4  noteCount           i32, 0..4096
//       88     4  sourceNoteCount     i32, notes before truncation (>= noteCount)
//       92     4  reserved            0
//       96  4096 x 32  notes          see Note
//
// Readers never trust a snapshot written by another process: both the writer
// and the reader run sanitize() on their copy.

#include <cstddef>
#include <cstdint>

struct RowSnapshot
{
    static constexpr int maxNotes = 4096;

    /** 32 bytes: f64 start, f64 length (beats), i32 pitch, velocity, channel, reserved. */
    struct Note
    {
        double start;
        double length;
        int32_t pitch;
        int32_t velocity;
        int32_t channel;
        int32_t reserved;
    };

    uint64_t serial;
    uint64_t cellId;
    uint8_t playable;
    uint8_t fileMissing;
    uint8_t silenced;
    uint8_t reserved19;
    uint8_t preArmed;
    uint8_t reserved21[3];
    int32_t gmProgram;
    int32_t midiChannel;
    double length;
    uint8_t reserved40[8];
    double tempo;
    double launchPosition;
    uint8_t launchTransportTag;
    uint8_t anchorValid;
    uint8_t reserved66[6];
    double anchor;
    uint8_t anchorTransportTag;
    uint8_t reserved81[3];
    int32_t noteCount;
    int32_t sourceNoteCount;
    uint8_t reserved92[4];
    Note notes[maxNotes];

    /** The constant starting image: all zero except program -1, channel 1 and
        every note {0, 0, pitch 60, velocity 100, channel 1}. */
    static const RowSnapshot& empty() noexcept;

    /** Overwrites this snapshot with the empty image. */
    void resetToEmpty() noexcept;

    /** Repairs every out-of-range value in place so that a reader can play
        the snapshot without further checks. Allocates nothing. */
    void sanitize() noexcept;

    /** Zeroes every reserved header byte (the registry image stores them as 0). */
    void clearReservedBytes() noexcept;
};

static_assert (sizeof (RowSnapshot::Note) == 32);
static_assert (sizeof (RowSnapshot) == 131168);
static_assert (alignof (RowSnapshot) == 8);
static_assert (offsetof (RowSnapshot, preArmed) == 20);
static_assert (offsetof (RowSnapshot, gmProgram) == 24);
static_assert (offsetof (RowSnapshot, midiChannel) == 28);
static_assert (offsetof (RowSnapshot, length) == 32);
static_assert (offsetof (RowSnapshot, reserved40) == 40);
static_assert (offsetof (RowSnapshot, tempo) == 48);
static_assert (offsetof (RowSnapshot, launchPosition) == 56);
static_assert (offsetof (RowSnapshot, launchTransportTag) == 64);
static_assert (offsetof (RowSnapshot, anchorValid) == 65);
static_assert (offsetof (RowSnapshot, anchor) == 72);
static_assert (offsetof (RowSnapshot, anchorTransportTag) == 80);
static_assert (offsetof (RowSnapshot, noteCount) == 84);
static_assert (offsetof (RowSnapshot, sourceNoteCount) == 88);
static_assert (offsetof (RowSnapshot, notes) == 96);
