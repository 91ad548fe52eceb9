/*
 * Walks the template's steps once, shifts each by its scaled offset and paints a one-pixel column
 * coloured by the direction of the shift.
 */
#include "ui/groove/donors/GrooveProfileOverlay.h"

#include <algorithm>

void paintGrooveProfile (juce::Graphics& g, juce::Rectangle<int> area, double lengthBeats, const GrooveTemplate& groove,
                         int amountPercent)
{
    // The smaller count keeps the loop inside the vector when lengthSteps is larger.
    const int n = std::min ((int) groove.steps.size(), groove.lengthSteps);
    if (area.isEmpty() || lengthBeats <= 0.0 || n <= 0)
        return;

    // Templates are written at 480 ticks per quarter note.
    const double stepTicks = grooveGridStepLength (groove.base, 480);
    if (stepTicks <= 0.0)
        return;

    const double f = juce::jlimit (0, 130, amountPercent) / 100.0;
    for (int i = 0; i < n; ++i)
    {
        // With 120-tick steps, an offset of 12 at 50% becomes 6: step 1 lands on beat 126 / 480 =
        // 0.2625, and its shift of 0.05 steps passes the 0.04 threshold for late.
        const double offset = f * groove.steps[(size_t) i].offset;
        const double position = ((double) i * stepTicks + offset) / 480.0;
        // Steps moved outside the area are dropped, not wrapped round.
        if (position < 0.0 || position >= lengthBeats)
            continue;

        const auto fraction = (float) position / (float) lengthBeats;
        const int x = area.getX() + juce::jlimit (0, area.getWidth() - 1, (int) (fraction * (float) area.getWidth()));
        const double shift = offset / stepTicks;
        const auto colour = juce::Colour (shift > 0.04 ? 0xffff8a2a : shift < -0.04 ? 0xff37b6e6 : 0xff8a8a92);
        g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
        g.fillRect (x, area.getY(), 1, area.getHeight());
    }
}
