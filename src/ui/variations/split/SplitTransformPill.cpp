/*
 * Draws one capsule cut into clickable segments and reports clicks through callbacks. Segment 0 is
 * the apply switch, which the pill flips itself; segments 1 to 3 only mirror states handed in by
 * setTransformStates, and their index doubles as the Transform value. Painting and hit testing
 * share the same width arithmetic, so a click lands on the segment drawn under it.
 */
#include "ui/variations/split/SplitTransformPill.h"

#include "ui/widgets/painters/PanelPainters.h"

namespace
{
constexpr float labelHeight = 11.0f;
const juce::Colour pillOrange { 0xffff8c00 };

// Measures with the font paint sets; if the two differ, labels no longer fit their segments.
int labelWidth (const juce::String& text)
{
    return (int) makeUiFont (labelHeight, juce::Font::plain).getStringWidthFloat (text);
}
} // namespace

SplitTransformPill::SplitTransformPill()
{
    segments[0].label = TRANS ("Apply transforms");
    segments[1].label = TRANS ("Key");
    segments[2].label = TRANS ("Groove");
    segments[3].label = TRANS ("Chord Fit");
}

void SplitTransformPill::setTransformStates (const juce::String& keyTarget, bool keyShiftOn, bool grooveOn,
                                             bool chordFitOn, bool warning)
{
    // The target becomes part of the label, so a new key changes the pill's natural width: "Am"
    // gives "Key Am".
    const auto keyLabel = keyTarget.isEmpty() ? TRANS ("Key") : TRANS ("Key") + " " + keyTarget;
    // Unchanged states stop here, so repeated refreshes cost no layout pass or repaint.
    if (keyLabel == segments[1].label && keyShiftOn == segments[1].on && grooveOn == segments[2].on
        && chordFitOn == segments[3].on && warning == noKeyWarning)
        return;

    segments[1].label = keyLabel;
    segments[1].on = keyShiftOn;
    segments[2].on = grooveOn;
    segments[3].on = chordFitOn;
    noKeyWarning = warning;
    // Called after the fields are stored, because a layout pass that measures the pill must see
    // the new label.
    if (onLayoutChanged)
        onLayoutChanged();
    repaint();
}

// Each segment takes its label plus 16 pixels. Labels of 80, 20, 40 and 50 pixels give 190 + 64 =
// 254 in the long form and 96 in the short one, which holds segment 0 alone.
int measureChipRowWidth (const SplitTransformPill& pill, bool all)
{
    int width = 0;
    for (int i = 0; i < (all ? 4 : 1); ++i)
        width += labelWidth (pill.getSegmentLabel (i)) + 16;
    return width;
}

// Takes the form as an argument, so a layout can measure either one before choosing with
// setExpanded.
int SplitTransformPill::getNaturalWidth (bool expandedForm) const
{
    return measureChipRowWidth (*this, expandedForm);
}

void SplitTransformPill::setExpanded (bool shouldExpand)
{
    if (expanded == shouldExpand)
        return;
    expanded = shouldExpand;
    repaint();
}

// Does not call onApplyChanged, unlike a click on segment 0; the caller has to render the parts
// again itself.
void SplitTransformPill::setApplyOn (bool on)
{
    if (applyOn == on)
        return;
    applyOn = on;
    repaint();
}

int SplitTransformPill::extraPerSegment() const
{
    // Shares out the width beyond the natural one in whole pixels. At 263 pixels against a natural
    // 254, four segments get 9 / 4 = 2 each and one pixel stays over at the right end. A pill
    // narrower than its natural width gets 0, never a negative share.
    return juce::jmax (0, getWidth() - getNaturalWidth (expanded)) / numShown();
}

int SplitTransformPill::segmentWidth (int index, int extra) const
{
    return labelWidth (segments[(size_t) index].label) + extra + 16;
}

int SplitTransformPill::segmentAt (int x) const
{
    const auto extra = extraPerSegment();
    int right = 0;
    for (int i = 0; i < numShown(); ++i)
    {
        right += segmentWidth (i, extra);
        // Strict, so a border pixel belongs to the segment on its right: with a first segment 50
        // wide, x = 49 gives 0 and x = 50 gives 1. Leftover pixels at the right end give -1.
        if (right > x)
            return i;
    }
    return -1;
}

