/*
 * Shows the notes of a file as rows with a strength slider each, under a header that folds the
 * list and offers All and None. Strengths are not stored here: they are read through getStrength
 * and written through setStrength, and onStrengthsChanged follows a change made by the user. The
 * list itself paints the header and the hint at the bottom, while the RowCanvas inside the
 * viewport paints and edits the rows, using its owner's lanes and callbacks. columnsFor gives the
 * row geometry to both painting and hit tests, so what is seen and what reacts to the mouse stay
 * aligned.
 */
#include "ui/groove/lanes/GrooveLaneList.h"

#include "analysis/drums/DrumMapProcessor.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
// GrooveLayout::laneListHeight repeats these three sizes as plain numbers; change them together.
constexpr int laneHeaderHeight = 29;
constexpr int laneRowHeight = 26;
constexpr int laneHintHeight = 52;

juce::Colour laneTextColour (const GrooveLane& lane)
{
    // A fully transparent colour stands for "no colour of its own" and gets the normal light text
    // colour, since it would otherwise paint nothing.
    return lane.colour.getAlpha() == 0 ? juce::Colour (0xffe8e8e8) : lane.colour;
}
} // namespace

//==============================================================================
GrooveLaneList::GrooveLaneList() : chevron (*this), canvas (*this)
{
    chevron.setOpen (true, false);
    // false: the viewport must not delete the canvas, which is a member of this object.
    viewport.setViewedComponent (&canvas, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
}

GrooveLaneList::~GrooveLaneList() = default;

void GrooveLaneList::setLanes (std::vector<GrooveLane> newLanes, bool namesShown)
{
    lanes = std::move (newLanes);
    showNames = namesShown;
    // The remembered values are keyed by note number, so without this a new file that uses the
    // same note would bring back a strength from the old one.
    rememberedStrengths.clear();
    // Needed here too because resized leaves before sizing the canvas while the list is collapsed.
    // The size is kept at 1 px or more even with no lanes.
    canvas.setSize (std::max (1, getWidth()), std::max (1, laneRowHeight * (int) lanes.size()));
    resized();
    repaint();
    canvas.repaint();
}

void GrooveLaneList::setTransformsActive (bool active)
{
    if (transformsActive == active)
        return;
    transformsActive = active;
    repaint();
}

int GrooveLaneList::getPreferredHeight() const
{
    if (collapsed)
        return laneHeaderHeight;
    // Beyond 11 lanes the height stops growing and the rows scroll: 14 lanes give 11 * 26 + 29 +
    // 52 = 367.
    return std::min ((int) lanes.size(), 11) * laneRowHeight + laneHeaderHeight + laneHintHeight;
}

int GrooveLaneList::strengthOf (int note) const
{
    // Without a callback a lane counts as 100, the value countUnmatchedStrengths treats as "not
    // set".
    return getStrength ? getStrength (note) : 100;
}

int GrooveLaneList::countUnmatchedStrengths() const
{
    if (! getStrength)
        return 0;
    int count = 0;
    // Goes through all 128 MIDI notes and counts those with a strength other than 100 that have no
    // row here. hintText calls this while painting, so getStrength has to be cheap.
    for (int note = 0; note < 128; ++note)
    {
        if (getStrength (note) == 100)
            continue;
        const bool played = std::any_of (lanes.begin(), lanes.end(), [note] (const GrooveLane& l) { return l.note == note; });
        count += played ? 0 : 1;
    }
    return count;
}

juce::String GrooveLaneList::hintText() const
{
    // One hint is shown at a time: active transforms come first, then unmatched strengths, then
    // the general help.
    if (transformsActive)
        return juce::translate ("Lane controls use source notes; disable Transpose, Key Shift and ChordFit for an exact match.");
    const int unmatched = countUnmatchedStrengths();
    if (unmatched == 1)
        return juce::translate ("One strength setting matches no note in this file and does nothing here.");
    // NUM is replaced after translation, so a translation may put the number anywhere but has to
    // keep the word NUM.
    if (unmatched >= 2)
        return juce::translate ("NUM strength settings match no note in this file and do nothing here.")
            .replace ("NUM", juce::String (unmatched));
    // One literal: the translation keys are read from the sources.
    return juce::translate ("All the way left leaves that note exactly where it was. The note number is what Corvane moves; a name beside it is only a guess and can be wrong for your kit.");
}

void GrooveLaneList::setAll (int strength)
{
    if (setStrength)
        for (const auto& lane : lanes)
            setStrength (lane.note, strength);
    canvas.repaint();
    if (onStrengthsChanged)
        onStrengthsChanged();
}

void GrooveLaneList::setHoverButton (int button)
{
    // mouseMove arrives for each small movement; leaving early avoids repainting the header when
    // the button under the pointer is the same. 0 is All, 1 is None, -1 neither.
    if (hoverButton == button)
        return;
    hoverButton = button;
    setMouseCursor (button >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint (0, 0, getWidth(), std::min (getHeight(), laneHeaderHeight));
}

void GrooveLaneList::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    setHoverButton (allButton.contains (p) ? 0 : noneButton.contains (p) ? 1 : -1);
}

void GrooveLaneList::mouseExit (const juce::MouseEvent&)
{
    hoverButton = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint (0, 0, getWidth(), std::min (getHeight(), laneHeaderHeight));
}

void GrooveLaneList::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Both buttons lie inside the header, so they are tested before the header click that folds
    // the list. Collapsed they are not drawn, and a click at their place unfolds the list like the
    // rest of the header.
    if (! collapsed && allButton.contains (p))
    {
        setAll (100);
        return;
    }
    if (! collapsed && noneButton.contains (p))
    {
        setAll (0);
        return;
    }
    if (p.y >= laneHeaderHeight)
        return;

    collapsed = ! collapsed;
    chevron.setOpen (! collapsed, true);
    // Called directly because the viewport has to appear or vanish even if the parent keeps the
    // size. The callback comes last, when the new state is complete, and lets the parent ask for
    // the new height.
    resized();
    repaint();
    if (onCollapsedChanged)
        onCollapsedChanged (collapsed);
}

