/*
 * Turns clicks on the transform pill into new chains for the parts. The apply segment is the
 * pill's own state and only needs the cards rendered again; the other segments go out through the
 * panel's callback, and the pill then reads the result back from the host.
 */
#include "ui/variations/split/SplitPartTransforms.h"

#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/modes/SplitModeControls.h"

namespace split_part_transforms
{
juce::String flag (bool on) { return on ? "1" : "0"; }
} // namespace split_part_transforms

SplitPartTransforms::SplitPartTransforms (SplitPanelContext& context) : ctx (context)
{
    // The flag is ignored because the pill has already stored it, and makePartTransformChain reads
    // it from there.
    pill.onApplyChanged = [this] (bool) { ctx.cards().rerenderCards(); };
    pill.onTransformClicked = [this] (SplitTransformPill::Transform t) { transformClicked (t); };
    pill.onLayoutChanged = [this] { ctx.shell().layoutPanel(); };
    ctx.panel.addAndMakeVisible (pill);
}

TransformChain SplitPartTransforms::makePartTransformChain (bool drumPart)
{
    return pill.isApplyOn() ? ctx.host.partTransformChain (drumPart) : TransformChain {};
}

TransformChain SplitPartTransforms::makePreviewTransformChain (bool drum)
{
    using split_part_transforms::flag;
    auto chain = makePartTransformChain (drum);
    juce::Logger::writeToLog ("split: preview chain apply=" + flag (pill.isApplyOn()) + " drum=" + flag (drum)
                              + " keyShift=" + flag (chain.keyShift.enabled) + " groove=" + flag (chain.groove.enabled)
                              + " chordFit=" + flag (chain.chordFit.enabled) + " sourceKey='" + ctx.host.sourceKeyText() + "'");
    return chain;
}

bool SplitPartTransforms::isDrumPart (const SplitPartRecord& part) const
{
    // By Voice never yields drum parts, not even from channel 10.
    const auto mode = ctx.modes().getMode();
    return mode == SplitMode::byDrums || (mode == SplitMode::byChannels && part.channel == 10);
}

void SplitPartTransforms::refreshPill()
{
    if (! ctx.panel.isShowing())
        return;
    const auto state = ctx.host.transformState();
    pill.setTransformStates (state.keyTarget, state.keyShiftOn, state.grooveOn, state.chordFitOn, state.noKeyWarning);
}

void SplitPartTransforms::transformClicked (SplitTransformPill::Transform t)
{
    // Read before the callback, which may change the segment. With Groove and apply both off, a
    // click gives on = true, raises apply without firing onApplyChanged, and so renders the cards
    // once, below.
    const auto on = ! pill.isSegmentOn ((int) t);
    // Switching a transform on is pointless while the parts ignore them.
    if (on && ! pill.isApplyOn())
        pill.setApplyOn (true);
    if (ctx.callbacks.onTransformToggled)
        ctx.callbacks.onTransformToggled (t, on);
    refreshPill();
    ctx.cards().rerenderCards();
}
