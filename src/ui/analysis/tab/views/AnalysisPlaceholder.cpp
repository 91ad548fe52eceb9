/*
 * Draws one centred status line and picks its wording from the file's state; an empty text tells
 * the caller to show the report instead.
 */
#include "ui/analysis/tab/views/AnalysisPlaceholder.h"

#include "ui/widgets/painters/PanelPainters.h"

void paintAnalysisPlaceholder (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setColour (juce::Colour (0xb88a8a8a));
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawText (text, area, juce::Justification::centred, true);
}

juce::String analysisStatusText (bool hasFile, bool analysing, bool analysed, bool hasNotes)
{
    if (! hasFile)
        return juce::translate ("Select a file to analyse");
    if (analysing)
        return analysingText();
    // Tested after analysing, so notes already there do not hide a running job. With hasFile alone
    // set, the last return applies.
    if (hasNotes)
        return {};
    if (analysed)
        return juce::translate ("No analysable notes found");
    return analysingText();
}

juce::String analysingText()
{
    // The key holds the real ellipsis; a char literal with it must be read as UTF-8.
    return juce::translate (juce::String::fromUTF8 ("Analysing\xe2\x80\xa6"));
}
