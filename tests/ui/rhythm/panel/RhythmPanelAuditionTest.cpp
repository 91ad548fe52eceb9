#include "ui/rhythm/panel/RhythmPanelTestSupport.h"

#include "support/LogCapture.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace rhythm_panel_audition_test
{
using namespace rhythm_panel_test_support;

TEST (RhythmPanelAudition, PlayStartsTheRowFromItsBeginningAndAgainStopsIt)
{
    QuietPanel quiet (writeDrumLoop ("audition.mid"));
    quiet.host.syncMode = 2;
    quiet.showRows();
    auto& panel = quiet.panel;
    auto& host = quiet.host;

    // A click on the row's play button, as the mouse delivers it.
    auto& playButton = panel.findRow ("rework|half_time")->getPlayButton();
    widget_test::MouseGesture click { playButton, playButton.getLocalBounds().getCentre().toFloat() };
    click.press();
    click.releaseAt (playButton.getLocalBounds().getCentre().toFloat());
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_EQ (host.auditions[0].path, panel.findRow ("rework|half_time")->getModel().previewPath);
    EXPECT_EQ (host.auditions[0].startFraction, 0.0);
    EXPECT_EQ (host.auditions[0].launchMode, 2);
    EXPECT_EQ (host.auditions[0].forcedChannel, 0);
    EXPECT_FALSE (host.auditions[0].takeover);
    EXPECT_EQ (panel.getExpandedRowKey(), "rework|half_time");

    host.playLastRequest (0.3);
    panel.updateAudition (host.state);
    EXPECT_TRUE (panel.findRow ("rework|half_time")->getModel().playing);
    EXPECT_EQ (panel.findRow ("rework|half_time")->getThumbnail().getPlayhead(), 0.3f);
    EXPECT_FALSE (panel.findRow ("rework|simplify")->getModel().playing);

    // Another row starts from the beginning and becomes the open row.
    panel.findRow ("rework|simplify")->onPlay ("rework|simplify");
    ASSERT_EQ (host.auditions.size(), 2u);
    EXPECT_EQ (host.auditions[1].path, panel.findRow ("rework|simplify")->getModel().previewPath);
    EXPECT_EQ (panel.getExpandedRowKey(), "rework|simplify");
    host.playLastRequest();
    panel.updateAudition (host.state);
    EXPECT_FALSE (panel.findRow ("rework|half_time")->getModel().playing);

    // Play on the playing row stops it.
    panel.findRow ("rework|simplify")->onPlay ("rework|simplify");
    EXPECT_EQ (host.stops, 1);
    EXPECT_EQ (host.auditions.size(), 2u);
    panel.updateAudition (host.state);
    EXPECT_TRUE (panel.getPlayingRowKey().isEmpty());
    EXPECT_FALSE (panel.findRow ("rework|simplify")->getModel().playing);
}

TEST (RhythmPanelAudition, AClickIntoAStillRowStartsItThereAndIntoThePlayingRowSeeks)
{
    corvane::test::ScopedLogCapture log;
    QuietPanel quiet (writeDrumLoop ("seek.mid"));
    quiet.showRows();
    auto& panel = quiet.panel;
    auto& host = quiet.host;

    panel.seekRow ("rework|half_time", 0.25);
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_DOUBLE_EQ (host.auditions[0].startFraction, 0.25);
    EXPECT_TRUE (log.contains ("[RhythmTransform] play row=rework|half_time"));
    EXPECT_FALSE (log.contains ("seek row="));

    host.playLastRequest (0.3);
    panel.seekRow ("rework|half_time", 0.6);
    EXPECT_EQ (host.auditions.size(), 1u);
    ASSERT_EQ (host.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (host.seeks[0], 0.6);
    EXPECT_TRUE (log.contains ("[RhythmTransform] seek row=rework|half_time to=0.600"));

    // Past the end the player is told 1, the log keeps what was asked.
    panel.seekRow ("rework|half_time", 1.25);
    EXPECT_DOUBLE_EQ (host.seeks.back(), 1.0);
    EXPECT_TRUE (log.contains ("to=1.250"));
}

TEST (RhythmPanelAudition, TheABSwitchCarriesARunningAuditionOverAtItsPosition)
{
    corvane::test::ScopedLogCapture log;
    const auto sourceFile = writeDrumLoop ("ab.mid");
    QuietPanel quiet (sourceFile);
    quiet.showRows();
    auto& panel = quiet.panel;
    auto& host = quiet.host;
    auto& row = *panel.findRow ("rework|half_time");

    // Stopped: only the picture changes.
    panel.toggleExpanded ("rework|half_time");
    EXPECT_TRUE (row.getOriginalToggle().isEnabled());
    row.onVersionSwitch ("rework|half_time", true);
    EXPECT_TRUE (row.isShowingSource());
    EXPECT_TRUE (host.auditions.empty());

    // Play on the source side plays the source, on channel 10 for drums on Auto.
    panel.playRow ("rework|half_time", 0.0, true);
    ASSERT_EQ (host.auditions.size(), 1u);
    EXPECT_EQ (host.auditions[0].path, sourceFile.getFullPathName());
    EXPECT_EQ (host.auditions[0].forcedChannel, 10);
    EXPECT_TRUE (log.contains ("play row=rework|half_time (original)"));

    host.playLastRequest (0.4);
    row.onVersionSwitch ("rework|half_time", false);
    ASSERT_EQ (host.auditions.size(), 2u);
    EXPECT_EQ (host.auditions[1].path, row.getModel().previewPath);
    EXPECT_DOUBLE_EQ (host.auditions[1].startFraction, 0.4);
    EXPECT_TRUE (host.auditions[1].takeover);
    EXPECT_EQ (host.auditions[1].forcedChannel, 0);
    EXPECT_FALSE (panel.isPlayingSource());
    EXPECT_TRUE (log.contains ("live switch row=rework|half_time -> result"));

    // A switch on a row that is not the open one is ignored.
    panel.findRow ("rework|simplify")->onVersionSwitch ("rework|simplify", true);
    EXPECT_EQ (host.auditions.size(), 2u);

    // Closing the open row while the source plays stops it.
    host.playLastRequest (0.5);
    row.onVersionSwitch ("rework|half_time", true);
    ASSERT_EQ (host.auditions.size(), 3u);
    EXPECT_TRUE (panel.isPlayingSource());
    panel.toggleExpanded ("rework|half_time");
    EXPECT_EQ (host.stops, 1);
    EXPECT_FALSE (row.isShowingSource());
}

TEST (RhythmPanelAudition, TheChosenChannelOrTheSourcesOwnDecidesTheSourceAudition)
{
    struct Case
    {
        juce::String type;
        int batchChannel;    // the channel the job wrote the drums on
        int chosen;          // 0 Auto
        int forced;
    };
    const Case cases[] { { "drums", 10, 0, 10 }, { "bass", 2, 0, 0 }, { "bass", 2, 5, 5 }, { "drums", 10, 3, 3 } };
    for (const auto& c : cases)
    {
        QuietPanel quiet (writeDrumLoop ("channel.mid"), c.type);
        quiet.panel.channelChosen (c.chosen == 0 ? 100 : c.chosen);
        std::vector<RowResult> rows;
        rows.push_back (writtenRow ("rework", "half_time"));
        quiet.panel.applyPreviewResult (fullBatch (quiet.panel, std::move (rows), c.batchChannel));
        quiet.panel.toggleExpanded ("rework|half_time");
        quiet.panel.switchVersion (true);
        quiet.panel.playRow ("rework|half_time", 0.0, true);
        ASSERT_EQ (quiet.host.auditions.size(), 1u) << c.type;
        EXPECT_EQ (quiet.host.auditions[0].forcedChannel, c.forced) << c.type << " " << c.chosen;
    }
}

TEST (RhythmPanelAudition, CompanionProgramsGoOnlyToTheBuiltInSynthesiserWhenNothingIsForced)
{
    struct Case
    {
        RhythmAuditionRouting routing;
        bool programs;
    };
    const Case cases[] { { { 0, false, -1 }, true }, { { 1, false, -1 }, false }, { { 0, true, -1 }, false },
                         { { 0, false, 12 }, false }, { { 2, false, -1 }, false } };
    for (const auto& c : cases)
    {
        QuietPanel quiet (writeDrumLoop ("programs.mid"));
        quiet.host.routing = c.routing;
        quiet.showRows();
        quiet.panel.playRow ("arabic_pop|maqsum:companions", 0.0, true);
        quiet.panel.playRow ("arabic_pop|maqsum", 0.0, true);
        ASSERT_EQ (quiet.host.auditions.size(), 2u);
        const auto& withCompanions = quiet.host.auditions[0].programs;
        ASSERT_EQ (withCompanions.has_value(), c.programs) << c.routing.outputTarget;
        if (c.programs)
        {
            // Bass on channel 1, guitar on channel 2 (the family's parts).
            EXPECT_EQ ((*withCompanions)[0], 33);
            EXPECT_EQ ((*withCompanions)[1], 28);
            EXPECT_EQ ((*withCompanions)[9], -1);
        }
        EXPECT_FALSE (quiet.host.auditions[1].programs.has_value());
    }
}

TEST (RhythmPanelAudition, HidingThePlayingRowStopsItAndHidingAnotherDoesNot)
{
    QuietPanel quiet (writeDrumLoop ("hide.mid"));
    quiet.showRows();
    auto& panel = quiet.panel;
    panel.playRow ("rework|half_time", 0.0, true);
    quiet.host.playLastRequest();

    panel.toggleGroupCollapsed ("arabic_pop");
    EXPECT_EQ (quiet.host.stops, 0);
    panel.setFilterFamily ("rework", true);
    EXPECT_EQ (quiet.host.stops, 0);
    panel.toggleGroupCollapsed ("rework");
    EXPECT_EQ (quiet.host.stops, 1);
    EXPECT_TRUE (panel.getPlayingRowKey().isEmpty());

    panel.toggleGroupCollapsed ("rework");
    panel.playRow ("rework|half_time", 0.0, true);
    quiet.host.playLastRequest();
    panel.setFilterFamily ("arabic_pop", true);
    EXPECT_EQ (quiet.host.stops, 2);
}
} // namespace rhythm_panel_audition_test
