/*
 * Unsigned arithmetic makes overflow wrap; "ab" gives 97 * 101 + 98 = 9895, empty text 0.
 */
#include "foundation/TextHash.h"

namespace corvane
{
std::uint64_t textHash64 (const juce::String& text) noexcept
{
    std::uint64_t hash = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        hash = hash * 101u + (std::uint64_t) (juce::uint32) p.getAndAdvance();
    return hash;
}
} // namespace corvane
