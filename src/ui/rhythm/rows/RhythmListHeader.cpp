/*
 * Paints the list's title bar with a one-pixel line along its bottom edge, taking the columns from
 * the same function that lays out the rows.
 */
#include "ui/rhythm/rows/RhythmListHeader.h"

#include "ui/rhythm/rows/RhythmRowColumns.h"
#include "ui/widgets/painters/PanelPainters.h"

RhythmListHeader::RhythmListHeader()
{
    setInterceptsMouseClicks (false, false);
}

void RhythmListHeader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    g.setFont (makeUiFont (10.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff8a8a8a));
    // The wide or narrow layout is chosen from this component's own width, so the titles line up
    // with the rows only while both are equally wide.
    const auto columns = rhythmRowColumns (getLocalBounds(), isWideRhythmRow (getWidth()));
    const auto title = [&g, this] (const juce::String& text, juce::Rectangle<int> column, juce::Justification justification)
    {
        // A column without width gets no title. Only the column's x and width count; the text uses
        // the header's full height, on one line squeezed to 75 % at the least.
        if (column.getWidth() > 0)
            g.drawFittedText (text, column.withY (0).withHeight (getHeight()), justification, 1, 0.75f);
    };
    title (juce::translate ("Preview"), columns.preview, juce::Justification::centredLeft);
    title (juce::translate ("Name / Pattern"), columns.name, juce::Justification::centredLeft);
    title (juce::translate ("Kept"), columns.kept, juce::Justification::centredLeft);
    title (juce::translate ("Save"), columns.save, juce::Justification::centred);
    title (juce::translate ("Stack"), columns.stack, juce::Justification::centred);
}
