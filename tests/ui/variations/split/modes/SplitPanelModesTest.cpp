// The Split panel's mode controls: what each mode shows, the source part a
// mode starts from, the drum-map presets with the stored choice, the voice
// buttons, and which changes run the split again.

#include "ui/variations/split/preview/RecordingSplitHost.h"

#include "foundation/AppDataFolders.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace split_panel_modes_test
{
using namespace split_test;
using corvane::test::pumpUntil;

struct Modes : ::testing::Test
{
    void SetUp() override
    {
        dataRoot.createDirectory();
        settings = std::make_unique<CorvaneSettings> (dataRoot);
        writeNoteFile (source, 4.0);
    }

    /** A panel whose source has these parts; its first split done. */
    void show (std::vector<SplitSourcePart> parts)
    {
        for (size_t i = 0; i < parts.size(); ++i)
        {
            const auto file = writeNoteFile (dataRoot.getChildFile ("part" + juce::String ((int) i) + ".mid"), 4.0);
            host.parts.push_back ({ parts[i].name, parts[i].channel, parts[i].channel, file.getFullPathName() });
        }
        host.sourceParts = std::move (parts);
        shown = std::make_unique<ShownSplitPanel> (host, source, settings.get());
        ASSERT_TRUE (shown->settle (1, host));
    }

    SplitPanel& panel() { return shown->panel; }
    bool visible (const char* control) { return panel().getModeControl (control)->isVisible(); }
    bool enabled (const char* control) { return panel().getModeControl (control)->isEnabled(); }

    corvane::test::ScopedTestHome home;
    juce::File dataRoot = getAppDataRoot();
    juce::File source = dataRoot.getChildFile ("song.mid");
    std::unique_ptr<CorvaneSettings> settings;
    RecordingSplitHost host;
    std::unique_ptr<ShownSplitPanel> shown;
};

TEST_F (Modes, EachModeShowsItsControlsAndTheSourcePartBoxNamesThePartsNotes)
{
    show ({ { "Piano", 1, 10 }, { "Kit", 10, 30 } });
    const char* const controls[] { "info", "sourcePart", "drumMap", "voice2", "voice5", "order1", "order3", "footerButton" };
    const struct
    {
        SplitMode mode;
        std::vector<bool> shownControls;
        const char* footer;
    } cases[] = {
        { SplitMode::byChannels, { false, false, false, false, false, false, false, false }, nullptr },
        { SplitMode::byDrums, { true, true, true, false, false, false, false, true }, "Instrument for all parts (Ch 10)" },
        { SplitMode::byVoice, { true, true, false, true, true, true, true, true }, "Instrument for all parts (Ch 1)" },
    };
    for (const auto& c : cases)
    {
        panel().setMode (c.mode);
        for (size_t i = 0; i < std::size (controls); ++i)
        {
            EXPECT_EQ (visible (controls[i]), c.shownControls[i]) << controls[i] << " in mode " << (int) c.mode;
            if (c.shownControls[i])
            {
                EXPECT_TRUE (enabled (controls[i])) << controls[i] << " in mode " << (int) c.mode;
            }
        }
        if (c.footer != nullptr)
        {
            EXPECT_EQ (panel().getFooterInstrumentText(), juce::String (c.footer));
        }
    }
    EXPECT_EQ (panel().getSourcePartItemTexts(), juce::StringArray ({ "Piano (10 notes)", "Kit (30 notes)" }));

    auto* info = dynamic_cast<juce::SettableTooltipClient*> (panel().getModeControl ("info"));
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->getTooltip(), "Split a source part into pitch voices with a fixed assignment order.");

    // By Drums lays the part and the map side by side, the footer under the parts.
    panel().setMode (SplitMode::byDrums);
    EXPECT_EQ (info->getTooltip(), "Split a drum part into named drum lanes using the selected map.");
    const auto partBox = panel().getModeControl ("sourcePart")->getBounds();
    const auto mapBox = panel().getModeControl ("drumMap")->getBounds();
    const auto footer = panel().getModeControl ("footerButton")->getBounds();
    EXPECT_FALSE (partBox.isEmpty() || mapBox.isEmpty() || footer.isEmpty());
    EXPECT_LE (partBox.getRight(), mapBox.getX());
    EXPECT_EQ (partBox.getY(), mapBox.getY());
    EXPECT_GE (footer.getY(), mapBox.getBottom());
    EXPECT_TRUE (panel().getLocalBounds().contains (footer));
}

