// Transposition (temporary, or saved in the library through the browser) and
// the roll's two text lines: position and tempo, and the statistics.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include "ui/pianoroll/roll/RollCanvas.h"
#include "ui/pianoroll/roll/RollTextFormats.h"

#include <algorithm>
#include <cmath>

// Turns button steps into a clamped octave and semitone shift, then brings toast, labels, canvas,
// scroll position and the prepared drag file into line with it. In library mode the change goes
// out through a callback and the shift is read back, so the library's value is what the overlay
// shows; otherwise the fields here hold it. The methods that follow a library change or reset the
// shift end in the same refresh, updateTransposeTooltips. The text methods build the statistics
// and position lines from the current pattern, loop and playhead fields.
void DetailPianoRollOverlay::transposeBy (int octaveDelta, int semitoneDelta)
{
    const int oldOctave = octaveShift;
    const int oldSemitone = semitoneShift;
    const int newOctave = std::clamp (octaveShift + octaveDelta, -4, 4);
    // Octaves and semitones are limited separately and do not carry over: one step up from +11
    // semitones stays at +11. A request that changes nothing returns before any toast or callback.
    const int newSemitone = std::clamp (semitoneShift + semitoneDelta, -11, 11);
    if (newOctave == oldOctave && newSemitone == oldSemitone)
        return;

    if (libraryMode())
    {
        // Passes the difference left after clamping, not the one requested.
        onLibraryTranspose (newOctave - oldOctave, newSemitone - oldSemitone);
        readLibraryTranspose();
    }
    else
    {
        octaveShift = newOctave;
        semitoneShift = newSemitone;
    }

    // The toast shows the size of this step, not the total shift: one octave up reads as +12.
    showTransposeToast ((newOctave - oldOctave) * 12 + (newSemitone - oldSemitone));
    updateTransposeTooltips();
    centreViewOnNotes();
    if (onTransposeChanged)
        onTransposeChanged (octaveShift);
    requestDragFilePreparation();
}

void DetailPianoRollOverlay::readLibraryTranspose()
{
    if (! libraryMode() || ! getLibraryTranspose)
        return;
    const auto [octave, semitone] = getLibraryTranspose (libraryFileId);
    // Stored values are brought into the range that the buttons can reach.
    octaveShift = std::clamp (octave, -4, 4);
    semitoneShift = std::clamp (semitone, -11, 11);
}

void DetailPianoRollOverlay::followLibraryTranspose()
{
    if (! libraryMode())
        return;
    // Takes over a changed library value without a toast, scrolling or callbacks.
    readLibraryTranspose();
    updateTransposeTooltips();
}

void DetailPianoRollOverlay::resetTranspose (bool patternIncludesLibraryTranspose)
{
    octaveShift = 0;
    semitoneShift = 0;
    // Outside library mode this returns at once and the shift stays at zero.
    readLibraryTranspose();
    // Records the shift already contained in the pattern, in semitones: octave +1 with semitone -2
    // gives 10. It is set before the refresh below, which hands displayOffset() to the canvas.
    baselineTranspose = patternIncludesLibraryTranspose && libraryMode() ? octaveShift * 12 + semitoneShift : 0;
    updateTransposeTooltips();
    centreViewOnNotes();
}

// Does more than its name says: it also updates the labels, the enabled state of the buttons and
// the canvas.
void DetailPianoRollOverlay::updateTransposeTooltips()
{
    octaveLabel.setText (DetailRoll::formatOctaveShift (octaveShift), juce::dontSendNotification);
    semitoneLabel.setText (DetailRoll::formatSemitoneShift (semitoneShift), juce::dontSendNotification);

    // Each button is disabled at its limit, the same -4 to 4 and -11 to 11 that transposeBy clamps
    // to.
    octaveDownButton.setEnabled (octaveShift >= -3);
    octaveUpButton.setEnabled (octaveShift < 4);
    semitoneDownButton.setEnabled (semitoneShift >= -10);
    semitoneUpButton.setEnabled (semitoneShift <= 10);

    if (libraryMode())
    {
        octaveDownButton.setTooltip (TRANS ("Transpose down by 1 octave (saved in the library)"));
        octaveUpButton.setTooltip (TRANS ("Transpose up by 1 octave (saved in the library)"));
        semitoneDownButton.setTooltip (TRANS ("Transpose down by 1 semitone (saved in the library)"));
        semitoneUpButton.setTooltip (TRANS ("Transpose up by 1 semitone (saved in the library)"));
    }
    else
    {
        octaveDownButton.setTooltip (TRANS ("Transpose down by 1 octave (temporary)"));
        octaveUpButton.setTooltip (TRANS ("Transpose up by 1 octave (temporary)"));
        semitoneDownButton.setTooltip (TRANS ("Transpose down by 1 semitone (temporary)"));
        semitoneUpButton.setTooltip (TRANS ("Transpose up by 1 semitone (temporary)"));
    }

    if (canvas != nullptr)
        canvas->setTransposeSemitones (displayOffset());
    repaint();
}

void DetailPianoRollOverlay::showTransposeToast (int semitones)
{
    const int size = std::abs (semitones);
    toastText = juce::String (semitones > 0 ? "+" : "-")
              + (size == 1 ? "1 " + TRANS ("semitone") : juce::String (size) + " " + TRANS ("semitones"));
    toastAlpha = 1.0f;
    // Text and alpha must be set first, because the timer starts only if both call for a toast.
    updateTimerState();
    repaint();
}

void DetailPianoRollOverlay::updateStatsLabels()
{
    // An explicit length takes precedence over the one derived from the pattern, and bar count and
    // loop range both use it.
    const double n = lengthBeatsOverride > 0.0 ? lengthBeatsOverride : patternLengthBeats();
    const double bpb = pattern.beatsPerBar;

    juce::StringArray items;
    items.add (TRANS ("{n} notes").replace ("{n}", juce::String ((int) pattern.notes.size())));
    items.add (TRANS ("Range") + " " + DetailRoll::formatPitchRange (pattern));
    items.add (TRANS ("Length") + " " + DetailRoll::formatBarCount (n, bpb));
    items.add (TRANS ("Loop") + " " + DetailRoll::formatLoopRange (loopStart, loopEnd, loopActive, n, bpb));
    if (pictureSoundDiffer)
        items.add (TRANS ("Picture and sound differ"));
    statsLabel.setText (items.joinIntoString ("  |  "), juce::dontSendNotification);
}

void DetailPianoRollOverlay::updateTempoLabel()
{
    // Skips the work while the label is not a child of this overlay.
    if (positionLabel.getParentComponent() != this)
        return;
    // The placeholder stays until a visible playhead has been reported once.
    const auto position = playheadKnown ? DetailRoll::formatBarBeat (playheadBeats, pattern.beatsPerBar) : juce::String ("--.--");
    // Without a known tempo the unit stands alone, with no number.
    const auto tempo = tempoBpm > 0.0 ? juce::String (tempoBpm, 1) + " BPM" : juce::String ("BPM");
    positionLabel.setText (position + " | " + tempo, juce::dontSendNotification);
}
