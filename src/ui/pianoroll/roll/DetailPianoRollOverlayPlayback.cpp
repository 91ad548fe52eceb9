// Playback display of the detail roll: the playhead with page-follow, the
// play button and its pending ring, the shared 33 ms timer, the velocity lane
// and the first vertical scroll to the notes once the canvas has its size.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "foundation/CorvaneLog.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollViewport.h"

#include <algorithm>
#include <cmath>

// Keeps the playback display current: each playhead update stores position and length, turns the
// page if needed, then refreshes button, tempo label and the two strips the line left and entered.
// The pending ring and the fading toast share one timer, which runs while either needs it and
// stops itself afterwards. The velocity lane is painted from the pattern's notes within the
// visible beat range. The first scroll to the notes is put off to a later message and stays
// pending until canvas and viewport have a size.
void DetailPianoRollOverlay::setPlayhead (float fraction, double lengthBeats)
{
    // Changes components and requests repaints, so it must run on the message thread.
    JUCE_ASSERT_MESSAGE_THREAD
    const double lengthBefore = getLengthBeats();
    const double oldFraction = playheadFraction;

    // All negative input becomes -1, the mark for a hidden playhead; values above 1 are held at
    // the file end.
    playheadFraction = fraction < 0.0f ? -1.0f : std::min (fraction, 1.0f);
    playheadVisible = playheadFraction >= 0.0f;
    // Written as a negated comparison so that NaN also falls back to the override length.
    if (! (lengthBeats > 0.0) || ! std::isfinite (lengthBeats))
        lengthBeats = lengthBeatsOverride;
    if (playheadVisible)
    {
        // These fields are left alone when the playhead hides, so the position label keeps the
        // last known place after a stop.
        lastPlayheadFraction = playheadFraction;
        playheadBeats = playheadFraction * (lengthBeats > 0.0 ? lengthBeats : getLengthBeats());
        playheadKnown = true;
    }
    playbackLengthBeats = std::max (lengthBeats, 0.0);

    const double length = getLengthBeats();
    // The view is refitted just when the effective length has changed, so ordinary playhead
    // updates do not undo the user's zoom.
    if (std::abs (length - lengthBefore) > 1.0e-6)
        fitTimeRange();

    if (playheadVisible && viewLengthBeats < length - 1.0e-6)
    {
        const double beat = length * playheadFraction;
        // Pages are counted from beat 0, not from the current scroll position. With 16 beats
        // visible, beat 37 gives floor(2.31) * 16, so the view starts at beat 32.
        if (beat < viewStartBeats || beat >= viewStartBeats + viewLengthBeats)
            setVisibleRange (std::floor (beat / viewLengthBeats) * viewLengthBeats, viewLengthBeats);
    }

    if (canvas != nullptr)
        canvas->setLengthOverride (playbackLengthBeats);
    updatePlayButton();
    updateTempoLabel();
    // The old strip must be repainted as well, or the previous line would stay on screen.
    repaintPlayheadStrip (oldFraction);
    repaintPlayheadStrip (playheadFraction);
}

void DetailPianoRollOverlay::repaintPlayheadStrip (double fraction)
{
    const auto layout = getLayout();
    const auto area = layout.rollTime();
    if (fraction < 0.0 || area.isEmpty())
        return;
    const double length = getLengthBeats();
    const int x = area.getX() + DetailRoll::beatToX (length * fraction, length, viewStartBeats, viewLengthBeats, area.getWidth());
    // Limits the repaint to 8 px either side of the line, from the ruler down to the end of the
    // velocity lane, instead of the whole overlay.
    repaint (x - 8, layout.ruler.getY(), 16, layout.velocityLane.getBottom() - layout.ruler.getY());
}

void DetailPianoRollOverlay::setPlaybackPending (bool pending)
{
    // Repeated calls with the same state must not restart the ring animation.
    if (pending == playbackPending)
        return;
    playbackPending = pending;
    pendingPhase = 0.0f;
    updatePlayButton();
    updateTimerState();
    // Needed when pending ends too, to erase the last ring.
    repaintPlayButtonHalo();
}

