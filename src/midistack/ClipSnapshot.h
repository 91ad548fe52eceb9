#pragma once

// Building clip snapshots: the stack's clips travel to the audio thread (and
// to Receivers) as `RowSnapshot` images, whose layout the registry owns.
//
// Bytes 40..43 of a snapshot carry a pitch offset in semitones that the row
// renderer adds to every note; bytes 44..47 stay 0. The registry's copy of a
// snapshot (a Receiver slot) is written with bytes 40..47 cleared, so an
// offset cannot reach a Receiver through that field: a writer that publishes
// a clip with a non-zero offset to a Receiver folds the offset into the note
// pitches first (foldPitchOffsetIntoNotes), which sounds the same because the
// renderer clamps pitch + offset to 0..127 either way. The clip builder writes
// offset 0, so a plain copy is the usual case. Program -2 is the drum kit: no
// program change is sent for it, exactly as for -1 (none).
//
// Any thread; nothing here allocates.

#include "registry/RowSnapshot.h"

#include <cstdint>

/** Resets a snapshot to the fresh image: header 0 except program -1 and
    channel 1, every note slot {0, 0, 60, 100, 1}. */
void makeClipSnapshot (RowSnapshot& snapshot) noexcept;

/** The semitones the renderer adds to every note of the clip. */
int32_t clipPitchOffset (const RowSnapshot& snapshot) noexcept;
void setClipPitchOffset (RowSnapshot& snapshot, int32_t semitones) noexcept;

/** Adds the pitch offset to the pitch of every counted note (clamped to
    0..127) and sets the offset to 0, so the snapshot plays the same from a
    copy whose offset bytes were cleared. */
void foldPitchOffsetIntoNotes (RowSnapshot& snapshot) noexcept;
