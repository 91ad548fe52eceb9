/*
 * Keeps the state behind the detail view of one note pattern (notes, transposition, loop, length,
 * tempo) and passes changes on to the canvas, labels and buttons. showPattern() starts over with
 * another pattern and resets view and playback, while updatePattern() swaps the notes and leaves
 * the view alone unless the length changes. Several setters return early on unchanged values, so
 * frequent calls cost little. Changes to the notes or loop also request a new drag file, which a
 * one-thread pool renders in the background.
 */
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/DragOut.h"
#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollViewport.h"
#include "ui/pianoroll/roll/ZoomCluster.h"

#include <algorithm>
#include <cmath>
#include <thread>

// title is computed from sourcePath, because path has been moved from by then. Members initialise
// in declaration order, so sourcePath must stay declared before title.
DetailPianoRollOverlay::DetailPianoRollOverlay (NotePattern&& newPattern, juce::String&& path, juce::String&& newTitle)
    : pattern (std::move (newPattern)),
      sourcePath (std::move (path)),
      title (titleOrStem (newTitle, sourcePath)),
      keyShiftText (TRANS ("Key Shift")),
      dragFilePool (std::make_unique<juce::ThreadPool> (1)),
      destroyedFlag (std::make_shared<std::atomic<bool>> (false)),
      dragFileWriter (prepareDetailRollDragFile)
{
    visiblePitchSpan = defaultPitchSpan();
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setLookAndFeel (&lookAndFeel);

    createChildren();

    updatePlayButton();
    updateTransposeTooltips();
    updateTempoLabel();
    updateStatsLabels();
}

