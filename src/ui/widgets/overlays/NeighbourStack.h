#pragma once

// The neighbour stack of the Galaxy map: a file and up to 20 of its nearest
// other map positions, browsed one at a time. The map view builds it from its
// points, steps it and clears it. Message thread only.

#include <juce_core/juce_core.h>

#include <vector>

/** One point of the map as the stack builder sees it. */
struct NeighbourCandidate
{
    juce::int64 fileId = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool eligible = false;  // the point is shown
    int pointClass = 0;     // neighbours come only from the anchor's class
};

struct NeighbourStack
{
    static constexpr int maxEntries = 21;

    std::vector<juce::int64> fileIds;  // the anchor first, then its neighbours
    int index = 0;

    /** The anchor and its nearest eligible points of its class, nearest
        first (ties by smaller id); one entry per distinct position, never the
        anchor's own. Empty when the anchor is missing or not shown. */
    void build (const std::vector<NeighbourCandidate>& candidates, juce::int64 anchorFileId);

    bool moveBy (int delta);
    bool canMoveBy (int delta) const;
    juce::int64 currentFileId() const;
    void clear();
};

/** Rebuilds the stack for an anchor; index becomes 0. */
void buildNeighbourStack (NeighbourStack& stack, const std::vector<NeighbourCandidate>& candidates,
                          juce::int64 anchorFileId);
