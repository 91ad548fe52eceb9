/*
 * Writes digits from the low end backwards, one per four bits, through one template shared by both
 * widths.
 */
#include "foundation/HexText.h"

namespace corvane
{
namespace
{
template <typename Unsigned>
juce::String lowerCaseHex (Unsigned value)
{
    char digits[sizeof (value) * 2 + 1];
    char* p = digits + sizeof (digits) - 1;
    *p = 0;
    // A do loop, so that 0 still yields one digit.
    do
    {
        *--p = "0123456789abcdef"[value & 0xfu];
        value >>= 4;
    } while (value != 0);
    return juce::String (p);
}
} // namespace

juce::String toHexString (unsigned int value)
{
    return lowerCaseHex (value);
}

juce::String toHexString (std::uint64_t value)
{
    return lowerCaseHex (value);
}
} // namespace corvane