TEST_F (Modes, WithoutSourcePartsTheBoxOffersOnlyItsCaptionAndStaysDisabled)
{
    show ({});
    panel().setMode (SplitMode::byDrums);
    EXPECT_TRUE (visible ("sourcePart"));
    EXPECT_FALSE (enabled ("sourcePart"));
    EXPECT_EQ (panel().getSourcePartItemTexts(), juce::StringArray ("Source part"));
    EXPECT_FALSE (panel().getFooterInstrumentButton().isEnabled());  // no channel to choose for
}

TEST_F (Modes, ByDrumsStartsFromTheFirstChannelTenPartAndTheActiveModeDoesNotSplitAgain)
{
    show ({ { "Keys", 1, 40 }, { "Kit", 10, 5 }, { "Perc", 10, 9 } });
    panel().setMode (SplitMode::byDrums);
    EXPECT_EQ (panel().getSelectedSourcePart(), 1);
    ASSERT_TRUE (shown->settle (2, host));
    EXPECT_EQ (host.lastOptions().mode, SplitMode::byDrums);
    EXPECT_EQ (host.lastOptions().sourcePart, 1);

    panel().setMode (SplitMode::byDrums);
    EXPECT_FALSE (panel().isSplitScheduled());
    pumpUntil ([] { return false; }, 150);
    EXPECT_EQ (host.splits(), 2);
}

TEST_F (Modes, TheDrumMapBoxSelectsTheStoredPresetAndSavesAndSplitsWithAChoice)
{
    const auto maps = getDrumMappingsFolder (dataRoot);
    ASSERT_TRUE (maps.createDirectory());
    for (const char* name : { "Kit A.csv", "Kit B.csv" })
        ASSERT_TRUE (maps.getChildFile (name).replaceWithText ("36,Kick"));
    BrowseSettings::setBrowseSplitDrumMap (*settings, "Kit B.csv");
    show ({ { "Kit", 10, 5 } });

    auto& box = panel().getDrumMapBox();
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "(GM Standard)");
    EXPECT_EQ (box.getSelectedId(), 3);
    panel().setMode (SplitMode::byDrums);
    ASSERT_TRUE (shown->settle (2, host));
    EXPECT_EQ (host.lastOptions().drumMap, "Kit B.csv");

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (BrowseSettings::getBrowseSplitDrumMap (*settings), "Kit A.csv");
    ASSERT_TRUE (shown->settle (3, host));
    EXPECT_EQ (host.lastOptions().drumMap, "Kit A.csv");

    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (BrowseSettings::getBrowseSplitDrumMap (*settings), "");
    ASSERT_TRUE (shown->settle (4, host));
    EXPECT_EQ (host.lastOptions().drumMap, "");

    // A stored preset that is gone falls back to the standard map.
    BrowseSettings::setBrowseSplitDrumMap (*settings, "Kit B.csv");
    ASSERT_TRUE (maps.getChildFile ("Kit B.csv").deleteFile());
    panel().reloadDrumMapPresets();
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (panel().getSelectedDrumMapFile(), "");
}

TEST_F (Modes, VoiceButtonsShowTheCountAndOrderAndEachChoiceSplitsAgain)
{
    show ({ { "Keys", 1, 40 } });
    panel().setMode (SplitMode::byVoice);
    ASSERT_TRUE (shown->settle (2, host));
    panel().setVoiceCount (4);
    panel().setVoiceOrder (3);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ (dynamic_cast<juce::Button*> (panel().getModeControl (("voice" + juce::String (n)).toRawUTF8()))->getToggleState(), n == 4) << n;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ (dynamic_cast<juce::Button*> (panel().getModeControl (("order" + juce::String (n)).toRawUTF8()))->getToggleState(), n == 3) << n;
    EXPECT_EQ (BrowseSettings::getBrowseSplitVoiceDirection (*settings), "PitchRange");
    ASSERT_TRUE (shown->settle (3, host));
    EXPECT_EQ (host.lastOptions().voiceCount, 4);
    EXPECT_EQ (host.lastOptions().direction, 2);
}
} // namespace split_panel_modes_test
