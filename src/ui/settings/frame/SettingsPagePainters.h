#pragma once

// What every settings page paints and measures alike: the tab and group
// names in the interface language, the width of a button in a row, the
// page's title block and its section captions. Stateless; message thread
// (they measure and draw text).

#include <juce_gui_basics/juce_gui_basics.h>

/** The translation of one of the tab names ("General" .. "Support") or group
    captions ("Settings", "Tools"), compared case-sensitively; any other text
    comes back unchanged. */
juce::String translateSettingsTabName (const juce::String& name);

/** The text's width in a 13 px font, rounded up, + 28; at least 64. A
    filled button draws its label bold, so it is measured bold. */
int measureSettingsButtonWidth (const juce::String& text, bool boldLabel = false);

/** Takes 32 px off the top of the area for the title (22 px, 0xffe0e0e0), the
    next 24 px for the subtitle (14 px, 0xff888888) and a further 6 px; each
    take is limited to what remains. Changes the area and returns it. */
juce::Rectangle<int> drawSettingsTabHeader (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& title,
                                            const juce::String& subtitle);

/** The caption in capitals (13 px bold, 0xff888888, bottom-left) in the
    rectangle less its bottom 6 px, over a 1 px line of 0xff3a3a3a along the
    rectangle's bottom edge. */
void drawSettingsSectionHeader (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption);
