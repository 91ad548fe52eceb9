/*
 * Builds one card per split part, draws the cards' pictures through a worker, tracks the selection
 * and lays everything out in a scrolling viewport. A rebuild replaces the cards and lets the
 * listening, instrument and send helpers, reached through the shared context, bind to each one.
 * Each picture is then loaded and transformed on the worker and handed back to the message thread,
 * where generation numbers and the card list decide whether it is still wanted. The selection is
 * held twice, in the cards for counting and by position for the next rebuild. The selection bar
 * has to be cut off the results area before the viewport gets the rest.
 */
#include "ui/variations/split/cards/SplitPartCards.h"

#include "analysis/transform/PatternTransform.h"
#include "foundation/CorvaneLog.h"
#include "ui/variations/split/SplitLayout.h"
#include "ui/variations/split/SplitPartTransforms.h"
#include "ui/variations/split/cards/SplitCardLayout.h"
#include "ui/variations/split/cards/SplitPartSends.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/preview/SplitChannelInstruments.h"
#include "ui/variations/split/preview/SplitListening.h"
#include "ui/variations/split/source/SplitSourceView.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

SplitPartCards::SplitPartCards (SplitPanelContext& context) : ctx (context)
{
    auto& panel = ctx.panel;
    cardsButton.setButtonText (TRANS ("Cards"));
    listButton.setButtonText (TRANS ("List"));
    cardsButton.setTooltip (TRANS ("Cards"));
    listButton.setTooltip (TRANS ("List"));
    cardsButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        // i % 2 is the column and i / 2 the row. Squares of 5.2 at a step of 6.8 span 12 px, from
        // 6 left of the centre to 6 right of it.
        for (int i = 0; i < 4; ++i)
            p.addRoundedRectangle (r.getCentreX() - 6.0f + 6.8f * (float) (i % 2), r.getCentreY() - 6.0f + 6.8f * (float) (i / 2), 5.2f, 5.2f, 1.0f);
        return p;
    });
    listButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        for (int i = 0; i < 3; ++i)
        {
            // The rows start at -5.2, -1.0 and 3.2 from the centre and are 2 high, so the last
            // ends at 5.2 and the icon is centred.
            const auto y = r.getCentreY() - 5.2f + 4.2f * (float) i;
            p.addRectangle (r.getCentreX() - 6.0f, y, 2.0f, 2.0f);
            p.addRectangle (r.getCentreX() - 2.5f, y, 8.5f, 2.0f);
        }
        return p;
    });
    cardsButton.onClick = [this] { setViewMode (0); };
    listButton.onClick = [this] { setViewMode (1); };
    panel.addAndMakeVisible (cardsButton);
    panel.addAndMakeVisible (listButton);

    addStyledLabel (panel, selectedLabel, {}, juce::Colour (0xffe8e8e8), 13.0f, juce::Font::bold);
    deselectButton.setButtonText (TRANS ("Deselect"));
    deselectButton.setTooltip (TRANS ("Deselect all parts"));
    deselectButton.onClick = [this] { deselectAll(); };
    dragSelectedButton.setButtonText (TRANS ("Drag Selected"));
    dragSelectedButton.setTooltip (TRANS ("Drag the selected split parts to your DAW or desktop"));
    dragSelectedButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        juce::Path p;
        for (int i = 0; i < 6; ++i)
            p.addRectangle (r.getCentreX() - 6.0f + 4.6f * (float) (i % 3), r.getCentreY() - 3.5f + 4.6f * (float) (i / 3), 2.8f, 2.8f);
        return p;
    });
    // The files are collected when the button asks for them, so the selection at that moment
    // counts.
    dragSelectedButton.getFilesToDrag = [this] { return ctx.sends().collectDragFiles(); };
    sendSelectedButton.setButtonText (TRANS ("Send to MidiStack"));
    sendSelectedButton.setTooltip (TRANS ("Send the selected parts to one MidiStack column, one row each"));
    sendSelectedButton.setIconPathFactory ([] (juce::Rectangle<float> r)
    {
        // Four stacked rows with an arrow into them.
        juce::Path p;
        for (int i = 0; i < 4; ++i)
            p.addRectangle (r.getCentreX() - 1.0f, r.getCentreY() - 6.0f + 3.4f * (float) i, 7.0f, 2.0f);
        p.addTriangle (r.getCentreX() - 7.0f, r.getCentreY() - 3.5f, r.getCentreX() - 7.0f, r.getCentreY() + 3.5f,
                       r.getCentreX() - 2.5f, r.getCentreY());
        return p;
    });
    sendSelectedButton.onClick = [this] { ctx.sends().sendSelectionToStack(); };
    // These four are added hidden; layoutSelectionBar shows them once something is selected.
    panel.addChildComponent (selectedLabel);
    panel.addChildComponent (deselectButton);
    panel.addChildComponent (dragSelectedButton);
    panel.addChildComponent (sendSelectedButton);

    // false leaves the ownership here: resultsContent is a member, and a viewport that owned it
    // would delete it.
    resultsViewport.setViewedComponent (&resultsContent, false);
    resultsViewport.setScrollBarsShown (true, false);
    panel.addAndMakeVisible (resultsViewport);
    // setViewMode returns early when the mode is unchanged, so the starting mode has to be copied
    // to the content here.
    resultsContent.listView = viewMode == 1;

    listAutoAssignButton.setIconPathFactory ([] (juce::Rectangle<float> r) { return makeBoltIconPath (r.reduced (3.0f)); });
    listAutoAssignButton.setTooltip (TRANS ("Choose an instrument for every channel from the part names"));
    listAutoAssignButton.onClick = [this] { ctx.instruments().autoAssignInstruments(); };
    resultsContent.addChildComponent (listAutoAssignButton);
    // With no cards the count is 0 and selectionVisible is already false, so this sets texts and
    // enabled states without asking the shell for a layout.
    updateSelectionUi();
}

