// SessionRegistry: construction, opening and validation of the file, the
// lock, text fields, liveness, resets and the lock-free accessors. The slot
// operations are in SessionRegistrySlots.cpp and SessionRegistryHandOff.cpp.

#include "registry/SessionRegistry.h"

#include "registry/RegistryFields.h"
#include "registry/SharedWord.h"
#include "registry/SnapshotTripleBuffer.h"

#include "foundation/AppDataFolders.h"
#include "platform/ExternalText.h"
#include "platform/files/FileIdentity.h"
#include "platform/NamedLock.h"
#include "platform/files/OwnerOnly.h"
#include "platform/ProcessInfo.h"
#include "platform/files/SharedMappedFile.h"

#include <chrono>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
// Declared by hand and present in ThreadSanitizer builds only, whose runtime supplies both
// functions. An acquire on an address makes everything done before the last release on it visible
// to the tool.
extern "C" void __tsan_acquire (void* address);
extern "C" void __tsan_release (void* address);
#endif

using namespace corvane::registry;
namespace platform = corvane::platform;

namespace
{
// Shared by every handle of the process: one time-out line per outage, one
// recovery line after it.
std::atomic<bool> lockOutage { false };

#if defined(__SANITIZE_THREAD__)
// flock orders handles that live in one process, but ThreadSanitizer cannot
// see it. Handing this token across the cross-process lock tells it what the
// kernel guarantees.
char crossProcessLockToken;
#endif

void log (const juce::String& line) { juce::Logger::writeToLog (line); }

juce::String joinPids (const std::vector<juce::uint32>& pids)
{
    juce::StringArray texts;
    for (auto pid : pids)
        texts.add (juce::String (pid));
    return texts.joinIntoString (", ");
}
} // namespace

//==============================================================================
SessionRegistry::SessionRegistry() : SessionRegistry (defaultRegistryFile(), {}) {}

// Members are initialised in the header's declaration order, so lockName is complete before
// interProcessLock is built from it. An empty name falls back to the hash of the path, which makes
// handles on the same path text share one lock.
SessionRegistry::SessionRegistry (const juce::File& file, const juce::String& name, Seams seamsToUse)
    : registryFile (file),
      lockName (name.isNotEmpty() ? name : defaultLockNameFor (file.getFullPathName())),
      seams (std::move (seamsToUse)),
      interProcessLock (std::make_unique<platform::NamedLock> (lockName))
{
    if (! seams.currentTimeMs)
        seams.currentTimeMs = [] { return juce::Time::currentTimeMillis(); };

    // The open runs inside the scoped lock; if the lock cannot be had now the
    // next locked operation tries again.
    reopenPending = true;
    // Constructing this lock is what opens the file: enterCrossProcessLock finds the handle closed
    // with reopenPending set and calls openLocked. The flag must therefore be set first. The
    // constructor can still end with a closed handle, so callers test isOpen() or the result of
    // each operation.
    ScopedLock lock (*this);
}

SessionRegistry::~SessionRegistry()
{
    // The pointer goes before the mapping, so that image() answers null rather than an address
    // that is no longer mapped. A pointer another thread has already loaded is not tracked, so
    // threads using the accessors must have stopped by now.
    base.store (nullptr);
    mapping.reset();
}

juce::String SessionRegistry::defaultLockNameFor (const juce::String& fullPath)
{
    // Unsigned arithmetic simply wraps for long paths. For "abc" the steps are 97, then 97 * 101 +
    // 98 = 9895, then 9895 * 101 + 99 = 999494, which is f4046 in hex. Processes agree on the lock
    // only if they compute the same value from the same path text, so the formula is part of the
    // shared protocol.
    juce::uint64 h = 0;
    for (auto p = fullPath.getCharPointer(); ! p.isEmpty();)
        h = h * 101u + static_cast<juce::uint64> (p.getAndAdvance());

    juce::String hex;
    // The lowest four bits come out first, hence each digit is put in front of the earlier ones.
    // Testing at the end lets a hash of 0, as for an empty path, still yield the digit "0".
    do
    {
        hex = juce::String::charToString ("0123456789abcdef"[h & 15u]) + hex;
        h >>= 4;
    } while (h != 0);
    return "CorvaneReg_" + hex;
}

