#pragma once

// Texts of the controller services: how a learned trigger is named in the
// question shown when MIDI learn would take a trigger another action holds.
// Pure; any thread.

#include <juce_core/juce_core.h>

namespace ControllerTexts
{
struct Trigger
{
    int kind = 0;        // 0 note, 1 CC button, 2 CC direction
    int number = 0;      // note or CC number
    int channel = 0;     // 1..16; 0 means any channel
    int direction = 0;   // 1 left, 2 right, else none
};

/** "C3 ch2", "CC7 right", "Note 200": a note by name with sharps and middle
    C (60) as "C3", a CC by number, the channel only when it is not "any". */
juce::String triggerText (const Trigger& trigger);

/** "<trigger> is already mapped to <action>.\n\nReplace the existing mapping?" */
juce::String conflictMessage (const Trigger& trigger, const juce::String& existingAction);
} // namespace ControllerTexts
