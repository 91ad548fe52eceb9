#pragma once

// The Split panel's listening rules as pure functions: which parts are
// audible under mute and solo, how long a part loops, where a running mix
// resumes after a change, what a card click does to a running mix, the remap
// text of the split request and the program the automatic instruments pick.
// The panel's listening part (SplitListening) applies them to its cards.
// Any thread.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace SplitPreviewRules
{
/** With any solo bit set a part is audible exactly when its solo bit is
    set, otherwise exactly when its mute bit is clear. An index outside the
    mute bits is never audible. */
bool isAudible (const std::vector<bool>& muted, const std::vector<bool>& soloed, int index);

bool anySet (const std::vector<bool>& bits);

/** A part's length rounded up to whole bars; 0 when either is not positive. */
double loopLengthBeats (double lengthBeats, double beatsPerBar);

/** Where a mix restarted after a change continues: the position in the clip
    that plays, folded into the longest audible loop, as a fraction of that
    loop; 0 when nothing plays or a length is not positive. A 32-beat mix at
    0.5625 (beat 18) with a 16-beat loop continues at 2 / 16 = 0.125. */
double resumeStartFraction (bool playing, double progress, double clipLengthBeats, double longestLoopBeats);

/** A card's playhead at mix position `positionBeats`: the fraction of its
    loop, or -1 (hidden) when it is silent, has no loop or the position lies
    past its loop. */
float cardPlayheadFraction (bool audible, double loopBeats, double positionBeats);

/** What a click on a card does while the mix plays. */
enum class MixClick { stopMix, takeOut, putIn };

/** A sounding part is taken out, unless fewer than two audible part files
    would be left to mix: then the mix stops. A silent part is put in. */
MixClick decideMixClick (bool partSounding, int audiblePartFiles);

/** "0>5;3>10": the index of every entry in 1..16 (counted from 0), '>' and
    the channel, joined by ';'; empty when no entry is remapped. */
juce::String buildChannelRemapSpec (const std::vector<std::uint32_t>& remap);

/** The remap entry after channel `chosen` was picked for a part read from
    `sourceChannel`: 0 (not remapped) when they are equal. */
std::uint32_t remapEntryForChoice (int chosen, int sourceChannel);

/** The program the automatic instruments give a source part: from the
    source's file name first when it has only this one part, then from the
    part's name; failing both, the part's own program, else 0; at most 127. */
int automaticProgram (bool onlyPart, const juce::String& sourceFileStem, const juce::String& partName,
                      int partProgram);

/** 16 programs from stored values: each clamped to -1..127, a missing entry -1. */
std::array<int, 16> channelProgramsFrom (const juce::Array<int>& stored);
} // namespace SplitPreviewRules