juce::File SessionRegistry::defaultRegistryFile() { return getAppDataRoot().getChildFile ("registry.dat"); }

juce::int64 SessionRegistry::now() const { return seams.currentTimeMs(); }

//==============================================================================
SessionRegistry::ScopedLock::ScopedLock (SessionRegistry& registry) : owner (registry), inProcess (registry.inProcessLock)
{
    // The mutex is already held here, taken without a time limit by the member initialiser. Only
    // the wait for the other processes is bounded.
    enterCrossProcessLock (lockTimeoutMs, true);
}

SessionRegistry::ScopedLock::ScopedLock (SessionRegistry& registry, int waitMs)
    : owner (registry), inProcess (registry.inProcessLock, std::defer_lock)
{
    // Longer waits are capped: a request for 5000 ms waits 2000 ms for the cross-process lock and
    // counts as an outage when it fails, just like the other constructor.
    if (waitMs >= lockTimeoutMs)
    {
        inProcess.lock();
        enterCrossProcessLock (lockTimeoutMs, true);
        return;
    }
    // Another thread of this process may be waiting its whole time-out for
    // the cross-process lock while it holds the mutex: that wait is bounded
    // here too.
    if (inProcess.try_lock_for (std::chrono::milliseconds (juce::jmax (0, waitMs))))
        enterCrossProcessLock (waitMs, false);
}

void SessionRegistry::ScopedLock::enterCrossProcessLock (int waitMs, bool timeOutIsOutage)
{
    // Runs with the in-process mutex held, so the threads sharing this handle reach the named lock
    // one at a time.
    locked = owner.interProcessLock->tryLock (waitMs);
#if defined(__SANITIZE_THREAD__)
    if (locked)
        __tsan_acquire (&crossProcessLockToken);
#endif
    // A success is reported whatever the wait was, so a short attempt can end an outage. A short
    // attempt that times out stays silent and cannot start one.
    if (locked || timeOutIsOutage)
        reportLockOutcome (locked);

    // A closed handle gets its retry here, before the operation's own code runs. Even if the open
    // fails, locked stays true, so operations must check for a null image as well as isLocked().
    if (locked && ! owner.isOpen() && owner.reopenPending.load())
        owner.openLocked();
}

SessionRegistry::ScopedLock::~ScopedLock()
{
    // The named lock is released in the body, the mutex afterwards when the member inProcess is
    // destroyed. That reverses the order of entry, so the next thread of this process finds the
    // named lock already given up by this one. Nothing is unlocked after a time-out.
    if (locked)
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release (&crossProcessLockToken);
#endif
        owner.interProcessLock->unlock();
    }
}

void SessionRegistry::reportLockOutcome (bool obtained)
{
    if (! obtained)
    {
        // exchange returns the old value, so when several threads time out together just the one
        // that turns the flag from false to true writes the line. The same holds for the recovery
        // below.
        if (! lockOutage.exchange (true))
            log ("SessionRegistry lock timeout after " + juce::String (lockTimeoutMs) + "ms - operation skipped, retrying next tick");
    }
    else if (lockOutage.exchange (false))
    {
        log ("SessionRegistry lock recovered");
    }
}

void SessionRegistry::bumpSequence() noexcept
{
    auto* img = image();
    if (img == nullptr)
        return;

    // The count is rebuilt from the alive flags instead of being adjusted, so it cannot drift.
    // With slots 0, 3 and 7 flagged it becomes 3, even if one of their processes has died and is
    // not yet reaped. It is stored before the sequence number moves on.
    uint32_t alive = 0;
    for (auto& slot : img->receivers)
        if (shared::load (slot.alive) != 0)
            ++alive;
    shared::exchange (img->header.liveReceiverCount, alive);
    shared::fetchAdd (img->header.changeSequence, uint32_t { 1 });
}

