#pragma once

// RegistryHandle: one Radude's handle on the session registry
// ("registry.dat") and the owner fields it holds there under its instance
// token.
//
// The registry is created on the message thread the first time it is
// needed and lives until the processor goes. The audio thread may already
// run blocks while it is created, so it sees the registry only through
// getRealTime(), which is published once the object is complete and cleared
// before the processor's members go.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;

class RegistryHandle
{
public:
    explicit RegistryHandle (juce::String instanceToken);
    ~RegistryHandle();

    /** Creates the handle on "registry.dat" in the data root once; message
        thread. Returns it (never null). */
    SessionRegistry& ensureSessionRegistry();
    SessionRegistry* getSessionRegistry() const noexcept { return registry.get(); }
    /** Audio thread: null until the registry exists and after detachRealTime(). */
    SessionRegistry* getRealTime() const noexcept { return realTime.load (std::memory_order_acquire); }
    /** The destructor's last step: nothing reaches the registry through the
        audio thread's pointer any more. */
    void detachRealTime() noexcept { realTime.store (nullptr, std::memory_order_release); }
    /** Unmaps the registry; the processor's destructor, after detachRealTime. */
    void close();

    const juce::String& getInstanceToken() const noexcept { return instanceToken; }

    // The maintenance owner field (message thread); the claim creates the
    // registry. The controller's owner field is reached from the adapter's
    // worker through getRealTime() only (MasterController).
    bool isMaintenanceOwner();
    bool isMaintenanceOwnerNoClaim();
    void releaseMaintenanceOwnership();

    /** The library change counter at the end of the file; 0 while not open. */
    juce::uint32 getLibraryChangeCounter() const;

private:
    const juce::String instanceToken;
    std::unique_ptr<SessionRegistry> registry;
    std::atomic<SessionRegistry*> realTime { nullptr };

    JUCE_DECLARE_NON_COPYABLE (RegistryHandle)
};