//==============================================================================
void SplitPartCards::buildPartCards (const std::vector<SplitPartRecord>& parts, bool sameKey)
{
    auto& listening = ctx.listening();
    auto& instruments = ctx.instruments();
    // The listening and instrument helpers hear the new part count before any new card is bound to
    // them below.
    listening.partsRebuilt (parts.size(), sameKey);
    // The selection is kept by position when the part count stays the same.
    if (selectedParts.size() != parts.size())
        selectedParts.assign (parts.size(), false);
    instruments.partsRebuilt (parts.size());
    clearCards();
    const auto mode = ctx.modes().getMode();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        // The array owns the card. The pointer captured below sits in a callback that the card
        // itself holds, so it isn't kept past the card's life.
        auto* card = cards.add (new SplitChannelCard (parts[i], mode));
        card->setListMode (viewMode == 1);
        listening.bindCard (*card, (int) i);
        if (selectedParts[i])
            card->setSelected (true, true);
        card->onSelectToggle = [this, card, i]
        {
            // Both copies of the selection change together: getNumSelected counts the cards'
            // flags, while selectedParts is what the next rebuild reads.
            card->setSelected (! card->isSelected(), true);
            selectedParts[i] = card->isSelected();
            updateSelectionUi();
        };
        instruments.bindCard (*card);
        ctx.sends().bindCard (*card);
        resultsContent.addAndMakeVisible (card);
    }
    for (auto* card : cards)
        renderCard (*card);
    instruments.refreshInstrumentLabels();
    listening.refreshPartStates();
    updateSelectionUi();
    // updateSelectionUi asks for a layout only when the bar appears or goes, so the new cards,
    // which have no bounds yet, need this call of their own.
    ctx.shell().layoutPanel();
}

void SplitPartCards::forgetCards()
{
    // A new card may be allocated at the address of a deleted one, which the address check in
    // renderCard can't tell apart. The raised number drops the results queued before this point.
    ++partsGeneration;
    clearCards();
}

