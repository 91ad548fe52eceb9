/*
 * Shows one line of text about a file list and, outside the counts mode, up to two buttons. The
 * setters store the mode with its values and ask for a repaint; paint then branches on the mode
 * and lays everything out from the current size. Button rectangles are a by-product of painting:
 * paintButtons stores them, and the mouse handlers test against what the latest paint left there.
 * hoverTarget links the two directions, set by the mouse and read when the buttons are drawn.
 */
#include "ui/inspector/strips/StatusBanner.h"

#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

namespace
{
constexpr juce::uint32 secondaryText = 0xff8a8a8a;
constexpr juce::uint32 accent = 0xffff8c00;

const juce::String& middleDot()
{
    // Built once, at the first call. fromUTF8 is needed because the literal holds raw UTF-8 bytes,
    // which the plain juce::String constructor does not accept.
    static const juce::String dot = juce::String::fromUTF8 ("\xc2\xb7");
    return dot;
}

juce::Font bannerFont() { return makeUiFont (11.0f, juce::Font::plain); }

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    // One line at most: text that is too wide is first squeezed to as little as 75 % of its width
    // and only then cut short.
    g.drawFittedText (text, area, justification, 1, 0.75f);
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

juce::String noteSeparator() { return " " + middleDot() + " "; }
} // namespace

StatusBanner::StatusBanner() = default;

void StatusBanner::setCounts (juce::int64 newTotal, bool isCountingNow, juce::String scope, juce::String search, bool global,
                              int selected)
{
    mode = Mode::counts;
    total = newTotal;
    counting = isCountingNow;
    scopeText = std::move (scope);
    searchText = std::move (search);
    isGlobal = global;
    selectedCount = selected;
    // What only the other modes show is dropped here, but searchNote stays: it belongs to this
    // mode and has its own setter.
    referenceName.clear();
    keyText.clear();
    tags.clear();
    // Emptied at once rather than at the next paint, so getClearBounds and getRerollBounds report
    // no buttons as soon as the mode has changed.
    clearBounds = {};
    rerollBounds = {};
    repaint();
}

void StatusBanner::setSearchNote (juce::String note)
{
    // An unchanged note costs no repaint, so the owner can pass it again with every update.
    if (note == searchNote)
        return;
    searchNote = std::move (note);
    setTooltip (searchNote);
    repaint();
}

void StatusBanner::setSimilarTo (juce::String reference, juce::int64 newTotal, bool isCountingNow)
{
    mode = Mode::similar;
    // The note goes through its setter rather than a plain clear, because the tooltip has to be
    // emptied with it.
    setSearchNote ({});
    referenceName = std::move (reference);
    total = newTotal;
    counting = isCountingNow;
    selectedCount = 0;
    tags.clear();
    repaint();
}

void StatusBanner::setRandomSet (juce::String reference, juce::int64 newTotal, std::vector<RoleTag> newTags, juce::String key)
{
    mode = Mode::randomSet;
    setSearchNote ({});
    referenceName = std::move (reference);
    total = newTotal;
    tags = std::move (newTags);
    keyText = std::move (key);
    // This form paints no counting or global words, so both flags are reset rather than left over
    // from an earlier list.
    counting = false;
    isGlobal = false;
    selectedCount = 0;
    repaint();
}

void StatusBanner::setInlineLayout (bool isInline)
{
    if (inlineLayout != isInline)
    {
        inlineLayout = isInline;
        repaint();
    }
}

juce::String StatusBanner::getCountsText (bool withSelection) const
{
    // A list whose pass has not finished has no count yet: it says so rather
    // than claim 0 files.
    const auto count = total < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6")) : formatWithThousandsSeparators (total);
    juce::String text;
    if (searchText.isEmpty())
    {
        // The plural follows the exact total: 1 gives "file", while 0 and an unknown total (-1)
        // take "files".
        text << (total == 1 ? TRANS ("{count} file in {scope}") : TRANS ("{count} files in {scope}"))
                    .replace ("{count}", count)
                    .replace ("{scope}", quoted (scopeText));
    }
    else
    {
        // The count is filled in before the search words, so a search that itself contains
        // "{count}" is shown as typed. For the same reason the scope is appended as a separate
        // piece.
        text << (total == 1 ? TRANS ("{count} result for {search}") : TRANS ("{count} results for {search}"))
                    .replace ("{count}", count)
                    .replace ("{search}", quoted (searchText))
             << " " << middleDot() << " " << TRANS ("in {scope}").replace ("{scope}", scopeText);
        if (isGlobal)
            text << " " << TRANS ("(global)");
    }
    if (counting)
        text << " " << TRANS ("(counting...)");
    // A single selected row is not mentioned; the part starts at two.
    if (withSelection && selectedCount > 1)
        text << " " << middleDot() << " "
             << TRANS ("{count} selected").replace ("{count}", formatWithThousandsSeparators (selectedCount));
    return text;
}

juce::String StatusBanner::resultsText (juce::int64 count)
{
    return formatWithThousandsSeparators (count) + (count == 1 ? " result" : " results");
}