//==============================================================================
// Opening. Runs with the lock held, from the constructor or, after a time-out
// or while a stale file is still in use, from a later operation's lock.

void SessionRegistry::openLocked()
{
    // Cleared up front so that each early return below is final by default. Only
    // isMappedByAnyProcess sets it again, which is why a folder, creation or mapping failure is
    // not retried while a stale file in use is.
    reopenPending = false;

    const auto folder = registryFile.getParentDirectory();
    if (! platform::OwnerOnly::createFolder (folder))
    {
        log ("SessionRegistry: cannot create the folder " + folder.getFullPathName());
        return;
    }

    const auto expected = juce::String (registryFileSize);

    // The size is compared before anything is mapped, because the image is accessed through a
    // fixed-size struct. A missing file skips the in-use test and goes straight to creation.
    if (! registryFile.existsAsFile() || platform::SharedMappedFile::sizeOnDisk (registryFile) != registryFileSize)
    {
        if (registryFile.existsAsFile())
        {
            const auto size = juce::String (platform::SharedMappedFile::sizeOnDisk (registryFile));
            if (isMappedByAnyProcess (registryFile))
                return;
            log ("SessionRegistry: registry file has " + size + " bytes, this build expects " + expected
                 + " - another Corvane build wrote it. Close ALL Corvane instances before switching builds. Recreating the file now.");
        }
        recreateRegistryFile();
        return;
    }

    juce::String error;
    auto mapped = platform::SharedMappedFile::open (registryFile, static_cast<size_t> (registryFileSize), error);
    if (mapped == nullptr)
    {
        log ("SessionRegistry: cannot map the registry file: " + error);
        return;
    }

    auto* img = static_cast<RegistryFileImage*> (mapped->data());
    // The mapping stays in a local variable until both words match, so no other thread can see an
    // image that has not passed validation.
    const auto magic = shared::load (img->header.magic);
    const auto version = shared::load (img->header.layoutVersion);
    if (magic == registryMagic && version == registryLayoutVersion)
    {
        // Moving the unique_ptr leaves the mapped address unchanged, so img stays valid. The
        // release store of base pairs with the acquire load in image(): a thread that sees the
        // pointer also sees the work done before it was published.
        mapping = std::move (mapped);
        base.store (img, std::memory_order_release);
        return;
    }

    // Our own mapping must go before we look for other users of the file.
    mapped.reset();
    if (isMappedByAnyProcess (registryFile))
        return;
    log ("SessionRegistry: found registry layout v" + juce::String (version) + ", this build needs v"
         + juce::String (registryLayoutVersion)
         + " - close ALL Corvane instances before switching builds. Recreating the file now.");
    recreateRegistryFile();
}

// On Linux a file can be unlinked while other processes map it: they would
// keep working on the old inode while newcomers use the new file, and the
// system would silently split in two. So a stale file is replaced only when no
// process maps it any more; until then the handle stays closed and retries.
bool SessionRegistry::isMappedByAnyProcess (const juce::File& file)
{
    // A file whose identity cannot be obtained counts as not in use, and the caller goes on to
    // replace it.
    const auto identity = platform::fileIdentityOf (file);
    if (! identity)
        return false;

    const auto users = platform::ProcessInfo::processesMappingFile (*identity);
    if (users.empty())
    {
        // Forgetting the earlier report lets a later stale file be logged again.
        reportedFileInUse = false;
        return false;
    }

    // The retry repeats with every locked operation, so the flag limits the message to one per
    // handle for as long as the file stays in use.
    if (! reportedFileInUse)
        log ("SessionRegistry: the registry file " + file.getFullPathName() + " was written by another Corvane build and is still in use by process "
             + joinPids (users) + " - close ALL Corvane instances before switching builds. The registry stays closed until then.");
    reportedFileInUse = true;
    reopenPending = true;
    return true;
}

