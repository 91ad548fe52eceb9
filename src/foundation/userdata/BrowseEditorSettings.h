#pragma once

// The browser window's scalar values in "settings.json": window size and
// position, UI scale, the sidebar, inspector and drawer layout, the header
// state of the file table and the few switches the editor reads when it is
// built.
//
// Free accessors on a CorvaneSettings store, in the same namespace as the
// structured values of BrowseSettings.h. Every read loads and parses the
// file; a missing, unreadable or wrongly typed value reads as its default and
// numbers are clamped to their bounds when read. Every write replaces one
// member and saves the file.

#include "foundation/CorvaneSettings.h"

#include <juce_core/juce_core.h>

#include <array>

namespace BrowseSettings
{
/** The drawer's tool ids in the order its tab strip shows them by default. */
constexpr std::array<int, 10> defaultDrawerTabOrder { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };

/** Logical sizes and their bounds. */
constexpr int minLogicalWidth = 720, minLogicalHeight = 460, maxLogicalSize = 10000;

int getLeftPanelWidth (const CorvaneSettings&);          // "browseLeftPanelWidth" 184, 120..2000
void setLeftPanelWidth (const CorvaneSettings&, int width);
int getCollectionsSplitPermille (const CorvaneSettings&); // "browseCollectionsSplitPermille" 400, 100..900
int getInspectorWidth (const CorvaneSettings&);          // "browseInspectorWidth" 400, 330..1200
void setInspectorWidth (const CorvaneSettings&, int width);

int getWindowWidth (const CorvaneSettings&);             // "browseWindowW" 880, 720..10000
int getWindowHeight (const CorvaneSettings&);            // "browseWindowH" 620, 460..10000
int getWindowX (const CorvaneSettings&);                 // "browseWindowX" -1 = not stored
int getWindowY (const CorvaneSettings&);                 // "browseWindowY" -1 = not stored
/** Writes all four; width and height clamped to their bounds. */
void setWindowBounds (const CorvaneSettings&, int width, int height, int x, int y);

float getUiScaleFactor (const CorvaneSettings&);         // "uiScaleFactor" 1.0
void setUiScaleFactor (const CorvaneSettings&, float scale);   // written clamped 0.5..2.0

bool getLeftCollapsed (const CorvaneSettings&);          // "browseLeftCollapsed"
void setLeftCollapsed (const CorvaneSettings&, bool);
bool getCollectionsCollapsed (const CorvaneSettings&);   // "browseCollectionsCollapsed"
bool getFoldersCollapsed (const CorvaneSettings&);       // "browseFoldersCollapsed"
bool getInspectorCollapsed (const CorvaneSettings&);     // "browseInspectorCollapsed"
void setInspectorCollapsed (const CorvaneSettings&, bool);
bool getToolHeaderCollapsed (const CorvaneSettings&);    // "browseToolHeaderCollapsed"
void setToolHeaderCollapsed (const CorvaneSettings&, bool);
bool getDrawerCollapsed (const CorvaneSettings&);        // "drawerCollapsed"
void setDrawerCollapsed (const CorvaneSettings&, bool);
int getDrawerHeightStep (const CorvaneSettings&);        // "drawerHeightStep" 1
int getDrawerActiveTab (const CorvaneSettings&);         // "drawerActiveTab" 0, 0..9
void setDrawerActiveTab (const CorvaneSettings&, int tab);
/** "drawerTabOrder": ten ids 0..9 each once, else the default order. */
std::array<int, 10> getDrawerTabOrder (const CorvaneSettings&);
void setDrawerTabOrder (const CorvaneSettings&, const std::array<int, 10>& order);
int getBrowseCenterTab (const CorvaneSettings&);         // "browseCenterTab" 0 list, 1 Galaxy

bool getShowEmptyFolders (const CorvaneSettings&);       // true
bool getShowSubfolderCounts (const CorvaneSettings&);    // true
bool getBrowseShowCollectionCounts (const CorvaneSettings&);   // true
bool getSearchLiveTyping (const CorvaneSettings&);       // false
bool getAutoPlayEnabled (const CorvaneSettings&);        // false
bool getLoopPlaybackEnabled (const CorvaneSettings&);    // true
juce::String getUiLanguage (const CorvaneSettings&);     // "auto"
juce::String getAutoFollowSource (const CorvaneSettings&);   // "browser" or "midistack"
int getActiveBrowseTab (const CorvaneSettings&);         // 0, unclamped
void setActiveBrowseTab (const CorvaneSettings&, int index);

juce::String getTableHeaderState (const CorvaneSettings&);   // "browseTableHeaderV3"
void setTableHeaderState (const CorvaneSettings&, const juce::String& state);
/** "browseColumnFilters" as stored (BrowseColumnFilters' JSON); void when absent. */
juce::var getBrowseColumnFilters (const CorvaneSettings&);
void setBrowseColumnFilters (const CorvaneSettings&, const juce::var& filters);

bool getChevronAttentionPulseSeen (const CorvaneSettings&);   // false
void setChevronAttentionPulseSeen (const CorvaneSettings&);   // stores true
} // namespace BrowseSettings
