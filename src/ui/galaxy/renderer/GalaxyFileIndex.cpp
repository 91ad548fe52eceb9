#include "ui/galaxy/renderer/GalaxyFileIndex.h"

namespace
{
// Library ids are mostly consecutive: the mix spreads neighbours over the
// table, so a run of ids does not become one long probe sequence.
std::uint64_t mixed (std::int64_t fileId) noexcept
{
    auto z = (std::uint64_t) fileId + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

size_t GalaxyFileIndex::slotOf (std::int64_t fileId) const noexcept
{
    // Linear probing over a table at most half full ends at the id or at a
    // free slot within a few steps.
    const auto mask = slots.size() - 1;
    auto slot = (size_t) mixed (fileId) & mask;
    while (slots[slot].point >= 0 && slots[slot].fileId != fileId)
        slot = (slot + 1) & mask;
    return slot;
}

void GalaxyFileIndex::assign (const std::vector<GalaxyPointData>& points)
{
    size_t capacity = 16;
    while (capacity < points.size() * 2)
        capacity *= 2;
    slots.assign (capacity, Slot {});
    count = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto& slot = slots[slotOf (points[i].fileId)];
        if (slot.point < 0)
            ++count;
        slot = { points[i].fileId, (std::int32_t) i };
    }
}

std::int32_t GalaxyFileIndex::find (std::int64_t fileId) const noexcept
{
    return slots.empty() ? -1 : slots[slotOf (fileId)].point;
}

void GalaxyFileIndex::clear() noexcept
{
    slots.clear();
    slots.shrink_to_fit();
    count = 0;
}
