// The two view axes of the detail roll: the visible beat range (set on the
// canvas, never scrolled by the viewport) and the pitch span (rows per roll
// height, scrolled by the viewport); their buttons, the wheel and panning.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollViewport.h"
#include "ui/pianoroll/roll/ZoomCluster.h"

#include <algorithm>
#include <cmath>

// Stores the view that every zoom, wheel and pan path ends up with. The length is limited first
// because the largest legal start depends on it, and a range past the end is shifted back, not
// shortened. In a 64 beat file, start 60 with length 16 becomes start 48, length 16.
void DetailPianoRollOverlay::setVisibleRange (double startBeats, double lengthBeats)
{
    const double limit = std::max (getLengthBeats(), 1.0);
    lengthBeats = std::clamp (lengthBeats, 1.0, limit);
    startBeats = startBeats < 0.0 ? 0.0 : std::min (startBeats, limit - lengthBeats);
    viewStartBeats = startBeats;
    viewLengthBeats = lengthBeats;
    if (canvas != nullptr)
        canvas->setTimeView (viewStartBeats, viewLengthBeats);
    clearHoverTooltips();
    updateZoomButtons();
    repaint();
}

// Sets the fields directly and neither repaints nor clears the tooltips of the overlay itself;
// showWholeFile adds both.
void DetailPianoRollOverlay::fitTimeRange()
{
    viewStartBeats = 0.0;
    viewLengthBeats = std::max (getLengthBeats(), 1.0);
    if (canvas != nullptr)
        canvas->setTimeView (viewStartBeats, viewLengthBeats);
    // Every refit (a new file, a new length) changes which zoom steps remain.
    updateZoomButtons();
}

// A factor below 1 zooms in around the middle of the view. From start 8, length 16, a factor of
// 0.5 gives length 8 and start 8 + 8 - 4 = 12. Near the file's ends setVisibleRange moves the
// start, so the middle may shift.
void DetailPianoRollOverlay::zoomTimeBy (double factor)
{
    const double length = std::clamp (viewLengthBeats * factor, 1.0, std::max (getLengthBeats(), 1.0));
    setVisibleRange (viewStartBeats + viewLengthBeats / 2.0 - length / 2.0, length);
}

void DetailPianoRollOverlay::applyPitchSpan (double span)
{
    if (canvas == nullptr)
        return;
    visiblePitchSpan = span;
    updateZoomButtons();
    // The canvas has to be resized before centring, because centreViewOnNotes derives the row
    // height from the canvas height. The old scroll offset is not kept since centring replaces it.
    updateCanvasSize (false);
    centreViewOnNotes();
    repaint();
}

// The limits match those in updateZoomButtons, so a button goes grey exactly when another step
// would change nothing: a span of 14 steps to 12, then pitchIn is disabled.
void DetailPianoRollOverlay::zoomPitchIn() { applyPitchSpan (std::clamp (visiblePitchSpan - 4.0, 12.0, 128.0)); }
void DetailPianoRollOverlay::zoomPitchOut() { applyPitchSpan (std::clamp (visiblePitchSpan + 4.0, 12.0, 128.0)); }
void DetailPianoRollOverlay::fitPitchRange() { applyPitchSpan (defaultPitchSpan()); }

void DetailPianoRollOverlay::showWholeFile()
{
    fitTimeRange();
    updateZoomButtons();
    clearHoverTooltips();
    repaint();
}

void DetailPianoRollOverlay::fitLoopToWindow()
{
    if (! loopActive)
        return;
    const double length = getLengthBeats();
    // The loop ends are fractions of the file: 0.25 to 0.5 of 64 beats shows 16 beats from beat
    // 16. A loop shorter than one beat is still shown one beat wide.
    setVisibleRange (length * loopStart, std::max ((loopEnd - loopStart) * length, 1.0));
    clearHoverTooltips();
}

void DetailPianoRollOverlay::updateZoomButtons()
{
    if (zoomCluster == nullptr)
        return;
    const double limit = std::max (getLengthBeats(), 1.0);
    zoomCluster->button (ZoomCluster::pitchIn).setEnabled (visiblePitchSpan > 12.0);
    zoomCluster->button (ZoomCluster::pitchOut).setEnabled (visiblePitchSpan < 128.0);
    // The small tolerance stops rounding in the zoom arithmetic from leaving a button enabled at
    // its limit.
    zoomCluster->button (ZoomCluster::timeOut).setEnabled (viewLengthBeats < limit - 1.0e-6);
    zoomCluster->button (ZoomCluster::timeIn).setEnabled (viewLengthBeats > 1.0 + 1.0e-6);
}

