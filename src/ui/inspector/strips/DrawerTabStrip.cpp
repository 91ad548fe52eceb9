/*
 * Shows ten tool positions as a rail, a row or a grid of cards, and turns presses and drags into
 * callbacks. The layout is derived from the collapsed flag and the height whenever it is needed,
 * and positionBounds supplies the rectangles for painting, hit-testing and dragging alike. A
 * position is a place in the strip, while a tool id is what toolIdAt finds there through the
 * owner's order; hover, press and drop state hold positions, callbacks for clicks carry ids. Rail
 * and row act on the press; the grid waits for the release, since the press may become a drag. The
 * strip never reorders itself: it reports the move and reads the order again.
 */
#include "ui/inspector/strips/DrawerTabStrip.h"

#include "ui/inspector/strips/DrawerTools.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

namespace
{
const juce::Colour orange (0xffff8c00);
const juce::Colour bright (0xffe8e8e8);
const juce::Colour dim (0xff8a8a8a);

struct GroupLook
{
    const char* tooltipLine;
    juce::uint32 cardColour;
    float cardAlpha;
    juce::uint32 iconColour;
};

// A group outside 0 .. 3 takes the look of the nearest end, so the lookup stays within the table.
const GroupLook& groupLook (int group)
{
    static const GroupLook looks[] = { { "Plays patterns", 0xffb0b0b0, 0.05f, 0xff8a8a8a },
                                       { "Creates new files", 0xff5fb37a, 0.09f, 0xff639473 },
                                       { "Changes playback", 0xff5aa0d8, 0.09f, 0xff678ead },
                                       { "Shows information", 0xffa88ad8, 0.09f, 0xff9282ad } };
    return looks[juce::jlimit (0, 3, group)];
}

// A filled and a stroked layer per tool, in a square box.
struct IconPaths
{
    juce::Path filled, stroked;
};

// Coordinates are fractions of the box, so one drawing serves each icon size. An id without a case
// gives two empty paths, which drawToolIcon skips.
IconPaths toolIcon (int id, juce::Rectangle<float> b)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    IconPaths icon;
    auto& f = icon.filled;
    auto& s = icon.stroked;
    switch (id)
    {
        case 0:
        {
            // Four cells and three gaps fill the width exactly: for w = 20 the gap is 1.6 and the
            // cell 3.8, and 4 * 3.8 + 3 * 1.6 = 20.
            const float g = 0.08f * w, d = (w - 3.0f * g) / 4.0f;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    f.addRoundedRectangle (x + j * (g + d), y + i * (g + d), d, d, 1.5f);
            break;
        }
        case 1:
            s.addRoundedRectangle (x + w / 6.0f, y + h / 6.0f, w * 2.0f / 3.0f, h * 2.0f / 3.0f, 0.14f * w);
            for (auto [cx, cy] : { std::pair { 8, 8 }, { 16, 8 }, { 12, 12 }, { 8, 16 }, { 16, 16 } })
                f.addEllipse (juce::Rectangle<float> (0.132f * w, 0.132f * w).withCentre ({ x + w * cx / 24.0f, y + h * cy / 24.0f }));
            break;
        case 2:
            s.startNewSubPath (x + 2 * w / 3, y + h / 8);
            s.lineTo (x + 7 * w / 8, y + h / 8);
            s.lineTo (x + 7 * w / 8, y + h / 3);
            s.startNewSubPath (x + w / 3, y + h / 8);
            s.lineTo (x + w / 8, y + h / 8);
            s.lineTo (x + w / 8, y + h / 3);
            s.startNewSubPath (x + w / 2, y + 11 * h / 12);
            s.lineTo (x + w / 2, y + 0.5708f * h);
            s.quadraticTo (x + w / 2, y + 0.4667f * h, x + 0.45f * w, y + 0.4542f * h);
            s.lineTo (x + w / 8, y + h / 8);
            s.startNewSubPath (x + 0.625f * w, y + 0.375f * h);
            s.lineTo (x + 7 * w / 8, y + h / 8);
            break;
        case 3: s = makeCornerArrowIconPath (b); break;
        case 4: s = makeLinkIconPath (b); break;
        case 5:
            s = makeDrumMapIconPath (b);
            for (float cx : { 0.4167f, 0.5833f })
                f.addEllipse (juce::Rectangle<float> (w / 8, w / 8).withCentre ({ x + cx * w, y + 0.375f * h }));
            break;
        case 6: s = makeGrooveWaveIconPath (b); break;
        case 7:
            s.startNewSubPath (x + w / 6, y + 5 * h / 6);
            s.lineTo (x + 5 * w / 6, y + 5 * h / 6);
            for (auto [bx, top] : { std::pair { 0.2917f, 0.5417f }, { 0.5f, 0.25f }, { 0.7083f, 0.4167f } })
            {
                s.startNewSubPath (x + bx * w, y + 5 * h / 6);
                s.lineTo (x + bx * w, y + top * h);
            }
            break;
        case 8:
            s.addEllipse (x + 0.4292f * w, y + 0.1042f * h, 0.1417f * w, 0.1417f * h);
            s.startNewSubPath (x + w / 2, y + 0.2458f * h);
            s.lineTo (x + w / 2, y + 0.5625f * h);
            // Two quarter arcs of radius 0.175 form the bowl; the control points lie about 0.55 of
            // the radius along each tangent, the usual cubic approximation of a circle.
            s.cubicTo (x + w / 2, y + 0.6592f * h, x + 0.5783f * w, y + 0.7375f * h, x + 0.675f * w, y + 0.7375f * h);
            s.cubicTo (x + 0.7717f * w, y + 0.7375f * h, x + 0.85f * w, y + 0.6592f * h, x + 0.85f * w, y + 0.5625f * h);
            s.lineTo (x + 0.85f * w, y + 0.4583f * h);
            s.lineTo (x + 0.7708f * w, y + 0.5208f * h);
            break;
        case 9:
        {
            const float bh = 0.15f * h;
            for (auto [l, r] : { std::pair { 0.1042f, 0.4625f }, { 0.5417f, 0.8958f } })
                f.addRoundedRectangle (x + l * w, y + 0.2417f * h, (r - l) * w, bh, 0.0583f * w);
            for (auto [l, r] : { std::pair { 0.1042f, 0.2667f }, { 0.3333f, 0.4958f }, { 0.5625f, 0.725f } })
                f.addRoundedRectangle (x + l * w, y + 0.6083f * h, (r - l) * w, bh, 0.0583f * w);
            // Drawn apart from the loop because it is narrower: a radius of 0.05 w still fits
            // within half of its 0.1041 w width.
            f.addRoundedRectangle (x + 0.7917f * w, y + 0.6083f * h, (0.8958f - 0.7917f) * w, bh, 0.05f * w);
            break;
        }
        default: break;
    }
    return icon;
}