void GrooveLaneList::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = std::min (h, laneHeaderHeight);
    // The buttons are cut from the right, 48 px for None and then 38 px for All, each inset by 2
    // px. At w = 300 None covers 254 to 298 and All 216 to 250.
    const int noneWidth = std::min (w, 48);
    noneButton = { w - noneWidth + 2, 3, std::max (0, noneWidth - 4), std::max (0, hh - 6) };
    const int r = w - noneWidth;
    const int allWidth = std::min (r, 38);
    allButton = { r - allWidth + 2, 3, std::max (0, allWidth - 4), std::max (0, hh - 6) };

    if (collapsed)
    {
        viewport.setVisible (false);
        viewport.setBounds ({});
        return;
    }
    const int rest = h - hh;
    viewport.setVisible (true);
    // The rows get what lies between header and hint. At the height of 367 that is 367 - 29 - 52 =
    // 286, exactly 11 rows.
    viewport.setBounds (0, hh, w, std::max (0, rest - std::min (std::max (rest, 0), laneHintHeight)));
    // Must follow setBounds, since the visible width depends on the viewport's new size and on
    // whether the scroll bar takes part of it.
    canvas.setSize (std::max (1, viewport.getMaximumVisibleWidth()), std::max (1, laneRowHeight * (int) lanes.size()));
}

void GrooveLaneList::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int hh = std::min (h, laneHeaderHeight);
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (0, 0, w, hh);
    g.setColour (juce::Colour (0xbf3a3a3a));
    g.drawLine (0.0f, (float) hh - 0.5f, (float) w, (float) hh - 0.5f);

    chevron.draw (g, { 4.0f, 7.0f, (float) std::max (0, std::min (w, 18) - 8), (float) std::max (0, hh - 14) },
                  juce::Colour (0xff8a8a8a));

    const int cw = std::min (w, 18);
    g.setFont (makeUiFont (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xeb8a8a8a));
    g.drawText (juce::translate ("Moves").toUpperCase(), juce::Rectangle<int> (cw, 0, w - cw, hh),
                juce::Justification::centredLeft, true);

    if (collapsed)
        return;

    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (hoverButton == 0 ? 0xffe8e8e8 : 0xff8a8a8a));
    g.drawText (juce::translate ("All"), allButton, juce::Justification::centred, false);
    g.setColour (juce::Colour (hoverButton == 1 ? 0xffe8e8e8 : 0xff8a8a8a));
    g.drawText (juce::translate ("None"), noneButton, juce::Justification::centred, false);

    const int hintHeight = std::min (h, laneHintHeight);
    g.setFont (makeUiFont (10.5f, juce::Font::plain));
    g.setColour (juce::Colour (0xff8a8a8a));
    // Up to two lines, squeezed to no less than 90% of the width before the text is shortened.
    g.drawFittedText (hintText(), juce::Rectangle<int> (8, h - hintHeight + 5, std::max (0, w - 16), std::max (0, hintHeight - 10)),
                      juce::Justification::centredLeft, 2, 0.9f);
}

//==============================================================================
GrooveLaneList::RowCanvas::~RowCanvas() = default;

