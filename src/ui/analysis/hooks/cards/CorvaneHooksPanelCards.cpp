// The Hooks panel's cards: built from a result, placed in the viewport's
// content, and the notes, pictures and temporary files behind them.

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"

#include "ui/analysis/hooks/cards/HookCardTexts.h"
#include "ui/analysis/hooks/cards/HookDragFiles.h"
#include "ui/analysis/hooks/cards/HookCardsLayout.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

namespace
{
// One accent per motif card, so this length and the cap of four in buildCards go together: a fifth
// motif would read past the end and take the Hidden Gem's index.
constexpr juce::uint32 motifAccents[] { 0xff64d6ff, 0xffffc857, 0xff7ee081, 0xffe07be0 };
constexpr juce::uint32 gemAccent = 0xffff6f61;
constexpr juce::uint32 loopAccent = 0xff4caf50;

int hookButtonWidth (const juce::String& text)
{
    return textWidthCeil (makeUiFont (13.0f, juce::Font::plain), text) + 28;
}

// The absolute-path test comes before juce::File is built, because juce::File expects a full path
// and asserts on a relative one in debug builds.
bool isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}
} // namespace

CorvaneHooksPanel::HookCard* CorvaneHooksPanel::getMotifCard (int index) const
{
    return index >= 0 && index < (int) motifCards.size() ? motifCards[(size_t) index].get() : nullptr;
}

// The gem and loop indices are reserved numbers, not positions, so they are tested before the
// index is used on motifCards. The result is null while the card asked for is not built.
CorvaneHooksPanel::HookCard* CorvaneHooksPanel::getCard (int index) const
{
    if (index == gemIndex)
        return gemCard.get();
    if (index == loopIndex)
        return loopCard.get();
    return getMotifCard (index);
}

// Copies the source notes behind a card: the gem's own notes, or for a motif those of its first
// occurrence only. Note indices outside the source are skipped. The result is empty without a
// source, without occurrences, or for an index that names neither a motif nor the gem.
std::vector<NoteEvent> CorvaneHooksPanel::cardNotes (int index) const
{
    std::vector<NoteEvent> notes;
    if (source == nullptr)
        return notes;
    const auto take = [&] (const std::vector<int>& indices)
    {
        for (const int i : indices)
            if (i >= 0 && i < (int) source->notes.size())
                notes.push_back (source->notes[(size_t) i]);
    };
    if (index == gemIndex && results.hasGem)
        take (results.gemNotes);
    else if (index >= 0 && index < (int) results.motifs.size() && ! results.motifs[(size_t) index].occurrences.empty())
        take (results.motifs[(size_t) index].occurrences.front().noteIndices);
    return notes;
}

// Shifts the card's notes so that the earliest starts at tick 0: starts of 3840 and 4320 become 0
// and 480. The minimum is searched, not read from the front note, so the order of the note indices
// does not matter. Only the copies from cardNotes move; the source keeps its ticks.
NotePattern CorvaneHooksPanel::buildCardPattern (int index, std::vector<int>& marksOut) const
{
    marksOut.clear();
    if (source == nullptr || source->ticksPerQuarter <= 0)
        return {};
    auto notes = cardNotes (index);
    if (notes.empty())
        return {};
    int first = notes.front().startTick;
    for (const auto& n : notes)
        first = std::min (first, (int) n.startTick);
    for (auto& n : notes)
        n.startTick -= first;
    auto pattern = buildHookNotePattern (notes, source->ticksPerQuarter, source->beatsPerBar);
    // Sized from the finished pattern, not from the input notes, because the card needs one mark
    // per pattern note. Each mark is the card's index.
    marksOut.assign (pattern.notes.size(), index);
    return pattern;
}

