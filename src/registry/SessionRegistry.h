#pragma once

// SessionRegistry: one process's handle on "registry.dat", the memory-mapped
// file in which every Radude, Receiver and CorvaneMCP process meets (layout
// byte by byte in registry/RegistryImage.h: magic "mRvC", layout version 22,
// 50,734,056 bytes).
//
// Design note
// -----------
// Locking. Every slot and owner operation enters the handle's in-process
// mutex, then the cross-process lock "CorvaneReg_" + hash of the file path
// (flock), waiting at most 2000 ms; on a time-out it does nothing and returns
// its time-out result. One process-wide outage flag makes a run of time-outs
// log one line and the next success one recovery line. No operation calls
// another locked operation while holding the lock; the helpers used inside
// (liveness, bumpSequence, the resets) take no lock.
//
// Lock-free fields. The snapshot state words and buffers, the live rings, the
// command generations and the library change counter are used by audio
// threads and by CorvaneMCP without the lock, through the ...RealTime
// functions and the counter functions below. Every word that may be read
// without the lock is written atomically (registry/SharedWord.h), so nobody
// sees a torn value.
//
// Opening. The constructor opens, validates and if needed recreates the file
// under the lock. A handle whose open could not complete because the lock
// timed out, or because the stale file it must replace is still mapped by a
// live process, stays closed but retries the open inside the next locked
// operation. The mapping's base address is published atomically once the
// file is valid and never changes afterwards, so audio threads read it
// without the lock and never open anything themselves. Any other open
// failure (folder, creation, mapping) leaves the handle closed for good and
// every operation returns its not-open result at once.
//
// Identities. Session keys, instance tokens, uuids and instance ids are
// compared as the field's text with surrounding white space trimmed against
// the given text, exactly; an empty given text identifies nothing.
//
// Projects. A host process that runs a live Radude is one project (a DAW
// session with its Radude plug-in): its Receivers belong to that Radude, or
// to another Radude of the same process, and no Radude elsewhere binds
// them; a binding made before the project's Radude came up is undone by the
// next reap, so its own Radude adopts them. Receivers of a process without
// a Radude (a project that has none, a host that runs each plug-in in a
// process of its own) are anybody's. A Receiver's default "Receiver N" is
// numbered among the Receivers a Radude may list beside it: its own
// project's (and anybody's) while its process runs a Radude, never another
// project's; every live Receiver while its process runs none, since any
// Radude may bind it then. The Receiver numbers itself again when its
// process's Radude comes or goes (its heartbeat asks radudeInOwnProcess).
//
// Threads: every locked operation runs on the message thread, a timer or the
// heartbeat thread, never on an audio thread.

#include "registry/LiveEventRing.h"
#include "registry/LocalCommand.h"
#include "registry/RegistryImage.h"
#include "registry/RowSnapshot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane::platform
{
class NamedLock;
class SharedMappedFile;
} // namespace corvane::platform

class SessionRegistry
{
public:
    static constexpr int lockTimeoutMs = 2000;

    /** Seams for tests; the defaults are the real clock. */
    struct Seams
    {
        /** Milliseconds since 1970-01-01 UTC. */
        std::function<juce::int64()> currentTimeMs;
    };

    /** A Receiver slot as copied out under the lock. */
    struct ReceiverInfo
    {
        int slot = -1;
        juce::String uuid;
        juce::String displayName;
        juce::String boundSessionKey;
        juce::String instanceId;
        int assignedRow = -1;
        int pid = 0;
    };

    enum MasterClaimStatus
    {
        claimedFreeSlot = 0,    // with the requested key, or a new one when none was requested
        reusedOwnSlot = 1,      // this instance token already held a slot
        claimedWithNewKey = 2,  // another live Radude holds the requested key
        claimFailed = 3         // not open, lock time-out or no free slot
    };

    struct MasterClaimResult
    {
        int slot = -1;
        juce::String sessionKey;
        int status = claimFailed;
    };

    struct ReceiverLookup
    {
        int slot = -1;
        int epoch = 0;
        juce::String uuid;
        juce::String displayName;
    };

    struct BoundReceiver
    {
        int slot = -1;
        int epoch = 0;
        juce::String uuid;
        juce::String displayName;
    };

