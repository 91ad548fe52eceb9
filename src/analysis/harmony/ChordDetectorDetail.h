#pragma once

// Helpers shared by the two halves of the chord detector; not for callers.

#include "analysis/harmony/ChordDetector.h"
#include "analysis/read/MidiNumbers.h"

#include <cstdint>
#include <limits>

namespace ChordDetector::detail
{
using corvane::midi::pitchClassOf;

int clampToInt (std::int64_t value) noexcept;

/** The notes themselves when already sorted by start, else a stably sorted
    copy kept in storage. */
const std::vector<ChordNote>& inStartOrder (const std::vector<ChordNote>& notes, std::vector<ChordNote>& storage);

std::vector<int> distinctAscending (std::vector<int> pitches);

/** The interval-rule quality of the intervals present above the root. */
juce::String qualityFromIntervals (const std::array<bool, 12>& intervalPresent);
} // namespace ChordDetector::detail
