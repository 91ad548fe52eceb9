#pragma once

// MasterAudition: playing one file to hear it. It owns the audition player,
// the audition's settings (output target, General MIDI program and drum
// mode, looping, file tempo, drums on channel 10), its tempo and launch
// quantisation, the record of the audition in progress, the entry points
// that start one, the preview ring of single notes, the diagnostics the
// audio thread records, and two parts of its own: the outputs (built-in
// synthesiser and preview device) and the DAW transport follow.
//
// Threads. Message thread, except the ...RealTime members and the atomic
// reads, which the audio callback uses once per block: the settings, the
// tempo fields and the quantisation are atomic words, so a change takes
// effect with the next block. The audition Receiver's uuid and offline flag
// belong to the routing (stack lock).

#include "audition/AuditionClip.h"
#include "audition/AuditionPlayer.h"
#include "master/audition/AuditionRefusal.h"
#include "foundation/music/AuditionInstrument.h"
#include "master/audio/AuditionDiagnostics.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/AuditionOutputs.h"
#include "master/audition/DawTransportFollow.h"
#include "foundation/music/SoundBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MasterContext;
struct TransformChain;

class MasterAudition
{
public:
    /** playbackQuantization as the processor holds it. */
    enum LaunchQuantization : int { quantizeBar = 0, quantizeBeat = 1, quantizeSong = 2 };

    /** A loop region in fractions 0..1 of the clip. */
    struct AuditionLoopRegion
    {
        double start = 0.0;
        double end = 1.0;
        bool enabled = false;
    };

    struct PlaybackState
    {
        bool active = false;
        bool playing = false;
        juce::int64 dbId = -1;
        juce::int64 fileDbId = -1;
        float progress = 0.0f;
        double lengthBeats = 0.0;
        bool launchPending = false;
        juce::int64 launchDbId = -1;
        int launchMode = 0;
        bool drumRouted = false;
        int program = -1;
        juce::String filePath;
        int receiverOffline = 0;
    };

    explicit MasterAudition (MasterContext& context);
    ~MasterAudition();

    AuditionOutputs& outputs() noexcept { return auditionOutputs; }
    DawTransportFollow& follow() noexcept { return dawFollow; }

    //==========================================================================
    // Settings (the saved state carries the target, tempo, loop and program).

    int getAuditionOutputTarget() const noexcept { return auditionOutputTarget.load(); }
    void setAuditionOutputTarget (int target, bool persist);
    /** The target of a restored state: chosen like setAuditionOutputTarget
        without saving, but the synthesiser is not opened for it unless it is
        in use already. */
    void restoreAuditionOutputTarget (int target);
    void setAuditionOutputTargetAndSave (int target) { setAuditionOutputTarget (target, true); }
    /** The target in route numbering: 0 direct, 1 via a Receiver, 2 synthesiser. */
    int getOutputRoute() const noexcept;

    /** What the built-in synthesiser means for a file preview now: not its
        way out (another output, or a preview MIDI device takes it), opening
        (what plays waits for it), ready, or unavailable (its open failed:
        nothing would be heard, also while no audio device runs). Message
        thread. */
    enum class BuiltInSound
    {
        notInUse,
        opening,
        ready,
        unavailable
    };
    BuiltInSound getBuiltInSound() const noexcept;