// Can block the message thread for up to two seconds while a running render is asked to stop. The
// flag is shared, so it outlives this object for whoever still holds it.
DetailPianoRollOverlay::~DetailPianoRollOverlay()
{
    destroyedFlag->store (true);

    // A render that outlives the wait finishes on its own: the pool is handed
    // to a thread that deletes it once the job is done, and the job's posted
    // result meets the raised flag.
    dragFilePool->removeAllJobs (true, 2000);
    if (dragFilePool->getNumJobs() > 0)
    {
        // release() is essential: if the member still owned the pool, its destructor would wait
        // for the job here once more.
        std::thread ([pool = dragFilePool.release()] {
            while (pool->getNumJobs() > 0)
                juce::Thread::sleep (10);
            delete pool;
        }).detach();
    }

    stopTimer();
    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);
    // The component must not keep pointing at lookAndFeel, a member that is destroyed before the
    // Component base.
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::String DetailPianoRollOverlay::titleOrStem (const juce::String& givenTitle, const juce::String& path)
{
    if (givenTitle.isNotEmpty())
        return givenTitle;
    // Linux paths: the name is what follows the last '/'; a dot inside a
    // folder name is not an extension.
    const auto name = path.substring (path.lastIndexOfChar ('/') + 1);
    // With dot > 0 a leading dot is no extension: "/a/b.c/song.v2.mid" gives "song.v2", and ".mid"
    // stays ".mid". A path without '/' is used whole, as lastIndexOfChar() returns -1.
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

double DetailPianoRollOverlay::defaultPitchSpanOf (const NotePattern& p)
{
    if (p.notes.empty() || p.highestNote < p.lowestNote)
        return 28.0;
    // The range counts both end notes plus four spare rows: 60 to 72 gives 17. A single note would
    // give 5 and is raised to 12.
    return std::clamp ((double) (p.highestNote - p.lowestNote + 5), 12.0, 128.0);
}

// Exact and order-sensitive: the same notes in another order count as a change. The sizes are
// compared first, which keeps the index into b valid in the loop.
bool DetailPianoRollOverlay::samePattern (const NotePattern& a, const NotePattern& b)
{
    if (a.lowestNote != b.lowestNote || a.highestNote != b.highestNote || a.lengthBeats != b.lengthBeats
        || a.contentEndBeats != b.contentEndBeats || a.beatsPerBar != b.beatsPerBar || a.notes.size() != b.notes.size())
        return false;
    for (size_t i = 0; i < a.notes.size(); ++i)
    {
        const auto& x = a.notes[i];
        const auto& y = b.notes[i];
        if (x.startBeat != y.startBeat || x.lengthBeats != y.lengthBeats || x.noteNumber != y.noteNumber
            || x.velocity != y.velocity || x.track != y.track)
            return false;
    }
    return true;
}

double DetailPianoRollOverlay::patternLengthBeats() const
{
    return DetailRoll::roundedPatternLength (pattern, 16.0);
}

// The first positive source wins: the explicit override, then the playback length, then the
// pattern's own length. Zero means "not set".
double DetailPianoRollOverlay::getLengthBeats() const
{
    if (lengthBeatsOverride > 0.0)
        return lengthBeatsOverride;
    if (playbackLengthBeats > 0.0)
        return playbackLengthBeats;
    return patternLengthBeats();
}

int DetailPianoRollOverlay::displayOffset() const
{
    if (patternShowsLibraryTranspose && libraryMode())
        return 0;
    // The pattern already contains baselineTranspose, so only the difference is added: octave +1
    // and semitone -2 give 10 with baseline 0, but 0 with baseline 10.
    return octaveShift * 12 + semitoneShift - baselineTranspose;
}

void DetailPianoRollOverlay::setDragOut (DragOut& target)
{
    // Only the address is kept, so the target must live as long as the overlay may use it.
    dragOut = &target;
}

//==============================================================================
void DetailPianoRollOverlay::showPattern (NotePattern&& newPattern, juce::String path, juce::String newTitle,
                                          juce::int64 libraryId, bool patternIncludesLibraryTranspose)
{
    JUCE_ASSERT_MESSAGE_THREAD
    pattern = std::move (newPattern);
    std::swap (sourcePath, path);
    title = titleOrStem (newTitle, sourcePath);
    libraryFileId = libraryId;

    viewStartBeats = 0.0;
    playheadVisible = false;
    playbackPending = false;
    pendingPhase = 0.0f;
    playButtonShowsStop = true;
    playheadFraction = -1.0f;
    // A length left from the previous pattern would win over the new pattern's own in
    // getLengthBeats().
    playbackLengthBeats = 0.0;
    lastPlayheadFraction = 0.0;
    playheadBeats = 0.0;
    playheadKnown = false;
    // A drag still in progress ends here; otherwise setLoopRegion() would go on ignoring its
    // callers.
    loopDragMode = 0;
    loopCreated = false;

    // Has to come before displayOffset() is read for the canvas below, or the new notes would be
    // drawn with the old transposition.
    resetTranspose (patternIncludesLibraryTranspose);
    toastText.clear();
    toastAlpha = 0.0f;
    stopTimer();

    initialScrollPending = true;
    visiblePitchSpan = defaultPitchSpan();
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setTooltip (sourcePath);

    if (canvas != nullptr)
    {
        canvas->setPattern (pattern);
        canvas->setLengthOverride (0.0);
        fitTimeRange();
        canvas->setTransposeSemitones (displayOffset());
    }

    updatePlayButton();
    updateTempoLabel();
    updateTransposeTooltips();
    updateStatsLabels();
    updateCanvasSize (false);
    if (isShowing())
        scheduleInitialScroll();
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
    // Cleared before the request, so a file prepared for the previous pattern no longer counts as
    // current.
    preparedValid = false;
    requestDragFilePreparation();
}

void DetailPianoRollOverlay::updatePattern (NotePattern&& newPattern)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const double before = getLengthBeats();
    pattern = std::move (newPattern);
    if (canvas != nullptr)
        canvas->setPattern (pattern);
    // An override or playback length hides a change in the pattern's own length, and the user's
    // zoom then stays as it is.
    if (std::abs (getLengthBeats() - before) > 1.0e-6)
        fitTimeRange();
    updateStatsLabels();
    repaint();
    preparedValid = false;
    requestDragFilePreparation();
}

void DetailPianoRollOverlay::setPatternIfChanged (NotePattern&& newPattern, int baselineSemitones)
{
    // The baseline is compared too, because equal notes with another baseline can need another
    // displayOffset().
    if (baselineSemitones == baselineTranspose && samePattern (newPattern, pattern))
        return;
    baselineTranspose = baselineSemitones;
    updateTransposeTooltips();
    updatePattern (std::move (newPattern));
}

