#include "foundation/music/GmDrumLanes.h"

namespace corvane
{
const GmDrumLaneNoteSets& gmDrumLaneNoteSets()
{
    // A function-local constant rather than a namespace-scope one: the lane
    // index of the drum encodings is built from it during static
    // initialisation in another file, whose order against this one the
    // language leaves open.
    static const GmDrumLaneNoteSets laneNoteSets{
        std::vector<int>{ 36, 35 },
        std::vector<int>{ 38, 27, 28, 31, 32, 33, 34, 37, 39, 40, 56, 65, 66, 75, 85 },
        std::vector<int>{ 42, 44, 54, 68, 69, 70, 71, 73, 78, 80 },
        std::vector<int>{ 46, 67, 72, 74, 79, 81 },
        std::vector<int>{ 45, 29, 41, 61, 64, 84 },
        std::vector<int>{ 48, 47, 60, 63, 77, 86, 87 },
        std::vector<int>{ 50, 30, 43, 62, 76, 83 },
        std::vector<int>{ 49, 55, 57, 58 },
        std::vector<int>{ 51, 52, 53, 59, 82 },
    };
    return laneNoteSets;
}
} // namespace corvane
