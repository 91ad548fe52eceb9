/*
 * Sorts a sequence's event pointers through an array of time and pointer pairs, and tests
 * sequences for NaN times.
 */
#include "foundation/music/TimeOrder.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace corvane
{
void sortByTime (juce::MidiMessageSequence& sequence)
{
    using Holder = juce::MidiMessageSequence::MidiEventHolder;

    auto* const first = sequence.begin();
    const auto count = (size_t) (sequence.end() - first);
    if (count < 2)
        return;

    std::vector<std::pair<double, Holder*>> keyed;
    keyed.reserve (count);
    bool ordered = true;
    for (size_t i = 0; i < count; ++i)
    {
        const auto time = first[i]->message.getTimeStamp();
        if (std::isnan (time))
        {
            // Nothing has been moved yet, so JUCE sorts the original order.
            sequence.sort();
            return;
        }
        // Equal times do not count as disorder.
        if (i > 0 && time < keyed.back().first)
            ordered = false;
        keyed.emplace_back (time, first[i]);
    }
    if (ordered)
        return;

    std::stable_sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    // Only the pointers change places; each holder keeps its address, so links from note-ons to
    // their note-offs stay valid.
    for (size_t i = 0; i < count; ++i)
        first[i] = keyed[i].second;
}

bool hasNanTime (const juce::MidiMessageSequence& sequence)
{
    return std::any_of (sequence.begin(), sequence.end(),
                        [] (const auto* holder) { return std::isnan (holder->message.getTimeStamp()); });
}
} // namespace corvane