void DetailPianoRollOverlay::setLoopRegion (double start, double end, bool active)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (loopDragMode != 0)
        return;
    // Both ends are fractions from 0 to 1. An end before the start collapses to it: 0.6 and 0.4
    // become an empty region at 0.6.
    start = std::clamp (start, 0.0, 1.0);
    end = end < start ? start : std::min (end, 1.0);
    // The button's state is part of the test, so a repeat of the stored values still corrects a
    // button that is out of step.
    if (start == loopStart && end == loopEnd && active == loopActive && loopFitButton.isEnabled() == active)
        return;
    loopStart = start;
    loopEnd = end;
    loopActive = active;
    loopFitButton.setEnabled (active);
    updateStatsLabels();
    repaint();
    requestDragFilePreparation();
}

void DetailPianoRollOverlay::setTempoBpm (double bpm)
{
    bpm = std::max (bpm, 0.0);
    // Compared with the stored tempo, not the last one received, so slow drift gets through: after
    // 120, 120.006 is ignored but 120.012 is taken.
    if (std::abs (bpm - tempoBpm) < 0.01)
        return;
    tempoBpm = bpm;
    updateTempoLabel();
}

void DetailPianoRollOverlay::setKeyShiftLabel (bool enabled, const juce::String& targetName)
{
    const auto text = enabled ? TRANS ("Key Shift: ") + targetName : TRANS ("Key Shift");
    // Only a repeated "off" is skipped; an enabled call always sets the chip and lays out again.
    if (! enabled && text == keyShiftText && keyShiftEnabled == enabled)
        return;
    keyShiftEnabled = enabled;
    keyShiftText = text;
    keyShiftButton.setState (enabled, text);
    resized();
    repaint();
}

void DetailPianoRollOverlay::setLengthBeats (double beats)
{
    const double before = getLengthBeats();
    // Negative, infinite and NaN lengths all become 0, which removes the override and lets
    // getLengthBeats() fall back.
    lengthBeatsOverride = std::isfinite (beats) ? std::max (beats, 0.0) : 0.0;
    if (canvas != nullptr)
        canvas->setLengthOverride (lengthBeatsOverride);
    if (std::abs (getLengthBeats() - before) > 1.0e-6)
        fitTimeRange();
    repaint();
}

void DetailPianoRollOverlay::setPictureAndSoundDiffer (bool differ)
{
    if (differ == pictureSoundDiffer)
        return;
    pictureSoundDiffer = differ;
    updateStatsLabels();
}

void DetailPianoRollOverlay::setTransposeControlsVisible (bool visible)
{
    if (visible == transposeControlsVisible)
        return;
    transposeControlsVisible = visible;
    for (juce::Component* c : { (juce::Component*) &octaveLabel, (juce::Component*) &semitoneLabel,
                                (juce::Component*) &octaveDownButton, (juce::Component*) &octaveUpButton,
                                (juce::Component*) &semitoneDownButton, (juce::Component*) &semitoneUpButton,
                                (juce::Component*) &keyShiftButton })
        c->setVisible (visible);
    resized();
}

void DetailPianoRollOverlay::setPatternShowsLibraryTranspose (bool shows)
{
    if (shows == patternShowsLibraryTranspose)
        return;
    patternShowsLibraryTranspose = shows;
    updateTransposeTooltips();
    // In library mode the flag switches displayOffset() between 0 and the set transposition, so
    // the notes can jump by an octave or more and the view has to follow.
    centreViewOnNotes();
}

// Has no early return, so a call with the current value still sets the button and its tooltip.
void DetailPianoRollOverlay::setZoomGroupVisible (bool visible)
{
    zoomGroupVisible = visible;
    if (zoomCluster != nullptr)
        zoomCluster->setVisible (visible);
    zoomGroupButton.setActive (visible);
    zoomGroupButton.setTooltip (visible ? TRANS ("Hide the zoom buttons") : TRANS ("Show the zoom buttons"));
    repaint();
}

//==============================================================================
juce::String DetailPianoRollOverlay::getStatsText() const
{
    return statsLabel.getText();
}

juce::String DetailPianoRollOverlay::getPositionText() const
{
    return positionLabel.getText();
}

DetailRollLayout DetailPianoRollOverlay::getLayout() const
{
    // Computed afresh from the current size on each call, so it cannot be stale after a resize.
    return computeDetailRollLayout (getWidth(), getHeight(), keyboardColumnWidth());
}
