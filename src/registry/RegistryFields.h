#pragma once

// Small helpers shared by the SessionRegistry sources: identity comparison of
// fixed-size text fields and slot-range checks.

#include "registry/RegistryImage.h"
#include "registry/SessionRegistry.h"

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

inline bool isReceiverSlotIndex (int slot) noexcept { return slot >= 0 && slot < numReceiverSlots; }
inline bool isMasterSlotIndex (int slot) noexcept { return slot >= 0 && slot < numMasterSlots; }
} // namespace corvane::registry::detail
