#pragma once

// MasterRouting: where the Radude's MIDI goes outside the process. It owns
// the Radude slot with its heartbeat, the session key, this Radude's writer
// indexes into Receiver slots, the audition Receiver and the clip hand-off
// to it, the stack rows' routing to Receivers or the built-in synthesiser,
// the adoption tick and the second-Radude warning; and the audio thread's
// Receiver streams.
//
// Threads. Everything runs on the message thread but the ...RealTime
// members and the atomic reads, which the audio thread uses. The stack lock
// (the context's) guards the session key, the routing tables, the audition
// Receiver's uuid, name and offline flag and the writer indexes; the
// resolved audition Receiver is one atomic word (slot and epoch), so the
// audio thread never sees a slot with another slot's epoch. The hand-off
// record belongs to the message thread but its `engaged` flag, which the
// audio thread reads.

#include "master/audio/ProcessorAudioState.h"
#include "master/audition/AuditionRefusal.h"
#include "master/routing/ReceiverStreams.h"
#include "master/state/MidiStackStateTree.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AuditionClip;
class MasterContext;
class MasterHeartbeatThread;
class SessionRegistry;

class MasterRouting
{
public:
    static constexpr int numStackRows = 4;
    static constexpr int numClipSlots = 16;

    /** A Receiver's place in the MidiStack: row -1..15 (4..15 extra clip slots). */
    struct ReceiverRoute
    {
        int row = -1;
        juce::String name;
    };

    /** The Receiver a row played on before it was switched to the synthesiser. */
    using RememberedTarget = MidiStackStateTree::RememberedTarget;

    /** One live Receiver bound to this Radude. */
    struct AuditionReceiverChoice
    {
        juce::String uuid;
        juce::String displayName;
        int slot = -1;
    };

    /** How long a staged clip may wait for the Receiver's acknowledgement
        before the audition falls back to live events. */
    static constexpr int receiverLoadTimeoutMs = 3000;

    MasterRouting (MasterContext& context, juce::String sessionKey);
    ~MasterRouting();

    //==========================================================================
    // The session key, the Radude slot and its heartbeat.

    juce::String getSessionKey() const;
    /** Claims or confirms the Radude slot and starts the heartbeat thread. */
    void ensureMasterSlotAndHeartbeat();
    /** Gives up the slot and claims one again under `key` (a new key when empty). */
    void adoptSessionKey (const juce::String& key);
    void releaseMasterSlot();
    void stopMasterHeartbeat();
    /** The processor's destructor: the heartbeat stops and the slot is given up. */
    void shutDownSlot();
    int getMasterSlotIndex() const noexcept { return masterSlotIndex.load(); }
    bool isHeartbeatRunning() const noexcept { return heartbeatThread != nullptr; }

    //==========================================================================
    // Receiver slots: this Radude's snapshot writer indexes (stack lock).

    /** This Radude's private triple-buffer index for a Receiver slot's row
        snapshots: 0 at first, and again 0 whenever the slot's epoch changed
        since the last call (a re-claimed or re-bound slot starts afresh). */
    int& snapshotWriterIndexFor (int slot);
    /** Forgets the indexes of slots that are no longer in `aliveSlots`. */
    void pruneSnapshotWriters (const std::vector<int>& aliveSlots);

    //==========================================================================
    // Clip hand-off to the audition Receiver. The Radude writes the clip
    // file and stages a load command with a new generation; the Receiver
    // loads and acknowledges it; activateReceiverClip activates it.

    /** True when the clip file was written and the command staged. */
    bool stageClipOnReceiver (const AuditionClip& clip, bool keepEngaged);
    /** Every transport-follow tick: activates a loaded clip, ends the
        engagement once a stop is acknowledged, and gives up on a Receiver
        that has not loaded the clip within receiverLoadTimeoutMs. */
    void activateReceiverClip (bool hostPlaying);
    /** Stages a stop command and forgets the staged clip. */
    void stopReceiverClip();
    /** While set, the audition Receiver plays a staged clip, so the audio
        thread sends it no live audition events. Any thread. */
    bool isReceiverClipEngaged() const noexcept { return receiverHandoff.engaged.load(); }
    juce::uint64 getStagedReceiverGeneration() const noexcept { return receiverHandoff.lastCommandGen; }
    /** Audio thread: true when the staged clip replaces live events this block. */
    bool holdLiveEventsForStagedClipRealTime (ReceiverTarget target) noexcept;

