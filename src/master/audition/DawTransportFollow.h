#pragma once

// DawTransportFollow: following the host transport in the plug-in build.
//
// The 100 ms tick (onDawTransportChange) samples the host's playing flag from
// the newest transport snapshot, counts the host as stopped when no audio
// block arrived for a quarter second, and lets DawTransportEdgeDetector turn
// it into START and STOP edges. A START starts the follow source (the
// browser's audition or the MidiStack); a STOP stops everything. When the
// MidiStack already runs on the Radude's own clock as the host starts, its
// playing rows are captured (StackTakeover) and relaunched on the host clock
// at its first valid launch point, or dropped when anything changes first.
//
// Message thread, but the two switches, which the audio thread reads. The
// stack's state is read through the stack seam under the stack lock.

#include "master/audio/DawTransportEdgeDetector.h"
#include "master/stack/ProcessorStackSeam.h"
#include "master/stack/StackTakeover.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class MasterAudition;
class MasterContext;

class DawTransportFollow
{
public:
    DawTransportFollow (MasterContext& context, MasterAudition& audition);
    ~DawTransportFollow();

    /** Which one starts with the host transport. */
    enum FollowSource : int { followNone = 0, followMidiStack = 1, followBrowser = 2 };
    /** Also tells the MidiStack engine, which clears or makes its pre-arm. */
    void setTransportFollowSource (int source);
    int getTransportFollowSource() const noexcept { return transportFollowSource.load(); }

    // The two switches (stored in the settings; any thread reads them).
    void setDawSyncEnabled (bool enabled);
    void setAutoFollowDawTransport (bool enabled);
    /** Reads both again (another instance may have changed them); only when
        one changed does it drop what waited for the host's start (with one
        now off) and re-arm the stack. */
    void refreshDawFollowSettings();
    /** Reads both from the settings, with no other effect. */
    void loadDawFollowSwitches();
    bool getDawSyncEnabled() const noexcept { return dawSyncEnabled.load(); }
    bool getAutoFollowDawTransport() const noexcept { return autoFollowDAWTransport.load(); }
    /** Both together: an audition or scene may wait for the host's start. */
    bool followsHostStart() const noexcept { return dawSyncEnabled.load() && autoFollowDAWTransport.load(); }

    /** "Auto-follow[" + the first 8 characters of the session key + "]: ". */
    juce::String autoFollowLogPrefix() const;
    bool isLocalPlaybackRunning();
    /** The 100 ms tick; the timer keeps the two values. */
    void onDawTransportChange (int& lastBlockCount, double& lastBlockCountTime);
    void startPlaybackForDawStart();
    void stopPlaybackForDawStop();
    bool hasPendingStackTakeover() const noexcept { return pendingTakeover != nullptr; }
    /** releaseResources: the next tick starts the edge detector afresh. */
    void requestFollowReset() noexcept { followResetRequest = true; }

    /** The MidiStack engine behind the follow (a do-nothing one until set). */
    void setStackSeam (std::unique_ptr<ProcessorStackSeam> seam);
    ProcessorStackSeam& getStackSeam() noexcept { return *stackSeam; }
    /** High-resolution seconds for the tick; tests replace it (null restores). */
    void setFollowClock (std::function<double()> secondsNow);

    /** Installed by the browse editor: whether it started playback itself. */
    std::function<bool()> editorStartHook, browserStartHook;

private:
    double followNowSeconds() const;
    void describeDawTransportEdge (const DawTransportDecision& decision);
    void logFollowTransition (const DawTransportDecision& decision, bool playing, bool local);
    void captureStackTakeover();
    void updateStackTakeover (bool playing);
    void dropStackTakeover (const juce::String& reason);

    MasterContext& ctx;
    MasterAudition& audition;

    std::atomic<int> transportFollowSource { 0 };
    std::atomic<bool> dawSyncEnabled { false };
    std::atomic<bool> autoFollowDAWTransport { false };
    std::unique_ptr<ProcessorStackSeam> stackSeam = std::make_unique<ProcessorStackSeam>();
    std::function<double()> followClockSeconds;
    std::atomic<bool> followResetRequest { false };
    bool lastEffectivePlaying = false;
    DawTransportEdgeDetector dawEdgeDetector;
    std::unique_ptr<StackTakeover> pendingTakeover;

    JUCE_DECLARE_NON_COPYABLE (DawTransportFollow)
};
