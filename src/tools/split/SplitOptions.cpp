/*
 * Turns split mode and voice direction numbers into fixed lower-case names.
 */
#include "tools/split/SplitOptions.h"

juce::String splitModeName (int mode)
{
    switch (mode)
    {
        case (int) SplitMode::byDrums: return "drum";
        case (int) SplitMode::byVoice: return "voice";
        default: return "channel";
    }
}

juce::String voiceDirectionName (int direction)
{
    switch (direction)
    {
        case (int) VoiceDirection::topDown: return "topdown";
        case (int) VoiceDirection::pitchRange: return "pitchrange";
        // Reached by bottomUp (0) too, which has no case of its own, as with byChannels above.
        default: return "bottomup";
    }
}
