#include "ui/rhythm/panel/RhythmPanelTestSupport.h"

#include "ui/help/HelpPages.h"
#include "ui/rhythm/panel/RhythmPanelLayout.h"
#include "ui/rhythm/settings/RhythmPanelSettings.h"

#include "platform/files/FileStamps.h"
#include "support/HelpCardContent.h"
#include "support/LogCapture.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace corvane_rhythm_transform_panel_test
{
using namespace rhythm_panel_test_support;
using corvane::test::pumpUntil;

/** A panel with its tab shown, running real preview jobs on a clock the
    test moves. */
struct ActivePanel
{
    ActivePanel() : panel (host, { [this] { return now.load(); } })
    {
        panel.setSize (640, 800);
        panel.setActive (true);
    }

    /** Waits for the list (or a whole-file text) of the current generation. */
    bool settle()
    {
        return pumpUntil ([this]
                          { return ! panel.isBusy() && (panel.isListShown() || panel.getEmptyStateText() != "Working..."); });
    }

    corvane::test::ScopedTestHome home;
    std::atomic<juce::int64> now { 1'000'000 };
    FakeRhythmHost host;
    CorvaneRhythmTransformPanel panel;
};

TEST (CorvaneRhythmTransformPanel, ADrumLoopBecomesGroupsOfRowsWithTheReworksFirst)
{
    corvane::test::ScopedLogCapture log;
    ActivePanel active;
    auto& panel = active.panel;
    const auto loop = writeDrumLoop ("rock.mid");
    panel.setSource (recordOf (loop));
    EXPECT_EQ (panel.getEmptyStateText(), "Working...");
    ASSERT_TRUE (active.settle());
    ASSERT_TRUE (panel.isListShown());
    EXPECT_FALSE (panel.isEmptyStateShown());
    EXPECT_TRUE (panel.getOptionsArea().isVisible());

    juce::StringArray headers;
    for (int i = 0; i < panel.getNumGroupHeaders(); ++i)
        headers.add (panel.getGroupHeader (i)->getFamilyId());
    EXPECT_EQ (headers.joinIntoString (","), "rework,arabic_pop,cuban_pop,brazilian_pop");
    EXPECT_TRUE (panel.getGroupHeader (0)->getTitle().startsWith ("Rework ("));

    // Every style pattern twice (alone and with its companions), six reworks.
    ASSERT_NE (panel.findRow ("arabic_pop|maqsum"), nullptr);
    ASSERT_NE (panel.findRow ("arabic_pop|maqsum:companions"), nullptr);
    ASSERT_NE (panel.findRow ("rework|simplify"), nullptr);
    EXPECT_EQ (panel.findRow ("rework|simplify")->getHeight(), 96);
    EXPECT_EQ (panel.findRow ("rework|half_time")->getHeight(), 72);
    EXPECT_TRUE (juce::File (panel.findRow ("arabic_pop|maqsum")->getModel().previewPath)
                     .isAChildOf (panel.getSessionFolder()));
    EXPECT_TRUE (log.contains ("[RhythmTransform] gen=2 sourceOk=1 rows="));
    EXPECT_TRUE (log.contains ("channel=10 (auto)"));
    // Reworks come first in the list, whatever the job's order.
    EXPECT_LT (panel.findRow ("rework|half_time")->getY(), panel.findRow ("arabic_pop|maqsum")->getY());

    // The same file again keeps the rows; a touched file renders anew.
    auto* kept = panel.findRow ("rework|half_time");
    const int generation = panel.getJobGeneration();
    panel.setSource (recordOf (loop));
    EXPECT_EQ (panel.getJobGeneration(), generation);
    EXPECT_EQ (panel.findRow ("rework|half_time"), kept);
    ASSERT_TRUE (corvane::platform::setModificationTimeMs (loop.getFullPathName(),
                                                           corvane::platform::fileModificationTimeMs (loop.getFullPathName()) + 5000));
    panel.setSource (recordOf (loop));
    EXPECT_GT (panel.getJobGeneration(), generation);
    ASSERT_TRUE (active.settle());
    EXPECT_NE (panel.findRow ("rework|half_time"), nullptr);
}

TEST (CorvaneRhythmTransformPanel, AFileTheEngineCannotUseShowsWhyInsteadOfTheList)
{
    const auto garbage = testFolder().getChildFile ("garbage.mid");
    garbage.replaceWithText ("this is no MIDI file");
    const struct
    {
        juce::File file;
        const char* text;
    } cases[] { { writeDrumLoop ("waltz.mid", 3), "Rhythm Transform needs a 4/4 drum file" },
                { garbage, "Rhythm Transform could not read this file" } };
    for (const auto& c : cases)
    {
        ActivePanel active;
        active.panel.setSource (recordOf (c.file));
        ASSERT_TRUE (active.settle());
        EXPECT_EQ (active.panel.getEmptyStateText(), c.text);
        EXPECT_TRUE (active.panel.isEmptyStateShown());
        EXPECT_FALSE (active.panel.isListShown());
        EXPECT_FALSE (active.panel.getOptionsArea().isVisible());
        EXPECT_EQ (active.panel.getNumRows(), 0);
    }

    // Rows refused for different reasons: the generic text.
    QuietPanel quiet (writeDrumLoop ("mixed.mid"));
    std::vector<RowResult> rows (2);
    rows[0].familyId = "arabic_pop";
    rows[0].status = 1;
    rows[1].familyId = "rework";
    rows[1].status = 2;
    quiet.panel.applyPreviewResult (fullBatch (quiet.panel, std::move (rows)));
    EXPECT_EQ (quiet.panel.getEmptyStateText(), "Rhythm Transform could not read this file");
}

TEST (CorvaneRhythmTransformPanel, ACommittedAmountRendersItsOneRowAgainAndLeavesTheOthers)
{
    ActivePanel active;
    auto& panel = active.panel;
    panel.setSource (recordOf (writeDrumLoop ("amount.mid")));
    ASSERT_TRUE (active.settle());
    auto* simplify = panel.findRow ("rework|simplify");
    ASSERT_NE (simplify, nullptr);
    std::map<juce::String, juce::String> before;
    for (int i = 0; i < panel.getNumRows(); ++i)
        before[panel.getRow (i)->rowKey()] = panel.getRow (i)->getModel().previewPath;

    simplify->getAmountKnob().setValue (80.0, juce::sendNotificationSync);
    EXPECT_EQ (BrowseSettings::getRhythmAmounts (CorvaneSettings()).at ("simplify"), 80);
    // Nothing is dispatched before the debounce's first tick is due.
    panel.runRecomputeTick();
    EXPECT_FALSE (panel.isBusy());
    active.now += RhythmRecomputeQueue::tickMs;
    panel.runRecomputeTick();
    ASSERT_TRUE (pumpUntil ([&] { return simplify->getModel().previewPath != before["rework|simplify"]; }));
    EXPECT_TRUE (simplify->getModel().previewPath.endsWith ("simplify_" + juce::String (simplify->getModel().pendingSequence) + ".mid"));
    for (int i = 0; i < panel.getNumRows(); ++i)
    {
        if (panel.getRow (i) != simplify)
        {
            EXPECT_EQ (panel.getRow (i)->getModel().previewPath, before[panel.getRow (i)->rowKey()]);
        }
    }

    // A result for an older position of the slider is ignored.
    auto stale = fullBatch (panel, { writtenRow ("rework", "simplify") });
    stale.revision = simplify->getModel().pendingSequence + 1;
    const auto path = simplify->getModel().previewPath;
    panel.applyPreviewResult (std::move (stale));
    EXPECT_EQ (simplify->getModel().previewPath, path);

    // A one-row result that wrote nothing keeps the row and says so.
    auto empty = fullBatch (panel, { RowResult() });
    empty.rows[0].familyId = "rework";
    empty.rows[0].itemId = "simplify";
    empty.revision = simplify->getModel().pendingSequence;
    panel.applyPreviewResult (std::move (empty));
    EXPECT_EQ (panel.getStatusText(), "This setting leaves no pattern");
    EXPECT_EQ (simplify->getModel().previewPath, path);
}

TEST (CorvaneRhythmTransformPanel, OptionsRecomputeOnlyWhenShownAndOnlyWhenTheyChangeSomething)
{
    corvane::test::ScopedTestHome home;
    FakeRhythmHost host;
    CorvaneRhythmTransformPanel panel (host);
    panel.setSize (640, 600);
    panel.setActive (true);
    EXPECT_EQ (panel.getJobGeneration(), 0) << "no source, nothing to do";
    panel.setActive (false);

    panel.setSource (recordOf (writeDrumLoop ("options.mid")));
    const int hidden = panel.getJobGeneration();
    // Hidden: the option is stored, nothing renders.
    panel.getAccentsToggle().triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return BrowseSettings::getRhythmProtectAccents (CorvaneSettings()); }));
    EXPECT_EQ (panel.getJobGeneration(), hidden);

    panel.setActive (true);
    EXPECT_EQ (panel.getJobGeneration(), hidden + 1);
    panel.setActive (true);
    panel.recompute();
    EXPECT_EQ (panel.getJobGeneration(), hidden + 1) << "the same state renders once";
}

