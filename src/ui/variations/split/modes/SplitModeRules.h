#pragma once

// What each split mode asks of the Split panel's controls, as pure rules:
// which controls show, the part a mode starts from, the source-part box's
// texts, the stored voice order and the "?" button's text. Any thread, except
// that the texts are translated.

#include "tools/split/SplitOptions.h"
#include "ui/variations/split/SplitHost.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace SplitModeRules
{
/** The controls a mode shows; the rest of the panel always shows. */
struct Controls
{
    bool info = false;        // the "?" button
    bool sourcePart = false;  // "Source part" and its box
    bool drumMap = false;     // "Drum-Map Preset" and its box
    bool voices = false;      // "Voices" and the buttons 2 to 5
    bool order = false;       // "Order" and its three buttons
    bool footer = false;      // "Instrument for all parts" and its button
};

Controls controlsFor (SplitMode mode);

/** The part a mode cuts by default: By Drums the first part on channel 10,
    else the first named like a drum part ("drum" in any case), else 0; By
    Voice the part with the most notes off channel 10 (the first wins a tie;
    0 when every part is on channel 10); By Channels 0. With none or one
    part, 0. */
int defaultSourcePart (const std::vector<SplitSourcePart>& parts, SplitMode mode);

/** "Bass (120 notes)". */
juce::String sourcePartItemText (const SplitSourcePart& part);

/** The order button's number for a stored text: "TopDown" 2, "PitchRange"
    3, any other text 1 (bottom up). */
int voiceOrderFromText (const juce::String& text);

/** The stored text of an order: "TopDown" for 2, "PitchRange" for 3,
    "BottomUp" otherwise. */
juce::String voiceOrderText (int order);

/** The "?" button's tooltip in a mode. */
juce::String modeInfoText (SplitMode mode);
} // namespace SplitModeRules
