/*
 * Checks the four hook search settings against a settings file in a temporary home. The first test
 * writes raw JSON and reads it back as one struct and through the single getters, which must
 * agree; the second writes through the setters and loads the stored object.
 */
#include "ui/analysis/hooks/panel/HooksSettings.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace hooks_settings_test
{
TEST (HooksSettings, StoredValuesAreReadClampedAndDefaultedKeyByKey)
{
    struct Case { const char* json; HookSearchSettings expected; };
    // Expected values run minimum length, maximum length, tolerance, minimum frequency. A value of
    // the wrong type gives that key's default alone: "5" reads as 3 and 7.5 as 8, while 3.0 is
    // whole and counts as 3. A number outside the range is clamped: 40 becomes 12, and
    // 99999999999, too big for an int, becomes 6.
    const Case cases[] {
        { "{}", { 3, 8, 2, 2 } },
        { R"({"hooksMinLen": 6, "hooksMaxLen": 6, "hooksTolerance": 0, "hooksMinFrequency": 4})", { 6, 6, 0, 4 } },
        { R"({"hooksMinLen": 1, "hooksMaxLen": 40, "hooksTolerance": -2, "hooksMinFrequency": 9})", { 2, 12, 0, 4 } },
        { R"({"hooksMinLen": "5", "hooksMaxLen": 7.5, "hooksTolerance": 3.0, "hooksMinFrequency": true})", { 3, 8, 3, 2 } },
        { R"({"hooksMinLen": 99999999999})", { 6, 8, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        corvane::test::ScopedTestHome home;
        const CorvaneSettings settings (home.home());
        settings.getSettingsFile().replaceWithText (c.json);
        const auto read = readHooksSettings (settings);
        EXPECT_EQ (read.minLength, c.expected.minLength) << c.json;
        EXPECT_EQ (read.maxLength, c.expected.maxLength) << c.json;
        EXPECT_EQ (read.tolerance, c.expected.tolerance) << c.json;
        EXPECT_EQ (read.minFrequency, c.expected.minFrequency) << c.json;
        EXPECT_EQ (getHooksMinLen (settings), c.expected.minLength);
        EXPECT_EQ (getHooksMaxLen (settings), c.expected.maxLength);
        EXPECT_EQ (getHooksTolerance (settings), c.expected.tolerance);
        EXPECT_EQ (getHooksMinFrequency (settings), c.expected.minFrequency);
    }
}

TEST (HooksSettings, SettersClampAndKeepTheOtherKeys)
{
    corvane::test::ScopedTestHome home;
    const CorvaneSettings settings (home.home());
    settings.getSettingsFile().replaceWithText (R"({"uiScale": 2, "hooksMaxLen": 9})");
    // The 9 is stored as 6 although the stored maximum length is 9.
    setHooksMinLen (settings, 9);
    setHooksTolerance (settings, -1);
    setHooksMinFrequency (settings, 3);
    const auto stored = settings.load();
    EXPECT_EQ ((int) stored["hooksMinLen"], 6);
    EXPECT_EQ ((int) stored["hooksTolerance"], 0);
    EXPECT_EQ ((int) stored["hooksMinFrequency"], 3);
    EXPECT_EQ ((int) stored["hooksMaxLen"], 9);
    EXPECT_EQ ((int) stored["uiScale"], 2);
}
} // namespace hooks_settings_test
