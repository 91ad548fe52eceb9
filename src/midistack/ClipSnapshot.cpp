/*
 * Keeps a clip's pitch offset as raw bytes in the snapshot's reserved field and can move it into
 * the notes.
 */
#include "midistack/ClipSnapshot.h"

#include <algorithm>
#include <cstring>

// The memcpy calls below move four bytes to and from this field.
static_assert (sizeof (RowSnapshot::reserved40) >= sizeof (int32_t));

void makeClipSnapshot (RowSnapshot& snapshot) noexcept { snapshot.resetToEmpty(); }

int32_t clipPitchOffset (const RowSnapshot& snapshot) noexcept
{
    int32_t semitones = 0;
    std::memcpy (&semitones, snapshot.reserved40, sizeof (semitones));
    return semitones;
}

void setClipPitchOffset (RowSnapshot& snapshot, int32_t semitones) noexcept
{
    std::memcpy (snapshot.reserved40, &semitones, sizeof (semitones));
}

void foldPitchOffsetIntoNotes (RowSnapshot& snapshot) noexcept
{
    // Widened to 64 bits so that pitch + offset cannot overflow before the clamp.
    const auto offset = (int64_t) clipPitchOffset (snapshot);
    if (offset == 0)
        return;
    // Keeps a negative or oversized count inside the note array.
    const int count = std::min (std::max (snapshot.noteCount, 0), RowSnapshot::maxNotes);
    for (int i = 0; i < count; ++i)
    {
        auto& pitch = snapshot.notes[i].pitch;
        pitch = (int32_t) std::min<int64_t> (std::max<int64_t> ((int64_t) pitch + offset, 0), 127);
    }
    // Cleared last; a second call then changes nothing.
    setClipPitchOffset (snapshot, 0);
}
