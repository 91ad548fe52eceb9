// Loop-region editing and snap of the detail roll. The region is edited
// locally during a gesture and reported once, when the gesture ends; the
// browser stores it and answers with setLoopRegion.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/DetailRollInternal.h"
#include "ui/pianoroll/roll/RollCanvas.h"

#include <algorithm>
#include <cmath>

namespace
{
// The comparison is strict, so an edge is grabbed from at most 7 px away on either side.
constexpr int loopEdgeGrabPx = 8;
// Counted in screen pixels, so dragLoop converts it to a file fraction at the current zoom;
// zooming in allows shorter regions.
constexpr double loopMinimumRegionPx = 10.0;
} // namespace

// Converts a pixel to a fraction of the whole file by way of the visible beat range. With a view
// starting at beat 8, 16 beats long, in a 32-beat file, the middle of the area is beat 16 and
// gives 0.5. An x outside the area is held at the nearer view edge, so a drag cannot reach past
// what is visible.
double DetailPianoRollOverlay::xToFileFraction (int x) const
{
    const auto area = getLayout().rollTime();
    if (area.getWidth() <= 0)
        return 0.0;
    double beat = viewStartBeats;
    if (viewLengthBeats > 0.0)
        beat += viewLengthBeats * std::clamp ((double) (x - area.getX()) / area.getWidth(), 0.0, 1.0);
    // The length is floored at one beat so an empty pattern cannot cause a division by zero.
    return std::clamp (beat / std::max (getLengthBeats(), 1.0), 0.0, 1.0);
}

bool DetailPianoRollOverlay::isNearLoopEdge (int x, double fraction) const
{
    const auto area = getLayout().rollTime();
    if (area.getWidth() <= 0)
        return false;
    const double length = getLengthBeats();
    const double beat = length * fraction;
    // An edge scrolled out of view cannot be grabbed, even if its pixel position would fall close
    // to x.
    if (beat < viewStartBeats || beat > viewStartBeats + viewLengthBeats)
        return false;
    const int edgeX = area.getX() + DetailRoll::beatToX (beat, length, viewStartBeats, viewLengthBeats, area.getWidth());
    return std::abs (x - edgeX) < loopEdgeGrabPx;
}

double DetailPianoRollOverlay::snapIfWanted (double fraction, juce::ModifierKeys mods) const
{
    // Shift inverts the setting: it frees the position while snap is on and snaps it while snap is
    // off. Without a snapLoopPosition callback the fraction passes through unchanged.
    if (snapLoopPosition && snapEnabled != mods.isShiftDown())
        return snapLoopPosition (fraction);
    return fraction;
}

// Picks the gesture that dragLoop and endLoopDrag then follow through loopDragMode: 0 none, 1
// start edge, 2 end edge, 3 new region, 4 move the region. Edges are tested before the interior,
// and the start edge first, so it wins when both are within reach. A whole-file region has no room
// to move, so pressing inside it starts a new one.
void DetailPianoRollOverlay::beginLoopDrag (int x, juce::ModifierKeys mods, bool allowMove, bool suppressSeek)
{
    if (getLayout().rollTime().getWidth() <= 0)
        return;

    if (loopActive)
    {
        if (isNearLoopEdge (x, loopStart))
        {
            loopDragMode = 1;
            return;
        }
        if (isNearLoopEdge (x, loopEnd))
        {
            loopDragMode = 2;
            return;
        }
        const double p = xToFileFraction (x);
        if (allowMove && loopEnd > loopStart && ! DetailRoll::isWholeFileRegion (loopStart, loopEnd) && p > loopStart && p < loopEnd)
        {
            // The press point and both original edges are kept, so each drag step is worked out
            // from the start of the gesture and rounding does not build up.
            moveGrabPosition = p;
            moveStartLoopStart = loopStart;
            moveStartLoopEnd = loopEnd;
            loopDragMode = 4;
            return;
        }
    }

    // A new region may turn out to be a mere click, so the old one is saved for endLoopDrag to
    // restore. The region itself stays untouched until the drag is wide enough.
    loopDragMode = 3;
    savedLoopStart = loopStart;
    savedLoopEnd = loopEnd;
    savedLoopActive = loopActive;
    suppressClickSeek = suppressSeek;
    loopCreated = false;
    const double p = xToFileFraction (x);
    // The raw press position serves a click seek, while the anchor of the new region is snapped.
    loopPressPosition = p;
    loopDragAnchor = snapIfWanted (p, mods);
}

