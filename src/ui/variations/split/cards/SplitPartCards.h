#pragma once

// The Split panel's results: one card per part of the last split, as a grid
// of cards or as list rows under a column header, the Cards / List switch
// and the selection bar (count, Deselect, Drag Selected, Send to MidiStack).
// A card shows its part's notes through the chain the part plays with: the
// pictures are read and transformed on the panel's worker and dropped when
// the render generation moved on (the transforms changed: the card is
// rendered again) or the cards were rebuilt (the parts generation). The
// selection is kept by position, so a split with the same count keeps it.
// Message thread only.

#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/widgets/controls/DragSelectedButton.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SplitPartCards
{
public:
    /** Paints the list view's column header over the part rows. */
    class ResultsContent : public juce::Component
    {
    public:
        bool listView = false, withInstrument = true;
        void paint (juce::Graphics&) override;
    };

    explicit SplitPartCards (SplitPanelContext& context);

    /** One card per part; mute, solo and the remap carry over to a split
        with the same key, the selection to one with the same count. */
    void buildPartCards (const std::vector<SplitPartRecord>& parts, bool sameKey);
    /** The cards go; a preview of theirs stops first. */
    void clearCards();
    /** The cards no longer match the source or the options: they go, and
        pictures still being read for them are dropped. */
    void forgetCards();
    /** A new source: the selection of the old one is forgotten too. */
    void forgetSelection() { selectedParts.clear(); }
    /** Raises the render generation and renders every card (and the source
        picture) again with the current transforms. */
    void rerenderCards();

    const juce::OwnedArray<SplitChannelCard>& getCards() const noexcept { return cards; }
    SplitChannelCard* getCard (int index) const { return cards[index]; }
    int getNumCards() const noexcept { return cards.size(); }
    int indexOf (const SplitChannelCard& card) const { return cards.indexOf (&card); }
    bool contains (const SplitChannelCard& card) const { return cards.contains (&card); }
    /** Raised whenever the cards are rebuilt: a menu opened on a card checks it. */
    int getPartsGeneration() const noexcept { return partsGeneration; }

    /** 0 Cards, 1 List. */
    void setViewMode (int newViewMode);
    int getViewMode() const noexcept { return viewMode; }
    /** The list shows an instrument column (By Channels). */
    void setListWithInstrument (bool withInstrument);

    int getNumSelected() const;
    void deselectAll();
    juce::String getSelectedLabelText() const { return selectedLabel.getText(); }
    bool isSelectionBarVisible() const noexcept { return selectionVisible; }
    StyledButton& getSendSelectedButton() noexcept { return sendSelectedButton; }
    juce::Button& getListAutoAssignButton() noexcept { return listAutoAssignButton; }

    /** The Cards and List buttons, from the right of the tool bar. */
    void placeViewButtons (juce::Rectangle<int>& toolbar, bool toolbarCompact, int cardsWidth, int listWidth);
    /** Takes the selection bar off the top of `results` while parts are selected. */
    void layoutSelectionBar (juce::Rectangle<int>& results, bool compact);
    juce::Rectangle<int> getSelectionBar() const noexcept { return selectionBar; }
    /** The viewport over `area`, and the cards in it. */
    void layoutResults (juce::Rectangle<int> area);

private:
    void renderCard (SplitChannelCard& card);
    void updateSelectionUi();
    void layoutResultCards();

    SplitPanelContext& ctx;
    StyledButton cardsButton { "Cards", 2 }, listButton { "List", 2 };
    juce::Label selectedLabel;
    StyledButton deselectButton { "Deselect", 2 };
    DragSelectedButton dragSelectedButton { "Drag Selected", 2, "split" };
    StyledButton sendSelectedButton { "Send to MidiStack", 1 };
    juce::Viewport resultsViewport;
    ResultsContent resultsContent;
    // The list header's own auto-assign, where the tool bar's is hidden.
    StyledButton listAutoAssignButton { {}, 2 };
    juce::OwnedArray<SplitChannelCard> cards;
    std::vector<bool> selectedParts;  // by position; outlives the cards of one split
    int viewMode = 1;
    bool selectionVisible = false, selectionCompact = false;
    juce::Rectangle<int> selectionBar;
    int partsGeneration = 0;
    int renderGeneration = 0;

    JUCE_DECLARE_NON_COPYABLE (SplitPartCards)
};
