/*
 * Stacks the three naming cards, places the controls of the selected one and turns their state
 * into rename options. The selected card drives the layout: card heights depend on it, so a change
 * of selection runs through resized(), which computes the card bounds and then has
 * layoutControls() place the controls inside them. The painted examples are built afresh from the
 * controls at each paint, so a handler only has to repaint to bring them up to date. User changes
 * are reported last, after the cards' own state is settled, while the setters report nothing
 * through the cards' callbacks.
 */
#include "ui/rename/cards/BatchRenameCards.h"

#include "analysis/plans/RenameNameBuilder.h"
#include "analysis/plans/RenameOptionsJson.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

using CorvaneRename::InfoPart;
using CorvaneRename::Options;

namespace
{
const juce::Colour cardsFill (0xff141414), cardsHoverFill (0xff333333), cardsBoxFill (0xff1a1a1a), cardsLines (0xff3a3a3a),
    cardsMainText (0xffe8e8e8), cardsSecondaryText (0xff8a8a8a), cardsAccent (0xffff8c00);

// The cards' text column starts right of the radio ring and keeps 12 px
// clear on the right.
constexpr int cardTextInset = 35, cardTextMargin = 47;

// The parts that have a chip. The constructor, getOptions() and setOptions() all run over this
// list, so a part added here is shown, read and restored alike. Genre and folder have no chip and
// keep what the default options say.
const std::vector<InfoPart> cardChipParts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type,
                                            InfoPart::bpm,      InfoPart::key,         InfoPart::bars };

// Both the measuring in cardHeight() and the drawing in paintCard() use this font; with two
// different fonts the text would no longer fit the room kept for it.
juce::Font cardsDescriptionFont()
{
    return makeUiFont (12.0f, juce::Font::plain);
}

juce::Font cardsExampleFont()
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
}

// The height of the text wrapped by words at the width, at least 1 px.
int measureTextHeight (const juce::String& text, const juce::Font& font, int width)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font);
    juce::TextLayout layout;
    // A card narrower than its margins gives a negative width, for example 0 - 47 = -47 before the
    // first layout, which is raised to 1 here.
    layout.createLayout (attributed, (float) juce::jmax (1, width));
    // Rounded up, so that a height of 28.2 takes 29 px and the last line is not cut.
    return juce::jmax (1, (int) std::ceil (layout.getHeight()));
}
} // namespace

