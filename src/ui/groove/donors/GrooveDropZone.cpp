/*
 * Draws and lays out the donor box and turns drops, header clicks and button clicks into calls of
 * its callbacks. donorName and collapsed steer nearly everything: resized picks the places and
 * visibility of the children from them, paint picks between the dashed empty box and the donor's
 * header line, and mouseDown flips collapsed. A change to either therefore needs resized as well
 * as repaint. Both kinds of drag, from the file manager and from the program's lists, end in
 * onFilesDropped with one path and one id, and share dragHover for the highlight.
 */
#include "ui/groove/donors/GrooveDropZone.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

namespace
{
// paint, badgeBounds and mouseDown measure the header with this; resized uses a plain 40 and the
// divider in paint 39.5, so all of them have to change together.
constexpr int dropZoneHeaderHeight = 40;

const juce::String& dropArrow()
{
    static const juce::String arrow (juce::CharPointer_UTF8 ("\xe2\xa4\x93"));
    return arrow;
}

const juce::String& dotSeparator()
{
    static const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    return dot;
}

// Judges the path's text alone and does not touch the disk. Lower-casing first lets "Beat.MID"
// pass as well as "beat.mid".
bool isDonorExtension (const juce::String& path)
{
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".midi" || ext == ".agr";
}
} // namespace

//==============================================================================
void GrooveDropZone::ClearDonorButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GrooveDropZone::ClearDonorButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GrooveDropZone::ClearDonorButton::mouseUp (const juce::MouseEvent&)
{
    // The callback may be unset, and calling an empty std::function throws.
    if (onClick)
        onClick();
}

void GrooveDropZone::ClearDonorButton::paint (juce::Graphics& g)
{
    // The sizes are clamped at zero because resized gives this button empty bounds while there is
    // no donor.
    const int w = getWidth(), h = getHeight();
    if (hovered)
    {
        g.setColour (juce::Colour (0x29e04040));
        g.fillRoundedRectangle (2.0f, 2.0f, (float) std::max (0, w - 4), (float) std::max (0, h - 4), 4.0f);
        g.setColour (juce::Colour (0x61e04040));
        g.drawRoundedRectangle (2.5f, 2.5f, (float) std::max (0, w - 5), (float) std::max (0, h - 5), 4.0f, 1.0f);
    }
    // The cross keeps 10 px from each edge: at the usual 28 x 28 both strokes run between 10 and
    // 18.
    const auto dx = (float) std::max (0, w - 20), dy = (float) std::max (0, h - 20);
    g.setColour (juce::Colour (hovered ? 0xffe04040 : 0xff8a8a8a));
    g.drawLine (10.0f, 10.0f, 10.0f + dx, 10.0f + dy, 1.5f);
    g.drawLine (10.0f + dx, 10.0f, 10.0f, 10.0f + dy, 1.5f);
}

//==============================================================================
GrooveDropZone::GrooveDropZone()
    : chevron (*this), browseButton (juce::translate ("Browse..."), StyledButton::secondary)
{
    // Matches the initial collapsed = false; from then on mouseDown keeps the two in step.
    chevron.setOpen (true, false);
    addAndMakeVisible (browseButton);
    addAndMakeVisible (clearButton);
    addAndMakeVisible (profileStrip);
    // onBrowse is looked up at the click, not here, so the panel can assign it after construction.
    // The same holds for onClear.
    browseButton.onClick = [this] { if (onBrowse) onBrowse(); };
    clearButton.onClick = [this] { if (onClear) onClear(); };
}

GrooveDropZone::~GrooveDropZone() = default;

int GrooveDropZone::browseButtonWidth() const
{
    // Measured from the translated text at each call, so a longer translation widens the button
    // and, through reservedHeaderWidth, shortens the header text.
    return std::max (96, textWidthCeil (makeUiFont (13.0f, juce::Font::plain), juce::translate ("Browse...")) + 28);
}

int GrooveDropZone::reservedHeaderWidth() const
{
    // The extra 32 px are the 28 px clear button and the 4 px between it and Browse. The 8 px
    // margin at the right edge is not included, so callers subtract 12 more: that margin plus 4 px
    // of air. With w = 400 and a 96 px button, Browse starts at 264 and the text must end at 400 -
    // 128 - 12 = 260.
    return hasDonor() ? browseButtonWidth() + 32 : browseButtonWidth();
}

