/*
 * Exercises the zone that takes a donor file, and the painting of a groove's step lines, without a
 * real drag or window. A small harness gives the zone its two knobs and collects its callbacks.
 * The tests call the drag and mouse handlers directly and look at the recorded drops, the fold
 * state and the layout. The overlay is painted into an image, where single pixels show the place
 * and hue of the lines.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "ui/groove/donors/GrooveDropZone.h"
#include "ui/groove/donors/GrooveProfileOverlay.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace GrooveDropZoneTest
{
struct Zone
{
    GrooveDropZone zone;
    RotaryValueKnob timing, velocity;
    std::vector<std::pair<juce::String, juce::int64>> drops;
    int toggles = 0;

    Zone()
    {
        timing.setValue (100);
        velocity.setValue (80);
        zone.timingKnob = &timing;
        zone.velocityKnob = &velocity;
        // The zone gets the knobs as pointers and only places them, so they must be made its
        // children here.
        zone.addAndMakeVisible (timing);
        zone.addAndMakeVisible (velocity);
        zone.onFilesDropped = [this] (const juce::String& p, juce::int64 id) { drops.emplace_back (p, id); };
        zone.onCollapseToggled = [this] { ++toggles; };
        // The size comes last, so that the layout it triggers already finds both knobs.
        zone.setSize (400, 116);
    }

    void withDonor()
    {
        zone.donorName = "X";
        // The bytes c2 b7 are a middle dot in UTF-8. The explicit pointer type is needed because a
        // plain char string is taken as ASCII.
        zone.donorDescription = juce::String (juce::CharPointer_UTF8 ("mid \xc2\xb7 2 Bars (32 Steps)"));
        // The donor fields are plain data and trigger nothing when set. The layout has to be run
        // by hand before the clear button and the knobs follow.
        zone.resized();
    }

    juce::DragAndDropTarget::SourceDetails drag (const juce::var& description)
    {
        return { description, nullptr, {} };
    }
};

juce::var libraryDrag (const juce::StringArray& paths, const juce::Array<juce::var>& ids, bool withIds = true)
{
    // The object is reference counted, and the var returned at the end takes it over, so nothing
    // here deletes it.
    auto* object = new juce::DynamicObject();
    juce::Array<juce::var> pathArray;
    for (const auto& p : paths)
        pathArray.add (p);
    object->setProperty ("paths", pathArray);
    // Leaving the property out is a separate case from passing an empty array, so a drag without
    // any ids can be built.
    if (withIds)
        object->setProperty ("dbIds", ids);
    return juce::var (object);
}

TEST (GrooveDropZone, OnlyTheFirstFileOfADragDecides)
{
    Zone z;
    // The second file would be acceptable, but the first one decides and the drag is refused.
    EXPECT_FALSE (z.zone.isInterestedInFileDrag ({ "/a/kick.wav", "/a/b.mid" }));
    EXPECT_TRUE (z.zone.isInterestedInFileDrag ({ "/a/B.MID" }));
    EXPECT_TRUE (z.zone.isInterestedInFileDrag ({ "/a/swing.agr", "/a/x.wav" }));
    EXPECT_FALSE (z.zone.isInterestedInFileDrag ({}));

    z.zone.filesDropped ({ "/a/B.MID", "/a/c.mid" }, 0, 0);
    ASSERT_EQ (z.drops.size(), 1u);
    // A file dropped from outside has no library id, which is reported as -1.
    EXPECT_EQ (z.drops[0], std::make_pair (juce::String ("/a/B.MID"), (juce::int64) -1));
}

TEST (GrooveDropZone, ALibraryDragCarriesItsFirstPathAndId)
{
    Zone z;
    EXPECT_TRUE (z.zone.isInterestedInDragSource (z.drag (libraryDrag ({ "/lib/a.mid" }, { 12 }))));
    EXPECT_FALSE (z.zone.isInterestedInDragSource (z.drag (libraryDrag ({}, { 12 }))));
    EXPECT_FALSE (z.zone.isInterestedInDragSource (z.drag ("a text")));

    // Four drops give three callbacks, since the last has no path. An absent id list becomes -1,
    // while text that is no number converts to 0. The .wav file is passed on too, so itemDropped()
    // leaves the file type to its receiver.
    z.zone.itemDropped (z.drag (libraryDrag ({ "/lib/a.mid", "/lib/b.mid" }, { 12, 13 })));
    z.zone.itemDropped (z.drag (libraryDrag ({ "/lib/c.wav" }, {}, false)));
    z.zone.itemDropped (z.drag (libraryDrag ({ "/lib/d.mid" }, { "no number" })));
    z.zone.itemDropped (z.drag (libraryDrag ({}, {}, false)));
    ASSERT_EQ (z.drops.size(), 3u);
    EXPECT_EQ (z.drops[0], std::make_pair (juce::String ("/lib/a.mid"), (juce::int64) 12));
    EXPECT_EQ (z.drops[1], std::make_pair (juce::String ("/lib/c.wav"), (juce::int64) -1));
    EXPECT_EQ (z.drops[2], std::make_pair (juce::String ("/lib/d.mid"), (juce::int64) 0));
}

TEST (GrooveDropZone, WithADonorTheHeaderFoldsTheZoneButItsButtonsDoNot)
{
    Zone z;
    z.zone.mouseDown (widget_test::mouseAt (z.zone, { 30.0f, 20.0f }));
    EXPECT_FALSE (z.zone.collapsed) << "no donor: the header does nothing";

    z.withDonor();
    EXPECT_TRUE (z.zone.clearButton.isVisible());
    // The press goes to the zone itself at the button's centre, so the zone must exclude that area
    // from its folding header.
    z.zone.mouseDown (widget_test::mouseAt (z.zone, z.zone.browseButton.getBounds().getCentre().toFloat()));
    EXPECT_FALSE (z.zone.collapsed);

    z.zone.mouseDown (widget_test::mouseAt (z.zone, { 30.0f, 20.0f }));
    EXPECT_TRUE (z.zone.collapsed);
    // One toggle in all: the presses without a donor and over the button must not have called
    // back.
    EXPECT_EQ (z.toggles, 1);
    EXPECT_FALSE (z.zone.profileStrip.isVisible());
    EXPECT_TRUE (z.timing.getBounds().isEmpty());
    // Folding hides the knobs, so their values move into the info text. Unfolded, the text is the
    // bare description again.
    EXPECT_EQ (z.zone.infoText(),
               juce::String (juce::CharPointer_UTF8 ("mid \xc2\xb7 2 Bars (32 Steps) \xc2\xb7 Timing 100% \xc2\xb7 Vel 80%")));
    EXPECT_TRUE (z.zone.badgeBounds().isEmpty());

    z.zone.mouseDown (widget_test::mouseAt (z.zone, { 30.0f, 20.0f }));
    EXPECT_FALSE (z.zone.collapsed);
    EXPECT_EQ (z.zone.infoText(), z.zone.donorDescription);
    EXPECT_FALSE (z.zone.badgeBounds().isEmpty());
    EXPECT_EQ (z.timing.getWidth(), 76);
    // The velocity knob ends 12 pixels before the right edge, at x = 388 in the 400 wide zone.
    EXPECT_EQ (z.velocity.getRight(), 400 - 12);
}

TEST (GrooveDropZone, ANarrowZoneShowsNoBadge)
{
    Zone z;
    z.withDonor();
    // The width builds on the button's measured width, so the case stays narrow whatever the font.
    // The height is unchanged, so only the width can remove the badge.
    z.zone.setSize (z.zone.browseButtonWidth() + 32 + 12 + 30, 116);
    EXPECT_TRUE (z.zone.badgeBounds().isEmpty());
}

TEST (GrooveProfileOverlay, DrawsOneLinePerStepWhereTheTimingMovesIt)
{
    GrooveTemplate even;
    even.base = 1;
    even.lengthSteps = 16;
    even.steps.assign (16, { 0.0, 1.0f });
    // Four beats over 320 pixels make 80 pixels a beat and 20 for each of the 16 steps, starting
    // at x = 10.
    const juce::Rectangle<int> area (10, 0, 320, 20);
    const auto image = widget_test::render (340, 20, [&] (juce::Graphics& g) { paintGrooveProfile (g, area, 4.0, even, 100); });
    // Faint lines (alpha 0x2e) on a transparent image: probe where they are and their hue.
    const auto isLine = [] (juce::Colour c) { return c.getAlpha() > 0x20 && c.getAlpha() < 0x40; };
    // Counts columns along one row, so a total of 16 also means that each line is a single pixel
    // wide.
    int lines = 0;
    for (int x = 0; x < 340; ++x)
        lines += isLine (image.getPixelAt (x, 10)) ? 1 : 0;
    EXPECT_EQ (lines, 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto c = image.getPixelAt (10 + i * 20, 10);
        EXPECT_TRUE (isLine (c) && std::abs (c.getRed() - c.getBlue()) < 8) << "grey on the grid: " << i;
    }

    // Late steps are orange, and with amount 0 every line is grey and on the grid.
    auto late = groove_test::PanelFixture::lateTemplate();
    const auto shifted = widget_test::render (340, 20, [&] (juce::Graphics& g) { paintGrooveProfile (g, area, 4.0, late, 100); });
    // Step 1 belongs at x = 30. Its 30 ticks are a quarter of the 120 in a 1/16 step, so they
    // shift it by 5 of 20 pixels, to x = 35.
    const auto orange = shifted.getPixelAt (10 + 20 + 5, 10);
    EXPECT_TRUE (isLine (orange) && orange.getRed() > orange.getBlue() + 60);
    // The grid position must be empty, which shows that the line was moved and not drawn twice.
    EXPECT_TRUE (shifted.getPixelAt (10 + 20, 10).isTransparent());
    const auto none = widget_test::render (340, 20, [&] (juce::Graphics& g) { paintGrooveProfile (g, area, 4.0, late, 0); });
    EXPECT_TRUE (widget_test::samePixels (none, image));

    // A step moved before the start is not drawn.
    late.steps[0].offset = -10.0;
    // Ten ticks early would put step 0 nearly two pixels left of the area, so it is left out and
    // not clamped to the edge.
    const auto early = widget_test::render (340, 20, [&] (juce::Graphics& g) { paintGrooveProfile (g, area, 4.0, late, 100); });
    EXPECT_TRUE (early.getPixelAt (10, 10).isTransparent());
    EXPECT_TRUE (widget_test::render (340, 20, [&] (juce::Graphics& g) { paintGrooveProfile (g, area, 0.0, late, 100); })
                     .getPixelAt (30, 10)
                     .isTransparent());
}
} // namespace GrooveDropZoneTest