void SplitPartCards::clearCards()
{
    // A card that goes must not leave its preview playing with no control
    // left to stop it.
    ctx.listening().cardsGoing();
    cards.clear();
    resultsContent.setSize (0, 0);
    resultsViewport.repaint();
}

void SplitPartCards::rerenderCards()
{
    ctx.source().renderLanes();
    // Raised before the cards are queued, so the new jobs carry the new number and results from
    // earlier ones are recognised as out of date.
    ++renderGeneration;
    for (auto* card : cards)
        renderCard (*card);
}

// Queues the load and transform of one card's notes. The chain and the file are fixed here on the
// message thread, and the worker uses only its captured copies and the host. The card's address is
// merely passed along and is first used back on the message thread. The host is called before any
// check of the flag, so it must outlive the queued jobs, and loadPartPattern must be callable from
// the worker.
void SplitPartCards::renderCard (SplitChannelCard& card)
{
    auto chain = ctx.transforms().makePartTransformChain (ctx.transforms().isDrumPart (card.getPart()));
    const juce::File file (card.getPart().path);
    auto* target = &card;
    auto flag = ctx.alive;
    const auto parts = partsGeneration;
    const auto render = renderGeneration;
    auto* host = &ctx.host;
    ctx.worker.addJob ([this, host, file, chain, target, parts, render, flag]
    {
        auto raw = host->loadPartPattern (file);
        auto shown = applyTransformChainToPattern (raw, [&chain] (int) { return chain; });
        juce::MessageManager::callAsync ([this, flag, target, parts, render, raw = std::move (raw),
                                          shown = std::move (shown)]() mutable
        {
            // A card is known by its address; one that is no longer listed
            // was deleted while its load ran and is left alone.
            if (flag->dead || parts != partsGeneration || ! cards.contains (target))
                return;
            // The raw notes don't depend on the transforms, so they are kept even when the
            // transformed picture is out of date.
            target->rawPattern = std::move (raw);
            // Example: a job queued at render 3 comes back after the transforms moved on to 4. Its
            // picture is not shown, and the card is queued again. The new job captures 4, so the
            // redrawing ends unless the transforms change once more.
            if (render == renderGeneration)
            {
                target->setPattern (std::move (shown));
                return;
            }
            juce::Logger::writeToLog ("split: thumb loaded after redraw, redrawing card");
            renderCard (*target);
        });
    });
}

//==============================================================================
void SplitPartCards::setViewMode (int newViewMode)
{
    if (newViewMode == viewMode)
        return;
    viewMode = newViewMode;
    for (auto* card : cards)
        card->setListMode (viewMode == 1);
    // The content paints the column header from its own copy of the mode, so it must change along
    // with the cards.
    resultsContent.listView = viewMode == 1;
    resultsContent.repaint();
    cardsButton.setAccent (viewMode == 0);
    listButton.setAccent (viewMode == 1);
    ctx.shell().layoutPanel();
}

// Only stores the flag. The header's button follows at the next layout and its columns at the next
// paint.
void SplitPartCards::setListWithInstrument (bool withInstrument) { resultsContent.withInstrument = withInstrument; }

// Counts the cards and not selectedParts, so the result is 0 once the cards are cleared, even
// while the positions are still remembered.
int SplitPartCards::getNumSelected() const
{
    int n = 0;
    for (auto* card : cards)
        n += card->isSelected() ? 1 : 0;
    return n;
}

void SplitPartCards::deselectAll()
{
    for (auto* card : cards)
        if (card->isSelected())
            card->setSelected (false, true);
    // Without this the next split with the same number of parts would select the old positions
    // again.
    std::fill (selectedParts.begin(), selectedParts.end(), false);
    updateSelectionUi();
}