BatchRenameCards::BatchRenameCards()
    : infoOrder (Options().infoOrder),
      chipRow (cardChipParts),
      writeUnsureToggle (juce::translate ("Write values even if unsure"), PillToggle::labelledSwitch)
{
    cardTexts[0] = { "SMART", juce::translate ("Name from metadata"),
                     // One literal: the translation check reads keys from the sources.
                     juce::translate ("Old name, type, tempo, key and bars from the library, plus a number. Drag the chips to change the order. Unknown parts are left out."),
                     "Pattern_0003.mid" };
    cardTexts[1] = { "SIMPLE", juce::translate ("One name + number"),
                     juce::translate ("The same name for all files, numbered in list order."), "Pattern_0003.mid" };
    cardTexts[2] = { "ADVANCED", juce::translate ("Custom rules"),
                     juce::translate ("Replace, remove, add text, move numbers. For full control."), "01 Trap Chorus 74bpm.mid" };

    // The chips start with the default options' choice. This happens before the callbacks are set,
    // so building the cards reports nothing.
    const auto preset = CorvaneRename::defaultFileInfoOptions();
    for (auto part : cardChipParts)
        chipRow.setPartEnabled (part, preset.isPartEnabled (part));
    // The order may hold parts without a chip; the row uses it only to rank the chips it has.
    chipRow.setVisibleOrder (infoOrder);
    // The word stem field is dimmed or lit first, the repaint renews the examples, and the owner
    // hears of the change last.
    chipRow.onChipToggled = [this] (InfoPart, bool) {
        updateWordStemAlpha();
        repaint();
        if (onOptionsChanged)
            onOptionsChanged();
    };
    chipRow.onOrderChanged = [this] (const std::vector<InfoPart>& order) {
        // The row has moved its chips already, so they get their room even
        // when nobody answers with setInfoOrder.
        resized();
        if (onInfoOrderChanged)
            onInfoOrderChanged (order);
    };

    nameLabel.setText (juce::translate ("Name"), juce::dontSendNotification);
    nameLabel.setFont (makeUiFont (12.0f, juce::Font::plain));
    nameLabel.setColour (juce::Label::textColourId, cardsSecondaryText);

    nameEditor.setFont (makeUiFont (12.0f, juce::Font::plain));
    nameEditor.setText ("My Ideas", false);
    nameEditor.onTextChange = [this] {
        repaint();
        if (onOptionsChanged)
            onOptionsChanged();
    };

    wordStemEditor.setFont (makeUiFont (12.0f, juce::Font::plain));
    wordStemEditor.setTextToShowWhenEmpty (juce::translate ("e.g. Bass Loop"), cardsSecondaryText);
    wordStemEditor.onTextChange = [this] { wordStemChanged(); };
    // The row becomes the parent of the field and places it beside its chip, which is why the
    // field is missing from the children added below.
    chipRow.attachToWordStemChip (wordStemEditor);
    updateWordStemAlpha();

    writeUnsureToggle.onToggle = [this] (bool) {
        repaint();
        if (onOptionsChanged)
            onOptionsChanged();
    };

    editRulesButton.setButtonText (juce::translate ("Edit rules") + " " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xba")));
    editRulesButton.onClick = [this] {
        if (onEditCustomRules)
            onEditCustomRules();
    };

    // These four are added hidden, because layoutControls() shows them according to the selected
    // card. The rules button is visible from the start, since card 2 offers it even when it is not
    // selected.
    addChildComponent (chipRow);
    addChildComponent (nameLabel);
    addChildComponent (nameEditor);
    addChildComponent (writeUnsureToggle);
    addAndMakeVisible (editRulesButton);
}

BatchRenameCards::~BatchRenameCards() = default;

// The name carries no extension, and getExampleAfterName() adds ".mid" itself. It has to agree
// with the "Pattern_0003.mid" that cards 0 and 1 show as their old name.
CorvaneRename::FileInfo BatchRenameCards::exampleFile()
{
    CorvaneRename::FileInfo info;
    info.oldName = "Pattern_0003";
    info.extension = ".mid";
    info.types = "bass";
    info.key = "F min";
    info.keyUnsure = false;
    info.bpm = 124;
    info.bpmFromName = 0;
    info.bars = 4;
    return info;
}

// Reads the controls at the moment of the call, so there is no copy of the options to keep in
// step. The order comes from infoOrder and not from the chips, because the chips cover only some
// of the parts. Asking for the custom card gives the metadata options.
Options BatchRenameCards::getOptions (int card) const
{
    if (card == Options::cardOneName)
    {
        auto options = CorvaneRename::defaultOneNameOptions (nameEditor.getText().trim());
        options.infoOrder = infoOrder;
        return options;
    }

    auto options = CorvaneRename::defaultFileInfoOptions();
    options.infoOrder = infoOrder;
    for (auto part : cardChipParts)
        options.setPartEnabled (part, chipRow.isPartEnabled (part));
    options.wordStem = wordStemEditor.getText().trim();
    options.writeUnsure = writeUnsureToggle.getToggleState();
    return options;
}

// Leaves the info order, the one name and the selected card alone; each of them has its own
// setter.
void BatchRenameCards::setOptions (const Options& options)
{
    for (auto part : cardChipParts)
        chipRow.setPartEnabled (part, options.isPartEnabled (part));
    writeUnsureToggle.setOn (options.writeUnsure, false);
    wordStemEditor.setText (options.wordStem, false);
    // Restored text counts as already typed. Otherwise the next key pressed in the field would
    // look like the first letter and switch on a chip that the options had switched off.
    wordStemHadText = options.wordStem.trim().isNotEmpty();
    updateWordStemAlpha();
    repaint();
}

void BatchRenameCards::setOneName (const juce::String& name)
{
    nameEditor.setText (name, false);
    repaint();
}

void BatchRenameCards::setInfoOrder (const std::vector<InfoPart>& order)
{
    infoOrder = order;
    chipRow.setVisibleOrder (order);
    // How many lines the chips need depends on their order (the word stem
    // chip carries its field), so the cards below them may have to move.
    resized();
    repaint();
}

void BatchRenameCards::setSelectedCard (int card)
{
    // Values other than 1 and 2 fall back to the metadata card, so -1 or 7 selects card 0 and
    // selectedCard is always a valid index.
    selectedCard = card == Options::cardOneName || card == Options::cardCustom ? card : Options::cardFileInfo;
    resized();
    repaint();
}

// Runs for each card at every paint. The custom card shows a fixed text, as its rules are not kept
// here; the other two go through the same name builder with their current options.
juce::String BatchRenameCards::getExampleAfterName (int card) const
{
    if (card == Options::cardCustom)
        return "Trap Chorus No01 74bpm.mid";
    // The third file of a list: numbers count from 0.
    return CorvaneRename::buildRenamedFileName (exampleFile(), getOptions (card), 2).text + ".mid";
}

// The height follows from the selection as well as the width: the selected card needs room for its
// controls. paintCard() places its content by the same sums, so the numbers in both must change
// together.
int BatchRenameCards::cardHeight (int card, int width) const
{
    card = juce::jlimit (0, numCards - 1, card);
    const int textWidth = width - cardTextMargin;
    const int d = measureTextHeight (cardTexts[(size_t) card].description, cardsDescriptionFont(), textWidth);
    // The 146 and the 8 px leave room for everything around the chips. With a text height of 30
    // and chips 60 px high the card takes 30 + 68 + 146 = 244 px; chips lower than 22 px are
    // counted as 22.
    if (card == Options::cardFileInfo && selectedCard == Options::cardFileInfo)
        return d + juce::jmax (30, chipRow.getHeightForWidth (textWidth) + 8) + 146;
    // The extra 30 px hold one line of controls. The custom card gets them unselected too, because
    // its rules button is always shown.
    if (card == selectedCard || card == Options::cardCustom)
        return d + 128;
    // This is 36 px above the description, 8 px below it, the 38 px example box and 16 px at the
    // bottom.
    return d + 98;
}

// The gap is counted after the last card too. With card 1 selected and text heights of 30, 15 and
// 15 the cards take 128, 143 and 143 px, which makes 30 + 414 + 24 = 468.
int BatchRenameCards::getPreferredHeight (int width) const
{
    int height = headingHeight;
    for (int card = 0; card < numCards; ++card)
        height += cardHeight (card, width) + cardGap;
    return height;
}

// The strip at the bottom of a card where its controls sit: 6 px above the
// card's bottom edge, the chips, the switch and its note for the selected
// metadata card, one 22 px line for the other selected card and card 2.
juce::Rectangle<int> BatchRenameCards::controlArea (int card) const
{
    // Reads the stored bounds, so resized() must have filled them for the current width and
    // selection.
    const auto& c = cardBounds[(size_t) card];
    int e = 0;
    // The 48 px are the 10 px gap, the 20 px switch and the 18 px note that layoutControls() takes
    // below the chips. For chips 60 px high e is 116 and the area 108 = 60 + 48, so nothing is
    // cut.
    if (card == Options::cardFileInfo && selectedCard == Options::cardFileInfo)
        e = juce::jmax (30, chipRow.getHeightForWidth (c.getWidth() - cardTextMargin) + 8) + 48;
    else if (card == selectedCard || card == Options::cardCustom)
        e = 30;
    const int height = juce::jmax (0, e - 8);
    return { c.getX() + cardTextInset, c.getBottom() - 6 - height, c.getWidth() - cardTextMargin, height };
}

// Each card starts where the one before it ended, and the controls come last because they are
// placed relative to the card bounds.
void BatchRenameCards::resized()
{
    const int w = getWidth();
    int y = headingHeight;
    for (int card = 0; card < numCards; ++card)
    {
        cardBounds[(size_t) card] = { 0, y, w, cardHeight (card, w) };
        y = cardBounds[(size_t) card].getBottom() + cardGap;
    }
    layoutControls();
}

// Visibility is set before the width is checked, so the right controls are showing once the
// component gets its size. The note is only painted text; its empty bounds keep paint() from
// drawing it until it is placed again.
void BatchRenameCards::layoutControls()
{
    const bool metadata = selectedCard == Options::cardFileInfo;
    const bool oneName = selectedCard == Options::cardOneName;
    chipRow.setVisible (metadata);
    nameLabel.setVisible (oneName);
    nameEditor.setVisible (oneName);
    writeUnsureToggle.setVisible (metadata);
    unsureNoteBounds = {};
    if (getWidth() <= 0)
        return;

    if (metadata)
    {
        const auto area = controlArea (Options::cardFileInfo);
        const int x = area.getX(), cw = area.getWidth();
        int y = area.getY(), rest = area.getHeight();
        // Hands out the next strip from the top and returns where it starts, clipped to what is
        // left: with 15 px left a wish for 20 gets 15 and later ones get 0. It moves y on, so y
        // minus the returned top is the height granted.
        const auto take = [&y, &rest] (int wanted) {
            const int h = juce::jlimit (0, juce::jmax (0, rest), wanted);
            const int top = y;
            y += h;
            rest -= h;
            return top;
        };
        const int chipTop = take (chipRow.getHeightForWidth (cw));
        chipRow.setBounds (x, chipTop, juce::jmax (0, cw), y - chipTop);
        take (10);
        const int toggleTop = take (20);
        writeUnsureToggle.setBounds (x, toggleTop, juce::jlimit (0, 300, cw), y - toggleTop);
        const int noteTop = take (18);
        unsureNoteBounds = { x, noteTop, juce::jmax (0, cw), y - noteTop };
    }
    else if (oneName)
    {
        const auto& card = cardBounds[(size_t) Options::cardOneName];
        const int x = card.getX() + cardTextInset, cw = juce::jmax (0, card.getWidth() - cardTextMargin);
        // The line sits 92 px plus the text height below the card's top, 10 px under the example
        // box, and leaves 14 px below it.
        const int y = card.getBottom() - 36;
        const int labelWidth = juce::jmin (48, cw);
        nameLabel.setBounds (x, y, labelWidth, 22);
        // The label never takes more than the width there is, so the rest cannot be negative: of
        // 200 px the label gets 48 and the field 152.
        nameEditor.setBounds (x + labelWidth, y, juce::jmin (220, cw - labelWidth), 22);
    }

    const auto& custom = cardBounds[(size_t) Options::cardCustom];
    editRulesButton.setBounds (custom.getX() + cardTextInset, custom.getBottom() - 36,
                               juce::jlimit (0, 140, custom.getWidth() - cardTextMargin), 22);
}

// The field is only dimmed, not disabled: typing into it has to stay possible, as that is what
// switches the chip on.
void BatchRenameCards::updateWordStemAlpha()
{
    wordStemEditor.setAlpha (chipRow.isPartEnabled (InfoPart::wordStem) ? 1.0f : 0.5f);
}

// Typing the first letters of a word stem switches its chip on, once: a
// user who switches it off again while text is left is not overruled, and
// emptying the field never switches it off.
void BatchRenameCards::wordStemChanged()
{
    const bool hasText = wordStemEditor.getText().trim().isNotEmpty();
    // Typing "Ba" switches the chip on at the "B"; the "a" finds wordStemHadText set and changes
    // nothing. Once the field has been emptied, new text switches it on again. Spaces alone do not
    // count as text.
    if (hasText && ! wordStemHadText)
        chipRow.setPartEnabled (InfoPart::wordStem, true);
    wordStemHadText = hasText;
    updateWordStemAlpha();
    repaint();
    if (onOptionsChanged)
        onOptionsChanged();
}

// The heading and the gaps between the cards belong to no card and give -1.
int BatchRenameCards::cardAt (juce::Point<int> position) const
{
    for (int card = 0; card < numCards; ++card)
        if (cardBounds[(size_t) card].contains (position))
            return card;
    return -1;
}

// Mouse moves arrive in quick succession, so only a real change of card repaints.
void BatchRenameCards::setHoveredCard (int card)
{
    if (hoveredCard == card)
        return;
    hoveredCard = card;
    repaint();
}

// JUCE hands mouse events to disabled components too: a disabled stack of
// cards (the dialog during and after a run) neither lights up nor chooses.
void BatchRenameCards::mouseMove (const juce::MouseEvent& event)
{
    setHoveredCard (isEnabled() ? cardAt (event.getPosition()) : -1);
}

void BatchRenameCards::mouseExit (const juce::MouseEvent&)
{
    setHoveredCard (-1);
}

void BatchRenameCards::enablementChanged()
{
    // Disabling can happen while the mouse rests on a card, with no move to follow, so the
    // highlight is cleared here.
    if (! isEnabled())
        setHoveredCard (-1);
}

// The card is the one under the release, so a press that slides onto
// another card chooses that one.
void BatchRenameCards::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    const int card = cardAt (event.getPosition());
    if (card < 0)
        return;
    if (card == Options::cardCustom)
    {
        // The dialog selects the card when it opens the editor.
        if (onEditCustomRules)
            onEditCustomRules();
        return;
    }

    const int chosen = card == Options::cardOneName ? Options::cardOneName : Options::cardFileInfo;
    // A click on the card already selected is not a change and asks for no new preview.
    if (chosen == selectedCard)
        return;
    // The selection is stored before resized(), which reads it for the heights and the visible
    // controls.
    selectedCard = chosen;
    resized();
    repaint();
    if (onOptionsChanged)
        onOptionsChanged();
}