GrooveLaneList::RowCanvas::Columns GrooveLaneList::RowCanvas::columnsFor (int width, bool showNames)
{
    Columns c;
    // Shares out the width between 20 px margins, in the order label, name, value, track; the
    // track takes the rest and is the first to vanish when space runs out. At 300 px with names
    // the label gets 70, the name 82 from 98 on, the value 32 from 248 on, and the track 52 from
    // 188 to 240, 8 px before the value.
    int remaining = std::max (0, width - 40);
    c.labelWidth = std::min (remaining, 70);
    remaining -= c.labelWidth;
    int x = 20 + c.labelWidth;
    const auto gap = [&] {
        const int g = std::min (remaining, 8);
        remaining -= g;
        x += g;
    };
    gap();
    if (showNames)
    {
        c.nameX = x;
        c.nameWidth = std::min (remaining, 82);
        remaining -= c.nameWidth;
        x += c.nameWidth;
        gap();
    }
    c.valueWidth = std::min (remaining, 32);
    c.valueX = width - 20 - c.valueWidth;
    remaining -= c.valueWidth;
    remaining -= std::min (remaining, 8);
    c.trackX = x;
    c.trackWidth = std::max (remaining, 0);
    return c;
}

juce::Rectangle<int> GrooveLaneList::RowCanvas::trackBounds (int row) const
{
    const auto c = columnsFor (getWidth(), owner.showNames);
    // The area that reacts is 18 px high, centred in the 26 px row; the bar painted in it is 12
    // px.
    return { c.trackX, laneRowHeight * row + 4, c.trackWidth, 18 };
}

int GrooveLaneList::RowCanvas::labelOrValueRowAt (juce::Point<int> p) const
{
    // Integer division rounds towards zero, so -5 / 26 would count as row 0 without this test.
    if (p.y < 0)
        return -1;
    const int row = p.y / laneRowHeight;
    if (row >= (int) owner.lanes.size())
        return -1;
    const int top = laneRowHeight * row + 4;
    // The 4 px strips above and below a row's content belong to no row.
    if (p.y < top || p.y >= top + 18)
        return -1;
    const int width = getWidth();
    const auto c = columnsFor (width, owner.showNames);
    const int a = std::max (0, width - 40);
    // 160 is the label, the 8 px gap and the name, 70 + 8 + 82, so the name reacts as part of the
    // label.
    const int labelEnd = 20 + std::min (a, owner.showNames ? 160 : 70);
    const bool onLabel = p.x >= 20 && p.x < labelEnd;
    const bool onValue = p.x >= width - 20 - c.valueWidth && p.x < width - 20;
    return onLabel || onValue ? row : -1;
}

juce::String GrooveLaneList::RowCanvas::getTooltip()
{
    const auto p = getMouseXYRelative();
    // An empty text shows no tooltip, so the tip appears just where a double-click works.
    if (labelOrValueRowAt (p) < 0)
        return {};
    return juce::translate ("Double-click to switch between 100 %, 0 % and your own value");
}

void GrooveLaneList::RowCanvas::repaintRow (int row)
{
    // Accepts -1, so callers can pass hoverRow without a check.
    if (row >= 0)
        repaint (0, laneRowHeight * row, getWidth(), laneRowHeight);
}

