// The Rhythm Transform panel's share of its own controls: the title line,
// the help card, the output channel menu and its button, the family filter
// and the folding of groups.

#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

#include "ui/help/HelpPages.h"
#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "foundation/CorvaneLog.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
// Must stay clear of 1 to 16, which are the channels themselves, and of 0, which JUCE reports for
// a menu closed without a choice.
constexpr int autoChannelItem = 100;
} // namespace

void CorvaneRhythmTransformPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    const int w = std::max (0, getWidth());
    const int h = std::max (0, getHeight());
    const int contentWidth = std::max (0, w - 20);
    // The 34 pixels keep the title line clear of the help button: at width 300 the text ends at x
    // 256 and the button starts at 272.
    const int titleWidth = contentWidth - std::min (contentWidth, 34);
    const int titleHeight = std::max (0, std::min (h - 20, 28));

    const auto titleFont = makeUiFont (13.0f, juce::Font::bold);
    const auto title = juce::translate ("Rhythm Transform");
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (title, 10, 10, titleWidth, titleHeight, juce::Justification::centredLeft, false);

    if (hasSource)
    {
        // The file name begins 10 pixels after the measured title and takes what is left, down to
        // a width of 0; it is shortened with an ellipsis, the title is not.
        const int used = textWidthCeil (titleFont, title);
        const auto name = juce::File::isAbsolutePath (source.filePath) ? juce::File (source.filePath).getFileName()
                                                                       : source.filePath;
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (name, 10 + used + 10, 10, std::max (0, titleWidth - used - 10), titleHeight,
                    juce::Justification::centredLeft, true);
    }
}

void CorvaneRhythmTransformPanel::showHelp()
{
    const auto page = HelpPages::buildRhythmTransformHelpPage();
    helpCard.setContent (page.title, page.intro, page.paragraphs);
    helpCard.setBounds (getLocalBounds());
    helpCard.show();
}

// Exactly one entry is ticked for a channel of 0 to 16, where 0 stands for Auto.
juce::PopupMenu CorvaneRhythmTransformPanel::buildChannelMenu (int channel)
{
    juce::PopupMenu menu;
    menu.addItem (autoChannelItem, juce::translate ("Auto - drums on 10, melodic files keep their channel"), true,
                  channel == 0);
    menu.addSeparator();
    for (int c = 1; c <= 16; ++c)
    {
        // The number goes in after the translation, so a language can put it wherever its word
        // order needs it.
        menu.addItem (c, juce::translate ("Channel %d").replace ("%d", juce::String (c)), true, channel == c);
        if (c == 8)
            menu.addColumnBreak();
    }
    return menu;
}

juce::String CorvaneRhythmTransformPanel::channelButtonLabel (int channel)
{
    if (channel <= 0)
        return juce::translate ("Channel: Auto");
    return juce::translate ("Channel %d").replace ("%d", juce::String (channel));
}

void CorvaneRhythmTransformPanel::showChannelMenu()
{
    auto menu = buildChannelMenu (outputChannel);
    menu.setLookAndFeel (&channelButton.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&channelButton),
                        [safe = SafePointer<CorvaneRhythmTransformPanel> (this),
                         destroyed = std::shared_ptr<const std::atomic<bool>> (destroyedFlag)] (int item)
                        {
                            if (destroyed->load())
                                return;
                            if (auto* panel = safe.getComponent())
                                panel->channelChosen (item);
                        });
}

// Turns a menu item into a channel: 100 becomes 0 for Auto, 1 to 16 stay as they are, and 0 means
// the menu was dismissed.
void CorvaneRhythmTransformPanel::channelChosen (int itemId)
{
    if (destroyedFlag->load() || itemId == 0)
        return;
    const int channel = itemId == autoChannelItem ? 0 : juce::jlimit (1, 16, itemId);
    // Picking the current channel again leaves the audition running and starts no new computation.
    if (channel == outputChannel)
        return;
    outputChannel = channel;
    BrowseSettings::setRhythmOutputChannel (settings, channel);
    CorvaneLog::log ("[RhythmTransform] channel choice=" + juce::String (channel));
    updateChannelButton();
    // The new label may need another width, so the options are laid out again.
    resized();
    // What plays was made for the previous channel, so it stops before the rows are computed anew.
    stopAudition();
    recompute();
}

void CorvaneRhythmTransformPanel::updateChannelButton()
{
    channelButton.setLabel (channelButtonLabel (outputChannel));
}

// An empty id means no filter. With persist false the stored choice stays as it was, which
// updateFilterChips uses when the chosen family has no rows for the current file.
void CorvaneRhythmTransformPanel::setFilterFamily (const juce::String& familyId, bool persist)
{
    filterFamily = familyId;
    if (persist)
        BrowseSettings::setRhythmFilterFamily (settings, familyId);
    // filterChips and filterChipIds run in parallel, so both must keep the same order and length.
    for (int i = 0; i < filterChips.size(); ++i)
        filterChips[i]->setOn (filterChipIds[i] == filterFamily, false);
    stopIfPlayingRowHidden();
    resized();
}

// A family that was never folded has no entry and counts as open.
bool CorvaneRhythmTransformPanel::isGroupCollapsed (const juce::String& familyId) const
{
    const auto found = collapsedGroups.find (familyId);
    return found != collapsedGroups.end() && found->second;
}

void CorvaneRhythmTransformPanel::toggleGroupCollapsed (const juce::String& familyId)
{
    const bool collapsed = ! isGroupCollapsed (familyId);
    // The map changes before the calls below, so that playback and layout are settled with the new
    // state.
    collapsedGroups[familyId] = collapsed;
    saveRhythmCollapsedGroups (settings, collapsedGroups);
    for (auto* header : groupHeaders)
        if (header->getFamilyId() == familyId)
            header->setOpen (collapsed, true);
    stopIfPlayingRowHidden();
    resized();
}
