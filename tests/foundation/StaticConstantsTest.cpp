/*
 * Pins the form of the accent colours and the layout of the download addresses. The colours are
 * checked one by one and then as a set, while the addresses are all compared with a host taken
 * from the version address.
 */
#include "foundation/StaticConstants.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <set>

TEST (StaticConstants, paletteHoldsTwentyDistinctHexColours)
{
    // Equal colours collapse in the set, so its size counts distinct entries only.
    std::set<juce::String> distinct;
    for (auto* colour : accentColourPalette)
    {
        const juce::String c (colour);
        // The digit list holds no capitals, so "#A78BFA" would fail.
        EXPECT_TRUE (c.length() == 7 && c[0] == '#' && c.substring (1).containsOnly ("0123456789abcdef")) << colour;
        distinct.insert (c);
    }
    EXPECT_EQ (distinct.size(), 20u);
    EXPECT_STREQ (accentColourPalette.front(), "#a78bfa");
    EXPECT_STREQ (accentColourPalette.back(), "#c4b5fd");
}

TEST (StaticConstants, updateLocationsShareOneSecureHostAndDifferInTheirPaths)
{
    const juce::String version (updateVersionUrl), changelog (updateChangelogUrl), installer (updateInstallerUrl),
        manual (manualDownloadUrl);
    const auto host = version.upToFirstOccurrenceOf ("/downloads/", false, false);

    EXPECT_TRUE (host.startsWith ("https://") && host.length() > 8) << version;
    EXPECT_EQ (version, host + "/downloads/version.json");
    EXPECT_EQ (changelog, host + "/downloads/changelog.txt");
    EXPECT_EQ (installer, host + "/downloads/Corvane.exe");
    EXPECT_EQ (manual, host + "/downloads/Corvane_Manual.pdf");
}
