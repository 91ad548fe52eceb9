/*
 * Keeps four on/off states in invisible toggles and paints the chips itself from the layout's
 * rectangles. A chip is addressed by its index, which toggleOf, the label and tool tables, the
 * icons and the callback list in toggle must all read in the same order. setStates writes states
 * coming from outside, while toggle flips one and reports it through ctx.callbacks. The key shift
 * badge has its own two fields and does not depend on the chip being on.
 */
#include "ui/inspector/panel/InspectorTransformChips.h"

#include "ui/inspector/panel/InspectorStyle.h"
#include "ui/inspector/strips/DrawerTools.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TransformChip.h"

#include <functional>

namespace inspector_transform_chips
{
// Indexed by chip, so a reordering here has to be repeated in tools, makeIconPath, toggleOf and
// the callbacks in toggle.
constexpr const char* labels[InspectorTransformChips::numChips] { "KeyShift", "ChordFit", "Groove", "DrumMap" };
// The drawer tool each chip stands for.
constexpr int tools[InspectorTransformChips::numChips] { 3, 4, 6, 5 };
} // namespace inspector_transform_chips

InspectorTransformChips::InspectorTransformChips (InspectorContext& context)
    : ctx (context),
      drumMapToggle ("DrumMap", PillToggle::labelledSwitch),
      grooveToggle ("Groove", PillToggle::labelledSwitch),
      chordFitToggle ("Chord Fit", PillToggle::labelledSwitch),
      keyShiftToggle ("Key Shift", PillToggle::labelledSwitch)
{
    for (auto* t : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
    {
        t->setLabel (TRANS (t->getName()));
        // addChildComponent adds the toggle without making it visible.
        ctx.panel.addChildComponent (*t);
    }
}

const char* InspectorTransformChips::getLabel (int chip)
{
    // Clamped, so -1 gives the first label and 9 the last.
    return inspector_transform_chips::labels[juce::jlimit (0, numChips - 1, chip)];
}

juce::Path InspectorTransformChips::makeIconPath (int chip, juce::Rectangle<float> b)
{
    switch (chip)
    {
        case 0: return makeCornerArrowIconPath (b);
        case 1: return makeLinkIconPath (b);
        case 2: return makeGrooveWaveIconPath (b);
        case 3: return makeDrumMapIconPath (b);
        default: return {};
    }
}

PillToggle& InspectorTransformChips::toggleOf (int chip)
{
    switch (chip)
    {
        case 0: return keyShiftToggle;
        case 1: return chordFitToggle;
        case 2: return grooveToggle;
        // An index out of range also lands here, which is why isOn and toggle test the range
        // before they call this.
        default: return drumMapToggle;
    }
}

const PillToggle& InspectorTransformChips::toggleOf (int chip) const
{
    // Both overloads share one switch this way. The call only picks a member and changes nothing.
    return const_cast<InspectorTransformChips*> (this)->toggleOf (chip);
}

bool InspectorTransformChips::isOn (int chip) const { return chip >= 0 && chip < numChips && toggleOf (chip).getToggleState(); }

bool InspectorTransformChips::isAnyOn() const
{
    for (int i = 0; i < numChips; ++i)
        if (isOn (i))
            return true;
    return false;
}

void InspectorTransformChips::setStates (bool keyShift, bool chordFit, bool groove, bool drumMap)
{
    keyShiftToggle.setOn (keyShift, false);
    chordFitToggle.setOn (chordFit, false);
    grooveToggle.setOn (groove, false);
    drumMapToggle.setOn (drumMap, false);
}

void InspectorTransformChips::setKeyShiftTarget (bool active, const juce::String& targetKey)
{
    keyShiftActive = active;
    keyShiftTargetKey = targetKey;
    ctx.panel.repaint();
}

void InspectorTransformChips::toggle (int chip)
{
    if (chip < 0 || chip >= numChips)
        return;
    auto& t = toggleOf (chip);
    const bool on = ! t.getToggleState();
    // The state is stored before the callback runs, so a callback that asks isOn or isAnyOn sees
    // the new one.
    t.setOn (on, false);
    auto& cb = ctx.callbacks;
    // Pointers avoid copying the four functions. The order must match the chip indices.
    const std::function<void (bool)>* callbacks[numChips] { &cb.onKeyShiftToggled, &cb.onChordFitToggled, &cb.onGrooveToggled,
                                                            &cb.onDrumMapToggled };
    // With no callback set, the chip still flips and repaints.
    if (*callbacks[chip])
        (*callbacks[chip]) (on);
    ctx.panel.repaint();
}

juce::String InspectorTransformChips::getTooltip (int chip) const
{
    chip = juce::jlimit (0, numChips - 1, chip);
    const int tool = inspector_transform_chips::tools[chip];
    juce::String tip;
    // An active shift to "Am" makes the first line "Key Shift: Am" in place of the tool's name.
    // The key is put in after translation, so a translated text must keep the %KEY% marker.
    if (chip == 0 && keyShiftActive && keyShiftTargetKey.isNotEmpty())
        tip = TRANS ("Key Shift: %KEY%").replace ("%KEY%", keyShiftTargetKey);
    else
        tip = TRANS (DrawerTools::getName (tool));
    const auto description = DrawerTools::getDescription (tool);
    if (description.isNotEmpty())
        tip << "\n" << description;
    return tip;
}

void InspectorTransformChips::hideToggles()
{
    for (auto* t : { &drumMapToggle, &grooveToggle, &chordFitToggle, &keyShiftToggle })
    {
        t->setVisible (false);
        // Empty bounds as well as invisible, so a toggle takes up no area in the panel.
        t->setBounds ({});
    }
}

void InspectorTransformChips::paintFull (juce::Graphics& g, const InspectorLayout& l, int hoverChip) const
{
    using namespace InspectorStyle;
    for (int i = 0; i < numChips; ++i)
    {
        // An empty rectangle means the layout gave this chip no place.
        const auto r = l.chips[(size_t) i];
        if (r.isEmpty())
            continue;
        const bool on = isOn (i), hovered = hoverChip == i;
        // The wide form shows the text label. The compact form below draws its own button with an
        // icon.
        if (! l.compactChips)
        {
            drawChipButton (g, r, getLabel (i), on, hovered, false, 11.0f, false);
            continue;
        }
        auto top = on ? juce::Colour (0xffff8c00) : juce::Colour (0xff262626);
        auto bottom = on ? juce::Colour (0xffffa12e) : juce::Colour (0xff2c2c2c);
        if (hovered)
        {
            top = on ? juce::Colour (0xffff9b23) : juce::Colour (0xff404040);
            bottom = on ? juce::Colour (0xffffad4a) : juce::Colour (0xff4c4c4c);
        }
        const auto rf = r.toFloat();
        // Both points share the same x, so the colour changes only from top to bottom.
        g.setGradientFill (juce::ColourGradient (top, rf.getX(), rf.getY(), bottom, rf.getX(), rf.getBottom(), false));
        g.fillRoundedRectangle (rf, 3.0f);
        g.setColour (juce::Colour (on ? 0xffa85c00 : 0xff1c1c1c));
        // Half a pixel inwards keeps the one-pixel outline within the chip.
        g.drawRoundedRectangle (rf.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (juce::Colour (on ? 0xff241200 : 0xff8a8a8a));
        g.strokePath (makeIconPath (i, juce::Rectangle<float> (13.0f, 13.0f).withCentre (rf.getCentre())), juce::PathStrokeType (1.35f));
    }

    // Drawn after the loop so the badge lies over the chips.
    if (keyShiftActive && keyShiftTargetKey.isNotEmpty() && ! l.chips[0].isEmpty())
    {
        const int w = getChipWidth (keyShiftTargetKey);
        // Centred on the first chip but never left of the bar. With the chip's centre at 30, a
        // width of 50 and the bar at 10, 30 - 25 = 5 becomes 10.
        const int x = std::max (l.bar.getX(), l.chips[0].getCentreX() - w / 2);
        // Starts 11 px above the chip and is 18 px high, so it covers the chip's top 7 px.
        const juce::Rectangle<int> badge (x, l.chips[0].getY() - 11, w, 18);
        g.setColour (fieldBackground);
        g.fillRoundedRectangle (badge.toFloat(), 4.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (badge.toFloat().reduced (0.5f), 4.0f, 1.0f);
        g.setFont (bold (11.0f));
        g.drawText (keyShiftTargetKey, badge, juce::Justification::centred, true);
    }
}

void InspectorTransformChips::paintCollapsed (juce::Graphics& g, const CollapsedLayout& l, int hoverChip) const
{
    // The collapsed strip has text labels only, with no icons and no key badge.
    for (int i = 0; i < numChips; ++i)
        if (! l.chips[(size_t) i].isEmpty())
            drawChipButton (g, l.chips[(size_t) i], getLabel (i), isOn (i), hoverChip == i, false, 11.0f, false);
}