void DetailPianoRollOverlay::updatePlayButton()
{
    // While playback is pending the button keeps showing Play, even if a playhead is visible.
    const bool stop = playheadVisible && ! playbackPending;
    // Runs on each playhead update, so an unchanged button is left alone.
    if (stop == playButtonShowsStop)
        return;
    playButtonShowsStop = stop;
    playButton.setText (stop ? TRANS ("Stop") : TRANS ("Play"));
    playButton.setTooltip (stop ? TRANS ("Stop") : TRANS ("Play"));
    playButton.setIconKind (stop ? DetailRoll::stopIcon : DetailRoll::playIcon);
    playButton.setActive (stop);
}

void DetailPianoRollOverlay::repaintPlayButtonHalo()
{
    // The ring reaches 10 px outside the button plus half of its 2 px stroke, so a 12 px margin
    // covers it.
    const auto halo = playButton.getBounds().expanded (12);
    repaint (halo.withSize (std::max (halo.getWidth(), 0), std::max (halo.getHeight(), 0)));
}

void DetailPianoRollOverlay::updateTimerState()
{
    const bool wanted = playbackPending || (toastAlpha > 0.0f && toastText.isNotEmpty());
    // A running timer is not started again, since that would reset its interval and delay the next
    // tick.
    if (wanted && ! isTimerRunning())
        startTimer (33);
    else if (! wanted)
        stopTimer();
}

void DetailPianoRollOverlay::timerCallback()
{
    if (toastAlpha > 0.0f)
    {
        // Losing 0.075 per tick, a toast is gone after 14 ticks, a little under half a second.
        toastAlpha = std::max (toastAlpha - 0.075f, 0.0f);
        if (toastAlpha <= 0.0f)
            toastText.clear();
        repaint();
    }
    if (playbackPending)
    {
        // One ring cycle takes about 33 ticks, roughly 1.1 seconds; subtracting 1 keeps the
        // remainder.
        pendingPhase += 1.0f / 33.0f;
        if (pendingPhase >= 1.0f)
            pendingPhase -= 1.0f;
        repaintPlayButtonHalo();
    }
    // Stops the timer from within its own callback once toast and ring are both finished.
    updateTimerState();
}

