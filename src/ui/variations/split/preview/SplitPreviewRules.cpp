/*
 * Answers questions about the mix from the arguments alone, keeping nothing between calls, so the
 * functions can run in any order. Several of them turn input out of range into a plain value such
 * as false, 0 or -1 instead of reporting an error.
 */
#include "ui/variations/split/preview/SplitPreviewRules.h"

#include "analysis/roles/GmProgramFromName.h"
#include "audition/AuditionLength.h"

#include <algorithm>
#include <cmath>

namespace SplitPreviewRules
{
bool anySet (const std::vector<bool>& bits)
{
    return std::find (bits.begin(), bits.end(), true) != bits.end();
}

bool isAudible (const std::vector<bool>& muted, const std::vector<bool>& soloed, int index)
{
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (index < 0 || (size_t) index >= muted.size())
        return false;
    // The solo bits may be fewer than the mute bits: a part beyond them counts as not soloed and
    // is silent while another part is soloed.
    if (anySet (soloed))
        return (size_t) index < soloed.size() && soloed[(size_t) index];
    return ! muted[(size_t) index];
}

double loopLengthBeats (double lengthBeats, double beatsPerBar)
{
    return roundUpToMultiple (lengthBeats, beatsPerBar);
}

double resumeStartFraction (bool playing, double progress, double clipLengthBeats, double longestLoopBeats)
{
    // The negated comparisons also reject NaN, and a zero loop length never reaches fmod or the
    // division.
    if (! playing || ! (clipLengthBeats > 0.0) || ! (longestLoopBeats > 0.0))
        return 0.0;
    return std::fmod (progress * clipLengthBeats, longestLoopBeats) / longestLoopBeats;
}

float cardPlayheadFraction (bool audible, double loopBeats, double positionBeats)
{
    // A position exactly at the loop's end still passes and gives 1.
    if (! audible || ! (loopBeats > 0.0) || positionBeats > loopBeats)
        return -1.0f;
    return (float) (positionBeats / loopBeats);
}

MixClick decideMixClick (bool partSounding, int audiblePartFiles)
{
    if (! partSounding)
        return MixClick::putIn;
    return audiblePartFiles < 2 ? MixClick::stopMix : MixClick::takeOut;
}

juce::String buildChannelRemapSpec (const std::vector<std::uint32_t>& remap)
{
    juce::StringArray entries;
    // Entries of 0, 10, 0, 17 give "1>10", because 0 and 17 fall outside 1..16.
    for (size_t i = 0; i < remap.size(); ++i)
        if (remap[i] >= 1 && remap[i] <= 16)
            entries.add (juce::String ((int) i) + ">" + juce::String ((int) remap[i]));
    return entries.joinIntoString (";");
}

std::uint32_t remapEntryForChoice (int chosen, int sourceChannel)
{
    if (chosen < 1 || chosen > 16 || chosen == sourceChannel)
        return 0;
    return (std::uint32_t) chosen;
}

int automaticProgram (bool onlyPart, const juce::String& sourceFileStem, const juce::String& partName, int partProgram)
{
    int program = onlyPart ? guessGmProgramFromName (sourceFileStem) : -1;
    if (program < 0)
        program = guessGmProgramFromName (partName);
    if (program < 0)
        program = partProgram >= 0 ? partProgram : 0;
    // Only the upper end needs a limit here, as the fallback above has replaced negative values.
    return juce::jmin (127, program);
}

std::array<int, 16> channelProgramsFrom (const juce::Array<int>& stored)
{
    std::array<int, 16> programs;
    for (int i = 0; i < 16; ++i)
        programs[(size_t) i] = i < stored.size() ? juce::jlimit (-1, 127, stored[i]) : -1;
    return programs;
}
} // namespace SplitPreviewRules
