/*
 * Places and draws the five groove cards below a strip whose height the caller passes in. paint
 * first rules out the states without a groove to show, then pairs the rectangles from layout with
 * the texts from cards by index. Both arrays therefore have to keep the same order: three cards in
 * the upper row, two in the lower. Nothing is kept between calls.
 */
#include "ui/analysis/tab/views/AnalysisGrooveView.h"

#include "tools/analysis/findings/AnalysisTexts.h"
#include "ui/analysis/tab/views/AnalysisPlaceholder.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cstdio>

std::array<juce::Rectangle<int>, 5> AnalysisGrooveView::layout (juce::Rectangle<int> content, int stripHeight)
{
    std::array<juce::Rectangle<int>, 5> out;
    const int w = std::max (0, content.getWidth());
    int rest = std::max (0, content.getHeight());
    int y = content.getY();
    const int strip = std::clamp (stripHeight, 0, rest);
    y += strip;
    rest -= strip;
    const int gap1 = std::min (8, rest);
    y += gap1;
    rest -= gap1;
    // Both rows are checked before a rectangle is filled in, so the result is complete or empty.
    // Below the strip 8 + 76 + 8 + 76 = 168 px are needed.
    if (rest < 76)
        return out;
    const int row1 = y;
    rest -= 76;
    const int gap2 = std::min (8, rest);
    rest -= gap2;
    if (rest < 76)
        return out;
    const int row2 = row1 + 76 + gap2;

    int left = w;
    int x = content.getX();
    for (size_t i = 0; i < 2; ++i)
    {
        // At w = 300 the first two cards are (300 - 16) / 3 = 94 px wide, at offsets 0 and 102.
        // The third starts at 204 and takes the remaining 96, which absorbs the rounding. Below 16
        // px the clamp turns the negative width into 0.
        const int cw = std::clamp ((w - 16) / 3, 0, left);
        out[i] = { x, row1, cw, 76 };
        left -= cw;
        const int gap = std::min (8, left);
        x += cw + gap;
        left -= gap;
    }
    out[2] = { x, row1, std::max (0, left), 76 };

    // The lower row is split in half: at w = 300 two cards of 146 px with 8 px between them.
    const int first = std::clamp ((w - 8) / 2, 0, w);
    const int gap = std::min (8, w - first);
    out[3] = { content.getX(), row2, first, 76 };
    out[4] = { content.getX() + first + gap, row2, std::max (0, w - first - gap), 76 };
    return out;
}

juce::String AnalysisGrooveView::generalNumber (double value)
{
    char text[64];
    // Six significant digits with sign and exponent fit easily into 64 characters. Large values
    // switch to exponent form, 1234567 giving 1.23457e+06.
    std::snprintf (text, sizeof (text), "%.6g", value);
    return text;
}

std::array<std::pair<juce::String, juce::String>, 5> AnalysisGrooveView::cards (const FileAnalysisResult& r)
{
    return { { { juce::translate ("Base"), "1/16" },
               { juce::translate ("Length"), generalNumber (r.grooveBars) + " " + juce::translate ("Bars") },
               { juce::translate ("Loop"), r.loops ? juce::translate ("Yes") : juce::translate ("No") },
               { juce::translate ("Swing"), AnalysisTexts::wholePercent (r.swingPercent) },
               { juce::translate ("Tightness"), AnalysisTexts::shareAsPercent (r.tightness) } } };
}

void AnalysisGrooveView::paint (juce::Graphics& g, juce::Rectangle<int> content, int stripHeight,
                                const AnalysisViewState& state)
{
    const auto status = analysisStatusText (state.hasFile, state.analysing, state.analysed, state.hasNotes);
    // The null check lets the code below use the report freely. If only the report is absent, the
    // placeholder is painted with an empty status.
    if (status.isNotEmpty() || state.report == nullptr)
    {
        paintAnalysisPlaceholder (g, content, status);
        return;
    }
    if (! state.report->hasGroove)
    {
        paintAnalysisPlaceholder (g, content, AnalysisTexts::missingValue());
        return;
    }
    const auto bounds = layout (content, stripHeight);
    const auto texts = cards (*state.report);
    for (size_t i = 0; i < bounds.size(); ++i)
        if (! bounds[i].isEmpty())
            paintGrooveCard (g, bounds[i], texts[i].first, texts[i].second);
}

void AnalysisGrooveView::paintGrooveCard (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption,
                                          const juce::String& value)
{
    const auto r = bounds.toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    // The half-pixel inset keeps the 1 px outline wholly inside the card.
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                            std::max (0.0f, r.getHeight() - 1.0f), 6.0f, 1.0f);

    // A 76 px card leaves 60 px for text: 16 for the caption, 26 for the value, the rest blank at
    // the bottom.
    auto text = juce::Rectangle<int> (bounds.getX() + 10, bounds.getY() + 8, std::max (0, bounds.getWidth() - 20),
                                      std::max (0, bounds.getHeight() - 16));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (caption, text.removeFromTop (std::min (16, text.getHeight())), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (14.0f, juce::Font::bold));
    g.drawText (value, text.removeFromTop (std::min (26, text.getHeight())), juce::Justification::centredLeft, true);
}
