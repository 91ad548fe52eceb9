#include "foundation/userdata/BrowseEditorSettings.h"

#include <limits>

namespace
{
juce::var editorValue (const CorvaneSettings& settings, const char* key)
{
    return settings.load()[juce::Identifier (key)];
}

bool isEditorNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

int editorInt (const CorvaneSettings& settings, const char* key, int fallback, int lo, int hi)
{
    const auto v = editorValue (settings, key);
    if (! isEditorNumber (v))
        return fallback;
    // Read as a double first so that a huge editorValue value clamps instead of wrapping.
    return (int) juce::jlimit ((double) lo, (double) hi, (double) v);
}

bool editorFlag (const CorvaneSettings& settings, const char* key, bool fallback)
{
    const auto v = editorValue (settings, key);
    return v.isBool() ? (bool) v : fallback;
}

juce::String editorText (const CorvaneSettings& settings, const char* key, const juce::String& fallback)
{
    const auto v = editorValue (settings, key);
    return v.isString() ? v.toString() : fallback;
}

void setEditorMember (const CorvaneSettings& settings, const char* key, const juce::var& value)
{
    auto root = settings.load();
    if (auto* object = root.getDynamicObject())
    {
        object->setProperty (juce::Identifier (key), value);
        settings.save (root);
    }
}

constexpr int editorAnyInt = std::numeric_limits<int>::max();
} // namespace

namespace BrowseSettings
{
int getLeftPanelWidth (const CorvaneSettings& s) { return editorInt (s, "browseLeftPanelWidth", 184, 120, 2000); }
void setLeftPanelWidth (const CorvaneSettings& s, int w) { setEditorMember (s, "browseLeftPanelWidth", w); }
int getCollectionsSplitPermille (const CorvaneSettings& s) { return editorInt (s, "browseCollectionsSplitPermille", 400, 100, 900); }
int getInspectorWidth (const CorvaneSettings& s) { return editorInt (s, "browseInspectorWidth", 400, 330, 1200); }
void setInspectorWidth (const CorvaneSettings& s, int w) { setEditorMember (s, "browseInspectorWidth", w); }

int getWindowWidth (const CorvaneSettings& s) { return editorInt (s, "browseWindowW", 880, minLogicalWidth, maxLogicalSize); }
int getWindowHeight (const CorvaneSettings& s) { return editorInt (s, "browseWindowH", 620, minLogicalHeight, maxLogicalSize); }
int getWindowX (const CorvaneSettings& s) { return editorInt (s, "browseWindowX", -1, -editorAnyInt, editorAnyInt); }
int getWindowY (const CorvaneSettings& s) { return editorInt (s, "browseWindowY", -1, -editorAnyInt, editorAnyInt); }

void setWindowBounds (const CorvaneSettings& s, int width, int height, int x, int y)
{
    auto root = s.load();
    if (auto* object = root.getDynamicObject())
    {
        object->setProperty ("browseWindowW", juce::jlimit (minLogicalWidth, maxLogicalSize, width));
        object->setProperty ("browseWindowH", juce::jlimit (minLogicalHeight, maxLogicalSize, height));
        object->setProperty ("browseWindowX", x);
        object->setProperty ("browseWindowY", y);
        s.save (root);
    }
}

float getUiScaleFactor (const CorvaneSettings& s)
{
    const auto v = editorValue (s, "uiScaleFactor");
    return isEditorNumber (v) ? (float) (double) v : 1.0f;
}

void setUiScaleFactor (const CorvaneSettings& s, float scale)
{
    setEditorMember (s, "uiScaleFactor", (double) juce::jlimit (0.5f, 2.0f, scale));
}

bool getLeftCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseLeftCollapsed", false); }
void setLeftCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseLeftCollapsed", v); }
bool getCollectionsCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseCollectionsCollapsed", false); }
bool getFoldersCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseFoldersCollapsed", false); }
bool getInspectorCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseInspectorCollapsed", false); }
void setInspectorCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseInspectorCollapsed", v); }
bool getToolHeaderCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseToolHeaderCollapsed", false); }
void setToolHeaderCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseToolHeaderCollapsed", v); }
bool getDrawerCollapsed (const CorvaneSettings& s) { return editorFlag (s, "drawerCollapsed", false); }
void setDrawerCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "drawerCollapsed", v); }
int getDrawerHeightStep (const CorvaneSettings& s) { return editorInt (s, "drawerHeightStep", 1, -editorAnyInt, editorAnyInt); }
int getDrawerActiveTab (const CorvaneSettings& s) { return editorInt (s, "drawerActiveTab", 0, 0, 9); }
void setDrawerActiveTab (const CorvaneSettings& s, int tab) { setEditorMember (s, "drawerActiveTab", tab); }