// Runs under the lock, after the caller has dropped its own mapping and found no other user of an
// existing file. On failure base stays null and the handle remains closed.
bool SessionRegistry::recreateRegistryFile()
{
    const auto path = registryFile.getFullPathName();
    if (registryFile.existsAsFile() && ! registryFile.deleteFile())
    {
        log ("SessionRegistry: cannot delete the old registry file " + path);
        return false;
    }

    juce::String error;
    auto created = platform::SharedMappedFile::createFresh (registryFile, static_cast<size_t> (registryFileSize), error);
    if (created == nullptr)
    {
        log ("SessionRegistry: cannot create the registry file: " + error);
        return false;
    }

    const auto actual = platform::SharedMappedFile::sizeOnDisk (registryFile);
    if (actual != registryFileSize)
    {
        log ("SessionRegistry: registry file has the wrong size after creation (" + juce::String (actual) + " instead of "
             + juce::String (registryFileSize) + ")");
        return false;
    }

    auto* img = static_cast<RegistryFileImage*> (created->data());
    // The image is filled in before base is published, so threads of this process never meet it
    // without its magic and version.
    initialiseFreshImage (*img);
    mapping = std::move (created);
    base.store (img, std::memory_order_release);
    return true;
}

// Writes just the snapshot state words, the version and the magic. Everything else keeps the bytes
// the newly created file came with.
void SessionRegistry::initialiseFreshImage (RegistryFileImage& fresh) noexcept
{
    for (auto& slot : fresh.receivers)
        shared::store (slot.snapshotState, SnapshotTripleBuffer::resetStateWord);

    // Magic last: a file left half-initialised by a crash fails validation
    // and is recreated by the next process.
    shared::store (fresh.header.layoutVersion, registryLayoutVersion);
    shared::store (fresh.header.magic, registryMagic);
}

//==============================================================================
juce::String SessionRegistry::readFixedString (const char* field, size_t fieldSize)
{
    // strnlen stops at the field's end, so a field without a zero byte is read in full and never
    // beyond. The bytes are checked before conversion because another process may have written
    // them.
    const auto length = static_cast<int> (::strnlen (field, fieldSize));
    if (! corvane::platform::ExternalText::isValidUtf8 (field, (size_t) length))
        return {};
    return juce::String::fromUTF8 (field, length);
}

void SessionRegistry::writeFixedString (char* field, size_t fieldSize, const juce::String& text) noexcept
{
    if (fieldSize == 0)
        return;

    const char* utf8 = text.toRawUTF8();
    const size_t length = std::strlen (utf8);
    // One byte is kept for the terminator. Take "abé", bytes 61 62 C3 A9, and a 4-byte field: n
    // starts at 3, where A9 is a continuation byte, so n drops to 2, where C3 starts a character.
    // "ab" and two zeros are stored. Text that fits has n == length and skips the loop.
    size_t n = std::min (length, fieldSize - 1);

    // Back off to the start of a character rather than store half of one.
    while (n > 0 && n < length && (static_cast<unsigned char> (utf8[n]) & 0xC0u) == 0x80u)
        --n;

    std::memcpy (field, utf8, n);
    // At least one byte is left here, which guarantees the terminator, and remains of a longer
    // earlier text are wiped.
    std::memset (field + n, 0, fieldSize - n);
}

bool SessionRegistry::isProcessAlive (int pid)
{
    // The sign is tested before the cast, since a negative pid would otherwise turn into a large
    // unsigned one.
    return pid > 0 && platform::ProcessInfo::isProcessAlive (static_cast<juce::uint32> (pid));
}

