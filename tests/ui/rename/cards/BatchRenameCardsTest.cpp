/*
 * Exercises the three rename cards as a user and the owning dialog would: clicks, drags, typed
 * text and setters go in, and options, example names, bounds and painted pixels are read back. The
 * fixture sizes the cards to their preferred height and counts what the callbacks report. A
 * recurring rule is that changes by the user are reported while the setters stay silent. Card 0
 * builds names from file info, card 1 uses one name, and card 2 stands for custom rules, which the
 * owner edits. Text changes and triggered button clicks arrive through the message loop, so the
 * tests wait for them.
 */
#include "analysis/plans/RenameOptionsJson.h"
#include "ui/rename/cards/BatchRenameCards.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace batch_rename_cards_test
{
using CorvaneRename::InfoPart;
using CorvaneRename::Options;
using Parts = std::vector<InfoPart>;

// All eight parts, though the chip row shows the first six. Genre and folder have no chip but keep
// their place in the stored order.
const Parts defaultOrder { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type, InfoPart::bpm,
                           InfoPart::key,      InfoPart::bars,        InfoPart::genre, InfoPart::folder };

// Cards laid out at a width, with their callbacks counted.
struct Fixture
{
    explicit Fixture (int width = 400)
    {
        cards.onOptionsChanged = [this] { ++optionsChanged; };
        cards.onEditCustomRules = [this] { ++editRules; };
        cards.onInfoOrderChanged = [this] (const Parts& order) { orders.push_back (order); };
        // Height depends on width because the chips wrap, so it is asked for at the same width
        // that is set.
        cards.setSize (width, cards.getPreferredHeight (width));
    }

    juce::Point<float> inCard (int card, int dy = 20) const
    {
        // The point lies 10 px in from the right edge. The controls end at least 12 px before that
        // edge, so it falls on the card itself and not on one of them.
        const auto b = cards.getCardBounds (card);
        return { (float) b.getRight() - 10.0f, (float) (b.getY() + dy) };
    }

    // Press and release points are separate because a card is chosen by where the button comes up.
    void click (juce::Point<float> from, juce::Point<float> to)
    {
        widget_test::MouseGesture g { cards, from };
        g.press();
        g.releaseAt (to);
    }

    // Text typed into a field reaches its owner through the message loop.
    void type (juce::TextEditor& editor, const juce::String& text)
    {
        const int before = optionsChanged;
        // The text has to differ from what the field holds: JUCE sends no change for equal text,
        // and the wait would then fail. A failed ASSERT leaves just this helper, and the calling
        // test goes on.
        editor.setText (text, true);
        ASSERT_TRUE (widget_test::pumpUntil ([&] { return optionsChanged > before; })) << text;
    }

    void clickChip (InfoPart part)
    {
        auto& row = cards.getChipRow();
        // The mouse events go to the row, which tells a click from a drag, and the release is at
        // the press point to make it a click. For a part without a chip, such as genre, nothing
        // happens.
        for (const auto& chip : row.getChips())
            if (chip.part == part)
            {
                widget_test::MouseGesture g { row, chip.toggle->getBounds().getCentre().toFloat() };
                g.press();
                g.releaseAt (g.down);
            }
    }

    BatchRenameCards cards;
    int optionsChanged = 0, editRules = 0;
    std::vector<Parts> orders;
};

TEST (BatchRenameCards, StartsAsTheMetadataPresetWithOnlyItsControlsShown)
{
    Fixture f;
    EXPECT_EQ (f.cards.getSelectedCard(), 0);
    EXPECT_EQ (f.cards.getInfoOrder(), defaultOrder);
    // The display order leaves out genre and folder, while getInfoOrder above still returns all
    // eight.
    EXPECT_EQ (f.cards.getChipRow().getDisplayOrder(), (Parts { InfoPart::wordStem, InfoPart::keepOldName, InfoPart::type,
                                                                InfoPart::bpm, InfoPart::key, InfoPart::bars }));
    EXPECT_TRUE (f.cards.getChipRow().isVisible());
    EXPECT_TRUE (f.cards.getWriteUnsureToggle().isVisible());
    EXPECT_FALSE (f.cards.getNameEditor().isVisible());
    EXPECT_FALSE (f.cards.getNameLabel().isVisible());
    EXPECT_TRUE (f.cards.getEditRulesButton().isVisible());
    EXPECT_EQ (f.cards.getWordStemEditor().getParentComponent(), &f.cards.getChipRow());
    EXPECT_NEAR (f.cards.getWordStemEditor().getAlpha(), 0.5f, 0.01f) << "Word stem starts off";

    // Options can be asked for any card, selected or not. Card 0 is compared with the preset flag
    // by flag, and card 1 already has a name to offer.
    const auto options = f.cards.getOptions (0);
    const auto preset = CorvaneRename::defaultFileInfoOptions();
    for (auto part : defaultOrder)
        EXPECT_EQ (options.isPartEnabled (part), preset.isPartEnabled (part)) << (int) part;
    EXPECT_EQ (options.card, Options::cardFileInfo);
    EXPECT_TRUE (options.wordStem.isEmpty());
    EXPECT_FALSE (options.writeUnsure);

    EXPECT_EQ (f.cards.getOptions (1).oneName, "My Ideas");
    EXPECT_EQ (f.cards.getOptions (1).card, Options::cardOneName);
}

TEST (BatchRenameCards, OptionsFollowTheControlsOfEachCard)
{
    Fixture f;
    // Folder first and genre last put the two parts without chips at the ends, so losing either
    // from the stored order would show.
    const Parts order { InfoPart::folder, InfoPart::bars, InfoPart::key, InfoPart::bpm,
                        InfoPart::type,   InfoPart::keepOldName, InfoPart::wordStem, InfoPart::genre };
    f.cards.setInfoOrder (order);
    f.clickChip (InfoPart::type);
    f.clickChip (InfoPart::bars);
    f.type (f.cards.getWordStemEditor(), "  Bass Loop ");
    f.cards.getWriteUnsureToggle().setToggleState (true, juce::sendNotificationSync);   // as a click does
    f.type (f.cards.getNameEditor(), " Beat Tape  ");
    // Two chips, two typed texts and one switch. Setting the order adds nothing, and the word stem
    // chip that typing turns on is not reported a second time.
    EXPECT_EQ (f.optionsChanged, 5);

    struct Case
    {
        int card;
        int expectedCard;
    };
    // Card 2 and the invalid -1 both fall back to the file info options of card 0.
    for (const auto& c : { Case { 0, 0 }, Case { 2, 0 }, Case { -1, 0 } })
    {
        SCOPED_TRACE (c.card);
        const auto o = f.cards.getOptions (c.card);
        EXPECT_EQ (o.card, c.expectedCard);
        EXPECT_EQ (o.infoOrder, order);
        EXPECT_FALSE (o.useType);
        EXPECT_FALSE (o.useBars);
        EXPECT_TRUE (o.useWordStem) << "typing a stem switched its chip on";
        EXPECT_TRUE (o.keepOldName && o.useBpm && o.useKey);
        EXPECT_FALSE (o.useGenre || o.useFolder) << "no chip: the preset's flags";
        // The blanks typed around the stem are trimmed, as they are for the single name below.
        EXPECT_EQ (o.wordStem, "Bass Loop");
        EXPECT_TRUE (o.writeUnsure);
        EXPECT_TRUE (o.useInfo);
    }

    const auto one = f.cards.getOptions (1);
    EXPECT_EQ (one.card, Options::cardOneName);
    EXPECT_EQ (one.oneName, "Beat Tape");
    EXPECT_EQ (one.infoOrder, order);
    EXPECT_FALSE (one.useInfo);
    EXPECT_EQ (one.numberingSeparator, " ");
}

TEST (BatchRenameCards, ExamplesFollowEachCardsControlsWhetherSelectedOrNot)
{
    Fixture f;
    // The old name, the info parts and the number are joined by underscores. Switching the old
    // name off later removes "Pattern_0003" and leaves the rest as it was.
    EXPECT_EQ (f.cards.getExampleAfterName (0), "Pattern_0003_Bass_124BPM_Fmin_4bar_003.mid");
    EXPECT_EQ (f.cards.getExampleAfterName (1), "My Ideas 003.mid");
    EXPECT_EQ (f.cards.getExampleAfterName (2), "Trap Chorus No01 74bpm.mid");

    f.clickChip (InfoPart::keepOldName);
    f.type (f.cards.getNameEditor(), "Beat");
    // Card 0 is still selected, so the new example of card 1 comes from its field and not from its
    // being chosen.
    ASSERT_EQ (f.cards.getSelectedCard(), 0);
    EXPECT_EQ (f.cards.getExampleAfterName (0), "Bass_124BPM_Fmin_4bar_003.mid");
    EXPECT_EQ (f.cards.getExampleAfterName (1), "Beat 003.mid");
}

TEST (BatchRenameCards, ExampleIsWorkedOutAgainAtEveryRepaint)
{
    Fixture f;
    // Calling paint directly draws the cards without their child components. The text inside the
    // name field therefore cannot cause the difference looked for below.
    auto paint = [&f] {
        return widget_test::render (f.cards.getWidth(), f.cards.getHeight(),
                                    [&f] (juce::Graphics& g) { f.cards.paint (g); });
    };
    // The example lines sit 8 px under each description, which is at most four lines.
    const auto exampleLines = [&f] (int card) {
        // Skips the 35 px left of the texts, the 12 px at the right and the top 36 px with the
        // title, so the area holds the lower text lines of one card.
        const auto b = f.cards.getCardBounds (card);
        return juce::Rectangle<int> (b.getX() + 35, b.getY() + 36, b.getWidth() - 47, b.getHeight() - 36);
    };
    const auto differ = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
        return ! widget_test::samePixels (a.getClippedImage (area), b.getClippedImage (area));
    };

    const auto before = paint();
    // Card 1 is not selected here, yet its example has to change at the next paint while the other
    // two stay the same pixel for pixel.
    f.cards.setOneName ("Something Else Entirely");
    const auto after = paint();
    EXPECT_TRUE (differ (before, after, exampleLines (1)));
    EXPECT_FALSE (differ (before, after, exampleLines (0)));
    EXPECT_FALSE (differ (before, after, exampleLines (2)));
    EXPECT_EQ (f.optionsChanged, 0) << "setOneName reports nothing";
}

