/*
 * Starts, stops and tracks the panel's previews through one host audition, with playingCard,
 * playAll and the source view's own flag as the playing state. Clicks lead to playPart,
 * startOriginalPreview or startMixPreview, which clear the rival states and hand a request to
 * auditionThroughHost. onSplitPlaybackTick then follows the host, with seenPlaying separating a
 * start still on its way from one that has ended. refreshPartStates brings the cards and the
 * button in line with these fields, so it has to run after they change. partsRebuilt must size the
 * mute and solo bits before bindCard reads them.
 */
#include "ui/variations/split/preview/SplitListening.h"

#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPartTransforms.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/preview/SplitChannelInstruments.h"
#include "ui/variations/split/preview/SplitPreviewRules.h"
#include "ui/variations/split/source/SplitSourceView.h"

namespace split_listening
{
// The state is captured by value, so an icon never changes by itself: updatePlayAllButton installs
// a new factory each time. The shapes have a fixed size around the centre of the area.
StyledButton::IconPathFactory makePlayStopIconFactory (bool playing)
{
    return [playing] (juce::Rectangle<float> r)
    {
        juce::Path p;
        const auto c = r.getCentre();
        if (playing)
            p.addRoundedRectangle (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, 1.5f);
        else
            p.addTriangle (c.x - 3.5f, c.y - 5.0f, c.x - 3.5f, c.y + 5.0f, c.x + 4.5f, c.y);
        return p;
    };
}
} // namespace split_listening

SplitListening::SplitListening (SplitPanelContext& context) : ctx (context)
{
    playAllButton.setTooltip (TRANS ("Play the audible parts together"));
    playAllButton.onClick = [this] { playAllClicked(); };
    ctx.panel.addAndMakeVisible (playAllButton);
}

//==============================================================================
// The cards.

void SplitListening::partsRebuilt (size_t numParts, bool sameKey)
{
    // Bits belong to card positions, so they survive only when the key and the number of parts
    // both match; with a new key or count, every part starts unmuted and unsoloed.
    if (! sameKey || mutedParts.size() != numParts)
    {
        mutedParts.assign (numParts, false);
        soloedParts.assign (numParts, false);
    }
}

// Both vectors are indexed without a range check, so index must be below the count last given to
// partsRebuilt. The mute and solo handlers keep the card's address instead of the index and look
// its position up at each click.
void SplitListening::bindCard (SplitChannelCard& card, int index)
{
    card.setMuteSolo (mutedParts[(size_t) index], soloedParts[(size_t) index]);
    auto* target = &card;
    card.onMute = [this, target] { togglePartFlag (*target, mutedParts); };
    card.onSolo = [this, target] { togglePartFlag (*target, soloedParts); };
    card.onPlay = [this, target] { cardPlayClicked (*target); };
}

void SplitListening::cardsGoing()
{
    // A source preview alone does not stop here, as it needs no card. The cards must still exist
    // at this point, because stopAllPreviews calls into the playing card and walks the card list.
    if (playingCard != nullptr || playAll)
        stopAllPreviews();
    playingCard = nullptr;
}

void SplitListening::forgetSource()
{
    // The pointer is dropped without a call to the card, and the host is not asked to stop.
    playingCard = nullptr;
    playAll = false;
    seenPlaying = false;
    markSourcePreviewStopped();
}

//==============================================================================
// Which parts sound.

bool SplitListening::isPartAudible (int index) const
{
    return SplitPreviewRules::isAudible (mutedParts, soloedParts, index);
}

bool SplitListening::isPartSounding (int index) const
{
    const auto* card = ctx.cards().getCard (index);
    // This test must come before the next one: while no card plays, playingCard is null too, and a
    // missing card would count as sounding.
    if (card == nullptr)
        return false;
    if (card == playingCard)
        return true;
    return playAll && isPartAudible (index) && juce::File (card->getPart().path).existsAsFile();
}

bool SplitListening::isAnyPreviewPlaying() const noexcept
{
    return ctx.source().isPreviewPlaying() || playingCard != nullptr || playAll;
}

