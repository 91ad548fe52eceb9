// The browser window's scalar values in "settings.json": defaults, bounds
// applied when read, and the clamped writes.

#include "support/TestEnvironment.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Each test starts with its own home folder and a settings object under it, so nothing stored by
// one test reaches the next. Tests write raw JSON with store and read it back through the
// BrowseSettings getters, or call a setter and look at the raw member with storedMember. Taken
// together they fix two separate duties: a getter bounds whatever the file holds, and a setter
// bounds what it is given before it reaches the file. Most of the rules sit in tables, where a row
// is a stored text or a writer followed by the expected value.
class BrowseEditorValues : public ::testing::Test
{
protected:
    // The whole file is replaced, so members from an earlier call are gone. A failed ASSERT
    // returns from this helper alone; the calling test carries on.
    void store (const juce::String& json) { ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json)); }
    // This skips the getters and their bounds, so it shows what a setter really wrote. An absent
    // member comes back as a void var.
    juce::var storedMember (const char* key) { return settings.load()[juce::Identifier (key)]; }

    // This has to stay above settings: members are built in declaration order, and settings takes
    // its folder from this object. On the way out the order is reversed, so the settings object
    // goes first.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.home().getChildFile ("state") };
};
} // namespace

// No call to store comes first, so each getter has to supply its own fallback. These numbers
// differ from what a stored null gives: the missing width is 880, while a null width reads as 720.
TEST_F (BrowseEditorValues, AMissingFileGivesTheDefaults)
{
    EXPECT_EQ (BrowseSettings::getWindowWidth (settings), 880);
    EXPECT_EQ (BrowseSettings::getWindowHeight (settings), 620);
    // The position is not held at -1 or above: a stored -300 is read unchanged in the next test,
    // so -1 here is a default and not a lower bound.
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

// The bounds belong to the getters, so a file edited by hand still gives usable sizes. Each case
// has its own JSON and leaves the other members absent.
TEST_F (BrowseEditorValues, NumbersAreClampedWhenRead)
{
    struct Case
    {
        const char* json;
        // A plain function pointer is enough because the getters in this table all return int and
        // share one signature. Getters with other return types go through Read further down.
        int (*read) (const CorvaneSettings&);
        int expected;
    };
    // A width of 10 is raised to 120 and 99999 is lowered to 2000, while 500 lies within the
    // inspector's range and passes. The text "wide" has no number in it, so it converts to 0 and
    // is raised to 720; it does not fall back to the default 880. The height 1e12 does not fit an
    // int and must still end at the upper bound 10000, so it can't simply be narrowed first. The
    // position -300 stays as stored.
    const Case cases[] {
        { R"({"browseLeftPanelWidth": 10})", BrowseSettings::getLeftPanelWidth, 120 },
        { R"({"browseLeftPanelWidth": 99999})", BrowseSettings::getLeftPanelWidth, 2000 },
        { R"({"browseInspectorWidth": 100})", BrowseSettings::getInspectorWidth, 330 },
        { R"({"browseInspectorWidth": 500})", BrowseSettings::getInspectorWidth, 500 },
        { R"({"browseCollectionsSplitPermille": 950})", BrowseSettings::getCollectionsSplitPermille, 900 },
        { R"({"browseWindowW": 300})", BrowseSettings::getWindowWidth, 720 },
        { R"({"browseWindowH": 1e12})", BrowseSettings::getWindowHeight, 10000 },
        { R"({"browseWindowW": "wide"})", BrowseSettings::getWindowWidth, 720 },
        { R"({"browseWindowX": -300})", BrowseSettings::getWindowX, -300 },
    };
    for (const auto& c : cases)
    {
        store (c.json);
        EXPECT_EQ (c.read (settings), c.expected) << c.json;
    }
}

// A stored order is taken whole or not at all: one bad entry gives the default order, not a
// repaired list. Short lists are the exception and may be completed.
TEST_F (BrowseEditorValues, TheDrawerOrderNeedsTenDistinctTools)
{
    // Short lists come out as if each missing position took its own index. "1,0" becomes 1,0,2,3
    // and so on up to 9, which is a valid order. "0,2" would become 0,2,2,3 and so on, with 2
    // twice, so the default is expected. A trailing comma, a space before a number, an eleventh
    // entry, and the values 10 and -9 are refused too, as are members that are null or a number.
    const std::pair<const char*, std::array<int, 10>> cases[] {
        { R"({"drawerTabOrder": "9,8,7,6,5,4,3,2,1,0"})", { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 } },
        { R"({"drawerTabOrder": "0,0,1,2,3,4,5,6,7,8"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8"})", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { R"({"drawerTabOrder": "1,0"})", { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { R"({"drawerTabOrder": "0,2"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,9,2,8,7,3,4,6,5,"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0, 1,9,2,8,7,3,4,6,5"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8,9,0"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": null})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8,10"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": "0,1,2,3,4,5,6,7,8,-9"})", BrowseSettings::defaultDrawerTabOrder },
        { R"({"drawerTabOrder": 5})", BrowseSettings::defaultDrawerTabOrder },
    };
    for (const auto& [json, expected] : cases)
    {
        store (json);
        EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), expected) << json;
    }

    // The last case left the number 5 in this member, so reading the new order back shows that the
    // setter replaces it with a form the getter accepts.
    BrowseSettings::setDrawerTabOrder (settings, { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 });
    EXPECT_EQ (BrowseSettings::getDrawerTabOrder (settings), (std::array<int, 10> { 1, 0, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

// The stored members are inspected directly here. Reading through the getters would hide an
// unclamped write, because they apply bounds of their own.
TEST_F (BrowseEditorValues, WritesAreClampedAndKeepTheOtherMembers)
{
    // The language is stored first as a bystander: it has to survive the window write and both
    // scale writes, and is checked at the end.
    store (R"({"uiLanguage": "de"})");
    // The arguments are width, height, x and y. The width 100 rises to 720, the height 20000 falls
    // to 10000, and the position -5, 40 is stored untouched.
    BrowseSettings::setWindowBounds (settings, 100, 20000, -5, 40);
    EXPECT_EQ ((int) storedMember ("browseWindowW"), 720);
    EXPECT_EQ ((int) storedMember ("browseWindowH"), 10000);
    EXPECT_EQ ((int) storedMember ("browseWindowX"), -5);
    EXPECT_EQ ((int) storedMember ("browseWindowY"), 40);

    // The scale is held between 0.5 and 2.0. Both limits are exact in binary, so going from float
    // to double adds no rounding error to the comparison.
    BrowseSettings::setUiScaleFactor (settings, 3.0f);
    EXPECT_DOUBLE_EQ ((double) storedMember ("uiScaleFactor"), 2.0);
    BrowseSettings::setUiScaleFactor (settings, 0.1f);
    EXPECT_DOUBLE_EQ ((double) storedMember ("uiScaleFactor"), 0.5);
    EXPECT_EQ (BrowseSettings::getUiLanguage (settings), "de");
}

TEST_F (BrowseEditorValues, ColumnFiltersAndTheActiveTabAreStoredAsGiven)
{
    // Nothing is stored yet, and the result is a void var, not an empty object; callers can tell
    // "no filters saved" from a saved but empty set.
    EXPECT_TRUE (BrowseSettings::getBrowseColumnFilters (settings).isVoid());
    const auto filters = juce::JSON::parse (R"({"tempo": {"type": 1, "exact": 90}})");
    BrowseSettings::setBrowseColumnFilters (settings, filters);
    // The texts are compared because two object vars are equal only when they point to the same
    // object, and here one has been through the file.
    EXPECT_EQ (juce::JSON::toString (BrowseSettings::getBrowseColumnFilters (settings)), juce::JSON::toString (filters));

    BrowseSettings::setActiveBrowseTab (settings, -3);
    EXPECT_EQ (BrowseSettings::getActiveBrowseTab (settings), -3) << "the index is not clamped";
}

namespace
{
using Read = std::function<juce::var (const CorvaneSettings&)>;

// An array of ints has no direct conversion to var, so the elements are copied one by one into an
// array of vars, which converts on return.
juce::var intArray (const juce::Array<int>& values)
{
    juce::Array<juce::var> array;
    for (auto v : values)
        array.add (v);
    return array;
}

// This spells out the full instrument list that a getter returns: the given values, then -1 up to
// sixteen entries. For example { 5, 127, -1 } is followed by thirteen more -1 entries, and an
// empty list gives sixteen of them.
juce::var sixteenWith (std::initializer_list<int> first)
{
    juce::Array<int> values (first);
    while (values.size() < 16)
        values.add (-1);
    return intArray (values);
}
} // namespace

// A member that is present but null is converted like any other value, to 0, false or empty text,
// and then bounded. A null scale is 0 and rises to 0.5, where an absent one gives 1.0; null
// subfolder counts read false, where absent reads true. The instrument list [5, 200, -7] becomes
// 5, 127, -1 before padding. Text choices differ in strictness: "MIDISTACK" is accepted in any
// case for the follow source, but "Granted" and " denied" both read as "unset".
TEST_F (BrowseEditorValues, StoredValuesAreConvertedThenBoundedAndNullIsNotAbsent)
{
    namespace B = BrowseSettings;
    // {stored settings, reader, expected}; "{}" gives the default.
    const std::tuple<const char*, Read, juce::var> cases[] {
        { R"({"browseWindowW": null})", [] (auto& s) { return B::getWindowWidth (s); }, 720 },
        { R"({"uiScaleFactor": null})", [] (auto& s) { return B::getUiScaleFactor (s); }, 0.5 },
        { R"({"uiScaleFactor": 3})", [] (auto& s) { return B::getUiScaleFactor (s); }, 2.0 },
        { R"({"browseInspectorWidth": null})", [] (auto& s) { return B::getInspectorWidth (s); }, 330 },
        { R"({"browseLeftPanelWidth": "500"})", [] (auto& s) { return B::getLeftPanelWidth (s); }, 500 },
        { R"({"browseLeftPanelWidth": 5000})", [] (auto& s) { return B::getLeftPanelWidth (s); }, 2000 },
        { R"({"browseCenterTab": true})", [] (auto& s) { return B::getBrowseCenterTab (s); }, 1 },
        { R"({})", [] (auto& s) { return B::getGalaxyViewMode (s); }, "galaxy" },
        { R"({"galaxyViewMode": null})", [] (auto& s) { return B::getGalaxyViewMode (s); }, "" },
        { R"({})", [] (auto& s) { return B::getBrowseVariationsTemperature (s); }, 1.0 },
        { R"({"browseVariationsTemperature": 9})", [] (auto& s) { return B::getBrowseVariationsTemperature (s); }, 1.5 },
        { R"({})", [] (auto& s) { return B::getBrowseSplitVoiceCount (s); }, 2 },
        { R"({"browseSplitVoiceCount": 9})", [] (auto& s) { return B::getBrowseSplitVoiceCount (s); }, 5 },
        { R"({})", [] (auto& s) { return B::getBrowseSplitVoiceDirection (s); }, "BottomUp" },
        { R"({"browseSplitVoiceDirection": "topdown"})", [] (auto& s) { return B::getBrowseSplitVoiceDirection (s); }, "BottomUp" },
        { R"({"browseSplitVoiceDirection": "PitchRange"})", [] (auto& s) { return B::getBrowseSplitVoiceDirection (s); }, "PitchRange" },
        { R"({})", [] (auto& s) { return intArray (B::getBrowseSplitInstruments (s)); }, sixteenWith ({}) },
        { R"({"browseSplitInstruments": [5, 200, -7]})", [] (auto& s) { return intArray (B::getBrowseSplitInstruments (s)); }, sixteenWith ({ 5, 127, -1 }) },
        { R"({"browseSplitInstruments": 4})", [] (auto& s) { return intArray (B::getBrowseSplitInstruments (s)); }, sixteenWith ({}) },
        { R"({"uiLanguage": "EN"})", [] (auto& s) { return B::getUiLanguage (s); }, "auto" },
        { R"({"uiLanguage": "ja"})", [] (auto& s) { return B::getUiLanguage (s); }, "ja" },
        { R"({"activeBrowseTab": "2"})", [] (auto& s) { return B::getActiveBrowseTab (s); }, 2 },
        { R"({"lastBrowseFileId": 5000000000})", [] (auto& s) { return B::getLastBrowseFileId (s); }, (juce::int64) 5000000000LL },
        { R"({"showSubfolderCounts": null})", [] (auto& s) { return B::getShowSubfolderCounts (s); }, false },
        { R"({})", [] (auto& s) { return B::getShowSubfolderCounts (s); }, true },
        { R"({})", [] (auto& s) { return B::getPianoRollSnapEnabled (s); }, true },
        { R"({})", [] (auto& s) { return B::getPianoRollZoomGroupVisible (s); }, true },
        { R"({})", [] (auto& s) { return B::getAutoRevealToolTab (s); }, true },
        { R"({})", [] (auto& s) { return B::getStopPlaybackOnDrag (s); }, true },
        { R"({"browseKeyShowMinor": 1})", [] (auto& s) { return B::getKeyShowMinor (s); }, true },
        { R"({"autoFollowSource": "MIDISTACK"})", [] (auto& s) { return B::getAutoFollowSource (s); }, "midistack" },
        { R"({"autoFollowSource": 5})", [] (auto& s) { return B::getAutoFollowSource (s); }, "browser" },
        { R"({})", [] (auto& s) { return B::getUsageConsent (s); }, "unset" },
        { R"({"usageConsent": "Granted"})", [] (auto& s) { return B::getUsageConsent (s); }, "unset" },
        { R"({"usageConsent": " denied"})", [] (auto& s) { return B::getUsageConsent (s); }, "unset" },
        { R"({"usageConsent": "denied"})", [] (auto& s) { return B::getUsageConsent (s); }, "denied" },
        { R"({"legacyImportDeclined": 1})", [] (auto& s) { return B::getLegacyImportDeclined (s); }, true },
    };
    for (const auto& [json, read, expected] : cases)
    {
        store (json);
        // Comparing JSON text keeps the types apart, which var equality would not: a stored true
        // must read as 1 and not as true, and "2" must read as the number 2 without quotes.
        EXPECT_EQ (juce::JSON::toString (read (settings), true), juce::JSON::toString (expected, true)) << json;
    }
}

// What matters is the text that lands in the file. The tab 12 is stored as 9, " MidiStack " is
// trimmed and lowercased, "daw" becomes "browser", and two instruments are written out as a full
// list of sixteen. The file id 5000000000 is past the 32-bit range and must keep all its digits.
TEST_F (BrowseEditorValues, SettersStoreTheBoundedOrNormalisedValue)
{
    namespace B = BrowseSettings;
    using Write = std::function<void (const CorvaneSettings&)>;
    // {writer, member, stored JSON}
    const std::tuple<Write, const char*, const char*> cases[] {
        { [] (auto& s) { B::setLeftPanelWidth (s, 50); }, "browseLeftPanelWidth", "120" },
        { [] (auto& s) { B::setInspectorWidth (s, 5000); }, "browseInspectorWidth", "1200" },
        { [] (auto& s) { B::setCollectionsSplitPermille (s, 20); }, "browseCollectionsSplitPermille", "100" },
        { [] (auto& s) { B::setDrawerActiveTab (s, 12); }, "drawerActiveTab", "9" },
        { [] (auto& s) { B::setBrowseCenterTab (s, -1); }, "browseCenterTab", "0" },
        { [] (auto& s) { B::setBrowseVariationsTemperature (s, 0.1); }, "browseVariationsTemperature", "0.5" },
        { [] (auto& s) { B::setBrowseSplitVoiceCount (s, 1); }, "browseSplitVoiceCount", "2" },
        { [] (auto& s) { B::setBrowseSplitVoiceDirection (s, "PitchRange"); }, "browseSplitVoiceDirection", "\"PitchRange\"" },
        { [] (auto& s) { B::setBrowseSplitVoiceDirection (s, "Sideways"); }, "browseSplitVoiceDirection", "\"BottomUp\"" },
        { [] (auto& s) { B::setBrowseSplitInstruments (s, { 3, 300 }); }, "browseSplitInstruments",
          "[3, 127, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1]" },
        { [] (auto& s) { B::setAutoFollowSource (s, " MidiStack "); }, "autoFollowSource", "\"midistack\"" },
        { [] (auto& s) { B::setAutoFollowSource (s, "daw"); }, "autoFollowSource", "\"browser\"" },
        { [] (auto& s) { B::setLargeLibraryCountTipShown (s); }, "largeLibraryCountTipShown", "true" },
        { [] (auto& s) { B::setLastBrowseFileId (s, 5000000000LL); }, "lastBrowseFileId", "5000000000" },
    };
    for (const auto& [write, member, expected] : cases)
    {
        // Starting from an empty object means that a member found afterwards can only have come
        // from this row's writer.
        store ("{}");
        write (settings);
        EXPECT_EQ (juce::JSON::toString (storedMember (member), true), expected) << member;
    }
}