TEST (BatchRenameCards, CardIsTakenAtTheReleaseAndOnlyAChangeIsReported)
{
    Fixture f;
    f.click (f.inCard (0), f.inCard (1));
    EXPECT_EQ (f.cards.getSelectedCard(), 1) << "pressed on card 0, released over card 1";
    EXPECT_EQ (f.optionsChanged, 1);
    EXPECT_TRUE (f.cards.getNameEditor().isVisible());
    EXPECT_FALSE (f.cards.getChipRow().isVisible());
    EXPECT_TRUE (f.cards.getUnsureNoteBounds().isEmpty());

    f.click (f.inCard (1), f.inCard (1));
    EXPECT_EQ (f.optionsChanged, 1) << "the selected card again: nothing";

    // Releasing over card 2 asks the owner for the rules editor and leaves the selection alone.
    // The second click starts on card 1 and counts just the same.
    f.click (f.inCard (2), f.inCard (2));
    f.click (f.inCard (1), f.inCard (2));
    EXPECT_EQ (f.editRules, 2);
    EXPECT_EQ (f.cards.getSelectedCard(), 1) << "the dialog selects the custom card itself";

    f.click ({ 10.0f, 10.0f }, { 10.0f, 10.0f });   // the heading
    // Cards are 8 px apart, so 4 px below card 1 is the middle of the gap. Neither this point nor
    // the heading belongs to a card.
    const auto gap = f.cards.getCardBounds (1).getBottom() + 4;
    f.click ({ 10.0f, (float) gap }, { 10.0f, (float) gap });
    EXPECT_EQ (f.optionsChanged, 1);
    EXPECT_EQ (f.editRules, 2);

    // triggerClick posts the click to the message loop, so the count rises after the call returns.
    f.cards.getEditRulesButton().triggerClick();
    EXPECT_TRUE (widget_test::pumpUntil ([&f] { return f.editRules == 3; }));

    // From the custom card either plain card can be chosen again.
    f.cards.setSelectedCard (2);
    // Selecting from code is not reported, so the count is still that of the first click.
    EXPECT_EQ (f.optionsChanged, 1);
    EXPECT_FALSE (f.cards.getNameEditor().isVisible() || f.cards.getChipRow().isVisible());
    f.click (f.inCard (1), f.inCard (1));
    EXPECT_EQ (f.cards.getSelectedCard(), 1);
    EXPECT_EQ (f.optionsChanged, 2);
}

