#pragma once

// Small helpers shared by the SessionRegistry sources: identity comparison of
// fixed-size text fields and slot-range checks.

#include "registry/RegistryImage.h"
#include "registry/SessionRegistry.h"

#include "platform/SecureRandom.h"

namespace corvane::registry::detail
{
/** The field's trimmed text equals the given text exactly; an empty given
    text never matches, so a missing token or key identifies nothing. */
template <size_t N>
bool fieldMatches (const char (&field)[N], const juce::String& text)
{
    return text.isNotEmpty() && SessionRegistry::readFixedString (field, N).trim() == text;
}

template <size_t N>
juce::String fieldText (const char (&field)[N])
{
    return SessionRegistry::readFixedString (field, N);
}

template <size_t N>
bool fieldIsEmpty (const char (&field)[N])
{
    return fieldText (field).trim().isEmpty();
}

/** The text a field of N bytes gives back after storing `text`: cut to the
    field and trimmed, as every comparison reads it. */
template <size_t N>
juce::String storedText (const juce::String& text)
{
    char field[N];
    SessionRegistry::writeFixedString (field, N, text);
    return SessionRegistry::readFixedString (field, N).trim();
}

template <size_t N>
void setField (char (&field)[N], const juce::String& text) noexcept
{
    SessionRegistry::writeFixedString (field, N, text);
}

template <size_t N>
void clearField (char (&field)[N]) noexcept
{
    std::memset (field, 0, N);
}

/** 32 lower-case hex characters: the 16 bytes of a random version-4 UUID
    (session keys and Receiver uuids). */
inline juce::String newRandomIdentity()
{
    uint8_t bytes[16] {};
    if (! corvane::platform::SecureRandom::fill (bytes, sizeof (bytes)))
        return juce::Uuid().toString();

    bytes[6] = static_cast<uint8_t> ((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t> ((bytes[8] & 0x3F) | 0x80);
    return juce::String::toHexString (bytes, sizeof (bytes), 0);
}

inline bool isReceiverSlotIndex (int slot) noexcept { return slot >= 0 && slot < numReceiverSlots; }
inline bool isMasterSlotIndex (int slot) noexcept { return slot >= 0 && slot < numMasterSlots; }
} // namespace corvane::registry::detail
