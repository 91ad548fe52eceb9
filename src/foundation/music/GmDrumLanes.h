#pragma once

// The nine General MIDI drum lanes of the AI drum encodings: kick, snare,
// closed hi-hat, open hi-hat, low, mid and high tom, crash, ride. Each lane
// lists the percussion notes it gathers; the first note of a list is the one
// written back for the lane. No note is in two lists.
//
// The lists are built by a start-up initialiser of static data and never
// change afterwards, so any thread may read them without a lock.

#include <array>
#include <vector>

namespace corvane
{
constexpr int numGmDrumLanes = 9;

using GmDrumLaneNoteSets = std::array<std::vector<int>, numGmDrumLanes>;

/** The lanes in order; the lane number is the list's position. */
const GmDrumLaneNoteSets& gmDrumLaneNoteSets();
} // namespace corvane