juce::StringArray SplitListening::collectAudiblePartFiles() const
{
    juce::StringArray files;
    const auto& cards = ctx.cards().getCards();
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto& path = cards[i]->getPart().path;
        if (isPartAudible (i) && path.isNotEmpty() && juce::File (path).existsAsFile())
            files.add (path);
    }
    return files;
}

double SplitListening::partLoopBeats (const SplitChannelCard& card) const
{
    return SplitPreviewRules::loopLengthBeats (card.rawPattern.lengthBeats, card.rawPattern.beatsPerBar);
}

double SplitListening::longestAudibleLoopBeats() const
{
    double longest = 0.0;
    const auto& cards = ctx.cards().getCards();
    for (int i = 0; i < cards.size(); ++i)
        if (isPartAudible (i))
            longest = juce::jmax (longest, partLoopBeats (*cards[i]));
    return longest;
}

//==============================================================================
// Starting and stopping.

void SplitListening::auditionThroughHost (const juce::String& path, TransformChain chain, double startFraction,
                                          double loopStart, double loopEnd, bool barAligned, int startMode, bool resume)
{
    SplitAuditionRequest request;
    request.path = path;
    request.chain = std::move (chain);
    request.startFraction = startFraction;
    request.programs = ctx.instruments().getChannelInstruments();
    request.loopStart = loopStart;
    request.loopEnd = loopEnd;
    request.barAlignedLoop = barAligned;
    request.startMode = startMode;
    request.resume = resume;
    // The tick compares the host's file with auditionedPath and waits for seenPlaying, so both
    // must describe the new request and not the previous one.
    auditionedPath = path;
    seenPlaying = false;
    ctx.host.auditionFile (request);
}

void SplitListening::markSourcePreviewStopped() { ctx.source().showPreviewPlaying (false); }

bool SplitListening::startOriginalPreview()
{
    seenPlaying = false;
    auto& source = ctx.source();
    const auto file = source.getFile();
    // A missing file ends the attempt before the other previews are cleared, so a card or mix that
    // plays goes on.
    if (file == juce::File() || ! file.existsAsFile())
    {
        ctx.shell().setStatus (TRANS ("Original preview failed"));
        markSourcePreviewStopped();
        return false;
    }
    // The source replaces a card or the mix that plays.
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    if (playAll)
        clearCardPlayheads();
    source.refreshLoopRegion();
    auditionThroughHost (file.getFullPathName(),
                         ctx.transforms().makePreviewTransformChain (ctx.modes().getMode() == SplitMode::byDrums), 0.0,
                         source.getLoopStart(), source.getLoopEnd(), true, ctx.host.previewSyncMode(), false);
    source.showPreviewPlaying (true);
    return true;
}

void SplitListening::playPart (SplitChannelCard& card)
{
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    // The new audition replaces the mix: nothing is stopped first.
    clearCardPlayheads();

    const auto [loopStart, loopEnd] = card.getLoopRegion();
    auto& transforms = ctx.transforms();
    auditionThroughHost (card.getPart().path, transforms.makePreviewTransformChain (transforms.isDrumPart (card.getPart())), 0.0,
                         loopStart, loopEnd, false, ctx.host.previewSyncMode(), false);
    // Set after clearCardPlayheads, whose refresh marks a card as playing only if playingCard or
    // playAll says so; at that moment neither does, so the previous states all go off first.
    playingCard = &card;
    card.setPlaying (true);
}

