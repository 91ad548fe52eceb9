#pragma once

// Helpers for the registry suites: Receiver slots claimed through the real
// claim with a chosen pid and heartbeat, a settable clock, and child
// processes that run this test executable again in a given role.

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

/** Claims a Receiver slot through the registry's own claim, then sets the
    heartbeat and the pid that the test's scenario needs (another process's
    pid, a heartbeat of a given age, or 0 for "not yet beaten"). */
inline int claimReceiverSlot (SessionRegistry& registry, const juce::String& uuid, const juce::String& instanceId,
                              int pid, juce::int64 heartbeatMs, const juce::String& name = "Receiver")
{
    const auto claim = registry.claimReceiverSlot (name, uuid, {}, instanceId);
    if (claim.slot < 0)
        return -1;
    EXPECT_EQ (claim.uuid, uuid) << "the stand-in scenarios use uuids nobody else holds";

    SessionRegistry::ScopedLock lock (registry);
    if (! lock.isLocked())
        return -1;
    auto& s = registry.image()->receivers[claim.slot];
    shared::exchange (s.pid, pid);
    shared::exchange (s.heartbeatMs, heartbeatMs);
    return claim.slot;
}

/** Releases a Receiver slot through the registry; true when the slot held
    this uuid before and does not afterwards. (Another process may claim the
    freed slot at once, so the alive byte alone proves nothing.) */
inline bool releaseReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid)
{
    const auto& s = registry.image()->receivers[slot];
    const auto heldBefore = [&]
    {
        SessionRegistry::ScopedLock lock (registry);
        return lock.isLocked() && shared::load (s.alive) != 0
               && SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid)) == uuid;
    }();
    registry.releaseReceiverSlot (slot, uuid);

    SessionRegistry::ScopedLock lock (registry);
    return heldBefore && lock.isLocked() && SessionRegistry::readFixedString (s.uuid, sizeof (s.uuid)) != uuid;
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
