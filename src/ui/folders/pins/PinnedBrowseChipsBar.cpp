/*
 * Lays out, draws and handles the mouse for wrapping rows of chips. setItems stores the two
 * groups, and paint runs layoutChips and keeps the areas in hitAreas, which hovering, clicks and
 * tooltips then search, so they answer for the last painted picture. hoverIndex holds a chip's
 * index within its group, -1 for nothing or -2 for the pin button, and hoverPinned tells the
 * group. A 16 ms timer moves the animations and stops itself when they are done.
 */
#include "ui/folders/pins/PinnedBrowseChipsBar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int popDurationMs = 240;
// Longer than popDurationMs on purpose: a start time must outlive the 240 ms animation, so that
// the chip reaches its full size before the entry is dropped.
constexpr juce::uint32 popForgetMs = 260;

juce::Font chipFont() { return juce::Font (11.0f, juce::Font::plain); }

juce::Colour withAlpha (juce::uint32 argb, float alpha)
{
    return juce::Colour (argb).withAlpha (alpha);
}

// Used for both measuring and drawing, so a chip's width fits the text that is really shown.
juce::String chipText (const PinnedBrowseChipsBar::Chip& chip)
{
    return chip.missing ? TRANS ("Missing") : chip.label;
}
} // namespace

PinnedBrowseChipsBar::PinnedBrowseChipsBar()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

PinnedBrowseChipsBar::~PinnedBrowseChipsBar()
{
    stopTimer();
}

int PinnedBrowseChipsBar::chipWidth (const Chip& chip)
{
    const auto textW = (int) std::ceil (chipFont().getStringWidthFloat (chipText (chip)));
    // The 18 is the 9 px padding on both sides; 35 adds 17 for the icon (13) and its gap (4), and
    // the close mark takes 14. A closable folder chip with 40 px of text is 40 + 35 + 14 = 89
    // wide. paintChip cuts up the chip with the same numbers, so change them together.
    const int w = textW + (chip.kind == 1 ? 35 : 18) + (chip.closable ? 14 : 0);
    return juce::jlimit (minChipWidth, maxChipWidth, w);
}

// A pure function of its arguments: paint and getRequiredHeight both call it, so the reported
// height agrees with what is drawn. The order is fixed chips, separator, pinned chips, pin button.
PinnedBrowseChipsBar::Layout PinnedBrowseChipsBar::layoutChips (const std::vector<Chip>& fixed,
                                                                const std::vector<Chip>& pinned, int width)
{
    Layout layout;
    // A margin of 8 px is kept on both sides. A zero or negative width still leaves 1, and the
    // elements then stack one to a row.
    const int avail = juce::jmax (1, width - 16);
    int x = 8, y = 8, bottom = 30;

    // The first element of a row stays there however wide it is.
    auto place = [&] (int w) {
        // The right limit is avail + 8, or width - 8. At width 200 that is 192: a 60 px chip at x
        // 150 would end at 210, so it goes to x 8 on the next row, with y going from 8 to 35 and
        // bottom from 30 to 57.
        if (x > 8 && x + w > avail + 8)
        {
            x = 8;
            y += rowStep;
            bottom = y + chipHeight;
        }
    };

    for (size_t i = 0; i < fixed.size(); ++i)
    {
        const int w = chipWidth (fixed[i]);
        place (w);
        layout.areas.push_back ({ { x, y, w, chipHeight }, {}, (int) i, false, false });
        x += w + 5;
    }

    if (! pinned.empty())
    {
        // The separator exists only with pinned chips. It is 1 px wide with 3 px before it, and x
        // moves on by 12 in all.
        place (7);
        layout.areas.push_back ({ { x + 3, y + 3, 1, 16 }, {}, -1, false, false });
        x += 12;
        for (size_t i = 0; i < pinned.size(); ++i)
        {
            const int w = chipWidth (pinned[i]);
            place (w);
            // The close area is the last 14 px inside the chip's own bounds, so a point in it lies
            // in both rectangles and a click must test closeBounds first.
            layout.areas.push_back ({ { x, y, w, chipHeight }, { x + w - 14, y, 14, chipHeight }, (int) i, true, false });
            x += w + 5;
        }
    }

    place (chipHeight);
    layout.areas.push_back ({ { x, y, chipHeight, chipHeight }, {}, -1, false, true });
    // One row gives 30 + 8 = 38, two rows 57 + 8 = 65.
    layout.height = bottom + 8;
    return layout;
}

