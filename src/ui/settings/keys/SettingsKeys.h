#pragma once

// The settings tabs' own keys of "settings.json", as free accessors on a
// CorvaneSettings store in the manner of BrowseSettings: a getter loads the
// file and returns the key's value, or the default when the key is absent or
// holds another type; a setter loads the file, sets that one key and saves
// it whole (CorvaneSettings::update). Create the store just before the call.
//
// The whole-number keys have a range and are clamped on both sides: the
// getter clamps what it reads and the setter what it writes, so neither a
// hand-edited file nor a caller's slip yields a value out of range.
//
// The getters of the other keys the tabs show live with their main readers:
// BrowseSettings (uiLanguage, showEmptyFolders, loopPlaybackEnabled,
// stopPlaybackOnDrag, searchLiveTyping, tooltipsEnabled, autoRevealToolTab)
// and CorvaneSettings (backgroundScanEnabled). Message thread.

#include "foundation/CorvaneSettings.h"

namespace SettingsKeys
{
/** "settingsActiveTab": the tab the overlay opens on, default 0, 0..6
    (0 .. settingsTabCount - 1 of SettingsTabTable). */
int getSettingsActiveTab (const CorvaneSettings& settings);
void setSettingsActiveTab (const CorvaneSettings& settings, int index);

/** "analysisDuplicateStrictness": 0 "Strict", 1 "Medium (size within 2%)",
    2 "Strict + same key"; default 0, 0..2. */
int getAnalysisDuplicateStrictness (const CorvaneSettings& settings);
void setAnalysisDuplicateStrictness (const CorvaneSettings& settings, int strictness);

/** "stopPlaybackOnFocusLost", default false. Stored and shown only: nothing
    stops an audition when the window loses the focus. */
bool getStopPlaybackOnFocusLost (const CorvaneSettings& settings);
void setStopPlaybackOnFocusLost (const CorvaneSettings& settings, bool stop);

/** "uiLanguage", stored through normalizeUiLanguage: one of the known codes
    exactly as given ("auto", "en", "de", ... "uk"), anything else "auto". */
void setUiLanguage (const CorvaneSettings& settings, const juce::String& code);

void setBackgroundScanEnabled (const CorvaneSettings& settings, bool enabled);
void setShowEmptyFolders (const CorvaneSettings& settings, bool show);
void setLoopPlaybackEnabled (const CorvaneSettings& settings, bool enabled);
void setStopPlaybackOnDrag (const CorvaneSettings& settings, bool stop);
void setSearchLiveTyping (const CorvaneSettings& settings, bool live);
void setTooltipsEnabled (const CorvaneSettings& settings, bool enabled);
void setAutoRevealToolTab (const CorvaneSettings& settings, bool reveal);
} // namespace SettingsKeys
