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
// The member functions live in DetailPianoRollOverlay*.cpp by concern: state
// and public operations (no suffix), Drag (drag-file preparation), Loop (loop
// editing and snap), Transpose (transposition and the two text lines),
// Playback (playhead, play button, velocity lane, first scroll), Zoom (view
// range, pitch span, wheel and panning), Layout (children, layout and keys)
// and Paint. The canvas, viewport and zoom cluster have files of their own.
//
// Invariants: 0 <= loopStart <= loopEnd <= 1; 1 <= viewLengthBeats <=
// max(L, 1) and 0 <= viewStartBeats <= max(L, 1) - viewLengthBeats for the
// effective length L (getLengthBeats); the canvas always draws the display
// offset (0 when the pattern already shows the library transposition in
// library mode, else octave x 12 + semitone - baseline).

#include "analysis/read/NotePattern.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/pianoroll/roll/DetailButtons.h"
#include "ui/pianoroll/roll/DetailRollRequest.h"
#include "ui/pianoroll/roll/RollLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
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
    /** A new picture of the shown file that already holds `baselineSemitones`
        of transposition (the browser's render of its stored shift): only
        the rest of the roll's shift is drawn over it. Nothing changes when
        neither the notes nor the baseline did. */
    void setPatternIfChanged (NotePattern&& pattern, int baselineSemitones);
    /** A library file's stored shift changed outside the roll (its row's
        cell, a batch transpose): the roll's shift labels and the shift
        drawn over the notes it has follow. Nothing for a file outside the
        library, whose shift is the roll's own. */
    void followLibraryTranspose();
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

    //==============================================================================
    // Read-only views of the state, for the browser's checks and for tests.
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }
    bool isLoopActive() const noexcept { return loopActive; }
    bool isSnapEnabled() const noexcept { return snapEnabled; }
    int getOctaveShift() const noexcept { return octaveShift; }
    int getSemitoneShift() const noexcept { return semitoneShift; }
    double getTempoBpm() const noexcept { return tempoBpm; }
    double getViewStartBeats() const noexcept { return viewStartBeats; }
    double getViewLengthBeats() const noexcept { return viewLengthBeats; }
    double getVisiblePitchSpan() const noexcept { return visiblePitchSpan; }
    float getPlayheadFraction() const noexcept { return playheadFraction; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    const NotePattern& getPattern() const noexcept { return pattern; }
    const juce::String& getToastText() const noexcept { return toastText; }
    juce::String getStatsText() const;
    juce::String getPositionText() const;
    bool isZoomGroupVisible() const noexcept { return zoomGroupVisible; }
    /** The layout of the current size (all areas in overlay coordinates). */
    DetailRollLayout getLayout() const;
    /** The canvas's keyboard-column width plus its time-area left edge, in overlay coordinates. */
    int getNoteAreaLeft() const { return getLayout().rollTime().getX(); }
    RollCanvas& getCanvas() noexcept { return *canvas; }
    RollViewport& getViewport() noexcept { return *viewport; }

    //==============================================================================
    // Drag file. The writer turns a request into a file; it runs on the
    // overlay's pool thread and, at drag time, on the message thread.
    using DragFileWriter = std::function<juce::String (const DetailRollRequest&)>;
    /** Replaces prepareDetailRollDragFile (tests watch or slow the writes). */
    void setDragFileWriter (DragFileWriter writer);
    DetailRollRequest buildDetailRollRequest() const;
    const juce::String& getPreparedDragFile() const noexcept { return preparedDragFile; }
    bool isPreparedFileValid() const noexcept { return preparedValid; }
    bool isPreparationInFlight() const noexcept { return preparationInFlight; }
    /** Preparation jobs queued or running on the pool (0 when it is idle). */
    int getPreparationJobCount() const { return dragFilePool != nullptr ? dragFilePool->getNumJobs() : 0; }
    /** The drag button's action. */
    void startDragOut();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** The result of one background preparation, posted to the message thread. */
    struct LoadResult
    {
        juce::Component::SafePointer<DetailPianoRollOverlay> overlay;
        std::shared_ptr<std::atomic<bool>> destroyed;
        DetailRollRequest request;
        juce::String path;
    };

private:
    void timerCallback() override;

    //==============================================================================
    // State and public operations (DetailPianoRollOverlay.cpp)
    static juce::String titleOrStem (const juce::String& title, const juce::String& path);
    static double defaultPitchSpanOf (const NotePattern&);
    static bool samePattern (const NotePattern& a, const NotePattern& b);
    double defaultPitchSpan() const { return defaultPitchSpanOf (pattern); }
    double patternLengthBeats() const;
    bool libraryMode() const { return libraryFileId > 0 && onLibraryTranspose != nullptr; }
    int displayOffset() const;
    void createChildren();

    // Drag preparation (DetailPianoRollOverlayDrag.cpp)
    void requestDragFilePreparation();
    void deliverPreparedDragFile (const LoadResult& result);
    void acceptPreparedDragFile (const DetailRollRequest& request, const juce::String& path);

    // Loop editing (DetailPianoRollOverlayLoop.cpp)
    double xToFileFraction (int x) const;
    bool isNearLoopEdge (int x, double fraction) const;
    double snapIfWanted (double fraction, juce::ModifierKeys mods) const;
    void beginLoopDrag (int x, juce::ModifierKeys mods, bool allowMove, bool suppressSeek);
    void dragLoop (int x, juce::ModifierKeys mods);
    void endLoopDrag();
    void clearLoopByDoubleClick();
    void getLoopHandleTooltip (int x, bool overLoopBar);
    void paintLoopRegion (juce::Graphics&);

    // Transposition and text lines (DetailPianoRollOverlayTranspose.cpp)
    void transposeBy (int octaveDelta, int semitoneDelta);
    void readLibraryTranspose();
    void updateTransposeTooltips();
    void showTransposeToast (int semitones);
    void updateStatsLabels();
    void updateTempoLabel();

    // Playback display, velocity lane and first scroll (DetailPianoRollOverlayPlayback.cpp)
    void updatePlayButton();
    void repaintPlayButtonHalo();
    void repaintPlayheadStrip (double fraction);
    void paintVelocityLane (juce::Graphics&, const DetailRollLayout&);
    void scheduleInitialScroll();
    void applyInitialScroll();
    juce::String initialScrollFields() const;
    void updateTimerState();

    // Zoom, scrolling and panning (DetailPianoRollOverlayZoom.cpp)
    void zoomTimeBy (double factor);
    void zoomPitchIn();
    void zoomPitchOut();
    void fitPitchRange();
    void applyPitchSpan (double span);
    void showWholeFile();
    void fitLoopToWindow();
    void updateZoomButtons();
    void updateCanvasSize (bool keepScroll);
    bool handleWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&);
    void clearHoverTooltips();
    void beginPan();
    void panBy (juce::Point<int> delta);

    // Layout and keys (DetailPianoRollOverlayLayout.cpp)
    static int keyboardColumnWidth();
    int toOverlayX (int canvasX) const;

    // Painting (DetailPianoRollOverlayPaint.cpp)
    void paintRuler (juce::Graphics&, const DetailRollLayout&);

    //==============================================================================
    NotePattern pattern;
    juce::String sourcePath;
    juce::String title;

    // Transposition
    int octaveShift = 0;
    int semitoneShift = 0;
    int baselineTranspose = 0;
    bool patternShowsLibraryTranspose = false;
    bool transposeControlsVisible = true;
    bool keyShiftEnabled = false;
    juce::String keyShiftText;
    juce::String toastText;
    float toastAlpha = 0.0f;

    // Loop region and its gesture
    double loopStart = 0.0;
    double loopEnd = 1.0;
    bool loopActive = false;
    int loopDragMode = 0; // 0 none, 1 start handle, 2 end handle, 3 new region, 4 move
    double loopDragAnchor = 0.0;
    double loopPressPosition = 0.0;
    bool suppressClickSeek = false;
    double moveGrabPosition = 0.0;
    double moveStartLoopStart = 0.0;
    double moveStartLoopEnd = 1.0;
    double savedLoopStart = 0.0;
    double savedLoopEnd = 1.0;
    bool savedLoopActive = false;
    bool loopCreated = false;
    bool snapEnabled = true;

    // Playback and position
    float playheadFraction = -1.0f;
    bool playheadVisible = false;
    double lastPlayheadFraction = 0.0;
    double playheadBeats = 0.0;
    bool playheadKnown = false;
    double playbackLengthBeats = 0.0;
    bool playbackPending = false;
    float pendingPhase = 0.0f;
    bool playButtonShowsStop = true;
    double tempoBpm = 0.0;
    bool pictureSoundDiffer = false;

    // View
    double lengthBeatsOverride = 0.0;
    double viewStartBeats = 0.0;
    double viewLengthBeats = 16.0;
    double visiblePitchSpan = 28.0;
    double panStartViewStart = 0.0;
    int panStartScrollY = 0;
    bool zoomGroupVisible = true;
    bool initialScrollPending = true;

    // Drag-file preparation
    std::unique_ptr<juce::ThreadPool> dragFilePool;
    std::shared_ptr<std::atomic<bool>> destroyedFlag;
    DragFileWriter dragFileWriter;
    juce::String preparedDragFile;
    DetailRollRequest preparedRequest;
    DetailRollRequest pendingRequest;
    bool preparedValid = false;
    bool preparationInFlight = false;
    DragOut* dragOut = nullptr;

    // Children (declared in the order they are destroyed last-to-first)
    CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<RollViewport> viewport;
    std::unique_ptr<RollCanvas> canvas;
    std::unique_ptr<ZoomCluster> zoomCluster;
    juce::Label titleLabel;
    juce::Label positionLabel;
    ValueLabel octaveLabel;
    ValueLabel semitoneLabel;
    juce::Label statsLabel;
    IconButton playButton { "Play" };
    IconButton octaveDownButton { "-" };
    IconButton octaveUpButton { "+" };
    IconButton semitoneDownButton { "-" };
    IconButton semitoneUpButton { "+" };
    IconButton loopFitButton { "Loop" };
    IconButton snapButton { "Snap" };
    IconButton zoomGroupButton { "Zoom" };
    DragButton dragButton;
    KeyShiftButton keyShiftButton;
    IconButton helpButton { "?" };
    IconButton closeButton { "X" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailPianoRollOverlay)
};