TEST (CorvaneRhythmTransformPanel, TheFilterDecidesWhichOptionPillsAndWhichGroupsShow)
{
    QuietPanel quiet (writeDrumLoop ("filter.mid"));
    quiet.showRows();
    auto& panel = quiet.panel;
    const auto shownPills = [&panel]
    {
        juce::StringArray shown;
        if (panel.getKeepSourceToggle().isVisible()) shown.add ("keep");
        if (panel.getGhostNotesToggle().isVisible()) shown.add ("ghost");
        if (panel.getAccentsToggle().isVisible()) shown.add ("accents");
        return shown.joinIntoString (",");
    };
    EXPECT_EQ (shownPills(), "keep,accents");
    panel.getKeepSourceToggle().triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return ! BrowseSettings::getRhythmKeepSource (CorvaneSettings()); }));
    EXPECT_EQ (shownPills(), "keep,ghost,accents");

    panel.setFilterFamily ("rework", true);
    EXPECT_EQ (shownPills(), "");
    EXPECT_TRUE (panel.getChannelButton().isVisible());
    EXPECT_TRUE (panel.findRow ("rework|simplify")->isVisible());
    EXPECT_FALSE (panel.findRow ("arabic_pop|maqsum")->isVisible());
    EXPECT_EQ (BrowseSettings::getRhythmFilterFamily (CorvaneSettings()), "rework");

    // The "All" chip: an empty filter written, only that chip on.
    auto* all = panel.getFilterChip (0);
    all->triggerClick();
    ASSERT_TRUE (pumpUntil ([&panel] { return panel.getFilterFamily().isEmpty(); }));
    EXPECT_EQ (BrowseSettings::getRhythmFilterFamily (CorvaneSettings()), "");
    for (int i = 0; i < panel.getNumFilterChips(); ++i)
        EXPECT_EQ (panel.getFilterChip (i)->getToggleState(), i == 0) << panel.getFilterChipIds()[i];

    // A folded group keeps its header alone.
    panel.toggleGroupCollapsed ("arabic_pop");
    EXPECT_EQ (BrowseSettings::getRhythmCollapsedGroups (CorvaneSettings()).joinIntoString (","), "arabic_pop");
    EXPECT_FALSE (panel.findRow ("arabic_pop|maqsum")->isVisible());
    EXPECT_EQ (panel.getGroupHeader (1)->getHeight(), 28);
    EXPECT_TRUE (panel.getGroupHeader (1)->isVisible());
}

