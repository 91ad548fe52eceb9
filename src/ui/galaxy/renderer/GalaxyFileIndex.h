#pragma once

// Which point of the map shows a file: the point index of each file id, in
// one open-addressing table. A table of nodes (std::unordered_map) allocated
// and later freed one node per file each time the map took new points, on
// the message thread: at a million files, a million of each.
//
//     GalaxyFileIndex index;
//     index.assign (points);          // a later duplicate id wins
//     const auto i = index.find (id); // -1 when no point shows the file
//
// Plain data, owned by the map on the message thread.

#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <cstdint>
#include <vector>

class GalaxyFileIndex
{
public:
    /** Indexes the points' file ids by position in the list; of several
        points with one id, the last one is found. */
    void assign (const std::vector<GalaxyPointData>& points);

    /** The index of the point showing the file, or -1. */
    std::int32_t find (std::int64_t fileId) const noexcept;

    void clear() noexcept;
    bool empty() const noexcept { return count == 0; }
    size_t size() const noexcept { return count; }

private:
    struct Slot
    {
        std::int64_t fileId = 0;
        std::int32_t point = -1;  // -1: the slot is free
    };

    size_t slotOf (std::int64_t fileId) const noexcept;

    std::vector<Slot> slots;  // a power of two long, at most half of it used
    size_t count = 0;
};