// Returns the card's temporary file, writing it on first use and again if it has vanished from
// disk. The cache is keyed by card index alone and a hit does not compare notes, so entries must
// be emptied before cards for other results are built. A failed write returns an empty path and
// leaves the cache as it was, so the next call tries again. Indices above gemIndex are refused,
// which keeps the loop card out of the cache.
juce::String CorvaneHooksPanel::getCardDragFile (int index)
{
    if (source == nullptr || index < 0 || index > gemIndex)
        return {};
    if (index == gemIndex ? ! results.hasGem
                          : index >= (int) results.motifs.size() || results.motifs[(size_t) index].occurrences.empty())
        return {};
    auto& cached = dragFileCache[(size_t) index];
    if (isExistingFile (cached))
        return cached;

    const auto file = writeHookNotesFile (cardNotes (index), *source, hookDragFileName (hookFileStem (selectedPath()), index));
    if (file.isNotEmpty())
        cached = file;
    return file;
}

// Detaches each card and button from the content before destroying it, and empties the headers so
// that they do not outlast their cards. Pointers from getCard are dangling after this.
void CorvaneHooksPanel::clearCards()
{
    for (auto& card : motifCards)
        cardsContent.removeChildComponent (card.get());
    motifCards.clear();
    for (auto* slot : { &gemCard, &loopCard })
        if (*slot != nullptr)
        {
            cardsContent.removeChildComponent (slot->get());
            slot->reset();
        }
    for (auto* slot : { &gemLoopButton, &loopSectionButton })
        if (*slot != nullptr)
        {
            cardsContent.removeChildComponent (slot->get());
            slot->reset();
        }
    cardsContent.setHeaders ({});
}

// Builds a card in the caller's slot, destroying any card already there, and wires it to the
// panel. The callbacks capture the panel, so the panel must outlive the card.
CorvaneHooksPanel::HookCard& CorvaneHooksPanel::addCard (std::unique_ptr<HookCard>& slot, HookCardData data,
                                                         bool withHover)
{
    slot = std::make_unique<HookCard>();
    auto& card = *slot;
    card.setData (std::move (data));
    if (withHover)
        card.onHoverChanged = [this] (int index, bool hovered) { highlightCardNotes (index, hovered); };
    card.onDrag = [this] (int index) { dragHookToDaw (index); };
    card.onPlay = [this] (int index) { toggleCardAudition (index); };
    bindCardThumbnail (card);
    card.onExpand = [this] (int index) { openCardDetailRoll (index); };
    // Must follow the callback assignments: a marker is enabled only if its callback is set when
    // the markers are built, and those made by the constructor and setData were built without
    // callbacks.
    card.updateGutterMarkers();
    cardsContent.addAndMakeVisible (card);
    return card;
}

