/*
 * Measures text in a font and makes it fit a width, either by cutting characters or by shrinking
 * the font and wrapping. Both cutting functions search for the number of characters to keep and
 * measure with textWidthCeil, so that fractions of a pixel count against the fit. fitTextShrinking
 * returns a FittedText whose font and lines belong together; drawFittedText takes both from it and
 * lets the drawing shorten a line only when whole is false.
 */
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>
#include <limits>

int textWidthCeil (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

int labelTextWidth (const juce::Label& label)
{
    return textWidthCeil (label.getFont(), label.getText()) + label.getBorderSize().getLeftAndRight();
}

int shareOfLine (int lineWidth, int ownWidth, int otherWidth) noexcept
{
    const int line = juce::jmax (0, lineWidth);
    // On a 100 px line with own 80 and other 30, the text gets max (50, 70) = 70; if the other
    // needs 80 as well, it gets max (50, 20) = 50.
    return juce::jmin (juce::jmax (0, ownWidth), juce::jmax (line / 2, line - juce::jmax (0, otherWidth)));
}

juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int width)
{
    if (width <= 0 || text.isEmpty() || width >= textWidthCeil (font, text)
        || (text.length() <= 2 && ! text.containsChar (' ')))
        return text;

    const juce::String dots ("...");
    const int dotsWidth = textWidthCeil (font, dots);
    // The dots come back even when they are wider than the width. Past this point the dots alone
    // are known to fit, which low = 0 below relies on.
    if (dotsWidth >= width)
        return dots;

    int low = 0;
    int high = text.length();
    while (low < high)
    {
        // Rounding up keeps mid above low, so low = mid makes progress; rounded down, low 3 and
        // high 4 would give 3 again and the loop would not end.
        const int mid = (low + high + 1) / 2;
        if (textWidthCeil (font, text.substring (0, mid)) + dotsWidth <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.substring (0, low) + dots;
}

juce::String fitTextWithMiddleEllipsis (const juce::String& text, const juce::Font& font, int width)
{
    if (width <= 0 || text.isEmpty() || width >= textWidthCeil (font, text))
        return text;

    const juce::String dots ("...");
    const int length = text.length();
    // Keep as many characters as fit, the start one ahead of the end.
    int low = 0;
    // The whole text is known not to fit, so at least one character has to go.
    int high = length - 1;
    const auto joined = [&] (int kept) {
        // Of 5 kept characters 3 come from the start and 2 from the end: "abcdefgh" becomes
        // "abc...gh".
        const int head = (kept + 1) / 2;
        return text.substring (0, head) + dots + text.substring (length - (kept - head));
    };
    while (low < high)
    {
        const int mid = (low + high + 1) / 2;
        if (textWidthCeil (font, joined (mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return joined (low);
}

namespace
{
// The words on one line, or split into two so that the wider line is as
// narrow as it can be; labels have few words, so every break is tried.
juce::StringArray evenLines (const juce::StringArray& words, int count, const juce::Font& font, float& widest)
{
    juce::StringArray best;
    widest = std::numeric_limits<float>::max();
    const int n = words.size();
    if (count == 1 || n < count)
    {
        best.add (words.joinIntoString (" "));
        widest = font.getStringWidthFloat (best[0]);
        return best;
    }
    // Both lines keep at least one word. Words 30, 20 and 40 px wide, blanks ignored, give 60 for
    // the first cut and 50 for the second, which wins; a tie keeps the earlier cut.
    for (int cut = 1; cut < n; ++cut)
    {
        juce::StringArray lines;
        lines.add (juce::StringArray (words.begin(), cut).joinIntoString (" "));
        juce::StringArray rest;
        for (int i = cut; i < n; ++i)
            rest.add (words[i]);
        lines.add (rest.joinIntoString (" "));
        const float w = juce::jmax (font.getStringWidthFloat (lines[0]), font.getStringWidthFloat (lines[1]));
        if (w < widest)
        {
            widest = w;
            best = lines;
        }
    }
    return best;
}
} // namespace

FittedText fitTextShrinking (const juce::String& text, const juce::Font& font, int width, const TextShrink& shrink)
{
    const auto words = juce::StringArray::fromTokens (text.trim(), " ", "");
    const float top = font.getHeight();
    // A minimum of 0, or one above the font's own height, leaves a single height to try.
    const float bottom = juce::jmin (top, shrink.minimumHeight > 0.0f ? shrink.minimumHeight : top);
    const float available = (float) juce::jmax (0, width);
    const float base = font.getHorizontalScale();
    // The first height with an allowed layout wins, so letters are squeezed as far as permitted
    // before the height drops another step.
    for (float h = top; h >= bottom - 0.001f; h -= 0.5f)
    {
        const auto sized = font.withHeight (h);
        FittedText best;
        float bestScale = 0.0f;
        for (int count = 1; count <= juce::jmax (1, juce::jmin (shrink.maximumLines, 2)); ++count)
        {
            if (count > 1 && words.size() < count)
                break;
            float widest = 0.0f;
            const auto lines = evenLines (words, count, sized, widest);
            // A 100 px line in 90 px gives 0.9. It multiplies the font's own scale, which the
            // measured width already contains.
            const float scale = widest <= available ? 1.0f : (widest > 0.0f ? available / widest : 0.0f);
            // Fewer lines win at equal squeeze.
            const bool allowed = scale >= 1.0f || base * scale >= shrink.minimumHorizontalScale;
            if (allowed && scale > bestScale + 0.001f)
            {
                bestScale = scale;
                // A hair under the exact ratio: the squeezed width is summed
                // again from the glyphs and must not round past the width.
                best.font = scale < 1.0f ? sized.withHorizontalScale (base * scale * 0.995f) : sized;
                best.lines = lines;
            }
        }
        if (bestScale > 0.0f)
            return best;
    }
    FittedText cut;
    cut.font = font.withHeight (bottom);
    cut.lines.add (text);
    cut.whole = false;
    return cut;
}

void drawFittedText (juce::Graphics& g, const FittedText& fitted, juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (fitted.font);
    const int lineHeight = (int) std::ceil (fitted.font.getHeight());
    const int blockHeight = lineHeight * fitted.lines.size();
    int y = area.getY();
    // A block taller than the area gets a negative offset here and starts above it.
    if (justification.testFlags (juce::Justification::verticallyCentred))
        y += (area.getHeight() - blockHeight) / 2;
    else if (justification.testFlags (juce::Justification::bottom))
        y += area.getHeight() - blockHeight;
    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    for (const auto& line : fitted.lines)
    {
        g.drawText (line, area.getX(), y, area.getWidth(), lineHeight, horizontal, ! fitted.whole);
        y += lineHeight;
    }
}