void PinnedBrowseChipsBar::setItems (std::vector<Chip> fixed, std::vector<Chip> pinned)
{
    std::vector<juce::String> keys;
    keys.reserve (pinned.size());
    const auto now = juce::Time::getMillisecondCounter();
    for (const auto& chip : pinned)
    {
        keys.push_back (chip.key);
        // Compared with the keys of the previous call, so a chip that stays does not pop again,
        // while one that was unpinned and pinned again does. A chip with an empty key never pops.
        if (chip.key.isNotEmpty() && std::find (knownPinnedKeys.begin(), knownPinnedKeys.end(), chip.key) == knownPinnedKeys.end())
        {
            popStartTimes[chip.key] = now;
            startTimer (16);
        }
    }
    // Replaced only after the loop, which still needs the old keys.
    knownPinnedKeys = std::move (keys);
    fixedChips = std::move (fixed);
    pinnedChips = std::move (pinned);
    // The old index could now mean another chip.
    hoverIndex = -1;
    hoverPinned = false;
    repaint();
}

int PinnedBrowseChipsBar::getRequiredHeight (int width) const
{
    // Lays out afresh instead of reading hitAreas, so it can be asked for any width and before the
    // first paint.
    return layoutChips (fixedChips, pinnedChips, width).height;
}

// The pointer leads into hitAreas and is good only until the next paint replaces that list. Points
// in the gaps between chips give nullptr.
const PinnedBrowseChipsBar::HitArea* PinnedBrowseChipsBar::hitAreaAt (juce::Point<int> p) const
{
    for (const auto& area : hitAreas)
        if (area.bounds.contains (p))
            return &area;
    return nullptr;
}

void PinnedBrowseChipsBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xd1141414));
    g.setColour (juce::Colour (0xbf3a3a3a));
    g.fillRect (0, h - 1, w, 1);

    hitAreas = layoutChips (fixedChips, pinnedChips, w).areas;
    g.setFont (chipFont());

    for (const auto& area : hitAreas)
    {
        if (area.isPinButton)
        {
            const auto colour = withAlpha (hoverIndex == -2 ? 0xffff8c00 : 0xff3a3a3a, 230.0f / 255.0f);
            g.setColour (colour);
            g.drawEllipse (area.bounds.toFloat().reduced (0.5f), 1.0f);
            const float cx = (float) (area.bounds.getX() + area.bounds.getWidth() / 2);
            const float cy = (float) (area.bounds.getY() + area.bounds.getHeight() / 2);
            // Limits the rotation and the larger font to the plus sign.
            juce::Graphics::ScopedSaveState save (g);
            g.addTransform (juce::AffineTransform::rotation (plusAngle, cx, cy));
            g.setFont (juce::Font (15.0f, juce::Font::plain));
            g.drawText ("+", area.bounds, juce::Justification::centred, false);
            continue;
        }
        // With the pin button handled above, a negative index is the separator.
        if (area.index < 0)
        {
            g.setColour (juce::Colour (0xd93a3a3a));
            g.fillRect (area.bounds);
            continue;
        }
        const auto& group = area.pinned ? pinnedChips : fixedChips;
        if ((size_t) area.index < group.size())
            paintChip (g, group[(size_t) area.index], area, hoverIndex == area.index && hoverPinned == area.pinned);
    }
}

