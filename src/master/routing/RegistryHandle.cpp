/*
 * Owns a session registry created on first need and publishes its pointer through an atomic for
 * the audio thread. Claiming maintenance ownership creates the registry, while the no-claim check,
 * the release and the counter query leave it absent and do nothing or answer false or 0.
 */
#include "master/routing/RegistryHandle.h"

#include "registry/SessionRegistry.h"

RegistryHandle::RegistryHandle (juce::String token) : instanceToken (std::move (token)) {}

// Defined here because unique_ptr needs the complete SessionRegistry type to delete it.
RegistryHandle::~RegistryHandle() = default;

void RegistryHandle::close()
{
    // Cleared before the object is destroyed. The store does not wait for a block that already
    // fetched the pointer, so audio callbacks must have ended by now.
    realTime.store (nullptr, std::memory_order_release);
    registry.reset();
}

SessionRegistry& RegistryHandle::ensureSessionRegistry()
{
    if (registry == nullptr)
    {
        registry = std::make_unique<SessionRegistry>();
        // Stored after construction, with release order, so a thread that loads the pointer sees a
        // fully built registry.
        realTime.store (registry.get(), std::memory_order_release);
    }
    return *registry;
}

bool RegistryHandle::isMaintenanceOwner()
{
    return ensureSessionRegistry().claimMaintenanceOwnership (instanceToken);
}

bool RegistryHandle::isMaintenanceOwnerNoClaim()
{
    return registry != nullptr && registry->isMaintenanceOwner (instanceToken);
}

void RegistryHandle::releaseMaintenanceOwnership()
{
    if (registry != nullptr)
        registry->releaseMaintenanceOwnership (instanceToken);
}

juce::uint32 RegistryHandle::getLibraryChangeCounter() const
{
    return registry != nullptr && registry->isOpen() ? registry->getLibraryChangeCounter() : 0u;
}
