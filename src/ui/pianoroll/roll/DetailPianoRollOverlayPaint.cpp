// What the detail roll paints itself: backdrop, panel, header, ruler, lane
// and strip below the children; loop region, playhead, pending ring and the
// transposition toast over them.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/DetailRollInternal.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollViewport.h"
#include "ui/pianoroll/roll/ZoomCluster.h"
#include "ui/widgets/painters/TimelinePainters.h"

#include <algorithm>
#include <cmath>

// Draws the overlay in two passes around its child components. The first lays down the dimmed
// backdrop, panel and header, then the ruler, velocity lane and bottom strip, each over what came
// before. The second, paintOverChildren, runs after the children have been painted and adds
// whatever must lie on top of them. Both take their rectangles from getLayout() and turn beats
// into pixels with the same visible range, so ruler marks, loop edges and playhead line up.
// Painting just reads state; the loop, playback and transposition code changes it and requests the
// repaints.
void DetailPianoRollOverlay::paint (juce::Graphics& g)
{
    const auto layout = getLayout();
    // 0x99 is 60% opacity, so what lies behind the overlay stays faintly visible.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));

    if (! layout.panel.isEmpty())
    {
        g.setColour (DetailRoll::panelColour);
        g.fillRoundedRectangle (layout.panel.toFloat(), 6.0f);
        g.setColour (juce::Colour (0xff555555));
        g.drawRoundedRectangle (layout.panel.toFloat(), 6.0f, 1.0f);
    }
    if (! layout.header.isEmpty())
    {
        g.setColour (juce::Colour (0xd91a1a1a));
        g.fillRoundedRectangle (layout.header.toFloat(), 4.0f);
        g.setColour (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x4c));
        g.drawRoundedRectangle (layout.header.toFloat(), 4.0f, 1.0f);
    }

    paintRuler (g, layout);
    paintVelocityLane (g, layout);

    const auto strip = layout.bottomStrip;
    if (strip.getWidth() >= 1 && strip.getHeight() >= 1)
    {
        g.setColour (juce::Colour (0xff141414));
        g.fillRect (strip);
        // A one-pixel dark line along the top separates the strip from the lane above.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
        g.fillRect (strip.getX(), strip.getY(), strip.getWidth(), 1);
    }
}

void DetailPianoRollOverlay::paintRuler (juce::Graphics& g, const DetailRollLayout& layout)
{
    const auto ruler = layout.ruler;
    if (ruler.isEmpty())
        return;
    g.setColour (juce::Colour (0xff1d1d1d));
    g.fillRect (ruler);

    const auto time = layout.rulerTime();
    const int x0 = time.getX();
    const int w = time.getWidth();
    const double length = getLengthBeats();
    const double bpb = DetailRoll::beatsPerBarOf (pattern);
    if (w > 0 && length > 0.0)
    {
        g.setColour (juce::Colour (0x8c3a3a3a));
        g.drawRect (ruler, 1);
        // The step counts bars between two lines and depends on zoom and width.
        const int step = barLineStep (viewLengthBeats, bpb, w, 28.0);
        // First bar starting at or after the left edge of the view, counted from zero.
        const auto first = (long long) std::max (std::ceil (viewStartBeats / bpb), 0.0);
        // Lines stop at the end of the file even when the view reaches further.
        const auto last = (long long) std::floor (std::min (viewStartBeats + viewLengthBeats, length) / bpb);
        g.setFont (juce::Font (11.0f));
        // Rounding up to a multiple of the step keeps lines on the same bars while scrolling. With
        // 4 beats per bar, a view from beat 18 and a step of 4, first is 5 and the loop starts at
        // bar index 8, labelled 9.
        for (long long i = (first + step - 1) / step * step; i <= last; i += step)
        {
            const double beat = (double) i * bpb;
            const int x = x0 + DetailRoll::beatToX (beat, length, viewStartBeats, viewLengthBeats, w);
            g.setColour (juce::Colour (0xb83a3a3a));
            g.fillRect (x, ruler.getY(), 1, ruler.getHeight());
            // A line may fall exactly on the file end, but no bar begins there, so it gets no
            // number.
            if (beat < length && x < x0 + w)
            {
                g.setColour (juce::Colour (0xff8a8a8a));
                g.drawText (juce::String (i + 1), x + 4, ruler.getY() + 6, 24, ruler.getHeight() - 6,
                            juce::Justification::centredLeft, false);
            }
        }
    }

    // The visible pitch range above the keyboard column.
    int low = 48;
    // These defaults are shown until the canvas and viewport exist and have a height.
    int high = 72;
    if (canvas != nullptr && viewport != nullptr)
    {
        // The canvas holds 128 equal rows with pitch 127 at the top, so the scroll offset divided
        // by the row height gives the rows hidden above.
        const double r = canvas->getHeight() / 128.0;
        const int t = viewport->getViewPositionY();
        const int v = viewport->getViewHeight();
        if (r > 0.0 && v > 0)
        {
            // Partly visible rows count too. With 10 px rows, a view height of 240 and an offset
            // of 600, 24 rows fit and 60 are hidden, so the label reads 44-67.
            const int g2 = std::max ((int) std::ceil (v / r), 1);
            const int q = (int) std::floor (t / r);
            // The lower bound on top keeps the lowest pitch from going below 0 near the bottom of
            // the canvas.
            const int top = std::max (127 - q, g2 - 1);
            low = top - g2 + 1;
            high = top;
        }
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (11.0f));
    // The label must fit the keyboard column; a negative width becomes 0 in the call below.
    const int labelWidth = std::min (layout.keyWidth, ruler.getWidth()) - 8;
    g.drawText (juce::String (low) + "-" + juce::String (high), ruler.getX() + 4, ruler.getY(), labelWidth < 1 ? 0 : labelWidth,
                ruler.getHeight(), juce::Justification::centredLeft, false);

    if (loopActive && w > 0 && length > 0.0)
    {
        const double a = length * loopStart;
        const double b = length * loopEnd;
        const double viewEnd = viewStartBeats + viewLengthBeats;
        // The bar is drawn as soon as part of the region is in view, including a region that
        // covers the whole file.
        if (b >= viewStartBeats && a <= viewEnd)
        {
            const int xa = x0 + DetailRoll::beatToX (a, length, viewStartBeats, viewLengthBeats, w);
            const int xb = x0 + DetailRoll::beatToX (b, length, viewStartBeats, viewLengthBeats, w);
            g.setColour (juce::Colour (0xe6ff8c00));
            // At least one pixel wide, so a very short region seen from far out does not vanish.
            g.fillRoundedRectangle ((float) xa, (float) ruler.getY(), (float) std::max (xb - xa, 1), 8.0f, 2.0f);
            // Handles mark edges that are in view. The end handle is drawn to the left of its
            // edge, so both lie inside the region.
            if (a >= viewStartBeats)
                g.fillRect (xa, ruler.getY(), 3, 16);
            if (b <= viewEnd)
                g.fillRect (xb - 3, ruler.getY(), 3, 16);
        }
    }
}

void DetailPianoRollOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto layout = getLayout();
    // The zoom cluster is a child already painted by now. Cutting it out of the clip keeps
    // everything below, toast included, from covering it.
    if (zoomCluster != nullptr && zoomCluster->isVisible())
        g.excludeClipRegion (zoomCluster->getBounds());

    paintLoopRegion (g);

    const auto rulerTime = layout.rulerTime();
    const auto rollTime = layout.rollTime();
    // A negative fraction means there is no playhead.
    if (playheadFraction >= 0.0f && ! rulerTime.isEmpty() && ! rollTime.isEmpty())
    {
        const double length = getLengthBeats();
        const double beat = length * playheadFraction;
        // The right edge is excluded, matching the page turn in setPlayhead: a beat exactly there
        // belongs to the next page.
        if (viewStartBeats <= beat && beat < viewStartBeats + viewLengthBeats)
        {
            const int x = rollTime.getX() + DetailRoll::beatToX (beat, length, viewStartBeats, viewLengthBeats, rollTime.getWidth());
            drawGlowLine (g, juce::Colour (0xffffa040), x, layout.ruler.getY(), layout.velocityLane.getBottom());
        }
    }

    if (playbackPending)
    {
        const auto b = playButton.getBounds().toFloat();
        const juce::Colour orange (0xffff8c00);
        g.setColour (orange.withAlpha ((juce::uint8) 0x4c));
        g.drawRoundedRectangle (b.getX() - 1.5f, b.getY() - 1.5f, b.getWidth() + 3.0f, b.getHeight() + 3.0f, 5.0f, 2.0f);
        // As the phase runs from 0 to 1 the ring grows from 2 to 10 px outside the button and its
        // opacity falls from 0.55 to 0. At 0.5 it is 6 px out with opacity 0.275. The fixed ring
        // above stays unchanged.
        const float p = pendingPhase;
        const float grow = 8.0f * p + 2.0f;
        g.setColour (orange.withAlpha (std::clamp ((1.0f - p) * 0.55f, 0.0f, 1.0f)));
        g.drawRoundedRectangle (b.getX() - grow, b.getY() - grow, b.getWidth() + 2.0f * grow, b.getHeight() + 2.0f * grow,
                                8.0f * p + 5.0f, 2.0f);
    }

    if (toastAlpha > 0.0f && toastText.isNotEmpty())
    {
        const int m = layout.headerOffset;
        const juce::Rectangle<int> box (88, m + 68, std::max (layout.panelWidth - 64, 0),
                                        std::max (layout.availableHeight - m - 48, 0));
        // Box and text both scale with toastAlpha, so they fade out together as timerCallback
        // lowers it.
        g.setColour (juce::Colours::black.withAlpha (0.36f * toastAlpha));
        g.fillRoundedRectangle (box.toFloat(), 8.0f);
        g.setColour (juce::Colours::white.withAlpha (toastAlpha));
        g.setFont (juce::Font (48.0f, juce::Font::bold));
        g.drawText (toastText, box, juce::Justification::centred, false);
    }
}
