// SplitPanel: the part cards' chains, source picture, drags, sends to the
// MidiStack and layout. The split itself and the panel's controls are in
// SplitPanel.cpp.

#include "ui/variations/split/SplitPanel.h"

#include "analysis/transform/PatternTransform.h"
#include "foundation/CorvaneLog.h"
#include "ui/variations/split/cards/SplitCardLayout.h"
#include "ui/variations/split/cards/SplitPartRender.h"
#include "ui/variations/split/cards/SplitStackSend.h"
#include "ui/widgets/helpers/ExportEvents.h"

// With Apply off the chain is empty. The source picture, the drags and the selection's send take
// their chains from here, so the pill switches them together.
TransformChain SplitPanel::makePartTransformChain (bool drumPart)
{
    return transformPill.isApplyOn() ? host.partTransformChain (drumPart) : TransformChain {};
}

// In byDrums mode a part counts as drums whatever its channel; in byChannels mode only one on
// channel 10 does; in other modes none does. The answer picks which of the host's two chains the
// part gets.
bool SplitPanel::isDrumPart (const SplitPartRecord& part) const
{
    return mode == SplitMode::byDrums || (mode == SplitMode::byChannels && part.channel == 10);
}

//==============================================================================
// The source picture.

void SplitPanel::renderSourceLanes()
{
    if (sourcePattern.notes.empty())
        return;
    // The source picture holds the rest of the file as track 0 and part i as
    // track i + 1: each is drawn through the chain its part plays with.
    std::vector<TransformChain> chains { makePartTransformChain (false) };
    for (auto* card : cards)
        chains.push_back (makePartTransformChain (isDrumPart (card->getPart())));
    // The fallback for a track number without a chain of its own: 3 cards give 4 chains for tracks
    // 0 to 3, and a track 4 would use base.
    auto base = makePartTransformChain (false);
    // The number is taken on the calling thread and travels with the job. The job works on its own
    // copies of the pattern and the chains, so the panel's members can change while it runs.
    const auto generation = ++sourceRenderGeneration;
    auto flag = alive;
    workerPool.addJob ([this, flag, generation, pattern = sourcePattern, chains = std::move (chains),
                        base = std::move (base)]
    {
        auto shown = applyTransformChainToPattern (pattern, [&] (int track)
        {
            return juce::isPositiveAndBelow (track, chains.size()) ? chains[(size_t) track] : base;
        });
        juce::MessageManager::callAsync ([this, flag, generation, shown = std::move (shown)]() mutable
        {
            // The flag is tested before any member is read, because the panel may be gone when
            // this runs. A result numbered 4 that arrives after render 5 was queued is dropped, so
            // an older picture can't replace a newer one.
            if (flag->dead || generation != sourceRenderGeneration)
                return;
            // setPattern takes an address, so the pattern moves first into a member, which lives
            // on after this callback.
            shownSourcePattern = std::move (shown);
            sourceThumbnail.setPattern (&shownSourcePattern);
        });
    });
}

//==============================================================================
// Drags.

MidiDragExport::DragRenderSpec SplitPanel::makeDragRenderSpec (const SplitChannelCard& card)
{
    // The spec carries the chain picked by isDrumPart, as in renderSourceLanes. Single drags and
    // the selection's send both start from it, so they render a part alike.
    const juce::File file (card.getPart().path);
    return makeSplitPartRenderSpec (file, makePartTransformChain (isDrumPart (card.getPart())), host.renderContext (file));
}

std::optional<juce::String> SplitPanel::renderPartForDrag (const SplitChannelCard& card)
{
    const auto render = makeDragRenderSpec (card);
    if (auto file = renderSplitPartForDrag (render, renderFolder))
        return file;
    // The raw part file would not sound like the card: no drag at all.
    CorvaneLog::log ("split: drag render failed, drag refused for '" + card.getPart().path + "'");
    setStatus (TRANS ("Drag refused: the part could not be rendered with its transforms"));
    return std::nullopt;
}

void SplitPanel::dragCardOut (SplitChannelCard& card)
{
    // The list is searched by address before the card's part is read, so a card that has already
    // been removed isn't touched.
    if (! cards.contains (&card) || ! juce::File (card.getPart().path).existsAsFile())
        return;
    const auto file = renderPartForDrag (card);
    if (! file.has_value())
        return;
    const juce::StringArray files (*file);
    // startExternalDrag, when set, replaces the system drag. Otherwise JUCE starts it from the
    // card, and false says that the target may not move the file away. The export is recorded only
    // if the drag started.
    const auto started = startExternalDrag ? startExternalDrag (files)
                                           : juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, &card);
    if (started)
        recordDragExportEvent ("split", 1);
}

//==============================================================================
// Sends to the MidiStack.

void SplitPanel::sendCardToStack (SplitChannelCard& card)
{
    if (! cards.contains (&card))
        return;
    // The raw part: a single card's send does not bake its transforms.
    const auto placement = host.sendPartToStack (card.getPart().role, juce::File (card.getPart().path));
    // The status is shown whether or not the part found a row; the card's flash and the stack's
    // callback follow only a real placement.
    const auto feedback = describeCardPlacement (placement, host.stackRowLabels());
    setStatus (feedback.status);
    if (! feedback.placed)
        return;
    card.flashSent (feedback.buttonTooltip);
    if (onStackChanged)
        onStackChanged();
}

