/*
 * Shows the custom rename rules as a scrolling column of switchable sections and translates
 * between those controls and an Options value. The constructor creates the controls, loadOptions
 * fills them from a starting card, and getOptions reads them back on top of the options last
 * loaded. An edit inside a section goes through sectionEdited, which switches the section on,
 * refreshes the example and calls onRulesChanged. Fields and toggles are found by their creation
 * number, so the constructor, loadOptions, getOptions and updateExample have to agree on the
 * order.
 */
#include "ui/rename/rules/BatchRenameRules.h"

#include "ui/widgets/painters/TextFitting.h"

#include <iterator>

namespace
{
const juce::Colour rulesMainText (0xffe8e8e8), rulesSecondaryText (0xff8a8a8a), rulesSectionFill (0xff141414),
    rulesLines (0xff3a3a3a);

// The header and started heights are used by both resized and paint; the drawn texts line up with
// the buttons and the viewport only while both use them.
constexpr int rulesHeaderHeight = 30, rulesStartedHeight = 20, rulesLineHeight = 24, rulesMargin = 8;
// Every toggle is a child of the same content component, and radio groups work among siblings, so
// each pair needs its own number. With a shared one, choosing "At end" would also switch "Per
// folder" off. 0 is kept for toggles without a group.
constexpr int rulesRadioMoveNumber = 1, rulesRadioNumberingPlace = 2, rulesRadioNumberingCount = 3;

juce::Font rulesFont (float height, int style = juce::Font::plain)
{
    return juce::Font (height, style);
}

// The leading decimal number of a field, 0 for none. The digit fields take
// at most four digits, so a stored value stays within the options' ranges;
// a longer text set from code is held at 9999 rather than overflowing.
int rulesLeadingNumber (const juce::String& text)
{
    // "12a" gives 12, while "a12" and an empty field give 0. The limit is applied at each digit,
    // so the product never passes 99999: "12345" reaches 1234, then 12345, which is held at 9999.
    int value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            break;
        value = juce::jmin (9999, value * 10 + (int) (c - '0'));
    }
    return value;
}
} // namespace

BatchRenameRules::Content::Content (BatchRenameRules& owner) : rules (owner) {}

void BatchRenameRules::Content::paint (juce::Graphics& g)
{
    for (const auto& section : rules.sections)
    {
        const auto& b = section.bounds;
        // The half pixel offset and the size reduced by one put the one-pixel outline on pixel
        // centres, inside the section's bounds. The bounds come from layoutContent, so a section
        // has no real box before the first layout.
        const juce::Rectangle<float> box ((float) b.getX() + 0.5f, (float) b.getY() + 0.5f,
                                          (float) juce::jmax (0, b.getWidth() - 1), (float) juce::jmax (0, b.getHeight() - 1));
        // The fill depends on the header's state, which is why each path that changes a header
        // also repaints the content, not just the header.
        const bool on = section.header != nullptr && section.header->getToggleState();
        g.setColour (on ? rulesSectionFill : rulesSectionFill.withAlpha ((juce::uint8) 140));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (rulesLines);
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
    }
}

