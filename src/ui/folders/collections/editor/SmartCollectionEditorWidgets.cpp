/*
 * Paints and hit-tests the parts of the smart-collection form as plain rectangles and discs, apart
 * from the search term card, which holds a label and a button. Painting and hit-testing of the
 * switches and the type grid each work out the layout for themselves, so a change of size or
 * spacing has to be made in both. A press on a switch stores the choice, repaints and then calls
 * the owner; the swatch and the type grid only call the owner, which keeps the selection. Mouse
 * moves store a hover index, which switchPartColours() turns into colours at the next paint.
 */
#include "ui/folders/collections/editor/SmartCollectionEditorWidgets.h"

#include "library/database/rules/FileTypeTable.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModel.h"
#include "ui/widgets/painters/PanelPainters.h"

juce::String aiTypeLabel (const juce::String& typeId)
{
    if (const auto* row = findFileType (typeId))
        return row->displayName;
    return typeId;
}

//==============================================================================
SmartCollectionColorSwatch::SmartCollectionColorSwatch (juce::uint32 colourToShow,
                                                        std::function<void (juce::uint32)> clicked)
    : colour (colourToShow), onClick (std::move (clicked))
{
}

void SmartCollectionColorSwatch::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void SmartCollectionColorSwatch::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The margin of 3 leaves room for the selection ring: at 18 x 18 the disc is 12 across, while
    // the white ring spans 16.
    const auto disc = getLocalBounds().toFloat().reduced (3.0f);
    g.setColour (juce::Colour (colour));
    g.fillEllipse (disc);
    if (selected)
    {
        g.setColour (juce::Colours::white);
        g.drawEllipse (1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.5f);
        g.setColour (juce::Colour (0xffff8c00));
        g.drawEllipse (-1.0f, -1.0f, w + 2.0f, h + 2.0f, 1.0f);
    }
    else
    {
        // The cast picks the withAlpha() overload that runs from 0 to 255 instead of the float one
        // from 0 to 1; 0x59 is 89 of 255, about 35 %.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.drawEllipse (disc, 1.0f);
    }
}

void SmartCollectionColorSwatch::mouseDown (const juce::MouseEvent&)
{
    // The swatch does not mark itself. The mark moves only when setSelected() is called, so the
    // owner can clear the previous swatch in the same step.
    if (onClick)
        onClick (colour);
}

//==============================================================================
SearchTermCard::SearchTermCard (const juce::String& term, std::function<void()> removed)
    : onRemove (std::move (removed))
{
    label.setText (term, juce::dontSendNotification);
    label.setFont (makeUiFont (14.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    removeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    removeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    removeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    removeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe8e8e8));
    removeButton.setTooltip (TRANS ("Remove") + " '" + term + "'");
    // The button is a member of the card, so capturing `this` is enough: the lambda goes when the
    // card goes.
    removeButton.onClick = [this] {
        if (onRemove)
            onRemove();
    };
    addAndMakeVisible (removeButton);
    // enablementChanged() runs only on a change, so the first colour has to be set here.
    updateLabelColour();
}

int SearchTermCard::getIdealWidth() const
{
    const auto textWidth = (int) std::ceil (label.getFont().getStringWidthFloat (label.getText()));
    // Of the 40, resized() uses 12 for the side margins and 22 for the button, which leaves 6 to
    // spare beside the text. A text 100 wide gives 140; one 20 wide gives 60 and is raised to 70.
    return juce::jlimit (70, 260, textWidth + 40);
}

void SearchTermCard::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    const auto fill = juce::Colour (0xff555555).darker (enabled ? 0.3f : 0.6f);
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (enabled ? 0x66 : 0x26)));
    // A stroke is centred on its path, so moving the path in by half a pixel keeps the whole
    // 1-pixel outline inside the card.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);
}

void SearchTermCard::resized()
{
    auto inner = getLocalBounds().reduced (6, 4);
    // The button takes its share first and the label gets the rest: a card 70 wide has 58 inside
    // the margins, so 36 remain for the text.
    removeButton.setBounds (inner.removeFromRight (juce::jmin (22, inner.getWidth())));
    label.setBounds (inner);
}

void SearchTermCard::enablementChanged()
{
    updateLabelColour();
    // paint() picks its fill and outline by isEnabled() too, so recolouring the label alone is not
    // enough.
    repaint();
}

void SearchTermCard::updateLabelColour()
{
    label.setColour (juce::Label::textColourId,
                     isEnabled() ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 0x66));
}

//==============================================================================
SwitchPartColours switchPartColours (bool inactive, bool selected, bool hovered, bool typeGrid)
{
    const juce::Colour orange (0xffff8c00);
    // The order of the tests sets the priority: inactive parts ignore hovering, and a selected
    // part looks the same hovered or not. A selected chip of the type grid keeps full orange and
    // white text while inactive, whereas a switch part fades to 35 % orange with grey text.
    if (inactive)
    {
        if (selected)
            return { typeGrid ? orange : orange.withAlpha ((juce::uint8) 0x59),
                     juce::Colour (typeGrid ? 0xffffffff : 0xff777777) };
        return { juce::Colour (0xff333333), juce::Colour (typeGrid ? 0xff666666 : 0xff777777) };
    }
    if (selected)
        return { orange, juce::Colours::white };
    return { juce::Colour (hovered ? 0xff555555 : 0xff444444), juce::Colour (0xffcccccc) };
}