//==============================================================================
void DetailPianoRollOverlay::paintVelocityLane (juce::Graphics& g, const DetailRollLayout& layout)
{
    const auto lane = layout.velocityLane;
    if (lane.getWidth() <= 0 || lane.getHeight() <= 0)
        return;

    g.setColour (juce::Colour (0xff141414));
    g.fillRect (lane);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.fillRect (lane.getX(), lane.getY(), lane.getWidth(), 1);
    const auto labels = layout.velocityLabels();
    g.fillRect (labels.getRight() - 1, lane.getY(), 1, lane.getHeight());

    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText (TRANS ("Velocity"), labels.getX() + 3, labels.getY(), labels.getWidth() < 7 ? 0 : labels.getWidth() - 6,
                labels.getHeight(), juce::Justification::centred, false);

    const auto bars = layout.velocityTime();
    const double length = getLengthBeats();
    // The negated comparisons also reject NaN, and a positive view length is required for the
    // division below.
    if (pattern.notes.empty() || bars.getWidth() <= 0 || bars.getHeight() <= 0 || ! (length > 0.0) || ! (viewLengthBeats > 0.0))
        return;

    const int w = bars.getWidth();
    struct Bucket { float velocity = 0.0f; int count = 0; };
    // One bucket for each pixel column, so the number of bars drawn is limited by the width, not
    // by the number of notes.
    std::vector<Bucket> buckets ((size_t) w);
    for (const auto& note : pattern.notes)
    {
        const double s = note.startBeat;
        // Notes count by their start, so one that began before the view and still sounds has no
        // bar.
        if (s < viewStartBeats || s >= viewStartBeats + viewLengthBeats)
            continue;
        // With 16 beats over 800 px, a note 4 beats into the view lands in column 200.
        const int index = std::clamp ((int) ((s - viewStartBeats) / viewLengthBeats * w), 0, w - 1);
        auto& bucket = buckets[(size_t) index];
        // Notes sharing a column show the loudest velocity; the count merely widens the bar.
        bucket.velocity = std::max (bucket.velocity, std::clamp ((float) note.velocity / 127.0f, 0.0f, 1.0f));
        ++bucket.count;
    }

    const int laneHeight = lane.getHeight();
    for (int i = 0; i < w; ++i)
    {
        const auto& bucket = buckets[(size_t) i];
        if (bucket.count == 0)
            continue;
        const float v = bucket.velocity;
        // Leaves 3 px free above and below. In a 46 px lane, velocity 64 gives 40 * 0.504, so 20
        // px; velocity 0 still shows as 1 px.
        const int height = std::max (1, juce::roundToInt ((laneHeight - 6) * v));
        const auto alpha = (juce::uint8) juce::roundToInt (std::clamp (v * 0.55f + 0.25f, 0.0f, 1.0f) * 255.0f);
        g.setColour (juce::Colour (0xffff8c00).withAlpha (alpha));
        g.fillRoundedRectangle ((float) (bars.getX() + i), (float) (bars.getY() + laneHeight - height - 3),
                                bucket.count > 1 ? 2.0f : 1.0f, (float) height, 1.5f);
    }
}

//==============================================================================
juce::String DetailPianoRollOverlay::initialScrollFields() const
{
    const auto area = viewport != nullptr ? viewport->getBounds() : juce::Rectangle<int>();
    return juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + " canvasH="
         + juce::String (canvas != nullptr ? canvas->getHeight() : 0) + " empty=" + (pattern.notes.empty() ? "1" : "0")
         + " min=" + juce::String (pattern.lowestNote) + " max=" + juce::String (pattern.highestNote)
         + " pending=" + (initialScrollPending ? "1" : "0");
}

void DetailPianoRollOverlay::scheduleInitialScroll()
{
    if (! initialScrollPending)
        return;
    CorvaneLog::log ("[DetailRoll] initialScroll schedule bounds=" + initialScrollFields());
    // The overlay may be deleted before the message is delivered, so the lambda holds a safe
    // pointer and its own copy of the destroyed flag and tests both.
    juce::MessageManager::callAsync ([overlay = juce::Component::SafePointer<DetailPianoRollOverlay> (this), flag = destroyedFlag] {
        if (flag->load() || overlay == nullptr)
            return;
        overlay->applyInitialScroll();
    });
}

void DetailPianoRollOverlay::applyInitialScroll()
{
    // This and the following early returns leave initialScrollPending as it is, so a later call
    // can try again.
    if (! initialScrollPending || canvas == nullptr)
    {
        CorvaneLog::log ("[DetailRoll] initialScroll skip pendingOrCanvas bounds=" + initialScrollFields());
        return;
    }
    const auto area = viewport->getBounds();
    if (area.getWidth() < 1 || area.getHeight() < 1)
    {
        CorvaneLog::log ("[DetailRoll] initialScroll skip emptyBounds bounds=" + initialScrollFields());
        return;
    }
    if (! (canvas->getHeight() / 128.0 > 0.0))
    {
        CorvaneLog::log ("[DetailRoll] initialScroll skip laneHeight bounds=" + initialScrollFields());
        return;
    }
    centreViewOnNotes();
    CorvaneLog::log ("[DetailRoll] initialScroll applied bounds=" + initialScrollFields());
    // Cleared after the view has been centred, which makes the initial scroll happen once for each
    // time it is requested.
    initialScrollPending = false;
    repaint();
}
