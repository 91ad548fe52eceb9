#pragma once

// The four groups of the collections list below its fixed rows (By Key, By
// Tempo, By Genre, Smart Collections), their stored order and the arithmetic
// of moving one. Pure functions; the list model keeps the order and saves it.

#include <juce_core/juce_core.h>

#include <array>

namespace CollectionGroups
{
enum Id { key = 0, tempo = 1, genre = 2, flexible = 3 };

constexpr int numGroups = 4;
using Order = std::array<int, numGroups>;

/** The prefix of a dragged header's description and of a header's row key. */
inline const char* const dragPrefix = "CollGroup:";

/** "key", "tempo", "genre", "flexible"; empty for another id. */
juce::String nameOf (int group);

/** The id a name stands for (compared exactly), or -1. */
int idOf (const juce::String& name);

/** The group a "CollGroup:<name>" text names, or -1 for any other text. */
int idOfDescription (const juce::String& description);

/** "browseCollGroupOrder" read: pieces split at ",", trimmed, compared
    exactly; unknown and repeated names are skipped and the missing groups
    follow in id order, so a hand-edited value never hides a group. */
Order parseOrder (const juce::String& stored);

/** The order as stored: the four names joined by "," without blanks. */
juce::String formatOrder (const Order& order);

/** Moves `group` to insert position `position` (0..4, clamped; a position
    counts the gaps between the groups as they are before the move). False,
    with the order unchanged, when the group is absent or would land where
    it is. */
bool moveGroup (Order& order, int group, int position);
} // namespace CollectionGroups
