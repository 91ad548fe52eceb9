/*
 * Turns a card index into an identifier or a translated text, treating an index out of range in
 * two ways. The identifier is clamped to a valid one, while title, subtitle and tooltip come back
 * empty.
 */
#include "ui/harmony/chordfit/ChordFitTexts.h"

#include <algorithm>

const char* chordFitModeIdentifier (int card)
{
    static const char* const identifiers[3] { "nearest", "scale", "root" };
    // Card 7 gives "root" and card -1 gives "nearest", so a caller gets one of the three words for
    // whatever index it passes.
    return identifiers[std::clamp (card, 0, 2)];
}

// Translated at each call, so text fetched after a language change is in the new language.
juce::String chordFitModeTitle (int card)
{
    switch (card)
    {
        case 0: return juce::translate ("Nearest");
        case 1: return juce::translate ("Scale Aware");
        case 2: return juce::translate ("Root Only");
        default: return {};
    }
}

juce::String chordFitModeSubtitle (int card)
{
    switch (card)
    {
        case 0: return juce::translate ("Closest tone");
        case 1: return juce::translate ("Prefer scale");
        case 2: return juce::translate ("Chord root");
        default: return {};
    }
}

juce::String chordFitModeTooltip (int card)
{
    switch (card)
    {
        case 0:
            return juce::translate ("Maps every note to the closest chord tone. Creates tight harmonies but may alter melodic character.");
        case 1:
            return juce::translate ("Keeps notes that fit the chord's scale, only corrects wrong notes. Best for melodies and lead lines.");
        case 2: return juce::translate ("Maps all notes to the chord root note. Creates a monophonic bassline effect.");
        default: return {};
    }
}