namespace
{
void paintPart (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float fontHeight,
                SwitchPartColours colours)
{
    g.setColour (colours.fill);
    g.fillRoundedRectangle (area.toFloat(), 4.0f);
    g.setColour (colours.text);
    g.setFont (makeUiFont (fontHeight, juce::Font::bold));
    g.drawText (text, area, juce::Justification::centred, true);
}

void updateHover (juce::Component& c, int& hoverIndex, int part)
{
    // Moves within one part arrive in quick succession; only crossing into another part, or into a
    // gap (-1), costs a repaint.
    if (hoverIndex == part)
        return;
    hoverIndex = part;
    c.repaint();
}
} // namespace

int TermMatchingContainer::partAt (juce::Point<int> p)
{
    // The 4 pixels between the parts belong to neither: x = 57 is part 0, x = 58 to 61 gives -1
    // and x = 62 is part 1.
    for (int part = 0; part < 2; ++part)
        if (juce::Rectangle<int> (part * 62, 0, 58, 26).contains (p))
            return part;
    return -1;
}

void TermMatchingContainer::paint (juce::Graphics& g)
{
    const bool inactive = ! isEnabled();
    // Comparing the two flags marks exactly one part. While secondPartSelected() is false, part 0
    // compares false with false and is selected; part 1 compares false with true and is not.
    for (int part = 0; part < 2; ++part)
        paintPart (g, { part * 62, 0, 58, 26 }, partText (part), 12.0f,
                   switchPartColours (inactive, secondPartSelected() == (part == 1), hoverIndex == part, false));
}

void TermMatchingContainer::mouseDown (const juce::MouseEvent& e)
{
    const auto part = partAt (e.getPosition());
    if (! isEnabled() || part < 0)
        return;
    // The value goes through the virtual choose() and secondPartSelected(), so a subclass with its
    // own flag needs no mouse code. It is stored before onChange runs, so the owner already reads
    // the new state. Pressing the part that is already selected reports again.
    choose (part == 1);
    repaint();
    if (onChange)
        onChange (secondPartSelected());
}

void TermMatchingContainer::mouseMove (const juce::MouseEvent& e)
{
    if (isEnabled())
        updateHover (*this, hoverIndex, partAt (e.getPosition()));
}

void TermMatchingContainer::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

//==============================================================================
int AIModeSegment::partAt (juce::Point<int> p) const
{
    if (! getLocalBounds().contains (p))
        return -1;
    // The gap counts as the right part here: at a width of 200, x = 100 is part 1 although its box
    // is painted from x = 102.
    return p.x < getWidth() / 2 ? 0 : 1;
}

void AIModeSegment::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    paintPart (g, { 0, 0, w / 2, h }, TRANS ("No AI filter"), 11.0f,
               switchPartColours (locked, ! matchTypes, hoverIndex == 0, false));
    paintPart (g, { w / 2 + 2, 0, w - w / 2 - 4, h }, TRANS ("Match these types"), 11.0f,
               switchPartColours (locked, matchTypes, hoverIndex == 1, false));
}

void AIModeSegment::mouseDown (const juce::MouseEvent& e)
{
    const auto part = partAt (e.getPosition());
    if (locked || part < 0)
        return;
    matchTypes = part == 1;
    repaint();
    if (onChange)
        onChange (matchTypes);
}

void AIModeSegment::mouseMove (const juce::MouseEvent& e)
{
    if (! locked)
        updateHover (*this, hoverIndex, partAt (e.getPosition()));
}

void AIModeSegment::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

//==============================================================================
int AITypesContainer::chipAt (juce::Point<int> p)
{
    const auto& types = SmartCollectionEditorModel::builtInCollectionTypes();
    // Chip i sits in column i % 4 and row i / 4, so chip 5 starts at x = 62, y = 30. The index is
    // a position in builtInCollectionTypes(), and the receiver of onToggle has to look it up in
    // that same list.
    for (int i = 0; i < types.size(); ++i)
        if (juce::Rectangle<int> ((i % 4) * 62, (i / 4) * 30, 58, 26).contains (p))
            return i;
    return -1;
}

int AITypesContainer::heightFor (int typeCount)
{
    // Adding 3 rounds the division up to whole rows: 9 types need 3 rows, and 3 * 30 - 4 = 86. At
    // least one type is expected, since 0 gives -4.
    return ((typeCount + 3) / 4) * 30 - 4;
}

void AITypesContainer::paint (juce::Graphics& g)
{
    // Asked once per paint, so all chips are drawn in the same state.
    const bool inactive = locked();
    const auto& types = SmartCollectionEditorModel::builtInCollectionTypes();
    for (int i = 0; i < types.size(); ++i)
    {
        // The list is read through the owner's pointer at each paint, so it must live as long as
        // the pointer is set. Null shows no chip as selected.
        const bool selected = selectedTypes != nullptr && selectedTypes->contains (types[i]);
        paintPart (g, { (i % 4) * 62, (i / 4) * 30, 58, 26 }, aiTypeLabel (types[i]), 12.0f,
                   switchPartColours (inactive, selected, hoverIndex == i, true));
    }
}

void AITypesContainer::mouseDown (const juce::MouseEvent& e)
{
    const auto chip = chipAt (e.getPosition());
    if (locked() || chip < 0)
        return;
    // Nothing is repainted here; the owner does that once it has changed the list.
    if (onToggle)
        onToggle (chip);
}

void AITypesContainer::mouseMove (const juce::MouseEvent& e)
{
    if (! locked())
        updateHover (*this, hoverIndex, chipAt (e.getPosition()));
}

void AITypesContainer::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}
