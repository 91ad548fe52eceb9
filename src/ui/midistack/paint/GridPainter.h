#pragma once

// The whole picture of the MidiStack grid: background, set title, the
// corner strip's stop-all, clear-all and auto-assign buttons, the column
// headers with launch and fill buttons, each row's header and cells with
// selection and hover outlines, the follow markers, the 300 ms flash of a
// launched cell or column and, while MIDI learn is on, a mark over every
// learnable control; the Exit Learn pill goes over the children.

#include "ui/midistack/paint/GridPaintInputs.h"

#include <functional>

/** What the tool bar and the follow controls add to the picture. */
struct GridChromeHooks
{
    /** x0 and x1 of the set title (after the Set Menu button, before the
        leftmost visible tool button); empty: the whole bar. */
    std::function<std::pair<int, int>()> titleSpan;
    std::function<void (juce::Graphics&, const GridPaintInputs&)> paintFollowButton;
    std::function<void (juce::Graphics&, const GridPaintInputs&)> paintFollowMarkers;
};

/** The title text: the set name, or "(please give the baby a name)", with " *" when unsaved. */
juce::String gridTitleText (const StackGridSnapshot& snapshot);
/** The narrowest span in which the set title is drawn whole: bold 13 px,
    shrinking to 11 px and squeezed a little before it is cut. */
int gridTitleNarrowestWidth (const juce::String& title);
/** The Exit Learn pill while learn mode is on, else empty. */
juce::Rectangle<int> exitLearnButtonBounds (const GridPaintInputs& in);

void paintColumnHeaders (juce::Graphics& g, const GridPaintInputs& in);
/** state 0 unmapped, 1 mapped, 2 armed. */
void paintLearnMark (juce::Graphics& g, juce::Rectangle<int> rect, int state, const juce::String& text, float corner,
                     double nowMs);
void paintGrid (juce::Graphics& g, const GridPaintInputs& in, const GridChromeHooks& hooks);
void paintExitLearnButton (juce::Graphics& g, const GridPaintInputs& in);