TEST (BatchRenameCards, TypingAWordStemSwitchesItsChipOnOnce)
{
    Fixture f;
    auto& stem = f.cards.getWordStemEditor();
    const auto stemOn = [&f] { return f.cards.getChipRow().isPartEnabled (InfoPart::wordStem); };

    // The helper waits for a report, so blanks do count as a changed option even though they leave
    // the chip off.
    f.type (stem, "   ");
    EXPECT_FALSE (stemOn()) << "blanks are no stem";
    f.type (stem, "B");
    EXPECT_TRUE (stemOn());
    EXPECT_FLOAT_EQ (stem.getAlpha(), 1.0f);

    f.clickChip (InfoPart::wordStem);
    ASSERT_FALSE (stemOn());
    EXPECT_NEAR (stem.getAlpha(), 0.5f, 0.01f);
    // The field goes from "B" to "Bass" without being blank in between. The chip is switched on by
    // the step from blank to text, so this edit leaves the user's choice alone.
    f.type (stem, "Bass");
    EXPECT_FALSE (stemOn()) << "the user's choice stands while text is left";

    f.clickChip (InfoPart::wordStem);
    f.type (stem, "");
    EXPECT_TRUE (stemOn()) << "emptying the field never switches the chip off";
    EXPECT_FLOAT_EQ (stem.getAlpha(), 1.0f);

    // A restored stem counts as typed: more text does not overrule the
    // stored choice.
    auto stored = CorvaneRename::defaultFileInfoOptions();
    stored.wordStem = "Bass";
    stored.useWordStem = false;
    stored.useKey = false;
    stored.writeUnsure = true;
    const int reports = f.optionsChanged;
    f.cards.setOptions (stored);
    EXPECT_FALSE (stemOn());
    EXPECT_FALSE (f.cards.getChipRow().isPartEnabled (InfoPart::key));
    EXPECT_TRUE (f.cards.getWriteUnsureToggle().getToggleState());
    EXPECT_EQ (stem.getText(), "Bass");
    EXPECT_NEAR (stem.getAlpha(), 0.5f, 0.01f);
    // Gives a text change that setOptions might have queued the time to arrive; without the wait
    // the count below would prove nothing.
    widget_test::pumpMessages (20);
    EXPECT_EQ (f.optionsChanged, reports) << "setOptions reports nothing";
    f.type (stem, "Bass Loop");
    EXPECT_FALSE (stemOn());
}

