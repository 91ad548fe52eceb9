// GalaxyRenderer: paint, in its fixed order, and the point layer's rebuild.

#include "ui/galaxy/renderer/GalaxyRenderer.h"

#include "foundation/CorvaneLog.h"
#include "ui/galaxy/renderer/layer/GalaxyPointLayer.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace
{
// In milliseconds. A rebuild that takes longer than this writes a line to the log.
constexpr double slowLayerRebuildMs = 50.0;
// Must equal the number of cases in emptyMessage: nextInt gives 0 to 9 here, and a larger count
// would sometimes pick the default case and show an empty text.
constexpr int numEmptyMessages = 10;

// False as soon as either coordinate is NaN or infinite, so the rings can skip a point that has no
// usable place on screen.
bool isFiniteScreenPoint (juce::Point<float> p) noexcept
{
    return std::isfinite (p.x) && std::isfinite (p.y);
}
} // namespace

// An index outside 0 to 9 gives an empty string.
juce::String GalaxyRenderer::emptyMessage (int index)
{
    // One line for each text, so that every one of them is a key of the translations.
    switch (index)
    {
        case 0:  return juce::translate ("Add some MIDI files and watch this space become a universe");
        case 1:  return juce::translate ("This galaxy is quieter than a muted hi-hat bus");
        case 2:  return juce::translate ("Drop in some files and we'll call it sound design");
        case 3:  return juce::translate ("Nothing to see here. The 808s haven't arrived yet");
        case 4:  return juce::translate ("Add some MIDI before the drummer starts counting in alone");
        case 5:  return juce::translate ("Right now this arrangement has the energy of an unplugged USB keyboard");
        case 6:  return juce::translate ("No clips, no chords, no suspicious key changes. Impressive restraint.");
        case 7:  return juce::translate ("Somewhere in a parallel timeline, this Galaxy is full of bangers");
        case 8:  return juce::translate ("The arpeggiator is ready whenever you are");
        case 9:  return juce::translate ("No MIDI in orbit yet. Even the metronome is waiting for a downbeat.");
        default: return {};
    }
}

// The order of the calls is the stacking order: the dots lie lowest, the rings, labels and badge
// go over them, and the panel, neighbour card, status strip and hover card cover those. The layer
// and the labels are brought up to date here, when they are needed, so code that changes the data
// only has to set layerDirty or labelsDirty and ask for a repaint.
void GalaxyRenderer::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    g.fillAll (lf.isColourSpecified (juce::ResizableWindow::backgroundColourId)
                   ? lf.findColour (juce::ResizableWindow::backgroundColourId)
                   : juce::Colours::black);

    if (points.empty())
    {
        paintEmptyMessage (g);
    }
    else
    {
        if (layerNeedsRebuild())
            rebuildPointLayer();
        // The image can still be invalid here, because rebuildPointLayer returns without making
        // one when the component has no area.
        if (! g.isClipEmpty() && pointLayer.isValid())
            g.drawImageAt (pointLayer, 0, 0);

        paintPlayingRing (g);
        if (labelsDirty)
            rebuildLabels();
        paintLabels (g);
        paintGroupBadge (g);
        paintHoverRing (g);
    }

    // These four are drawn with or without points, so the panel and the status text stay available
    // on an empty map.
    paintHud (g);
    paintNeighbourStack (g);
    paintStatusStrip (g);
    paintHoverCard (g);
}

