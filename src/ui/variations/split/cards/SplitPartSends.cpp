/*
 * Takes the part behind a card, or behind each selected card, and passes it out as a file for an
 * external drag or as an entry for the stack. Drags and selection sends share makeDragRenderSpec,
 * which combines the card's path, the panel's current transforms and the host's render context at
 * the moment of the gesture. A single card's send skips that step and gives the host the raw path.
 * The batch collectors are all or nothing: one failed render or bake empties the whole list.
 * Results are reported through the shell's status line and the callbacks in ctx.
 */
#include "ui/variations/split/cards/SplitPartSends.h"

#include "foundation/CorvaneLog.h"
#include "ui/variations/split/SplitExtraction.h"
#include "ui/variations/split/SplitPartTransforms.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/cards/SplitPartRender.h"
#include "ui/variations/split/cards/SplitStackSend.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/preview/SplitListening.h"
#include "ui/variations/split/source/SplitSourceView.h"
#include "ui/widgets/helpers/ExportEvents.h"

void SplitPartSends::bindCard (SplitChannelCard& card)
{
    // The handlers are stored in the card they point to, so the pointer lasts as long as they do.
    // They also capture this object, which therefore has to outlive any gesture on a bound card.
    auto* target = &card;
    card.onSendToStack = [this, target] { sendCardToStack (*target); };
    card.onDragOut = [this, target] { dragCardOut (*target); };
}

//==============================================================================
// Drags.

MidiDragExport::DragRenderSpec SplitPartSends::makeDragRenderSpec (const SplitChannelCard& card)
{
    const juce::File file (card.getPart().path);
    auto& transforms = ctx.transforms();
    // The chain is built for this part, as drum parts and pitched parts are told apart by
    // isDrumPart before it is made.
    return makeSplitPartRenderSpec (file, transforms.makePartTransformChain (transforms.isDrumPart (card.getPart())),
                                    ctx.host.renderContext (file));
}

std::optional<juce::String> SplitPartSends::renderPartForDrag (const SplitChannelCard& card)
{
    const auto render = makeDragRenderSpec (card);
    if (auto file = renderSplitPartForDrag (render, renderFolder))
        return file;
    // The raw part file would not sound like the card: no drag at all.
    CorvaneLog::log ("split: drag render failed, drag refused for '" + card.getPart().path + "'");
    ctx.shell().setStatus (TRANS ("Drag refused: the part could not be rendered with its transforms"));
    return std::nullopt;
}

void SplitPartSends::dragCardOut (SplitChannelCard& card)
{
    // A card that has left the list, or whose file is gone from disk, ends the gesture without a
    // status message. Only a failed render is reported.
    if (! ctx.cards().contains (card) || ! juce::File (card.getPart().path).existsAsFile())
        return;
    const auto file = renderPartForDrag (card);
    if (! file.has_value())
        return;
    const juce::StringArray files (*file);
    auto& startDrag = ctx.callbacks.startExternalDrag;
    // The window's callback takes precedence over JUCE's own drag when it is set. The false
    // argument tells JUCE that the receiver may not move the files, so the part or its cached
    // render stays where it is.
    const auto started = startDrag ? startDrag (files) : juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, &card);
    // The export is counted only once a drag has really begun.
    if (started)
        recordDragExportEvent ("split", 1);
}

juce::StringArray SplitPartSends::collectDragFiles()
{
    juce::StringArray files;
    for (auto* card : ctx.cards().getCards())
    {
        // Unselected cards and parts without a file are passed over and do not stop the drag,
        // unlike a failed render below.
        if (! card->isSelected() || card->getPart().path.isEmpty() || ! juce::File (card->getPart().path).existsAsFile())
            continue;
        // One part that cannot go out as it sounds stops the whole drag.
        const auto file = renderPartForDrag (*card);
        // The files gathered so far are dropped. An empty list alone does not tell a failure from
        // an empty selection, but renderPartForDrag has already set the status line in the first
        // case.
        if (! file.has_value())
            return {};
        files.add (*file);
    }
    return files;
}

