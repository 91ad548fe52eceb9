#include "analysis/drums/DrumPresetMatching.h"

#include "analysis/drums/DrumKitClass.h"

#include <array>

namespace
{
constexpr int drumKindCount = 6;

/** The row indices of each kind, in row order. */
std::array<std::vector<int>, drumKindCount> rowsByKind (const std::vector<DrumMapRow>& rows)
{
    std::array<std::vector<int>, drumKindCount> kinds;
    for (int i = 0; i < (int) rows.size(); ++i)
        kinds[(size_t) drumKitClass (rows[(size_t) i].sourceInst)].push_back (i);
    return kinds;
}

/** round (k (m - 1) / (n - 1)) with halves rounding up, in whole numbers:
    kit sizes never come near the range where doubles would be needed. */
int proportionalPosition (int k, int n, int m)
{
    if (n <= 1)
        return (m - 1) / 2;
    const auto numerator = 2 * (long long) k * (m - 1) + (n - 1);
    return (int) (numerator / (2 * (long long) (n - 1)));
}
} // namespace

std::vector<int> matchPresetDrumRows (const std::vector<DrumMapRow>& sourceRows,
                                      const std::vector<DrumMapRow>& targetRows)
{
    std::vector<int> matches (sourceRows.size(), -1);
    const auto sourceKinds = rowsByKind (sourceRows);
    const auto targetKinds = rowsByKind (targetRows);

    for (size_t kind = 0; kind < sourceKinds.size(); ++kind)
    {
        const auto& sources = sourceKinds[kind];
        const auto& targets = targetKinds[kind];
        if (targets.empty())
            continue;
        const auto n = (int) sources.size();
        const auto m = (int) targets.size();
        for (int k = 0; k < n; ++k)
            matches[(size_t) sources[(size_t) k]] = targets[(size_t) proportionalPosition (k, n, m)];
    }
    return matches;
}