std::array<int, 10> getDrawerTabOrder (const CorvaneSettings& s)
{
    // Stored as the ids joined with ","; an array is read too.
    const auto v = editorValue (s, "drawerTabOrder");
    juce::StringArray parts;
    if (v.isString())
        parts.addTokens (v.toString(), ",", {});
    else if (auto* array = v.getArray())
        for (auto& item : *array)
            parts.add (item.toString());

    if (parts.size() != 10)
        return defaultDrawerTabOrder;

    std::array<int, 10> order {};
    std::array<bool, 10> seen {};
    for (int i = 0; i < 10; ++i)
    {
        const auto text = parts[i].trim();
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 1)
            return defaultDrawerTabOrder;
        const int id = text.getIntValue();
        if (seen[(size_t) id])
            return defaultDrawerTabOrder;
        seen[(size_t) id] = true;
        order[(size_t) i] = id;
    }
    return order;
}

void setDrawerTabOrder (const CorvaneSettings& s, const std::array<int, 10>& order)
{
    juce::StringArray parts;
    for (auto id : order)
        parts.add (juce::String (id));
    setEditorMember (s, "drawerTabOrder", parts.joinIntoString (","));
}

int getBrowseCenterTab (const CorvaneSettings& s) { return editorInt (s, "browseCenterTab", 0, 0, 1); }

bool getShowEmptyFolders (const CorvaneSettings& s) { return editorFlag (s, "showEmptyFolders", true); }
bool getShowSubfolderCounts (const CorvaneSettings& s) { return editorFlag (s, "showSubfolderCounts", true); }
bool getBrowseShowCollectionCounts (const CorvaneSettings& s) { return editorFlag (s, "browseShowCollectionCounts", true); }
bool getSearchLiveTyping (const CorvaneSettings& s) { return editorFlag (s, "searchLiveTyping", false); }
bool getAutoPlayEnabled (const CorvaneSettings& s) { return editorFlag (s, "autoPlayEnabled", false); }
bool getLoopPlaybackEnabled (const CorvaneSettings& s) { return editorFlag (s, "loopPlaybackEnabled", true); }
juce::String getUiLanguage (const CorvaneSettings& s) { return editorText (s, "uiLanguage", "auto"); }
juce::String getAutoFollowSource (const CorvaneSettings& s) { return editorText (s, "autoFollowSource", "browser"); }
int getActiveBrowseTab (const CorvaneSettings& s) { return editorInt (s, "activeBrowseTab", 0, -editorAnyInt, editorAnyInt); }
void setActiveBrowseTab (const CorvaneSettings& s, int index) { setEditorMember (s, "activeBrowseTab", index); }

juce::String getTableHeaderState (const CorvaneSettings& s) { return editorText (s, "browseTableHeaderV3", {}); }
void setTableHeaderState (const CorvaneSettings& s, const juce::String& state) { setEditorMember (s, "browseTableHeaderV3", state); }
juce::var getBrowseColumnFilters (const CorvaneSettings& s) { return editorValue (s, "browseColumnFilters"); }
void setBrowseColumnFilters (const CorvaneSettings& s, const juce::var& filters) { setEditorMember (s, "browseColumnFilters", filters); }

bool getChevronAttentionPulseSeen (const CorvaneSettings& s) { return editorFlag (s, "chevronAttentionPulseSeen", false); }
void setChevronAttentionPulseSeen (const CorvaneSettings& s) { setEditorMember (s, "chevronAttentionPulseSeen", true); }
} // namespace BrowseSettings
