#pragma once

// Sorting a drum note name into a piece of the kit, for colouring the keys of
// the keyboard selectors. The earlier rule wins: "Kick Tom" is a kick,
// "Custom Snare" a tom (it contains "tom").
//
// Matching works on ASCII lower case, so the answer never depends on the
// process locale. Pure; any thread.

#include <juce_core/juce_core.h>

enum class DrumKitClass
{
    kick = 0,
    snare = 1,    // rim shots, side sticks and claps too
    hiHat = 2,
    tom = 3,
    cymbal = 4,
    other = 5
};

/** The kit class of a note name ("Low Tom" tom, "HH Open" hi-hat, "SN 2"
    snare, "Cowbell" other). */
DrumKitClass drumKitClass (const juce::String& name);

/** True when word equals one of text's maximal runs of letters and digits
    (case-sensitive); every other character separates runs. Unicode letters
    and digits, whatever the process locale. */
bool hasWholeWord (const juce::String& text, const juce::String& word);
