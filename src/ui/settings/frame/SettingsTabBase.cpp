/*
 * Paints the frame that settings pages share and fills their rows. Painting works down one content
 * rectangle: the title block takes its part first, then the first caption, while later captions
 * use bounds the tab has already laid out.
 */
#include "ui/settings/frame/SettingsTabBase.h"

#include "ui/settings/frame/SettingsPageLayout.h"
#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/widgets/controls/SettingRow.h"

#include <algorithm>

void SettingsTabBase::paintSettingsPage (juce::Graphics& g, const juce::String& title, const juce::String& subtitle,
                                         const juce::String& firstSectionCaption,
                                         const std::vector<SettingsSectionCaption>& laterSections) const
{
    g.fillAll (juce::Colour (0xff2a2a2a));

    auto area = SettingsPageLayout (getWidth(), getHeight()).getContentArea();
    drawSettingsTabHeader (g, area, title, subtitle);
    // The header call has already shrunk area, so this caption lands right under the title block.
    // On a page with only 20 px left it gets 20 instead of 28.
    drawSettingsSectionHeader (g, area.removeFromTop (std::min (28, area.getHeight())), firstSectionCaption);

    for (const auto& section : laterSections)
        drawSettingsSectionHeader (g, section.bounds, section.text);
}

void SettingsTabBase::addSettingRow (SettingRow& row, const juce::String& title, const juce::String& description,
                                     juce::Component* control)
{
    row.setTitle (title);
    row.setDescription (description);
    row.setControl (control);
    addAndMakeVisible (row);
}
