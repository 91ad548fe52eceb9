#pragma once

// The automatic General MIDI instrument choice of an audition: drum kit, a
// melodic program, or no decision, made from a file's role, name, folder and
// which channels carry its notes. Pure; any thread.

#include <juce_core/juce_core.h>

/** What the audition knows about the file it plays. */
struct AuditionInstrumentQuery
{
    // Explicit choices made by the user; the exporters that share this record
    // read them, chooseAuditionInstrument does not.
    bool fixedChoice = false;
    bool autoDetect = true;
    bool fixedIsDrumKit = false;
    int fixedProgram = -1;

    juce::String contextType;     // primary role: "drums", "bass", "chord", ... or anything else
    bool inDrumFolder = false;    // the file lies in a folder the user marked as drums
    juce::String classification;  // ";"-separated role words
    juce::String fileStem;        // file name without folder and extension
    bool hasNotes = false;
    bool singleChannel = false;   // exactly one MIDI channel carries notes
    bool usesChannel10 = false;
};

struct AuditionInstrumentChoice
{
    bool routeToDrums = false;
    int program = -1;             // General MIDI program, -1 for none
    bool byChannel10Rule = false; // never set here; the audition's drums-on-channel-10 rule sets it
};

/** Decides only for a file whose notes lie on one channel other than 10;
    every other file gets (not drums, -1). */
AuditionInstrumentChoice chooseAuditionInstrument (const AuditionInstrumentQuery& query);
