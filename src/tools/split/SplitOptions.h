#pragma once

// One split request: how a source file is cut into parts. The Split panel
// fills it in, the processor's split reads it and the part writer puts all
// of it into the part files' cache tag. A plain record; any thread.

#include <juce_core/juce_core.h>

enum class SplitMode { byChannels = 0, byDrums = 1, byVoice = 2 };

/** How voices are dealt out (SplitOptions::direction). */
enum class VoiceDirection { bottomUp = 0, topDown = 1, pitchRange = 2 };

// mode is the enum the panel and the processor switch on. direction stays a
// plain int: splitByVoice and the cache key take the number as it is (any
// value but 0 deals voices from the top there), so a stored value passes
// through without a conversion that would have to decide about unknown ones.
struct SplitOptions
{
    SplitMode mode = SplitMode::byChannels;
    int sourcePart = 0;      // channel part that drum and voice modes cut; ignored by channel mode
    int voiceCount = 2;      // voices or pitch bands (voice mode)
    int direction = 0;       // a VoiceDirection value (voice mode)
    juce::String drumMap;    // drum-mapping file name in the drum-mappings folder; empty: General MIDI names
    juce::String remap;      // channel mode: "part>channel" entries joined by ';'
};

/** "channel", "drum", "voice"; any other value gives "channel". */
juce::String splitModeName (int mode);

/** "bottomup", "topdown", "pitchrange"; any other value gives "bottomup". */
juce::String voiceDirectionName (int direction);