juce::String SplitTransformPill::getTooltipForSegment (int index) const
{
    switch (index)
    {
        case 1:
        {
            auto text = TRANS ("Click to switch Key Shift on or off everywhere.");
            if (noKeyWarning)
                text << " " << TRANS ("This file has no detected key, so Key Shift cannot change it.");
            return text;
        }
        case 2: return TRANS ("Click to switch Groove on or off everywhere.");
        case 3: return TRANS ("Click to switch Chord Fit on or off everywhere.");
        // Also serves -1, when the mouse is over no segment.
        default:
            return TRANS ("When on, split parts play with Key Shift, Groove and Chord Fit.") + " "
                 + TRANS ("Drum parts keep their pitch.");
    }
}

juce::String SplitTransformPill::getTooltip()
{
    return getTooltipForSegment (segmentAt (getMouseXYRelative().x));
}

void SplitTransformPill::setHovered (int index)
{
    // Mouse moves arrive constantly; only a change of segment repaints.
    if (index == hoveredSegment)
        return;
    hoveredSegment = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SplitTransformPill::mouseMove (const juce::MouseEvent& e) { setHovered (segmentAt (e.x)); }
void SplitTransformPill::mouseExit (const juce::MouseEvent&) { setHovered (-1); }

void SplitTransformPill::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    const auto index = segmentAt (e.x);
    if (index < 0)
        return;
    if (index == 0)
    {
        // Flipped before the callback, so a listener that asks isApplyOn gets the new value.
        applyOn = ! applyOn;
        repaint();
        if (onApplyChanged)
            onApplyChanged (applyOn);
        return;
    }
    // The segment's own state stays as it is here; it changes when the listener passes new states
    // to setTransformStates.
    if (onTransformClicked)
        onTransformClicked (static_cast<Transform> (index));
}

void SplitTransformPill::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    juce::Path capsule;
    // The half pixel inset keeps the one pixel outline, centred on this path, inside the
    // component.
    capsule.addRoundedRectangle (0.5f, 0.5f, (float) getWidth() - 1.0f, h - 1.0f, (h - 1.0f) / 2.0f);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (capsule);

    {
        // Clips the square segment fills to the round ends. The scope closes before the outline is
        // stroked, or the clip would cut off the stroke's outer half.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (capsule);
        g.setFont (makeUiFont (labelHeight, juce::Font::plain));
        const auto extra = extraPerSegment();
        int x = 0;
        for (int i = 0; i < numShown(); ++i)
        {
            const auto w = segmentWidth (i, extra);
            const juce::Rectangle<int> r (x, 0, w, getHeight());
            const auto& segment = segments[(size_t) i];
            // A transform lights up only while apply is on too. Groove on with apply off is
            // pending: faded orange text without a fill, showing that it is switched on but does
            // not reach the parts.
            const bool lit = i == 0 ? applyOn : applyOn && segment.on;
            const bool pending = i > 0 && segment.on && ! applyOn;
            juce::Colour text;
            if (lit)
            {
                g.setColour (pillOrange.withAlpha (i == 0 ? 0.20f : 0.16f));
                g.fillRect (r);
                text = pillOrange;
            }
            else
            {
                if (i == hoveredSegment)
                {
                    g.setColour (juce::Colour (0x0fe8e8e8));
                    g.fillRect (r);
                }
                text = pending ? juce::Colour (0x73ff8c00)
                               : (i == 0 || applyOn) ? juce::Colour (0xff8a8a8a) : juce::Colour (0xff565656);
            }
            g.setColour (text);
            g.drawText (segment.label, r, juce::Justification::centred, false);
            if (i > 0)
            {
                g.setColour (juce::Colour (0xff3a3a3a));
                g.fillRect (x, 0, 1, getHeight());
            }
            x += w;
        }
    }

    g.setColour (juce::Colour (0xff3a3a3a));
    g.strokePath (capsule, juce::PathStrokeType (1.0f));
}
