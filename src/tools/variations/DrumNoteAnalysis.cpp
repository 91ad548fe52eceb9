#include "tools/variations/DrumNoteAnalysis.h"

#include <bitset>

bool isDrumLikeTrack (const juce::MidiMessageSequence& events, int channel, int lowestNote, int highestNote)
{
    if (channel == 10)
        return true;

    std::bitset<128> notes;
    for (const auto* holder : events)
        if (holder->message.isNoteOn())
            notes.set ((size_t) holder->message.getNoteNumber());

    return notes.count() >= 5 && highestNote - lowestNote <= 12;
}
