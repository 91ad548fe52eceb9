// SessionRegistry: what a Radude hands to a Receiver bound to it: the
// assigned row, row snapshots through the slot's triple buffer, and clip
// commands with their staged / loaded / active generations.

#include "registry/SessionRegistry.h"

#include "registry/RegistryFields.h"
#include "registry/SharedWord.h"
#include "registry/SnapshotTripleBuffer.h"

#include <cmath>
#include <cstring>

using namespace corvane::registry;
using namespace corvane::registry::detail;

namespace
{
// The slot belongs to this Receiver and is bound to this Radude.
bool isBoundTo (const ReceiverSlotImage& s, const juce::String& receiverUuid, const juce::String& sessionKey)
{
    // A matching uuid is not enough: the Receiver may have been bound to another Radude since the
    // caller last looked, and then the stored session key differs.
    return shared::load (s.alive) != 0 && fieldMatches (s.uuid, receiverUuid) && fieldMatches (s.boundSessionKey, sessionKey);
}

// NaN has to be caught first, because it compares false with everything and would pass through
// both limits below. Otherwise 0.1 becomes 0.25 and 9.0 becomes 4.0.
double clampSpeed (double speed)
{
    if (std::isnan (speed))
        return 1.0;
    return speed < 0.25 ? 0.25 : std::min (speed, 4.0);
}

double clampFraction (double value, double whenNotANumber)
{
    if (std::isnan (value))
        return whenNotANumber;
    return value < 0.0 ? 0.0 : std::min (value, 1.0);
}
} // namespace

bool SessionRegistry::setReceiverRow (int slot, const juce::String& receiverUuid, const juce::String& sessionKey, int row)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    auto& s = img->receivers[slot];
    if (! isBoundTo (s, receiverUuid, sessionKey))
        return false;
    // publishRowSnapshot compares against this word under the same lock, so once the row changes,
    // snapshots made for the previous row are refused.
    shared::exchange (s.assignedRow, static_cast<int32_t> (row));
    bumpSequence();
    return true;
}

// Returns false without touching writerIndex when the slot is not bound to the caller or no longer
// has this row. On success writerIndex has moved on, and the caller must pass the new value next
// time.
bool SessionRegistry::publishRowSnapshot (int slot, const juce::String& receiverUuid, const juce::String& sessionKey, int row,
                                          int& writerIndex, const RowSnapshot& snapshot)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    const auto& s = img->receivers[slot];
    // Example: a snapshot built for row 3 arrives after the slot was given row 5; it is dropped
    // here instead of showing the Receiver a row it no longer has.
    if (! isBoundTo (s, receiverUuid, sessionKey) || shared::load (s.assignedRow) != row)
        return false;
    return writeRowSnapshot (slot, writerIndex, snapshot);
}

// Takes no lock and does not look at the binding; publishRowSnapshot does both before calling it.
// writerIndex names the buffer that the writer currently owns.
bool SessionRegistry::writeRowSnapshot (int slot, int& writerIndex, const RowSnapshot& snapshot)
{
    auto* img = image();
    if (img == nullptr || ! isReceiverSlotIndex (slot) || ! SnapshotTripleBuffer::isValidIndex (writerIndex))
        return false;

    auto& s = img->receivers[slot];
    auto& buffer = s.snapshots[writerIndex];
    std::memcpy (&buffer, &snapshot, sizeof (RowSnapshot));
    // Cleaning happens in the slot's own copy and before publish, so the caller's snapshot stays
    // unchanged and the reader is never handed the raw values.
    buffer.sanitize();
    buffer.clearReservedBytes();
    // Publishing gives this buffer away and returns the index to fill next. Writing to the old
    // index afterwards could change a snapshot while the Receiver reads it.
    writerIndex = SnapshotTripleBuffer::publish (s.snapshotState, writerIndex);
    return true;
}

// Returns the generation on success and 0 on failure. Generation 0 means that nothing is staged,
// which is why it is refused as an argument.
juce::int64 SessionRegistry::stageLocalCommand (int slot, int expectedEpoch, const juce::String& receiverUuid,
                                                const juce::String& sessionKey, juce::int64 generation,
                                                const LocalCommand& command)
{
    if (generation == 0 || ! isReceiverSlotIndex (slot) || ! mayOperate())
        return 0;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return 0;

    auto& s = img->receivers[slot];
    // Each successful claim raises the epoch, so a command prepared for epoch 4 is refused once
    // the slot has been claimed again as epoch 5, even if uuid and session key still match.
    if (! isBoundTo (s, receiverUuid, sessionKey) || shared::load (s.epoch) != expectedEpoch)
        return 0;

    s.commandKind = command.kind;
    s.launchMode = command.launchMode;
    setField (s.clipPath, command.clipPath);
    s.libraryId = command.libraryId;
    s.speed = clampSpeed (command.speed);
    s.loop = command.loop;
    s.loopRegionEnabled = command.loopRegionEnabled;
    s.regionStart = clampFraction (command.regionStart, 0.0);
    s.regionEnd = clampFraction (command.regionEnd, 1.0);
    s.clipFlagA = command.clipFlagA;
    s.clipFlagB = command.clipFlagB;

    // The handshake restarts: the Receiver acknowledges the new generation
    // before the Radude may activate it.
    shared::store (s.loadedGeneration, juce::int64 { 0 });
    shared::store (s.activeGeneration, juce::int64 { 0 });
    // Stored after the command fields and the two resets, because readPendingCommand looks at this
    // word before it takes the lock, and a new value here is its signal to fetch the command.
    shared::store (s.stagedGeneration, generation);
    return generation;
}

bool SessionRegistry::activateLocalCommand (int slot, int expectedEpoch, const juce::String& receiverUuid,
                                            const juce::String& sessionKey, juce::int64 generation)
{
    if (generation == 0 || ! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    auto& s = img->receivers[slot];
    if (! isBoundTo (s, receiverUuid, sessionKey) || shared::load (s.epoch) != expectedEpoch)
        return false;
    // Both words must name this generation. If 7 was loaded but 8 has been staged since, staged is
    // 8 and loaded is back to 0, so activating 7 fails.
    if (shared::load (s.stagedGeneration) != generation || shared::load (s.loadedGeneration) != generation)
        return false;
    shared::store (s.activeGeneration, generation);
    return true;
}
