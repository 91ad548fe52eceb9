#pragma once

// MasterContext: what the parts of one Radude processor share. The processor
// builds it before any part and hands each part a reference at construction;
// it outlives every part.
//
// - `stackLock` (re-entrant) guards the MidiStack model and routing tables,
//   the audition Receiver, the transform settings and every publish into a
//   clip slot. It is held only for copies and short updates; the registry's
//   own lock is always taken inside it, never around it.
// - `shutdownFlag` is set once by the processor's destructor. Every message
//   posted to the message thread and every worker holds a copy and does
//   nothing once it is set.
// - `registry` is the session registry handle, `audio` the state the audio
//   thread owns (its request flags and transport snapshots are the only
//   fields other threads touch).
// - `notifications` are the editor's callbacks; the editor installs and
//   clears them on the message thread.
//
// Parts reach each other through the accessors below, never through the
// processor.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/AuditionRefusal.h"
#include "master/library/ScanCompletionDialog.h"
#include "master/routing/RegistryHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class MasterController;
class MasterLibrary;
class MasterAudition;
class MasterRouting;
class MasterStack;
class MasterTransformSettings;
class MasterSavedState;

/** Facts about the host, read once when the processor is made. */
struct MasterHostInfo
{
    bool runsInStandalone = false;
    bool isBitwigHost = false;
};

/** The editor's notification callbacks (message thread). */
struct MasterNotifications
{
    /** Playback of the editor's context starts with the host transport. */
    std::function<void()> onHostTransportStarted;
    /** The transport-follow choice changed. */
    std::function<void()> onTransportFollowChanged;
    std::function<void()> onNotification3, onNotification4, onNotification5;
    /** The MidiStack's chord-fit switch changed. */
    std::function<void()> onStackChordFitChanged;
    std::function<void()> onNotification7;
    /** A newer version the user has not dismissed. */
    std::function<void (const juce::String&)> onUpdateAvailable;
    /** A finished scan left files out that the user would not otherwise
        hear of (MasterLibrary::scanSkipsNotice). */
    std::function<void (const juce::String&)> onScanNotice;
    /** A finished request the user is told of in a dialog (a scan refused
        for disk space, Recent cleared, an optimisation's outcome); only
        while a window is open to show it. */
    std::function<void (const ScanCompletionDialog&)> onScanCompletionDialog;
    /** An audition the user or a remote command asked for did not start
        because nobody would hear it (isReceiverRefusal). */
    std::function<void (AuditionRefusal)> onAuditionRefused;

    // The MIDI controller's browser actions (MasterController): an action
    // from PrevFile to SemitoneUp, a column to fill, and the cell (row -1: the
    // column) a controller just launched.
    std::function<void (int action)> onMidiControllerAction;
    std::function<void (int column)> onMidiControllerColumnFill;
    std::function<void (int row, int column)> onMidiControllerStackTrigger;
};

class MasterContext
{
public:
    MasterContext (juce::AudioProcessor& processorToUse, MasterHostInfo hostInfo, juce::String instanceToken)
        : processor (processorToUse), host (hostInfo), registry (std::move (instanceToken))
    {
    }

    /** The JUCE side of the processor: its editor and wrapper type only. */
    juce::AudioProcessor& processor;
    const MasterHostInfo host;
    mutable juce::CriticalSection stackLock;
    const std::shared_ptr<std::atomic<bool>> shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    RegistryHandle registry;
    ProcessorAudioState audio;
    MasterNotifications notifications;

    bool isShuttingDown() const noexcept { return shutdownFlag->load(); }

    /** Milliseconds since 1970 for the library's idle and cycle timing and
        the second-Radude warning; tests replace it (null restores the
        system clock). */
    void setWallClock (std::function<juce::int64()> clock) { wallClockMs = std::move (clock); }
    juce::int64 nowMs() const { return wallClockMs != nullptr ? wallClockMs() : juce::Time::currentTimeMillis(); }

    /** True on the message thread (false before JUCE's message manager exists). */
    static bool isMessageThread();

    /** Runs now on the message thread, else posts it there (skipped once the
        processor is shutting down). */
    void callOnMessageThread (std::function<void()> fn) const;

    MasterLibrary& library() const noexcept { return *parts.library; }
    MasterAudition& audition() const noexcept { return *parts.audition; }
    MasterRouting& routing() const noexcept { return *parts.routing; }
    MasterStack& stack() const noexcept { return *parts.stack; }
    MasterTransformSettings& transforms() const noexcept { return *parts.transforms; }
    MasterSavedState& savedState() const noexcept { return *parts.savedState; }

    /** The processor fills these as it makes its parts; a part's constructor
        must not reach a sibling yet. */
    struct Parts
    {
        MasterLibrary* library = nullptr;
        MasterAudition* audition = nullptr;
        MasterRouting* routing = nullptr;
        MasterStack* stack = nullptr;
        MasterTransformSettings* transforms = nullptr;
        MasterSavedState* savedState = nullptr;
        /** Null before the controller input is made and once it is gone. */
        MasterController* controller = nullptr;
    };
    Parts parts;

private:
    std::function<juce::int64()> wallClockMs;

public:

    JUCE_DECLARE_NON_COPYABLE (MasterContext)
};
