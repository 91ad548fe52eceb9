#pragma once

// Assigns the four stack roles (0 drums, 1 bass, 2 chords, 3 melody) to the
// parts of a file: each role goes to the part with the most notes that has
// it, the earlier part winning ties. Pure; any thread.

#include <vector>

/** One part's classified role and its number of notes. */
struct TrackRoleCandidate
{
    int role = -1;
    int noteCount = 0;
};

struct TrackRoleAssignment
{
    std::vector<int> roleOfPart; // one per part: 0..3, or -1 for no role
    bool conflict = false;       // a role was claimed twice, or more than four parts have notes
};

/** Parts without notes and roles outside 0..3 get -1. */
TrackRoleAssignment assignTrackRoles (const std::vector<TrackRoleCandidate>& parts);