void SplitPartCards::updateSelectionUi()
{
    const auto n = getNumSelected();
    selectedLabel.setText (TRANS ("Selected") + " (" + juce::String (n) + ")", juce::dontSendNotification);
    dragSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Drag Selected"));
    dragSelectedButton.setEnabled (n > 0);
    sendSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Send to MidiStack"));
    sendSelectedButton.setEnabled (n > 0);
    // Going from 0 to 1 selected shows the bar and moves the results down, so the panel is laid
    // out again; going from 1 to 2 changes only the label. The flag is set before the call because
    // layoutSelectionBar reads it.
    if ((n > 0) != selectionVisible)
    {
        selectionVisible = n > 0;
        ctx.shell().layoutPanel();
    }
}

//==============================================================================
void SplitPartCards::placeViewButtons (juce::Rectangle<int>& toolbar, bool toolbarCompact, int cardsWidth, int listWidth)
{
    cardsButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("Cards"));
    listButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("List"));
    // Space is taken from the right, so List gets the edge and Cards sits to its left. The
    // caller's rectangle shrinks by both widths.
    listButton.setBounds (toolbar.removeFromRight (toolbarCompact ? 30 : listWidth));
    cardsButton.setBounds (toolbar.removeFromRight (toolbarCompact ? 30 : cardsWidth));
}

void SplitPartCards::layoutSelectionBar (juce::Rectangle<int>& results, bool compact)
{
    // Emptied first, so getSelectionBar returns no area while the bar is hidden.
    selectionBar = {};
    for (juce::Component* c : { (juce::Component*) &selectedLabel, (juce::Component*) &deselectButton,
                                (juce::Component*) &dragSelectedButton, (juce::Component*) &sendSelectedButton })
        c->setVisible (selectionVisible);
    if (! selectionVisible)
        return;
    const auto bold = makeUiFont (13.0f, juce::Font::bold);
    auto width = [&bold] (const juce::String& text) { return juce::roundToInt (std::ceil (bold.getStringWidthFloat (text))); };
    results.removeFromTop (4);
    selectionBar = results.removeFromTop (compact ? 22 : 26);
    // Measured with a fixed two-digit count, so the Deselect button doesn't shift as the number
    // changes.
    const auto selectedWidth = width (TRANS ("Selected") + " (99)") + 8;
    const auto deselectWidth = width (TRANS ("Deselect")) + 26;
    const auto dragWidth = width (TRANS ("Drag Selected"));
    const auto sendWidth = width (TRANS ("Send to MidiStack"));
    // Example with measured text widths: drag 90, send 130, deselect 80 and selected 100 add up to
    // 512 with the constant. A bar of 524 px leaves 512 and keeps the captions; one of 520 leaves
    // 508 and goes compact.
    selectionCompact = selectionBar.getWidth() - 12 < dragWidth + sendWidth + deselectWidth + selectedWidth + 112;
    // The captions are set again because updateSelectionUi wrote them from the previous value of
    // selectionCompact.
    dragSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Drag Selected"));
    sendSelectedButton.setButtonText (selectionCompact ? juce::String() : TRANS ("Send to MidiStack"));
    // The pieces are cut from a copy, so selectionBar keeps the whole strip.
    auto bar = selectionBar;
    sendSelectedButton.setBounds (bar.removeFromRight (selectionCompact ? 30 : sendWidth + 50));
    bar.removeFromRight (4);
    dragSelectedButton.setBounds (bar.removeFromRight (selectionCompact ? 30 : dragWidth + 50));
    selectedLabel.setBounds (bar.removeFromLeft (selectedWidth));
    bar.removeFromLeft (4);
    // Deselect is placed last and gets at most what is left, so it gives way first when the bar is
    // narrow.
    deselectButton.setBounds (bar.removeFromLeft (juce::jmin (deselectWidth, bar.getWidth())));
}

void SplitPartCards::layoutResults (juce::Rectangle<int> area)
{
    // The viewport gets its bounds first because the card layout reads its width and height.
    resultsViewport.setBounds (area);
    layoutResultCards();
}

