/*
 * Paints the header's step bars straight from the public fields, so a changed column or step shows
 * only after a repaint.
 */
#include "ui/harmony/drummap/strip/DrumMapSequencerStrip.h"

#include "ui/harmony/drummap/strip/DrumMapStepGrid.h"

DrumMapSequencerStrip::DrumMapSequencerStrip()
{
    setInterceptsMouseClicks (false, false);
}

void DrumMapSequencerStrip::paint (juce::Graphics& g)
{
    if (columnWidth < 9)
        return;
    // 4 px stay free on each side: a 328 px column gives 10 px steps with 8 px bars.
    const auto a = (float) (columnWidth - 8) / (float) drumMapStepCount;
    const auto b = std::max (a - 2.0f, 1.0f);
    const auto height = (float) getHeight() - 6.0f;
    for (int i = 0; i < drumMapStepCount; ++i)
    {
        g.setColour (juce::Colour (i == playheadStep ? 0xffff8c00 : 0xff2a2a2a));
        g.fillRect ((float) columnX + 4.0f + (float) i * a + 1.0f, 3.0f, b, height);
    }
}