void GalaxyRenderer::paintEmptyMessage (juce::Graphics& g)
{
    juce::String text;
    // The first text that applies wins: the status text, then the owner's own empty text, then one
    // of the built-in messages.
    if (statusTextOn && statusText.isNotEmpty())
        text = statusText;
    else if (emptyText.isNotEmpty())
        text = emptyText;
    else
    {
        // Drawn once per point list, so the message stays put between repaints.
        if (emptyMessageIndex < 0)
            emptyMessageIndex = emptyMessageRandom.nextInt (numEmptyMessages);
        text = emptyMessage (emptyMessageIndex);
    }

    g.setFont (makeUiFont (16.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff808080));
    if (emptyHint.isEmpty())
    {
        g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    // The text just above the middle, the hint below it, both kept clear of
    // the side margins so that a long hint wraps instead of running out.
    const auto band = getLocalBounds().reduced (24, 0);
    // With a height of 400 the middle is 200: the text gets 152 to 196 and stands on its lower
    // edge, the hint gets 206 to 246 and hangs from its upper edge. The two stay 10 pixels apart
    // however many lines each one takes.
    const int middle = getHeight() / 2;
    g.drawFittedText (text, band.withTop (middle - 48).withBottom (middle - 4), juce::Justification::centredBottom, 2);
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawFittedText (emptyHint, band.withTop (middle + 6).withBottom (middle + 46), juce::Justification::centredTop, 2);
}

void GalaxyRenderer::paintPlayingRing (juce::Graphics& g)
{
    // There is no test for a hidden point here, unlike in paintHoverRing: the playing file keeps
    // its ring even when a filter hides its dot.
    const auto* p = findPoint (playingFileId);
    if (p == nullptr)
        return;
    const auto position = screenPositionOf (*p);
    if (! isFiniteScreenPoint (position))
        return;
    // A playing file may be panned far out: drawn where whole pixels still reach.
    const auto centre = GalaxyView::clampToPixelRange (position);

    // The sine runs from -1 to 1, so the radius swings between 3 and 9 pixels and the opacity
    // between 0.3 and 0.9, both largest at the same moment.
    const float s = std::sin (pulsePhase);
    const float radius = 6.0f + 3.0f * s;
    g.setColour (juce::Colours::white.withAlpha (0.6f + 0.3f * s));
    g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 2.0f);
}

void GalaxyRenderer::paintHoverRing (juce::Graphics& g)
{
    const auto* p = findPoint (hoveredFileId);
    // A file can become hidden while it is still the hovered one, and a ring around a missing dot
    // would point at nothing.
    if (p == nullptr || p->hidden)
        return;
    const auto centre = screenPositionOf (*p);
    if (! isFiniteScreenPoint (centre))
        return;
    g.setColour (juce::Colours::white);
    g.drawEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f, 1.5f);
}

void GalaxyRenderer::paintStatusStrip (juce::Graphics& g)
{
    if (! statusTextOn || statusText.isEmpty())
        return;
    // The strip ends 12 pixels above the bottom edge and 4 from each side: at a height of 400 it
    // covers 356 to 388. The text is inset 8 pixels more on both sides.
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 178));
    g.fillRoundedRectangle (juce::Rectangle<float> (4.0f, (float) (h - 44), (float) (w - 8), 32.0f), 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 217));
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawText (statusText, juce::Rectangle<int> (12, h - 44, w - 24, 32), juce::Justification::centredLeft, true);
}

//==============================================================================
bool GalaxyRenderer::layerNeedsRebuild() const noexcept
{
    // Floats compared exactly: any change of the view, however small, is a new layer.
    return layerDirty || ! layerKey.valid || layerKey.zoom != view.zoom || layerKey.panX != view.panX
           || layerKey.panY != view.panY || layerKey.width != getWidth() || layerKey.height != getHeight();
}

// Draws the dots into a new image and records the view it was made for, which layerNeedsRebuild
// compares on the next paint.
void GalaxyRenderer::rebuildPointLayer()
{
    const double startMs = now();
    const int w = getWidth();
    const int h = getHeight();
    // Leaves layerDirty and the key as they are, so the next paint with a real size tries again.
    if (w < 1 || h < 1)
        return;

    // A software image: the dense ways of drawing write its pixels directly.
    pointLayer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    // The scene holds references to the renderer's own data and is used for this one call only.
    // Passing denseLayer keeps the drawing from flickering between styles: with 5,000 candidates
    // the galaxy view stays dense if it was dense before, and stays sparse otherwise.
    const GalaxyPointLayerScene scene { points, groups.groups, spatialIndex, pointOfFile, view, viewMode,
                                        gridSize, selectedFileId, idSets, denseLayer };
    const auto outcome = drawGalaxyPointLayer (pointLayer, scene);
    // The grid view leaves denseLayer alone, so the galaxy view finds its own last decision again
    // after a switch of modes.
    if (viewMode == GalaxyViewMode::galaxy)
        denseLayer = outcome.dense;

    // The key covers zoom, pan and size only. A change of points, filters, mode, grid size or
    // selection is not noticed through it and has to set layerDirty.
    layerKey = { true, view.zoom, view.panX, view.panY, w, h };
    layerDirty = false;
    ++layerRebuilds;

    const double elapsedMs = now() - startMs;
    if (elapsedMs > slowLayerRebuildMs)
        CorvaneLog::log ("[Galaxy] rebuildPointLayer SLOW: " + juce::String (elapsedMs, 1) + "ms, zoom="
                         + juce::String (view.zoom, 1) + "x, drawn~" + juce::String (outcome.candidates));
}