TEST (BatchRenameCards, ChipOrderIsReportedButKeptUntilTheDialogSetsIt)
{
    Fixture f;
    auto& row = f.cards.getChipRow();
    const auto first = row.getChips()[0].toggle->getBounds().getCentre().toFloat();
    widget_test::MouseGesture g { row, first };
    g.press();
    // Far right and well below the row, so the word stem chip drops behind all the others.
    g.dragTo ({ (float) row.getWidth() - 1.0f, 200.0f });
    g.releaseAt ({ (float) row.getWidth() - 1.0f, 200.0f });

    ASSERT_EQ (f.orders.size(), 1u);
    // The report holds the six parts that have chips. The cards go on returning their full order
    // of eight until setInfoOrder is called.
    EXPECT_EQ (f.orders[0], (Parts { InfoPart::keepOldName, InfoPart::type, InfoPart::bpm, InfoPart::key, InfoPart::bars,
                                     InfoPart::wordStem }));
    EXPECT_EQ (f.cards.getInfoOrder(), defaultOrder);
    EXPECT_EQ (f.cards.getOptions (0).infoOrder, defaultOrder);
    EXPECT_EQ (f.optionsChanged, 0);
}

// Every chip and the word stem field lie inside the row, and the row, in
// the metadata card, above the unsure switch.
void expectChipsInsideTheirRow (BatchRenameCards& cards)
{
    const auto& row = cards.getChipRow();
    // The row must be as high as its wrapped lines need at its present width; a stale height after
    // a new order would cut off the last line.
    EXPECT_EQ (row.getHeight(), row.getHeightForWidth (row.getWidth()));
    for (const auto& chip : row.getChips())
    {
        EXPECT_TRUE (row.getLocalBounds().contains (chip.toggle->getBounds()))
            << chip.toggle->getLabel() << " at " << chip.toggle->getBounds().toString();
        // A chip may carry a second component next to it, as the word stem has its text field, and
        // this is null for the others.
        if (chip.attached != nullptr)
        {
            EXPECT_TRUE (row.getLocalBounds().contains (chip.attached->getBounds())) << chip.attached->getBounds().toString();
        }
    }
    EXPECT_TRUE (cards.getCardBounds (0).contains (row.getBounds()));
    EXPECT_GE (cards.getWriteUnsureToggle().getY(), row.getBottom());
}

