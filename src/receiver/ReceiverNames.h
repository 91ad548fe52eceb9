#pragma once

// The Receiver's name rules, shared by its editor and its tests: placeholder
// names (the generated defaults, which are not worth remembering), the four
// role names offered as chips, and their colours.

#include <juce_graphics/juce_graphics.h>

/** "Drums", "Bass", "Melody", "Harmony", in that order. */
const juce::StringArray& receiverRoleNames();

/** The trimmed name equals a role name, case ignored. */
bool isReceiverRoleName (const juce::String& name);

/** True for an empty name, "Receiver", "Receiver " plus one or two
    characters (case ignored) and exactly "Disconnected". */
bool isPlaceholderReceiverName (const juce::String& name);

/** The role's colour (names compared ignoring case), else 0xff242424. */
juce::Colour receiverRoleColour (const juce::String& name);

/** "receiver-presets.json" in the data root: the recent names. */
juce::File receiverPresetsFile();