TEST (CorvaneRhythmTransformPanel, AFamilyWithoutRowsLosesItsHeaderItsChipAndTheFilterOnIt)
{
    QuietPanel quiet (writeDrumLoop ("declined.mid"));
    auto& panel = quiet.panel;
    panel.setFilterFamily ("cuban_pop", true);
    std::vector<RowResult> rows;
    rows.push_back (writtenRow ("rework", "half_time"));
    rows.push_back (writtenRow ("rework", "more_hits", 5));
    RowResult refused;
    refused.familyId = "cuban_pop";
    refused.itemId = "tresillo";
    refused.status = 1;
    rows.push_back (refused);
    corvane::test::ScopedLogCapture log;
    panel.applyPreviewResult (fullBatch (panel, std::move (rows)));

    EXPECT_EQ (panel.getNumGroupHeaders(), 1);
    const int cuban = panel.getFilterChipIds().indexOf ("cuban_pop");
    EXPECT_FALSE (panel.getFilterChip (cuban)->isEnabled());
    EXPECT_EQ (panel.getFilterChip (cuban)->getTooltip(), "Rhythm Transform needs a 4/4 drum file");
    const int arabic = panel.getFilterChipIds().indexOf ("arabic_pop");
    EXPECT_EQ (panel.getFilterChip (arabic)->getTooltip(), "Rhythm Transform could not read this file");
    EXPECT_TRUE (panel.getFilterChip (panel.getFilterChipIds().indexOf ("rework"))->isEnabled());
    // The filter falls back to all groups; the file keeps the user's choice.
    EXPECT_EQ (panel.getFilterFamily(), "");
    EXPECT_EQ (BrowseSettings::getRhythmFilterFamily (CorvaneSettings()), "cuban_pop");
    // A declined row is shown and logged once.
    ASSERT_NE (panel.findRow ("rework|more_hits"), nullptr);
    EXPECT_EQ (log.count ("[RhythmTransform] row declined key=rework|more_hits status=NoFreeSteps"), 1);
}

