/*
 * Draws a group's heading and turns clicks into callbacks without folding anything itself: a click
 * only calls onToggle, and the open state comes in through setOpen(). The companions pill starts
 * hidden and joins the layout once setCompanionsOn() has been called.
 */
#include "ui/rhythm/rows/RhythmGroupHeader.h"

#include "ui/rhythm/rows/RhythmRowTexts.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

namespace
{
// Shared by paint() and resized(): the pill's place is measured from the title, so both must use
// the same font.
juce::Font groupTitleFont()
{
    return makeUiFont (10.0f, juce::Font::bold);
}
} // namespace

RhythmGroupHeader::RhythmGroupHeader (const juce::String& id, const juce::String& familyName, int rowCount)
    : familyId (id), title (juce::translate (familyName) + " (" + juce::String (rowCount) + ")"),
      companionsToggle (rhythmCompanionNamesText (id), PillToggle::chip)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    chevron.onClick = [this]
    {
        if (onToggle)
            onToggle();
    };
    addAndMakeVisible (chevron);

    companionsToggle.setLabel (rhythmCompanionNamesText (id));
    companionsToggle.setTooltip (juce::translate ("Play the accompaniment lines along with the drums"));
    companionsToggle.onToggle = [this] (bool on)
    {
        if (onCompanionsChanged)
            onCompanionsChanged (on);
    };
    addChildComponent (companionsToggle);
}

void RhythmGroupHeader::setOpen (bool open, bool animate)
{
    chevron.setOpen (open, animate);
}

void RhythmGroupHeader::setCompanionsOn (bool on)
{
    companionsToggle.setOn (on, false);
    companionsToggle.setVisible (true);
    // resized() skips a hidden pill, so its bounds are set only now that it is visible.
    resized();
}

void RhythmGroupHeader::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && onToggle)
        onToggle();
}

void RhythmGroupHeader::paint (juce::Graphics& g)
{
    const int left = std::min (getWidth(), 28);
    g.setFont (groupTitleFont());
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (title, left, 0, std::max (0, getWidth() - left), getHeight(), juce::Justification::centredLeft, true);
}

void RhythmGroupHeader::resized()
{
    const int left = std::min (getWidth(), 28);
    chevron.setBounds (3, 3, std::max (0, left - 6), std::max (0, getHeight() - 6));
    if (companionsToggle.isVisible())
    {
        const int x = left + 8 + textWidthCeil (groupTitleFont(), title);
        // The pill takes what the title leaves: in a header 300 wide with a title of 90, x is 28 +
        // 8 + 90 = 126, so a pill that wants 200 gets 174. With no room left the width is 0, never
        // negative.
        const int width = juce::jlimit (0, std::max (0, getWidth() - x), companionsToggle.getIdealWidth());
        companionsToggle.setBounds (x, (getHeight() - 18) / 2, width, 18);
    }
}
