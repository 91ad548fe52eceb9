/*
 * Draws an import's progress from the three numbers that setProgress overwrites and the next paint
 * reads. The timer advances the sweep and requests a repaint, which also refreshes the elapsed
 * time, because paint works it out from the clock. paint lays everything out relative to the
 * centred panel and hands the rows to paintStageRow, which compares a row's index with phase to
 * pick the finished, running or waiting look. A press of Cancel is only passed on to onCancel; the
 * overlay neither stops the import nor closes itself.
 */
#include "ui/services/LegacyImportProgressOverlay.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
const juce::Colour brightText (0xffe8e8e8);
const juce::Colour dimText (0xff8a8a8a);
const juce::Colour doneGreen (0xff4caf50);
const juce::Colour activeOrange (0xffff8c00);

// Indexed by phase number, so the order must follow the phases and the count must match the row
// loop in paint. The entries are translation keys, looked up when a row is drawn.
const char* const stageLabels[] = { "Copying entries", "Verifying database", "Optimizing database", "Compacting database" };
} // namespace

LegacyImportProgressOverlay::LegacyImportProgressOverlay (Clock c)
    : clock (c ? std::move (c) : Clock ([] { return juce::Time::getMillisecondCounter(); }))
{
    // Read in the body, once clock has its fallback: calling an empty std::function would throw.
    startMs = clock();
    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.onClick = [this]
    {
        // Tested at click time, so onCancel may be set, changed or left empty after construction.
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (cancelButton);
    setAlwaysOnTop (true);
    startTimer (33);
}

LegacyImportProgressOverlay::~LegacyImportProgressOverlay()
{
    stopTimer();
    cancelButton.onClick = nullptr;
}

void LegacyImportProgressOverlay::setProgress (juce::int64 newDone, juce::int64 newTotal, int newPhase)
{
    done = newDone;
    total = newTotal;
    phase = newPhase;
    // Any phase other than 1 shows the button again, so it returns once the verification is over.
    cancelButton.setVisible (phase != 1);
    repaint();
}

// Minutes are not wrapped into hours: 3725000 ms gives "62:05".
juce::String LegacyImportProgressOverlay::formatElapsed (juce::uint32 elapsedMs)
{
    return juce::String::formatted ("%02d:%02d", (int) (elapsedMs / 60000), (int) ((elapsedMs / 1000) % 60));
}

juce::String LegacyImportProgressOverlay::getElapsedText() const
{
    // Unsigned subtraction stays right when the millisecond counter wraps: a start of 0xffffff00
    // and a reading of 0x100 give 512 ms.
    return formatElapsed (clock() - startMs);
}

bool LegacyImportProgressOverlay::isDeterminate() const noexcept
{
    return total > 0 && phase != 1 && phase != 3;
}

float LegacyImportProgressOverlay::getFraction() const noexcept
{
    if (total <= 0)
        return 0.0f;
    // Divides as double because the counts are 64-bit; the clamp keeps the bar inside its track if
    // done exceeds total.
    return juce::jlimit (0.0f, 1.0f, (float) ((double) done / (double) total));
}

juce::Rectangle<int> LegacyImportProgressOverlay::getPanelBounds() const
{
    return { (getWidth() - panelWidth) / 2, (getHeight() - panelHeight) / 2, panelWidth, panelHeight };
}

void LegacyImportProgressOverlay::timerCallback()
{
    // One pass takes about 84 ticks, roughly 2.8 s. Subtracting 1 instead of resetting to 0 keeps
    // the overshoot, so the speed stays even.
    sweep += 0.012f;
    if (sweep >= 1.0f)
        sweep -= 1.0f;
    repaint();
}

void LegacyImportProgressOverlay::resized()
{
    const auto panel = getPanelBounds();
    // The right edge, 268 + 150 = 418, lines up with that of the stage rows, 22 + 396.
    cancelButton.setBounds (panel.getX() + 268, panel.getY() + 257, 150, 30);
}

void LegacyImportProgressOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8141414));

    const auto panel = getPanelBounds();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (panel.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (panel.toFloat(), 8.0f, 1.0f);

    const auto at = [&panel] (int x, int y, int w, int h) { return juce::Rectangle<int> (panel.getX() + x, panel.getY() + y, w, h); };

    g.setFont (makeUiFont (16.0f, juce::Font::plain));
    g.setColour (brightText);
    g.drawText (TRANS ("Importing Corvane data..."), at (22, 18, 324, 34), juce::Justification::centredLeft);

    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.setColour (dimText);
    g.drawText (getElapsedText(), at (346, 18, 72, 34), juce::Justification::centredRight);

    // The last row covers y 189 to 229, just above the hint at 232; a taller row or a wider step
    // would run into it.
    for (int stage = 0; stage < 4; ++stage)
        paintStageRow (g, at (22, 60 + stage * 43, 396, 40), stage);

    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.setColour (dimText);
    g.drawText (TRANS ("This can take a while for large libraries."), at (22, 232, 396, 22), juce::Justification::centred);
}