juce::uint64 SessionRegistry::getProcessCreationTime (int pid)
{
    return pid > 0 ? platform::ProcessInfo::startTicksSinceBoot (static_cast<juce::uint32> (pid)) : 0;
}

bool SessionRegistry::isReceiverLive (const ReceiverSlotImage& slot, juce::int64 nowMs) const
{
    if (shared::load (slot.alive) == 0)
        return false;
    // A heartbeat of 0 or less skips the age test and leaves the decision to the process check. An
    // age exactly equal to the window still counts as live, and so does a heartbeat later than
    // nowMs.
    const auto heartbeat = shared::load (slot.heartbeatMs);
    if (heartbeat > 0 && nowMs - heartbeat > receiverLivenessWindowMs)
        return false;
    return isProcessAlive (shared::load (slot.pid));
}

bool SessionRegistry::isMasterSlotLive (const MasterSlotImage& slot) const
{
    if (shared::load (slot.alive) == 0)
        return false;
    const auto pid = shared::load (slot.pid);
    if (! isProcessAlive (pid))
        return false;
    // Guards against a pid that the system has given to a new process: with 5000 stored and 9000
    // read now, the slot is dead. A 0 on either side means the start time is unknown, and the
    // running process then suffices. Unlike for Receivers, the heartbeat plays no part.
    const auto stored = shared::load (slot.processCreationTime);
    if (stored == 0)
        return true;
    const auto current = getProcessCreationTime (pid);
    return current == 0 || current == stored;
}

void SessionRegistry::findLiveMasters (LiveMasterFlags& live) const
{
    // Judging all slots once lets callers test many Receivers without repeating the process
    // queries. The image is not checked for null, so the handle must be open.
    for (int k = 0; k < numMasterSlots; ++k)
        live[k] = isMasterSlotLive (image()->masters[k]);
}

bool SessionRegistry::processRunsRadude (int pid, const LiveMasterFlags& live, const juce::String& sessionKey) const
{
    if (pid <= 0)
        return false;
    for (int k = 0; k < numMasterSlots; ++k)
    {
        const auto& m = image()->masters[k];
        // Without a key, any live Radude in that process is enough. With one, that Radude's slot
        // must hold it too.
        if (live[k] && shared::load (m.pid) == pid && (sessionKey.isEmpty() || detail::fieldMatches (m.sessionKey, sessionKey)))
            return true;
    }
    return false;
}

bool SessionRegistry::belongsToAnotherRadude (const ReceiverSlotImage& slot, const juce::String& sessionKey,
                                              const LiveMasterFlags& live) const
{
    // A Receiver's process is its project: when that process runs a Radude,
    // the Receiver is for that Radude to bind, whoever else asks.
    const auto pid = shared::load (slot.pid);
    const auto key = sessionKey.trim();
    // Suppose process 100 runs one live Radude, with key A. For a Receiver in process 100, key A
    // gives false, while key B or an empty key gives true. A Receiver whose process runs no live
    // Radude gives false for every key.
    return processRunsRadude (pid, live) && (key.isEmpty() || ! processRunsRadude (pid, live, key));
}

//==============================================================================
void SessionRegistry::resetSlotSnapshots (int slot) noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return;

    auto& s = img->receivers[slot];
    // The state word first: with the fresh bit clear no reader takes a
    // buffer while they are refilled.
    shared::store (s.snapshotState, SnapshotTripleBuffer::resetStateWord);
    for (auto& buffer : s.snapshots)
        buffer.resetToEmpty();
}

