/*
 * Builds the texts that name a Receiver, using a short id cut from its uuid where there is no name
 * to show.
 */
#include "ui/midistack/targets/StackReceiverEntry.h"

juce::String shortReceiverId (const juce::String& uuid)
{
    // Stripping comes before the cut, so braces and hyphens use up none of the eight characters.
    return uuid.removeCharacters ("{}-").substring (0, 8);
}

juce::String receiverDisplayName (const StackReceiverEntry& entry)
{
    if (entry.displayName.isNotEmpty())
        return entry.displayName;
    return TRANS ("Receiver") + " " + shortReceiverId (entry.uuid);
}

juce::String offlineReceiverText (const juce::String& uuid)
{
    return TRANS ("Receiver") + " " + shortReceiverId (uuid) + " " + TRANS ("(offline)");
}