int StatusBanner::getIdealWidth() const
{
    if (mode != Mode::counts)
        return -1;
    const auto font = bannerFont();
    // Measured with the selection part whatever the layout, so the width does not depend on
    // inlineLayout.
    auto width = font.getStringWidthFloat (getCountsText (true));
    if (searchNote.isNotEmpty())
        width += font.getStringWidthFloat (noteSeparator() + searchNote);
    // The 24 covers the 20 px that paint keeps off the text, plus a little slack: a text of 200 px
    // gives 224, which leaves it 204 px in the inline layout.
    return (int) width + 24;
}

//==============================================================================
void StatusBanner::paint (juce::Graphics& g)
{
    const int w4 = getWidth() - 4, h4 = getHeight() - 4;
    if (w4 < 1 || h4 < 1)
        return;
    const auto modeColour = juce::Colour (mode == Mode::randomSet ? 0xff3498db : accent);
    if (mode != Mode::counts)
    {
        g.setColour (modeColour.withAlpha ((juce::uint8) 31));
        g.fillRoundedRectangle (2.0f, 2.0f, (float) w4, (float) h4, 4.0f);
        g.setColour (modeColour.withAlpha ((juce::uint8) 122));
        // The outline is inset by half a pixel so that its 1 px stroke covers whole pixels instead
        // of blurring over two.
        g.drawRoundedRectangle (2.5f, 2.5f, (float) w4 - 1.0f, (float) h4 - 1.0f, 4.0f, 1.0f);
    }

    const auto font = bannerFont();
    g.setFont (font);
    juce::Rectangle<int> textArea (10, 2, juce::jmax (w4 - 16, 0), h4);
    juce::Rectangle<int> rightArea;
    // The right part holds the buttons or the selection count. Inline counts need neither, as
    // their text carries the selection itself, so the text keeps the full width.
    if (! (inlineLayout && mode == Mode::counts))
    {
        // At most 230 px and never more than half: a banner 400 px wide has a text area of 380,
        // which splits into 190 on the right, a gap of 8 and 182 for the text.
        rightArea = textArea.removeFromRight (juce::jmin (textArea.getWidth() / 2, 230));
        textArea.removeFromRight (juce::jmin (textArea.getWidth(), 8));
    }

    if (mode == Mode::counts)
    {
        // No buttons in this mode, so the rectangles must be empty for the hit test to find
        // nothing.
        clearBounds = {};
        rerollBounds = {};
        if (! rightArea.isEmpty() && selectedCount > 1)
        {
            g.setColour (juce::Colour (accent));
            drawLine (g, formatWithThousandsSeparators (selectedCount) + " selected", rightArea, juce::Justification::centredRight);
        }
        const auto counts = getCountsText (inlineLayout);
        if (searchNote.isNotEmpty())
        {
            // The counts keep their natural width while the note fits beside
            // them, and give up to half the room when it does not; the note
            // then ends in an ellipsis.
            const auto note = noteSeparator() + searchNote;
            if (selectedCount <= 1 && ! rightArea.isEmpty())
                textArea.setRight (rightArea.getRight());   // nothing is shown there
            const int room = textArea.getWidth();
            const int countsNatural = textWidthCeil (font, counts) + 2;
            const int noteNatural = textWidthCeil (font, note) + 2;
            const auto countsArea = textArea.removeFromLeft (shareOfLine (room, countsNatural, noteNatural));
            g.setColour (juce::Colour (secondaryText));
            drawLine (g, counts, countsArea, juce::Justification::centredLeft);
            g.setColour (juce::Colour (accent));
            // drawText with its ellipsis flag, not drawLine: the note is cut at full letter width
            // instead of being squeezed first.
            g.drawText (note, textArea, juce::Justification::centredLeft, true);
            return;
        }
        g.setColour (juce::Colour (secondaryText));
        drawLine (g, counts, textArea, juce::Justification::centredLeft);
        return;
    }

    if (mode == Mode::similar)
    {
        // Leaves at least 40 px for the result count while there is room: of 182 px the caption
        // takes 142, of 342 it takes its limit of 260, and below 40 it gets nothing.
        const auto caption = textArea.removeFromLeft (juce::jlimit (0, 260, textArea.getWidth() - 40));
        g.setColour (modeColour);
        drawLine (g, juce::String::fromUTF8 ("\xe2\x89\x88") + " Similar to: " + referenceName, caption, juce::Justification::centredLeft);
        juce::String rest;
        rest << resultsText (total) << " " << middleDot() << " global";
        if (counting)
            rest << " (counting...)";
        g.setColour (juce::Colour (secondaryText));
        drawLine (g, rest, textArea, juce::Justification::centredLeft);
    }
    else
    {
        const auto caption = textArea.removeFromLeft (juce::jlimit (0, 245, textArea.getWidth() - 40));
        g.setColour (modeColour);
        drawLine (g, juce::String::fromUTF8 ("\xe2\x9f\xb3") + " Random Set: " + referenceName, caption, juce::Justification::centredLeft);
        const auto results = resultsText (total);
        // The results take their own width plus 8 px as a gap, capped at what is left; the tags
        // and then the key share the remainder.
        const auto resultsArea = textArea.removeFromLeft (juce::jmin ((int) font.getStringWidthFloat (results) + 8, textArea.getWidth()));
        g.setColour (juce::Colour (secondaryText));
        drawLine (g, results, resultsArea, juce::Justification::centredLeft);
        for (const auto& tag : tags)
        {
            // Tags are placed from left to right until less than 25 px remain; the later ones are
            // left out rather than drawn as slivers.
            if (textArea.getWidth() < 25)
                break;
            const auto text = tag.label + " " + juce::String (tag.count);
            // The 14 px added to the text pay for the 6 px inset on both sides below, with 2 px to
            // spare for the fraction lost in the cast.
            const auto pill = textArea.removeFromLeft (juce::jmin ((int) font.getStringWidthFloat (text) + 14, textArea.getWidth()))
                                  .withTrimmedTop (4)
                                  .withTrimmedBottom (4);
            g.setColour (tag.colour.withAlpha ((juce::uint8) 46));
            g.fillRoundedRectangle (pill.toFloat(), 4.0f);
            g.setColour (tag.colour.withAlpha ((juce::uint8) 184));
            g.drawRoundedRectangle (pill.toFloat().reduced (0.5f), 4.0f, 1.0f);
            g.setColour (tag.colour);
            drawLine (g, text, pill.reduced (6, 0), juce::Justification::centred);
            textArea.removeFromLeft (juce::jmin (4, textArea.getWidth()));
        }
        // The key comes last and is dropped first: it appears only when the tags leave more than
        // 60 px.
        if (keyText.isNotEmpty() && textArea.getWidth() > 60)
        {
            g.setColour (juce::Colour (secondaryText));
            drawLine (g, "Key: " + keyText, textArea, juce::Justification::centredLeft);
        }
    }
    paintButtons (g, rightArea);
}

