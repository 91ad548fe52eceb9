#pragma once

// The large piano roll of one MIDI file, opened by the browser over its whole
// window: a scrollable, zoomable roll with a bar ruler and a velocity lane,
// loop-region editing, temporary or library transposition, play and stop, a
// statistics line and a drag of the rendered file into a DAW.
//
// The overlay never changes the library, the audition or the settings: every
// such effect goes through a callback member, and the browser answers through
// the setters. An empty callback means the action is not offered. Message
// thread only; the drag file is prepared on the overlay's own one-thread pool.
//
// Public interface; the private part is the implementation's.

#include "analysis/read/NotePattern.h"
#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/pianoroll/roll/DetailButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class DragOut;

class DetailPianoRollOverlay : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    class RollCanvas;
    class RollViewport;
    class ZoomCluster;
    using IconButton = DetailRoll::IconButton;
    using DragButton = DetailRoll::DragButton;
    using KeyShiftButton = DetailRoll::KeyShiftButton;
    using ValueLabel = DetailRoll::ValueLabel;

    DetailPianoRollOverlay (NotePattern&& pattern, juce::String&& path, juce::String&& title);
    ~DetailPianoRollOverlay() override;

    //==============================================================================
    // Callbacks (assigned by the browser after construction).
    std::function<void()> onPlayStop;
    std::function<void (double fraction)> onSeek;
    std::function<void (double start, double end)> onLoopRegionChanged;
    std::function<void()> onLoopCleared;
    std::function<void (int octaveShift)> onTransposeChanged;
    std::function<void (int delta)> onNavigateFile;
    std::function<void()> onShowHelp;
    std::function<void (bool wantOn)> onKeyShiftToggled;
    std::function<void (bool)> onSnapChanged;
    std::function<void (bool)> onZoomGroupVisibilityChanged;
    std::function<double (double fraction)> snapLoopPosition;
    std::function<MidiDragExport::DragRenderSpec (juce::int64 libraryId, juce::String path, int octaveShift,
                                                  int semitoneShift)>
        makeDragRenderSpec;
    std::function<int()> getPreviewRevision;
    std::function<void (int octaveDelta, int semitoneDelta)> onLibraryTranspose;
    std::function<std::pair<int, int> (juce::int64 libraryId)> getLibraryTranspose;

    //==============================================================================
    // The file shown. libraryFileId <= 0: not a library file.
    juce::int64 libraryFileId = -1;
    bool fileOutsideLibrary = false; // the browser's own note

    //==============================================================================
    // Operations the browser calls.
    void showPattern (NotePattern&& pattern, juce::String path, juce::String title, juce::int64 libraryId,
                      bool patternIncludesLibraryTranspose);
    void updatePattern (NotePattern&& pattern);
    void setPatternIfChanged (NotePattern&& pattern, int baselineSemitones);
    void setLoopRegion (double start, double end, bool active);
    void setTempoBpm (double bpm);
    void setKeyShiftLabel (bool enabled, const juce::String& targetName);
    void setPlayhead (float fraction, double lengthBeats);
    void setPlaybackPending (bool pending);
    void setLengthBeats (double beats);
    void setPictureAndSoundDiffer (bool differ);
    void setTransposeControlsVisible (bool visible);
    void setPatternShowsLibraryTranspose (bool shows);
    void resetTranspose (bool patternIncludesLibraryTranspose);
    void setSnapEnabled (bool enabled);
    void setZoomGroupVisible (bool visible);
    void fitTimeRange();
    double getLengthBeats() const;
    void setVisibleRange (double startBeats, double lengthBeats);
    void centreViewOnNotes();

    /** Where the drag button's gesture hands its file; DragOut::system() by default. */
    void setDragOut (DragOut& target);

private:
    // The implementation adds its state, children and handlers here.
    void timerCallback() override;
};