void LegacyImportProgressOverlay::paintStageRow (juce::Graphics& g, juce::Rectangle<int> row, int stage) const
{
    // The jmin calls keep widths from going negative in a narrow row. For the 396 x 40 row that
    // paint passes, the icon column is 24, the gap 8 and g2 364, split into 318 for the label and
    // 46 for the percentage.
    const int iconWidth = juce::jmin (row.getWidth(), 24);
    const int ix = row.getX() + (iconWidth - 18) / 2;
    const int iy = row.getY() + (row.getHeight() - 18) / 2;
    const int gap = juce::jmin (row.getWidth() - iconWidth, 8);
    const int g2 = row.getWidth() - iconWidth - gap;
    const int percentWidth = juce::jmin (g2, 46);
    const int labelHeight = juce::jmin (row.getHeight(), 18);
    const juce::Rectangle<int> labelArea (row.getX() + iconWidth + gap, row.getY(), g2 - percentWidth, labelHeight);
    const juce::Rectangle<int> percentArea (row.getRight() - percentWidth, row.getY(), percentWidth, labelHeight);

    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.setColour (stage <= phase ? brightText : dimText);
    g.drawText (TRANS (stageLabels[stage]), labelArea, juce::Justification::centredLeft);

    if (stage < phase)
    {
        juce::Path tick;
        tick.startNewSubPath ((float) ix + 3.0f, (float) iy + 9.0f);
        tick.lineTo ((float) ix + 7.0f, (float) iy + 14.0f);
        tick.lineTo ((float) ix + 15.0f, (float) iy + 4.0f);
        g.setColour (doneGreen);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        const float diameter = stage == phase ? 8.0f : 6.0f;
        g.setColour (stage == phase ? activeOrange : dimText);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter)
                           .withCentre ({ (float) ix + 9.0f, (float) iy + 9.0f }));
    }

    const bool determinate = isDeterminate();
    if (stage == phase && determinate)
    {
        g.setFont (makeUiFont (12.0f, juce::Font::plain));
        g.setColour (dimText);
        g.drawText (juce::String (juce::roundToInt (getFraction() * 100.0f)) + "%", percentArea,
                    juce::Justification::centredRight);
    }

    // The bar runs under both label and percentage, so it is g2 wide. In a 40 px row it starts at
    // 18 + 5 = 23 and ends at 33.
    const juce::Rectangle<float> bar ((float) labelArea.getX(),
                                      (float) (labelArea.getBottom() + juce::jmin (row.getHeight() - labelHeight, 5)),
                                      (float) g2, 10.0f);
    g.setColour (juce::Colour (0x803a3a3a));
    g.fillRoundedRectangle (bar, 5.0f);

    if (stage < phase)
    {
        g.setColour (doneGreen);
        g.fillRoundedRectangle (bar, 5.0f);
    }
    else if (stage == phase && determinate)
    {
        // At 25% of a 364 px bar this fills 91 px; a width that rounds to 0 draws nothing.
        const int filled = juce::roundToInt (getFraction() * (float) g2);
        if (filled > 0)
        {
            g.setColour (activeOrange);
            g.fillRoundedRectangle (bar.withWidth ((float) filled), 5.0f);
        }
    }
    else if (stage == phase)
    {
        const float highlight = 0.38f * bar.getWidth();
        // At sweep 0 the highlight lies wholly left of the bar, at 1 wholly right of it, so the
        // jump back to the start is not seen.
        const float left = (bar.getWidth() + highlight) * sweep + (bar.getX() - highlight);
        // Restores the clip region on leaving the block; otherwise the rows and text drawn later
        // would be cut to this bar.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (bar, 5.0f);
        g.reduceClipRegion (clip);
        juce::ColourGradient glow (activeOrange.withAlpha ((juce::uint8) 0), left, 0.0f,
                                   activeOrange.withAlpha ((juce::uint8) 0), left + highlight, 0.0f, false);
        glow.addColour (0.5, activeOrange);
        g.setGradientFill (glow);
        g.fillRect (juce::Rectangle<float> (left, bar.getY(), highlight, bar.getHeight()));
    }
}