// Draws from back to front: fill, outline, icon, label, close mark. The saved state undoes the pop
// scaling on return, and the hit area keeps its full size meanwhile.
void PinnedBrowseChipsBar::paintChip (juce::Graphics& g, const Chip& chip, const HitArea& area, bool hovered)
{
    const float a = chip.enabled ? 1.0f : 0.48f;
    const auto r = area.bounds;
    juce::Graphics::ScopedSaveState save (g);

    if (area.pinned && chip.key.isNotEmpty())
    {
        const auto found = popStartTimes.find (chip.key);
        if (found != popStartTimes.end())
        {
            const auto elapsed = juce::Time::getMillisecondCounter() - found->second;
            const float t = juce::jmin (1.0f, (float) elapsed / (float) popDurationMs);
            // Grows past full size and settles back: 0.65 at t = 0, 1.08 at t = 0.62 (about 149
            // ms), then down to 1.0 at t = 1. Both halves meet at 1.08, so there is no jump.
            const float s = t < 0.62f ? 0.65f + 0.43f * t / 0.62f : 1.08f - 0.08f * (t - 0.62f) / 0.38f;
            g.addTransform (juce::AffineTransform::scale (s, s, (float) r.getX() + (float) r.getWidth() / 2.0f,
                                                          (float) r.getY() + (float) r.getHeight() / 2.0f));
        }
    }

    const auto fill = chip.active ? withAlpha (0xffff8c00, 41.0f / 255.0f)
                                  : juce::Colour (hovered ? 0xff373737 : 0xff242424);
    const auto outline = chip.active ? withAlpha (0xffff8c00, 178.0f / 255.0f)
                                     : withAlpha (0xff3a3a3a, hovered ? 0.95f : 0.72f);
    g.setColour (fill.withMultipliedAlpha (a));
    g.fillRoundedRectangle (r.toFloat(), 11.0f);
    g.setColour (outline.withMultipliedAlpha (a));
    g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 11.0f, 1.0f);

    // From here on content shrinks from both ends, and the label gets what is left. The minimums
    // keep the widths from going negative on narrow chips.
    auto content = juce::Rectangle<int> (r.getX() + 9, r.getY(), juce::jmax (0, r.getWidth() - 18), r.getHeight());
    if (chip.kind == 1)
    {
        const int iw = juce::jmin (content.getWidth(), 13);
        const float ix = (float) (content.getX() + (iw - 12) / 2);
        const float iy = (float) (r.getY() + (r.getHeight() - 10) / 2);
        juce::Path icon;
        icon.startNewSubPath (ix, iy + 3);
        icon.lineTo (ix + 4, iy + 3);
        icon.lineTo (ix + 5.5f, iy + 1);
        icon.lineTo (ix + 12, iy + 1);
        icon.lineTo (ix + 12, iy + 10);
        icon.lineTo (ix, iy + 10);
        icon.closeSubPath();
        g.setColour (juce::Colour (chip.active ? 0xffff8c00 : 0xff8a8a8a).withMultipliedAlpha (a));
        g.strokePath (icon, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered));
        content.removeFromLeft (juce::jmin (content.getWidth(), iw + 4));
    }
    // The room is taken even while the mark is hidden, so the label does not shift when the
    // pointer enters.
    if (! area.closeBounds.isEmpty())
        content.removeFromRight (juce::jmin (content.getWidth(), 14));

    // The missing colour has its own fixed alpha and is not dimmed further by a disabled chip.
    if (chip.missing)
        g.setColour (juce::Colour (0x998a8a8a));
    else
        g.setColour (juce::Colour (0xffe8e8e8).withMultipliedAlpha (a));
    // Labels too long for maxChipWidth are cut with an ellipsis.
    g.drawText (chipText (chip), content, juce::Justification::centred, true);

    // A missing chip shows its mark without hovering, since unpinning is what is left to do with
    // it.
    if (! area.closeBounds.isEmpty() && (hovered || chip.missing))
    {
        g.setColour (juce::Colour (hovered ? 0xffe8e8e8 : 0xff8a8a8a).withMultipliedAlpha (a));
        g.drawText ("x", area.closeBounds, juce::Justification::centred, false);
    }
}

void PinnedBrowseChipsBar::resized()
{
    // Enough for a new width, because paint rebuilds the layout.
    repaint();
}

