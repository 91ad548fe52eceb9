/*
 * Supplies the empty row snapshot and forces the fields of any other one into range. The empty
 * image is built once and copied bytewise on reset, while sanitize() repairs a snapshot in place
 * without rejecting it.
 */
#include "registry/RowSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
RowSnapshot makeEmptySnapshot() noexcept
{
    RowSnapshot s;
    // Gives every byte a defined value, reserved ones included, before the non-zero defaults go
    // in.
    std::memset (&s, 0, sizeof (s));
    s.gmProgram = -1;
    s.midiChannel = 1;
    for (auto& note : s.notes)
    {
        note.pitch = 60;
        note.velocity = 100;
        note.channel = 1;
    }
    return s;
}

// Built on first use (a memset and a loop, no allocation) and read-only
// afterwards, so audio threads may copy from it freely.
const RowSnapshot& emptySnapshot() noexcept
{
    static const RowSnapshot image = makeEmptySnapshot();
    return image;
}

bool finiteAndNonNegative (double value) noexcept { return std::isfinite (value) && value >= 0.0; }

int32_t clampInt (int32_t value, int32_t low, int32_t high) noexcept { return std::min (std::max (value, low), high); }
} // namespace

const RowSnapshot& RowSnapshot::empty() noexcept { return emptySnapshot(); }

void RowSnapshot::resetToEmpty() noexcept { std::memcpy (this, &emptySnapshot(), sizeof (RowSnapshot)); }

void RowSnapshot::sanitize() noexcept
{
    midiChannel = clampInt (midiChannel, 1, 16);

    // -2 and -1 both mean "no program change" but stay distinct for readers.
    if (gmProgram != -2)
        gmProgram = clampInt (gmProgram, -1, 127);

    // Must be clamped before the loop below, which uses it as its bound into notes. The source
    // count is then raised to match: 5 notes with a source count of 3 give 5.
    noteCount = clampInt (noteCount, 0, maxNotes);
    sourceNoteCount = std::max (sourceNoteCount, noteCount);

    if (! finiteAndNonNegative (length))
        length = 0.0;
    if (! finiteAndNonNegative (tempo))
        tempo = 0.0;
    // Finite negative positions pass unchanged; only NaN and infinities become -1.
    if (! std::isfinite (launchPosition))
        launchPosition = -1.0;
    // The bad anchor value itself stays, so readers must check anchorValid first.
    if (! std::isfinite (anchor))
        anchorValid = 0;

    // Entries from noteCount on are not repaired and must not be read as notes.
    for (int i = 0; i < noteCount; ++i)
    {
        auto& note = notes[i];
        if (! finiteAndNonNegative (note.start))
            note.start = 0.0;
        if (! finiteAndNonNegative (note.length))
            note.length = 0.0;
        note.pitch = clampInt (note.pitch, 0, 127);
        // The floor is 1 because a MIDI note-on with velocity 0 means note-off.
        note.velocity = clampInt (note.velocity, 1, 127);
        note.channel = clampInt (note.channel, 1, 16);
    }
}

// sanitize() does not touch these bytes, so a caller that needs them zero has to call this as
// well.
void RowSnapshot::clearReservedBytes() noexcept
{
    reserved19 = 0;
    std::memset (reserved21, 0, sizeof (reserved21));
    std::memset (reserved40, 0, sizeof (reserved40));
    std::memset (reserved66, 0, sizeof (reserved66));
    std::memset (reserved81, 0, sizeof (reserved81));
    std::memset (reserved92, 0, sizeof (reserved92));
}
