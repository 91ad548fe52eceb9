#pragma once

// The audition's output targets as numbers (0 the General MIDI synthesiser,
// 1 a Receiver, 2 the host's MIDI output directly) and their names in
// activity events ("file.play." + name) and in log lines. Pure; any thread.

#include <juce_core/juce_core.h>

namespace corvane
{
/** "gm", "receiver" ("receiver_none" without a chosen Receiver), "direct";
    any other value "gm". */
juce::String auditionTargetName (int target, bool hasReceiver);

/** "GM", "Receiver", "Direct"; any other value "GM". */
juce::String auditionTargetLabel (int target);

/** 1 and 2 stay; every other value is the synthesiser, 0. */
int normalizeAuditionTarget (int value) noexcept;

/** The target a session starts in from a stored one (the settings' last
    choice, or a saved project's): as normalizeAuditionTarget, except that a
    Receiver target without a chosen Receiver would play nowhere, so it
    starts at the setting's default, 2 (the host; the standalone program
    makes that the synthesiser). */
int startingAuditionTarget (int stored, bool receiverChosen) noexcept;
} // namespace corvane