    /** The standalone program's check of its own audio device (none while
        one runs); without one, as in a plug-in, the host runs the audio.
        Message thread. */
    using AudioDeviceCheck = std::function<SoundBlock()>;
    void setAudioDeviceCheck (AudioDeviceCheck check) { audioDeviceCheck = std::move (check); }
    /** Why a file preview would not be heard now through the chosen output:
        no audio device runs, or it goes to a built-in synthesiser whose open
        failed; none otherwise (also while an output has not been tried).
        Message thread. */
    SoundBlock whyAuditionsAreSilent() const;
    /** The same for the built-in synthesiser itself (the test chord, stack
        rows on it), whatever output a preview takes. */
    SoundBlock whySynthIsSilent() const;
    /** The standalone program's missing audio device (a block of cause
        noAudioDevice), or none: without one nothing calls the processor, so
        nothing an audition, the MidiStack or the synthesiser plays is heard.
        Message thread. */
    SoundBlock whyNoAudioDeviceRuns() const;
    /** What a remote command that is about to play through the built-in
        synthesiser may say: it sounds (or a preview MIDI device takes its
        place), it is still opening (ask again soon), or it is silent
        (whySynthIsSilent says why). A synthesiser that was never opened is
        asked to open; one whose last open failed is asked once more when
        retryFailed is set, so that an audio server started since is found.
        Message thread. */
    enum class SynthCheck
    {
        sounds,
        opening,
        silent
    };
    SynthCheck checkBuiltInSynth (bool retryFailed);
    /** Where live and preview notes go while no preview device takes them:
        with the audition when it goes to the host or to a resolved Receiver
        that plays no staged clip, else to the built-in synthesiser. */
    static bool liveNotesJoinAudition (int route, ReceiverTarget auditionReceiver, bool receiverClipEngaged) noexcept
    {
        return route == 0 || (route == 1 && auditionReceiver.isValid() && ! receiverClipEngaged);
    }
    double getCustomInternalGmBpm() const noexcept { return customInternalGmBpm.load(); }
    int getAuditionGmProgram() const noexcept { return auditionGmProgram.load(); }
    void setAuditionGmProgram (int program);
    bool getAuditionGmDrums() const noexcept { return auditionGmDrums.load(); }
    void setAuditionGmDrums (bool drums);
    bool getAuditionUsesFileTempo() const noexcept { return auditionUsesFileTempo.load(); }
    void setAuditionUsesFileTempo (bool enabled);
    bool getAuditionDrumsOnChannel10() const noexcept { return auditionDrumsOnChannel10.load(); }
    void setAuditionDrumsOnChannel10 (bool enabled);
    /** Reads the settings the constructor takes from "settings.json". */
    void loadSettings();

    struct SavedValues
    {
        int unifiedOutputMode = 0;
        double customBpm = 0.0;
        bool loop = true;
        int gmProgram = -1;
        bool gmDrums = false;
    };
    /** The synth test borrows the synthesiser without persisting it: a
        project saved meanwhile keeps the target the test will restore. */
    SavedValues getSavedValues() const;
    /** The first stage of a restore (any thread, under the stack lock): the
        loop flag, the custom tempo and the saved output target, which is
        the target from this moment on, so that nothing in between reports
        or plays a route the project does not use; the target's side effects
        (stopping a staged clip, waking the synthesiser) wait for
        restoreAuditionOutputTarget on the message thread. */
    void restoreSavedLoopTempoAndTarget (bool loop, double customBpm, int target);
    /** Then the drum mode and program as saved. */
    void restoreSavedSynthChoice (bool gmDrums, int gmProgram);

    //==========================================================================
    // Tempo and launch quantisation.

    /** Any thread (the audio callback calls it once per block). */
    double resolveAuditionTempo (double bpm, bool allowCustom) const noexcept;
    double customTempoOr (double bpm, bool allowCustom) const noexcept;
    /** The tempo the next block would play. */
    double getAuditionTempo() const;
    /** The tempo a file whose own tempo is `fileTempo` (0: unknown) plays
        at now, whatever plays meanwhile: what is shown for that file. */
    double getTempoForFile (double fileTempo) const;
    /** The tempo a preview of a file takes by the file tempo rule: its own
        tempo when it has one, else the selected file's (0: none). */
    double previewFileTempo (double ownTempo) const noexcept;
    void logAuditionTempo (const juce::String& source) const;
    void setAuditionSpeed (double factor);
    double getAuditionSpeed() const noexcept { return auditionSpeed.load (std::memory_order_relaxed); }
    void setCustomTempo (double bpm);
    double getCustomTempo() const noexcept { return customInternalGmBpm.load (std::memory_order_relaxed); }
    void setSelectedFileTempo (double bpm);
    double getSelectedFileTempo() const noexcept { return selectedFileTempo.load (std::memory_order_relaxed); }
    double getLastHostTempo() const noexcept { return lastHostTempo.load (std::memory_order_relaxed); }
    /** Audio thread: the host's tempo of this block. */
    void noteHostTempoRealTime (double bpm) noexcept { lastHostTempo.store (bpm, std::memory_order_relaxed); }

    int loadPlaybackQuantization();
    void setPlaybackQuantization (int value);
    int getPlaybackQuantization() const noexcept { return playbackQuantizationMode.load (std::memory_order_relaxed); }
    /** The next beat ("beat" quantisation) or bar of the host transport, in
        quarter notes; 0 while it does not run. */
    double nextLaunchPpq();