// Replaces all cards with those of the current results; without a source the panel is left empty.
// Cards and buttons get no bounds here, so layoutCards has to run afterwards.
void CorvaneHooksPanel::buildCards()
{
    clearCards();
    if (source == nullptr)
        return;
    const double ticksPerBar = source->ticksPerBar();
    const auto stem = hookFileStem (selectedPath());

    for (int i = 0; i < std::min ((int) results.motifs.size(), 4); ++i)
    {
        HookCardData data;
        data.index = i;
        data.title = motifCardTitle (i);
        data.accentColour = motifAccents[i];
        // There may be fewer scores than motifs; -1 then leaves the card without a badge.
        data.score = i < (int) results.motifScores.size() ? results.motifScores[(size_t) i] : -1;
        data.dragFile = getCardDragFile (i);
        data.displayName = data.title + " - " + stem;
        data.subtitle = motifCardSubtitle (results.motifs[(size_t) i], ticksPerBar);
        data.pattern = buildCardPattern (i, data.noteMarks);
        std::unique_ptr<HookCard> card;
        addCard (card, std::move (data), true);
        // Moving the pointer does not move the card, so the child registered in addCard stays
        // valid.
        motifCards.push_back (std::move (card));
    }

    if (results.hasGem)
    {
        HookCardData data;
        data.index = gemIndex;
        data.title = juce::translate ("Hidden Gem");
        data.accentColour = gemAccent;
        data.score = results.gemScore;
        data.dragFile = getCardDragFile (gemIndex);
        data.displayName = data.title + " - " + stem;
        data.subtitle = gemCardSubtitle ((int) results.gemNotes.size(), results.gemStartTick, ticksPerBar);
        data.pattern = buildCardPattern (gemIndex, data.noteMarks);
        addCard (gemCard, std::move (data), true).setTooltip (juce::translate ("Catchy phrase that appears only once"));

        gemLoopButton = std::make_unique<StyledButton> (juce::translate ("Loop this section"), StyledButton::secondary);
        gemLoopButton->setTooltip (juce::translate ("Set audition loop to this section"));
        gemLoopButton->onClick = [this] { setLoopToHiddenGem(); };
        cardsContent.addAndMakeVisible (*gemLoopButton);
    }

    if (results.hasLoop)
    {
        // The suggested loop starts at the beginning of the source, so its notes are picked by
        // tick and need no shift to 0.
        const auto notes = notesBeforeTick (*source, results.loopLengthTicks);
        HookCardData data;
        data.index = loopIndex;
        data.title = loopCardTitle (results.loopBars);
        data.accentColour = loopAccent;
        data.displayName = data.title + " - " + stem;
        data.subtitle = loopCardSubtitle (results.loopRepeats, results.loopPercent);
        data.pattern = buildHookNotePattern (notes, source->ticksPerQuarter, source->beatsPerBar);
        // Written on each build, since getCardDragFile does not serve loopIndex.
        data.dragFile = writeHookNotesFile (notes, *source, hookLoopFileName (stem));
        // No hover callback: cardNotes has no notes to give for the loop card. Its noteMarks stay
        // empty and its score stays -1 for the same card.
        addCard (loopCard, std::move (data), false).setTooltip (juce::translate ("Suggested loop: this section repeats"));

        loopSectionButton = std::make_unique<StyledButton> (juce::translate ("Loop this section"), StyledButton::secondary);
        loopSectionButton->setTooltip (juce::translate ("Set audition loop to this section"));
        loopSectionButton->onClick = [this] { setLoopToSuggestion(); };
        cardsContent.addAndMakeVisible (*loopSectionButton);
    }
}

// Hands the viewport's size and which cards exist to layoutHookCards, then applies the rectangles
// it returns. It creates nothing, so it can be repeated on each change of size.
void CorvaneHooksPanel::layoutCards()
{
    HookCardsInput input;
    input.viewportWidth = cardsViewport.getWidth();
    input.viewportHeight = cardsViewport.getHeight();
    input.scrollBarThickness = cardsViewport.getScrollBarThickness();
    input.motifCards = (int) motifCards.size();
    input.gemCard = gemCard != nullptr;
    input.loopCard = loopCard != nullptr;
    // Measured from the button's translated text, so the width follows the language; 0 stands for
    // no button.
    input.gemButtonWidth = gemLoopButton != nullptr ? hookButtonWidth (gemLoopButton->getButtonText()) : 0;
    input.loopButtonWidth = loopSectionButton != nullptr ? hookButtonWidth (loopSectionButton->getButtonText()) : 0;
    const auto layout = layoutHookCards (input);

    for (size_t i = 0; i < motifCards.size() && i < layout.motifCards.size(); ++i)
        motifCards[i]->setBounds (layout.motifCards[i]);
    if (gemCard != nullptr)
        gemCard->setBounds (layout.gemCard);
    if (gemLoopButton != nullptr)
        gemLoopButton->setBounds (layout.gemButton);
    if (loopCard != nullptr)
        loopCard->setBounds (layout.loopCard);
    if (loopSectionButton != nullptr)
        loopSectionButton->setBounds (layout.loopButton);

    cardsContent.setHeaders ({ layout.motifHeader, layout.gemHeader, layout.loopHeader, (int) motifCards.size() });
    // The position is kept because a viewport scrolls by moving its content; setting it to 0, 0
    // would jump back to the top at each layout.
    cardsContent.setBounds (cardsContent.getX(), cardsContent.getY(), layout.contentWidth, layout.contentHeight);
}
