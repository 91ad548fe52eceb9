/*
 * Reads and writes single values of the settings store. Getters go through the typed helpers,
 * which load the settings anew on each call and fall back when the stored type is wrong. Setters
 * pass one value to the store's update, except the two that hand over to BrowseSettings.
 */
#include "ui/settings/keys/SettingsKeys.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/settings/frame/SettingsTabTable.h"

#include <cmath>

namespace
{
// Gives a void var when the root is no object or lacks the key. A void var fails the type tests of
// both callers, so they need no separate check for a missing key.
juce::var storedSettingsValue (const CorvaneSettings& settings, const char* key)
{
    const auto root = settings.load();
    auto* object = root.getDynamicObject();
    const juce::Identifier id (key);
    return object != nullptr && object->hasProperty (id) ? object->getProperty (id) : juce::var();
}

/** A stored JSON number clamped to lo..hi (through a double, so a huge value
    clamps instead of wrapping); the default for anything else. */
int storedSettingsInt (const CorvaneSettings& settings, const char* key, int fallback, int lo, int hi)
{
    const auto value = storedSettingsValue (settings, key);
    // Text such as "2" and booleans are not converted; they give the fallback.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return fallback;
    const auto number = (double) value;
    // NaN would slip through the clamp, and casting it to int is undefined, so it is caught first.
    // The clamp comes before the cast: for 0..6, 1e12 gives 6, and 1.9 is cut to 1.
    return std::isnan (number) ? fallback : (int) juce::jlimit ((double) lo, (double) hi, number);
}

bool storedSettingsBool (const CorvaneSettings& settings, const char* key, bool fallback)
{
    const auto value = storedSettingsValue (settings, key);
    return value.isBool() ? (bool) value : fallback;
}

void storeSettingsValue (const CorvaneSettings& settings, const char* key, const juce::var& value)
{
    // The function captures key and value by reference, so it may only run while this call lasts.
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}

// Shared by the getter and the setter so that both clamp to the same top value.
constexpr int highestDuplicateStrictness = 2;
} // namespace

namespace SettingsKeys
{
int getSettingsActiveTab (const CorvaneSettings& s)
{
    // The upper limit follows the tab enum: with seven tabs, a stored 9 opens tab 6.
    return storedSettingsInt (s, "settingsActiveTab", 0, 0, settingsTabCount - 1);
}

void setSettingsActiveTab (const CorvaneSettings& s, int index)
{
    storeSettingsValue (s, "settingsActiveTab", juce::jlimit (0, settingsTabCount - 1, index));
}

int getAnalysisDuplicateStrictness (const CorvaneSettings& s)
{
    return storedSettingsInt (s, "analysisDuplicateStrictness", 0, 0, highestDuplicateStrictness);
}

void setAnalysisDuplicateStrictness (const CorvaneSettings& s, int strictness)
{
    // A strictness of 5 is stored as 2, and -1 as 0.
    storeSettingsValue (s, "analysisDuplicateStrictness", juce::jlimit (0, highestDuplicateStrictness, strictness));
}

bool getStopPlaybackOnFocusLost (const CorvaneSettings& s)
{
    return storedSettingsBool (s, "stopPlaybackOnFocusLost", false);
}

// The legacy import writes these two through BrowseSettings; one writer each.
void setStopPlaybackOnFocusLost (const CorvaneSettings& s, bool stop) { BrowseSettings::setStopPlaybackOnFocusLost (s, stop); }

void setUiLanguage (const CorvaneSettings& s, const juce::String& code)
{
    storeSettingsValue (s, "uiLanguage", normalizeUiLanguage (code));
}

void setBackgroundScanEnabled (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "backgroundScanEnabled", v); }
void setShowEmptyFolders (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "showEmptyFolders", v); }
void setLoopPlaybackEnabled (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "loopPlaybackEnabled", v); }
void setStopPlaybackOnDrag (const CorvaneSettings& s, bool v) { BrowseSettings::setStopPlaybackOnDrag (s, v); }
void setSearchLiveTyping (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "searchLiveTyping", v); }
void setTooltipsEnabled (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "tooltipsEnabled", v); }
void setAutoRevealToolTab (const CorvaneSettings& s, bool v) { storeSettingsValue (s, "autoRevealToolTab", v); }
} // namespace SettingsKeys