    //==========================================================================
    // Looping, stop and state.

    void setAuditionLooping (bool shouldLoop);
    bool getAuditionLooping() const noexcept { return auditionLoop.load(); }
    bool getAuditionLoop() const noexcept { return auditionLoop.load(); }
    void setAuditionLoopRegion (double start, double end);
    void resetAuditionLoopRegion();
    AuditionLoopRegion getAuditionLoopRegion() const noexcept { return auditionLoopRegion; }
    void seekAudition (double fraction);

    /** Stops the audition and clears the record of the audition in progress. */
    void stopPlayback();
    /** An audition armed to start with the host transport would start after
        the switch that makes it follow the host went off: stop it. */
    void stopAuditionWaitingForHost();
    /** All notes off on the preview device and, with the next block, wherever the audition goes. */
    void panicPreviewOutputs();
    /** Writes the pending diagnostics to the log, then reads the player. */
    PlaybackState getPlaybackState();
    void flushAuditionDiagnostics();
    /** Audio thread writes, the flush reads (tests write it as the audio thread would). */
    AuditionDiagnosticsRecord& getAuditionDiagnosticsRecord() noexcept;

    juce::String getCurrentAuditionPath() const { return currentAuditionPath; }
    juce::int64 getCurrentAuditionDbId() const noexcept { return currentAuditionDbId; }
    /** The loopback play command stores the library id of a file it found. */
    void setCurrentAuditionDbId (juce::int64 dbId) noexcept { currentAuditionDbId = dbId; }
    juce::int64 getPrearmedDbId() const noexcept { return prearmedDbId; }
    juce::String getPrearmedName() const { return prearmedName; }
    bool isBrowserPrestaged() const noexcept { return browserPrestaged; }

    //==========================================================================
    // Starting auditions. `launchMode` is AuditionClip::LaunchMode. A file
    // tempo below 0 takes the file's own first tempo, else the selected
    // file's (previewFileTempo); a forced channel <= 0
    // is none; null pointers are "none". Every refusal is one "Audition
    // skipped: " log line that leaves the player as it was. While auditions
    // go to a Receiver, one that would go to no live Receiver is refused
    // too, and a start that was asked for (not a pre-stage) tells the
    // window so (MasterNotifications::onAuditionRefused).

    /** Why the last auditionFile or auditionLibraryFile call did not start,
        AuditionRefusal::none when it did. Message thread. */
    AuditionRefusal getLastRefusal() const noexcept { return lastRefusal; }

    /** True when the clip was handed to the player (it may still wait for
        its launch point); false for a refusal. */
    bool auditionFile (const juce::String& path, const TransformChain* chain, double startFraction,
                       const std::array<int, 16>* programs, const AuditionLoopRegion* loop, bool useOverviewLength,
                       int launchMode, double fileTempo, bool keepPosition, int forcedChannel,
                       const juce::String* fileType);
    void auditionLibraryFile (juce::int64 dbId, const TransformChain* chain, double startFraction,
                              bool useOverviewLength, int launchMode, bool playNow, bool countAsPlayed,
                              bool keepPosition);
    /** Prepares a library item to start with the next host start. */
    void prestageAudition (juce::int64 dbId, const TransformChain* chain, double startFraction);
    /** At a host start: counts the pre-staged item as played; true when it did. */
    bool commitPrearmedAudition();
    bool isPrearmedAudition (juce::int64 dbId) const noexcept { return dbId > 0 && dbId == prearmedDbId; }
    bool canPrearmBrowserAudition();
    /** Records the "file.play." activity event of an audition that starts. */
    void logFilePlayedEvent (const juce::String& targetText, const juce::String& name, juce::int64 dbId,
                             int receiverCount);