void SplitPartCards::layoutResultCards()
{
    SplitCardLayoutInput input;
    // The full width, scroll bar included: layoutSplitResultCards takes the bar's thickness off
    // itself when the content overflows.
    input.viewportWidth = resultsViewport.getWidth();
    input.viewportHeight = resultsViewport.getHeight();
    input.numCards = cards.size();
    input.listView = viewMode == 1;
    // Compactness follows the height of the whole panel, not that of the viewport, which also
    // shrinks when the selection bar is shown.
    input.compactPanel = getSplitLayoutMetrics (ctx.panel.getHeight()).compact;
    input.scrollBarThickness = resultsViewport.getScrollBarThickness();
    const auto layout = layoutSplitResultCards (input);

    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (layout.cards[(size_t) i]);
    // The content is as wide as the cards were laid out for, with the scroll bar's room already
    // taken off, so nothing needs to scroll sideways.
    resultsContent.setSize (layout.contentWidth, layout.contentHeight);
    // The list header's auto-assign: the right-most 24 px of its instrument column.
    const bool headerButton = input.listView && resultsContent.withInstrument && ! cards.isEmpty();
    listAutoAssignButton.setVisible (headerButton);
    if (headerButton)
    {
        // The same function gives paint its columns, here with the same 20 px header height, so
        // the button lands on the painted instrument column.
        const auto instrument = computeSplitListColumns ({ 0, 0, layout.contentWidth, 20 }, true).instrument;
        listAutoAssignButton.setBounds (instrument.withLeft (juce::jmax (instrument.getX(), instrument.getRight() - 24)));
    }

    if (layout.isAnomalous())
        CorvaneLog::log ("Split result-card layout anomaly: viewport=" + juce::String (input.viewportWidth) + "x"
                         + juce::String (input.viewportHeight) + " contentW=" + juce::String (layout.contentWidth)
                         + " viewportVisible=" + (resultsViewport.isVisible() ? "1" : "0")
                         + " panelVisible=" + (ctx.panel.isVisible() ? "1" : "0") + " cols=" + juce::String (layout.columns)
                         + " cardW=" + juce::String (layout.cardWidth) + " rows=" + juce::String (layout.rows)
                         + " first=" + layout.cards.front().toString() + " last=" + layout.cards.back().toString());
}

void SplitPartCards::ResultsContent::paint (juce::Graphics& g)
{
    // The column header belongs to the rows: none without parts.
    const auto children = getChildren();
    // The auto-assign button is a child of this component too, so the test looks for a real card
    // and not just for any child.
    if (! listView
        || std::none_of (children.begin(), children.end(),
                         [] (const juce::Component* c) { return dynamic_cast<const SplitChannelCard*> (c) != nullptr; }))
        return;
    // The content can be less than 20 px high, for instance 0 after clearCards, and the header
    // must not reach past it.
    const auto header = getLocalBounds().withHeight (juce::jmin (20, getHeight()));
    g.setColour (juce::Colour (0xff242424));
    g.fillRect (header);
    g.setColour (juce::Colour (0xff3a3a3a));
    // Moving the top edge to one above the bottom leaves a 1 px line under the header.
    g.fillRect (header.withTop (header.getBottom() - 1));
    const auto c = computeSplitListColumns (header, withInstrument);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (makeUiFont (10.0f, juce::Font::plain));
    const auto left = juce::Justification::centredLeft, centred = juce::Justification::centred;
    g.drawFittedText (TRANS ("Preview"), c.preview, left, 1, 0.75f);
    g.drawFittedText (TRANS ("Name / Range"), c.name, left, 1, 0.75f);
    // The 26 px kept free on the right hold the 24 px auto-assign button and a 2 px gap.
    if (withInstrument)
        g.drawFittedText (TRANS ("Instrument"), c.instrument.withTrimmedRight (26), left, 1, 0.75f);
    g.drawFittedText (TRANS ("Stack"), c.stack, centred, 1, 0.75f);
    g.drawFittedText (TRANS ("Sel"), c.select, centred, 1, 0.75f);
    g.drawFittedText (TRANS ("Drag"), c.drag, centred, 1, 0.75f);
}