// Gathers the selected cards as parts for the stack, with the transforms rendered into new files
// where there are any. A card whose file is missing is left out, but one failed bake empties the
// whole result: if the second of three fails, none is returned and the caller reports a failed
// send. keyShiftBaked becomes true as soon as one baked part has key shift enabled.
std::vector<SplitPartDto> SplitPanel::collectSelectedPartsForStack (bool& keyShiftBaked)
{
    keyShiftBaked = false;
    std::vector<SplitPartDto> parts;
    for (auto* card : cards)
    {
        if (! card->isSelected() || ! juce::File (card->getPart().path).existsAsFile())
            continue;
        auto part = toSplitPartDto (card->getPart(), mode);
        const auto render = makeDragRenderSpec (*card);
        // A part without active transforms skips the bake and keeps the path that toSplitPartDto
        // gave it.
        if (render.transformsActive)
        {
            const auto baked = bakePartTransforms (render, renderFolder);
            if (baked.isEmpty() || ! juce::File (baked).existsAsFile())
                return {};
            part.filePath = baked;
            keyShiftBaked = keyShiftBaked || render.transforms.keyShift.enabled;
        }
        parts.push_back (std::move (part));
    }
    return parts;
}

void SplitPanel::sendSelectionToStack()
{
    // The parts' previews end before they go to the stack.
    stopAllPreviews();
    // Cards of a split that is due no longer match the options: send the
    // parts of the split that follows instead.
    if (extractPending || extractRunning)
    {
        sendAfterSplit = true;
        // A split still waiting on the timer is started at once, with the timer stopped first so
        // that it doesn't fire as well. While one is running, only the request is noted.
        if (extractPending && ! extractRunning)
        {
            stopTimer();
            runExtraction();
        }
        return;
    }

    bool keyShiftBaked = false;
    auto parts = collectSelectedPartsForStack (keyShiftBaked);
    const auto lengthBeats = host.loopLengthBeats (sourceFile);
    // Written as a negated "greater than" so that a NaN length fails too; a test for "<= 0.0"
    // would let it through.
    if (parts.empty() || ! (lengthBeats > 0.0))
    {
        CorvaneLog::log ("SplitStack: send failed, parts=" + juce::String ((int) parts.size())
                         + " lenBeats=" + juce::String (lengthBeats));
        setStatus (TRANS ("Split send failed"));
        return;
    }

    AutoSplitProposal proposal;
    // The rows are proposed while parts still holds its entries, before the move below. From there
    // on the log has to read proposal.parts, whose front() exists because an empty list returned
    // above.
    proposal.roleOfPart = proposeStackRows (parts);
    proposal.loopLengthBeats = lengthBeats;
    proposal.keyShiftBaked = keyShiftBaked;
    proposal.parts = std::move (parts);
    CorvaneLog::log ("SplitStack: picker for " + juce::String ((int) proposal.parts.size()) + " parts, keyShiftBaked="
                     + (keyShiftBaked ? "1" : "0") + " first='"
                     + juce::File (proposal.parts.front().filePath).getFileName() + "'");
    if (onOpenStackPicker)
        onOpenStackPicker (std::move (proposal));
}

//==============================================================================
// Layout.

void SplitPanel::layoutResultCards()
{
    SplitCardLayoutInput input;
    input.viewportWidth = resultsViewport.getWidth();
    input.viewportHeight = resultsViewport.getHeight();
    input.numCards = cards.size();
    input.listView = viewMode == 1;
    input.compactPanel = getSplitLayoutMetrics (getHeight()).compact;
    input.scrollBarThickness = resultsViewport.getScrollBarThickness();
    const auto layout = layoutSplitResultCards (input);

    // The layout has one rectangle per card in the same order, since numCards came from this
    // array.
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (layout.cards[(size_t) i]);
    resultsContent.setSize (layout.contentWidth, layout.contentHeight);
    // The list header's auto-assign: the right-most 24 px of its instrument column.
    const bool headerButton = input.listView && resultsContent.withInstrument && ! cards.isEmpty();
    listAutoAssignButton.setVisible (headerButton);
    if (headerButton)
    {
        // For a column from x 200 to 300 the button spans 276 to 300. In a column narrower than 24
        // px, jmax keeps its left edge at the column's own.
        const auto instrument = computeSplitListColumns ({ 0, 0, layout.contentWidth, 20 }, true).instrument;
        listAutoAssignButton.setBounds (instrument.withLeft (juce::jmax (instrument.getX(), instrument.getRight() - 24)));
    }

    // isAnomalous is true only when there are cards, so front() and back() are valid here.
    if (layout.isAnomalous())
        CorvaneLog::log ("Split result-card layout anomaly: viewport=" + juce::String (input.viewportWidth) + "x"
                         + juce::String (input.viewportHeight) + " contentW=" + juce::String (layout.contentWidth)
                         + " viewportVisible=" + (resultsViewport.isVisible() ? "1" : "0")
                         + " panelVisible=" + (isVisible() ? "1" : "0") + " cols=" + juce::String (layout.columns)
                         + " cardW=" + juce::String (layout.cardWidth) + " rows=" + juce::String (layout.rows)
                         + " first=" + layout.cards.front().toString() + " last=" + layout.cards.back().toString());
}