    struct CommandGenerations
    {
        juce::int64 staged = 0;
        juce::int64 loaded = 0;
        juce::int64 active = 0;
    };

    /** What a Receiver's claim gave it. */
    struct ReceiverClaimResult
    {
        enum Kind
        {
            claimedFreeSlot = 0,
            reattachedOwnUuid = 1,   // the slot that already held this uuid
            claimedWithNewUuid = 2,  // another live instance holds the uuid
            failed = 3               // not open, lock time-out or no free slot
        };

        int slot = -1;
        juce::String uuid;
        int epoch = 0;
        int kind = failed;
    };

    /** checkReceiverSlot's answers. */
    enum ReceiverSlotCheck
    {
        slotIsOurs = 0,
        slotLost = 1,
        slotCheckTimedOut = 2
    };

    //==========================================================================
    /** The handle on "registry.dat" in the data root, with the default lock name. */
    SessionRegistry();

    /** An empty lock name selects "CorvaneReg_" + the hash of the file's full
        path, as every process of the system does. Opens or creates the file. */
    SessionRegistry (const juce::File& registryFile, const juce::String& lockName, Seams seams = {});

    /** Unmaps the file. Slots are not released: owners release theirs first. */
    ~SessionRegistry();

    SessionRegistry (const SessionRegistry&) = delete;
    SessionRegistry& operator= (const SessionRegistry&) = delete;

    /** True once the file is mapped and valid. Lock-free. */
    bool isOpen() const noexcept { return image() != nullptr; }

    const juce::File& getRegistryFile() const noexcept { return registryFile; }
    const juce::String& getLockName() const noexcept { return lockName; }

    /** "CorvaneReg_" + lower-case hex of the 64-bit hash of the path's code
        points (h = h * 101 + c, from 0): "abc" gives "CorvaneReg_f4046". */
    static juce::String defaultLockNameFor (const juce::String& fullPath);

    /** The file every process uses: "registry.dat" in the data root. */
    static juce::File defaultRegistryFile();

    //==========================================================================
    /** Enters the in-process mutex, then tries the cross-process lock for
        2000 ms and reports the outcome. Operations work only when isLocked().
        With a wait shorter than that, both are waited for at most that
        long, and a time-out is no outage (the caller has an answer to fall
        back on). */
    class ScopedLock
    {
    public:
        explicit ScopedLock (SessionRegistry& registry);
        ScopedLock (SessionRegistry& registry, int waitMs);
        ~ScopedLock();
        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

        bool isLocked() const noexcept { return locked; }

    private:
        void enterCrossProcessLock (int waitMs, bool timeOutIsOutage);

        SessionRegistry& owner;
        std::unique_lock<std::timed_mutex> inProcess;
        bool locked = false;
    };

    /** Logs the first time-out of an outage and the recovery after it, once
        each per process. */
    static void reportLockOutcome (bool obtained);

    /** Recounts the alive Receiver slots into the header and increments the
        change sequence. Caller holds the lock. */
    void bumpSequence() noexcept;

    //==========================================================================
    // Radude slots, owners and Receiver bindings (all locked).

    bool getReceiverInfo (int slot, ReceiverInfo& out);
    MasterClaimResult claimMasterSlot (const juce::String& requestedSessionKey, const juce::String& instanceToken);
    void releaseMasterSlot (int slot, const juce::String& instanceToken);
    void writeMasterHeartbeat (int slot, const juce::String& sessionKey, const juce::String& instanceToken);

    bool claimMidiInputOwnership (const juce::String& instanceToken);
    bool claimMaintenanceOwnership (const juce::String& instanceToken);
    void releaseMaintenanceOwnership (const juce::String& instanceToken);

    /** The processor's own owner checks: whether the field already holds the
        token (never claims), and the release of MIDI-input ownership. */
    bool isMidiInputOwner (const juce::String& instanceToken);
    bool isMaintenanceOwner (const juce::String& instanceToken);
    void releaseMidiInputOwnership (const juce::String& instanceToken);

    /** No lock (used inside locked operations): some live Radude slot holds this token. */
    bool isLiveMasterInstance (const juce::String& instanceToken) const;

    /** No lock: a Radude slot whose flag is set holds this token. */
    bool isInstanceAmong (const juce::String& instanceToken, const bool (&liveFlags)[corvane::registry::numMasterSlots]) const;

