#pragma once

// A busy, repeatable note pattern for the painting benchmarks: three kinds
// of notes in turn (melody, bass, short drum hits), random starts on a
// sixteenth grid. Header-only.

#include "analysis/read/NotePattern.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace bench
{
struct RandomPatternShape
{
    int seed = 2024;
    int notes = 2000;
    int bars = 64;             // starts fall within these bars of 4/4
    int melodyLow = 60, melodySpan = 24;
    int bassLow = 36, bassSpan = 12;
    int drumLow = 35, drumSpan = 12;
    int velocityLow = 40;      // velocities from here to 127
};

inline NotePattern randomBusyPattern (const RandomPatternShape& shape)
{
    juce::Random random (shape.seed);
    NotePattern pattern;
    pattern.beatsPerBar = 4.0;
    for (int i = 0; i < shape.notes; ++i)
    {
        NotePattern::Note note;
        const int kind = i % 3;
        note.track = kind;
        note.startBeat = (double) random.nextInt (shape.bars * 4) / 4.0;
        note.lengthBeats = kind == 2 ? 0.125 : 0.25 + random.nextInt (8) * 0.25;
        note.noteNumber = kind == 0   ? shape.melodyLow + random.nextInt (shape.melodySpan)
                          : kind == 1 ? shape.bassLow + random.nextInt (shape.bassSpan)
                                      : shape.drumLow + random.nextInt (shape.drumSpan);
        note.velocity = shape.velocityLow + random.nextInt (128 - shape.velocityLow);
        pattern.notes.push_back (note);
        pattern.lowestNote = std::min (pattern.lowestNote, note.noteNumber);
        pattern.highestNote = std::max (pattern.highestNote, note.noteNumber);
        pattern.lengthBeats = std::max (pattern.lengthBeats, note.startBeat + note.lengthBeats);
    }
    pattern.contentEndBeats = pattern.lengthBeats;
    return pattern;
}
} // namespace bench