void PinnedBrowseChipsBar::setHover (int index, bool pinned)
{
    // Mouse moves inside the same chip end here, without a repaint.
    if (index == hoverIndex && pinned == hoverPinned)
        return;
    hoverIndex = index;
    hoverPinned = pinned;
    // The plus turns by 45 degrees into a cross while the pointer is on the button. Only the
    // target is set here; timerCallback moves plusAngle towards it, also when the direction
    // changes midway.
    plusTargetAngle = index == -2 ? juce::MathConstants<float>::pi / 4.0f : 0.0f;
    if (std::abs (plusAngle - plusTargetAngle) > 0.01f)
        startTimer (16);
    repaint();
}

void PinnedBrowseChipsBar::mouseMove (const juce::MouseEvent& e)
{
    const auto* area = hitAreaAt (e.getPosition());
    // The separator counts as empty space.
    if (area == nullptr || (area->index < 0 && ! area->isPinButton))
        setHover (-1, false);
    else if (area->isPinButton)
        setHover (-2, false);
    else
        setHover (area->index, area->pinned);
}

void PinnedBrowseChipsBar::mouseExit (const juce::MouseEvent&)
{
    setHover (-1, false);
}

// The position at release decides the action. After a callback nothing reads area again, since the
// callback may lead to a new layout.
void PinnedBrowseChipsBar::mouseUp (const juce::MouseEvent& e)
{
    const auto* area = hitAreaAt (e.getPosition());
    if (area == nullptr)
        return;
    if (area->isPinButton)
    {
        if (onPinButtonClicked)
            onPinButtonClicked();
        return;
    }
    if (area->index < 0)
        return;

    auto& group = area->pinned ? pinnedChips : fixedChips;
    // The areas date from the last paint, and setItems may have put in a shorter list since.
    if ((size_t) area->index >= group.size())
        return;
    // The callbacks may hand the bar new chips: they get a copy.
    auto chip = group[(size_t) area->index];
    // Tested before the body, and regardless of enabled, so a disabled chip can still be unpinned
    // by its mark.
    if (area->closeBounds.contains (e.getPosition()))
    {
        if (onChipUnpin)
            onChipUnpin (chip);
    }
    else if (chip.enabled)
    {
        if (onChipClicked)
            onChipClicked (chip);
    }
    else if (chip.closable && onChipUnpin)
    {
        // A click anywhere on a disabled but closable chip unpins it; a disabled chip that is not
        // closable ignores body clicks.
        onChipUnpin (chip);
    }
}

juce::String PinnedBrowseChipsBar::getTooltip()
{
    // There is no mouse event here, so the pointer's current position is asked for.
    const auto* area = hitAreaAt (getMouseXYRelative());
    if (area == nullptr)
        return {};
    if (area->isPinButton)
        return TRANS ("Pin folder or collection");
    if (area->index < 0)
        return {};
    if (area->closeBounds.contains (getMouseXYRelative()))
        return TRANS ("Unpin");
    const auto& group = area->pinned ? pinnedChips : fixedChips;
    if ((size_t) area->index >= group.size())
        return {};
    const auto& chip = group[(size_t) area->index];
    return chip.missing ? TRANS ("Pinned item is missing. Click x to unpin.") : chip.label;
}

void PinnedBrowseChipsBar::timerCallback()
{
    bool moved = false;
    if (std::abs (plusAngle - plusTargetAngle) > 0.003f)
    {
        // Each step covers 28% of the remaining angle, so the turn slows towards its end: from 0
        // to 0.785 the first steps give about 0.220 and 0.378. It would never quite arrive, hence
        // the 0.003 limit and the snap to the target.
        plusAngle += (plusTargetAngle - plusAngle) * 0.28f;
        moved = true;
    }
    else
    {
        plusAngle = plusTargetAngle;
    }

    const auto now = juce::Time::getMillisecondCounter();
    for (auto it = popStartTimes.begin(); it != popStartTimes.end();)
    {
        // Unsigned subtraction gives the right age even when the millisecond counter wraps round
        // between the two readings.
        if (now - it->second >= popForgetMs)
            it = popStartTimes.erase (it);
        else
            ++it;
    }

    repaint();
    // The repaint comes first, so the last step, with the exact angle and full-size chips, is
    // still drawn. Stopping needs both animations finished, as they share this timer.
    if (! moved && popStartTimes.empty())
        stopTimer();
}
