// The rhythm panel's keys in "settings.json": what the restore step makes of
// the file's values (defaults, clamps, unknown groups and reworks), and what
// the writes store and leave alone.

#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace rhythm_panel_settings_test
{
/** A store in the test home with the given file text ("" for no file). */
struct Store
{
    // The settings object already exists when the body runs, so the file is placed at the path it
    // reports itself. An empty text leaves the file absent, which is a case of its own.
    explicit Store (const juce::String& json)
    {
        if (json.isNotEmpty())
            settings.getSettingsFile().replaceWithText (json);
    }

    // Parses the file from disk on each call, so a check sees what was really stored and not a
    // value held in memory.
    juce::var file() const { return juce::JSON::parse (settings.getSettingsFile()); }

    // Must stay declared before the settings: members are built in this order and destroyed in
    // reverse, so the test home is in place for the whole life of the settings object.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
};

TEST (RhythmPanelSettings, RestoreReadsDefaultsClampsAndDropsWhatNoGroupOrReworkKnows)
{
    struct Case
    {
        const char* name;
        const char* json;
        const char* log;   // the restore line after "RhythmTransform: restored state - "
        int channel;
        std::map<juce::String, int> amounts;
    };
    // In the second case four collapsed entries count as 2, because the empty one is dropped and
    // the repeated one counts once. In the third, channel 99 becomes 16, simplify 250 becomes 100
    // and polymeter 7 becomes 3, while "half_time" and "x" are dropped, leaving 2 amounts. A value
    // of the wrong type is not converted: the text "5" leaves channel 0, and the number 1 does not
    // switch accents on.
    const Case cases[] = {
        { "no file", "", "collapsed=0 filter=All ghosts=1 accents=0 keepSource=1 companions=1 amounts=0", 0, {} },
        { "every key set",
          R"({"rhythmCollapsedGroups": ["arabic_pop", "", "arabic_pop", "rework"], "rhythmFilterFamily": "cuban_pop",
              "rhythmKeepGhosts": false, "rhythmProtectAccents": true, "rhythmKeepSource": false,
              "rhythmWithCompanions": false, "rhythmOutputChannel": 7, "rhythmAmounts": {"syncopate": 80}})",
          "collapsed=2 filter=cuban_pop ghosts=0 accents=1 keepSource=0 companions=0 amounts=1", 7, { { "syncopate", 80 } } },
        { "out of range and unknown",
          R"({"rhythmOutputChannel": 99, "rhythmFilterFamily": "Cuban Pop",
              "rhythmAmounts": {"simplify": 250, "polymeter": 7, "half_time": 30, "x": 5}})",
          "collapsed=0 filter=All ghosts=1 accents=0 keepSource=1 companions=1 amounts=2", 16,
          { { "simplify", 100 }, { "polymeter", 3 } } },
        { "below range", R"({"rhythmOutputChannel": -3, "rhythmAmounts": {"more_hits": -20}})",
          "collapsed=0 filter=All ghosts=1 accents=0 keepSource=1 companions=1 amounts=1", 0, { { "more_hits", 0 } } },
        { "values of other types",
          R"({"rhythmCollapsedGroups": "arabic_pop", "rhythmFilterFamily": 3, "rhythmKeepGhosts": "no",
              "rhythmProtectAccents": 1, "rhythmOutputChannel": "5", "rhythmAmounts": [1, 2]})",
          "collapsed=0 filter=All ghosts=1 accents=0 keepSource=1 companions=1 amounts=0", 0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Store store (c.json);
        // Opened before the restore, since the line under test is logged during that call.
        corvane::test::ScopedLogCapture log;
        const auto state = restoreRhythmPanelState (store.settings);
        EXPECT_TRUE (log.contains (juce::String ("RhythmTransform: restored state - ") + c.log));
        // The log line does not mention the channel and gives just the number of amounts, so both
        // are checked on the state itself.
        EXPECT_EQ (state.outputChannel, c.channel);
        EXPECT_EQ (state.amounts, c.amounts);
        // Restoring writes nothing.
        EXPECT_EQ (store.settings.getSettingsFile().existsAsFile(), juce::String (c.json).isNotEmpty());
    }

    // The restored state falls back to "All" for a family it does not know, yet the stored text
    // has to survive the restore unchanged.
    Store stale (R"({"rhythmFilterFamily": "Cuban Pop", "rhythmCollapsedGroups": ["arabic_pop", "", "arabic_pop"]})");
    const auto state = restoreRhythmPanelState (stale.settings);
    EXPECT_EQ (state.collapsedGroups, (std::map<juce::String, bool> { { "arabic_pop", true } }));
    EXPECT_EQ (stale.file()["rhythmFilterFamily"].toString(), "Cuban Pop");   // until the user picks a chip
}

