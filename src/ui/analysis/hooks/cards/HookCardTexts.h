#pragma once

// The texts of the hook cards: titles, the line of facts under them, the
// score badge and the class names in file names and log lines. Numbers are
// plain decimals; "·" is U+00B7 and "×" U+00D7, both in the default face
// and the Japanese one. Translated through juce::translate; any thread.

#include "algorithms/MotifExtractorAlgorithm.h"

#include <juce_core/juce_core.h>

/** "A" for 0, "B" for 1, ... up to "Z". */
juce::String motifLetter (int index);

/** "Motif A" .. "Motif D". */
juce::String motifCardTitle (int index);

/** The bar numbers (1-based) of the motif's occurrences, each once, in order
    of first appearance, joined by ","; empty when a bar has no ticks. */
juce::String motifBarList (const Motif& motif, double ticksPerBar);

/** "5 notes · 3× · Bars 1,5,9". */
juce::String motifCardSubtitle (const Motif& motif, double ticksPerBar);

/** "6 notes · 1× · Bars 3"; without the bar when a bar has no ticks. */
juce::String gemCardSubtitle (int noteCount, int startTick, double ticksPerBar);

/** "Bars 1-4". */
juce::String loopCardTitle (int bars);

/** "Repeats 2x - 92%". */
juce::String loopCardSubtitle (int repeats, int percent);

/** "Hook Score 80". */
juce::String hookScoreBadgeText (int score);

/** The class of a card in drag names and log lines: the motif's letter, or
    "HiddenGem" for the Hidden Gem (index 4). */
juce::String hookClassName (int index);

/** The selected file's name without folder and extension. */
juce::String hookFileStem (const juce::String& path);