    AuditionInstrumentChoice chooseFileAuditionInstrument (const AuditionClip& clip, const juce::String& fileType,
                                                           const juce::String& path,
                                                           const juce::String& collection) const;
    static void applyAuditionInstrument (AuditionClip& clip, const AuditionInstrumentChoice& choice);
    /** The drum question a drag file carries: none while "Drum files on
        channel 10" is off; otherwise an automatic decision (nothing fixed)
        with the browser's single smart collection as context, the file's
        drum-folder membership, classification and stem. The file flags stay
        false: the renderer fills them from the file. */
    std::optional<AuditionInstrumentQuery> makeDrumChannelQuery (const juce::String& path,
                                                                 const juce::String& classification) const;
    /** Whether the path lies inside one of the library's drum folders. */
    bool isInDrumFolder (const juce::String& path) const;
    /** Whether the path lies below one of the folders (exactly, case-sensitively; "/" after it). */
    static bool pathIsUnderAnyFolder (const juce::String& path, const std::vector<juce::String>& folders);

    /** Before notes go to the built-in synthesiser: opens it and holds the
        clock at the launch until it is ready, so the first beat is heard. */
    void prepareSynthForAudition();

    // The synthesiser's test chord: C, E and G for one bar on channel 1.
    void startSynthTest();
    void stopSynthTest();
    bool isSynthTestActive() const noexcept { return synthTestActive.load(); }

    //==========================================================================
    // The preview ring: single messages from the message thread (note
    // previews, live events) into the next audio blocks.

