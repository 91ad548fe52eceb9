#pragma once

// Drum loops and songs at 480 ticks per quarter for the tests of a file's
// drum notes: the loops producers keep on channel 1 beside their channel-10
// copies, a four-part song, and its parts alone.

#include "analysis/NoteSequences.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace corvane::test
{
/** `count` hits of one note on one channel, `step` ticks apart. */
inline std::vector<PairedNote> hitsOf (int note, int count, double step, int channel, double first = 0.0)
{
    std::vector<PairedNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back ({ note, first + step * i, 60, channel, 110 });
    return notes;
}

/** Kick on the beats, snare between them: the same loudness throughout. */
inline std::vector<PairedNote> kickAndSnare (int count, int channel)
{
    std::vector<PairedNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back ({ i % 2 == 0 ? 36 : 38, 480.0 * i, 120, channel, 110 });
    return notes;
}

/** Two bars of a four-part song: piano chords on channel 1, a bass on 2
    whose notes include F# (the hi-hat's pitch class, and note 42 itself), a
    lead on 3 and a kit on 10. */
inline std::vector<PairedNote> fourPartSong()
{
    std::vector<PairedNote> notes;
    const int bass[] = { 28, 30, 31, 35, 40, 42, 43, 47 };
    for (int i = 0; i < 8; ++i)
    {
        notes.push_back ({ bass[i], 480.0 * i, 400, 2, 90 });
        notes.push_back ({ i % 2 == 0 ? 64 : 66, 480.0 * i, 400, 1, 70 });
        notes.push_back ({ i % 2 == 0 ? 67 : 69, 480.0 * i, 400, 1, 70 });
        notes.push_back ({ 76 + i % 3, 480.0 * i + 240, 200, 3, 100 });
    }
    for (int i = 0; i < 16; ++i)
    {
        notes.push_back ({ 42, 240.0 * i, 60, 10, i % 2 == 0 ? 110 : 60 });
        if (i % 4 == 0)
            notes.push_back ({ 36, 240.0 * i, 60, 10, 120 });
        if (i % 4 == 2)
            notes.push_back ({ 38, 240.0 * i, 60, 10, 115 });
    }
    return notes;
}

/** The notes on the given channels. */
inline std::vector<PairedNote> onChannels (const std::vector<PairedNote>& notes, std::initializer_list<int> channels)
{
    std::vector<PairedNote> kept;
    for (const auto& n : notes)
        if (std::find (channels.begin(), channels.end(), n.channel) != channels.end())
            kept.push_back (n);
    return kept;
}

/** The notes with those of one channel moved to another. */
inline std::vector<PairedNote> movedToChannel (std::vector<PairedNote> notes, int from, int to)
{
    for (auto& n : notes)
        if (n.channel == from)
            n.channel = to;
    return notes;
}
} // namespace corvane::test