juce::String GrooveDropZone::infoText() const
{
    // Unfolded, the knobs are visible and show their own values. Folded, resized hides them, so
    // the values move into the text, for example "description · Timing 100% · Vel 0%".
    if (! collapsed)
        return donorDescription;
    auto text = donorDescription.isNotEmpty() ? donorDescription + dotSeparator() : juce::String();
    // The knob pointers are null until the panel sets them; a missing knob reads as 0.
    const int timing = timingKnob != nullptr ? timingKnob->getValue() : 0;
    const int velocity = velocityKnob != nullptr ? velocityKnob->getValue() : 0;
    return text + juce::translate ("Timing") + " " + juce::String (timing) + "%" + dotSeparator() + juce::translate ("Vel")
         + " " + juce::String (velocity) + "%";
}

juce::Rectangle<int> GrooveDropZone::badgeBounds() const
{
    if (! hasDonor() || collapsed)
        return {};
    const int hh = std::min (getHeight(), dropZoneHeaderHeight);
    const int avail = getWidth() - reservedHeaderWidth() - 12;
    const auto text = dropArrow() + " " + juce::translate ("Drop / replace");
    // Subtracting min (avail, 8) rather than 8 gives 0 instead of a negative width when there is
    // no room, and the test below then returns the empty rectangle. With avail = 260 and a 90 px
    // text the badge is 104 wide and spans 156 to 260.
    const int width = std::min (textWidthCeil (makeUiFont (11.0f, juce::Font::bold), text) + 14, avail - std::min (avail, 8));
    if (width <= 24)
        return {};
    const int right = getWidth() - reservedHeaderWidth() - 12;
    return { right - width, 8, width, std::max (0, hh - 16) };
}

void GrooveDropZone::resized()
{
    const int w = getWidth(), h = getHeight();
    // The button positions here and reservedHeaderWidth describe the same strip; changing one
    // without the other lets the header text run under the buttons.
    const int bw = browseButtonWidth();
    if (hasDonor())
    {
        clearButton.setVisible (true);
        clearButton.setBounds (w - 36, 6, 28, 28);
        browseButton.setBounds (w - 40 - bw, 6, bw, 28);
    }
    else
    {
        clearButton.setVisible (false);
        clearButton.setBounds ({});
        browseButton.setBounds (w - 8 - bw, 6, bw, 28);
    }

    // collapsed can stay true after the donor is gone, so it counts only together with a donor; an
    // empty zone is laid out in full.
    const bool folded = collapsed && hasDonor();
    for (auto* c : { static_cast<juce::Component*> (&profileStrip), static_cast<juce::Component*> (timingKnob),
                     static_cast<juce::Component*> (velocityKnob) })
        if (c != nullptr)
            c->setVisible (! folded);
    if (folded)
    {
        profileStrip.setBounds ({});
        if (timingKnob != nullptr)
            timingKnob->setBounds ({});
        if (velocityKnob != nullptr)
            velocityKnob->setBounds ({});
        return;
    }

    // From here a is the width still free between the 12 px side margins, and ah the body height
    // below the header, at most 76.
    int a = std::max (0, w - 24);
    const int ah = std::min (std::max (0, h - 40), 76);
    if (timingKnob != nullptr && velocityKnob != nullptr)
    {
        // The two knobs are placed from the right and the strip gets what remains. With w = 400, a
        // is 376, k is 76 and b is 164: Timing sits at 224, Velocity at 312 and ends at 388, the
        // right margin. Then a drops to 212 and, less the 12 px gap, to 200 for the strip. When
        // space is short the min calls shrink the knobs instead of letting a width go negative.
        const int k = std::min (std::max (1, (a - 12) / 2), 76);
        const int b = std::min (2 * k + 12, a);
        const int y = 40 + (ah - 76) / 2;
        const int timingWidth = std::min (k, b);
        timingKnob->setBounds (12 + a - b, y, timingWidth, 76);
        int rest = b - timingWidth;
        const int gap = std::min (12, rest);
        rest -= gap;
        velocityKnob->setBounds (12 + a - b + timingWidth + gap, y, std::min (k, rest), 76);
        a -= b;
        a -= std::min (a, 12);
    }
    // At the full height of 116, ah is 76, so the 72 px strip starts at 42 and ends 2 px above the
    // bottom edge.
    profileStrip.setBounds (12, 40 + (ah - 72) / 2, a, 72);
}

