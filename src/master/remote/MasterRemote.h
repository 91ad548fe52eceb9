#pragma once

// MasterRemote: the Radude's side of remote control: the loopback command
// server (started when the user allows remote control) and the six larger
// commands it runs: play, set_output, set_keyshift, set_groove and
// stack_load on the message thread while the server waits, and
// generate_variations on the server's thread (it touches no processor
// state). MasterRemoteTarget installs them as the server's dispatchers; each
// keeps its own checks, so it may be called directly too. The handlers reach
// the audition and MidiStack engines through two seams, which tests replace.
//
// Destroyed first of the processor's parts: the server's commands reach the
// processor, so it stops before anything else goes.

#include "master/remote/RemoteAuditionSeam.h"
#include "master/remote/RemoteStackSeam.h"
#include "remote/LoopbackCommandServer.h"
#include "remote/RemoteAuditionResult.h"
#include "remote/RemoteControlTarget.h"

#include <limits>

#include <atomic>
#include <memory>

class LoopbackRemoteControl;
class MasterContext;
class MasterRemoteTarget;

class MasterRemote
{
public:
    /** `remoteControlEnabled` is the user's setting, read with the others. */
    MasterRemote (MasterContext& context, bool remoteControlEnabled, const juce::String& loopbackToken,
                  const juce::String& wrapperText);
    ~MasterRemote();

    /** Starts the loopback server when remote control is on and none runs. */
    void startLoopbackServer();
    /** Stores and persists the setting, then starts or stops the server. */
    void setRemoteControlEnabled (bool enabled);
    bool isRemoteControlEnabled() const noexcept { return remoteControlEnabled; }
    int getLoopbackPort() const;
    bool isLoopbackListening() const;

    RemoteAuditionResult remotePlayFile (const juce::File& file);
    RemoteAuditionResult remoteSetOutput (const juce::String& mode);
    RemoteAuditionResult remotePatchKeyShift (const LoopbackCommandServer::KeyShiftPatch& patch);
    RemoteAuditionResult remotePatchGroove (const LoopbackCommandServer::GroovePatch& patch);
    /** state holds "status" (and "row", "col" when loaded), except after a
        range failure. */
    RemoteAuditionResult remoteStackLoad (const juce::File& file, int tempo, const juce::String& key,
                                          LoopbackCommandServer::StackLoadPlacement placement);
    static LoopbackCommandServer::GenerateResult
        remoteGenerateVariations (const LoopbackCommandServer::GenerateRequest& request);

    /** Empty when a command of this kind may run now, else the "not ready:"
        text the server sends once its hold is over (RemoteControlTarget). */
    juce::String whyNotReadyYet (RemoteControlTarget::Readiness kind);
    /** get_state's status for the current output: why it would not be heard,
        English; empty when it would or nothing has told yet. */
    juce::String whyAuditionWouldBeSilent() const;

    /** The processor as the remote commands see it. */
    MasterRemoteTarget& getRemoteTarget() noexcept { return *remoteTarget; }

    /** The library id of the file a remote play started, -1 for none. */
    juce::int64 getCurrentAuditionLibraryId() const noexcept { return currentAuditionLibraryId.load(); }

    /** The MidiStack engine's and the audition engine's operations that the
        handlers call (null: the processor's own). Message thread. */
    void setRemoteStackSeam (std::unique_ptr<RemoteStackSeam> seam);
    void setRemoteAuditionSeam (std::unique_ptr<RemoteAuditionSeam> seam);

private:
    RemoteStackSeam& remoteStack();
    RemoteAuditionSeam& remoteAudition();

    MasterContext& ctx;
    bool remoteControlEnabled = false;
    std::atomic<juce::int64> currentAuditionLibraryId { -1 };
    /** When a remote command last asked a failed synthesiser to try again
        (context clock): once per hold, so a failure within it is the answer. */
    juce::int64 lastSynthRetryMs = std::numeric_limits<juce::int64>::min() / 2;
    std::unique_ptr<RemoteStackSeam> remoteStackSeam;
    std::unique_ptr<RemoteAuditionSeam> remoteAuditionSeam;

    // Declared last: the server stops before the rest goes.
    std::unique_ptr<MasterRemoteTarget> remoteTarget;
    std::unique_ptr<LoopbackRemoteControl> remoteControl;

    JUCE_DECLARE_NON_COPYABLE (MasterRemote)
};
