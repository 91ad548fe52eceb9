#pragma once

// The browser's structured values in "settings.json": saved result tabs,
// pinned sidebar items, the folder tree's expanded and selected folders and
// the Chord Fit tool's recent reference files.
//
// Free accessors on a CorvaneSettings store. Nothing is cached: every read
// loads and parses the file, every write loads it, replaces one member of the
// root object (in place, or appended when new) and saves it whole, under the
// store's write lock (CorvaneSettings::update). No accessor reports failure; a
// missing or unreadable file reads as empty.

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/SavedBrowseTab.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One pinned sidebar item, in bar order. */
struct PinnedBrowseItem
{
    juce::String kind;   // "folderRoot", "subfolder", "flexibleCollection" or "builtIn"
    juce::String id;
    juce::String path;
};

namespace BrowseSettings
{
/** "browseTabs": one record per array element that is an object; absent
    members read as empty text, 0 or false (not as a new record's defaults). */
std::vector<SavedBrowseTab> loadBrowseTabs (const CorvaneSettings& settings);
void saveBrowseTabs (const CorvaneSettings& settings, const std::vector<SavedBrowseTab>& tabs);

/** "lastBrowseCollection" {"kind": 0..7, "param", "tempoIdx"}: fills the
    collection and returns true when the member is an object with a "kind";
    otherwise leaves it untouched. No range check: the sidebar validates. */
bool getLastBrowseCollection (const CorvaneSettings& settings, ActiveCollection& collection);
void setLastBrowseCollection (const CorvaneSettings& settings, const ActiveCollection& collection);
/** Removes the member and saves, also when it was absent. */
void clearLastBrowseCollection (const CorvaneSettings& settings);

/** Items with a kind and at least an id or a path. */
std::vector<PinnedBrowseItem> getBrowsePinnedItems (const CorvaneSettings& settings);
void setBrowsePinnedItems (const CorvaneSettings& settings, const std::vector<PinnedBrowseItem>& items);

/** Every entry, empty ones included. */
juce::StringArray getBrowseFolderExpandedPaths (const CorvaneSettings& settings);
void setBrowseFolderExpandedPaths (const CorvaneSettings& settings, const juce::StringArray& paths);

/** The non-empty entries of "browseFolderSelectedPaths"; without that array,
    the older single "browseFolderSelectedPath" when it is not empty. */
juce::StringArray getBrowseFolderSelectedPaths (const CorvaneSettings& settings);
/** Writes the new key only; an older single key stays. */
void setBrowseFolderSelectedPaths (const CorvaneSettings& settings, const juce::StringArray& paths);

/** At most five non-empty file paths, most recent first. */
juce::StringArray getBrowseChordFitRecentRefs (const CorvaneSettings& settings);
/** Stores the non-empty ones among the first five entries. */
void setBrowseChordFitRecentRefs (const CorvaneSettings& settings, const juce::StringArray& refs);

/** "recentSearchTerms": at most 20 non-empty terms, most recent first. The
    search box keeps them unique and ordered; these only bound the list. */
juce::StringArray getRecentSearchTerms (const CorvaneSettings& settings);
/** Stores the non-empty ones among the first twenty entries. */
void setRecentSearchTerms (const CorvaneSettings& settings, const juce::StringArray& terms);

/** "tooltipsEnabled", default true. */
bool getTooltipsEnabled (const CorvaneSettings& settings);

/** "lastSmartCollectionId": the collection the smart-collection editor
    showed when it was last closed; empty when absent. */
juce::String getLastSmartCollectionId (const CorvaneSettings& settings);
void setLastSmartCollectionId (const CorvaneSettings& settings, const juce::String& id);

/** "dismissedUpdateVersion": the last update version the user answered. */
void setDismissedUpdateVersion (const CorvaneSettings& settings, const juce::String& version);

/** The first-run flags of the legacy import and the old plug-in's notice,
    default false; each setter stores true. A present value of another type
    is converted (null reads false), as everywhere in BrowseSettings. */
bool getLegacyImportCompleted (const CorvaneSettings& settings);
void setLegacyImportCompleted (const CorvaneSettings& settings);
bool getLegacyImportDeclined (const CorvaneSettings& settings);
void setLegacyImportDeclined (const CorvaneSettings& settings);
bool getV1PluginNoticeShown (const CorvaneSettings& settings);
void setV1PluginNoticeShown (const CorvaneSettings& settings);
void setLegacyImportPromptShown (const CorvaneSettings& settings);

/** "stopPlaybackOnDrag" (default true) and "stopPlaybackOnFocusLost". */
bool getStopPlaybackOnDrag (const CorvaneSettings& settings);
void setStopPlaybackOnDrag (const CorvaneSettings& settings, bool stop);
void setStopPlaybackOnFocusLost (const CorvaneSettings& settings, bool stop);
} // namespace BrowseSettings

/** The key's value in a JSON config file (an empty file: the legacy root's
    "config.json"); void when the file is missing, is a folder, does not parse
    or is not an object. */
juce::var readFolderConfigJson (const juce::String& key, const juce::File& configFile = {});

/** The full path of `name` (which may hold a sub-folder) inside the previous
    generation's roaming data folder, existing or not; empty when that folder
    is unknown. */
juce::String childOfDataFolderIfPresent (const juce::String& name);
