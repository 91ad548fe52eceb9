/*
 * Computes two small colour effects without state: a step towards white and a cosine fade.
 */
#include "ui/widgets/painters/PulseColours.h"

#include <cmath>

juce::Colour towardsWhite (juce::Colour c, int num, int den)
{
    // With num 1 and den 2, a channel of 55 becomes 255 - 200 / 2 = 155. The division cuts off
    // fractions.
    const auto channel = [num, den] (juce::uint8 v) { return (juce::uint8) (255 - (255 - (int) v) * num / den); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

float breathingLevel (float phase)
{
    // The floor keeps negative phases in range too: -0.25 becomes 0.75.
    const float frac = phase - std::floor (phase);
    return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * frac);
}
