#pragma once

// The Split tool's parts on their way to the MidiStack: the processor's
// record of a part, the stack row proposed for each selected part, and what
// the panel says after one card was sent. Pure; any thread.

#include "master/split/SplitResults.h"
#include "ui/variations/split/SplitHost.h"

#include <vector>

/** The processor's record of a part the panel shows in `mode`. */
SplitPartDto toSplitPartDto (const SplitPartRecord& part, SplitMode mode);

/** One row per part: each role 0..3 goes to the part with the most notes
    that has it; parts without notes, with another role or losing their role
    get -1. */
std::vector<int> proposeStackRows (const std::vector<SplitPartDto>& parts);

/** The texts after one card was sent: the status line and, when placed, the
    send button's tooltip ("-> Drums 2"). Rows without a label read "Row 0". */
struct SplitSendFeedback
{
    bool placed = false;
    juce::String status;
    juce::String buttonTooltip;
};

SplitSendFeedback describeCardPlacement (const SplitStackPlacement& placement, const juce::StringArray& rowLabels);