TEST (BatchRenameCards, AnOrderThatNeedsAnotherLineLaysTheCardsOutAgain)
{
    // At 300 px the word stem chip and its field fill a line: with Type
    // before it the six chips need one line more.
    const Parts typeFirst { InfoPart::type, InfoPart::wordStem, InfoPart::keepOldName, InfoPart::bpm,
                            InfoPart::key,  InfoPart::bars,     InfoPart::genre,       InfoPart::folder };
    for (const bool dragged : { false, true })
    {
        SCOPED_TRACE (dragged ? "dragged, not answered" : "set by the dialog");
        Fixture f (300);
        auto& row = f.cards.getChipRow();
        const int rowHeight = row.getHeight();
        const int cardsHeight = f.cards.getPreferredHeight (300);
        if (dragged)
        {
            const auto stem = row.getChips()[0].toggle->getBounds();
            // Index 2 is the Type chip in the default order. Dropping it 3 px inside the left edge
            // of the word stem chip puts it in front of that chip.
            widget_test::MouseGesture g { row, row.getChips()[2].toggle->getBounds().getCentre().toFloat() };
            g.press();
            g.dragTo ({ (float) stem.getX() + 3.0f, (float) stem.getCentreY() });
            g.releaseAt ({ (float) stem.getX() + 3.0f, (float) stem.getCentreY() });
            ASSERT_EQ (f.orders.size(), 1u);
        }
        else
        {
            f.cards.setInfoOrder (typeFirst);
        }
        // The row shows the dragged order at once, even if the owner does not answer, so the
        // layout has to follow the shown order and not the stored one.
        ASSERT_EQ (row.getDisplayOrder().front(), InfoPart::type);
        // The row is 47 px narrower than the cards: 35 px at the left and 12 px at the right. One
        // more line of chips adds 28 px.
        ASSERT_EQ (row.getHeightForWidth (300 - 47), rowHeight + 28) << "the fixture needs the extra line";

        expectChipsInsideTheirRow (f.cards);
        EXPECT_EQ (f.cards.getPreferredHeight (300), cardsHeight + 28) << "the owner sizes the cards after the report";

        // Without an answer to the drag the stored order is still the default, so the way back is
        // tried where the order was really set.
        if (! dragged)
        {
            f.cards.setInfoOrder (defaultOrder);
            EXPECT_EQ (row.getHeight(), rowHeight) << "and back";
            expectChipsInsideTheirRow (f.cards);
        }
    }
}

TEST (BatchRenameCards, CardsStackByTheirHeightsAndPlaceTheirControls)
{
    for (int width : { 400, 200 })
    {
        SCOPED_TRACE (width);
        Fixture f (width);
        const int chipHeight = f.cards.getChipRow().getHeightForWidth (width - 47);
        if (width == 200)
        {
            ASSERT_GT (chipHeight, 50) << "the narrow cards wrap their chips";
        }
        // The room card 0 gains while selected: the chips with an 8 px gap, then 48 px for a 10 px
        // gap, the 20 px switch and the 18 px note. A 78 px chip row gives 86 + 48 = 134.
        const int selectedExtra = juce::jmax (30, chipHeight + 8) + 48;

        // The heading takes the first 30 px. Each card adds its height and an 8 px gap, and the
        // gap after the last card is part of the preferred height.
        int y = 30;
        for (int card = 0; card < 3; ++card)
        {
            EXPECT_EQ (f.cards.getCardBounds (card), juce::Rectangle<int> (0, y, width, f.cards.cardHeight (card, width)));
            y += f.cards.cardHeight (card, width) + 8;
        }
        EXPECT_EQ (f.cards.getPreferredHeight (width), y);

        const auto c0 = f.cards.getCardBounds (0);
        // The controls are placed up from the card's bottom edge, 6 px above it. With a 78 px chip
        // row the area is 126 px high: the switch starts at 88, the note at 108, and the note ends
        // at 126.
        const int areaTop = c0.getBottom() - 6 - (selectedExtra - 8);
        EXPECT_EQ (f.cards.getChipRow().getBounds(), juce::Rectangle<int> (35, areaTop, width - 47, chipHeight));
        EXPECT_EQ (f.cards.getWriteUnsureToggle().getBounds(),
                   juce::Rectangle<int> (35, areaTop + chipHeight + 10, juce::jmin (300, width - 47), 20));
        EXPECT_EQ (f.cards.getUnsureNoteBounds(), juce::Rectangle<int> (35, areaTop + chipHeight + 30, width - 47, 18));
        const auto c2 = f.cards.getCardBounds (2);
        EXPECT_EQ (f.cards.getEditRulesButton().getBounds(),
                   juce::Rectangle<int> (35, c2.getBottom() - 36, juce::jmin (140, width - 47), 22));

        // Choosing card 1 gives card 0 back its chip room and card 1 one line.
        const int h0 = f.cards.cardHeight (0, width), h1 = f.cards.cardHeight (1, width), h2 = f.cards.cardHeight (2, width);
        f.click (f.inCard (1), f.inCard (1));
        EXPECT_EQ (f.cards.cardHeight (0, width), h0 - selectedExtra);
        EXPECT_EQ (f.cards.cardHeight (1, width), h1 + 30);
        EXPECT_EQ (f.cards.cardHeight (2, width), h2) << "card 2 always has its button line";
        const auto c1 = f.cards.getCardBounds (1);
        EXPECT_EQ (f.cards.getNameLabel().getBounds(), juce::Rectangle<int> (35, c1.getBottom() - 36, 48, 22));
        // The field starts after the 48 px label, at 35 + 48 = 83. It is 220 px wide in the 400 px
        // cards and shrinks to 105 px in the 200 px ones.
        EXPECT_EQ (f.cards.getNameEditor().getBounds(),
                   juce::Rectangle<int> (83, c1.getBottom() - 36, juce::jmin (220, width - 47 - 48), 22));
    }

}

