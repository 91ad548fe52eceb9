#pragma once

// The in-memory summary of a file's notes that every picture of a file is
// drawn from. A plain value type: copies are deep; the analysis fills it and
// the pictures only paint it.

#include <cstdint>
#include <vector>

struct NotePattern
{
    struct Note
    {
        double startBeat = 0.0;       // quarter-note beats from the start of the file
        double lengthBeats = 0.0;     // always > 0
        std::int32_t noteNumber = 0;  // 0..127
        std::int32_t velocity = 0;    // 1..127
        std::int32_t track = 0;       // source track, or the channel index 0..15 for a single sequence
        std::int32_t channel = 0;     // MIDI channel 1..16 the note sounds on; 0 not known
    };

    std::int32_t lowestNote = 127;    // 127 when there are no notes
    std::int32_t highestNote = 0;     // 0 when there are no notes
    double lengthBeats = 0.0;         // end of the last-ending note
    double contentEndBeats = 0.0;     // time of the last channel-voice event of the source
    double beatsPerBar = 4.0;         // numerator x 4 / denominator of the first time signature
    std::vector<Note> notes;          // in the order the builder completed them
};
