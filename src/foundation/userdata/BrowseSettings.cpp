/*
 * Converts browse state between its C++ types and the JSON members of the settings store. A getter
 * loads the root, looks up its key and falls back to an empty or default value when the member is
 * absent or of the wrong shape. A setter builds a juce::var and replaces the whole value under its
 * key through setMember, so a caller that changes one entry of a list must pass the full list.
 * Filtering happens mostly on reading, so what a setter stores can differ from what the matching
 * getter returns. The last two functions bypass the store and work on the roaming data folder.
 */
#include "foundation/userdata/BrowseSettings.h"

#include "foundation/AppDataFolders.h"
#include "foundation/BoundedJson.h"
#include "foundation/VarNumbers.h"

namespace
{
// Both limits apply on reading and on writing, so an over-long stored list is cut when read but
// shrinks in the file only at the next write.
constexpr int chordFitRecentRefsLimit = 5;
constexpr int recentSearchTermsLimit = 20;

/** Loads the file, sets one member of its root object and saves it. */
void setMember (const CorvaneSettings& settings, const juce::Identifier& key, const juce::var& value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (key, value); });
}

// An empty list becomes an empty array, not a void value. getBrowseFolderSelectedPaths relies on
// that difference.
juce::var textArray (const juce::StringArray& texts)
{
    juce::Array<juce::var> array;
    for (auto& text : texts)
        array.add (text);
    return array;
}

/** The first non-empty texts of an array member, up to the limit. */
juce::StringArray readRecentList (const CorvaneSettings& settings, const char* key, int limit)
{
    juce::StringArray entries;
    // The root has to stay in a local: getArray returns a pointer into it, which the loop below
    // still uses.
    const auto root = settings.load();
    if (auto* array = root[juce::Identifier (key)].getArray())
        for (auto& element : *array)
            if (entries.size() < limit && element.toString().isNotEmpty())
                entries.add (element.toString());
    return entries;
}

/** The non-empty ones among the first entries up to the limit. */
void writeRecentList (const CorvaneSettings& settings, const char* key, const juce::StringArray& entries, int limit)
{
    juce::StringArray kept;
    // The limit counts positions before empty texts are dropped, unlike readRecentList, which
    // counts kept entries. With a limit of 5, the list "", a, b, c, d, e is stored as a, b, c, d.
    // The cut falls on the tail, so the entries to keep must come first.
    for (int i = 0; i < juce::jmin (limit, entries.size()); ++i)
        if (entries[i].isNotEmpty())
            kept.add (entries[i]);
    setMember (settings, juce::Identifier (key), textArray (kept));
}

/** Leading decimal digits after an optional sign; 0 without any. */
juce::int64 leadingInt64 (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    juce::uint64 value = 0;
    // Stops at the first character that is not a digit, which includes the terminating null.
    // "-42abc" goes 0, 4, 42 and returns -42; "x1" never enters the loop and returns 0.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + (juce::uint64) (*p - '0');
    return negative ? -(juce::int64) value : (juce::int64) value;
}

// Counterpart of writeTab: the member names in the two must match, or a field silently comes back
// as its default. An absent text reads as empty and an absent flag as false, so a tab stored with
// fewer members still loads.
SavedBrowseTab readTab (const juce::var& object)
{
    SavedBrowseTab tab;
    tab.kind = object["kind"].toString();
    tab.param = object["param"].toString();
    tab.tempoIdx = VarNumbers::intOr (object["tempoIdx"], 0);
    // The scope is handed the whole tab object, not a nested one, so its members lie beside those
    // named here and must not share their names.
    tab.folderScope.readFrom (object);
    tab.search = object["search"].toString();
    tab.sortColumnId = VarNumbers::intOr (object["sortColumnId"], 0);
    tab.sortForwards = (bool) object["sortForwards"];
    tab.columnFilters = object["columnFilters"];
    tab.similarityActive = (bool) object["similarityActive"];
    tab.similarityIsRandomSet = (bool) object["similarityIsRandomSet"];
    tab.similarityPreserveOrder = (bool) object["similarityPreserveOrder"];
    tab.similaritySourceName = object["similaritySourceName"].toString();
    tab.randomSetDrums = VarNumbers::intOr (object["randomSetDrums"], 0);
    tab.randomSetBass = VarNumbers::intOr (object["randomSetBass"], 0);
    tab.randomSetChords = VarNumbers::intOr (object["randomSetChords"], 0);
    tab.randomSetMelodies = VarNumbers::intOr (object["randomSetMelodies"], 0);
    tab.randomSetKey = object["randomSetKey"].toString();
    tab.randomSetActive = (bool) object["randomSetActive"];
    tab.randomSetReferenceId = VarNumbers::int64Or (object["randomSetReferenceId"], 0);

    // A missing or non-array member leaves the list empty. Otherwise the stored order and the
    // number of entries are kept.
    if (auto* ids = object["similarityResultIds"].getArray())
        for (auto& id : *ids)
            tab.similarityResultIds.push_back (VarNumbers::int64Or (id, 0));

    // The scores are a JSON object keyed by file id, and member names are text, so each id is
    // parsed back to a number. A member "42" with the value 0.5 becomes the pair (42, 0.5).
    if (auto* scores = object["similarityScores"].getDynamicObject())
        for (auto& member : scores->getProperties())
            tab.similarityScores.emplace_back (leadingInt64 (member.name.toString()), (float) (double) member.value);
    return tab;
}

