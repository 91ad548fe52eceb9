/*
 * Decides which points count as shown and keeps the group counts in step. A pass first parses the
 * key texts if a key filter needs them, then sets each hidden flag from the similar highlight or
 * from the filter tests, and last recounts the groups from those flags. The caller holds all the
 * state, including the flag that says whether keys were parsed. Groups refer to points by index,
 * so both lists must belong together.
 */
#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include "analysis/harmony/KeyNames.h"
#include "analysis/roles/SongTypeList.h"
#include "foundation/CorvaneLog.h"
#include "library/database/rules/KeyTextMatching.h"

namespace
{
// Appends at most one key; when the text or its root cannot be read, it returns false and leaves
// the list as it was.
bool readKeyInto (const juce::String& text, std::vector<GalaxyKey>& keys)
{
    const auto parsed = parseKeyFromFileName (text.trim());
    if (! parsed.found)
        return false;

    const int root = keyRootPitchClass (parsed.root + parsed.accidental);
    if (root < 0)
        return false;

    GalaxyKey key;
    key.root = root;
    // A key with a root but no readable mode is kept as none: it matches a filter on the root
    // alone, but not one that also asks for major or minor.
    key.mode = parsed.mode == "minor" ? GalaxyKey::minor
             : parsed.mode == "major" ? GalaxyKey::major
                                      : GalaxyKey::none;
    keys.push_back (key);
    return true;
}

bool passesKey (const GalaxyPointData& point, const GalaxyFilters& filters)
{
    // A point without any readable key passes every key filter, so files of unknown key stay on
    // the map.
    if (filters.keyRoot < 0 || point.keys.empty())
        return true;
    // One matching key is enough, so "A minor (C major)" is found under both A minor and C major.
    for (const auto& key : point.keys)
        if (key.root == filters.keyRoot && (filters.keyMode == GalaxyKey::none || key.mode == filters.keyMode))
            return true;
    return false;
}

bool passesTempo (const GalaxyPointData& point, std::int32_t band)
{
    if (band < 0)
        return true;
    // A band past the end of the table hides every point rather than reading beyond the array.
    if (band >= numGalaxyTempoBands)
        return false;
    const auto& row = galaxyTempoBands[band];
    return point.bpm >= row.lowBpm && point.bpm <= row.highBpm;
}
} // namespace

std::vector<GalaxyKey> parseKeyList (const juce::String& keyText)
{
    std::vector<GalaxyKey> keys;
    if (keyText.trim().isEmpty())
        return keys;

    const auto parts = splitKeyAtParenthesis (keyText);
    readKeyInto (parts.main, keys);
    if (parts.hasAlternative)
        readKeyInto (parts.alternative, keys);
    return keys;
}

bool passesFilters (const GalaxyPointData& point, const GalaxyFilters& filters, const GalaxyIdSets& sets)
{
    if (filters.category >= 0)
    {
        if (point.category != filters.category)
            return false;
        if (filters.category == 0 && filters.drumKind >= 0 && point.drumKind != filters.drumKind)
            return false;
    }

    if (! passesKey (point, filters) || ! passesTempo (point, filters.tempoBand))
        return false;
    if (filters.favouritesOnly && point.rating < 1)
        return false;
    if (filters.genre.isNotEmpty() && ! typeListContains (point.genres, filters.genre))
        return false;
    if (sets.scopeOn && sets.scopeIds.count (point.fileId) == 0)
        return false;
    if (sets.idFilterOn && sets.filterIds.count (point.fileId) == 0)
        return false;
    return true;
}

int recomputePointVisibility (std::vector<GalaxyPointData>& points,
                              std::vector<GalaxyPositionGroup>& groups,
                              const GalaxyFilters& filters,
                              const GalaxyIdSets& sets,
                              bool& keysParsed,
                              const GalaxyMillisecondClock& clock)
{
    auto now = [&clock] { return clock ? clock() : juce::Time::getMillisecondCounterHiRes(); };
    const double startMs = now();

    // Keys are read once per point list, and only when a key filter is first
    // used: most sessions never filter by key.
    if (filters.keyRoot >= 0 && ! keysParsed)
    {
        // Keys already present are kept. A text that gives no key leaves the list empty, and
        // keysParsed stops it from being tried again on later passes.
        for (auto& point : points)
            if (point.keys.empty() && point.keyText.isNotEmpty())
                point.keys = parseKeyList (point.keyText);
        keysParsed = true;
    }

    int visible = 0;
    for (auto& point : points)
    {
        if (sets.similarHighlightOn)
            point.hidden = ! (point.fileId == sets.similarCentreId || sets.similarIds.count (point.fileId) > 0);
        else
            point.hidden = ! passesFilters (point, filters, sets);

        // Set on every pass, so leaving the Drums category brings back the common drum colour.
        if (point.isDrumFile())
            point.colour = filters.category == 0 ? point.drumKindColour : GalaxyPointData::drumColour;

        if (! point.hidden)
            ++visible;
    }

    // Must follow the loop above, as it reads the hidden flags just written.
    recountGroupVisibility (groups, points);

    const double elapsedMs = now() - startMs;
    if (elapsedMs > slowVisibilityPassMs)
        CorvaneLog::log ("Galaxy: recomputePointVisibility took " + juce::String (juce::roundToInt (elapsedMs))
                         + " ms over " + juce::String ((juce::int64) points.size()) + " points");
    return visible;
}

void recountGroupVisibility (std::vector<GalaxyPositionGroup>& groups, const std::vector<GalaxyPointData>& points)
{
    for (auto& group : groups)
    {
        group.visibleCount = 0;
        // Stays -1 when no member is shown; otherwise it becomes the first shown member in member
        // order.
        group.representative = -1;
        for (const auto member : group.members)
        {
            if (member < 0 || (size_t) member >= points.size() || points[(size_t) member].hidden)
                continue;
            ++group.visibleCount;
            if (group.representative < 0)
                group.representative = member;
        }
    }
}
