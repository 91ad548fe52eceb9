#pragma once

// Which points of the Galaxy map count as shown. The visibility pass walks
// the points once and hides every point that fails one of the filter panel's
// tests or lies outside the owner's scope or id filter; while the similar
// highlight is on, only the highlighted files are shown, whatever the other
// filters say. It also gives drum files the colour of their kind while the
// Drums category is filtered. Hidden flags change only here. Message thread
// only, like the map that owns the points.

#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

/** The filter panel's state; every filter off by default. */
struct GalaxyFilters
{
    std::int32_t category = -1;    // -1 off, else 0..8
    std::int32_t drumKind = -1;    // -1 off, else 0..5; applies only while category is 0 (Drums)
    std::int32_t keyRoot = -1;     // -1 off, else pitch class 0..11
    std::int32_t keyMode = 0;      // GalaxyKey::Mode; none means any mode
    std::int32_t tempoBand = -1;   // -1 off, else an index of galaxyTempoBands
    bool favouritesOnly = false;   // rating 1 or more
    juce::String genre;            // empty: off
};

/** The owner's id sets: the scope (folder, collection, search), the id
    filter, and the similar highlight with its centre file. */
struct GalaxyIdSets
{
    bool scopeOn = false;
    std::set<std::int64_t> scopeIds;
    bool idFilterOn = false;
    std::set<std::int64_t> filterIds;
    bool similarHighlightOn = false;
    std::int64_t similarCentreId = -1;
    std::set<std::int64_t> similarIds;
};

/** The keys of a library key text: the text before a part in parentheses
    gives one key, the text inside them a second ("A minor (C major)"). Keys
    whose root cannot be read are dropped, so an unreadable text gives none. */
std::vector<GalaxyKey> parseKeyList (const juce::String& keyText);

/** Whether one point passes every test of the filter panel and the owner's
    scope and id filter (the similar highlight is not looked at). The key test
    reads `keys`, which must have been parsed. */
bool passesFilters (const GalaxyPointData& point, const GalaxyFilters& filters, const GalaxyIdSets& sets);

/** A millisecond clock; the map uses juce::Time::getMillisecondCounterHiRes. */
using GalaxyMillisecondClock = std::function<double()>;

/** A pass slower than this is written to the program's log. */
inline constexpr double slowVisibilityPassMs = 100.0;

/** The visibility pass over all points: parses the keys on the first key
    filter after a new point list (`keysParsed` remembers it), sets every
    `hidden` flag, recolours drum files and recounts the groups. Returns the
    number of points shown. A pass slower than slowVisibilityPassMs by the
    clock (the high-resolution counter when none is given) is logged. */
int recomputePointVisibility (std::vector<GalaxyPointData>& points,
                              std::vector<GalaxyPositionGroup>& groups,
                              const GalaxyFilters& filters,
                              const GalaxyIdSets& sets,
                              bool& keysParsed,
                              const GalaxyMillisecondClock& clock = {});

/** Each group's visible count and representative from its members' hidden
    flags; member indices outside the point list are skipped. */
void recountGroupVisibility (std::vector<GalaxyPositionGroup>& groups, const std::vector<GalaxyPointData>& points);