juce::var writeTab (const SavedBrowseTab& tab)
{
    auto* object = new juce::DynamicObject();
    // The var takes a counted reference at once and so owns the new object. The raw pointer is
    // only a handle for filling it and stays valid while result lives.
    juce::var result (object);
    object->setProperty ("kind", tab.kind);
    object->setProperty ("param", tab.param);
    object->setProperty ("tempoIdx", tab.tempoIdx);
    tab.folderScope.writeTo (*object);
    object->setProperty ("search", tab.search);
    object->setProperty ("sortColumnId", tab.sortColumnId);
    object->setProperty ("sortForwards", tab.sortForwards);
    object->setProperty ("columnFilters", tab.columnFilters);
    object->setProperty ("similarityActive", tab.similarityActive);
    object->setProperty ("similarityIsRandomSet", tab.similarityIsRandomSet);
    object->setProperty ("similarityPreserveOrder", tab.similarityPreserveOrder);
    object->setProperty ("similaritySourceName", tab.similaritySourceName);
    object->setProperty ("randomSetDrums", tab.randomSetDrums);
    object->setProperty ("randomSetBass", tab.randomSetBass);
    object->setProperty ("randomSetChords", tab.randomSetChords);
    object->setProperty ("randomSetMelodies", tab.randomSetMelodies);
    object->setProperty ("randomSetKey", tab.randomSetKey);
    object->setProperty ("randomSetActive", tab.randomSetActive);
    object->setProperty ("randomSetReferenceId", tab.randomSetReferenceId);

    juce::Array<juce::var> ids;
    for (auto id : tab.similarityResultIds)
        ids.add (id);
    object->setProperty ("similarityResultIds", ids);

    auto* scores = new juce::DynamicObject();
    // Member names are unique, so a repeated id keeps only its last score: (7, 0.2) followed by
    // (7, 0.9) stores 0.9 under "7". The score is widened to double, the floating-point type a var
    // holds.
    for (auto& [id, score] : tab.similarityScores)
        scores->setProperty (juce::String (id), (double) score);
    object->setProperty ("similarityScores", juce::var (scores));
    return result;
}
} // namespace

namespace BrowseSettings
{
std::vector<SavedBrowseTab> loadBrowseTabs (const CorvaneSettings& settings)
{
    std::vector<SavedBrowseTab> tabs;
    const auto root = settings.load();
    // Entries that fail isObject are skipped, not replaced by blank tabs, so later tabs move up.
    // An object, a number and an object give two tabs, the second at index 1 instead of 2.
    if (auto* array = root["browseTabs"].getArray())
        for (auto& element : *array)
            if (element.isObject())
                tabs.push_back (readTab (element));
    return tabs;
}

// Replaces the complete stored list; an empty vector stores an empty array, which loads as no
// tabs.
void saveBrowseTabs (const CorvaneSettings& settings, const std::vector<SavedBrowseTab>& tabs)
{
    juce::Array<juce::var> array;
    for (auto& tab : tabs)
        array.add (writeTab (tab));
    setMember (settings, "browseTabs", array);
}

std::vector<PinnedBrowseItem> getBrowsePinnedItems (const CorvaneSettings& settings)
{
    std::vector<PinnedBrowseItem> items;
    const auto root = settings.load();
    if (auto* array = root["browsePinnedItems"].getArray())
        for (auto& element : *array)
        {
            if (! element.isObject())
                continue;
            PinnedBrowseItem item { element["kind"].toString(), element["id"].toString(), element["path"].toString() };
            // A pin needs a kind plus at least one of id and path. The setter does not check this,
            // so an incomplete item is written but vanishes at the next read.
            if (item.kind.isNotEmpty() && (item.id.isNotEmpty() || item.path.isNotEmpty()))
                items.push_back (std::move (item));
        }
    return items;
}

void setBrowsePinnedItems (const CorvaneSettings& settings, const std::vector<PinnedBrowseItem>& items)
{
    juce::Array<juce::var> array;
    for (auto& item : items)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", item.kind);
        object->setProperty ("id", item.id);
        object->setProperty ("path", item.path);
        array.add (juce::var (object));
    }
    setMember (settings, "browsePinnedItems", array);
}

