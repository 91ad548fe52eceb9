/*
 * Loads and stores the Rhythm Transform panel's choices as single properties of the application
 * settings. The lowest layer reads and writes one property, the BrowseSettings functions give each
 * property a type and a default, and the functions at the end work on the panel's whole state.
 * Reading is tolerant: a missing value or one of the wrong type becomes a default or is skipped.
 * The getters know nothing of the catalogue, so amounts are checked against the reworks' limits
 * only in restoreRhythmPanelState and storeRhythmAmount.
 */
#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "foundation/CorvaneLog.h"

#include <cmath>
#include <limits>
#include <optional>

// Helpers in a named namespace: the module is built in unity batches with
// the panel's files, whose file-local helpers must not meet these.
namespace rhythm_panel_settings
{
// These names are what is stored, so renaming one makes the value saved under the old name
// unreachable and its default returns.
const juce::Identifier collapsedGroupsKey ("rhythmCollapsedGroups");
const juce::Identifier filterFamilyKey ("rhythmFilterFamily");
const juce::Identifier keepGhostsKey ("rhythmKeepGhosts");
const juce::Identifier protectAccentsKey ("rhythmProtectAccents");
const juce::Identifier keepSourceKey ("rhythmKeepSource");
const juce::Identifier outputChannelKey ("rhythmOutputChannel");
const juce::Identifier withCompanionsKey ("rhythmWithCompanions");
const juce::Identifier amountsKey ("rhythmAmounts");

juce::var member (const CorvaneSettings& settings, const juce::Identifier& key)
{
    // The local root keeps the object alive while the property is read. A root that is not an
    // object and a missing property both give a void value, which the typed readers treat as not
    // set.
    const auto root = settings.load();
    if (auto* object = root.getDynamicObject())
        return object->getProperty (key);
    return {};
}

void setMember (const CorvaneSettings& settings, const juce::Identifier& key, const juce::var& value)
{
    // Only this one property is set inside the update; the root's other members are not touched
    // here.
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (key, value); });
}

bool readBool (const CorvaneSettings& settings, const juce::Identifier& key, bool fallback)
{
    const auto value = member (settings, key);
    // Only a real boolean counts: a stored 1 or "true" gives the fallback.
    return value.isBool() ? (bool) value : fallback;
}

/** A JSON number as an integer: truncated, saturating at the int range. */
std::optional<int> readInteger (const juce::var& value)
{
    if (value.isInt())
        return (int) value;
    double d = 0.0;
    if (value.isInt64())
        d = (double) (juce::int64) value;
    else if (value.isDouble())
        d = (double) value;
    else
        return std::nullopt;
    // NaN and infinity have no integer value, and converting them to int is undefined, so they are
    // treated as not a number.
    if (! std::isfinite (d))
        return std::nullopt;
    d = std::trunc (d);
    // The range is checked before the cast because a double outside the int range must not be
    // cast. 3.9 becomes 3, -3.9 becomes -3 and 5000000000 becomes 2147483647.
    if (d >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (d <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) d;
}

int clampChannel (int channel)
{
    // Applied on writing and again on reading, so a value of 40 edited into the settings still
    // comes back as 16.
    return juce::jlimit (0, 16, channel);
}

const RhythmRework* reworkWithParameter (const juce::String& id)
{
    // A non-null result guarantees that param holds a value, so callers dereference it without
    // another check.
    const auto* rework = findRhythmRework (id);
    return rework != nullptr && rework->param.has_value() ? rework : nullptr;
}
} // namespace rhythm_panel_settings

namespace BrowseSettings
{
using namespace rhythm_panel_settings;

juce::StringArray getRhythmCollapsedGroups (const CorvaneSettings& settings)
{
    juce::StringArray ids;
    const auto value = member (settings, collapsedGroupsKey);
    // Anything but an array gives an empty list. Empty ids and repeats are dropped, and the first
    // occurrence keeps its place.
    if (auto* array = value.getArray())
        for (const auto& element : *array)
            if (const auto id = element.toString(); id.isNotEmpty())
                ids.addIfNotAlreadyThere (id);
    return ids;
}

void setRhythmCollapsedGroups (const CorvaneSettings& settings, const juce::StringArray& groupIds)
{
    juce::Array<juce::var> array;
    for (const auto& id : groupIds)
        if (id.isNotEmpty())
            array.add (id);
    setMember (settings, collapsedGroupsKey, array);
}

juce::String getRhythmFilterFamily (const CorvaneSettings& settings)
{
    const auto value = member (settings, filterFamilyKey);
    // An empty string stands for no filter, so a value of another type shows every group.
    return value.isString() ? value.toString() : juce::String();
}

void setRhythmFilterFamily (const CorvaneSettings& settings, const juce::String& familyId)
{
    setMember (settings, filterFamilyKey, familyId);
}

bool getRhythmKeepGhosts (const CorvaneSettings& settings) { return readBool (settings, keepGhostsKey, true); }
void setRhythmKeepGhosts (const CorvaneSettings& settings, bool keep) { setMember (settings, keepGhostsKey, keep); }

bool getRhythmProtectAccents (const CorvaneSettings& settings) { return readBool (settings, protectAccentsKey, false); }
void setRhythmProtectAccents (const CorvaneSettings& settings, bool protect) { setMember (settings, protectAccentsKey, protect); }

bool getRhythmKeepSource (const CorvaneSettings& settings) { return readBool (settings, keepSourceKey, true); }
void setRhythmKeepSource (const CorvaneSettings& settings, bool keep) { setMember (settings, keepSourceKey, keep); }

int getRhythmOutputChannel (const CorvaneSettings& settings)
{
    // Without a readable number the channel is 0; a stored 7.8 gives 7.
    return clampChannel (readInteger (member (settings, outputChannelKey)).value_or (0));
}

void setRhythmOutputChannel (const CorvaneSettings& settings, int channel)
{
    setMember (settings, outputChannelKey, clampChannel (channel));
}

bool getRhythmWithCompanions (const CorvaneSettings& settings) { return readBool (settings, withCompanionsKey, true); }
void setRhythmWithCompanions (const CorvaneSettings& settings, bool withCompanions)
{
    setMember (settings, withCompanionsKey, withCompanions);
}

std::map<juce::String, int> getRhythmAmounts (const CorvaneSettings& settings)
{
    // The amounts are returned as stored, without limits and possibly for ids the catalogue does
    // not have. An entry that is not a number is skipped and the others are still read.
    std::map<juce::String, int> amounts;
    const auto value = member (settings, amountsKey);
    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (const auto amount = readInteger (property.value))
                amounts[property.name.toString()] = *amount;
    return amounts;
}

void setRhythmAmounts (const CorvaneSettings& settings, const std::map<juce::String, int>& amounts)
{
    // The object is reference counted: wrapping it in the var below takes over ownership, so it
    // must not be deleted here. It replaces the stored amounts as a whole, so an id missing from
    // the map is gone from the settings afterwards.
    auto* object = new juce::DynamicObject();
    for (const auto& [id, amount] : amounts)
        object->setProperty (id, amount);
    setMember (settings, amountsKey, juce::var (object));
}
} // namespace BrowseSettings