//==============================================================================
// Sends to the MidiStack.

void SplitPartSends::sendCardToStack (SplitChannelCard& card)
{
    if (! ctx.cards().contains (card))
        return;
    // The raw part: a single card's send does not bake its transforms.
    const auto placement = ctx.host.sendPartToStack (card.getPart().role, juce::File (card.getPart().path));
    const auto feedback = describeCardPlacement (placement, ctx.host.stackRowLabels());
    // The status line is set for failures too. The flash on the card and the change callback
    // follow only when the part was really placed.
    ctx.shell().setStatus (feedback.status);
    if (! feedback.placed)
        return;
    card.flashSent (feedback.buttonTooltip);
    if (ctx.callbacks.onStackChanged)
        ctx.callbacks.onStackChanged();
}

std::vector<SplitPartDto> SplitPartSends::collectSelectedPartsForStack (bool& keyShiftBaked)
{
    // The flag is cleared first because it is only ever added to below: one baked part with key
    // shift enabled sets it for the whole selection. It has meaning only together with a non-empty
    // result.
    keyShiftBaked = false;
    std::vector<SplitPartDto> parts;
    const auto mode = ctx.modes().getMode();
    for (auto* card : ctx.cards().getCards())
    {
        if (! card->isSelected() || ! juce::File (card->getPart().path).existsAsFile())
            continue;
        // The record starts with the raw file path, which stays when the transforms are inactive
        // and is replaced by the bake otherwise.
        auto part = toSplitPartDto (card->getPart(), mode);
        const auto render = makeDragRenderSpec (*card);
        if (render.transformsActive)
        {
            const auto baked = bakePartTransforms (render, renderFolder);
            // Returning nothing here keeps a selection from reaching the stack with some parts
            // transformed and others raw. Copies already baked stay on disk and are found again by
            // name on the next try.
            if (baked.isEmpty() || ! juce::File (baked).existsAsFile())
                return {};
            part.filePath = baked;
            keyShiftBaked = keyShiftBaked || render.transforms.keyShift.enabled;
        }
        parts.push_back (std::move (part));
    }
    return parts;
}

void SplitPartSends::sendSelectionToStack()
{
    // The parts' previews end before they go to the stack.
    ctx.listening().stopAllPreviews();
    // Cards of a split that is due no longer match the options: send the
    // parts of the split that follows instead.
    if (ctx.extraction().deferSendUntilSplit())
        return;

    bool keyShiftBaked = false;
    auto parts = collectSelectedPartsForStack (keyShiftBaked);
    const auto lengthBeats = ctx.host.loopLengthBeats (ctx.source().getFile());
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero and negative ones.
    if (parts.empty() || ! (lengthBeats > 0.0))
    {
        CorvaneLog::log ("SplitStack: send failed, parts=" + juce::String ((int) parts.size())
                         + " lenBeats=" + juce::String (lengthBeats));
        ctx.shell().setStatus (TRANS ("Split send failed"));
        return;
    }

    AutoSplitProposal proposal;
    // The rows are worked out before the parts are moved into the proposal, since the move leaves
    // the local vector without usable content. Entry i of roleOfPart belongs to entry i of parts,
    // so neither may be reordered alone.
    proposal.roleOfPart = proposeStackRows (parts);
    proposal.loopLengthBeats = lengthBeats;
    proposal.keyShiftBaked = keyShiftBaked;
    proposal.parts = std::move (parts);
    // The log line reads the proposal before the callback below takes it over. front() is valid
    // because an empty selection has already returned.
    CorvaneLog::log ("SplitStack: picker for " + juce::String ((int) proposal.parts.size()) + " parts, keyShiftBaked="
                     + (keyShiftBaked ? "1" : "0") + " first='"
                     + juce::File (proposal.parts.front().filePath).getFileName() + "'");
    if (ctx.callbacks.onOpenStackPicker)
        ctx.callbacks.onOpenStackPicker (std::move (proposal));
}