void SessionRegistry::resetCommandArea (int slot) noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return;

    auto& s = img->receivers[slot];
    // The generations go to 0, meaning nothing staged, before the fields they announce are
    // changed, because pollers read them without the lock. The remaining fields are plain writes
    // and must be accessed under the lock.
    shared::store (s.stagedGeneration, juce::int64 { 0 });
    shared::store (s.loadedGeneration, juce::int64 { 0 });
    shared::store (s.activeGeneration, juce::int64 { 0 });
    s.commandKind = LocalCommand::none;
    s.launchMode = LocalCommand::TransportStart;
    detail::clearField (s.clipPath);
    s.libraryId = -1;
    s.speed = 1.0;
    s.loop = 1;
    s.loopRegionEnabled = 0;
    s.regionStart = 0.0;
    s.regionEnd = 1.0;
    s.clipFlagA = 0;
    s.clipFlagB = 0;
}

void SessionRegistry::resetHandOffArea (int slot) noexcept
{
    resetSlotSnapshots (slot);
    resetCommandArea (slot);
}

//==============================================================================
// Lock-free accessors.

int SessionRegistry::getSlotEpochRealTime (int slot) const noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return 0;
    return shared::load (img->receivers[slot].epoch);
}

SessionRegistry::CommandGenerations SessionRegistry::getCommandGenerationsRealTime (int slot) const noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return {};
    auto& s = img->receivers[slot];
    // Each load is atomic, but the three are not one consistent set. If staged is read as 7 and
    // generation 8 is then staged and loaded, the result can show staged 7 with loaded 8.
    return { shared::load (s.stagedGeneration), shared::load (s.loadedGeneration), shared::load (s.activeGeneration) };
}

bool SessionRegistry::readRowSnapshotRealTime (int slot, int& readerIndex, RowSnapshot& out) const noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot) || ! SnapshotTripleBuffer::isValidIndex (readerIndex))
        return false;

    auto& s = img->receivers[slot];
    // On success readerIndex names the buffer this reader now holds, so the caller must keep the
    // variable from one call to the next. On failure out is left untouched.
    if (! SnapshotTripleBuffer::take (s.snapshotState, readerIndex))
        return false;

    // Sanitising the private copy leaves the shared buffer unmodified, and the values checked are
    // the very ones that will be played.
    std::memcpy (&out, &s.snapshots[readerIndex], sizeof (RowSnapshot));
    out.sanitize();   // another process wrote it
    return true;
}

int SessionRegistry::pushLiveEventsRealTime (int slot, int expectedEpoch, const LiveRingEntry* events, int numEvents,
                                             uint64_t blockStamp) noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return -1;
    auto& s = img->receivers[slot];
    // A cleared slot gets a new epoch, so a producer still holding the old number is turned away
    // instead of feeding the slot's next owner. The answer -1 differs from 0, which means that no
    // event was stored.
    if (shared::load (s.epoch) != expectedEpoch)
        return -1;
    return LiveEventRing::pushBlockRealTime (s.liveRing, events, numEvents, blockStamp);
}

uint32_t SessionRegistry::getLiveRingWriteCounterRealTime (int slot) const noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return 0;
    return shared::load (img->receivers[slot].liveRing.writeCounter);
}

LiveEventRing::DrainResult SessionRegistry::drainLiveEventsRealTime (int slot, LiveRingEntry* out, uint64_t* stamps,
                                                                     uint64_t* stampInForce) noexcept
{
    auto* img = image();
    if (img == nullptr || ! detail::isReceiverSlotIndex (slot))
        return {};
    return LiveEventRing::drainRealTime (img->receivers[slot].liveRing, out, stamps, stampInForce);
}

juce::uint32 SessionRegistry::getLibraryChangeCounter() const noexcept
{
    auto* img = image();
    return img != nullptr ? shared::load (img->libraryChangeCounter) : 0;
}

juce::uint32 SessionRegistry::incrementLibraryChangeCounter() noexcept
{
    // fetchAdd yields the value before the addition, hence the extra 1: a counter at 6 becomes 7
    // and 7 is returned. The 32-bit counter wraps, so callers should compare it for change rather
    // than for order.
    if (auto* img = image())
        return shared::fetchAdd (img->libraryChangeCounter, uint32_t { 1 }) + 1u;
    return 0;
}
