/*
 * Shows grooves in two groups: factory grooves as wrapping chips that the list paints and
 * hit-tests itself, user grooves as GrooveRow child components. setGrooves rebuilds both groups
 * and marks the entry whose grooveLibraryKey equals the current key. layOut then turns the width
 * into chip rectangles, row positions and a total height, which resized applies. Chip rectangles
 * and factory grooves share one index, so both must keep the same order and count. Clicks leave
 * through onLoad, onRename and onDelete, and the owner does the actual work.
 */
#include "ui/groove/library/GrooveLibraryList.h"

#include "ui/groove/knobs/GrooveControls.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>
#include <cmath>

namespace
{
// layOut advances by this height and resized gives it to the rows, so rows neither overlap nor
// leave gaps. At 30 px the row icons come out 24 px high.
constexpr int libraryRowHeight = 30;

const juce::String& middleDot()
{
    // The text holds bytes outside ASCII, so it is passed as CharPointer_UTF8; a plain char
    // pointer would be taken as ASCII by juce::String. The static is built once, on first use.
    static const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    return dot;
}
} // namespace

// Factory grooves are identified by name, user grooves by path, so two user files with the same
// display name stay distinct. The prefix keeps the two groups apart. CorvaneGroovePanel builds the
// "u:" form itself, so a change here has to be made there too.
juce::String grooveLibraryKey (const GrooveEntry& entry)
{
    return entry.builtIn ? "f:" + entry.name : "u:" + entry.file.getFullPathName();
}

juce::String describeGrooveTemplate (const GrooveTemplate& groove, const juce::String& sourceExt)
{
    // With 16 steps per bar, 32 steps give 2.0 and read "2 Bars (32 Steps)", while 24 steps give
    // 1.5 and read "1.5 Bars (24 Steps)". Values within 0.01 of a whole number are shown without a
    // decimal.
    const double bars = (double) groove.lengthSteps / (double) grooveStepsPerBar (groove.base);
    const auto barsText = std::abs (bars - std::round (bars)) < 0.01 ? juce::String ((juce::int64) std::llround (bars))
                                                                     : juce::String (bars, 1);
    const auto text = barsText + " " + juce::translate ("Bars") + " (" + juce::String (groove.lengthSteps) + " "
                    + juce::translate ("Steps") + ")";
    return sourceExt.isEmpty() ? text : sourceExt + middleDot() + text;
}

//==============================================================================
GrooveRow::GrooveRow (GrooveEntry rowEntry) : entry (std::move (rowEntry)) {}

GrooveRow::~GrooveRow() = default;

// A square at the right end, 3 px from the top. In a 240 x 30 row the side is min(232, 24) = 24
// and x is 240 - 8 - 24 + 4 = 212, which leaves 4 px at the right edge. In a very small row the
// size falls to 0 and the icon can't be hit.
juce::Rectangle<int> GrooveRow::deleteIconBounds() const
{
    const int w = getWidth(), h = getHeight();
    const int s = std::min (std::max (0, w - 8), std::max (0, h - 6));
    return { w - 8 - s + 4, 3, s, std::max (0, h - 6) };
}

juce::Rectangle<int> GrooveRow::renameIconBounds() const
{
    const int w = getWidth(), h = getHeight();
    // Must be the same size as in deleteIconBounds, because the rename icon is placed from it. For
    // 240 x 30, remaining is 206 and x is 186, so the icon ends at 210, 2 px before the bin.
    const int s = std::min (std::max (0, w - 8), std::max (0, h - 6));
    const int remaining = w - 8 - s - 2;
    const int size = std::max (0, std::min (remaining, h - 6));
    return { remaining - size + 4, 3, size, std::max (0, h - 6) };
}

// Returns 1 for rename, 2 for delete and 0 for the rest of the row. hoverIcon, mouseUp and paint
// use the same numbers. The test is purely geometric and does not depend on the icons being drawn.
int GrooveRow::iconAt (juce::Point<int> p) const
{
    if (renameIconBounds().contains (p))
        return 1;
    if (deleteIconBounds().contains (p))
        return 2;
    return 0;
}

