// The smart-collection editor's small components painted headless, and what
// their clicks report.

#include "ui/folders/collections/editor/SmartCollectionEditorWidgets.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModel.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own fixture object, so JUCE's GUI side is started before the test body builds
// a component and is shut down only after the body's locals are gone.
struct SmartCollectionEditorWidgets : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

// Calls the component's mouseDown directly, with a point in its own coordinates. JUCE's event
// dispatch is bypassed, so nothing filters out presses on a disabled component: its own handler
// has to do that. No mouseUp follows, so this suits only components that act on the press.
void press (juce::Component& c, int x, int y)
{
    c.mouseDown (widget_test::mouseAt (c, { (float) x, (float) y }));
}
} // namespace

TEST_F (SmartCollectionEditorWidgets, TwoPartSwitchesReportThePressedPartUnlessDisabled)
{
    TermMatchingContainer matching;
    SearchInFilePathContainer inPath;
    juce::Array<bool> reported;
    // The casts give the braced list one element type, so both switches can share the same setup.
    for (auto* s : { (TermMatchingContainer*) &matching, (TermMatchingContainer*) &inPath })
    {
        s->setSize (120, 26);
        s->onChange = [&] (bool v) { reported.add (v); };
    }
    press (matching, 70, 10); // "AND"
    // The switch is 120 wide, so x = 59 falls between the two parts. This press must add nothing
    // to `reported`, which is why three presses leave two entries.
    press (matching, 59, 10); // the gap between the parts
    press (inPath, 80, 10);   // "On"
    EXPECT_TRUE (matching.useAnd);
    EXPECT_TRUE (inPath.on);
    // The file-path switch keeps its state in `on`; the inherited `useAnd` must stay untouched by
    // its presses.
    EXPECT_FALSE (inPath.useAnd);
    EXPECT_EQ (reported, juce::Array<bool> ({ true, true }));

    matching.setEnabled (false);
    // x = 5 lies in the left part and would turn `useAnd` off, so the value staying true shows the
    // press was ignored.
    press (matching, 5, 10);
    EXPECT_TRUE (matching.useAnd);

    // Selected part of an active switch is orange, of a disabled one faint orange.
    inPath.on = false;
    const auto active = widget_test::renderComponent (inPath);
    // With `on` false the left part is the selected one: x = 29 samples the left part and x = 91
    // the right, both at row 2 near the top edge.
    EXPECT_EQ (widget_test::argb (active, 29, 2), 0xffff8c00u);
    EXPECT_EQ (widget_test::argb (active, 91, 2), 0xff444444u);
    inPath.setEnabled (false);
    const auto disabled = widget_test::renderComponent (inPath);
    EXPECT_EQ (widget_test::argb (disabled, 91, 2), 0xff333333u);
    EXPECT_NE (widget_test::argb (disabled, 29, 2), 0xffff8c00u);
}

TEST_F (SmartCollectionEditorWidgets, AiSwitchAndTypeGridIgnoreTheMouseWhileLocked)
{
    AIModeSegment segment;
    segment.setSize (400, 26);
    juce::Array<bool> modes;
    segment.onChange = [&] (bool v) { modes.add (v); };
    press (segment, 300, 10);
    press (segment, 100, 10);
    segment.locked = true;
    // The right part is pressed again because the switch now stands at false: an accepted press
    // would show both in `modes` and in `matchTypes`.
    press (segment, 300, 10);
    EXPECT_EQ (modes, juce::Array<bool> ({ true, false }));
    EXPECT_FALSE (segment.matchTypes);

    juce::StringArray selected { "pad" };
    AITypesContainer grid;
    // Seven chips at 248 wide make four columns with a pitch of 62 and so two rows. A press at
    // (70, 40) is column 1 of row 1, index 1 * 4 + 1 = 5; (240, 40) would be index 7, one past the
    // last chip.
    grid.setSize (248, AITypesContainer::heightFor (7));
    EXPECT_EQ (grid.getHeight(), 56);
    grid.selectedTypes = &selected;
    bool locked = false;
    grid.isLocked = [&] { return locked; };
    juce::Array<int> toggled;
    grid.onToggle = [&] (int i) { toggled.add (i); };
    press (grid, 10, 10);  // bass
    press (grid, 70, 40);  // melody, second row
    press (grid, 240, 40); // no eighth chip
    press (grid, 60, 10);  // between chips
    // The grid asks `isLocked` when it needs the answer, so changing the captured variable is
    // enough to lock it.
    locked = true;
    press (grid, 10, 10);
    EXPECT_EQ (toggled, juce::Array<int> ({ 0, 5 }));

    // "pad" (index 3) is drawn selected: locked grid keeps full orange.
    const auto image = widget_test::renderComponent (grid);
    EXPECT_EQ (widget_test::argb (image, 3 * 62 + 29, 2), 0xffff8c00u);
    // The toggles above only reported indices. The test's callback leaves `selected` alone, so the
    // first chip is still drawn unselected.
    EXPECT_EQ (widget_test::argb (image, 29, 2), 0xff333333u);
}