void DetailPianoRollOverlay::updateCanvasSize (bool keepScroll)
{
    const auto area = getLayout().roll;
    if (canvas == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const int h = area.getHeight();
    // Read before setBounds below, as resizing the viewed component can change the scroll
    // position.
    const int remembered = keepScroll ? viewport->getViewPositionY() : 0;

    // Rows never go below 6 px, so a large span may not fit: 400 px over 128 rows would be 3.125
    // px, but becomes 6 px and a 768 px canvas that scrolls.
    const double r = std::max (h / visiblePitchSpan, 6.0);
    const int canvasHeight = std::max (juce::roundToInt (r * 128.0), h);
    canvas->setRowHeight (r);
    canvas->setKeyColumnWidth (std::max (keyboardColumnWidth(), 24));
    canvas->setBounds (canvas->getX(), canvas->getY(), std::max (area.getWidth() - 12, 1), canvasHeight);
    canvas->setTimeView (viewStartBeats, viewLengthBeats);

    if (keepScroll)
        viewport->setViewPosition (0, std::clamp (remembered, 0, std::max (canvasHeight - h, 0)));
}

void DetailPianoRollOverlay::centreViewOnNotes()
{
    const auto area = getLayout().roll;
    if (canvas == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const double r = canvas->getHeight() / 128.0;
    if (! (r > 0.0))
        return;

    // Without notes the view centres on pitch 60, the middle of this range.
    int low = 48;
    int high = 72;
    if (! pattern.notes.empty() && pattern.highestNote >= pattern.lowestNote)
    {
        const int t = canvas->getTransposeSemitones();
        low = std::clamp (pattern.lowestNote + t, 0, 127);
        high = std::clamp (pattern.highestNote + t, 0, 127);
    }
    const int h = area.getHeight();
    const int v = std::max ((int) std::ceil (h / r), 1);
    // Pitches count up from the bottom while y counts down from the top, hence the inversion in y.
    // With 10 px rows and 480 px of height, 48 rows fit; the range 48 to 72 gives 60 - 23.5,
    // rounded to 37, and y = (128 - 37 - 48) * 10 = 430.
    const int bottom = std::clamp ((int) std::round ((low + high) / 2.0 - (v - 1) / 2.0), 0, std::max (128 - v, 0));
    const int y = std::clamp ((int) std::round ((128 - bottom - v) * r), 0, std::max (canvas->getHeight() - h, 0));
    viewport->setViewPosition (0, y);
}

// Returns true when the wheel was consumed. A plain wheel returns false, so mouseWheelMove hands
// it to the base class.
bool DetailPianoRollOverlay::handleWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    double delta = std::abs (wheel.deltaY) > 1.0e-4f ? wheel.deltaY : wheel.deltaX;
    if (std::abs (delta) <= 1.0e-4)
        return false;

    if (e.mods.isCommandDown())
    {
        const auto area = getLayout().rollTime();
        if (area.getWidth() <= 0)
            return true;
        const auto position = e.getEventRelativeTo (this).position;
        const double f = (position.x - area.getX()) / (double) area.getWidth();
        const double beat = f < 0.0 ? viewStartBeats : viewStartBeats + viewLengthBeats * std::min (f, 1.0);
        const double length = getLengthBeats();
        // Keeps the beat under the pointer in place. A delta of 0.25 divides the length by 1.2, so
        // 24 beats become 20; with the pointer halfway across a view starting at 8, beat 20 stays
        // put and the new start is 10.
        const double newLength = std::clamp (viewLengthBeats * std::pow (1.2, -4.0 * delta), std::min (length, 1.0), std::max (length, std::min (length, 1.0)));
        setVisibleRange (beat - newLength * std::clamp (f, 0.0, 1.0), newLength);
        clearHoverTooltips();
        return true;
    }
    if (e.mods.isShiftDown())
    {
        setVisibleRange (viewStartBeats + delta * viewLengthBeats * 0.15, viewLengthBeats);
        clearHoverTooltips();
        return true;
    }
    return false;
}

void DetailPianoRollOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! handleWheel (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}

void DetailPianoRollOverlay::clearHoverTooltips()
{
    setTooltip ({});
    if (canvas != nullptr)
        canvas->clearHover();
}

// Must run before panBy, which takes the whole offset since this moment and not the step since the
// last event. Dragging past an edge and back therefore returns to the same place.
void DetailPianoRollOverlay::beginPan()
{
    panStartViewStart = viewStartBeats;
    panStartScrollY = viewport->getViewPositionY();
}

void DetailPianoRollOverlay::panBy (juce::Point<int> delta)
{
    const int width = getLayout().rollTime().getWidth();
    // The content follows the pointer: with 16 beats over 800 px, dragging 100 px right moves the
    // view 2 beats earlier.
    if (width > 0)
        setVisibleRange (panStartViewStart - viewLengthBeats / width * delta.x, viewLengthBeats);
    const int maxY = std::max (canvas->getHeight() - viewport->getHeight(), 0);
    viewport->setViewPosition (0, std::clamp (panStartScrollY - delta.y, 0, maxY));
}