    /** Live Radude slots held by other instances; 0 when not open, -1 on lock time-out. */
    int countOtherLiveMasters (const juce::String& instanceToken);

    /** Reaps dead Receiver and Radude slots, dead owners and stale bindings. */
    void cleanupDead();

    /** Binds an unbound live Receiver to the Radude of `sessionKey`; false
        also when the Receiver belongs to another project's Radude (see
        Projects above). */
    bool bindReceiver (int slot, const juce::String& receiverUuid, const juce::String& receiverInstanceId,
                       const juce::String& sessionKey, int row);
    int findBoundReceiverSlot (const juce::String& receiverUuid, const juce::String& sessionKey);
    bool findReceiverForMaster (const juce::String& sessionKey, const juce::String& receiverUuid, ReceiverLookup& out);

    /** The same question with its third answer: a lock that could not be had
        within `lockWaitMs` says nothing of the Receiver. */
    enum class LookupResult
    {
        found,      // live, holding the uuid and bound to the key (`out` is filled)
        missing,    // no such live Receiver bound to the key
        timedOut    // the lock was not had in time: not known
    };
    LookupResult lookUpReceiverForMaster (const juce::String& sessionKey, const juce::String& receiverUuid,
                                          ReceiverLookup& out, int lockWaitMs = lockTimeoutMs);
    std::vector<BoundReceiver> listBoundReceivers (const juce::String& sessionKey);

    /** One-line dump of the alive Receiver slots for the adopt timer's log. */
    juce::String describeSlots (const juce::String& sessionKey);

    //==========================================================================
    // Receiver hand-off: rows, snapshots and clip commands.

    bool setReceiverRow (int slot, const juce::String& receiverUuid, const juce::String& sessionKey, int row);

    /** Locked: publishes only into a slot bound to this key whose assigned row is `row`. */
    bool publishRowSnapshot (int slot, const juce::String& receiverUuid, const juce::String& sessionKey, int row,
                             int& writerIndex, const RowSnapshot& snapshot);

    /** Writer side of the slot's triple buffer; no lock and no identity test
        (callers hold the lock and have checked the slot). False when not
        open, the slot is out of range or the writer index is not 0..2. */
    bool writeRowSnapshot (int slot, int& writerIndex, const RowSnapshot& snapshot);

    /** State word 2 and three empty snapshots. Caller holds the lock. */
    void resetSlotSnapshots (int slot) noexcept;

    /** The command area's reset values. Caller holds the lock. */
    void resetCommandArea (int slot) noexcept;

    /** Returns the generation, or 0 when refused (also for generation 0). */
    juce::int64 stageLocalCommand (int slot, int expectedEpoch, const juce::String& receiverUuid,
                                   const juce::String& sessionKey, juce::int64 generation, const LocalCommand& command);

    bool activateLocalCommand (int slot, int expectedEpoch, const juce::String& receiverUuid,
                               const juce::String& sessionKey, juce::int64 generation);

    //==========================================================================
    // The Receiver side (Receiver builds: message and heartbeat threads). A
    // slot is "ours" when it is alive and holds this uuid and instance id.

    /** Re-attaches the alive slot that holds `uuid` (a stale holder's too),
        else claims the first free slot; an empty uuid, or one a live other
        instance holds, is replaced by a new random one. */
    ReceiverClaimResult claimReceiverSlot (const juce::String& displayName, const juce::String& uuid,
                                           const juce::String& sessionKey, const juce::String& instanceId);

    /** Frees the slot when it is alive and holds this uuid. An empty uuid
        releases nothing: it would free whichever Receiver holds the slot. */
    void releaseReceiverSlot (int slot, const juce::String& uuid);

    void writeReceiverHeartbeat (int slot, const juce::String& uuid, const juce::String& instanceId);

    /** slotIsOurs, slotLost (also when closed or out of range) or slotCheckTimedOut. */
    int checkReceiverSlot (int slot, const juce::String& uuid, const juce::String& instanceId);

    bool setReceiverDisplayName (int slot, const juce::String& uuid, const juce::String& instanceId,
                                 const juce::String& name);

    /** How a default name is chosen. */
    enum class DefaultNameChoice
    {
        keepCurrentWhenFree,   // `current` when it is a "Receiver N" that is free, else the lowest free N
        numberInSlotOrder      // N = its place in slot order among those it is numbered with (else the lowest free N)
    };