TEST_F (SmartCollectionEditorWidgets, TypesShowTheirFileTypeNames)
{
    juce::StringArray labels;
    for (const auto& t : SmartCollectionEditorModel::builtInCollectionTypes())
        labels.add (aiTypeLabel (t));
    EXPECT_EQ (labels, juce::StringArray ({ "Bass", "Chord", "Drums", "Pad", "Melody", "Plucks", "Arp" }));
    // A type without a label of its own comes back unchanged.
    EXPECT_EQ (aiTypeLabel ("ambient"), "ambient");
}

TEST_F (SmartCollectionEditorWidgets, TermCardWidthFillAndRemove)
{
    int removed = 0;
    SearchTermCard shortCard ("a", [&] { ++removed; });
    SearchTermCard longCard (juce::String::repeatedString ("W", 60), [] {});
    // One letter gives the narrow end of the width range and sixty wide letters the broad end.
    EXPECT_EQ (shortCard.getIdealWidth(), 70);
    EXPECT_EQ (longCard.getIdealWidth(), 260);
    EXPECT_EQ (shortCard.getRemoveButton().getTooltip(), "Remove 'a'");

    shortCard.setSize (100, 30);
    // In a 100 by 30 card the 22-pixel button ends at x = 94, leaving 6 pixels at the right and 4
    // above and below.
    EXPECT_EQ (shortCard.getRemoveButton().getBounds(), juce::Rectangle<int> (72, 4, 22, 22));
    const auto enabled = widget_test::renderComponent (shortCard);
    EXPECT_EQ (widget_test::argb (enabled, 50, 2), 0xff414141u);
    shortCard.setEnabled (false);
    const auto disabled = widget_test::renderComponent (shortCard);
    EXPECT_EQ (widget_test::argb (disabled, 50, 2), 0xff353535u);
    EXPECT_EQ (shortCard.getLabel().findColour (juce::Label::textColourId).getAlpha(), 0x66);

    // A disabled JUCE button does not click, so the card must be enabled again before the cross is
    // tried.
    shortCard.setEnabled (true);
    auto& cross = static_cast<juce::Component&> (shortCard.getRemoveButton());
    // The click needs both halves, press and release. The handlers are called through Component,
    // where they are public.
    cross.mouseDown (widget_test::mouseAt (cross, { 10.0f, 10.0f }));
    cross.mouseUp (widget_test::mouseAt (cross, { 10.0f, 10.0f }));
    EXPECT_EQ (removed, 1);
}

TEST_F (SmartCollectionEditorWidgets, SwatchReportsItsColourAndRingsWhenSelected)
{
    juce::uint32 clicked = 0;
    SmartCollectionColorSwatch swatch (0xff42a5f5, [&] (juce::uint32 c) { clicked = c; });
    swatch.setSize (18, 18);
    press (swatch, 9, 9);
    EXPECT_EQ (clicked, 0xff42a5f5u);
    const auto plain = widget_test::renderComponent (swatch);
    EXPECT_EQ (widget_test::argb (plain, 9, 9), 0xff42a5f5u);
    swatch.setSelected (true);
    const auto marked = widget_test::renderComponent (swatch);
    EXPECT_FALSE (widget_test::samePixels (plain, marked));
    // The white ring runs through row 1, where the plain disc leaves nothing.
    EXPECT_EQ (plain.getPixelAt (9, 1).getAlpha(), 0);
    const auto ring = marked.getPixelAt (9, 1);
    // The smallest of the three channels must be bright, which only a whitish pixel meets; the
    // bound below 0xff leaves room for smoothed edges.
    EXPECT_GE (juce::jmin (ring.getRed(), ring.getGreen(), ring.getBlue()), 0xb0) << ring.toString();
}