TEST (RhythmPanelSettings, WritesClampTheChannelAndKeepTheOtherKeys)
{
    Store store (R"({"browseCenterTab": 1, "rhythmOutputChannel": 2})");
    BrowseSettings::setRhythmOutputChannel (store.settings, 20);
    BrowseSettings::setRhythmKeepGhosts (store.settings, false);
    BrowseSettings::setRhythmFilterFamily (store.settings, "rework");

    const auto file = store.file();
    // 20 is clamped to 16 on the way into the file, not just when it is read back.
    EXPECT_EQ ((int) file["rhythmOutputChannel"], 16);
    EXPECT_EQ ((int) file["browseCenterTab"], 1);
    // The type matters as well as the value: restore ignores a ghost setting that is not a real
    // boolean, so storing 0 here would bring the default back.
    ASSERT_TRUE (file["rhythmKeepGhosts"].isBool());
    EXPECT_FALSE ((bool) file["rhythmKeepGhosts"]);
    // An existing key keeps its place, a new one is appended.
    const auto& names = file.getDynamicObject()->getProperties();
    // Two keys were there at the start and two were added; the channel was overwritten in place.
    // The positions 1 and 3 below rely on this count, so it is asserted first.
    ASSERT_EQ (names.size(), 4);
    EXPECT_EQ (names.getName (1).toString(), "rhythmOutputChannel");
    EXPECT_EQ (names.getName (3).toString(), "rhythmFilterFamily");

    const auto state = restoreRhythmPanelState (store.settings);
    EXPECT_EQ (state.outputChannel, 16);
    EXPECT_FALSE (state.keepGhosts);
    EXPECT_EQ (state.filterFamily, "rework");

    // Groups marked false are left out of the stored list, so an open group is simply one that is
    // absent. The order comes from the sorted map, not from the order written here.
    std::map<juce::String, bool> collapsed { { "rework", true }, { "cuban_pop", false }, { "arabic_pop", true } };
    saveRhythmCollapsedGroups (store.settings, collapsed);
    EXPECT_EQ (juce::JSON::toString (store.file()["rhythmCollapsedGroups"], true), R"(["arabic_pop", "rework"])");
}

TEST (RhythmPanelSettings, ACommittedAmountRewritesTheRestoredMapOnlyWhenItChanges)
{
    Store store (R"({"rhythmAmounts": {"simplify": 250, "polymeter": 7, "half_time": 30, "x": 5}})");
    // Not const, because storing an amount also updates this map, and the later calls compare
    // against it.
    auto state = restoreRhythmPanelState (store.settings);

    // The next commit writes just the restored entries and the new one.
    EXPECT_TRUE (storeRhythmAmount (store.settings, state.amounts, "syncopate", 60));
    EXPECT_EQ (juce::JSON::toString (store.file()["rhythmAmounts"], true),
               R"({"polymeter": 3, "simplify": 100, "syncopate": 60})");

    // The same value again writes nothing: a key changed on disk meanwhile stays.
    store.settings.getSettingsFile().replaceWithText (R"({"rhythmAmounts": {"x": 5}})");
    // The file was replaced behind the map's back, so a needless write would show up as the lost
    // "x" entry further down.
    EXPECT_FALSE (storeRhythmAmount (store.settings, state.amounts, "syncopate", 60));
    EXPECT_FALSE (storeRhythmAmount (store.settings, state.amounts, "simplify", 140));   // clamps to the stored 100
    EXPECT_FALSE (storeRhythmAmount (store.settings, state.amounts, "half_time", 10));   // no parameter
    EXPECT_EQ (juce::JSON::toString (store.file()["rhythmAmounts"], true), R"({"x": 5})");
    // The refused amount must not slip into the map either, or the next real commit would store
    // it.
    EXPECT_EQ (state.amounts.count ("half_time"), 0u);

    // What a row renders with: the stored amount, else the default, 0 without a parameter.
    EXPECT_EQ (rhythmAmountFor (state.amounts, *findRhythmRework ("simplify")), 100);
    // Nothing was stored for this rework, so the answer is its default of 50; "simplify" above
    // answers with the restored 100.
    EXPECT_EQ (rhythmAmountFor (state.amounts, *findRhythmRework ("more_hits")), 50);
    EXPECT_EQ (rhythmAmountFor (state.amounts, *findRhythmRework ("polymeter")), 3);
    EXPECT_EQ (rhythmAmountFor (state.amounts, *findRhythmRework ("half_time")), 0);
}
} // namespace rhythm_panel_settings_test