void GrooveDropZone::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int hh = std::min (h, dropZoneHeaderHeight);
    const bool donor = hasDonor();

    g.setColour (juce::Colour (donor ? 0xff202023 : 0xff141414));
    // The half-pixel inset keeps the antialiased edge inside the component's bounds.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) std::max (0, w - 1), (float) std::max (0, h - 1), 5.0f);

    const auto border = dragHover ? juce::Colour (0xffff8c00).withAlpha ((juce::uint8) 0xd9) : juce::Colour (0xff3a3a3a);
    g.setColour (border);
    const juce::Rectangle<float> outline (1.0f, 1.0f, (float) std::max (0, w - 2), (float) std::max (0, h - 2));
    if (donor)
    {
        g.drawRoundedRectangle (outline, 5.0f, 1.0f);
    }
    else
    {
        juce::Path box, dashed;
        box.addRoundedRectangle (outline, 5.0f);
        const float dashes[] = { 4.0f, 4.0f };
        // createDashedStroke yields the outline of the dashes as a path of its own, 4 px on and 4
        // px off, which is why it is filled and not stroked.
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, box, dashes, 2);
        g.fillPath (dashed);
    }

    const int reserved = reservedHeaderWidth();
    const int avail = w - reserved - 12;
    // x is the pen for the header line and moves right after each item. In a very narrow zone
    // avail is negative; x and textEnd then both equal avail and the text widths become 0.
    int x = std::min (avail, 8);
    const int textEnd = x + std::max (0, avail - x);

    if (! donor)
    {
        g.setFont (makeUiFont (13.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (dropArrow() + "  " + juce::translate ("Drop here or browse"),
                    juce::Rectangle<int> (x, 0, std::max (0, textEnd - x), hh), juce::Justification::centredLeft, true);
        return;
    }

    // The chevron takes an 18 px column and is drawn 4 px in from both sides, so 10 px wide.
    const int c = std::min (std::max (0, textEnd - x), 18);
    chevron.draw (g, { (float) (x + 4), 10.0f, (float) std::max (0, c - 8), (float) std::max (0, hh - 20) },
                  juce::Colour (0xff8a8a8a));
    x += c;

    const auto badge = badgeBounds();
    // The text stops 6 px short of the badge if there is one. remaining captures x by reference,
    // so each call gives the room left after the items drawn so far.
    const int nameEnd = badge.isEmpty() ? textEnd : std::min (textEnd, badge.getX() - 6);
    const auto remaining = [&] { return std::max (0, nameEnd - x); };

    const auto labelFont = makeUiFont (11.0f, juce::Font::bold);
    const auto nameLabel = juce::translate ("Name:");
    const int labelWidth = std::min (textWidthCeil (labelFont, nameLabel) + 5, remaining());
    g.setFont (labelFont);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (nameLabel, juce::Rectangle<int> (x, 0, labelWidth, hh), juce::Justification::centredLeft, true);
    x += labelWidth;

    const auto nameFont = makeUiFont (13.0f, juce::Font::bold);
    // The name is served before the info text: a long name is cut at nameEnd and leaves the
    // description little or no width.
    const int nameWidth = std::min (textWidthCeil (nameFont, donorName) + 4, remaining());
    g.setFont (nameFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (donorName, juce::Rectangle<int> (x, 0, nameWidth, hh), juce::Justification::centredLeft, true);
    x += nameWidth;

    const auto info = infoText();
    if (info.isNotEmpty())
    {
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawText (dotSeparator() + info, juce::Rectangle<int> (x, 0, remaining(), hh),
                    juce::Justification::centredLeft, true);
    }

    // At 39.5 a 1 px line fills exactly pixel row 39, the last row of the header. Folded, the zone
    // is only the header, so there is nothing to divide.
    if (! collapsed)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawLine (4.0f, 39.5f, (float) (w - 4), 39.5f, 1.0f);
    }

    // badgeBounds has already returned an empty rectangle for the folded and too narrow cases.
    if (! badge.isEmpty())
    {
        const auto r = badge.toFloat();
        g.setColour (dragHover ? juce::Colour (0xffff8c00).withAlpha (0.22f) : juce::Colour (0xff141414).brighter (0.08f));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (dragHover ? juce::Colour (0xffff8c00).withAlpha (0.75f) : juce::Colour (0xff3a3a3a).withAlpha (0.85f));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.setColour (juce::Colour (dragHover ? 0xffe8e8e8 : 0xff8a8a8a));
        g.drawText (dropArrow() + " " + juce::translate ("Drop / replace"),
                    juce::Rectangle<int> (badge.getX() + 6, badge.getY(), std::max (0, badge.getWidth() - 12), badge.getHeight()),
                    juce::Justification::centred, true);
    }
}

void GrooveDropZone::mouseEnter (const juce::MouseEvent&)
{
    // The chevron is painted only with a donor, so it takes no hover state without one. mouseExit
    // clears the state unconditionally, in case the donor was unloaded under the pointer.
    if (hasDonor())
        chevron.setHovered (true);
}

void GrooveDropZone::mouseExit (const juce::MouseEvent&)
{
    chevron.setHovered (false);
}

void GrooveDropZone::mouseDown (const juce::MouseEvent& e)
{
    // Converting to this component's coordinates keeps the header test right for an event that
    // started in another component.
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! hasDonor() || p.y >= dropZoneHeaderHeight)
        return;
    // A press within a visible button's bounds belongs to that button and must not fold the zone
    // too.
    for (auto* button : { static_cast<juce::Component*> (&browseButton), static_cast<juce::Component*> (&clearButton) })
        if (button->isVisible() && button->getBounds().contains (p))
            return;

    collapsed = ! collapsed;
    chevron.setOpen (! collapsed, true);
    // The callback comes after collapsed has changed and before resized, so the panel can give the
    // zone its new height first. resized is still called explicitly: JUCE does not call it when
    // the size stays the same, and the strip and knobs must be shown or hidden either way.
    if (onCollapseToggled)
        onCollapseToggled();
    resized();
    repaint();
}