    /** Gives our slot a default name and returns it (empty when the slot is
        not ours or the lock timed out). The numbers are counted among the
        Receivers this one can share a Radude with: while its process runs a
        Radude, those of its own process and of processes without one (a
        project's names do not depend on what else is open); while it runs
        none, every live Receiver, since any Radude may bind it beside its
        own. */
    juce::String assignDefaultReceiverName (int slot, const juce::String& uuid, const juce::String& instanceId,
                                            const juce::String& current,
                                            DefaultNameChoice choice = DefaultNameChoice::keepCurrentWhenFree);

    /** Whether the process that holds our slot runs a live Radude. */
    enum class ProcessRadude
    {
        unknown,   // not our slot, or the lock timed out
        none,
        running
    };
    ProcessRadude radudeInOwnProcess (int slot, const juce::String& uuid, const juce::String& instanceId);

    /** Discards unread ring entries and clears the overflow flag; returns the
        slot's epoch, 0 when the slot is not ours. */
    int syncReceiverRing (int slot, const juce::String& uuid, const juce::String& instanceId);

    /** The staged command when its generation is neither 0 nor `lastHandled`.
        The first test reads the generation without the lock, so the poll that
        finds nothing new never waits for another process. */
    bool readPendingCommand (int slot, const juce::String& uuid, const juce::String& instanceId,
                             juce::int64 lastHandled, juce::int64& generation, LocalCommand& command);

    /** The Receiver has loaded `generation`: only while it is still the staged one. */
    bool acknowledgeCommand (int slot, const juce::String& uuid, const juce::String& instanceId, juce::int64 generation);

    /** Some alive Radude slot holds the key and its process runs (not a reused pid). */
    bool isMasterAlive (const juce::String& sessionKey);

    /** Every alive Receiver slot in slot order; `obtained` tells whether the
        lock was taken (an empty list then means there is none). */
    std::vector<ReceiverInfo> listLiveReceivers (bool& obtained);

    //==========================================================================
    // Listings for the Radude's adoption tick (alive byte only, no heartbeat
    // test; fields trimmed). Empty with ok false when closed or timed out.

    std::vector<ReceiverInfo> listAliveReceiverSlots (bool& ok);
    std::vector<ReceiverInfo> listReceiverSlotsBoundTo (const juce::String& sessionKey, bool& ok);
    std::vector<ReceiverInfo> listUnboundReceiverSlots();

    //==========================================================================
    // Lock-free access for audio threads and pollers. Each returns its
    // failure value when the handle is not open or the slot is out of range.

    /** The slot's epoch (0 when unavailable). */
    int getSlotEpochRealTime (int slot) const noexcept;

    /** The three command generations, read atomically one by one. */
    CommandGenerations getCommandGenerationsRealTime (int slot) const noexcept;

    /** Reader side of the triple buffer: when a fresh snapshot waits, swaps
        `readerIndex` (0..2, starts at 1) for it, copies it into `out`,
        sanitises the copy and returns true. */
    bool readRowSnapshotRealTime (int slot, int& readerIndex, RowSnapshot& out) const noexcept;

    /** Producer, once per audio block: stores the events that fit when the
        slot's epoch is still `expectedEpoch`, after the block's stamp when
        one is given (LiveEventRing.h), and advances the stream generation.
        Returns the number stored, -1 when the epoch differs. */
    int pushLiveEventsRealTime (int slot, int expectedEpoch, const corvane::registry::LiveRingEntry* events,
                                int numEvents, uint64_t blockStamp = 0) noexcept;

    /** The slot's ring write counter: the sequence number the next stored
        entry takes (0 when unavailable). */
    uint32_t getLiveRingWriteCounterRealTime (int slot) const noexcept;

    /** Consumer, once per audio block (`out`, and `stamps` when given, have
        room for 256 entries; see LiveEventRing::drainRealTime). */
    corvane::registry::LiveEventRing::DrainResult drainLiveEventsRealTime (int slot, corvane::registry::LiveRingEntry* out,
                                                                           uint64_t* stamps = nullptr,
                                                                           uint64_t* stampInForce = nullptr) noexcept;

    /** The library change counter at the end of the file (0 when not open). */
    juce::uint32 getLibraryChangeCounter() const noexcept;

