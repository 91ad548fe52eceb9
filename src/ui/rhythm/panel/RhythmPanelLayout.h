#pragma once

// Where the Rhythm Transform panel puts its parts, as pure functions of its
// size and of the widths its pills ask for, so the rules can be checked
// without components.
//
// The panel: a 28-pixel title row (painted), the help button at its right,
// then the not-drums warning when shown, the options (filter chips and
// option pills, flowing over lines 28 high), the legend, the column titles,
// the list, and the status line at the bottom. The list: one header per
// shown group and its rows (96 pixels with an amount, else 72), folded
// groups keeping only their header, a filter keeping only its group.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

//==============================================================================
// The options area.

struct RhythmOptionsInput
{
    int width = 0;
    std::vector<int> chipWidths;           // ideal widths of the filter chips, in order
    std::optional<int> keepSourceWidth;    // a pill that is shown has a width
    std::optional<int> ghostNotesWidth;
    std::optional<int> accentsWidth;
    int channelWidth = 0;
};

struct RhythmOptionsLayout
{
    std::vector<juce::Rectangle<int>> chips;
    std::optional<juce::Rectangle<int>> keepSource, ghostNotes, accents;
    juce::Rectangle<int> channel;
    int height = 0;                        // the bottom of the last line
};

/** Which option pills show: "Keep my beat" and "Accents" not under the
    rework filter, "Ghost notes" only outside it and with Keep my beat off. */
struct RhythmOptionVisibility
{
    bool keepSource = true, ghostNotes = false, accents = true;
};

RhythmOptionVisibility rhythmOptionVisibility (const juce::String& filterFamily, bool keepSource);

RhythmOptionsLayout layoutRhythmOptions (const RhythmOptionsInput& input);

//==============================================================================
// The panel.

struct RhythmPanelLayout
{
    juce::Rectangle<int> helpButton, warning, options, legend, listHeader, list, status;
};

/** optionsHeight is what layoutRhythmOptions gives for the content width
    (the panel's width less 20). */
RhythmPanelLayout layoutRhythmPanel (int width, int height, bool warningShown, bool listShown, int optionsHeight);

//==============================================================================
// The list.

struct RhythmListRowInput
{
    juce::String familyId;
    bool hasAmount = false;
};

struct RhythmListLayout
{
    std::vector<std::optional<juce::Rectangle<int>>> headers;   // none: hidden
    std::vector<std::optional<juce::Rectangle<int>>> rows;
    int contentHeight = 0;
};

/** Groups stack in the headers' order; each row goes under its family's
    header, in list order. */
RhythmListLayout layoutRhythmList (int width, const std::vector<juce::String>& headerFamilies,
                                   const std::vector<RhythmListRowInput>& rows, const juce::String& filterFamily,
                                   const std::function<bool (const juce::String&)>& isCollapsed);
