#pragma once

// Helpers for the registry suites: a stand-in for the Receiver side (claiming
// and releasing Receiver slots the way a Receiver does, under the registry
// lock), a settable clock, and child processes that run this test executable
// again in a given role.

#include "registry/RegistryImage.h"
#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"

#include "support/TestChildProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test::registry
{
using namespace corvane::registry;

/** A clock the test moves by hand. */
struct ManualClock
{
    std::shared_ptr<std::atomic<juce::int64>> ms = std::make_shared<std::atomic<juce::int64>> (1'700'000'000'000);

    SessionRegistry::Seams seams() const
    {
        auto shared = ms;
        return { [shared] { return shared->load(); } };
    }
    juce::int64 now() const { return ms->load(); }
    void advance (juce::int64 delta) const { ms->fetch_add (delta); }
};

inline juce::File freshRegistryFile()
{
    return processTestHome().getChildFile ("registries").getNonexistentChildFile ("reg", "").getChildFile ("registry.dat");
}

/** Claims the first free Receiver slot as a Receiver would: all identity
    fields written, row -1, hand-off area reset, epoch + 1, ring re-synced. */
inline int claimReceiverSlot (SessionRegistry& registry, const juce::String& uuid, const juce::String& instanceId,
                              int pid, juce::int64 heartbeatMs, const juce::String& name = "Receiver")
{
    SessionRegistry::ScopedLock lock (registry);
    auto* img = registry.image();
    if (! lock.isLocked() || img == nullptr)
        return -1;

    for (int i = 0; i < numReceiverSlots; ++i)
    {
        auto& s = img->receivers[i];
        uint8_t expected = 0;
        if (! shared::compareExchange (s.alive, expected, uint8_t { 1 }))
            continue;
        SessionRegistry::writeFixedString (s.uuid, sizeof (s.uuid), uuid);
        SessionRegistry::writeFixedString (s.displayName, sizeof (s.displayName), name);
        SessionRegistry::writeFixedString (s.boundSessionKey, sizeof (s.boundSessionKey), {});
        SessionRegistry::writeFixedString (s.instanceId, sizeof (s.instanceId), instanceId);
        shared::exchange (s.pid, pid);
        shared::exchange (s.heartbeatMs, heartbeatMs);
        shared::exchange (s.assignedRow, -1);
        registry.resetSlotSnapshots (i);
        registry.resetCommandArea (i);
        shared::fetchAdd (s.epoch, 1);
        LiveEventRing::resync (s.liveRing);
        registry.bumpSequence();
        return i;
    }
    return -1;
}

/** Releases a Receiver slot that holds this uuid (exact, non-empty). */
inline bool releaseReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid)
{
    SessionRegistry::ScopedLock lock (registry);
    auto* img = registry.image();
    if (! lock.isLocked() || img == nullptr || uuid.isEmpty())
        return false;
    auto& s = img->receivers[slot];
    if (SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid)) != uuid)
        return false;
    uint8_t expected = 1;
    if (! shared::compareExchange (s.alive, expected, uint8_t { 0 }))
        return false;
    std::memset (s.uuid, 0, 152);
    shared::exchange (s.heartbeatMs, 0);
    shared::exchange (s.pid, 0);
    shared::exchange (s.assignedRow, -1);
    registry.resetSlotSnapshots (slot);
    registry.resetCommandArea (slot);
    shared::fetchAdd (s.epoch, 1);
    registry.bumpSequence();
    return true;
}

inline juce::String receiverUuidAt (SessionRegistry& registry, int slot)
{
    SessionRegistry::ScopedLock lock (registry);
    auto& s = registry.image()->receivers[slot];
    return SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid));
}

inline juce::String masterTokenAt (SessionRegistry& registry, int slot)
{
    SessionRegistry::ScopedLock lock (registry);
    auto& m = registry.image()->masters[slot];
    return shared::load (m.alive) != 0 ? SessionRegistry::readFixedString (m.instanceToken, sizeof (m.instanceToken)) : juce::String();
}

inline int ownPid() { return static_cast<int> (::getpid()); }

//==============================================================================
// Child processes: this executable again, running the disabled test
// "RegistryChild.DISABLED_Main" in the given role. The registry file is the
// child's first argument; the words of `argument` follow it.

class ChildProcess : public TestChildProcess
{
public:
    ChildProcess (const juce::String& role, const juce::File& registryFile, const juce::String& argument = {})
        : TestChildProcess ("RegistryChild.DISABLED_Main", role, argumentsFor (registryFile, argument))
    {
    }

private:
    static juce::StringArray argumentsFor (const juce::File& registryFile, const juce::String& argument)
    {
        auto arguments = juce::StringArray::fromTokens (argument, " ", "");
        arguments.insert (0, registryFile.getFullPathName());
        return arguments;
    }
};
} // namespace corvane::test::registry