// The order of the blocks below is a contract: the section constants index `sections`, and the
// field and toggle numbers follow from the addField and addToggle calls. A new control in the
// middle shifts all later numbers, so the tables in loadOptions, the reads in getOptions and the
// two indices in updateExample must move with it.
BatchRenameRules::BatchRenameRules()
    : infoOrder (CorvaneRename::Options().infoOrder), chipRow (infoOrder)
{
    backButton.setButtonText (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9 ")) + juce::translate ("Back"));
    backButton.onClick = [this] {
        if (onBack)
            onBack();
    };
    resetButton.setButtonText (juce::translate ("Reset all"));
    resetButton.onClick = [this] {
        if (onResetFromCard)
            onResetFromCard();
    };
    addAndMakeVisible (backButton);
    addAndMakeVisible (resetButton);

    // The false leaves ownership with this class, since content is a member and must not be
    // deleted by the viewport.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    // Sections in the order the name builder applies them; fields and
    // toggles are numbered in the order they are made here.
    {
        wordStemEditor.setFont (rulesFont (12.0f));
        wordStemEditor.setTextToShowWhenEmpty (juce::translate ("e.g. Bass Loop"), rulesSecondaryText);
        wordStemEditor.onTextChange = [this] { wordStemEdited(); };
        // The stem editor sits with its chip and is neither in `fields` nor among the section's
        // items. That is why the separator is field 0 and why the stem is loaded and read
        // separately.
        chipRow.attachToWordStemChip (wordStemEditor);
        chipRow.onChipToggled = [this] (CorvaneRename::InfoPart, bool) {
            updateWordStemAlpha();
            sectionEdited (infoSection);
        };
        chipRow.onOrderChanged = [this] (const std::vector<CorvaneRename::InfoPart>& order) {
            // The order itself changes only when the dialog has merged it
            // with the cards' order and hands it back through setInfoOrder;
            // the row has moved its chips already, so they get their room.
            resized();
            // Listeners hear of the edit first and of the new order second. Until setInfoOrder is
            // called, getOptions still returns the old order.
            sectionEdited (infoSection);
            if (onInfoOrderChanged)
                onInfoOrderChanged (order);
        };
        content.addAndMakeVisible (chipRow);
        updateWordStemAlpha();

        auto* separator = addLabel (juce::translate ("Sep."));
        auto* separatorField = addField (34, false, infoSection);
        // The null entry is a forced line break, which puts the separator below the chips.
        appendSection (juce::translate ("Info parts"), { &chipRow, nullptr, separator, separatorField });
    }

    {
        auto* find = addLabel (juce::translate ("Find"));
        auto* findField = addField (92, false, replaceSection);
        auto* with = addLabel (juce::translate ("with"));
        auto* withField = addField (92, false, replaceSection);
        auto* matchCase = addToggle (juce::translate ("Match case"), replaceSection, 0);
        appendSection (juce::translate ("Replace"), { find, findField, with, withField, matchCase });
    }
    {
        auto* first = addLabel (juce::translate ("First"));
        auto* firstField = addField (34, true, removeSection);
        auto* last = addLabel (juce::translate ("Last"));
        auto* lastField = addField (34, true, removeSection);
        auto* digits = addToggle (juce::translate ("Digits"), removeSection, 0);
        auto* spaces = addToggle (juce::translate ("Spaces"), removeSection, 0);
        appendSection (juce::translate ("Remove"), { first, firstField, last, lastField, digits, spaces });
    }
    {
        // Toggles 3 and 4 are one choice; getOptions and updateExample read only the first of
        // them.
        auto* keepAtEnd = addToggle (juce::translate ("Keep at end"), moveNumberSection, rulesRadioMoveNumber);
        auto* moveToBack = addToggle (juce::translate ("Move from front to back"), moveNumberSection, rulesRadioMoveNumber);
        auto* prefix = addLabel (juce::translate ("Prefix"));
        auto* prefixField = addField (40, false, moveNumberSection);
        exampleLabel.setFont (rulesFont (12.0f));
        exampleLabel.setColour (juce::Label::textColourId, rulesSecondaryText);
        exampleLabel.setBorderSize (juce::BorderSize<int> (0, 2, 0, 2));
        exampleLabel.setMinimumHorizontalScale (1.0f);
        exampleLabel.setSize (230, 20);
        content.addAndMakeVisible (exampleLabel);
        appendSection (juce::translate ("Number in old name"),
                       { keepAtEnd, moveToBack, nullptr, prefix, prefixField, nullptr, &exampleLabel });
    }
    {
        auto* prefix = addLabel (juce::translate ("Prefix"));
        auto* prefixField = addField (120, false, addSection);
        auto* suffix = addLabel (juce::translate ("Suffix"));
        auto* suffixField = addField (120, false, addSection);
        auto* insert = addLabel (juce::translate ("Insert"));
        auto* insertField = addField (120, false, addSection);
        auto* at = addLabel (juce::translate ("At"));
        auto* atField = addField (34, true, addSection);
        // The three texts line up: their labels share the widest width.
        const int labelWidth = juce::jmax (prefix->getWidth(), suffix->getWidth(), insert->getWidth());
        // Has to happen here, because layoutContent takes each item's width as it finds it and
        // never measures the text again.
        for (auto* l : { prefix, suffix, insert })
            l->setSize (labelWidth, l->getHeight());
        appendSection (juce::translate ("Add"),
                       { prefix, prefixField, nullptr, suffix, suffixField, nullptr, insert, insertField, at, atField });
    }
    {
        auto* start = addLabel (juce::translate ("Start"));
        auto* startField = addField (40, true, numberingSection);
        auto* increment = addLabel (juce::translate ("Increment"));
        auto* incrementField = addField (34, true, numberingSection);
        auto* places = addLabel (juce::translate ("Places"));
        auto* placesField = addField (34, true, numberingSection);
        auto* atEnd = addToggle (juce::translate ("At end"), numberingSection, rulesRadioNumberingPlace);
        auto* atStart = addToggle (juce::translate ("At start"), numberingSection, rulesRadioNumberingPlace);
        auto* perFolder = addToggle (juce::translate ("Per folder"), numberingSection, rulesRadioNumberingCount);
        auto* continuous = addToggle (juce::translate ("Continuous"), numberingSection, rulesRadioNumberingCount);
        appendSection (juce::translate ("Numbering"), { start, startField, increment, incrementField, places, placesField,
                                                        nullptr, atEnd, atStart, nullptr, perFolder, continuous });
    }
}

BatchRenameRules::~BatchRenameRules()
{
    // Detaches content while it is still whole, so the viewport does not hold a pointer to a
    // member that is being destroyed.
    viewport.setViewedComponent (nullptr, false);
}

juce::Label* BatchRenameRules::addLabel (const juce::String& text)
{
    auto* label = labels.add (new juce::Label ({}, text));
    const auto font = rulesFont (12.0f);
    label->setFont (font);
    label->setColour (juce::Label::textColourId, rulesSecondaryText);
    label->setBorderSize (juce::BorderSize<int> (0, 2, 0, 2));
    label->setMinimumHorizontalScale (1.0f);
    // Four of the six extra pixels are the label's side borders, two are spare. As the text may
    // not be squeezed (minimum scale 1), a narrower label would cut it short.
    label->setSize (textWidthCeil (font, text) + 6, 20);
    content.addAndMakeVisible (label);
    return label;
}

juce::TextEditor* BatchRenameRules::addField (int width, bool digitsOnly, int section)
{
    auto* field = fields.add (new juce::TextEditor());
    field->setFont (rulesFont (12.0f));
    field->setIndents (4, 3);
    if (digitsOnly)
        field->setInputRestrictions (4, "0123456789");
    field->setSize (width, 22);
    // The section number is captured, so it must be the section the field is later appended to; a
    // wrong one would switch on another section's header while the user types.
    field->onTextChange = [this, section] { sectionEdited (section); };
    content.addAndMakeVisible (field);
    return field;
}

PillToggle* BatchRenameRules::addToggle (const juce::String& text, int section, int radioGroup)
{
    auto* toggle = toggles.add (new PillToggle (text, PillToggle::chip));
    toggle->setSize (toggle->getIdealWidth(), 20);
    if (radioGroup != 0)
        toggle->setRadioGroupId (radioGroup, juce::dontSendNotification);
    toggle->onToggle = [this, section, radioGroup] (bool on) {
        // A click on one toggle of a pair also switches its partner off, and
        // the partner reports that first; the click itself is the one change.
        if (radioGroup != 0 && ! on)
            return;
        sectionEdited (section);
    };
    content.addAndMakeVisible (toggle);
    return toggle;
}

// Adds a section whose switch reports changes directly rather than through sectionEdited, because
// that would switch a header the user has just turned off straight back on. The items are plain
// pointers to controls kept elsewhere in this class; a null among them means a line break.
void BatchRenameRules::appendSection (const juce::String& title, std::vector<juce::Component*> items)
{
    Section section;
    section.header = std::make_unique<PillToggle> (title, PillToggle::labelledSwitch);
    section.header->onToggle = [this] (bool) {
        content.repaint();
        if (onRulesChanged)
            onRulesChanged();
    };
    content.addAndMakeVisible (*section.header);
    section.items = std::move (items);
    sections.push_back (std::move (section));
}

bool BatchRenameRules::isSectionOn (int section) const
{
    return sections[(size_t) section].header->getToggleState();
}

void BatchRenameRules::loadOptions (const CorvaneRename::Options& options, const juce::String& basisTitle)
{
    // Kept whole so that options without a control here survive the trip through getOptions, which
    // starts from this copy.
    baseOptions = options;
    startedText = juce::translate ("Started from \"%s\". Rules run from top to bottom.").replace ("%s", basisTitle);

    const bool sectionStates[] { options.useInfo, options.replaceEnabled, options.removeEnabled,
                                 options.moveNumberEnabled, options.addEnabled, options.numberingEnabled };
    // The states are listed in the order the sections were appended, one for each; a new section
    // needs its entry here too.
    for (size_t i = 0; i < sections.size(); ++i)
        sections[i].header->setOn (sectionStates[i], false);

    for (auto part : options.infoOrder)
        chipRow.setPartEnabled (part, options.isPartEnabled (part));
    infoOrder = options.infoOrder;
    chipRow.setVisibleOrder (infoOrder);
    // The new order can change how many lines the chips take, so the sections below are laid out
    // again.
    resized();

    // Set without a change message, otherwise wordStemEdited would take the loaded text for typing
    // and could switch the chip and the section on. Recording that text is present has the same
    // aim: extending a loaded "Bass" to "Bass L" leaves a chip that is off as it is.
    wordStemEditor.setText (options.wordStem, false);
    wordStemHadText = options.wordStem.trim().isNotEmpty();
    updateWordStemAlpha();

    // Any mode other than "leadingNumberToBack" shows as "Keep at end", and getOptions then
    // returns it as "numberAtEnd".
    const bool numberAtEnd = options.moveNumberMode != "leadingNumberToBack";
    const bool toggleStates[] { options.matchCase,      options.removeDigits,        options.removeSpaces,
                                numberAtEnd,            ! numberAtEnd,               options.numberingAtEnd,
                                ! options.numberingAtEnd, options.numberingPerFolder, ! options.numberingPerFolder };
    jassert ((size_t) toggles.size() == std::size (toggleStates));
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setOn (toggleStates[i], false);

    const juce::String fieldTexts[] { options.separator,
                                      options.find,
                                      options.with,
                                      juce::String (options.firstN),
                                      juce::String (options.lastN),
                                      options.moveNumberPrefix,
                                      options.prefix,
                                      options.suffix,
                                      options.insertText,
                                      juce::String (options.insertAt),
                                      juce::String (options.numberingStart),
                                      juce::String (options.numberingStep),
                                      juce::String (options.numberingDigits) };
    // The texts are matched to the fields by position alone. The check covers the count in debug
    // builds but not the order, so two swapped entries would go unnoticed.
    jassert ((size_t) fields.size() == std::size (fieldTexts));
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText (fieldTexts[i], false);

    updateExample();
    content.repaint();
    repaint();
}

// Builds the options from the controls' present state, whether or not their section is on, so
// switching a section off keeps its values. The result is always the custom card, whatever card
// was loaded.
CorvaneRename::Options BatchRenameRules::getOptions() const
{
    auto o = baseOptions;
    o.card = CorvaneRename::Options::cardCustom;
    o.useInfo = isSectionOn (infoSection);
    o.infoOrder = infoOrder;
    for (auto part : infoOrder)
        o.setPartEnabled (part, chipRow.isPartEnabled (part));
    // Only the stem is trimmed. Separator, prefix, suffix and the other texts are taken as typed,
    // since a space at their edge can be wanted, as in " - ".
    o.wordStem = wordStemEditor.getText().trim();
    o.separator = fields[0]->getText();

    o.replaceEnabled = isSectionOn (replaceSection);
    o.find = fields[1]->getText();
    o.with = fields[2]->getText();
    o.matchCase = toggles[0]->getToggleState();

    o.removeEnabled = isSectionOn (removeSection);
    o.firstN = rulesLeadingNumber (fields[3]->getText());
    o.lastN = rulesLeadingNumber (fields[4]->getText());
    o.removeDigits = toggles[1]->getToggleState();
    o.removeSpaces = toggles[2]->getToggleState();

    o.moveNumberEnabled = isSectionOn (moveNumberSection);
    o.moveNumberMode = toggles[3]->getToggleState() ? "numberAtEnd" : "leadingNumberToBack";
    o.moveNumberPrefix = fields[5]->getText();

    o.addEnabled = isSectionOn (addSection);
    o.prefix = fields[6]->getText();
    o.suffix = fields[7]->getText();
    o.insertText = fields[8]->getText();
    o.insertAt = rulesLeadingNumber (fields[9]->getText());

    o.numberingEnabled = isSectionOn (numberingSection);
    o.numberingStart = rulesLeadingNumber (fields[10]->getText());
    // An empty or zero increment becomes 1, so numbers always advance. Places are held to 0..6: a
    // typed 12 gives 6, though the field goes on showing 12.
    o.numberingStep = juce::jmax (1, rulesLeadingNumber (fields[11]->getText()));
    o.numberingDigits = juce::jlimit (0, 6, rulesLeadingNumber (fields[12]->getText()));
    o.numberingAtEnd = toggles[5]->getToggleState();
    o.numberingPerFolder = toggles[7]->getToggleState();
    return o;
}

void BatchRenameRules::setInfoOrder (const std::vector<CorvaneRename::InfoPart>& order)
{
    infoOrder = order;
    chipRow.setVisibleOrder (infoOrder);
    // How many lines the chips need depends on their order (the word stem
    // chip carries its field), so the sections below them may have to move.
    resized();
}

// Typing a stem switches its chip on once; emptying the field never
// switches it off.
void BatchRenameRules::wordStemEdited()
{
    const bool hasText = wordStemEditor.getText().trim().isNotEmpty();
    // Only the step from blank to text switches the chip on. Typing "B" does it, "Ba" does not, so
    // a chip the user turns off in between stays off until the field has been emptied and filled
    // again.
    if (hasText && ! wordStemHadText)
        chipRow.setPartEnabled (CorvaneRename::InfoPart::wordStem, true);
    wordStemHadText = hasText;
    updateWordStemAlpha();
    sectionEdited (infoSection);
}

void BatchRenameRules::updateWordStemAlpha()
{
    // Dimmed but still editable, because typing into it is what can switch the chip on.
    wordStemEditor.setAlpha (chipRow.isPartEnabled (CorvaneRename::InfoPart::wordStem) ? 1.0f : 0.5f);
}

void BatchRenameRules::sectionEdited (int section)
{
    // Changing a value implies wanting the rule, so its section is switched on before
    // onRulesChanged fires and the listener's getOptions already sees it enabled.
    auto& header = *sections[(size_t) section].header;
    if (! header.getToggleState())
        header.setOn (true, true);
    updateExample();
    content.repaint();
    if (onRulesChanged)
        onRulesChanged();
}

// Rebuilds the sample from toggle 3 and field 5. With the prefix "No. " it shows "Fusion1"
// becoming "Fusion No. 1", or "01 Chorus" becoming "Chorus No. 01" when the number moves from
// front to back.
void BatchRenameRules::updateExample()
{
    const auto prefix = fields[5]->getText();
    const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    const auto example = toggles[3]->getToggleState() ? "Fusion1" + arrow + "Fusion " + prefix + "1"
                                                      : "01 Chorus" + arrow + "Chorus " + prefix + "01";
    exampleLabel.setText (juce::translate ("Example: %s").replace ("%s", example), juce::dontSendNotification);
}

// Flows each section's items from left to right, wraps them at the right margin and returns the
// total height, which resized gives to the content. Items keep their own size; only the header and
// the chip row are fitted to the width. For a section at y 0 with one line of 22-pixel fields,
// items start at 30, the line grows to 26, the box is 62 high and the next section begins at 67.
int BatchRenameRules::layoutContent (int contentWidth)
{
    const int cw = contentWidth;
    int y = 0;
    for (auto& section : sections)
    {
        section.header->setBounds (rulesMargin, y + 6, juce::jmax (0, juce::jmin (220, cw - 2 * rulesMargin)), 20);

        if (&section == &sections[infoSection])
        {
            const int rowWidth = juce::jmax (0, cw - 2 * rulesMargin);
            // Must come before the loop below, which places the row by the size it has by then.
            chipRow.setSize (rowWidth, chipRow.getHeightForWidth (rowWidth));
        }

        int x = rulesMargin, ly = y + 30, lh = rulesLineHeight;
        const auto newLine = [&] {
            ly += lh;
            lh = rulesLineHeight;
            x = rulesMargin;
        };
        for (auto* item : section.items)
        {
            if (item == nullptr)
            {
                // A break at the start of a line is ignored, so no blank line appears.
                if (x > rulesMargin)
                    newLine();
                continue;
            }
            const int w = item->getWidth(), h = item->getHeight();
            // The first item on a line is never wrapped, even when it is wider than the content;
            // wrapping it would only leave an empty line above.
            if (x > rulesMargin && x + w > cw - rulesMargin)
                newLine();
            // Low items are centred in the line, with at least 2 pixels above. Without that
            // minimum a chip row 48 high would start 12 pixels above its line and cover the
            // header.
            item->setBounds (x, ly + juce::jmax (2, (rulesLineHeight - h) / 2), w, h);
            lh = juce::jmax (lh, h + 4);
            x += w + 6;
        }

        section.bounds = { 0, y, cw, ly + lh + 6 - y };
        y = ly + lh + 11;
    }
    return y;
}

void BatchRenameRules::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = juce::jmin (rulesHeaderHeight, h);
    const int bw = juce::jmax (0, juce::jmin (80, w));
    backButton.setBounds (0, 3, bw, juce::jmax (0, hh - 6));
    // The reset button gets what the back button leaves: at a width of 120 they take 40 and 80, so
    // they never overlap.
    const int rw = juce::jmax (0, juce::jmin (90, w - bw));
    resetButton.setBounds (w - rw, 3, rw, juce::jmax (0, hh - 6));

    const int g = juce::jmin (rulesStartedHeight, h - hh);
    viewport.setBounds (0, hh + g, juce::jmax (0, w), juce::jmax (0, h - hh - g));

    // Room for the scroll bar is set aside even when it is hidden, so the content's width, and
    // with it the wrapping, does not change when the bar comes or goes.
    const int cw = juce::jmax (0, w - viewport.getScrollBarThickness() - 2);
    content.setSize (cw, layoutContent (cw));
}

void BatchRenameRules::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int hh = juce::jmin (rulesHeaderHeight, getHeight());
    g.setColour (rulesMainText);
    g.setFont (rulesFont (14.0f, juce::Font::bold));
    // Starts 4 pixels after the back button's 80 and ends 4 before the reset button's 90, which
    // makes the 178; changing a button's width in resized means changing these numbers too.
    g.drawText (juce::translate ("Custom rules"), 84, 0, juce::jmax (0, w - 178), hh, juce::Justification::centredLeft, true);

    g.setColour (rulesSecondaryText);
    g.setFont (rulesFont (11.0f));
    g.drawText (startedText, 2, rulesHeaderHeight, juce::jmax (0, w - 4), rulesStartedHeight,
                juce::Justification::centredLeft, true);
}
