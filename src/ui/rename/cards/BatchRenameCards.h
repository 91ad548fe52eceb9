#pragma once

// The left column of the batch rename dialog: under the question "How should
// the files be named?" three stacked cards, one per naming card of the
// options: "Name from metadata" (info chips, a word stem and the unsure
// switch), "One name + number" (one typed name) and "Custom rules" (opens
// the rules editor). Each card shows a live example of what its controls
// make of a fixed sample file; only the selected card shows its controls.
//
// The component keeps the selected card, the full info order and the
// controls' state and turns them into options on request; it touches no
// files and no library data. The dialog reacts to the three callbacks and
// sets the selected card itself when it opens the rules editor or restores
// its state. Message thread only.
//
//     BatchRenameCards cards;
//     cards.onOptionsChanged = [&] { dialog.requestPreview(); };
//     auto options = cards.getOptions (cards.getSelectedCard());

#include "analysis/plans/RenameOptions.h"
#include "ui/rename/cards/BatchRenameChipRow.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class BatchRenameCards final : public juce::Component
{
public:
    static constexpr int numCards = 3;
    static constexpr int headingHeight = 30, cardGap = 8;

    struct CardText
    {
        juce::String badge, title, description, exampleBefore;
    };

    BatchRenameCards();
    ~BatchRenameCards() override;

    /** A plain card was chosen, or a control of card 0 or 1 changed. */
    std::function<void()> onOptionsChanged;
    /** The "Custom rules" card or its "Edit rules" button was clicked. */
    std::function<void()> onEditCustomRules;
    /** The chips of card 0 were dragged: the six chip parts in their new
        order. The cards keep their own order until setInfoOrder. The new
        order may need another line of chips: the cards are laid out again
        at their width before this report, and the owner sizes them again
        after it (getPreferredHeight). */
    std::function<void (const std::vector<CorvaneRename::InfoPart>& visibleOrder)> onInfoOrderChanged;

    /** The options of a card: card 1 the one name, any other value the
        metadata card's chips, word stem and unsure switch. */
    CorvaneRename::Options getOptions (int card) const;
    /** Sets the metadata card's chips, unsure switch and word stem; reports nothing. */
    void setOptions (const CorvaneRename::Options& options);
    /** The one name, without a report. */
    void setOneName (const juce::String& name);
    /** The full order of the eight parts; the chips follow it and the
        cards are laid out again, so their preferred height may change. */
    void setInfoOrder (const std::vector<CorvaneRename::InfoPart>& order);
    const std::vector<CorvaneRename::InfoPart>& getInfoOrder() const noexcept { return infoOrder; }

    /** 0, 1 or 2 (a value outside reads as 0); setting it lays the cards
        out again and repaints, without a report. */
    int getSelectedCard() const noexcept { return selectedCard; }
    void setSelectedCard (int card);

    /** The height the three cards need at a width. */
    int getPreferredHeight (int width) const;
    int cardHeight (int card, int width) const;

    /** The new name a card's example shows, with its extension. */
    juce::String getExampleAfterName (int card) const;
    /** The fixed file every example of cards 0 and 1 is built from. */
    static CorvaneRename::FileInfo exampleFile();

    const CardText& getCardText (int card) const { return cardTexts[(size_t) juce::jlimit (0, numCards - 1, card)]; }
    juce::Rectangle<int> getCardBounds (int card) const { return cardBounds[(size_t) juce::jlimit (0, numCards - 1, card)]; }
    int getHoveredCard() const noexcept { return hoveredCard; }
    juce::Rectangle<int> getUnsureNoteBounds() const noexcept { return unsureNoteBounds; }
    /** What the note under the unsure switch says for the switch's state. */
    juce::String getUnsureNoteText() const;

    BatchRenameChipRow& getChipRow() noexcept { return chipRow; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getWordStemEditor() noexcept { return wordStemEditor; }
    PillToggle& getWriteUnsureToggle() noexcept { return writeUnsureToggle; }
    StyledButton& getEditRulesButton() noexcept { return editRulesButton; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;

private:
    int cardAt (juce::Point<int> position) const;
    juce::Rectangle<int> controlArea (int card) const;
    void layoutControls();
    void updateWordStemAlpha();
    void wordStemChanged();
    void setHoveredCard (int card);
    void paintCard (juce::Graphics& g, int card);

    std::array<CardText, numCards> cardTexts;
    std::array<juce::Rectangle<int>, numCards> cardBounds;
    int selectedCard = CorvaneRename::Options::cardFileInfo;
    int hoveredCard = -1;
    std::vector<CorvaneRename::InfoPart> infoOrder;

    BatchRenameChipRow chipRow;
    juce::Label nameLabel;
    juce::TextEditor nameEditor, wordStemEditor;
    bool wordStemHadText = false;
    PillToggle writeUnsureToggle;
    juce::Rectangle<int> unsureNoteBounds;
    StyledButton editRulesButton { "editRules", StyledButton::subtle };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BatchRenameCards)
};
