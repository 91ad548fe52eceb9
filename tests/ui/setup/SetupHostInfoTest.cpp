// Which setup the plug-in overview picks for the DAW it runs in, which
// table rows stay bright for each setup, and the footnote.

#include "ui/setup/PluginOverviewPainter.h"
#include "ui/setup/SetupHostInfo.h"

#include <gtest/gtest.h>

#include <map>

namespace SetupHostInfoTest
{
// The mark behind the names of untested hosts. It isn't ASCII, so it goes through fromUTF8, not
// the plain char constructor.
const auto degree = juce::String::fromUTF8 ("\xc2\xb0");

/** The short names the browser's DAW detection gives for a few hosts. */
juce::String shortName (const juce::String& description)
{
    static const std::map<juce::String, juce::String> names { { "Ableton Live 11", "Ableton" },
                                                              { "Apple Logic", "Logic" },
                                                              { "Reaper 7", "Reaper" },
                                                              { "Steinberg Cubase 10", "Cubase" },
                                                              { "Ardour 8", "Ardour" } };
    const auto found = names.find (description);
    // An unlisted description comes back unchanged, so "Unknown" reaches detectHostInfo as a name
    // and has to be dropped there.
    return found != names.end() ? found->second : description;
}

TEST (SetupHostInfo, theHostPicksItsSetupAndItsBadge)
{
    struct Case
    {
        bool standalone;
        const char* description;
        const char* name;
        HostCategory category;
        // 0 is the setup with the master alone, 1 the one with a receiver, and -1 means that
        // neither is picked.
        int column;
        juce::String badge;
    };
    // Standalone wins over the description: the first case names Ableton and still gets no name or
    // badge. Untested hosts share column 0 with Ableton but carry the degree sign. Ardour has a
    // name, and so a badge, but no column.
    const Case cases[] {
        { true, "Ableton Live 11", "", HostCategory::otherHost, -1, "" },
        { false, "", "", HostCategory::otherHost, -1, "" },
        { false, "Unknown", "", HostCategory::otherHost, -1, "" },
        { false, "Ableton Live 11", "Ableton", HostCategory::masterAlone, 0, "Ableton" },
        { false, "Apple Logic", "Logic", HostCategory::needsReceiver, 1, "Logic" },
        { false, "Reaper 7", "Reaper", HostCategory::masterAloneUntested, 0, "Reaper" + degree },
        { false, "Steinberg Cubase 10", "Cubase", HostCategory::masterAloneUntested, 0, "Cubase" + degree },
        { false, "Ardour 8", "Ardour", HostCategory::otherHost, -1, "Ardour" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto host = detectHostInfo (c.standalone, c.description, shortName);
        EXPECT_EQ (host.name, c.name);
        EXPECT_EQ (host.category, c.category);
        EXPECT_EQ (host.columnIndex(), c.column);
        EXPECT_EQ (host.badgeText(), c.badge);
    }
    // The names compare exactly: a description is not a short name.
    EXPECT_EQ (hostCategoryOf ("Ableton Live 11"), HostCategory::otherHost);
    // Case counts as well: "Logic" is on a list, "logic" is not.
    EXPECT_EQ (hostCategoryOf ("logic"), HostCategory::otherHost);
}

TEST (SetupHostInfo, eachSetupKeepsOnlyItsPluginsBright)
{
    // Collects the names of the rows relevant for a column, in table order, so the comparisons
    // below check the order too.
    auto brightRows = [] (int column)
    {
        juce::StringArray names;
        for (const auto& row : pluginOverviewRows())
            if (row.isRelevantFor (column))
                names.add (row.name);
        return names;
    };
    // With no setup picked all four rows stay bright. Column 1 keeps three and column 0 one, so
    // the fourth row is bright in neither setup.
    EXPECT_EQ (brightRows (-1).size(), 4);
    EXPECT_EQ (brightRows (0), juce::StringArray { "Corvane Radude" });
    EXPECT_EQ (brightRows (1), (juce::StringArray { "Corvane Radude", "Corvane Receiver", "Corvane Receiver Instrument" }));
}

TEST (SetupHostInfo, theFootnoteNamesAnUnknownHostOrElseTheUntestedOnes)
{
    const juce::String reopen = "\nYou can open this overview again from Settings > General.";
    const auto untested = "Radude alone also in Reaper" + degree + ", Cubase" + degree + ", Studio One" + degree
                          + ", FL Studio" + degree + " (untested)." + reopen;
    struct Case
    {
        HostInfo host;
        juce::String footer;
    };
    // Only a named host outside both lists gets a note of its own. A host without a name gets the
    // general note, as do Logic and Reaper, which have a setup.
    const Case cases[] {
        { {}, untested },
        { { "Ardour", HostCategory::otherHost }, "Ardour is on neither list - try Radude alone, then a Receiver." + reopen },
        { { "Logic", HostCategory::needsReceiver }, untested },
        { { "Reaper", HostCategory::masterAloneUntested }, untested },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host.name);
        EXPECT_EQ (PluginOverviewPainter::footerText (c.host), c.footer);
    }
}

TEST (SetupHostInfo, aPointIsInAColumnOnlyInsideItsBox)
{
    // 600 wide: column 0 is round (590 * 0.55) = 325 wide, column 1 starts 10 further.
    const juce::Rectangle<int> diagram (20, 50, 600, 88);
    struct Case
    {
        juce::Point<int> point;
        int column;
    };
    // The points sit on both sides of each edge. Right and bottom edges are exclusive: 344 is
    // inside column 0 and 345 is not, and y 137 is inside while 138 is not.
    for (const auto& c : { Case { { 20, 50 }, 0 }, Case { { 344, 137 }, 0 }, Case { { 345, 90 }, -1 },
                           Case { { 354, 90 }, -1 }, Case { { 355, 90 }, 1 }, Case { { 619, 90 }, 1 },
                           Case { { 620, 90 }, -1 }, Case { { 100, 138 }, -1 }, Case { { 100, 49 }, -1 } })
    {
        SCOPED_TRACE (c.point.toString());
        EXPECT_EQ (PluginOverviewPainter::columnAt (diagram, c.point), c.column);
    }
}
} // namespace SetupHostInfoTest