bool SplitListening::startMixPreview (bool resume)
{
    // Must be false before the branch for an empty mix: that branch stops the host but leaves
    // playAll on, and the tick would take a true value as the end of playback and switch play-all
    // off.
    seenPlaying = false;
    auto& host = ctx.host;
    const auto files = collectAudiblePartFiles();
    if (files.isEmpty())
    {
        if (playAll)
        {
            // The button keeps its stop state with a count of 0, and the
            // mix starts again as soon as a part is audible.
            host.stopPlayback();
            for (auto* card : ctx.cards().getCards())
                card->setPlayhead (-1.0f, 0.0);
            refreshPartStates();
        }
        return false;
    }

    double startFraction = 0.0;
    if (resume)
    {
        // Read before the new mix replaces the clip, as the position to go on from is that of the
        // clip playing now. The longest audible loop is measured after the mute or solo change, so
        // it belongs to the new mix.
        const auto state = host.playbackState();
        startFraction = SplitPreviewRules::resumeStartFraction (state.playing, state.progress, state.lengthBeats,
                                                                longestAudibleLoopBeats());
    }

    const auto mixPath = host.mixSplitParts (ctx.source().getFile(), files);
    // On failure a running mix is stopped and play-all goes off, while a single card or the source
    // keeps its playing state, since neither has been cleared yet.
    if (mixPath.isEmpty() || ! juce::File (mixPath).existsAsFile())
    {
        ctx.shell().setStatus (TRANS ("Mix preview failed"));
        if (playAll)
            host.stopPlayback();
        clearCardPlayheads();
        return false;
    }

    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    auditionThroughHost (mixPath, ctx.transforms().makePreviewTransformChain (ctx.modes().getMode() == SplitMode::byDrums),
                         startFraction, 0.0, 1.0, false, resume ? 0 : host.previewSyncMode(), resume);
    playAll = true;
    refreshPartStates();
    return true;
}

void SplitListening::stopMixPreview()
{
    seenPlaying = false;
    if (playAll)
        ctx.host.stopPlayback();
    clearCardPlayheads();
}

void SplitListening::clearCardPlayheads()
{
    // Must go first: refreshPartStates would otherwise keep showing the audible parts as playing.
    playAll = false;
    for (auto* card : ctx.cards().getCards())
        card->setPlayhead (-1.0f, 0.0);
    refreshPartStates();
}

void SplitListening::stopAllPreviews()
{
    seenPlaying = false;
    // Asked before the fields are cleared, because the answer is built from them. With nothing of
    // this panel playing, the host is left alone, so another player's audition goes on.
    if (isAnyPreviewPlaying())
        ctx.host.stopPlayback();
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    clearCardPlayheads();
}

void SplitListening::forgetPreviews()
{
    seenPlaying = false;
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    clearCardPlayheads();
}

//==============================================================================
// The controls' handlers.

void SplitListening::playAllClicked()
{
    if (! playAll)
    {
        startMixPreview (false);
        return;
    }
    seenPlaying = false;
    ctx.host.stopPlayback();
    clearCardPlayheads();
}

void SplitListening::cardPlayClicked (SplitChannelCard& card)
{
    if (playAll)
    {
        togglePartInMix (card);
        return;
    }
    if (&card != playingCard)
    {
        playPart (card);
        return;
    }
    seenPlaying = false;
    ctx.host.stopPlayback();
    playingCard = nullptr;
    card.setPlaying (false);
}

void SplitListening::sourcePlayStopClicked()
{
    if (! ctx.source().isPreviewPlaying())
    {
        startOriginalPreview();
        return;
    }
    seenPlaying = false;
    ctx.host.stopPlayback();
    markSourcePreviewStopped();
}

//==============================================================================
// Mute, solo and the mix.

void SplitListening::togglePartFlag (const SplitChannelCard& card, std::vector<bool>& bits)
{
    const auto index = ctx.cards().indexOf (card);
    if (index < 0 || (size_t) index >= bits.size())
        return;
    bits[(size_t) index] = ! bits[(size_t) index];
    // The mix continues at the same musical position with the new parts.
    if (playAll)
        startMixPreview (true);
    refreshPartStates();
}

