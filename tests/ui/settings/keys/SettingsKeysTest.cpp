// The settings tabs' keys: ranges clamped on reading and writing, the
// language code normalised before it is stored, and setters that write the
// very keys their readers elsewhere read.

#include "support/TestEnvironment.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/settings/keys/McpProgramFile.h"
#include "ui/settings/keys/SettingsKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace settings_keys_test
{
// googletest builds a new fixture object for each test, so every test starts with its own home and
// settings object. Values travel through a JSON file on disk: a test either plants the text and
// calls a reader, or calls a setter and looks at what was stored.
class SettingsKeysFile : public ::testing::Test
{
protected:
    // ASSERT_TRUE returns from the function it stands in, which is why this helper is void. A
    // failed write marks the test as failed, but the caller's next lines still run.
    void store (const juce::String& json) { ASSERT_TRUE (settings.getSettingsFile().replaceWithText (json)); }
    // Goes round the getters to the raw value, since a getter may clamp or fall back to a default
    // and so hide what was written. A missing key gives a void var.
    juce::var stored (const char* key) const { return settings.load()[juce::Identifier (key)]; }

    // Has to stand before settings: members are initialised in the order of their declaration, and
    // settings takes its folder from home.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings { home.home().getChildFile ("state") };
};

// Both readers share one table. The tab runs from 0 to 6 and the strictness from 0 to 2.
TEST_F (SettingsKeysFile, RangedNumbersAreClampedWhenRead)
{
    struct Case
    {
        const char* json;
        int activeTab, strictness;
    };
    // A fraction is dropped, not rounded: 5.7 reads as 5 and 1.2 as 1. Values such as 1e300 do not
    // fit an int, and converting such a double is undefined in C++, so the range has to be applied
    // before the value is narrowed. An object without the keys reads as 0 for both.
    const Case cases[] {
        { "{}", 0, 0 },
        { R"({"settingsActiveTab": 12, "analysisDuplicateStrictness": 5})", 6, 2 },
        { R"({"settingsActiveTab": 9, "analysisDuplicateStrictness": 3})", 6, 2 },
        { R"({"settingsActiveTab": -3, "analysisDuplicateStrictness": -1})", 0, 0 },
        { R"({"settingsActiveTab": 4, "analysisDuplicateStrictness": 1})", 4, 1 },
        { R"({"settingsActiveTab": 5.7, "analysisDuplicateStrictness": 1.2})", 5, 1 },
        { R"({"settingsActiveTab": 1e300, "analysisDuplicateStrictness": -1e300})", 6, 0 },
        { R"({"settingsActiveTab": 99999999999, "analysisDuplicateStrictness": 4294967298})", 6, 2 },
        // Another type than a number reads as the default.
        { R"({"settingsActiveTab": "5", "analysisDuplicateStrictness": true})", 0, 0 },
        { R"({"settingsActiveTab": null, "analysisDuplicateStrictness": [2]})", 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The file changes behind the settings object's back, so a reader that kept the value of
        // an earlier row would fail here.
        store (c.json);
        EXPECT_EQ (SettingsKeys::getSettingsActiveTab (settings), c.activeTab) << c.json;
        EXPECT_EQ (SettingsKeys::getAnalysisDuplicateStrictness (settings), c.strictness) << c.json;
    }
}

TEST_F (SettingsKeysFile, RangedNumbersAreClampedWhenWritten)
{
    struct Case
    {
        int given, storedTab, storedStrictness;
    };
    // The same number goes to both setters: 3 is a valid tab but too high a strictness, so it is
    // stored as 3 and as 2. Each row names Case because a range-for over a braced list needs
    // elements of one type.
    for (const auto& c : { Case { -1, 0, 0 }, Case { 3, 3, 2 }, Case { 6, 6, 2 }, Case { 7, 6, 2 },
                           Case { 1, 1, 1 }, Case { std::numeric_limits<int>::min(), 0, 0 } })
    {
        SettingsKeys::setSettingsActiveTab (settings, c.given);
        SettingsKeys::setAnalysisDuplicateStrictness (settings, c.given);
        // The stored value is compared, not the getter's. A 7 written unclamped would still read
        // back as 6 and go unnoticed.
        EXPECT_EQ (stored ("settingsActiveTab"), juce::var (c.storedTab)) << c.given;
        EXPECT_EQ (stored ("analysisDuplicateStrictness"), juce::var (c.storedStrictness)) << c.given;
    }
}

TEST_F (SettingsKeysFile, LanguageCodesOutsideTheKnownOnesAreStoredAsAuto)
{
    struct Case
    {
        const char* given;
        const char* storedCode;
    };
    // Codes are matched exactly. "DE" and " de" are neither lowercased nor trimmed into "de"; like
    // "zh" and the empty text they become "auto".
    for (const auto& c : { Case { "DE", "auto" }, Case { "zh", "auto" }, Case { "pt", "pt" }, Case { "uk", "uk" },
                           Case { "", "auto" }, Case { " de", "auto" }, Case { "auto", "auto" }, Case { "ja", "ja" } })
    {
        // Starts from a valid code other than the expected ones, so a setter that merely ignored
        // an unknown code would leave "fr" behind and fail.
        store (R"({"uiLanguage": "fr"})");
        SettingsKeys::setUiLanguage (settings, c.given);
        EXPECT_EQ (stored ("uiLanguage").toString(), c.storedCode) << c.given;
        EXPECT_EQ (BrowseSettings::getUiLanguage (settings), c.storedCode) << c.given;
    }
}

TEST_F (SettingsKeysFile, EachSetterWritesTheKeyItsReaderReads)
{
    // Every default is on except the live search's, so each row writes the
    // opposite of its default and reads it back through the program's reader.
    struct Case
    {
        const char* key;
        // std::function gives the free functions and the lambda around a member getter one common
        // type, so they fit in the same column.
        std::function<void (const CorvaneSettings&, bool)> set;
        std::function<bool (const CorvaneSettings&)> get;
        bool defaultValue;
    };
    const Case cases[] {
        { "backgroundScanEnabled", SettingsKeys::setBackgroundScanEnabled,
          [] (const CorvaneSettings& s) { return s.getBackgroundScanEnabled(); }, true },
        { "showEmptyFolders", SettingsKeys::setShowEmptyFolders, BrowseSettings::getShowEmptyFolders, true },
        { "loopPlaybackEnabled", SettingsKeys::setLoopPlaybackEnabled, BrowseSettings::getLoopPlaybackEnabled, true },
        { "stopPlaybackOnDrag", SettingsKeys::setStopPlaybackOnDrag, BrowseSettings::getStopPlaybackOnDrag, true },
        { "stopPlaybackOnFocusLost", SettingsKeys::setStopPlaybackOnFocusLost, SettingsKeys::getStopPlaybackOnFocusLost, false },
        { "searchLiveTyping", SettingsKeys::setSearchLiveTyping, BrowseSettings::getSearchLiveTyping, false },
        { "tooltipsEnabled", SettingsKeys::setTooltipsEnabled, BrowseSettings::getTooltipsEnabled, true },
        { "autoRevealToolTab", SettingsKeys::setAutoRevealToolTab, BrowseSettings::getAutoRevealToolTab, true },
    };
    for (const auto& c : cases)
    {
        // The file exists but lacks the tested key, so the first read has to give the default. The
        // other key shows afterwards whether the setter kept the rest of the file.
        store (R"({"unrelated": 7})");
        EXPECT_EQ (c.get (settings), c.defaultValue) << c.key;
        c.set (settings, ! c.defaultValue);
        EXPECT_EQ (stored (c.key), juce::var (! c.defaultValue)) << c.key;
        EXPECT_EQ (c.get (settings), ! c.defaultValue) << c.key;
        EXPECT_EQ (stored ("unrelated"), juce::var (7)) << c.key << " lost another key";
    }
}

TEST_F (SettingsKeysFile, FocusLossStopReadsOnlyATrueBooleanAsOn)
{
    // std::pair turns literals of different lengths into const char*, which gives all rows the one
    // type the braced list needs.
    for (const auto& [json, expected] : { std::pair { "{}", false }, std::pair { R"({"stopPlaybackOnFocusLost": true})", true },
                                          std::pair { R"({"stopPlaybackOnFocusLost": 1})", false },
                                          std::pair { R"({"stopPlaybackOnFocusLost": "true"})", false } })
    {
        store (json);
        EXPECT_EQ (SettingsKeys::getStopPlaybackOnFocusLost (settings), expected) << json;
    }
}

TEST (McpProgramFile, TheInstalledProgramWinsOnlyWhenItIsAFile)
{
    corvane::test::ScopedTestHome home;
    const auto dataRoot = home.home().getChildFile ("data");
    // Both candidates have the same relative path, bin/CorvaneMCP, below different roots, so the
    // returned file shows which root was chosen.
    const auto share = home.home().getChildFile ("prefix/share/corvane");
    const auto installed = share.getChildFile ("bin/CorvaneMCP");
    const auto perUser = dataRoot.getChildFile ("bin/CorvaneMCP");

    EXPECT_EQ (getMcpProgramFile (dataRoot, share), perUser) << "nothing installed";
    EXPECT_FALSE (perUser.exists()) << "the per-user path is given, not made";

    // A check for mere existence would accept this folder as the program.
    ASSERT_TRUE (installed.createDirectory());
    EXPECT_EQ (getMcpProgramFile (dataRoot, share), perUser) << "a folder of that name";

    // The folder has to go first, because a file cannot be written over a directory of the same
    // name.
    ASSERT_TRUE (installed.deleteRecursively());
    ASSERT_TRUE (installed.replaceWithText ("#!/bin/sh\n"));
    EXPECT_EQ (getMcpProgramFile (dataRoot, share), installed);
    // The installed file still exists at this point, so only the empty share folder can cause the
    // fallback.
    EXPECT_EQ (getMcpProgramFile (dataRoot, juce::File()), perUser) << "no install folder";
}
} // namespace settings_keys_test
