/*
 * Supplies the translated names, button widths and header drawing that settings pages share. The
 * header function consumes the caller's rectangle from the top, while the section header only
 * draws inside the bounds it is given.
 */
#include "ui/settings/frame/SettingsPagePainters.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

juce::String translateSettingsTabName (const juce::String& name)
{
    // Spelt out one by one, so that every name is a literal the translation
    // files are checked against.
    if (name == "General") return juce::translate ("General");
    if (name == "Audio") return juce::translate ("Audio");
    if (name == "MIDI") return juce::translate ("MIDI");
    if (name == "Playback") return juce::translate ("Playback");
    if (name == "Library") return juce::translate ("Library");
    if (name == "Maintenance") return juce::translate ("Maintenance");
    if (name == "Support") return juce::translate ("Support");
    if (name == "Settings") return juce::translate ("Settings");
    if (name == "Tools") return juce::translate ("Tools");
    // An unlisted name comes back untranslated, so a new tab or group needs its own line above.
    return name;
}

int measureSettingsButtonWidth (const juce::String& text, bool boldLabel)
{
    // Adds 28 for padding and never goes below 64: text 30 wide gives 64, text 80 wide gives 108.
    return std::max (64, textWidthCeil (makeUiFont (13.0f, boldLabel ? juce::Font::bold : juce::Font::plain), text) + 28);
}

juce::Rectangle<int> drawSettingsTabHeader (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& title,
                                            const juce::String& subtitle)
{
    // Shrinks the caller's area by reference. The three steps take 32 + 24 + 6 = 62, the same
    // title block that SettingsPageLayout reserves, so both must change together.
    const auto take = [&area] (int height) { return area.removeFromTop (std::min (height, area.getHeight())); };

    g.setColour (juce::Colour (0xffe0e0e0));
    g.setFont (makeUiFont (22.0f, juce::Font::plain));
    g.drawText (title, take (32), juce::Justification::topLeft, false);

    g.setColour (juce::Colour (0xff888888));
    g.setFont (makeUiFont (14.0f, juce::Font::plain));
    g.drawText (subtitle, take (24), juce::Justification::topLeft, true);

    take (6);
    return area;
}

void drawSettingsSectionHeader (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption)
{
    g.setColour (juce::Colour (0xff888888));
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    // The text keeps 6 pixels clear of the bottom, where the rule is drawn. For a caption at y =
    // 80, 28 high, the text area ends at 102 and the rule is at 107.
    g.drawText (caption.toUpperCase(), bounds.withTrimmedBottom (std::min (6, bounds.getHeight())),
                juce::Justification::bottomLeft, false);

    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (bounds.getX(), bounds.getBottom() - 1, bounds.getWidth(), 1);
}