TEST (CorvaneRhythmTransformPanel, TheChannelMenuTicksTheChoiceAndAChangeRendersAgain)
{
    const auto itemsOf = [] (int channel)
    {
        juce::StringArray items;
        const auto menu = CorvaneRhythmTransformPanel::buildChannelMenu (channel);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            items.add (juce::String (item.itemID) + (item.isTicked ? "*" : "") + (item.shouldBreakAfter ? "|" : ""));
        }
        return items.joinIntoString (" ");
    };
    EXPECT_EQ (itemsOf (0), "100* 1 2 3 4 5 6 7 8| 9 10 11 12 13 14 15 16");
    EXPECT_EQ (itemsOf (5), "100 1 2 3 4 5* 6 7 8| 9 10 11 12 13 14 15 16");

    corvane::test::ScopedLogCapture log;
    ActivePanel active;
    auto& panel = active.panel;
    panel.setSource (recordOf (writeDrumLoop ("menu.mid")));
    ASSERT_TRUE (active.settle());
    panel.channelChosen (5);
    EXPECT_EQ (panel.getChannelButton().getLabel(), "Channel 5");
    ASSERT_TRUE (active.settle());
    panel.playRow ("rework|half_time", 0.0, true);
    const int generation = panel.getJobGeneration();

    panel.channelChosen (100);
    EXPECT_TRUE (log.contains ("[RhythmTransform] channel choice=0"));
    EXPECT_EQ (panel.getChannelButton().getLabel(), "Channel: Auto");
    EXPECT_EQ (active.host.stops, 1);
    EXPECT_EQ (panel.getJobGeneration(), generation + 1);
    EXPECT_EQ (BrowseSettings::getRhythmOutputChannel (CorvaneSettings()), 0);

    log.clear();
    panel.channelChosen (100);
    panel.channelChosen (0);   // dismissed
    EXPECT_FALSE (log.contains ("channel choice"));
    EXPECT_EQ (panel.getJobGeneration(), generation + 1);
}

TEST (CorvaneRhythmTransformPanel, HelpShowsTheRhythmTransformPageUntilThePanelHides)
{
    QuietPanel quiet (writeDrumLoop ("Loop.mid"));
    auto& panel = quiet.panel;
    panel.setVisible (true);
    EXPECT_EQ (panel.getHelpButton().getBounds(), juce::Rectangle<int> (612, 6, 22, 22));
    panel.getHelpButton().onClick();
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpCard(), HelpPages::buildRhythmTransformHelpPage()));
    EXPECT_EQ (panel.getHelpCard().getBounds(), panel.getLocalBounds());
    panel.setVisible (false);
    EXPECT_FALSE (panel.getHelpCard().isVisible());
}

TEST (CorvaneRhythmTransformPanel, TheTitleLineNamesTheSourceAndTheWarningMarksAFileThatIsNoDrums)
{
    corvane::test::ScopedLogCapture log;
    QuietPanel quiet (writeDrumLoop ("Bassline.mid"), "bass");
    auto& panel = quiet.panel;
    EXPECT_TRUE (panel.isNotDrumsWarningShown());
    EXPECT_TRUE (log.contains ("[RhythmTransform] not-drums warning shown type=\"bass\""));
    EXPECT_FALSE (panel.isNotClassifiedAsDrums ("  "));
    EXPECT_FALSE (panel.isNotClassifiedAsDrums ("bass; Drums"));

    // The file name follows the title, in grey.
    const auto withName = widget_test::renderComponent (panel);
    panel.setSource ({});
    EXPECT_FALSE (panel.isNotDrumsWarningShown());
    EXPECT_EQ (panel.getEmptyStateText(), "Select a 4/4 drum file");
    const auto withoutName = widget_test::renderComponent (panel);
    const auto greyPixels = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 12; y < 36; ++y)
            for (int x = 140; x < 400; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += c.getRed() > 0x50 && std::abs (c.getRed() - c.getBlue()) < 8 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT (greyPixels (withName), 30);
    EXPECT_EQ (greyPixels (withoutName), 0);
}

} // namespace corvane_rhythm_transform_panel_test
