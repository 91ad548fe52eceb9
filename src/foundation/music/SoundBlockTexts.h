#pragma once

// What the program says when nothing would be heard (a SoundBlock): the
// cause and what the user can do about it. The same words serve the
// window's header chip, its status notices, the play buttons' tooltips and
// the settings pages (in the UI language), and the remote commands' errors
// (in English, for the program on the other end). Any thread.

#include "foundation/music/SoundBlock.h"

/** The whole sentence: the cause, then what to do. Empty for none. In the
    UI language. */
juce::String soundBlockMessage (const SoundBlock& block);

/** The same sentence in English. */
juce::String soundBlockEnglishMessage (const SoundBlock& block);

/** A few words for a small chip; the tooltip carries the message. Empty for none. */
juce::String soundBlockShortText (const SoundBlock& block);