    /** Message thread only: the ring has one producer, and a second thread
        pushing at the same time would lose or tear entries. False (and a drop
        counted) when the 64-entry ring is full. */
    bool pushPreviewMidi (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept;
    bool pushLiveEvent (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept;
    /** Message thread (the ring's one producer): a single preview message;
        false, and nothing queued, when the status is not 0x80..0xff, a data
        byte is outside 0..127 or the ring is full (counted as a drop). */
    bool queuePreviewNote (int status, int data1, int data2) noexcept;
    /** The two facts a drum preview's log line reports: previews go to the
        open preview MIDI device, and the built-in synthesiser takes them. */
    bool isPreviewDeviceReady() noexcept
    {
        const auto* device = auditionOutputs.previewSinkOrNull();
        return device != nullptr && device->isOpen();
    }
    bool isBuiltInSynthAvailable() noexcept
    {
        const auto* engine = auditionOutputs.systemSynthOrNull();
        return engine != nullptr && engine->isReady();
    }
    void previewDrumNoteOn (int note) noexcept;
    void previewDrumNoteOff (int note) noexcept;
    bool popPreviewMidi (std::array<juce::uint8, 3>& message) noexcept;
    juce::int64 getPreviewOverflowCount() const noexcept;
    /** Audio thread: moves waiting previews into `out` (cleared first). Unless
        forced or the audition goes to the preview device, they wait while the
        synthesiser is not ready. Returns the number moved. */
    int drainPreviewMidi (juce::MidiBuffer& out, int blockSize, bool force) noexcept;
    /** About 600 ms of blocks, at least 4. */
    int previewHoldBlocks (int blockSize) const noexcept;
    int getPreviewHoldBlocks() const noexcept { return previewHold.load(); }

    //==========================================================================
    // The player and the audio thread.

    /** Replaces the audition player (tests; before prepareToPlay). */
    void setAuditionPlayer (std::unique_ptr<AuditionPlayer> player);
    AuditionPlayer& getAuditionPlayer() noexcept { return *auditionPlayer; }

    /** The next bar (or beat) of `snapshot`, aligned to its bar start, that
        lies after position + 2 block lengths + 1e-4 quarter note; 0 when it
        does not play or has no position. */
    static double nextLaunchBoundary (const TransportSnapshot& snapshot, bool bar) noexcept;
    AuditionClock makeAuditionClockRealTime (const TransportSnapshot& host, const TransportSnapshot& launch,
                                             bool useLaunchView) const noexcept;
    /** One block of the audition into the host buffer or to the audition
        Receiver (renderMode 0, 1), with the live events that join it; for
        the synthesiser (renderMode 2) it stays in the audio state's audition
        buffer for renderSynthOutputRealTime. */
    void renderAuditionRealTime (juce::MidiBuffer& midi, int n, int renderMode, double auditionTempo,
                                 const AuditionClock& clock, bool hostPlaying, bool liveJoinsAudition,
                                 ReceiverTarget auditionReceiver) noexcept;
    /** The block's General MIDI stream (the audition in renderMode 2, the
        live events meant for the synthesiser, the notes a mode change left)
        to the preview device or the synthesiser, and the rows that play on
        the synthesiser to it, fed for a tail of blocks after their last event. */
    void renderSynthOutputRealTime (int renderMode) noexcept;
    /** Blocks the synthesiser is still fed after the rows' last event. */
    static constexpr int synthTailBlocks = 24;

private:
    /** An audition that nobody would hear (no audio device runs, or it is
        bound for a Receiver that is not there): logs and records the
        refusal, tells the window when `askedFor`; false when the audition
        may go on. */
    bool refuseUnheardAudition (bool askedFor);
    /** The block's stack-route and clock diagnostics (AuditionDiagnostics.h). */
    void recordStackRouteRealTime (int renderMode) noexcept;
    void applyAuditionOutputTarget (int target, bool persist, bool wakeSynth);
    /** A preview or live note that will sound on the synthesiser opens it. */
    void wakeSynthForPreviewNote() noexcept;
    bool auditionAdvancesRealTime (int renderMode) noexcept;
    void trackStreamNotesRealTime (const juce::MidiBuffer& stream) noexcept;
    bool auditionGoesToPreviewDeviceRealTime() const noexcept;
    void clearAuditionRecord();
    /** Starts the clip's channels from the defaults of where it plays. */
    void startChannelsFromDefaults (AuditionClip& clip);
    double snappedStartFraction (double startFraction, double clipLength);
    bool hostClockHasLaunchPoints();
    bool alignsToSong (int launchMode, double startFraction, bool keepPosition) const noexcept;
    // What the entry points ask of the synthesiser, kept in one place.
    void setSynthChannelPrograms (const std::array<int, 16>& programs);
    void requestSynthProgramRefresh();
    SystemSynthEngine& synth() noexcept { return auditionOutputs.getSystemSynth(); }
    MidiOutputSink& previewDevice() noexcept { return auditionOutputs.getPreviewSink(); }

    MasterContext& ctx;
    AuditionOutputs auditionOutputs;
    std::unique_ptr<AuditionPlayer> auditionPlayer = std::make_unique<AuditionPlayer>();

    std::atomic<int> auditionOutputTarget { 0 };
    std::atomic<double> customInternalGmBpm { 0.0 };
    std::atomic<int> auditionGmProgram { -1 };
    std::atomic<bool> auditionGmDrums { false };
    std::atomic<bool> auditionLoop { true };
    std::atomic<bool> auditionUsesFileTempo { true };
    std::atomic<bool> auditionDrumsOnChannel10 { false };

    // The audio thread reads the tempo fields and the quantisation and
    // writes lastHostTempo: relaxed atomics.
    std::atomic<double> auditionSpeed { 1.0 };
    std::atomic<double> selectedFileTempo { 0.0 };
    std::atomic<double> auditionFileTempo { 0.0 };
    double resolveTempo (double bpm, bool allowCustom, double fileTempo) const noexcept;
    std::atomic<double> lastHostTempo { 0.0 };
    std::atomic<int> playbackQuantizationMode { quantizeBeat };
    std::atomic<int> warmupHoldBlocks { 0 };
    std::atomic<int> previewHold { 0 };

    // The record of the audition in progress (message thread).
    AuditionLoopRegion auditionLoopRegion;
    juce::String currentAuditionPath;
    juce::int64 currentAuditionDbId = -1;
    juce::int64 prearmedDbId = -1;
    juce::String prearmedName;
    bool browserPrestaged = false;
    AuditionRefusal lastRefusal = AuditionRefusal::none;
    // The channels (bit c for channel c) whose program an audition changed
    // on the host's instruments and on each Receiver's (by uuid), not put
    // back on the default since.
    juce::uint32 hostProgramsChanged = 0;
    std::map<juce::String, juce::uint32> receiverProgramsChanged;

    // Requests to the audio thread.
    std::atomic<bool> auditionPanicRequest { false };
    std::atomic<bool> synthAllNotesOffRequest { false };
    std::atomic<bool> auditionTargetResetRequest { false };

    std::atomic<bool> synthTestActive { false };
    AudioDeviceCheck audioDeviceCheck;
    std::atomic<int> synthTestRememberedTarget { 0 };
    bool synthTestRememberedLooping = true;

    AuditionDiagnosticsMemory diagnosticsWritten;

    // Last: it reaches the audition's members through its reference.
    DawTransportFollow dawFollow;

    JUCE_DECLARE_NON_COPYABLE (MasterAudition)
};
