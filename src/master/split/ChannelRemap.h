#pragma once

// The channel-mode remap text of a split: which channel part goes out on
// which MIDI channel. Pure; any thread.
//
// "0>10;1>3" moves part 0 onto channel 10 and part 1 onto channel 3. Entries
// are separated by ';' (',' is read the same way); each is trimmed, and empty
// ones are dropped. An entry is a part index (0-based position among the
// file's channel parts), '>' and a channel, each read as the leading decimal
// digits after an optional sign, like C's atoi. Entries without '>', with
// '>' first, with a negative index or a channel outside 1..16 are ignored; a
// later entry for an index replaces an earlier one.

#include <juce_core/juce_core.h>

#include <map>

std::map<int, int> parseChannelRemap (const juce::String& text);