    //==========================================================================
    // The audition Receiver.

    /** Chooses it by uuid (trimmed; empty = none): stops any staged clip,
        then resolves it. A uuid that is not live stays chosen and is marked
        offline. */
    void setAuditionReceiverUuid (const juce::String& uuid);
    /** Caller holds the stack lock: sets the uuid and looks it up among the
        live Receivers bound to this Radude. */
    void resolveAuditionReceiver (const juce::String& uuid);
    /** The remote variant: an empty uuid clears the choice (true); a uuid
        that is not live and bound changes nothing and answers false. */
    bool selectAuditionReceiver (const juce::String& uuid);
    /** The live Receivers bound to this Radude; empty without a registry. */
    std::vector<AuditionReceiverChoice> listAuditionReceivers();
    juce::String getAuditionReceiverUuid() const;
    juce::String getAuditionReceiverName() const;
    bool isAuditionReceiverOffline() const;
    /** Any thread: the resolved slot and epoch (invalid when none). */
    ReceiverTarget getAuditionReceiverTarget() const noexcept;
    void setAuditionReceiverTarget (ReceiverTarget target) noexcept;
    bool hasResolvedAuditionReceiver() const noexcept { return getAuditionReceiverTarget().isValid(); }
    /** Auditions no longer go to a Receiver: the resolved one is dropped
        (the choice stays). */
    void forgetResolvedAuditionReceiver();
    /** Before an audition goes to the audition Receiver: looks it up now
        (the adoption tick may not have run since it went away or came back),
        resolves it or marks it offline, and says why it cannot be heard;
        AuditionRefusal::none when it can. The lookup waits at most
        auditionLockWaitMs for the registry: when another process holds it
        longer, the tick's last resolution stands (at most one tick old),
        and the audition starts or is refused as it says. */
    AuditionRefusal confirmAuditionReceiver();
    /** How long an audition start on the message thread waits for the
        registry; the tick's own waits are the registry's full time-out. */
    static constexpr int auditionLockWaitMs = 100;

    //==========================================================================
    // The adoption tick (every 500 ms).

    /** Refreshes the stack rows' targets, binds unbound Receivers to this
        Radude on the rows their routes name, keeps each bound slot's row in
        step with the routing (handing a Receiver that joins a row the row's
        clip), finds the audition Receiver again (by uuid, else by its display
        name) and forgets writer indexes of dead slots. */
    void runAdoptionTick();
    /** Caller is the adoption tick: hands a Receiver that has just been bound
        or moved to `row` (0..15) the row's published clip at once, instead
        of leaving it silent until the row's next publication. */
    void publishRowToReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid,
                                   const juce::String& key, int row);
    /** Receivers bound to this Radude at the last tick that got the lock, -1 before. */
    int getBoundReceiverCount() const noexcept { return boundReceiverCount.load(); }

    //==========================================================================
    // Stack-row routing (message thread; tables under the stack lock).

    /** Routes the Receiver `uuid` to row -1..15 and writes the row into its
        slot when it is bound here; false for an empty uuid, a row outside
        -1..15, no registry, no session key or a refused slot write. */
    bool routeReceiverToRow (const juce::String& uuid, int row);
    /** Row 0..3 plays on this Receiver alone (an empty uuid: on none); it
        leaves the internal synthesiser. */
    bool setStackRowReceiver (int row, const juce::String& uuid);
    /** Row 0..3 plays on the internal synthesiser; its first Receiver is
        remembered for rememberedRowReceiver. */
    bool setStackRowToGm (int row);
    /** The remembered Receiver of row 0..3 when it is live and bound here,
        else the single bound Receiver with its remembered name, else "". */
    juce::String rememberedRowReceiver (int row);
    /** Set when a row left the internal synthesiser; the stack engine takes it. */
    bool takeRowTargetChanged (int row) noexcept;

    /** Receiver uuid to its row, a copy taken under the stack lock. */
    std::map<juce::String, int> getReceiverRouting() const;
    std::map<juce::String, ReceiverRoute> getReceiverRoutingCopy() const;
    bool isRowGmTarget (int row) const;
    RememberedTarget getRememberedTarget (int row) const;
    /** The rows 0..3 some Receiver is routed to. */
    std::array<bool, numStackRows> getRoutedRows() const;
    /** The rows 0..3 set to the internal synthesiser. */
    std::array<bool, numStackRows> getInternalSynthFlags() const;

    /** What the audio thread reads of a row's routing, written between blocks. */
    void setRowRouting (int row, bool toReceivers, bool toSynth);
    void setRowReceiverTargets (int row, const std::vector<ReceiverTarget>& targets);

    //==========================================================================
    // The second-Radude warning, once per adoption tick: after 4 s of another
    // live Radude, either the user's "don't show again" silences it or the
    // editor's dialog is shown once per continuous conflict.

    void MasterConflictWarn();
    /** The editor shows the warning (title, message, button, check box) and
        calls back with the check box's state; installed by the editor. */
    std::function<void (std::function<void (bool ticked)>)> showMasterConflictDialog;
    /** The warning's completion: remembers "don't show again" when asked and
        lets the adopt tick judge the conflict afresh. */
    void onMasterConflictWarningClosed (bool dontShowAgain);

    //==========================================================================
    // The saved state's share (copies under the stack lock).

    struct SavedValues
    {
        juce::String sessionKey;
        std::map<juce::String, ReceiverRoute> routing;
        std::array<RememberedTarget, numStackRows> remembered;
        std::array<bool, numStackRows> gmTargets {};
        juce::String receiverUuid, receiverName;
    };
    SavedValues getSavedValues() const;
    /** The first stage of a restore (any thread): the routing tables as
        saved; the audition Receiver is the saved one, chosen by its uuid and
        name but unresolved until restoreSession (or the adoption tick) finds
        it. */
    void restoreSavedValues (const SavedValues& saved);
    /** The restore's message-thread step: takes the saved session key (or
        adopts it when this Radude already holds a slot under another one)
        and looks the saved audition Receiver up. */
    void restoreSession (const juce::String& sessionId, const juce::String& receiverUuid);

    /** The audio thread's writes into Receiver slots. */
    ReceiverStreams& streams() noexcept { return receiverStreams; }

