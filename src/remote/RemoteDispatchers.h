#pragma once

// The command functions a Radude installs in its loopback server, built over
// the processor's operations (RemoteControlTarget): MIDI trigger, stack
// launch and clear, Receiver choice, audition stop and seek, stack chord fit
// and the get_state snapshot.
//
// play, set_output, set_keyshift, set_groove, stack_load and
// generate_variations are the target's to install
// (RemoteControlTarget::installCommandHandlers); a target without them
// leaves them empty, and the server answers them with its "no ...
// dispatcher" texts.

#include "remote/LoopbackCommandServer.h"
#include "remote/RemoteControlTarget.h"

namespace RemoteDispatchers
{
/** The target must outlive the server the dispatchers are moved into. */
LoopbackCommandServer::Dispatchers make (RemoteControlTarget& target);

RemoteAuditionResult midiTrigger (RemoteControlTarget& target, int note, int channel, int velocity, bool noteOn);
RemoteAuditionResult stackLaunch (RemoteControlTarget& target, const juce::String& scope, int row, int col);
RemoteAuditionResult stackClear (RemoteControlTarget& target, const juce::String& scope, int row, int col);
RemoteAuditionResult setReceiver (RemoteControlTarget& target, const juce::String& uuid);
RemoteAuditionResult stackChordFit (RemoteControlTarget& target, bool enabled, std::optional<int> anchorRow);
} // namespace RemoteDispatchers
