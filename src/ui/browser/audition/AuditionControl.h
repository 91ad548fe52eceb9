#pragma once

// AuditionControl: the selected file's preview. It starts, stops and seeks
// the processor's audition for the window (Space, the play discs, the
// thumbnails), keeps the selected file's loop region (stored per path in the
// file list area's store) and the preview's transform chain, stages the
// selected file on the arm so a host start begins it exactly with the DAW,
// and installs the start hooks the processor's transport follow calls. Each
// timer tick it follows what the processor plays into the list's rows, the
// inspector, the detail roll, the Galaxy map, the tools' panels and the
// status bar's fields. It asks the file list area and the table for the
// selection and rows, and the processor's audition, transforms and library
// for the rest. Message thread only (the start hooks run there too).

#include "ui/browser/editor/WindowContext.h"
#include "analysis/transform/TransformChain.h"
#include "ui/browser/data/SongPosStartTracker.h"
#include "ui/inspector/audition/BrowserArm.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class AuditionControl
{
public:
    struct PreviewLoop
    {
        double start = 0.0, end = 1.0;
        bool enabled = false;
    };

    explicit AuditionControl (WindowContext& context);
    ~AuditionControl();

    // Play, stop and seek.
    /** Plays the file, or stops it when it is the one playing. */
    void stopAudition (juce::int64 fileId);
    /** Stops the preview this window started and tells every display. */
    void stopFilePreview();
    /** Plays the file from the fraction, or moves the playing file there. */
    void autoPlaySelection (juce::int64 fileId, double position);
    /** The one way the window starts a library file's audition: at once,
        through the current output, transposed by the file's octave and
        semitone shifts in the active table. */
    void startFileAudition (juce::int64 fileId, double startFraction, bool countAsPlayed, bool keepPosition,
                            int startMode = 0);
    /** The stored pitch shift of these files changed (a shift cell, a step,
        a batch transpose): the playing one goes on from where it was at its
        new pitch, started as any preview starts (with DAW sync on the host's
        next beat or bar); the selected one's pictures, an open roll of it
        and every playback display follow. */
    void followPitchShiftOf (const std::vector<juce::int64>& fileIds);
    /** Stops the file when it is the one playing, else starts it from its beginning. */
    void toggleFilePreview (juce::int64 fileId);
    bool toggleListOrGalaxyPlayback();
    /** A key in the file table: Space plays or stops, a digit 0 to 5 rates
        the selected rows that are loaded. */
    bool handleFileTableKey (const juce::KeyPress& key);
    /** 0 at once, 1 on the host's next beat, 2 on its next bar. */
    int currentPreviewStartMode();
    /** A click on a thumbnail or playhead: moves the playing file there, or
        with host-synced starts starts it there. */
    void seekPreview (juce::int64 fileId, double position);
    /** A drag out of the window begins: the preview stops unless told not to. */
    void stopPlaybackForDrag();

    // A file that was gone when it was to play.
    void showFileNotFoundNotice (const juce::String& path);
    void expireFileNotFoundNotice (juce::int64 nowMs, juce::int64 lifetimeMs);

    // The selected file's loop region.
    /** A loop handle's position on the selected file snapped to whole beats. */
    double snapToBeatGrid (double x);
    /** The selected file's loop region, stored per path; the audition follows
        it while the file is the one this window last started. */
    void setPreviewLoopRegion (double start, double end);
    juce::int64 clearPreviewLoopRegion();
    void setLoopRegionSilently (juce::int64 fileId, const juce::String& path, double start, double end);
    void applyLoopRegionToAudition (juce::int64 fileId);
    /** The loop region stored for the file, as fractions of it. */
    std::optional<std::pair<double, double>> loopRegionOf (const juce::String& path) const;
    /** The selection changed (or a tab brought its own back): its stored loop
        region becomes the preview's and the inspector's handles. */
    void loadPreviewLoopOfSelection();

    // The transforms in the preview.
    /** After a transform switched, and from the preview refresh: the Pattern
        column says the list shows raw files, the inspector's chips follow. */
    void refreshPatternPreview();
    /** The selected file's preview chain: the live drum map, key shift,
        chord fit and groove, transposed by its shifts in the table. */
    TransformChain& buildSelectedFileChain (TransformChain& chain);
    /** The Drum Map tool's mapped version: the current note map alone,
        switched on whatever its toggle says. */
    TransformChain& buildDrumMapOnlyChain (TransformChain& chain);
    /** The mapped version's chain while it plays, else the full chain. */
    TransformChain& buildPreviewChain (TransformChain& chain);
    /** The Drum Map tool's play/stop of its mapped and unmapped views. */
    void toggleMappedPreview (juce::int64 fileId);
    void toggleUnmappedPreview (juce::int64 fileId);
    void seekDrumMapPreview (juce::int64 fileId, double position, bool mapped);
    /** The playing file heard again with a transform just switched or edited. */
    void applyDrumMapToPreview();
    void applyChordFitToPreview();
    void applyGrooveToPreview();
    void reapplyKeyShiftToPreview();
    /** The file's preview differs from its plain notes. */
    bool needsTransformedPreview (int octaveShift, int semitoneShift) const;
    /** Key shift, chord fit or drum map is on (groove and shifts aside). */
    bool anyTransformActive() const;

    // Following the audition (each timer tick, and after every start or stop).
    /** Follows the processor's audition in the list and the inspector. */
    void refreshPreviewState();
    /** Tells every playback display what plays, where and what waits to start. */
    void updatePanelsPlaybackState();
    void repaintRowsOfFile (juce::int64 fileId);
    /** The "[SongPos] start" line once per new audition start. */
    void logPreviewStart();
    /** Opens the drawer on a tool's tab, expanding a collapsed drawer. */
    void revealToolTab (int tab);

    // The arm for a host start, and the hooks the processor's transport
    // follow calls when the host starts.
    void restageBrowserArm();
    void clearBrowserArm();
    /** A committed host start that has ended gives the arm back. */
    void releaseBrowserArmAfterStop();
    bool commitBrowserArm();
    bool startForDawTransport();
    /** The start hooks, and the side that follows the host's transport as
        the user last chose it (the browser's audition unless the MidiStack
        was chosen): without it nothing would start with the host until the
        user opened the DAW setup. */
    void installStartHooks();
    void removeStartHooks();
    /** The user's choice of what follows the host's transport: stored when
        it changed, handed to the processor when it differs, and the arm
        staged again. */
    void chooseTransportFollowSource (bool midiStack);

    // The selected file.
    juce::String pathOfFile (juce::int64 fileId);
    /** The file is the selected one, which the preview plays. */
    bool isPreviewFile (const juce::File& file);

    /** The path of a file that was gone when it was to play, shown in the
        status bar until the notice expires (empty: none). */
    const juce::String& getFileNotFoundPath() const noexcept { return fileNotFoundPath; }
    int getTransformVersion() const noexcept { return transformVersion; }
    bool isMappedPreviewActive() const noexcept { return mappedPreviewActive; }
    PreviewLoop getPreviewLoopRegion() const noexcept { return previewLoop; }
    juce::int64 getLastAuditionedId() const noexcept { return lastAuditionedId; }
    const BrowserArm& getBrowserArm() const noexcept { return browserArm; }

    // What the preview plays, shared with the parts that start or show it:
    // the detail roll and the Galaxy host start their own auditions and set
    // the last auditioned id and the mapped flag; the file list area marks a
    // start the selection made by itself; the Galaxy map shows the playing
    // id; the status bar reads the name and the busy and waiting flags; the
    // inspector, the table, the file actions and the transform tools count a
    // transform edit in the version the arm compares.
    juce::int64 lastAuditionedId = -1;
    bool mappedPreviewActive = false;
    juce::int64 autoplayedId = -1;        // last file a selection started by itself
    juce::int64 previewPlayingId = -1;    // last playing id shown
    juce::String statusFileName;
    bool previewBusy = false, previewStartPending = false;
    juce::String fileNotFoundPath;        // shown in the status bar while set
    juce::int64 fileNotFoundSinceMs = 0;
    int transformVersion = 0;

private:
    WindowContext& ctx;
    /** Once the built-in synthesiser could not open, what would play on it
        is stopped and the status bar says why, so a press never looks as if
        it played; true when something was stopped. */
    bool stopWhatCannotBeHeard();
    bool startAwaitsSound = false;        // the last start waits for the synthesiser to open
    /** The full chain with the file's own shifts from the table. */
    TransformChain chainOfFile (juce::int64 fileId);
    /** Re-auditions the playing clip where it is with the preview chain. */
    void reauditionWithPreviewChain();
    /** The tools that draw the selected file's loop region redraw it. */
    void refreshToolLoopRegions();

    // What was last followed and shown.
    juce::int64 followedDbId = -1;        // last id without clip the list followed
    int masterSyncCountSeen = -1;         // the player's realignments when last looked (-1: not yet)
    juce::int64 panelsPlayingId = -1;     // playing id the panels were last told
    juce::int64 panelsPendingId = -1;
    juce::int64 statusFileId = -1;
    bool inspectorArmedShown = false;
    bool inspectorTransformsSynced = false, inspectorKeyShiftActive = false;
    juce::String inspectorKeyShiftTarget;
    SongPosStartTracker songPosStarts;

    // The preview's loop region, the arm, and the Pattern column's title as
    // last set.
    PreviewLoop previewLoop;
    BrowserArm browserArm;
    std::optional<bool> patternColumnShowsRaw;

    JUCE_DECLARE_NON_COPYABLE (AuditionControl)
};