    /** Adds one, atomically and without the lock, after a library write. */
    /** Adds one and returns the counter as this call left it (0 when the
        file is not open). */
    juce::uint32 incrementLibraryChangeCounter() noexcept;

    //==========================================================================
    // Fixed-size text fields and process liveness.

    /** The field's text up to its first zero byte (the whole field when it
        has none); invalid UTF-8 reads as empty text. */
    static juce::String readFixedString (const char* field, size_t fieldSize);

    /** Stores at most fieldSize - 1 bytes of UTF-8, never splitting a
        character, and zero-fills the rest of the field. */
    static void writeFixedString (char* field, size_t fieldSize, const juce::String& text) noexcept;

    /** False for pid <= 0; a zombie counts as ended. */
    static bool isProcessAlive (int pid);

    /** The value stored in a Radude slot to recognise a reused pid: the
        process's start in kernel clock ticks since boot; 0 when unknown. */
    static juce::uint64 getProcessCreationTime (int pid);

    //==========================================================================
    /** Direct access to the mapped image for this module's own tests and the
        Receiver side; null while closed. Fields read or written without the
        lock must go through registry/SharedWord.h. */
    corvane::registry::RegistryFileImage* image() const noexcept { return base.load (std::memory_order_acquire); }

private:
    friend class ScopedLock;

    juce::int64 now() const;
    bool mayOperate() const noexcept { return isOpen() || reopenPending.load(); }

    // Open, validate, recreate. Run with the lock held.
    void openLocked();
    bool recreateRegistryFile();
    bool isMappedByAnyProcess (const juce::File& file);
    void initialiseFreshImage (corvane::registry::RegistryFileImage& fresh) noexcept;

    // Slot helpers; lock held.
    bool isReceiverLive (const corvane::registry::ReceiverSlotImage& slot, juce::int64 nowMs) const;
    bool isMasterSlotLive (const corvane::registry::MasterSlotImage& slot) const;
    using LiveMasterFlags = bool[corvane::registry::numMasterSlots];
    void findLiveMasters (LiveMasterFlags& live) const;
    /** A live Radude of the process `pid` exists; with a key, one that holds it. */
    bool processRunsRadude (int pid, const LiveMasterFlags& live, const juce::String& sessionKey = {}) const;
    /** The Receiver's own process runs a Radude and none of its Radudes holds `sessionKey`. */
    bool belongsToAnotherRadude (const corvane::registry::ReceiverSlotImage& slot, const juce::String& sessionKey,
                                 const LiveMasterFlags& live) const;
    void resetHandOffArea (int slot) noexcept;
    bool reapReceiverSlot (int slot);
    /** Empties a slot whose alive flag was just taken to 0: its fields, its
        hand-off area and ring flags, and a new epoch. */
    void clearReceiverSlot (int slot) noexcept;
    void unbindReceiverSlot (int slot) noexcept;
    enum class SlotFilter
    {
        anyAlive,
        boundTo,
        unbound
    };
    std::vector<ReceiverInfo> listReceiverSlots (SlotFilter filter, const juce::String& sessionKey, bool& ok);
    bool isOwnReceiverSlot (int slot, const juce::String& uuid, const juce::String& instanceId) const;
    enum class OwnerField
    {
        midiInput,
        maintenance
    };
    static char (&ownerField (corvane::registry::RegistryFileImage& img, OwnerField which))[40];
    bool claimOwnerField (OwnerField which, const juce::String& instanceToken);
    bool ownerFieldHolds (OwnerField which, const juce::String& instanceToken);
    void releaseOwnerField (OwnerField which, const juce::String& instanceToken);

    juce::File registryFile;
    juce::String lockName;
    Seams seams;

    std::timed_mutex inProcessLock;
    std::unique_ptr<corvane::platform::NamedLock> interProcessLock;

    std::unique_ptr<corvane::platform::SharedMappedFile> mapping;   // changed only under the lock while closed
    std::atomic<corvane::registry::RegistryFileImage*> base { nullptr };
    std::atomic<bool> reopenPending { false };
    bool reportedFileInUse = false;
};

/** A Receiver instance's handle: "registry.dat" in the data root with the
    default lock name. */
std::unique_ptr<SessionRegistry> openReceiverRegistry();