// The active card's name is bold while bold fits; its orange frame still
// marks it when the name has to drop to the plain weight to be read whole.
FittedText fitToolName (const juce::String& name, bool active, int width)
{
    const TextShrink shrink { 10.5f, 0.75f, 2 };
    if (active)
        if (auto bold = fitTextShrinking (name, makeUiFont (13.0f, juce::Font::bold), width, shrink); bold.whole)
            return bold;
    // The plain fit is returned whether or not it is whole, so callers that need the full name
    // must test whole themselves.
    return fitTextShrinking (name, makeUiFont (13.0f, juce::Font::plain), width, shrink);
}

void drawToolIcon (juce::Graphics& g, int id, juce::Rectangle<float> box, juce::Colour colour)
{
    const auto icon = toolIcon (id, box);
    g.setColour (colour);
    if (! icon.filled.isEmpty())
        g.fillPath (icon.filled);
    if (! icon.stroked.isEmpty())
        g.strokePath (icon.stroked, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

DrawerTabStrip::DrawerTabStrip() = default;

void DrawerTabStrip::setCollapsed (bool shouldBeCollapsed)
{
    if (collapsed == shouldBeCollapsed)
        return;
    collapsed = shouldBeCollapsed;
    // The same bounds now hold another layout, so the position under a resting pointer has to be
    // found again. The repaint below is still needed, because setHover does nothing when the index
    // comes out unchanged.
    resized();
    repaint();
}

void DrawerTabStrip::setCoveredArea (juce::Rectangle<int> area)
{
    if (coveredArea == area)
        return;
    // Held in the strip's own coordinates, as paintToolCard intersects it with the card
    // rectangles.
    coveredArea = area;
    repaint();
}

DrawerTabStrip::Layout DrawerTabStrip::layoutFor (bool isCollapsed, int height)
{
    if (isCollapsed)
        return Layout::rail;
    // Collapsed wins at any height. A height of 0 counts as grid, not as row; the row covers 1 to
    // 69 px.
    return height >= 1 && height <= 69 ? Layout::row : Layout::grid;
}

// Depends on its arguments alone. An empty rectangle means the position has no room or does not
// exist, and then it cannot be hit.
juce::Rectangle<int> DrawerTabStrip::positionBounds (bool isCollapsed, int width, int height, int p)
{
    if (p < 0 || p > 9)
        return {};
    const int W = juce::jmax (juce::jmax (width - 16, 0) - 18, 0);
    switch (layoutFor (isCollapsed, height))
    {
        case Layout::rail:
        {
            const int head = juce::jmin (height, 22);
            // Each slot takes a tenth of the height below the 22 px head, 26 px at most. For a
            // height of 200, r is 17, so position 0 starts at y = 24 and is 13 px high. Below r =
            // 5 the 4 px gap would leave no height.
            const int r = height - head > 0 ? juce::jmin (height - head, 260) / 10 : 0;
            if (r < 5 || width < 5)
                return {};
            return { 2, head + 2 + p * r, juce::jmax (width - 4, 0), r - 4 };
        }
        case Layout::row:
        {
            const int lead = juce::jmin (W, 18);
            const int step = (W - lead) / 10;
            if (step == 0)
                return {};
            // The last position absorbs the remainder of the division. For W = 300 the step is 28:
            // positions 0 to 8 are 24 px wide, and position 9 gets 300 - 18 - 252 - 4 = 26.
            const int w = p < 9 ? step - 4 : W - lead - 9 * step - 4;
            if (w < 1 || height - 4 < 1)
                return {};
            return { 10 + lead + p * step, 2, w, height - 4 };
        }
        case Layout::grid:
        default:
        {
            const int c = p % 5, k = p / 5;
            const int cw = W / 5;
            const int left = c * cw;
            // The last column and the bottom row run to the full extent, so division leaves no
            // unused pixels. With W = 303 and a height of 151, columns 0 to 3 are 56 px wide and
            // the last 59, while the rows are 67 and 68 px high.
            const int right = c == 4 ? W : (c + 1) * cw;
            const int H = juce::jmax (height, 0);
            const int top = k * (H / 2);
            const int bottom = k == 1 ? H : H / 2;
            return { 10 + left, 4 + top, juce::jmax (right - left - 4, 0), juce::jmax (bottom - top - 8, 0) };
        }
    }
}

// Returns -1 in the gaps between positions as well as outside them.
int DrawerTabStrip::tabIndexAt (juce::Point<int> point) const
{
    for (int p = 0; p < 10; ++p)
        if (positionBounds (p).contains (point))
            return p;
    return -1;
}

// Unlike tabIndexAt this always yields a position, even in a gap or outside the strip, by falling
// back to the nearest centre. With centres at x = 38 and x = 98 in one row, a point at 68 is 30 px
// from both and goes to the lower position.
int DrawerTabStrip::dropIndexAt (juce::Point<int> point) const
{
    if (const int hit = tabIndexAt (point); hit >= 0)
        return hit;
    int best = 0;
    juce::int64 bestDistance = std::numeric_limits<juce::int64>::max();
    for (int p = 0; p < 10; ++p)
    {
        const auto c = positionBounds (p).getCentre();
        // The squares are formed in 64 bits, so a far-off pointer cannot overflow them.
        const juce::int64 dx = c.x - point.x, dy = c.y - point.y;
        if (dx * dx + dy * dy < bestDistance)   // strict: the lower position wins ties
        {
            bestDistance = dx * dx + dy * dy;
            best = p;
        }
    }
    return best;
}

int DrawerTabStrip::toolIdAt (int position) const
{
    const auto order = getTabOrder ? getTabOrder() : defaultOrder;
    // Both the position and the id read from the order are clamped to 0 .. 9. The order must hold
    // ten entries, because the clamp does not look at its size.
    return juce::jlimit (0, 9, order[(size_t) juce::jlimit (0, 9, position)]);
}

int DrawerTabStrip::activeTool() const
{
    const int id = getActiveTool ? getActiveTool() : 0;
    return juce::jlimit (0, 9, id);
}

bool DrawerTabStrip::isToolOn (int id) const
{
    const std::function<bool()>* on = nullptr;
    switch (id)
    {
        case 3: on = &isKeyShiftOn; break;
        case 4: on = &isChordFitOn; break;
        case 5: on = &isDrumMapOn; break;
        case 6: on = &isGrooveOn; break;
        default: return true;
    }
    // A switch without a callback counts as on. The test comes first because calling an empty
    // std::function throws.
    return ! *on || (*on)();
}

juce::String DrawerTabStrip::toolStatusText (int id) const
{
    if (! DrawerTools::isTransformTool (id))
        return {};
    // Being off outranks the tool's own status, whose callback is then not asked.
    if (! isToolOn (id))
        return TRANS ("Off");
    const auto call = [] (const std::function<juce::String()>& f) { return f ? f() : juce::String(); };
    switch (id)
    {
        case 3:
        {
            const auto status = call (getKeyShiftStatus);
            // The arrow is added only to a real status, so an empty one leaves no lone arrow on
            // the card.
            return status.isEmpty() ? juce::String() : "-> " + status;
        }
        case 4: return call (getChordFitStatus);
        case 5: return call (getDrumMapStatus);
        default: return call (getGrooveStatus);
    }
}

void DrawerTabStrip::setHover (int index)
{
    // Mouse moves arrive far more often than the hovered position changes; leaving here spares a
    // cursor change and a repaint for each of them.
    if (hoverIndex == index)
        return;
    hoverIndex = index;
    setMouseCursor (index >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void DrawerTabStrip::resized()
{
    setHover (isMouseOver() ? tabIndexAt (getMouseXYRelative()) : -1);
}

void DrawerTabStrip::mouseMove (const juce::MouseEvent& e) { setHover (tabIndexAt (e.getPosition())); }

void DrawerTabStrip::mouseExit (const juce::MouseEvent&) { setHover (-1); }

void DrawerTabStrip::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the hit test, so a press in a gap cannot inherit the position of an earlier
    // gesture.
    pressedIndex = dropIndex = -1;
    dragging = false;
    mouseDownPos = e.position;
    const int p = tabIndexAt (e.getPosition());
    if (p < 0)
        return;
    switch (layoutFor (collapsed, getHeight()))
    {
        case Layout::rail:
            if (onToolClicked)
                onToolClicked (toolIdAt (p));
            // The owner may already have expanded the drawer to show the tool;
            // toggling then would fold it up again.
            if (collapsed && onToggleCollapsed)
                onToggleCollapsed();
            break;
        case Layout::row:
            if (onToolClicked)
                onToolClicked (toolIdAt (p));
            break;
        case Layout::grid:
            // The grid only arms the gesture here; mouseUp decides between click and move.
            // grabOffset records where inside the card the pointer took hold, so the floating card
            // does not jump to the pointer.
            pressedIndex = dropIndex = p;
            dragPos = e.position;
            grabOffset = e.position - positionBounds (p).getPosition().toFloat();
            break;
    }
}

void DrawerTabStrip::mouseDrag (const juce::MouseEvent& e)
{
    // pressedIndex is set by a grid press alone. When a rail press makes the owner expand the
    // drawer into a grid, the rest of that gesture is ignored here and in mouseUp, and the tool is
    // not clicked twice.
    if (layoutFor (collapsed, getHeight()) != Layout::grid || pressedIndex < 0)
        return;
    if (! dragging)
    {
        if (e.position.getDistanceFrom (mouseDownPos) < 5.0f)
            return;
        dragging = true;
        // The hover goes first, because setHover may set the normal cursor and would undo the
        // dragging one. Once begun, the drag continues even if the pointer returns to within 5 px
        // of the press.
        setHover (-1);
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    dragPos = e.position;
    dropIndex = dropIndexAt (e.position.roundToInt());
    repaint();
}

void DrawerTabStrip::mouseUp (const juce::MouseEvent& e)
{
    if (layoutFor (collapsed, getHeight()) != Layout::grid || pressedIndex < 0)
        return;
    const int pressed = pressedIndex;
    const bool wasDragging = dragging;
    // The gesture is copied and cleared before the callbacks run, so a repaint or another call
    // they cause finds the strip at rest.
    pressedIndex = dropIndex = -1;
    dragging = false;
    if (wasDragging)
    {
        // Taken from the release point rather than from the last drag event. It may equal the
        // pressed position, and the owner is told of that move too.
        const int target = dropIndexAt (e.getPosition());
        if (onToolMoved)
            onToolMoved (pressed, target);
        // During the drag the index was -1. A release outside the cards would give -1 again, and
        // setHover would return early with the dragging hand still showing; -2 matches no result
        // of tabIndexAt.
        hoverIndex = -2;   // force the cursor and repaint below
        setHover (tabIndexAt (e.getPosition()));
        repaint();
        return;
    }
    repaint();
    // The tool comes from the position pressed, even if the pointer slid less than 5 px onto a
    // neighbouring card.
    if (onToolClicked)
        onToolClicked (toolIdAt (pressed));
}

juce::String DrawerTabStrip::getTooltip() { return tooltipAt (getMouseXYRelative()); }

juce::String DrawerTabStrip::tooltipAt (juce::Point<int> point) const
{
    const int p = tabIndexAt (point);
    if (p < 0)
        return {};
    const int id = toolIdAt (p);
    auto text = TRANS (DrawerTools::getName (id));
    // Rail and row tooltips leave the status out; the grid adds it after the name on the first
    // line. The group's line and any description follow on lines of their own.
    if (layoutFor (collapsed, getHeight()) == Layout::grid)
        if (const auto status = toolStatusText (id); status.isNotEmpty())
            text << " - " << status;
    text << "\n" << TRANS (groupLook (DrawerTools::getGroup (id)).tooltipLine);
    if (const auto description = DrawerTools::getDescription (id); description.isNotEmpty())
        text << "\n" << description;
    return text;
}

void DrawerTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    const auto layout = layoutFor (collapsed, getHeight());
    const int active = activeTool();
    if (layout != Layout::grid)
    {
        const int maxIcon = layout == Layout::rail ? 20 : 18;
        for (int p = 0; p < 10; ++p)
        {
            const auto r = positionBounds (p);
            if (r.isEmpty())
                continue;
            const int id = toolIdAt (p);
            const bool hovered = p == hoverIndex;
            if (hovered)
            {
                g.setColour (juce::Colour (0x1fff8c00));
                g.fillRoundedRectangle (r.toFloat(), 3.0f);
            }
            // Orange for the active tool outranks the hover colour, which outranks the group's
            // tint. A transform tool that is off is faded afterwards, even when active, unless it
            // is hovered.
            auto colour = id == active ? orange : hovered ? bright : juce::Colour (groupLook (DrawerTools::getGroup (id)).iconColour);
            if (DrawerTools::isTransformTool (id) && ! isToolOn (id) && ! hovered)
                colour = colour.withMultipliedAlpha (0.42f);
            // The icon follows the slot's shorter side within 8 .. maxIcon: a slot 36 by 13 px
            // gets a 13 px icon.
            const int size = juce::jlimit (8, maxIcon, juce::jmin (r.getWidth(), r.getHeight()));
            drawToolIcon (g, id, juce::Rectangle<int> (size, size).withCentre (r.getCentre()).toFloat(), colour);
        }
        return;
    }

    for (int p = 0; p < 10; ++p)
    {
        const int id = toolIdAt (p);
        // While a card is dragged its original stays in place, faded, and hover is suppressed on
        // all cards.
        paintToolCard (g, positionBounds (p), id, id == active, dragging && p == pressedIndex, ! dragging && p == hoverIndex,
                       toolStatusText (id));
    }
    if (! dragging)
        return;
    if (dropIndex >= 0)
    {
        g.setColour (juce::Colour (0xbfff8c00));
        g.drawRoundedRectangle (positionBounds (dropIndex).toFloat().reduced (1.0f), 4.0f, 1.5f);
    }
    if (pressedIndex >= 0)
    {
        // Painted after the cards and the target frame so that it floats above them.
        const auto card = positionBounds (pressedIndex).withPosition ((dragPos - grabOffset).roundToInt());
        // The cast selects the 0 .. 255 overload of withAlpha; a float would be read on a scale of
        // 0 to 1.
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 115), 10, { 0, 3 }).drawForRectangle (g, card);
        // The card is blended as one picture at 0.9. Fading its fill, frame and text separately
        // would let the overlapping parts show through one another.
        g.beginTransparencyLayer (0.9f);
        const int id = toolIdAt (pressedIndex);
        paintToolCard (g, card, id, id == active, false, false, toolStatusText (id));
        g.endTransparencyLayer();
    }
}

void DrawerTabStrip::paintToolCard (juce::Graphics& g, juce::Rectangle<int> card, int id, bool active, bool dragSource, bool hovered,
                                    const juce::String& status) const
{
    const bool transformOff = DrawerTools::isTransformTool (id) && ! isToolOn (id);
    // The factors multiply: a dragged transform tool that is off is drawn at 0.42 * 0.42, about
    // 0.18, so an alpha of 255 becomes 45. Hover restores full strength.
    const float f = hovered ? 1.0f : (transformOff ? 0.42f : 1.0f) * (dragSource ? 0.42f : 1.0f);
    const auto alpha = [f] (int a) { return (juce::uint8) juce::roundToInt (a * f); };
    const auto area = card.toFloat();
    const int x = card.getX(), y = card.getY(), w = card.getWidth(), h = card.getHeight();

    if (active)
    {
        g.setColour (orange.withAlpha (alpha (hovered ? 56 : 36)));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (orange.withAlpha (alpha (140)));
        g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
    }
    else
    {
        const auto& look = groupLook (DrawerTools::getGroup (id));
        // The group's fraction becomes a byte before fading: 0.05 gives 13, and with f = 0.42 that
        // drops to 5.
        g.setColour (juce::Colour (look.cardColour).withAlpha (alpha (juce::roundToInt (look.cardAlpha * 255.0f))));
        g.fillRoundedRectangle (area, 4.0f);
        if (hovered)
        {
            g.setColour (juce::Colour (0x14ff8c00).withAlpha (alpha (0x14)));
            g.fillRoundedRectangle (area, 4.0f);
            g.setColour (juce::Colour (0x4cff8c00).withAlpha (alpha (0x4c)));
            g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);
        }
    }

    // The name is read whole: it shrinks a little and wraps at its blank
    // before the icon gives up room, and is cut only when nothing fits.
    // A card under the owner's chevron puts its name beside the chevron
    // when it fits there whole, else below it.
    const auto text = TRANS (DrawerTools::getName (id));
    int nameLeft = x + 2, nameTop = y + 5;
    auto name = fitToolName (text, active, w - 4);
    if (const auto covered = coveredArea.getIntersection (card); ! covered.isEmpty())
    {
        const int besideLeft = covered.getRight() + 2;
        // A name that needs two lines beside the chevron is refused even if whole; it then keeps
        // the fit for the full card width and moves below.
        if (auto beside = fitToolName (text, active, x + w - 2 - besideLeft); beside.whole && beside.lines.size() == 1)
        {
            name = beside;
            nameLeft = besideLeft;
        }
        else
        {
            nameTop = covered.getBottom() + 1;
        }
    }
    const int lineH = (int) std::ceil (name.font.getHeight());
    const int top = nameTop - (y + 5);
    // At least 18 px, more for a wrapped name, but never more than the card has left. With a line
    // height of 13, one line takes 18 px and two take 28.
    const int nameH = juce::jmin (juce::jmax (h - 10 - top, 0), juce::jmax (18, lineH * name.lines.size() + 2));
    g.setColour ((active || hovered ? bright : dim).withAlpha (alpha (255)));
    drawFittedText (g, name, { nameLeft, nameTop, x + w - 2 - nameLeft, nameH }, juce::Justification::centredTop);

    // The name is served first, then up to 14 px for the status, and the icon gets what remains. A
    // card 67 px high with an 18 px name leaves rest = 39, s = 14 and 25 px for the icon.
    const int rest = juce::jmax (h - 10 - top, 0) - nameH;
    const int s = juce::jmin (rest, 14);
    const int iconTop = nameTop + nameH;
    const int iconH = rest - s;
    // A card too narrow or too low goes without an icon, while its name and status are still
    // drawn. The icon is 8 to 38 px; in the example above it is 25 px, provided the card is at
    // least 36 px wide.
    if (w - 8 >= 28 && iconH >= 5)
    {
        const int size = juce::jlimit (8, 38, juce::jmin (iconH, w - 8));
        const auto box = juce::Rectangle<int> (size, size).withCentre ({ x + 4 + (w - 8) / 2, iconTop + iconH / 2 });
        drawToolIcon (g, id, box.toFloat(), (active ? orange : hovered ? bright : dim).withAlpha (alpha (255)));
    }

    const int statusTop = iconTop + iconH;
    if (DrawerTools::isTransformTool (id) && ! transformOff)
    {
        g.setFont (makeUiFont (11.5f, juce::Font::bold));
        g.setColour (orange);
    }
    else
    {
        g.setFont (makeUiFont (9.0f, juce::Font::plain));
        // The colour constant is fully transparent by itself; withAlpha replaces that alpha, so
        // the text is visible and fades with the card.
        g.setColour (juce::Colour (0x008a8a8a).withAlpha (alpha (255)));
    }
    // For tools that are not transform tools the callers pass an empty status from toolStatusText,
    // so nothing appears here, though the strip's height stays reserved and icons line up across
    // cards with equal name heights.
    g.drawText (status, x + 4, statusTop, w - 8, s, juce::Justification::centredBottom, true);
}
