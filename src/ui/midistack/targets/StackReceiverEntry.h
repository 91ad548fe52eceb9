#pragma once

// A live Receiver bound to this Radude, as the stack's rows see it, and the
// texts that name one. Pure; any thread (the texts are translated).

#include <juce_core/juce_core.h>

/** A live Receiver bound to this Radude, in registry order. */
struct StackReceiverEntry
{
    juce::String uuid;
    juce::String displayName;
    int slot = -1;
};

/** The uuid without "{", "}" and "-", cut to 8 characters. */
juce::String shortReceiverId (const juce::String& uuid);

/** The entry's name, or translated "Receiver" + " " + its short id when it has none. */
juce::String receiverDisplayName (const StackReceiverEntry& entry);

/** "Receiver 1a2b3c4d (offline)" for a routed Receiver that is not live. */
juce::String offlineReceiverText (const juce::String& uuid);