void GrooveRow::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GrooveRow::mouseMove (const juce::MouseEvent& e)
{
    const int icon = iconAt (e.getPosition());
    // Repaints are skipped while the pointer stays over the same part. The hovered test lets a
    // move that arrives without a mouseEnter still switch the hover look on.
    if (hovered && icon == hoverIcon)
        return;
    hovered = true;
    hoverIcon = icon;
    repaint();
}

void GrooveRow::mouseExit (const juce::MouseEvent&)
{
    if (! hovered && hoverIcon == 0)
        return;
    hovered = false;
    hoverIcon = 0;
    repaint();
}

void GrooveRow::mouseUp (const juce::MouseEvent& e)
{
    // The icon is worked out again from the release point, so the action does not depend on an
    // earlier mouseMove having set hoverIcon.
    const int icon = iconAt (e.getPosition());
    const auto& action = icon == 1 ? onRename : icon == 2 ? onDelete : onClick;
    if (action)
        action();
}

void GrooveRow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Splits the row into a 10 px slot for the dot, a 5 px gap and the text, each shrinking to 0
    // in a narrow row. At 240 px, f is 224, the text starts at 23 and has 209 px.
    const int f = std::max (0, w - 16);
    const int m1 = std::min (f, 10);
    const int m2 = std::min (f - m1, 5);
    const int textX = 8 + m1 + m2;
    int textWidth = f - m1 - m2;

    if (selected || hovered)
    {
        // Selection wins over hover, so a selected row keeps its colour under the mouse.
        g.setColour (juce::Colour (selected ? 0x2eff8c00 : 0xff252525));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) std::max (0, w - 2), (float) std::max (0, h - 2), 4.0f);
    }

    g.setColour (juce::Colour (0xff4caf50));
    g.fillEllipse ((float) (8 + (m1 - 6) / 2), (float) ((h - 6) / 2), 6.0f, 6.0f);

    if (hovered)
    {
        const auto rename = renameIconBounds(), bin = deleteIconBounds();
        // The text gives way to the icons before the name is measured. In the 240 px row, 209 -
        // (24 + 24 + 8) leaves 153, so the text ends at 176, 10 px before the rename icon.
        textWidth = std::max (0, textWidth - (rename.getWidth() + bin.getWidth() + 8));
        const auto highlight = [&g] (juce::Rectangle<int> r, juce::Colour c) {
            g.setColour (c.withAlpha ((juce::uint8) 0x29));
            g.fillRoundedRectangle ((float) r.getX() + 2.0f, (float) r.getY() + 2.0f, (float) std::max (0, r.getWidth() - 4),
                                    (float) std::max (0, r.getHeight() - 4), 4.0f);
            g.setColour (c.withAlpha ((juce::uint8) 0x61));
            g.drawRoundedRectangle ((float) r.getX() + 2.5f, (float) r.getY() + 2.5f, (float) std::max (0, r.getWidth() - 5),
                                    (float) std::max (0, r.getHeight() - 5), 4.0f, 1.0f);
        };
        if (hoverIcon == 1)
            highlight (rename, juce::Colour (0xff3d85c6));
        if (hoverIcon == 2)
            highlight (bin, juce::Colour (0xffcd5c5c));

        // Drawn for 24 px icons and scaled with the icon's size.
        const auto x0 = (float) rename.getX(), x1 = (float) bin.getX();
        // The x values start at the icon's left edge, but the y values count from the top of the
        // row. At scale 1 the pencil spans y 9 to 23, inside the icon's 3 to 27.
        const float k = (float) rename.getWidth() / 24.0f;
        juce::Path pencil;
        pencil.startNewSubPath (x0 + 6.0f * k, 21.0f * k);
        pencil.lineTo (x0 + 18.0f * k, 9.0f * k);
        pencil.lineTo (x0 + 20.0f * k, 11.0f * k);
        pencil.lineTo (x0 + 8.0f * k, 23.0f * k);
        g.setColour (juce::Colour (hoverIcon == 1 ? 0xffe8e8e8 : 0xff8a8a8a));
        g.strokePath (pencil, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const float kb = (float) bin.getWidth() / 24.0f;
        juce::Path can;
        can.addRectangle (x1 + 7.5f * kb, 12.5f * kb, 9.0f * kb, 9.5f * kb);
        can.startNewSubPath (x1 + 6.0f * kb, 11.0f * kb);
        can.lineTo (x1 + 18.0f * kb, 11.0f * kb);
        can.startNewSubPath (x1 + 9.0f * kb, 9.0f * kb);
        can.lineTo (x1 + 15.0f * kb, 9.0f * kb);
        g.setColour (juce::Colour (hoverIcon == 2 ? 0xffe8e8e8 : 0xff8a8a8a));
        g.strokePath (can, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto nameFont = makeUiFont (13.0f, juce::Font::plain);
    // The name takes the space it needs and the description gets the rest. With 153 px and a name
    // measured at 80, the name gets 84 and the description 153 - 84 - 4 = 65. A name that fills
    // the whole width leaves -4, and the description is dropped.
    const int nameWidth = std::min (textWidthCeil (nameFont, entry.name) + 4, textWidth);
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (entry.name, juce::Rectangle<int> (textX, 0, std::max (nameWidth, 0), h), juce::Justification::centredLeft, true);

    const auto description = describeGrooveTemplate (entry.grooveTemplate, entry.sourceExt);
    const int left = textWidth - nameWidth - 4;
    if (description.isNotEmpty() && left > 0)
    {
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (description, juce::Rectangle<int> (textX + nameWidth + 4, 0, left, h), juce::Justification::centredLeft, true);
    }
}

//==============================================================================
GrooveLibraryList::GrooveLibraryList() = default;

GrooveLibraryList::~GrooveLibraryList() = default;

GrooveRow* GrooveLibraryList::getRow (int index) const
{
    // The range is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < (int) rows.size() ? rows[(size_t) index].get() : nullptr;
}

void GrooveLibraryList::setGrooves (const std::vector<GrooveEntry>& factory, const std::vector<GrooveEntry>& user,
                                    const juce::String& currentKey)
{
    // A caller may pass the list's own factoryGrooves back in; copying it onto itself is skipped.
    if (&factory != &factoryGrooves)
        factoryGrooves = factory;
    chipBounds.clear();
    rows.clear();
    rowTops.clear();
    removeAllChildren();
    // Stays -1 when the current key belongs to a user groove or to nothing in the list. If several
    // factory grooves share the name, the last one is marked.
    selectedChip = -1;

    for (int i = 0; i < (int) factoryGrooves.size(); ++i)
        if (grooveLibraryKey (factoryGrooves[(size_t) i]) == currentKey)
            selectedChip = i;

    for (const auto& entry : user)
    {
        auto row = std::make_unique<GrooveRow> (entry);
        row->selected = grooveLibraryKey (entry) == currentKey;
        auto* raw = row.get();
        // The load is posted instead of called, because a handler that ends in setGrooves would
        // destroy this row while its mouseUp is still running. The entry is copied for the same
        // reason, and the WeakReference covers a list deleted before the message arrives.
        row->onClick = [this, entryCopy = entry]
        {
            juce::WeakReference<GrooveLibraryList> list (this);
            juce::MessageManager::callAsync ([list, entryCopy]
            {
                if (auto* l = list.get(); l != nullptr && l->onLoad)
                    l->onLoad (entryCopy);
            });
        };
        // The raw pointer stays valid because the row owns this callback. The handlers are looked
        // up at click time, so they may be set after the rows are built.
        row->onRename = [this, raw] { if (onRename) onRename (raw->entry); };
        row->onDelete = [this, raw] { if (onDelete) onDelete (raw->entry); };
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    const int height = layOut (getWidth());
    setSize (getWidth(), std::max (1, height));
    // setSize calls resized only when the size changes. Without this call, new rows would get no
    // bounds when the list keeps its old height.
    resized();
    repaint();
}

// Fills chipBounds, rowTops and userHeaderY for a width and returns the y below the last row. It
// moves no component; resized does that.
int GrooveLibraryList::layOut (int width)
{
    const int right = std::max (9, std::max (1, width) - 8);
    // The floor of 36 matches the smallest chip width, so jlimit below gets a valid range even
    // when the list has no width yet.
    const int widest = std::max (36, right - 8);
    const auto font = makeUiFont (11.5f, juce::Font::bold);

    chipBounds.clear();
    int x = 8, y = 23;
    for (const auto& groove : factoryGrooves)
    {
        const int chipWidth = juce::jlimit (36, widest, textWidthCeil (font, groove.name) + 22);
        // At width 240, right is 232. Chips 82 px wide start at 8 and 95; a third would end at 182
        // + 82 = 264, so it moves to x 8, y 49. The x > 8 test stops a chip that is too wide from
        // leaving an empty line.
        if (x > 8 && x + chipWidth > right)
        {
            x = 8;
            y += 26;
        }
        chipBounds.push_back ({ x, y, chipWidth, 21 });
        x += chipWidth + 5;
    }

    // The user header follows the last chip line: with that line at y 49 it sits at 79, and the
    // rows start at 97, 127 and so on.
    userHeaderY = factoryGrooves.empty() ? 18 : y + 30;
    rowTops.clear();
    int rowY = userHeaderY + 18;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rowTops.push_back (rowY);
        rowY += libraryRowHeight;
    }
    return rowY;
}

void GrooveLibraryList::resized()
{
    // The width decides the height. Since setSize below keeps the width, the nested call computes
    // the same height and places the rows, which ends the recursion.
    const int height = std::max (1, layOut (getWidth()));
    if (height != getHeight())
    {
        setSize (getWidth(), height);   // runs resized again with the same layout
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowTops[i], getWidth(), libraryRowHeight);
}

// Returns an index that is valid for factoryGrooves as well, or -1 in the gaps between chips.
int GrooveLibraryList::chipAt (juce::Point<int> p) const
{
    for (int i = 0; i < (int) chipBounds.size(); ++i)
        if (chipBounds[(size_t) i].contains (p))
            return i;
    return -1;
}

void GrooveLibraryList::mouseMove (const juce::MouseEvent& e)
{
    const int chip = chipAt (e.getPosition());
    if (chip == hoverChip)
        return;
    hoverChip = chip;
    setMouseCursor (chip >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void GrooveLibraryList::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (hoverChip < 0)
        return;
    hoverChip = -1;
    repaint();
}

void GrooveLibraryList::mouseUp (const juce::MouseEvent& e)
{
    const int chip = chipAt (e.getPosition());
    if (chip < 0)
        return;
    // The highlight changes at once, before the owner reacts. Clearing the rows keeps a single
    // groove marked across both groups.
    selectedChip = chip;
    for (auto& row : rows)
    {
        row->selected = false;
        row->repaint();
    }
    repaint();
    // Passes a copy, because the handler may call setGrooves and replace factoryGrooves while it
    // still uses the entry.
    if (onLoad)
        onLoad (GrooveEntry (factoryGrooves[(size_t) chip]));
}

void GrooveLibraryList::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.setFont (makeUiFont (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (juce::translate ("Factory").toUpperCase(), juce::Rectangle<int> (8, factoryHeaderY, w - 16, 18),
                juce::Justification::centredLeft, true);
    g.drawText (juce::translate ("Your Grooves").toUpperCase(), juce::Rectangle<int> (8, userHeaderY, w - 16, 18),
                juce::Justification::centredLeft, true);

    g.setFont (makeUiFont (11.5f, juce::Font::bold));
    for (int i = 0; i < (int) chipBounds.size(); ++i)
    {
        const auto r = chipBounds[(size_t) i];
        const bool isSelected = i == selectedChip;
        const float radius = (float) r.getHeight() / 2.0f;
        auto fill = juce::Colour (isSelected ? 0xff24435f : 0xff1d2733);
        if (! isSelected && i == hoverChip)
            fill = fill.brighter (0.08f);
        g.setColour (fill);
        g.fillRoundedRectangle (r.toFloat(), radius);
        g.setColour (juce::Colour (isSelected ? 0xff3d85c6 : 0xff2c3a4a));
        // The half-pixel inset keeps the 1 px outline inside the chip's rectangle instead of
        // straddling its edge.
        g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) std::max (0, r.getWidth() - 1),
                                (float) std::max (0, r.getHeight() - 1), radius, 1.0f);
        g.setColour (juce::Colour (isSelected ? 0xffcfe4fb : 0xff9fc0e0));
        g.drawText (factoryGrooves[(size_t) i].name,
                    juce::Rectangle<int> (r.getX() + 11, r.getY(), std::max (0, r.getWidth() - 22), r.getHeight()),
                    juce::Justification::centred, true);
    }
}
