#pragma once

// What the window says when nothing would be heard (a SoundBlock): the
// cause and what the user can do about it, in the UI language. The same
// words serve the header's output chip, the status notices, the play
// buttons' tooltips and the settings pages. Message thread.

#include "foundation/music/SoundBlock.h"

/** The whole sentence: the cause, then what to do. Empty for none. */
juce::String soundBlockMessage (const SoundBlock& block);

/** A few words for a small chip; the tooltip carries the message. Empty for none. */
juce::String soundBlockShortText (const SoundBlock& block);