juce::StringArray getBrowseFolderExpandedPaths (const CorvaneSettings& settings)
{
    juce::StringArray paths;
    const auto root = settings.load();
    // Empty texts and duplicates are kept here, unlike in the selected paths below.
    if (auto* array = root["browseFolderExpandedPaths"].getArray())
        for (auto& element : *array)
            paths.add (element.toString());
    return paths;
}

void setBrowseFolderExpandedPaths (const CorvaneSettings& settings, const juce::StringArray& paths)
{
    setMember (settings, "browseFolderExpandedPaths", textArray (paths));
}

juce::StringArray getBrowseFolderSelectedPaths (const CorvaneSettings& settings)
{
    const auto root = settings.load();
    juce::StringArray paths;
    // An array under the newer key decides alone, even when it is empty. That way a cleared
    // selection stays cleared and does not bring back the single path under the older key.
    if (auto* array = root["browseFolderSelectedPaths"].getArray())
    {
        for (auto& element : *array)
            if (element.toString().isNotEmpty())
                paths.add (element.toString());
        return paths;
    }
    // Reached only when the newer key holds no array. A file with just "browseFolderSelectedPath":
    // "/a" gives the one-entry list "/a".
    const auto older = root["browseFolderSelectedPath"].toString();
    if (older.isNotEmpty())
        paths.add (older);
    return paths;
}

void setBrowseFolderSelectedPaths (const CorvaneSettings& settings, const juce::StringArray& paths)
{
    setMember (settings, "browseFolderSelectedPaths", textArray (paths));
}

juce::StringArray getBrowseChordFitRecentRefs (const CorvaneSettings& settings)
{
    return readRecentList (settings, "browseChordFitRecentRefs", chordFitRecentRefsLimit);
}

void setBrowseChordFitRecentRefs (const CorvaneSettings& settings, const juce::StringArray& refs)
{
    writeRecentList (settings, "browseChordFitRecentRefs", refs, chordFitRecentRefsLimit);
}

juce::StringArray getRecentSearchTerms (const CorvaneSettings& settings)
{
    return readRecentList (settings, "recentSearchTerms", recentSearchTermsLimit);
}

void setRecentSearchTerms (const CorvaneSettings& settings, const juce::StringArray& terms)
{
    writeRecentList (settings, "recentSearchTerms", terms, recentSearchTermsLimit);
}

// Returns false and leaves collection untouched when there is no stored object or it has no
// "kind". The caller's values therefore survive and serve as its default.
bool getLastBrowseCollection (const CorvaneSettings& settings, ActiveCollection& collection)
{
    // Copies the member out of the temporary root, which is gone after this statement. A reference
    // here would dangle.
    const auto stored = settings.load()["lastBrowseCollection"];
    auto* object = stored.getDynamicObject();
    if (object == nullptr || ! object->hasProperty ("kind"))
        return false;
    collection.kind = VarNumbers::intOr (stored["kind"], 0);
    collection.param = stored["param"].toString();
    collection.tempoIdx = VarNumbers::intOr (stored["tempoIdx"], 0);
    return true;
}

void setLastBrowseCollection (const CorvaneSettings& settings, const ActiveCollection& collection)
{
    auto* object = new juce::DynamicObject();
    juce::var value (object);
    object->setProperty ("kind", collection.kind);
    object->setProperty ("param", collection.param);
    object->setProperty ("tempoIdx", collection.tempoIdx);
    setMember (settings, "lastBrowseCollection", value);
}