juce::String BatchRenameCards::getUnsureNoteText() const
{
    return writeUnsureToggle.getToggleState()
               ? juce::translate ("On: key also for drum files, tempo 120 is written. Marked in the preview.")
               : juce::translate ("Off: drum files get no key, a tempo of 120 is left out.");
}

void BatchRenameCards::paint (juce::Graphics& g)
{
    g.setColour (cardsSecondaryText);
    g.setFont (makeUiFont (12.0f, juce::Font::plain));
    g.drawText (juce::translate ("How should the files be named?"), 2, 4, getWidth() - 4, 20, juce::Justification::centredLeft,
                true);

    for (int card = 0; card < numCards; ++card)
        paintCard (g, card);

    // Drawn after the cards, since the fill of card 0 would cover it.
    const auto& note = unsureNoteBounds;
    if (selectedCard == Options::cardFileInfo && note.getWidth() > 0 && note.getHeight() > 0)
    {
        g.setColour (cardsSecondaryText);
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (getUnsureNoteText(), note.getX() + 34, note.getY(), juce::jmax (0, note.getWidth() - 34),
                    note.getHeight(), juce::Justification::centredLeft, true);
    }
}

void BatchRenameCards::paintCard (juce::Graphics& g, int card)
{
    const auto bounds = cardBounds[(size_t) card];
    const auto& texts = cardTexts[(size_t) card];
    const bool selected = card == selectedCard;
    const int x = bounds.getX(), y = bounds.getY();
    const auto area = bounds.toFloat();

    g.setColour (card == hoveredCard && ! selected ? cardsHoverFill : cardsFill);
    g.fillRoundedRectangle (area, 6.0f);
    const float line = selected ? 2.0f : 1.0f;
    g.setColour (selected ? cardsAccent : cardsLines);
    // The outline is drawn around its centre line, so it is pulled in by half its thickness to
    // stay inside the card's bounds.
    g.drawRoundedRectangle (area.reduced (line / 2.0f), 6.0f, line);

    g.setColour (selected ? cardsAccent : cardsSecondaryText);
    // Ring and dot share the centre at 19 px across and 22 px down: 12.5 + 6.5 and 16 + 3, 15.5 +
    // 6.5 and 19 + 3.
    g.drawEllipse ((float) x + 12.5f, (float) y + 15.5f, 13.0f, 13.0f, 1.0f);
    if (selected)
        g.fillEllipse ((float) x + 16.0f, (float) y + 19.0f, 6.0f, 6.0f);

    const int tx = x + cardTextInset, tw = bounds.getWidth() - cardTextMargin;

    const auto badgeFont = makeUiFont (10.0f, juce::Font::bold);
    const int bw = textWidthCeil (badgeFont, texts.badge) + 10;
    const juce::Rectangle<int> badge (tx, y + 15, bw, 15);
    g.setColour (cardsAccent.withAlpha (selected ? 0.22f : 0.12f));
    g.fillRoundedRectangle (badge.toFloat(), 3.0f);
    g.setColour (cardsAccent.withAlpha (selected ? 1.0f : 0.7f));
    g.setFont (badgeFont);
    g.drawText (texts.badge, badge, juce::Justification::centred, true);

    g.setColour (cardsMainText);
    g.setFont (makeUiFont (14.0f, juce::Font::bold));
    // The title gets what the badge leaves over, and the badge's width follows its text, so longer
    // badge words push the title to the right.
    g.drawText (texts.title, tx + bw + 8, y + 12, tw - bw - 8, 20, juce::Justification::centredLeft, true);

    // Measured with the font and width that cardHeight() uses, so the box below starts exactly
    // where the card has kept room for it.
    const int d = measureTextHeight (texts.description, cardsDescriptionFont(), tw);
    g.setColour (cardsSecondaryText);
    g.setFont (cardsDescriptionFont());
    g.drawFittedText (texts.description, tx, y + 36, tw, d, juce::Justification::topLeft, 4, 1.0f);

    const int ey = y + 36 + d + 8;
    const juce::Rectangle<float> box ((float) tx, (float) ey, (float) juce::jmax (0, tw), 38.0f);
    g.setColour (cardsBoxFill);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (cardsLines);
    g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);

    g.setFont (cardsExampleFont());
    g.setColour (cardsSecondaryText);
    // Two lines of 17 px fill the 38 px box with 2 px free above and below.
    g.drawText (texts.exampleBefore, tx + 8, ey + 2, tw - 16, 17, juce::Justification::centredLeft, true);
    g.setColour (cardsMainText);
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92 ")) + getExampleAfterName (card), tx + 8, ey + 19, tw - 16,
                17, juce::Justification::centredLeft, true);
}
