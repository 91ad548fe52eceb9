#pragma once

// The checks the remote generate_variations command makes of what a caller
// on the loopback link sends: the source and the output folder come from
// another program, and the generators read the one and write into the other
// with this user's rights.
//
// Any thread; nothing is thrown.

#include <juce_core/juce_core.h>

namespace RemoteGenerateInputs
{
/** Largest source accepted, inclusive. */
constexpr juce::int64 maxSeedBytes = 5'242'880;

/** An absolute path of a regular file (a link is followed) named .mid, .midi
    or .kar (any case) of 1 byte to 5 MiB that parses as MIDI. On false,
    `reason` says why. */
bool checkSeedFile (const juce::File& file, juce::String& reason);

/** An absolute path of a folder this user owns that neither is nor goes
    through a symbolic link; created with mode 0700 (with missing parents)
    when it does not exist. On false, `reason` says why. */
bool prepareOutputFolder (const juce::File& folder, juce::String& reason);
} // namespace RemoteGenerateInputs
