/*
 * Builds a column of clickable tab names from the tab table and stacks them with their group
 * captions. The constructor creates the items once, resized places them and rebuilds the caption
 * list, and paint draws only background, edge line and captions, since the items paint themselves.
 * Table index, item index and reported index are the same number.
 */
#include "ui/settings/frame/Sidebar.h"

#include "ui/settings/frame/SettingsPagePainters.h"
#include "ui/settings/frame/SettingsTabTable.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

Sidebar::Sidebar()
{
    for (int i = 0; i < (int) settingsTabTable.size(); ++i)
    {
        auto item = std::make_unique<SidebarItem> (translateSettingsTabName (settingsTabTable[(size_t) i].name));
        item->onClick = [this, i]
        {
            if (onTabSelected)
                onTabSelected (i);
        };
        addAndMakeVisible (*item);
        items.push_back (std::move (item));
    }
}

Sidebar::~Sidebar()
{
    onTabSelected = nullptr;
}

SidebarItem* Sidebar::getItem (int index) const
{
    return index >= 0 && index < getNumItems() ? items[(size_t) index].get() : nullptr;
}

void Sidebar::resized()
{
    // Captions are rebuilt on each layout; without the clear they would pile up with every resize.
    captions.clear();
    const int w = std::max (0, getWidth() - 16);
    // 12 px stay free above and below. At height 100, 76 remain: caption 22, General 32, Audio the
    // last 22, and everything after it gets height 0.
    int remaining = std::max (0, getHeight() - 24);
    int y = 12;
    for (int i = 0; i < getNumItems(); ++i)
    {
        if (const char* group = settingsTabTable[(size_t) i].groupCaption)
        {
            const int h = remaining > 0 ? std::min (22, remaining) : 0;
            captions.push_back ({ translateSettingsTabName (group).toUpperCase(), { 12, y, std::max (0, w - 8), h } });
            y += h;
            remaining -= h;
        }
        const int h = std::max (0, std::min (32, remaining));
        items[(size_t) i]->setBounds (8, y, w, h);
        y += h;
        remaining -= h;
    }
}

void Sidebar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (getWidth() - 1, 0, 1, getHeight());

    g.setColour (juce::Colour (0xff666666));
    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    for (const auto& caption : captions)
        g.drawText (caption.text, caption.bounds, juce::Justification::centredLeft, false);
}