void DetailPianoRollOverlay::dragLoop (int x, juce::ModifierKeys mods)
{
    // Drags that began outside the ruler arrive here with mode 0 and are ignored.
    if (loopDragMode == 0)
        return;

    const double c = snapIfWanted (xToFileFraction (x), mods);
    const double width = std::max ((double) getLayout().rollTime().getWidth(), 1.0);
    // Minimum region width as a file fraction: 10 px of an 800 px area showing 16 of 64 beats
    // gives 10 / 800 * 16 / 64 = 0.003125, or 0.2 beats.
    const double m = loopMinimumRegionPx / width * viewLengthBeats / std::max (getLengthBeats(), 1.0);

    switch (loopDragMode)
    {
        case 3:
        {
            // Sorting the two ends lets the user drag to the left or to the right of the anchor.
            const double lo = std::min (c, loopDragAnchor);
            const double hi = std::max (c, loopDragAnchor);
            // Below the minimum the last valid region stays as it is, and loopCreated keeps its
            // value if the pointer comes back towards the anchor.
            if (hi - lo >= m)
            {
                loopStart = lo;
                loopEnd = hi;
                loopActive = true;
                loopFitButton.setEnabled (true);
                loopCreated = true;
                repaint();
            }
            break;
        }
        case 1:
            loopStart = c < 0.0 ? 0.0 : std::min (c, loopEnd - m);
            // loopEnd - m is negative when the end lies very close to the file start, hence the
            // second clamp.
            loopStart = std::max (loopStart, 0.0);
            repaint();
            break;
        case 2:
            // Mirrors the start edge: the end stays at least m behind the start, but the file end
            // takes precedence.
            loopEnd = c < loopStart + m ? loopStart + m : std::min (c, 1.0);
            loopEnd = std::min (loopEnd, 1.0);
            repaint();
            break;
        case 4:
        {
            // Moving keeps the width and stops at the file ends. A region of 0.25 to 0.5 grabbed
            // at 0.3 and dragged to 0.9 would start at 0.85, is held at 0.75 and ends at 1.0.
            const double d = moveStartLoopEnd - moveStartLoopStart;
            const double s = std::clamp (c - moveGrabPosition + moveStartLoopStart, 0.0, std::max (1.0 - d, 0.0));
            loopStart = s;
            loopEnd = s + d;
            repaint();
            break;
        }
        default:
            break;
    }
}

void DetailPianoRollOverlay::endLoopDrag()
{
    const int mode = loopDragMode;
    if (mode == 0)
        return;
    // Cleared before the callbacks run, so code they reach sees no gesture in progress.
    loopDragMode = 0;

    if (mode == 3)
    {
        // A new region must also cover more than 1% of the file, which is 0.64 beats in a 64-beat
        // file. Anything shorter counts as a click: the saved region returns and, unless
        // suppressed, the press position is sought.
        if (loopCreated && loopActive && loopEnd - loopStart > 0.01)
        {
            if (onLoopRegionChanged)
                onLoopRegionChanged (loopStart, loopEnd);
            requestDragFilePreparation();
            return;
        }
        loopStart = savedLoopStart;
        loopEnd = savedLoopEnd;
        loopActive = savedLoopActive;
        loopFitButton.setEnabled (loopActive);
        repaint();
        if (! suppressClickSeek && onSeek)
            onSeek (loopPressPosition);
        return;
    }

    // Edge and move gestures report their result even if the pointer did not move, and the 1%
    // limit does not apply to them.
    if (onLoopRegionChanged)
        onLoopRegionChanged (loopStart, loopEnd);
    requestDragFilePreparation();
}

void DetailPianoRollOverlay::clearLoopByDoubleClick()
{
    // Dropping the mode makes a later endLoopDrag return without reporting a region. The loop
    // fields are left alone here; the callback is just told to clear.
    loopDragMode = 0;
    if (loopActive && onLoopCleared)
        onLoopCleared();
}

void DetailPianoRollOverlay::setSnapEnabled (bool enabled)
{
    // Affects later drag positions; the present region is not snapped again.
    snapEnabled = enabled;
    snapButton.setActive (enabled);
    snapButton.setTooltip (enabled ? TRANS ("Snap on: loop edges snap to the beat. Hold Shift to move freely.")
                                   : TRANS ("Snap off: loop edges move freely. Hold Shift to snap."));
}

