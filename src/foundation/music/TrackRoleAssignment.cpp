/*
 * Finds for each role the index of the part that holds it, then writes those winners into the
 * result.
 */
#include "foundation/music/TrackRoleAssignment.h"

#include <array>
#include <cstddef>

TrackRoleAssignment assignTrackRoles (const std::vector<TrackRoleCandidate>& parts)
{
    constexpr int numRoles = 4;
    std::array<int, numRoles> chosen;
    chosen.fill (-1);

    TrackRoleAssignment result;
    result.roleOfPart.assign (parts.size(), -1);

    int partsWithNotes = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const auto& part = parts[i];
        if (part.noteCount <= 0)
            continue;

        ++partsWithNotes;
        if (part.role < 0 || part.role >= numRoles)
            continue;

        auto& holder = chosen[(std::size_t) part.role];
        if (holder >= 0)
        {
            result.conflict = true;
            // Strictly greater keeps the earlier part on a tie: with 10, 30 and 30 notes the
            // second part wins.
            if (part.noteCount > parts[(std::size_t) holder].noteCount)
                holder = (int) i;
        }
        else
        {
            holder = (int) i;
        }
    }

    for (int role = 0; role < numRoles; ++role)
        if (chosen[(std::size_t) role] >= 0)
            result.roleOfPart[(std::size_t) chosen[(std::size_t) role]] = role;

    // This adds the case where the surplus part has a role out of range, which the loop above does
    // not count as a conflict.
    if (partsWithNotes > numRoles)
        result.conflict = true;

    return result;
}
