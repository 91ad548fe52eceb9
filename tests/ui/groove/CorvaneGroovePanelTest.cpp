/*
 * Drives a real groove panel over a fake host and checks what the panel shows, what it writes back
 * and which activity events it records. A test fills the host's settings first, because the panel
 * reads them when make() constructs it; later changes to those settings are brought in by a sync
 * call. Actions go through the panel's own knobs, buttons and mouse handler, and their effect is
 * read from the host's settings, dirty flag and write counter. Tests that count events create the
 * recorder after make(), so that building the panel adds nothing to the count.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "support/HelpCardContent.h"

#include <gtest/gtest.h>

namespace CorvaneGroovePanelTest
{
using groove_test::PanelFixture;
using groove_test::RecordedEvents;

// The point is in the panel's own coordinates, the same space that getSegmentBounds() uses, so a
// segment's centre can be passed straight in.
juce::MouseEvent pressAt (CorvaneGroovePanel& panel, juce::Point<int> p)
{
    return widget_test::mouseAt (panel, p.toFloat());
}

TEST (GroovePanel, TakesTheHostsSettingsAtConstruction)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    f.host.settings.swing = 40;
    f.host.settings.timing = 200;   // out of range: clamped
    f.host.settings.base = 3;
    f.host.settings.seed = 0x1234ABCD;
    f.host.settings.laneStrength[38] = 25;
    f.host.settings.grooveTemplate = PanelFixture::lateTemplate();
    f.host.presetName = "Loose";
    auto& panel = f.make();

    EXPECT_TRUE (panel.isGrooveEnabled());
    EXPECT_EQ (panel.getKnob (swingKnob).getValue(), 40);
    EXPECT_EQ (panel.getKnob (timingKnob).getValue(), 130);
    EXPECT_EQ (panel.getBaseGrid(), 3);
    EXPECT_EQ (panel.getLaneStrength (38), 25);
    // The timing knob is live here because both conditions hold: the groove is enabled and the
    // host supplied a template.
    EXPECT_TRUE (panel.getKnob (timingKnob).interactive);
    EXPECT_EQ (panel.getDropZone().donorName, "Loose");
    // The 16 steps of the late template are 1/16 notes, which fill one bar of four beats. The
    // wording keeps the plural "Bars" even for one.
    EXPECT_EQ (panel.getDropZone().donorDescription, "1 Bars (16 Steps)");
    EXPECT_EQ (f.host.settingsWrites, 0) << "taking the settings over writes nothing back";
}

TEST (GroovePanel, ResetRestoresTheDefaultsAndKeepsTemplateAndEnabledState)
{
    PanelFixture f;
    // Each value differs from its default, so a field that the reset forgets keeps its old number
    // and fails the comparison below.
    f.host.settings.enabled = true;
    f.host.settings.swing = 40;
    f.host.settings.timing = 60;
    f.host.settings.velocity = 70;
    f.host.settings.random = 30;
    f.host.settings.quantize = 20;
    f.host.settings.base = 0;
    f.host.settings.seed = 99;
    f.host.settings.laneStrength.fill (10);
    f.host.settings.grooveTemplate = PanelFixture::lateTemplate();
    auto& panel = f.make();
    RecordedEvents events;

    panel.getResetButton().triggerClick();
    // triggerClick() only posts the click, so nothing has been written yet. The message loop has
    // to run until the host sees a write.
    widget_test::pumpUntil ([&] { return f.host.settingsWrites > 0; });

    const auto& s = f.host.settings;
    EXPECT_EQ (std::vector<int> ({ s.swing, s.timing, s.velocity, s.random, s.quantize, s.base }),
               std::vector<int> ({ 0, 100, 0, 0, 0, 1 }));
    EXPECT_EQ (s.seed, 0);
    EXPECT_EQ (s.laneStrength, GrooveSettings::allLanesAt (100));
    EXPECT_TRUE (s.enabled);
    EXPECT_EQ (s.grooveTemplate.lengthSteps, 16);
    EXPECT_TRUE (f.host.presetDirty);
    // The whole reset counts as one adjustment, however many fields it changes. Its event carries
    // the grid as a label, so base 1 reads "1/16".
    const auto adjust = events.named ("transform.groove.adjust");
    ASSERT_EQ (adjust.size(), 1u);
    EXPECT_EQ (RecordedEvents::value (adjust[0], "control"), "reset");
    EXPECT_EQ (RecordedEvents::value (adjust[0], "base"), "1/16");
}

TEST (GroovePanel, ARerollDrawsANewSeedAndMarksThePresetChanged)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    auto& panel = f.make();
    RecordedEvents events;

    panel.reroll();
    // The first seed is kept because the panel may not repeat it: the second draw is compared with
    // this one, not with the initial seed.
    const auto first = f.host.settings.seed;
    panel.reroll();
    EXPECT_NE (f.host.settings.seed, first);
    EXPECT_TRUE (f.host.presetDirty);
    ASSERT_EQ (events.named ("transform.groove.adjust").size(), 2u);
    EXPECT_EQ (RecordedEvents::value (events.named ("transform.groove.adjust")[1], "control"), "reroll");
}

TEST (GroovePanel, ABaseGridClickWhileDisabledEnablesTheGrooveAndAClickOnTheSelectedSegmentDoesNothing)
{
    PanelFixture f;
    auto& panel = f.make();
    RecordedEvents events;
    ASSERT_FALSE (panel.isGrooveEnabled());
    ASSERT_FALSE (panel.getKnob (swingKnob).interactive);

    const auto sixteenth = panel.getSegmentBounds()[1].getCentre();   // the grid already selected
    // The press lands on the segment that is already selected, so the grid value stays the same.
    // It still counts as an edit, because the groove was off and the press turns it on.
    panel.mouseDown (pressAt (panel, sixteenth));
    EXPECT_TRUE (panel.isGrooveEnabled());
    EXPECT_TRUE (f.host.settings.enabled) << "enabling by the grid is committed";
    EXPECT_TRUE (panel.getKnob (swingKnob).interactive);
    EXPECT_TRUE (panel.getRerollButton().isEnabled());
    // One press gives two events, and their order matters: the enabling comes first, then the grid
    // adjustment.
    ASSERT_EQ (events.events.size(), 2u);
    EXPECT_EQ (events.events[0].name, "transform.groove.enable");
    EXPECT_EQ (RecordedEvents::value (events.events[0], "enabled"), "1");
    EXPECT_EQ (events.events[1].name, "transform.groove.adjust");
    EXPECT_EQ (RecordedEvents::value (events.events[1], "control"), "base");

    // With the groove on, the same press has nothing left to change. The write count and the event
    // count must both stand still.
    const int writes = f.host.settingsWrites;
    panel.mouseDown (pressAt (panel, sixteenth));
    EXPECT_EQ (f.host.settingsWrites, writes);
    EXPECT_EQ (events.events.size(), 2u);

    panel.mouseDown (pressAt (panel, panel.getSegmentBounds()[3].getCentre()));   // "1/8T"
    // A segment's position is not its base value: the segment at index 3 commits base 2, labelled
    // "1/8T". Code that maps clicks to settings must not use the index directly.
    EXPECT_EQ (f.host.settings.base, 2);
    EXPECT_EQ (RecordedEvents::value (events.events.back(), "base"), "1/8T");
}

TEST (GroovePanel, KnobEditsCommitAtOnceAndTheReleaseRecordsOneAdjustment)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    auto& panel = f.make();
    RecordedEvents events;
    int changes = 0;
    panel.onGrooveChanged = [&] { ++changes; };

    auto& swing = panel.getKnob (swingKnob);
    // The fixed size makes the drag points independent of the page layout, with x = 38 on the
    // knob's vertical centre line.
    swing.setSize (76, 76);
    widget_test::MouseGesture drag { swing, { 38.0f, 60.0f } };
    drag.press();
    drag.dragTo ({ 38.0f, 45.0f });
    drag.dragTo ({ 38.0f, 30.0f });
    // The release is at the last drag point, so it adds no movement. The pointer has gone up 30
    // pixels in all, from y = 60 to y = 30, which leaves swing at 20.
    drag.releaseAt ({ 38.0f, 30.0f });

    EXPECT_EQ (f.host.settings.swing, 20);
    EXPECT_GE (changes, 2) << "each step of a drag is committed";
    EXPECT_TRUE (f.host.presetDirty);
    // Both drag steps reached the host, but only the release records an event, and that event
    // holds the final value.
    ASSERT_EQ (events.named ("transform.groove.adjust").size(), 1u);
    EXPECT_EQ (RecordedEvents::value (events.named ("transform.groove.adjust")[0], "swing"), "20");
}

TEST (GroovePanel, TimingAndVelocityNeedATemplate)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    auto& panel = f.make();
    EXPECT_TRUE (panel.getKnob (humanizeKnob).interactive);
    EXPECT_FALSE (panel.getKnob (timingKnob).interactive);
    EXPECT_FALSE (panel.getKnob (velocityKnob).interactive);

    f.host.settings.grooveTemplate = PanelFixture::lateTemplate();
    // The template was put into the host behind the panel's back. The sync makes the panel read it
    // again and unlock the timing knob.
    panel.syncFromProcessorAndRepaint();
    EXPECT_TRUE (panel.getKnob (timingKnob).interactive);

    panel.setGrooveEnabled (false);
    // Disabling wins over the template: the timing knob that was just unlocked goes dead with the
    // rest.
    for (int i = 0; i < grooveKnobCount; ++i)
        EXPECT_FALSE (panel.getKnob (i).interactive) << i;
    EXPECT_FALSE (panel.getResetButton().isEnabled());
}

TEST (GroovePanel, HumanizeShowsTheSeedLineAndLengthensThePage)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    auto& panel = f.make (420, 300);
    const int plainHeight = panel.getScrollContent().getHeight();
    EXPECT_TRUE (panel.getSeedBounds().isEmpty());

    // Setting the knob is enough: its change handler has to lay the page out again, since no sync
    // or resize follows before the bounds are read.
    panel.getKnob (humanizeKnob).setValue (5);
    EXPECT_FALSE (panel.getSeedBounds().isEmpty());
    EXPECT_EQ (panel.getSeedBounds().getX(), panel.getKnob (humanizeKnob).getX());
    EXPECT_EQ (panel.getScrollContent().getHeight(), plainHeight + 20);
}

TEST (GroovePanel, PaintsItsKnobsAndTheSeedLine)
{
    PanelFixture f;
    f.host.settings.enabled = true;
    // The random amount must be above zero, or the seed line would have empty bounds and there
    // would be no pixels to compare.
    f.host.settings.random = 20;
    f.host.settings.seed = 0x1234ABCD;
    auto& panel = f.make();
    auto& page = panel.getScrollContent();
    const auto swing = panel.getKnob (swingKnob).getBounds();
    const auto seed = panel.getSeedBounds();
    // The bounds are relative to the scrolled page, so the page is rendered and not the panel.
    // Each call renders afresh, which keeps earlier snapshots unchanged for comparison.
    const auto pixels = [&] (juce::Rectangle<int> r) { return widget_test::renderComponent (page).getClippedImage (r); };

    const auto swingAtZero = pixels (swing);
    const auto seedAbcd = pixels (seed);
    panel.getKnob (swingKnob).setValue (80);
    EXPECT_FALSE (widget_test::samePixels (swingAtZero, pixels (swing))) << "the value arc moves";
    // 0x1234ABCD and 0xABCD share the low half ABCD, so the line must look the same. The next
    // seed, 0x1234, equals the hidden high half and must look different.
    f.host.settings.seed = 0xABCD;
    panel.syncFromProcessor();
    EXPECT_TRUE (widget_test::samePixels (seedAbcd, pixels (seed))) << "only the low 16 bits are shown";
    f.host.settings.seed = 0x1234;
    panel.syncFromProcessor();
    EXPECT_FALSE (widget_test::samePixels (seedAbcd, pixels (seed)));
}

TEST (GroovePanel, TheTitleRowShowsThePresetNameAndItsChangedMark)
{
    struct Case
    {
        const char* name;
        bool dirty;
        const char* shown;
    };
    const Case cases[] = { { "", false, "" }, { "", true, "(unsaved) *" }, { "Tight", true, "Tight *" }, { "Tight", false, "Tight" } };
    PanelFixture f;
    auto& panel = f.make();
    for (const auto& c : cases)
    {
        // No sync follows the change, so presetDisplayText() has to ask the host for the name and
        // the dirty flag at the moment it is called.
        f.host.presetName = c.name;
        f.host.presetDirty = c.dirty;
        EXPECT_EQ (panel.presetDisplayText(), c.shown) << c.name << " " << c.dirty;
    }
}

TEST (GroovePanel, TheDisabledVeilCoversAllButTheToggleRowAndHelpAndNotTheOpenHelpCard)
{
    PanelFixture f;
    auto& panel = f.make (700, 600);
    const auto segment = panel.getSegmentBounds()[2].getCentre();
    const auto help = panel.getHelpButton().getBounds().getCentre();
    // A point near the bottom left corner, far from the toggle row, shows whether the veil reaches
    // the panel's edge.
    const juce::Point<int> corner (4, panel.getHeight() - 4);

    panel.setGrooveEnabled (true);
    const auto on = widget_test::renderComponent (panel);
    panel.setGrooveEnabled (false);
    const auto off = widget_test::renderComponent (panel);
    EXPECT_NE (widget_test::argb (on, segment.x, segment.y), widget_test::argb (off, segment.x, segment.y));
    EXPECT_EQ (widget_test::argb (on, help.x, help.y), widget_test::argb (off, help.x, help.y));
    EXPECT_NE (widget_test::argb (on, corner.x, corner.y), widget_test::argb (off, corner.x, corner.y));

    // With the help card open the veil is not drawn over it.
    panel.getHelpButton().triggerClick();
    // The click arrives through the message loop. The groove is off at this point, so the help
    // button must work while the other controls are disabled.
    widget_test::pumpUntil ([&] { return panel.getHelpOverlay().isVisible(); });
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpOverlay(), HelpPages::buildGrooveHelpPage()));
    const auto cardOff = widget_test::renderComponent (panel);
    panel.setGrooveEnabled (true);
    const auto cardOn = widget_test::renderComponent (panel);
    // The corner differed between on and off before. With the card open it must match, which shows
    // that no veil lies over the card.
    EXPECT_EQ (widget_test::argb (cardOff, corner.x, corner.y), widget_test::argb (cardOn, corner.x, corner.y));
}
} // namespace CorvaneGroovePanelTest