void StatusBanner::paintButtons (juce::Graphics& g, juce::Rectangle<int> area)
{
    clearBounds = {};
    rerollBounds = {};
    if (mode == Mode::randomSet)
    {
        // Re-roll is served first, so Clear is the one that shrinks: 230 px give 108, a gap of 6
        // and 82, while 190 px leave Clear 76. At 108 px or less Clear gets an empty rectangle and
        // is neither drawn nor clickable.
        rerollBounds = area.removeFromLeft (juce::jmin (108, area.getWidth()));
        area.removeFromLeft (juce::jmin (6, area.getWidth()));
    }
    clearBounds = area.removeFromLeft (juce::jmin (82, area.getWidth()));
    if (! rerollBounds.isEmpty())
        paintButton (g, rerollBounds, juce::String::fromUTF8 ("\xe2\x9f\xb3") + " Re-roll", hoverTarget == 2);
    if (! clearBounds.isEmpty())
        paintButton (g, clearBounds, juce::String::fromUTF8 ("\xc3\x97") + " Clear", hoverTarget == 1);
}

void StatusBanner::paintButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, bool hovered)
{
    // Only the drawing is trimmed by 4 px above and below; the stored rectangle, and with it the
    // clickable area, keeps the full height.
    const auto button = area.withTrimmedTop (4).withTrimmedBottom (4).toFloat();
    g.setColour (juce::Colour (hovered ? 0x3dff8c00 : 0xdb242424));
    g.fillRoundedRectangle (button, 4.0f);
    g.setColour (juce::Colour (hovered ? accent : 0xff3a3a3a));
    g.drawRoundedRectangle (button.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (hovered ? 0xffe8e8e8 : secondaryText));
    drawLine (g, label, button.toNearestInt().reduced (7, 0), juce::Justification::centred);
}

//==============================================================================
int StatusBanner::hitTestButtons (juce::Point<int> position) const
{
    // The results are the codes kept in hoverTarget and compared in paintButtons: 1 is Clear, 2 is
    // Re-roll, 0 is neither.
    if (! clearBounds.isEmpty() && clearBounds.contains (position))
        return 1;
    if (! rerollBounds.isEmpty() && rerollBounds.contains (position))
        return 2;
    return 0;
}

void StatusBanner::updateHover (juce::Point<int> position)
{
    const int hit = hitTestButtons (position);
    // Mouse moves arrive constantly; only a change of target needs a new cursor and a repaint.
    if (hit == hoverTarget)
        return;
    hoverTarget = hit;
    setMouseCursor (hit != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void StatusBanner::mouseMove (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void StatusBanner::mouseEnter (const juce::MouseEvent& e) { updateHover (e.getPosition()); }

void StatusBanner::mouseExit (const juce::MouseEvent&)
{
    if (hoverTarget == 0)
        return;
    hoverTarget = 0;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void StatusBanner::mouseDown (const juce::MouseEvent& e)
{
    // The button rectangles of an earlier mode are cleared by the next paint;
    // a press before it must not reach them either.
    if (mode == Mode::counts)
        return;
    // The button acts on the press, not on the release. A callback that is not set leaves the
    // press without effect.
    const int hit = hitTestButtons (e.getPosition());
    if (hit == 1 && onClear)
        onClear();
    else if (hit == 2 && onReroll)
        onReroll();
}
