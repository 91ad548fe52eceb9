/*
 * Picks the map points closest to one anchor point and lets a caller step through them one at a
 * time. build() filters the candidates against the anchor, sorts the survivors by distance and
 * writes their ids to fileIds. moveBy() then shifts index inside that list and currentFileId()
 * reads the id there. Since build() clears first, a rebuild also returns the browsing position to
 * the anchor.
 */
#include "ui/widgets/overlays/NeighbourStack.h"

#include <algorithm>
#include <cmath>

namespace
{
bool hasFinitePosition (const NeighbourCandidate& c)
{
    return std::isfinite (c.x) && std::isfinite (c.y);
}
} // namespace

void NeighbourStack::build (const std::vector<NeighbourCandidate>& candidates, juce::int64 anchorFileId)
{
    clear();
    const auto anchor = std::find_if (candidates.begin(), candidates.end(),
                                      [&] (const NeighbourCandidate& c) { return c.fileId == anchorFileId; });
    if (anchor == candidates.end() || ! anchor->eligible)
        return;

    struct Near
    {
        double distance;
        const NeighbourCandidate* candidate;
    };
    // A position that is not a number has no distance: such a point is
    // nobody's neighbour, and an anchor without a position has none (a NaN
    // in the sort keys would break the ordering the sort relies on).
    fileIds.push_back (anchor->fileId);
    if (! hasFinitePosition (*anchor))
        return;

    std::vector<Near> near;
    for (const auto& c : candidates)
    {
        if (! c.eligible || c.fileId == anchor->fileId || c.pointClass != anchor->pointClass
            || ! hasFinitePosition (c) || (c.x == anchor->x && c.y == anchor->y))
            continue;
        // Widened to double before subtracting, so that the squares of finite float coordinates
        // cannot overflow to infinity.
        const double dx = (double) c.x - anchor->x;
        const double dy = (double) c.y - anchor->y;
        near.push_back ({ dx * dx + dy * dy, &c });
    }
    // Squared distances sort like real ones, so no root is taken. The id tie-break makes the
    // result independent of the input order.
    std::sort (near.begin(), near.end(), [] (const Near& a, const Near& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.candidate->fileId < b.candidate->fileId;
    });

    std::vector<std::pair<float, float>> used;
    for (const auto& n : near)
    {
        // The anchor already counts as one entry, which leaves room for 20 neighbours.
        if ((int) fileIds.size() >= maxEntries)
            break;
        const std::pair<float, float> position { n.candidate->x, n.candidate->y };
        // Because of the sort, the point kept at a shared position is the one with the smallest
        // id.
        if (std::find (used.begin(), used.end(), position) != used.end())
            continue;
        used.push_back (position);
        fileIds.push_back (n.candidate->fileId);
    }
}

bool NeighbourStack::canMoveBy (int delta) const
{
    const int target = index + delta;
    return ! fileIds.empty() && target >= 0 && target < (int) fileIds.size();
}

bool NeighbourStack::moveBy (int delta)
{
    // A step past either end is refused whole, not clamped: from index 2 of 4 entries, +2 returns
    // false and index stays 2.
    if (delta == 0 || ! canMoveBy (delta))
        return false;
    index += delta;
    return true;
}

juce::int64 NeighbourStack::currentFileId() const
{
    return (index >= 0 && index < (int) fileIds.size()) ? fileIds[(size_t) index] : -1;
}

void NeighbourStack::clear()
{
    fileIds.clear();
    index = 0;
}

void buildNeighbourStack (NeighbourStack& stack, const std::vector<NeighbourCandidate>& candidates,
                          juce::int64 anchorFileId)
{
    stack.build (candidates, anchorFileId);
}
