#pragma once

// The get_state payload: how the audition output is routed, the Receivers,
// the audition player, the 4 x 4 MidiStack, groove, key shift and chord fit.
// Each area is copied from the processor first and then written, so each
// object is consistent in itself, not the whole Radude at one instant.
// Keys appear in a fixed order (clients and tests read them in order).

#include "remote/RemoteAuditionResult.h"
#include "remote/RemoteControlTarget.h"

namespace RemoteStateSnapshot
{
/** ok, with the payload object in state. Message thread. */
RemoteAuditionResult build (RemoteControlTarget& target);

/** "systemSynth", "receiver", "direct" for output targets 0, 1, 2. */
juce::String modeName (int outputTarget);

/** "internalGM", "viaReceiver", "direct" for output targets 0, 1, 2. */
juce::String routeName (int outputTarget);

/** The file's name without its extension, from the last "/" on. */
juce::String cellName (const juce::String& filePath);
} // namespace RemoteStateSnapshot