void GrooveDropZone::setDragHover (bool hover)
{
    dragHover = hover;
    repaint();
}

bool GrooveDropZone::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The first file decides, and filesDropped passes on that same one; further files of the drag
    // are ignored.
    return ! files.isEmpty() && isDonorExtension (files[0]);
}

void GrooveDropZone::fileDragEnter (const juce::StringArray&, int, int)
{
    setDragHover (true);
}

void GrooveDropZone::fileDragExit (const juce::StringArray&)
{
    setDragHover (false);
}

void GrooveDropZone::filesDropped (const juce::StringArray& files, int, int)
{
    // JUCE sends no drag-exit call after a drop, so the highlight has to be cleared here. The -1
    // passed below marks a file that is not a library item.
    setDragHover (false);
    if (! files.isEmpty() && onFilesDropped)
        onFilesDropped (files[0], -1);
}

bool GrooveDropZone::isInterestedInDragSource (const SourceDetails& details)
{
    const auto& d = details.description;
    if (! d.isObject())
        return false;
    // getArray returns null when the property is missing or is not an array. The array is
    // reference-counted and also held by the description, so the pointer outlives the temporary
    // var.
    const auto* paths = d.getProperty ("paths", {}).getArray();
    return paths != nullptr && ! paths->isEmpty();
}

void GrooveDropZone::itemDragEnter (const SourceDetails&)
{
    setDragHover (true);
}

void GrooveDropZone::itemDragExit (const SourceDetails&)
{
    setDragHover (false);
}

void GrooveDropZone::itemDropped (const SourceDetails& details)
{
    // Set directly, not through setDragHover, because the repaint at the end covers both the
    // highlight and whatever the callback changed.
    dragHover = false;
    const auto& d = details.description;
    juce::String path;
    juce::int64 id = -1;
    if (d.isObject())
    {
        if (const auto* paths = d.getProperty ("paths", {}).getArray(); paths != nullptr && ! paths->isEmpty())
            path = paths->getReference (0).toString();
        // Going through toString accepts an id stored as a number or as text. With "paths" =
        // [a.agr] and "dbIds" = [42] the callback gets (a.agr, 42); without "dbIds" it gets
        // (a.agr, -1).
        if (const auto* ids = d.getProperty ("dbIds", {}).getArray(); ids != nullptr && ! ids->isEmpty())
            id = ids->getReference (0).toString().getLargeIntValue();
    }
    // Either part is enough: an item with an id is passed on even if its path is empty.
    if ((id >= 0 || path.isNotEmpty()) && onFilesDropped)
        onFilesDropped (path, id);
    repaint();
}
