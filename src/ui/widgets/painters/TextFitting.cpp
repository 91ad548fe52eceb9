#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

int textWidthCeil (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int width)
{
    if (width <= 0 || text.isEmpty() || width >= textWidthCeil (font, text)
        || (text.length() <= 2 && ! text.containsChar (' ')))
        return text;

    const juce::String dots ("...");
    const int dotsWidth = textWidthCeil (font, dots);
    if (dotsWidth >= width)
        return dots;

    int low = 0;
    int high = text.length();
    while (low < high)
    {
        const int mid = (low + high + 1) / 2;
        if (textWidthCeil (font, text.substring (0, mid)) + dotsWidth <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.substring (0, low) + dots;
}