private:
    /** Generations never repeat within one Radude and, following the
        machine's high-resolution counter, not across Radudes either. */
    juce::uint64 nextReceiverGeneration() const;
    static int clampRouteRow (int row) noexcept { return row < -1 ? -1 : (row > 15 ? 15 : row); }
    SessionRegistry* sessionRegistry() const noexcept;
    SessionRegistry& ensureSessionRegistry();

    MasterContext& ctx;
    const juce::String& instanceToken;
    ReceiverStreams receiverStreams;

    juce::String sessionKey;   // stack lock
    std::atomic<int> masterSlotIndex { -1 };
    std::shared_ptr<std::atomic<bool>> heartbeatDestroyed = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MasterHeartbeatThread> heartbeatThread;

    // Stack lock.
    std::map<juce::String, ReceiverRoute> receiverRouting;
    std::array<RememberedTarget, numStackRows> rememberedTargets;
    std::array<bool, numStackRows> gmTargets {};
    juce::String auditionReceiverUuid, auditionReceiverName;
    // The uuid the user chose or the saved state named. A Receiver found by
    // its name stands in for it, but it is taken back whenever it is live.
    juce::String requestedAuditionReceiverUuid;
    bool auditionReceiverOffline = false;
    std::map<int, int> snapshotWriterIndexes, snapshotWriterEpochs;

    // The resolved audition Receiver: slot in the high 32 bits, epoch in the
    // low ones, -1 none.
    std::atomic<juce::int64> auditionReceiverSlotWord { -1 };

    // The clip hand-off (message thread, but `engaged`).
    struct ReceiverClipHandoff
    {
        juce::uint64 lastCommandGen = 0;
        int stagedSlot = -1;
        int stagedEpoch = 0;
        juce::String stagedReceiverUuid, stagedSessionKey, stagedFilePath;
        int stagedLaunchMode = 3;
        double stagedAtMs = 0.0;
        std::atomic<bool> engaged { false };
        juce::uint64 pendingStopGen = 0;
        int pendingStopSlot = -1;
        int pendingStopEpoch = 0;
    };
    ReceiverClipHandoff receiverHandoff;
    bool engagedSeenRealTime = false;   // audio thread

    std::atomic<int> boundReceiverCount { -1 };
    std::array<std::atomic<bool>, numStackRows> rowTargetChanged {};
    juce::String lastAuditionTargetStatus;

    juce::int64 conflictSinceMs = 0;
    bool conflictHandled = false;
    std::shared_ptr<std::atomic<bool>> conflictDialogShown = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE (MasterRouting)
};
