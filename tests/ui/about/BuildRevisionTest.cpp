/*
 * Checks the texts that tell a user which build is running: the version with its commit, the build
 * time, and their agreement with the version the update check compares against. Fixed descriptions
 * test the text extraction, and the values stamped into the running build are then checked for
 * shape only, since they differ from build to build.
 */
#include "ui/about/BuildRevision.h"

#include "services/UpdateChecker.h"

#include <gtest/gtest.h>

namespace BuildRevisionTest
{
TEST (BuildRevision, theVersionTextKeepsOnlyTheCommitOfADescription)
{
    struct Case
    {
        const char* description;
        const char* text;
    };
    // Cutting at the first "-g" of the release-good row would give "ood-3-gdeadbee". The expected
    // texts spell out 2.2.6, so they change with each version bump.
    const Case cases[] = {
        { "v2.2-14-gabc123-dirty", "V2.2.6-abc123" },
        { "v2.2-14-gabc123", "V2.2.6-abc123" },
        // "-g" also inside the tag: the commit follows the last one.
        { "release-good-3-gdeadbee", "V2.2.6-deadbee" },
        { "v1-2-gfeed-dirty-dirty", "V2.2.6-feed" },
        // No "-g": a bare commit id is the revision whole, "-dirty" included.
        { "b111b10e", "V2.2.6-b111b10e" },
        { "b111b10e-dirty", "V2.2.6-b111b10e-dirty" },
        { "unknown", "V2.2.6-unknown" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (buildRevisionTextFor (c.description), juce::String (c.text)) << c.description;
}

// The box, the update check and the logs name one version: a release that
// bumps it cannot leave one of them behind.
TEST (BuildRevision, theBoxAndTheUpdateCheckNameTheSameVersion)
{
    const juce::String numbers (programVersionText);
    // The tag has a small v, the displayed revision a capital one: v2.2.6 against V2.2.6-abc.
    EXPECT_EQ (juce::String (programVersionTag), "v" + numbers);
    EXPECT_EQ (buildRevisionTextFor ("abc"), "V" + numbers + "-abc");
    EXPECT_EQ (juce::String (programVersionMajor) + "." + juce::String (programVersionMinor) + "."
                   + juce::String (programVersionPatch),
               numbers);

    // The running version is not newer than itself, so the comparison must be strict.
    EXPECT_FALSE (UpdateChecker::isNewerThanRunning (numbers));
    const juce::String nextPatch = juce::String (programVersionMajor) + "." + juce::String (programVersionMinor) + "."
                                   + juce::String (programVersionPatch + 1);
    EXPECT_TRUE (UpdateChecker::isNewerThanRunning (nextPatch)) << nextPatch;
    // Patch 0 has no predecessor; subtracting would build a version ending in -1.
    if (programVersionPatch > 0)
    {
        const juce::String previousPatch = juce::String (programVersionMajor) + "." + juce::String (programVersionMinor)
                                           + "." + juce::String (programVersionPatch - 1);
        EXPECT_FALSE (UpdateChecker::isNewerThanRunning (previousPatch)) << previousPatch;
    }
}

TEST (BuildRevision, theBuildStampsItsRevisionAndTime)
{
    const juce::String description (buildSourceDescription);
    // Checked separately because an empty text would pass the character test below.
    EXPECT_TRUE (description.isNotEmpty());
    EXPECT_TRUE (description.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._/+-"))
        << description;
    EXPECT_TRUE (getBuildRevisionText().startsWith ("V2.2.6-")) << getBuildRevisionText();

    // "YYYY-MM-DD HH:MM:SS"
    const auto time = getBuildTimeText();
    // Must hold before the loop, which expects separators at fixed positions: five of them and 14
    // digits. Only the shape is tested, so a month of 99 would pass.
    ASSERT_EQ (time.length(), 19) << time;
    for (int i = 0; i < time.length(); ++i)
    {
        const auto c = time[i];
        if (i == 4 || i == 7)
            EXPECT_EQ (c, '-') << time;
        else if (i == 10)
            EXPECT_EQ (c, ' ') << time;
        else if (i == 13 || i == 16)
            EXPECT_EQ (c, ':') << time;
        else
            EXPECT_TRUE (juce::CharacterFunctions::isDigit (c)) << time;
    }
}
} // namespace BuildRevisionTest
