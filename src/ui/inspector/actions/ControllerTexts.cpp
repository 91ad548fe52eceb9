/*
 * Turns a learned controller trigger into a short label, then builds the question about replacing
 * an existing mapping around that label.
 */
#include "ui/inspector/actions/ControllerTexts.h"

namespace ControllerTexts
{
juce::String triggerText (const Trigger& trigger)
{
    juce::String text;
    if (trigger.kind == 0)
    {
        static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        // The range check keeps the name index within the table and sends other numbers to the
        // plain "Note" form. Note 61 gives 61 % 12 = 1 and 61 / 12 - 2 = 3, so "C#3"; note 0 is
        // "C-2".
        if (trigger.number >= 0 && trigger.number <= 127)
            text << names[trigger.number % 12] << (trigger.number / 12 - 2);
        else
            text << "Note " << trigger.number;
    }
    else
    {
        text << "CC" << trigger.number;
        if (trigger.kind == 2 && trigger.direction == 1)
            text << " left";
        else if (trigger.kind == 2 && trigger.direction == 2)
            text << " right";
    }
    if (trigger.channel != 0)
        text << " ch" << trigger.channel;
    return text;
}

juce::String conflictMessage (const Trigger& trigger, const juce::String& existingAction)
{
    return triggerText (trigger) + TRANS (" is already mapped to ") + existingAction + TRANS (".\n\nReplace the existing mapping?");
}
} // namespace ControllerTexts