void clearLastBrowseCollection (const CorvaneSettings& settings)
{
    // Removes the key itself, after which getLastBrowseCollection finds no object and returns
    // false.
    settings.update ([] (juce::DynamicObject& root) { root.removeProperty ("lastBrowseCollection"); });
}
} // namespace BrowseSettings

namespace
{
// The fallback covers only an absent key or a root that is not an object. A present value is
// always converted, so a null under "tooltipsEnabled" reads false although the fallback is true.
bool storedBool (const CorvaneSettings& settings, const char* key, bool fallback)
{
    const auto root = settings.load();
    auto* object = root.getDynamicObject();
    return object != nullptr && object->hasProperty (key) ? (bool) object->getProperty (key) : fallback;
}
} // namespace

namespace BrowseSettings
{
bool getTooltipsEnabled (const CorvaneSettings& settings) { return storedBool (settings, "tooltipsEnabled", true); }

// An absent key and a stored empty text both read as empty, so callers cannot tell them apart.
juce::String getLastSmartCollectionId (const CorvaneSettings& settings)
{
    const auto root = settings.load();
    auto* object = root.getDynamicObject();
    return object != nullptr && object->hasProperty ("lastSmartCollectionId")
               ? object->getProperty ("lastSmartCollectionId").toString()
               : juce::String();
}

void setLastSmartCollectionId (const CorvaneSettings& settings, const juce::String& id)
{
    setMember (settings, "lastSmartCollectionId", id);
}

void setDismissedUpdateVersion (const CorvaneSettings& settings, const juce::String& version)
{
    setMember (settings, "dismissedUpdateVersion", version);
}

// The setters in this group take no value and store true, so these flags only ever go from false
// to true through them.
bool getLegacyImportCompleted (const CorvaneSettings& settings) { return storedBool (settings, "legacyImportCompleted", false); }
void setLegacyImportCompleted (const CorvaneSettings& settings) { setMember (settings, "legacyImportCompleted", true); }
bool getLegacyImportDeclined (const CorvaneSettings& settings) { return storedBool (settings, "legacyImportDeclined", false); }
void setLegacyImportDeclined (const CorvaneSettings& settings) { setMember (settings, "legacyImportDeclined", true); }
bool getV1PluginNoticeShown (const CorvaneSettings& settings) { return storedBool (settings, "v1PluginNoticeShown", false); }
void setV1PluginNoticeShown (const CorvaneSettings& settings) { setMember (settings, "v1PluginNoticeShown", true); }
void setLegacyImportPromptShown (const CorvaneSettings& settings) { setMember (settings, "legacyImportPromptShown", true); }

bool getStopPlaybackOnDrag (const CorvaneSettings& settings) { return storedBool (settings, "stopPlaybackOnDrag", true); }
void setStopPlaybackOnDrag (const CorvaneSettings& settings, bool stop) { setMember (settings, "stopPlaybackOnDrag", stop); }
void setStopPlaybackOnFocusLost (const CorvaneSettings& settings, bool stop)
{
    setMember (settings, "stopPlaybackOnFocusLost", stop);
}
} // namespace BrowseSettings

juce::var readFolderConfigJson (const juce::String& key, const juce::File& configFile)
{
    // A default-constructed File selects config.json in the roaming data folder; any other file is
    // read as given.
    const auto file = configFile == juce::File() ? getRoamingAppDataRoot().getChildFile ("config.json") : configFile;
    if (! file.existsAsFile())
        return {};
    juce::var parsed;
    BoundedJson::parseFile (file, parsed);
    // The parse result is judged by its shape alone: anything but an object at the root gives
    // void. A caller thus sees the same void for a missing file, an unusable one and an absent
    // key.
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return {};
    return object->getProperty (juce::Identifier (key));
}

// The condition concerns the data folder's path, not the child: an empty root path gives an empty
// text. Otherwise the full path is returned without checking that the child exists on disk.
juce::String childOfDataFolderIfPresent (const juce::String& name)
{
    const auto root = getRoamingAppDataRoot();
    if (root.getFullPathName().isEmpty())
        return {};
    return root.getChildFile (name).getFullPathName();
}