void SplitListening::togglePartInMix (SplitChannelCard& card)
{
    const auto index = ctx.cards().indexOf (card);
    if (index < 0 || (size_t) index >= mutedParts.size())
        return;
    // While any solo bit is set, the click edits the solo bits and leaves the mute bits as they
    // are. With parts 0 and 1 soloed, taking out part 1 clears its solo bit and mutes nothing;
    // without solo, part 1 would be muted instead.
    const bool soloMode = SplitPreviewRules::anySet (soloedParts);
    switch (SplitPreviewRules::decideMixClick (isPartSounding (index), collectAudiblePartFiles().size()))
    {
        case SplitPreviewRules::MixClick::stopMix:
            stopMixPreview();
            return;
        case SplitPreviewRules::MixClick::takeOut:
            if (soloMode)
                soloedParts[(size_t) index] = false;
            else
                mutedParts[(size_t) index] = true;
            break;
        case SplitPreviewRules::MixClick::putIn:
            if (soloMode)
                soloedParts[(size_t) index] = true;
            else
                mutedParts[(size_t) index] = false;
            break;
    }
    startMixPreview (true);
    refreshPartStates();
}

void SplitListening::updateCardPlayheads (double positionBeats)
{
    const auto& cards = ctx.cards().getCards();
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto loop = partLoopBeats (*cards[i]);
        const auto fraction = SplitPreviewRules::cardPlayheadFraction (isPartAudible (i), loop, positionBeats);
        cards[i]->setPlayhead (fraction, fraction < 0.0f ? 0.0 : loop);
    }
}

void SplitListening::updatePlayAllButton()
{
    const auto count = collectAudiblePartFiles().size();
    playAllButton.setIconPathFactory (split_listening::makePlayStopIconFactory (playAll));
    playAllButton.setButtonText (ctx.shell().isToolbarCompact()
                                     ? juce::String()
                                     : (playAll ? TRANS ("Stop all") : TRANS ("Play all")) + " (" + juce::String (count) + ")");
    playAllButton.setToggleState (playAll, juce::dontSendNotification);
    playAllButton.setAccent (playAll);
    // With every part muted during a mix, the count is 0 but playAll is still on, so the button
    // stays enabled and the waiting mix can be switched off.
    playAllButton.setEnabled (playAll || count > 0);
}

void SplitListening::refreshPartStates()
{
    const auto& cards = ctx.cards().getCards();
    for (int i = 0; i < cards.size() && (size_t) i < mutedParts.size(); ++i)
    {
        auto& card = *cards[i];
        card.setMuteSolo (mutedParts[(size_t) i], (size_t) i < soloedParts.size() && soloedParts[(size_t) i]);
        card.setAudible (isPartAudible (i));
    }
    updatePlayAllButton();

    bool changed = false;
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto sounding = isPartSounding (i);
        if (cards[i]->isPlaying() != sounding)
        {
            cards[i]->setPlaying (sounding);
            changed = true;
        }
    }
    // A part that has just joined the mix gets its playhead at once rather than at the next tick.
    if (changed && playAll)
        if (const auto state = ctx.host.playbackState(); state.playing)
            updateCardPlayheads (state.progress * state.lengthBeats);
}

void SplitListening::onSplitPlaybackTick()
{
    if (! isAnyPreviewPlaying())
        return;
    const auto state = ctx.host.playbackState();
    // Another file that plays now is not this panel's preview.
    const bool ours = state.playing && (state.filePath.isEmpty() || state.filePath == auditionedPath);
    if (ours)
    {
        seenPlaying = true;
        // Progress is a fraction of the clip: 0.25 of a 16-beat mix is beat 4, which is then
        // mapped to each card's own loop.
        const auto positionBeats = state.progress * state.lengthBeats;
        if (playAll)
            updateCardPlayheads (positionBeats);
        else if (playingCard != nullptr)
            playingCard->setPlayhead ((float) state.progress, state.lengthBeats);
        else
            ctx.source().setPlayhead ((float) state.progress, state.lengthBeats);
        return;
    }
    // A start the built-in sound could not take never plays: the window says
    // why, and the cards must not go on showing a stop button.
    if (state.unheard && ! state.playing)
    {
        forgetPreviews();
        return;
    }
    // No playback before the start has been seen, or with a launch pending, means the audition is
    // still to come, so the states stay. Once seenPlaying is true, the end of playback or another
    // file in its place leads to the clearing below, which does not stop the host.
    if (! seenPlaying || state.launchPending)
        return;
    forgetPreviews();
}