juce::StringArray rhythmGroupIds()
{
    // The reworks form a group of their own, placed first; the pattern families follow in
    // catalogue order.
    juce::StringArray ids { "rework" };
    for (const auto& family : rhythmPatternCatalogues())
        ids.add (family.id);
    return ids;
}

RhythmPanelState restoreRhythmPanelState (const CorvaneSettings& settings, const juce::StringArray& groupIds)
{
    using namespace rhythm_panel_settings;
    RhythmPanelState state;

    // Collapsed ids are not compared with groupIds, so one without a group stays in the map and is
    // written back with the others on the next save.
    for (const auto& id : BrowseSettings::getRhythmCollapsedGroups (settings))
        state.collapsedGroups[id] = true;

    const auto filter = BrowseSettings::getRhythmFilterFamily (settings);
    // The comparison is case-sensitive. A saved family that is not among the groups would match no
    // row, so the filter is cleared in the state while the stored setting stays as it is.
    state.filterFamily = groupIds.contains (filter, false) ? filter : juce::String();

    state.keepGhosts = BrowseSettings::getRhythmKeepGhosts (settings);
    state.protectAccents = BrowseSettings::getRhythmProtectAccents (settings);
    state.keepSource = BrowseSettings::getRhythmKeepSource (settings);
    state.withCompanions = BrowseSettings::getRhythmWithCompanions (settings);
    state.outputChannel = BrowseSettings::getRhythmOutputChannel (settings);

    // Ids that no longer name a rework with a parameter are dropped, and the rest are brought
    // within the current limits: with a range of 0 to 100 a stored 150 is restored as 100.
    for (const auto& [id, amount] : BrowseSettings::getRhythmAmounts (settings))
        if (const auto* rework = reworkWithParameter (id))
            state.amounts[id] = juce::jlimit (rework->param->minimum, rework->param->maximum, amount);

    CorvaneLog::log ("RhythmTransform: restored state - collapsed=" + juce::String ((int) state.collapsedGroups.size())
                     + " filter=" + (state.filterFamily.isEmpty() ? juce::String ("All") : state.filterFamily)
                     + " ghosts=" + juce::String (state.keepGhosts ? 1 : 0)
                     + " accents=" + juce::String (state.protectAccents ? 1 : 0)
                     + " keepSource=" + juce::String (state.keepSource ? 1 : 0)
                     + " companions=" + juce::String (state.withCompanions ? 1 : 0)
                     + " amounts=" + juce::String ((int) state.amounts.size()));
    return state;
}

int rhythmAmountFor (const std::map<juce::String, int>& amounts, const RhythmRework& rework)
{
    if (! rework.param.has_value())
        return 0;
    const auto stored = amounts.find (rework.id);
    // The stored amount is returned unclamped, so the map should come from restoreRhythmPanelState
    // or storeRhythmAmount, which both apply the limits.
    return stored != amounts.end() ? stored->second : rework.param->defaultValue;
}

bool storeRhythmAmount (const CorvaneSettings& settings, std::map<juce::String, int>& amounts,
                        const juce::String& reworkId, int amount)
{
    const auto* rework = rhythm_panel_settings::reworkWithParameter (reworkId);
    if (rework == nullptr)
        return false;

    const int value = juce::jlimit (rework->param->minimum, rework->param->maximum, amount);
    // The comparison uses the clamped value, so asking for more than the maximum when the maximum
    // is already stored returns false and writes nothing. A first amount counts as a change even
    // when it equals the default, since the map has no entry yet.
    const auto stored = amounts.find (reworkId);
    if (stored != amounts.end() && stored->second == value)
        return false;

    // The map is changed first because the whole of it is written on the next line.
    amounts[reworkId] = value;
    BrowseSettings::setRhythmAmounts (settings, amounts);
    return true;
}

void saveRhythmCollapsedGroups (const CorvaneSettings& settings, const std::map<juce::String, bool>& collapsedGroups)
{
    juce::StringArray ids;
    // Only collapsed groups are stored, so a group absent from the settings, such as a newly added
    // family, starts expanded.
    for (const auto& [id, collapsed] : collapsedGroups)
        if (collapsed)
            ids.add (id);
    BrowseSettings::setRhythmCollapsedGroups (settings, ids);
}
