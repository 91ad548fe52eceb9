#pragma once

// The records the Galaxy map keeps: one GalaxyPointData per library file on
// the map, one GalaxyPositionGroup per distinct layout position (several
// files can share one), and the tempo bands of the filter panel. Plain data;
// the map owns them on the message thread and replaces the points as a whole.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

/** A key read from a key text: root pitch class 0..11 and mode. */
struct GalaxyKey
{
    enum Mode : std::int32_t
    {
        none = 0,
        minor = 1,
        major = 2
    };

    std::int32_t root = 0;
    std::int32_t mode = none;

    bool operator== (const GalaxyKey& other) const noexcept { return root == other.root && mode == other.mode; }
};

/** One file on the map. Positions are world units 0..1: (x, y) in the
    similarity layout, (gridX, gridY) in the grid view (both 0 when the file
    has no grid position yet). */
struct GalaxyPointData
{
    static constexpr std::uint32_t drumColour = 0xffe74c3c;

    std::int64_t fileId = 0;
    float x = 0.0f, y = 0.0f;
    float gridX = 0.0f, gridY = 0.0f;
    std::uint32_t colour = 0xffffffff;
    std::uint32_t drumKindColour = 0;  // shown instead of drumColour while the Drums category is filtered
    std::int32_t category = -1;        // 0 Drums, 1 Bass, 2 Melody, 3 Chords, 4 Pad, 5 Arpeggios, 6 Plucks, 7 Song, 8 Other
    std::int32_t drumKind = -1;        // 0 kick, 1 snare, 2 hihat, 3 clap, 4 perc, 5 loop; -1 for other files
    juce::String keyText;
    std::int32_t bpm = 0;              // 0: no tempo
    std::int32_t rating = 0;           // 0..5
    juce::String genres;               // ";"-separated names
    std::vector<GalaxyKey> keys;       // read from keyText lazily, when a key filter first needs them
    bool hidden = false;               // written only by the visibility pass
    bool selected = false;

    bool isDrumFile() const noexcept { return drumKind >= 0; }
};

/** The point indices of one position group, a list with the first one held
    in place: nearly every position shows one file, and a vector per group
    made the map allocate and free once per file each time it took new
    points. */
class GalaxyGroupMembers
{
public:
    using value_type = std::int32_t;
    using iterator = std::int32_t*;
    using const_iterator = const std::int32_t*;

    GalaxyGroupMembers() = default;
    GalaxyGroupMembers (std::initializer_list<std::int32_t> members) { assign (members); }
    GalaxyGroupMembers& operator= (std::initializer_list<std::int32_t> members)
    {
        assign (members);
        return *this;
    }

    GalaxyGroupMembers (const GalaxyGroupMembers&) = default;
    GalaxyGroupMembers& operator= (const GalaxyGroupMembers&) = default;
    // A moved-from list is empty, as a moved-from vector is.
    GalaxyGroupMembers (GalaxyGroupMembers&& other) noexcept
        : inPlace (other.inPlace), numInPlace (std::exchange (other.numInPlace, 0u)), more (std::move (other.more))
    {
        other.more.clear();
    }
    GalaxyGroupMembers& operator= (GalaxyGroupMembers&& other) noexcept
    {
        inPlace = other.inPlace;
        numInPlace = std::exchange (other.numInPlace, 0u);
        more = std::move (other.more);
        other.more.clear();
        return *this;
    }

    void push_back (std::int32_t member)
    {
        if (more.empty() && numInPlace == 0)
        {
            inPlace = member;
            numInPlace = 1;
            return;
        }
        if (more.empty())
        {
            more.push_back (inPlace);
            numInPlace = 0;
        }
        more.push_back (member);
    }

    /** Room for `count` members; one needs none. */
    void reserve (size_t count)
    {
        if (count > 1)
            more.reserve (count);
    }

    size_t size() const noexcept { return more.empty() ? numInPlace : more.size(); }
    bool empty() const noexcept { return size() == 0; }

    std::int32_t* begin() noexcept { return more.empty() ? &inPlace : more.data(); }
    std::int32_t* end() noexcept { return begin() + size(); }
    const std::int32_t* begin() const noexcept { return more.empty() ? &inPlace : more.data(); }
    const std::int32_t* end() const noexcept { return begin() + size(); }
    std::int32_t front() const noexcept { return *begin(); }
    std::int32_t operator[] (size_t i) const noexcept { return begin()[i]; }

    bool operator== (const GalaxyGroupMembers& other) const noexcept
    {
        return std::equal (begin(), end(), other.begin(), other.end());
    }
    bool operator!= (const GalaxyGroupMembers& other) const noexcept { return ! (*this == other); }

private:
    void assign (std::initializer_list<std::int32_t> members)
    {
        more.clear();
        numInPlace = 0;
        for (const auto member : members)
            push_back (member);
    }

    // Either the in-place member alone (numInPlace 0 or 1, `more` empty) or
    // every member in `more` (numInPlace 0).
    std::int32_t inPlace = -1;
    std::uint32_t numInPlace = 0;
    std::vector<std::int32_t> more;
};

/** The files sharing one layout position (galaxy view only). `members` are
    point indices sorted by ascending file id. */
struct GalaxyPositionGroup
{
    float x = 0.0f, y = 0.0f;
    GalaxyGroupMembers members;
    std::int32_t visibleCount = 0;
    std::int32_t firstMember = -1;     // the member with the lowest file id
    std::int32_t representative = -1;  // first member not hidden; -1 when all are hidden
};

/** The position groups of a point list and, for each point, its group (-1
    for a point whose layout position is not finite). */
struct GalaxyPositionGroups
{
    std::vector<GalaxyPositionGroup> groups;
    std::vector<std::int32_t> groupOfPoint;
};

/** Groups points by identical finite layout position. Groups come in order
    of their first point in the list; visible counts are recounted. */
GalaxyPositionGroups buildPositionGroups (const std::vector<GalaxyPointData>& points);

/** Whether any point has a grid position: gridX or gridY other than 0 (a
    NaN counts as other). */
bool hasGridPositions (const std::vector<GalaxyPointData>& points) noexcept;

/** Whether every point has a grid position. A grid position is the centre of
    a cell, never (0, 0), so a point at exactly (0, 0) has none: a file the
    library placed on the map after its grid was built. */
bool hasAllGridPositions (const std::vector<GalaxyPointData>& points) noexcept;

/** Gives the points named by `fileIds[i]` the grid position `positions[i]`,
    for i below the shorter list; ids that name no point are skipped. */
void applyGridPositions (std::vector<GalaxyPointData>& points,
                         const std::vector<std::int64_t>& fileIds,
                         const std::vector<std::pair<float, float>>& positions);

/** The tempo bands of the tempo filter, bounds included; a bpm of 0 lies in none. */
struct GalaxyTempoBand
{
    const char* label;
    std::int32_t lowBpm, highBpm;
};

inline constexpr GalaxyTempoBand galaxyTempoBands[] = {
    { "Slow", 1, 99 },
    { "Mid", 100, 139 },
    { "Fast", 140, 99999 },
};

inline constexpr int numGalaxyTempoBands = (int) (sizeof (galaxyTempoBands) / sizeof (galaxyTempoBands[0]));
