// The browser window's scalar values in "settings.json": defaults, bounds
// applied when read, and the clamped writes.

#include "support/TestEnvironment.h"

#include "foundation/userdata/BrowseEditorSettings.h"

#include <gtest/gtest.h>

namespace
{
class BrowseEditorValues : public ::testing::Test
{
protected:
    void store (const juce::String& json) { ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json)); }
    juce::var storedMember (const char* key) { return settings.load()[juce::Identifier (key)]; }

    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.home().getChildFile ("state") };
};
} // namespace

TEST_F (BrowseEditorValues, AMissingFileGivesTheDefaults)
{
    EXPECT_EQ (BrowseSettings::getWindowWidth (settings), 880);
    EXPECT_EQ (BrowseSettings::getWindowHeight (settings), 620);
    EXPECT_EQ (BrowseSettings::getWindowX (settings), -1);
    EXPECT_EQ (BrowseSettings::getWindowY (settings), -1);
    EXPECT_EQ (BrowseSettings::getLeftPanelWidth (settings), 184);
    EXPECT_EQ (BrowseSettings::getInspectorWidth (settings), 400);
    EXPECT_EQ (BrowseSettings::getCollectionsSplitPermille (settings), 400);
    EXPECT_FLOAT_EQ (BrowseSettings::getUiScaleFactor (settings), 1.0f);
    EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), BrowseSettings::defaultDrawerTabOrder);
    EXPECT_FALSE (BrowseSettings::getDrawerCollapsed (settings));
    EXPECT_TRUE (BrowseSettings::getShowEmptyFolders (settings));
    EXPECT_FALSE (BrowseSettings::getSearchLiveTyping (settings));
    EXPECT_EQ (BrowseSettings::getUiLanguage (settings), "auto");
    EXPECT_EQ (BrowseSettings::getAutoFollowSource (settings), "browser");
    EXPECT_TRUE (BrowseSettings::getTableHeaderState (settings).isEmpty());
}

TEST_F (BrowseEditorValues, NumbersAreClampedWhenRead)
{
    struct Case
    {
        const char* json;
        int (*read) (const CorvaneSettings&);
        int expected;
    };
    const Case cases[] {
        { R"({"browseLeftPanelWidth": 10})", BrowseSettings::getLeftPanelWidth, 120 },
        { R"({"browseLeftPanelWidth": 99999})", BrowseSettings::getLeftPanelWidth, 2000 },
        { R"({"browseInspectorWidth": 100})", BrowseSettings::getInspectorWidth, 330 },
        { R"({"browseInspectorWidth": 500})", BrowseSettings::getInspectorWidth, 500 },
        { R"({"browseCollectionsSplitPermille": 950})", BrowseSettings::getCollectionsSplitPermille, 900 },
        { R"({"browseWindowW": 300})", BrowseSettings::getWindowWidth, 720 },
        { R"({"browseWindowH": 1e12})", BrowseSettings::getWindowHeight, 10000 },
        { R"({"browseWindowW": "wide"})", BrowseSettings::getWindowWidth, 880 },
        { R"({"browseWindowX": -300})", BrowseSettings::getWindowX, -300 },
    };
    for (const auto& c : cases)
    {
        store (c.json);
        EXPECT_EQ (c.read (settings), c.expected) << c.json;
    }
}

TEST_F (BrowseEditorValues, TheDrawerOrderNeedsTenDistinctTools)
{
    const std::pair<const char*, std::array<int, 10>> cases[] {
        { R"({"drawerTabOrder": "9,8,7,6,5,4,3,2,1,0"})", { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
        { R"({"drawerTabOrder": "0,0,1,2,3,4,5,6,7,8"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8,10"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8,-9"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": 5})", BrowseSettings::defaultDrawerTabOrder },
    };
    for (const auto& [json, expected] : cases)
    {
        store (json);
        EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), expected) << json;
    }

    BrowseSettings::setDrawerTabOrder (settings, { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 });
    EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), (std::array<int, 10> { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST_F (BrowseEditorValues, WritesAreClampedAndKeepTheOtherMembers)
{
    store (R"({"uiLanguage": "de"})");
    BrowseSettings::setWindowBounds (settings, 100, 20000, -5, 40);
    EXPECT_EQ ((int) storedMember ("browseWindowW"), 720);
    EXPECT_EQ ((int) storedMember ("browseWindowH"), 10000);
    EXPECT_EQ ((int) storedMember ("browseWindowX"), -5);
    EXPECT_EQ ((int) storedMember ("browseWindowY"), 40);

    BrowseSettings::setUiScaleFactor (settings, 3.0f);
    EXPECT_DOUBLE_EQ ((double) storedMember ("uiScaleFactor"), 2.0);
    BrowseSettings::setUiScaleFactor (settings, 0.1f);
    EXPECT_DOUBLE_EQ ((double) storedMember ("uiScaleFactor"), 0.5);
    EXPECT_EQ (BrowseSettings::getUiLanguage (settings), "de");
}

TEST_F (BrowseEditorValues, ColumnFiltersAndTheActiveTabAreStoredAsGiven)
{
    EXPECT_TRUE (BrowseSettings::getBrowseColumnFilters (settings).isVoid());
    const auto filters = juce::JSON::parse (R"({"tempo": {"type": 1, "exact": 90}})");
    BrowseSettings::setBrowseColumnFilters (settings, filters);
    EXPECT_EQ (juce::JSON::toString (BrowseSettings::getBrowseColumnFilters (settings)), juce::JSON::toString (filters));

    BrowseSettings::setActiveBrowseTab (settings, -3);
    EXPECT_EQ (BrowseSettings::getActiveBrowseTab (settings), -3) << "the index is not clamped";
}