TEST (BatchRenameCards, UnsureNoteFollowsItsSwitch)
{
    Fixture f;
    // Crops the painted cards to the note, so the comparison below sees the note's own pixels and
    // not those of the switch above it.
    const auto paintNote = [&f] {
        const auto image = widget_test::render (f.cards.getWidth(), f.cards.getHeight(),
                                                [&f] (juce::Graphics& g) { f.cards.paint (g); });
        return image.getClippedImage (f.cards.getUnsureNoteBounds());
    };
    ASSERT_FALSE (f.cards.getUnsureNoteBounds().isEmpty());
    EXPECT_EQ (f.cards.getUnsureNoteText(), "Off: drum files get no key, a tempo of 120 is left out.");
    const auto off = paintNote();

    f.cards.getWriteUnsureToggle().setToggleState (true, juce::sendNotificationSync);   // as a click does
    EXPECT_EQ (f.cards.getUnsureNoteText(),
               "On: key also for drum files, tempo 120 is written. Marked in the preview.");
    EXPECT_FALSE (widget_test::samePixels (paintNote(), off)) << "the painted note changes with the switch";
}

TEST (BatchRenameCards, PaintsSelectionAndHover)
{
    Fixture f;
    const auto paint = [&f] {
        return widget_test::render (f.cards.getWidth(), f.cards.getHeight(),
                                    [&f] (juce::Graphics& g) { f.cards.paint (g); });
    };
    // Left of the radio rings, clear of every text.
    const auto fillOf = [&f] (const juce::Image& image, int card) {
        return image.getPixelAt (6, f.cards.getCardBounds (card).getCentreY()).getARGB();
    };
    // One pixel in from the left edge lies inside the 2 px selection border, while the fill is
    // read at 6 px, clear of it.
    const auto borderOf = [&f] (const juce::Image& image, int card) {
        return image.getPixelAt (1, f.cards.getCardBounds (card).getCentreY()).getARGB();
    };

    auto image = paint();
    EXPECT_EQ (fillOf (image, 0), 0xff141414u);
    EXPECT_EQ (fillOf (image, 1), 0xff141414u);
    EXPECT_EQ (borderOf (image, 0), 0xffff8c00u) << "the selected card's 2 px orange border";
    EXPECT_NE (borderOf (image, 1), 0xffff8c00u);

    // Hover is tested by calling the mouse handlers directly; it needs no press and lights a card
    // without selecting it.
    f.cards.mouseMove (widget_test::mouseAt (f.cards, f.inCard (1)));
    EXPECT_EQ (f.cards.getHoveredCard(), 1);
    image = paint();
    EXPECT_EQ (fillOf (image, 1), 0xff333333u);

    // Moving on to the selected card also has to take the light off card 1, which the second fill
    // check confirms.
    f.cards.mouseMove (widget_test::mouseAt (f.cards, f.inCard (0)));
    EXPECT_EQ (f.cards.getHoveredCard(), 0);
    image = paint();
    EXPECT_EQ (fillOf (image, 0), 0xff141414u) << "the selected card is not lit";
    EXPECT_EQ (fillOf (image, 1), 0xff141414u);

    // Leaving the cards clears the hover to -1, the value for no card.
    f.cards.mouseExit (widget_test::mouseAt (f.cards, { -5.0f, -5.0f }));
    EXPECT_EQ (f.cards.getHoveredCard(), -1);
}
} // namespace batch_rename_cards_test