// Sets the cursor and tooltip rather than returning anything. Its tests follow the order in
// beginLoopDrag, so the hint matches what a press would do; keep the two in step.
void DetailPianoRollOverlay::getLoopHandleTooltip (int x, bool overLoopBar)
{
    auto hoverCursor = juce::MouseCursor::NormalCursor;
    juce::String tip;
    if (loopActive && overLoopBar)
    {
        const double p = xToFileFraction (x);
        if (isNearLoopEdge (x, loopStart) || isNearLoopEdge (x, loopEnd))
        {
            hoverCursor = juce::MouseCursor::LeftRightResizeCursor;
            tip = isNearLoopEdge (x, loopStart) ? TRANS ("Loop start handle") : TRANS ("Loop end handle");
        }
        else if (! DetailRoll::isWholeFileRegion (loopStart, loopEnd) && loopStart < p && p < loopEnd)
        {
            hoverCursor = juce::MouseCursor::DraggingHandCursor;
            tip = TRANS ("Move loop region");
        }
        else
        {
            tip = TRANS ("Drag to create a loop region");
        }
    }
    setMouseCursor (hoverCursor);
    setTooltip (tip);
}

//==============================================================================
void DetailPianoRollOverlay::mouseMove (const juce::MouseEvent& e)
{
    getLoopHandleTooltip (e.x, getLayout().rulerTime().contains (e.getPosition()));
}

void DetailPianoRollOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Ruler presses may move the region but do not seek, so a plain click there leaves both region
    // and position as they were.
    if (getLayout().rulerTime().contains (e.getPosition()))
        beginLoopDrag (e.x, e.mods, true, true);
}

void DetailPianoRollOverlay::mouseDrag (const juce::MouseEvent& e)
{
    // The ruler is not tested again, so a gesture continues when the pointer leaves it.
    dragLoop (e.x, e.mods);
}

void DetailPianoRollOverlay::mouseUp (const juce::MouseEvent&)
{
    endLoopDrag();
}

void DetailPianoRollOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (getLayout().rulerTime().contains (e.getPosition()))
        clearLoopByDoubleClick();
}

//==============================================================================
void DetailPianoRollOverlay::paintLoopRegion (juce::Graphics& g)
{
    const auto layout = getLayout();
    const auto area = layout.rollTime();
    // A whole-file region gets no tint or edge lines in the roll, although paintRuler still draws
    // its bar.
    if (! loopActive || layout.rulerTime().isEmpty() || area.isEmpty() || DetailRoll::isWholeFileRegion (loopStart, loopEnd))
        return;

    const double length = getLengthBeats();
    const double a = length * loopStart;
    const double b = length * loopEnd;
    if (b < viewStartBeats || a > viewStartBeats + viewLengthBeats)
        return;

    const int xs = area.getX() + DetailRoll::beatToX (a, length, viewStartBeats, viewLengthBeats, area.getWidth());
    const int xe = area.getX() + DetailRoll::beatToX (b, length, viewStartBeats, viewLengthBeats, area.getWidth());
    // The tint is cut to the visible area, while the edge lines below use the uncut positions.
    const int left = std::max (area.getX(), xs);
    const int right = std::min (area.getRight(), xe);
    const int width = right - left;
    // From 20 px up, the tint fades from both edges to almost nothing in the middle; narrower
    // regions get a flat colour.
    if (width >= 20)
    {
        const juce::Colour orange (0xffff8c00);
        juce::ColourGradient fill (orange.withAlpha ((juce::uint8) 0x47), (float) left, 0.0f,
                                   orange.withAlpha ((juce::uint8) 0x47), (float) right, 0.0f, false);
        fill.addColour (0.15, orange.withAlpha ((juce::uint8) 0x08));
        fill.addColour (0.5, orange.withAlpha ((juce::uint8) 0x03));
        fill.addColour (0.85, orange.withAlpha ((juce::uint8) 0x08));
        g.setGradientFill (fill);
        g.fillRect (left, area.getY(), width, area.getHeight());
    }
    else if (width > 0)
    {
        g.setColour (juce::Colour (0x26ff8c00));
        g.fillRect (left, area.getY(), width, area.getHeight());
    }

    g.setColour (juce::Colour (0x6bff8c00));
    const int top = layout.ruler.getY();
    const int bottom = layout.velocityLane.getBottom();
    // An edge line is drawn only if that edge lies in view, so a region that continues off screen
    // shows no false boundary.
    if (a >= viewStartBeats)
        g.fillRect (xs, top, 1, bottom - top);
    if (b <= viewStartBeats + viewLengthBeats)
        g.fillRect (xe, top, 1, bottom - top);
}
