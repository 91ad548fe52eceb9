#pragma once

// The browser window's scalar values in "settings.json": its layout (window
// size and position, UI scale and language, the sidebar, inspector and drawer,
// the centre view, the file table's header and column filters, the choices of
// the drawer's tools) and its behaviour (what the sidebar counts and lists,
// the Collections groups, the last file and tab, audition switches, the
// piano roll's options, transport following, tooltips, usage consent).
//
// Free accessors on a CorvaneSettings store, in the same namespace as the
// structured values of BrowseSettings.h. Nothing is cached: every read loads
// and parses the file, every write loads it, sets one member and saves it
// (through CorvaneSettings::update, so writers do not drop each other's keys).
//
// Reading: an absent key gives the accessor's default. A present key is taken
// whatever its JSON type and converted as juce::var converts: a text of digits
// reads as that number, true as 1, null as 0, false or the empty text; then
// the bounds apply (so "browseWindowW": null reads 720, not 880). Writing
// applies the same bounds, or the normalisation named beside the key.

#include "foundation/CorvaneSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace BrowseSettings
{
/** The drawer's tool ids in the order its tab strip shows them by default. */
constexpr std::array<int, 10> defaultDrawerTabOrder { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };

/** Logical sizes and their bounds. */
constexpr int minLogicalWidth = 720, minLogicalHeight = 460, maxLogicalSize = 10000;

/** The number of parts the Split tool picks an instrument for. */
constexpr int splitInstrumentCount = 16;

//==============================================================================
// Layout

int getLeftPanelWidth (const CorvaneSettings&);          // "browseLeftPanelWidth" 184, 120..2000
void setLeftPanelWidth (const CorvaneSettings&, int width);
int getCollectionsSplitPermille (const CorvaneSettings&); // "browseCollectionsSplitPermille" 400, 100..900
void setCollectionsSplitPermille (const CorvaneSettings&, int permille);
int getInspectorWidth (const CorvaneSettings&);          // "browseInspectorWidth" 400, 330..1200
void setInspectorWidth (const CorvaneSettings&, int width);

int getWindowWidth (const CorvaneSettings&);             // "browseWindowW" 880, 720..10000
int getWindowHeight (const CorvaneSettings&);            // "browseWindowH" 620, 460..10000
int getWindowX (const CorvaneSettings&);                 // "browseWindowX" -1 = not stored
int getWindowY (const CorvaneSettings&);                 // "browseWindowY" -1 = not stored
/** Writes all four in one save; width and height clamped to their bounds. */
void setWindowBounds (const CorvaneSettings&, int width, int height, int x, int y);

float getUiScaleFactor (const CorvaneSettings&);         // "uiScaleFactor" 1.0, 0.5..2.0
void setUiScaleFactor (const CorvaneSettings&, float scale);
/** "uiLanguage" through normalizeUiLanguage: "auto" unless one of the codes. */
juce::String getUiLanguage (const CorvaneSettings&);

bool getLeftCollapsed (const CorvaneSettings&);          // "browseLeftCollapsed"
void setLeftCollapsed (const CorvaneSettings&, bool);
bool getCollectionsCollapsed (const CorvaneSettings&);   // "browseCollectionsCollapsed"
void setCollectionsCollapsed (const CorvaneSettings&, bool);
bool getFoldersCollapsed (const CorvaneSettings&);       // "browseFoldersCollapsed"
void setFoldersCollapsed (const CorvaneSettings&, bool);
bool getInspectorCollapsed (const CorvaneSettings&);     // "browseInspectorCollapsed"
void setInspectorCollapsed (const CorvaneSettings&, bool);
bool getToolHeaderCollapsed (const CorvaneSettings&);    // "browseToolHeaderCollapsed"
void setToolHeaderCollapsed (const CorvaneSettings&, bool);

bool getDrawerCollapsed (const CorvaneSettings&);        // "drawerCollapsed"
void setDrawerCollapsed (const CorvaneSettings&, bool);
int getDrawerActiveTab (const CorvaneSettings&);         // "drawerActiveTab" 0, 0..9
void setDrawerActiveTab (const CorvaneSettings&, int tab);
/** "drawerTabOrder": a text of comma-separated single digits. Ten distinct ids
    as stored; fewer tokens that are exactly 0..n-1 in some order, followed by
    n..9; anything else the whole default order. */
std::array<int, 10> getDrawerTabOrder (const CorvaneSettings&);
/** Written unchecked; an order the reader refuses reads as the default. */
void setDrawerTabOrder (const CorvaneSettings&, const std::array<int, 10>& order);

int getBrowseCenterTab (const CorvaneSettings&);         // "browseCenterTab" 0 list, 1 Galaxy
void setBrowseCenterTab (const CorvaneSettings&, int tab);
juce::String getGalaxyViewMode (const CorvaneSettings&); // "galaxyViewMode" "galaxy", as stored
void setGalaxyViewMode (const CorvaneSettings&, const juce::String& mode);

juce::String getTableHeaderState (const CorvaneSettings&);   // "browseTableHeaderV3"
void setTableHeaderState (const CorvaneSettings&, const juce::String& state);
/** "browseColumnFilters" as stored (BrowseColumnFilters' JSON); void when absent. */
juce::var getBrowseColumnFilters (const CorvaneSettings&);
void setBrowseColumnFilters (const CorvaneSettings&, const juce::var& filters);
/** "batchRename": the batch-rename dialog's state object; void when absent. */
juce::var getBatchRenameSettings (const CorvaneSettings&);
void setBatchRenameSettings (const CorvaneSettings&, const juce::var& state);

double getBrowseVariationsTemperature (const CorvaneSettings&);   // 1.0, 0.5..1.5
void setBrowseVariationsTemperature (const CorvaneSettings&, double temperature);
int getBrowseSplitVoiceCount (const CorvaneSettings&);   // "browseSplitVoiceCount" 2, 2..5
void setBrowseSplitVoiceCount (const CorvaneSettings&, int voices);
/** "browseSplitVoiceDirection": "TopDown" and "PitchRange" as stored, any
    other text (compared exactly) "BottomUp", on read and on write. */
juce::String getBrowseSplitVoiceDirection (const CorvaneSettings&);
void setBrowseSplitVoiceDirection (const CorvaneSettings&, const juce::String& direction);
juce::String getBrowseSplitDrumMap (const CorvaneSettings&);   // "browseSplitDrumMap", empty = GM Standard
void setBrowseSplitDrumMap (const CorvaneSettings&, const juce::String& preset);
/** "browseSplitInstruments": always 16 programs, each -1..127 (-1 = none);
    missing entries are -1 on read and on write. */
juce::Array<int> getBrowseSplitInstruments (const CorvaneSettings&);
void setBrowseSplitInstruments (const CorvaneSettings&, const juce::Array<int>& programs);

bool getChevronAttentionPulseSeen (const CorvaneSettings&);   // false
void setChevronAttentionPulseSeen (const CorvaneSettings&);   // stores true

//==============================================================================
// Behaviour

int getActiveBrowseTab (const CorvaneSettings&);         // "activeBrowseTab" 0, unclamped
void setActiveBrowseTab (const CorvaneSettings&, int index);
juce::int64 getLastBrowseFileId (const CorvaneSettings&);   // "lastBrowseFileId" 0
void setLastBrowseFileId (const CorvaneSettings&, juce::int64 fileId);

bool getBrowseShowCollectionCounts (const CorvaneSettings&);   // true
void setBrowseShowCollectionCounts (const CorvaneSettings&, bool);
bool getShowSubfolderCounts (const CorvaneSettings&);    // true
void setShowSubfolderCounts (const CorvaneSettings&, bool);
bool getLargeLibraryCountTipShown (const CorvaneSettings&);   // false
void setLargeLibraryCountTipShown (const CorvaneSettings&);   // stores true
bool getShowEmptyFolders (const CorvaneSettings&);       // true

juce::String getBrowseDrumMapSelectedMapping (const CorvaneSettings&);   // empty
void setBrowseDrumMapSelectedMapping (const CorvaneSettings&, const juce::String& mapping);
juce::String getDrumMapTableLayout (const CorvaneSettings&);   // "browseDrumMapTableLayout", empty
void setDrumMapTableLayout (const CorvaneSettings&, const juce::String& layout);
bool getDrumMapHideUnused (const CorvaneSettings&);      // "browseDrumMapHideUnused" false
void setDrumMapHideUnused (const CorvaneSettings&, bool);

bool getCollKeyExpanded (const CorvaneSettings&);        // "browseCollKeyExpanded" false
void setCollKeyExpanded (const CorvaneSettings&, bool);
bool getKeyShowMajor (const CorvaneSettings&);           // "browseKeyShowMajor" false
void setKeyShowMajor (const CorvaneSettings&, bool);
bool getKeyShowMinor (const CorvaneSettings&);           // "browseKeyShowMinor" false
void setKeyShowMinor (const CorvaneSettings&, bool);
bool getCollTempoExpanded (const CorvaneSettings&);      // "browseCollTempoExpanded" false
void setCollTempoExpanded (const CorvaneSettings&, bool);
bool getCollGenreExpanded (const CorvaneSettings&);      // "browseCollGenreExpanded" false
void setCollGenreExpanded (const CorvaneSettings&, bool);
bool getCollFlexibleExpanded (const CorvaneSettings&);   // "browseCollFlexibleExpanded" false
void setCollFlexibleExpanded (const CorvaneSettings&, bool);
/** "browseCollGroupOrder" as stored: group names joined by ",". */
juce::String getCollGroupOrder (const CorvaneSettings&);
void setCollGroupOrder (const CorvaneSettings&, const juce::String& order);

bool getLoopPlaybackEnabled (const CorvaneSettings&);    // true
bool getAutoPlayEnabled (const CorvaneSettings&);        // false
void setAutoPlayEnabled (const CorvaneSettings&, bool);
bool getPianoRollSnapEnabled (const CorvaneSettings&);   // true
void setPianoRollSnapEnabled (const CorvaneSettings&, bool);
bool getPianoRollZoomGroupVisible (const CorvaneSettings&);   // true
void setPianoRollZoomGroupVisible (const CorvaneSettings&, bool);
bool getChangeTempoInMidiFile (const CorvaneSettings&);  // false
void setChangeTempoInMidiFile (const CorvaneSettings&, bool);

/** "autoFollowSource": "midistack" when the trimmed, lower-cased text is that
    word, else "browser"; on read and on write. */
juce::String getAutoFollowSource (const CorvaneSettings&);
void setAutoFollowSource (const CorvaneSettings&, const juce::String& source);
bool getSearchLiveTyping (const CorvaneSettings&);       // false
bool getAutoRevealToolTab (const CorvaneSettings&);      // true
/** "usageConsent": "granted" or "denied" exactly as stored, else "unset". */
juce::String getUsageConsent (const CorvaneSettings&);
} // namespace BrowseSettings

/** The "uiLanguage" values: "auto", "en", "de", "es", "fr", "it", "nl", "pl",
    "pt", "ja", "ru" and "uk", compared exactly; anything else is "auto". */
juce::String normalizeUiLanguage (const juce::String& value);

/** The ten codes with a translation built into the program. */
const juce::StringArray& translatedUiLanguages();

/** The ISO 639 code of the user's locale: LC_ALL, else LC_MESSAGES, else LANG
    (an empty variable counts as unset), cut before "_", "." or "@". Empty,
    "C" and "POSIX" give "en". environment gives a variable's value, nullptr
    when it is not set. */
juce::String localeLanguageCode (const std::function<const char* (const char*)>& environment);

/** The language the interface shows for a "uiLanguage" setting: one of the
    translated codes or "en". Explicit codes compare exactly (anything else
    is "en"); "auto" takes the translation whose code begins the locale's
    language, else "en". */
juce::String resolveUiLanguage (const juce::String& setting,
                                const std::function<const char* (const char*)>& environment);