void GrooveLaneList::RowCanvas::mouseMove (const juce::MouseEvent& e)
{
    const int row = labelOrValueRowAt (e.getPosition());
    if (row == hoverRow)
        return;
    // Both the row left behind and the row entered need painting, one to lose the highlight and
    // one to gain it.
    repaintRow (hoverRow);
    hoverRow = row;
    repaintRow (hoverRow);
    setMouseCursor (hoverRow >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void GrooveLaneList::RowCanvas::mouseExit (const juce::MouseEvent&)
{
    repaintRow (hoverRow);
    hoverRow = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void GrooveLaneList::RowCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int row = labelOrValueRowAt (e.getPosition());
    if (row < 0 || ! owner.getStrength || ! owner.setStrength)
        return;

    const int note = owner.lanes[(size_t) row].note;
    const int current = owner.getStrength (note);
    // Steps through 100, 0 and the user's own value. From 60 the first double-click stores 60 and
    // sets 100, the next sets 0, the third brings back 60. Without a stored value 0 goes to 100.
    // The label and the value lie outside the track, so the single presses within a double-click
    // do not move the slider.
    if (current == 100)
    {
        owner.setStrength (note, 0);
    }
    else if (current != 0)
    {
        owner.rememberedStrengths[note] = current;
        owner.setStrength (note, 100);
    }
    else
    {
        const auto remembered = owner.rememberedStrengths.find (note);
        owner.setStrength (note, remembered != owner.rememberedStrengths.end() ? remembered->second : 100);
    }
    repaintRow (row);
    if (owner.onStrengthsChanged)
        owner.onStrengthsChanged();
}

void GrooveLaneList::RowCanvas::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const int row = p.y >= 0 ? p.y / laneRowHeight : -1;
    // A press on the track reports the lane but does not change its strength; that happens in
    // mouseDrag or mouseUp.
    if (row < 0 || row >= (int) owner.lanes.size() || ! trackBounds (row).contains (p))
        return;
    if (owner.onLaneSelected)
        owner.onLaneSelected (owner.lanes[(size_t) row].note);
}

bool GrooveLaneList::RowCanvas::setFromMouse (const juce::MouseEvent& e)
{
    // The lane and the inside-the-track test come from the press, so a drag
    // keeps editing its lane when the pointer leaves the row.
    const auto down = e.getMouseDownPosition();
    const int row = down.y >= 0 ? down.y / laneRowHeight : -1;
    if (! owner.setStrength || row < 0 || row >= (int) owner.lanes.size())
        return false;
    const auto track = trackBounds (row);
    if (! track.contains (down))
        return false;

    // Maps the pointer's place in the track to 0..100 and clamps beyond the ends. With a track
    // from 188, 52 px wide, x = 214 gives 26 * 100 / 52 = 50. The width test keeps the division
    // from meeting zero.
    const int value = track.getWidth() <= 0
                        ? 0
                        : juce::jlimit (0, 100, (int) std::lround ((e.position.x - (float) track.getX()) * 100.0f
                                                                    / (float) track.getWidth()));
    const int note = owner.lanes[(size_t) row].note;
    // Returning false for an unchanged value spares the listeners a call for movements that stay
    // within one percent.
    if (value == owner.strengthOf (note))
        return false;
    owner.setStrength (note, value);
    repaintRow (row);
    return true;
}

void GrooveLaneList::RowCanvas::mouseDrag (const juce::MouseEvent& e)
{
    if (setFromMouse (e) && owner.onStrengthsChanged)
        owner.onStrengthsChanged();
}

void GrooveLaneList::RowCanvas::mouseUp (const juce::MouseEvent& e)
{
    // Applied once more at the release, so a plain click without a drag sets the strength too.
    const bool changed = setFromMouse (e);
    if (owner.onLaneSelected)
        owner.onLaneSelected (-1);
    if (changed && owner.onStrengthsChanged)
        owner.onStrengthsChanged();
}

void GrooveLaneList::RowCanvas::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const auto c = columnsFor (width, owner.showNames);
    for (int i = 0; i < (int) owner.lanes.size(); ++i)
    {
        const auto& lane = owner.lanes[(size_t) i];
        const int y = laneRowHeight * i + 4;
        const auto textColour = laneTextColour (lane);

        if (i == hoverRow)
        {
            // Label block and value light up together because a double-click on either does the
            // same. The highlight reaches 4 px beyond them on both sides.
            const int labelBlockWidth = owner.showNames ? c.nameX + c.nameWidth - c.labelX : c.labelWidth;
            g.setColour (juce::Colour (0x1affffff));
            g.fillRoundedRectangle ((float) (c.labelX - 4), (float) y, (float) (labelBlockWidth + 8), 18.0f, 3.0f);
            g.fillRoundedRectangle ((float) (c.valueX - 4), (float) y, (float) (c.valueWidth + 8), 18.0f, 3.0f);
        }

        g.setFont (makeUiFont (11.5f, juce::Font::plain));
        g.setColour (textColour);
        g.drawText (drumMapNoteName (lane.note) + " (" + juce::String (lane.note) + ")",
                    juce::Rectangle<int> (c.labelX, y, c.labelWidth, 18), juce::Justification::centredLeft, true);
        if (owner.showNames)
        {
            g.setColour (juce::Colour (0xff8a8a8a));
            g.drawText (lane.name, juce::Rectangle<int> (c.nameX, y, c.nameWidth, 18), juce::Justification::centredLeft, true);
        }

        // Read afresh at each paint, so a strength changed elsewhere shows as soon as the canvas
        // is repainted.
        const int strength = owner.strengthOf (lane.note);
        const auto track = juce::Rectangle<float> ((float) c.trackX, (float) (y + 3), (float) c.trackWidth, 12.0f);
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (track, 4.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle ((float) c.trackX + 0.5f, (float) y + 3.5f, (float) std::max (0, c.trackWidth - 1), 11.0f, 4.0f, 1.0f);
        if (strength > 0)
        {
            g.setColour (textColour);
            // The fill stays 2 px inside the bar's outline: a 52 px track at 50% is filled for 48
            // * 50 / 100 = 24 px. At 0 nothing is drawn.
            g.fillRoundedRectangle ((float) (c.trackX + 2), (float) (y + 5),
                                    (float) std::max (0, c.trackWidth - 4) * (float) strength / 100.0f, 8.0f, 3.0f);
        }

        g.setColour (juce::Colour (i == hoverRow ? 0xffededed : 0xffe8e8e8));
        g.drawText (juce::String (strength) + "%", juce::Rectangle<int> (c.valueX, y, c.valueWidth, 18),
                    juce::Justification::centredRight, false);
    }
}
