// The Split panel's listening: the source file, one part or the live mix of
// the audible parts through the host's audition; mute and solo; the General
// MIDI instrument of each output channel and each part's output channel.
// Message thread; the menus answer later and check the panel's alive flag.

#include "ui/variations/split/SplitPanel.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/variations/split/preview/SplitInstrumentMenus.h"
#include "ui/variations/split/preview/SplitPreviewRules.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"

namespace
{
// The area's size does not matter, as both shapes are fixed: an 8 by 8 square with rounded corners
// for stop, and a triangle 10 high and 8 wide for play. The returned function holds its own copy
// of the flag, so a changed state needs a new factory.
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

juce::String flag (bool on) { return on ? "1" : "0"; }
} // namespace

void SplitPanel::buildPreviewControls()
{
    // Menus go through this member, and both menu methods do nothing while it is empty. The menu
    // is copied because showMenuAsync is not const and the parameter is.
    showMenu = [] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> chosen)
    {
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (chosen));
    };

    playAllButton.setTooltip (TRANS ("Play the audible parts together"));
    playAllButton.onClick = [this] { playAllClicked(); };
    addAndMakeVisible (playAllButton);
    autoAssignButton.setButtonText (TRANS ("Auto-assign"));
    autoAssignButton.setIconPathFactory ([] (juce::Rectangle<float> r) { return makeBoltIconPath (r.reduced (3.0f)); });
    autoAssignButton.setTooltip (TRANS ("Choose an instrument for every channel from the part names"));
    autoAssignButton.onClick = [this] { autoAssignInstruments(); };
    addAndMakeVisible (autoAssignButton);
    listAutoAssignButton.setIconPathFactory ([] (juce::Rectangle<float> r) { return makeBoltIconPath (r.reduced (3.0f)); });
    listAutoAssignButton.setTooltip (TRANS ("Choose an instrument for every channel from the part names"));
    listAutoAssignButton.onClick = [this] { autoAssignInstruments(); };
    resultsContent.addChildComponent (listAutoAssignButton);

    addStyledLabel (*this, footerInstrumentLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    footerInstrumentButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c1c1c));
    footerInstrumentButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    // The channel is asked for at each click, so the button follows the part selected in the
    // source box.
    footerInstrumentButton.onClick = [this] { showInstrumentMenu (getSourcePartChannel(), footerInstrumentButton); };
    addChildComponent (footerInstrumentButton);

    loadChannelInstruments();
    updateSourceGutterMarkers();
    updatePlayAllButton();
}

// The handlers are stored in the card they point to. They resolve its position and output channel
// when clicked, so a remap made after binding is honoured.
void SplitPanel::bindCardPreview (SplitChannelCard& card)
{
    auto* target = &card;
    card.onMute = [this, target] { togglePartFlag (*target, mutedParts); };
    card.onSolo = [this, target] { togglePartFlag (*target, soloedParts); };
    card.onPlay = [this, target] { cardPlayClicked (*target); };
    card.onInstrument = [this, target] { showInstrumentMenu (getPartOutputChannel (*target), target->getInstrumentButton()); };
    card.onChannel = [this, target] { showChannelMenu (*target); };
}

//==============================================================================
// Which parts sound.

bool SplitPanel::isPartAudible (int index) const
{
    return SplitPreviewRules::isAudible (mutedParts, soloedParts, index);
}

bool SplitPanel::isPartSounding (int index) const
{
    const auto* card = cards[index];
    // Has to precede the comparison with playingCard, which is null while no card plays and would
    // match a missing card.
    if (card == nullptr)
        return false;
    if (card == playingCard)
        return true;
    return playAll && isPartAudible (index) && juce::File (card->getPart().path).existsAsFile();
}

juce::StringArray SplitPanel::collectAudiblePartFiles() const
{
    juce::StringArray files;
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto& path = cards[i]->getPart().path;
        // A part whose file is gone is left out, so the number of files can be lower than the
        // number of audible cards; the button's count and the mix both come from this list.
        if (isPartAudible (i) && path.isNotEmpty() && juce::File (path).existsAsFile())
            files.add (path);
    }
    return files;
}

double SplitPanel::partLoopBeats (const SplitChannelCard& card) const
{
    return SplitPreviewRules::loopLengthBeats (card.rawPattern.lengthBeats, card.rawPattern.beatsPerBar);
}

double SplitPanel::longestAudibleLoopBeats() const
{
    double longest = 0.0;
    for (int i = 0; i < cards.size(); ++i)
        if (isPartAudible (i))
            longest = juce::jmax (longest, partLoopBeats (*cards[i]));
    return longest;
}

int SplitPanel::partSourceChannel (const SplitChannelCard& card) const
{
    // A channel part shows the channel it was read from; lanes and voices
    // show their note or voice number and play on their output channel.
    return mode == SplitMode::byChannels ? card.getPart().channel : card.getPart().outputChannel;
}

int SplitPanel::getPartOutputChannel (const SplitChannelCard& card) const
{
    const auto index = cards.indexOf (&card);
    // An entry of 0 means the part is not remapped. For a part read from channel 3, an entry of 0
    // gives 3 and an entry of 10 gives 10; a card outside the list or beyond the vector also falls
    // back to its own channel.
    if (index >= 0 && (size_t) index < channelRemap.size() && channelRemap[(size_t) index] != 0)
        return (int) channelRemap[(size_t) index];
    return partSourceChannel (card);
}

int SplitPanel::getSourcePartChannel() const
{
    // Box ids start at 1, since JUCE uses 0 for no selection. Id 3 gives index 2; no selection
    // gives -1 and the result 0, which showInstrumentMenu refuses and refreshInstrumentLabels
    // answers with a disabled button.
    const auto index = sourcePartBox.getSelectedId() - 1;
    if (index < 0 || (size_t) index >= sourceParts.size())
        return 0;
    return sourceParts[(size_t) index].channel;
}

//==============================================================================
// Transform chains.

TransformChain SplitPanel::makePreviewTransformChain (bool drum)
{
    // The chain is passed on unchanged; this method adds a log line that tells which parts of the
    // chain are on, so the sound of a preview can be traced to its settings.
    auto chain = makePartTransformChain (drum);
    juce::Logger::writeToLog ("split: preview chain apply=" + flag (transformPill.isApplyOn()) + " drum=" + flag (drum)
                              + " keyShift=" + flag (chain.keyShift.enabled) + " groove=" + flag (chain.groove.enabled)
                              + " chordFit=" + flag (chain.chordFit.enabled) + " sourceKey='" + host.sourceKeyText() + "'");
    return chain;
}

//==============================================================================
// Starting and stopping.

void SplitPanel::auditionThroughHost (const juce::String& path, TransformChain chain, double startFraction,
                                      double loopStart, double loopEnd, bool barAligned, int startMode, bool resume)
{
    SplitAuditionRequest request;
    request.path = path;
    request.chain = std::move (chain);
    request.startFraction = startFraction;
    // The host gets the programs with the request, so an instrument chosen while nothing plays
    // takes effect at the next start without a call to sendProgramsToSynthIfPlaying.
    request.programs = channelInstruments;
    request.loopStart = loopStart;
    request.loopEnd = loopEnd;
    request.barAlignedLoop = barAligned;
    request.startMode = startMode;
    request.resume = resume;
    auditionedPath = path;
    // Until a tick has seen this request playing, a host that reports no playback is taken as
    // still starting, not as finished.
    seenPlaying = false;
    host.auditionFile (request);
}

void SplitPanel::markSourcePreviewStopped()
{
    // Cleared first, because updateSourceGutterMarkers picks the play or stop marker from it.
    sourcePreviewPlaying = false;
    sourceThumbnail.getGutter().setPlaying (false);
    sourceThumbnail.setPlayhead (-1.0f, 0.0);
    updateSourceGutterMarkers();
}

bool SplitPanel::startOriginalPreview()
{
    seenPlaying = false;
    if (sourceFile == juce::File() || ! sourceFile.existsAsFile())
    {
        setStatus (TRANS ("Original preview failed"));
        markSourcePreviewStopped();
        return false;
    }
    // The source replaces a card or the mix that plays.
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    if (playAll)
        clearCardPlayheads();
    refreshThumbnailLoopRegion();
    auditionThroughHost (sourceFile.getFullPathName(), makePreviewTransformChain (mode == SplitMode::byDrums), 0.0,
                         sourceLoopStart, sourceLoopEnd, true, host.previewSyncMode(), false);
    sourcePreviewPlaying = true;
    sourceThumbnail.getGutter().setPlaying (true);
    updateSourceGutterMarkers();
    return true;
}

void SplitPanel::playPart (SplitChannelCard& card)
{
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    // The new audition replaces the mix: nothing is stopped first.
    clearCardPlayheads();

    const auto [loopStart, loopEnd] = card.getLoopRegion();
    auditionThroughHost (card.getPart().path, makePreviewTransformChain (isDrumPart (card.getPart())), 0.0, loopStart, loopEnd,
                         false, host.previewSyncMode(), false);
    // Assigned once the old states are gone: the refresh inside clearCardPlayheads turns off each
    // card that neither playingCard nor playAll accounts for.
    playingCard = &card;
    card.setPlaying (true);
}

bool SplitPanel::startMixPreview (bool resume)
{
    // Also protects the silent mix below. There the host is stopped while playAll stays on; with
    // seenPlaying still true, the next tick would read that as the end of playback and clear
    // playAll.
    seenPlaying = false;
    const auto files = collectAudiblePartFiles();
    if (files.isEmpty())
    {
        if (playAll)
        {
            // The button keeps its stop state with a count of 0, and the
            // mix starts again as soon as a part is audible.
            host.stopPlayback();
            for (auto* card : cards)
                card->setPlayhead (-1.0f, 0.0);
            refreshPartStates();
        }
        return false;
    }

    double startFraction = 0.0;
    if (resume)
    {
        // The state describes the clip that is about to be replaced, so it has to be read before
        // the audition. Without resume the mix starts at fraction 0.0.
        const auto state = host.playbackState();
        startFraction = SplitPreviewRules::resumeStartFraction (state.playing, state.progress, state.lengthBeats,
                                                                longestAudibleLoopBeats());
    }

    const auto mixPath = host.mixSplitParts (sourceFile, files);
    // A mix that cannot be made ends play-all, unlike a mix without audible parts, which keeps it
    // on and waits.
    if (mixPath.isEmpty() || ! juce::File (mixPath).existsAsFile())
    {
        setStatus (TRANS ("Mix preview failed"));
        if (playAll)
            host.stopPlayback();
        clearCardPlayheads();
        return false;
    }

    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    // A resumed mix keeps its computed position and passes 0 as the start mode; a fresh one starts
    // at 0.0 with the host's sync mode.
    auditionThroughHost (mixPath, makePreviewTransformChain (mode == SplitMode::byDrums), startFraction, 0.0, 1.0, false,
                         resume ? 0 : host.previewSyncMode(), resume);
    playAll = true;
    refreshPartStates();
    return true;
}

void SplitPanel::stopMixPreview()
{
    seenPlaying = false;
    if (playAll)
        host.stopPlayback();
    clearCardPlayheads();
}

void SplitPanel::clearCardPlayheads()
{
    playAll = false;
    for (auto* card : cards)
        card->setPlayhead (-1.0f, 0.0);
    refreshPartStates();
}

void SplitPanel::stopAllPreviews()
{
    seenPlaying = false;
    if (playingCard != nullptr || sourcePreviewPlaying || playAll)
        host.stopPlayback();
    if (playingCard != nullptr)
        playingCard->setPlaying (false);
    playingCard = nullptr;
    markSourcePreviewStopped();
    clearCardPlayheads();
}

void SplitPanel::forgetPreviews()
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

void SplitPanel::playAllClicked()
{
    if (! playAll)
    {
        startMixPreview (false);
        return;
    }
    seenPlaying = false;
    host.stopPlayback();
    clearCardPlayheads();
}

void SplitPanel::cardPlayClicked (SplitChannelCard& card)
{
    // The button has three meanings: in a running mix it adds or removes the part, on an idle card
    // it starts that card alone, and on the playing card it stops it.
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
    host.stopPlayback();
    playingCard = nullptr;
    card.setPlaying (false);
}

void SplitPanel::sourcePlayStopClicked()
{
    if (! sourcePreviewPlaying)
    {
        startOriginalPreview();
        return;
    }
    seenPlaying = false;
    host.stopPlayback();
    markSourcePreviewStopped();
}

//==============================================================================
// Mute, solo and the mix.

void SplitPanel::togglePartFlag (const SplitChannelCard& card, std::vector<bool>& bits)
{
    const auto index = cards.indexOf (&card);
    if (index < 0 || (size_t) index >= bits.size())
        return;
    bits[(size_t) index] = ! bits[(size_t) index];
    // The mix continues at the same musical position with the new parts.
    if (playAll)
        startMixPreview (true);
    refreshPartStates();
}

void SplitPanel::togglePartInMix (SplitChannelCard& card)
{
    const auto index = cards.indexOf (&card);
    if (index < 0 || (size_t) index >= mutedParts.size())
        return;
    // The click changes one kind of bit: solo bits while any part is soloed, else mute bits. With
    // part 0 soloed, putting in part 2 sets its solo bit, and a mute bit it may have stays set;
    // without solo, the same click clears the mute bit of part 2.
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

void SplitPanel::updateCardPlayheads (double positionBeats)
{
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto loop = partLoopBeats (*cards[i]);
        const auto fraction = SplitPreviewRules::cardPlayheadFraction (isPartAudible (i), loop, positionBeats);
        cards[i]->setPlayhead (fraction, fraction < 0.0f ? 0.0 : loop);
    }
}

void SplitPanel::updatePlayAllButton()
{
    const auto count = collectAudiblePartFiles().size();
    playAllButton.setIconPathFactory (makePlayStopIconFactory (playAll));
    playAllButton.setButtonText (toolbarCompact ? juce::String()
                                                : (playAll ? TRANS ("Stop all") : TRANS ("Play all")) + " ("
                                                      + juce::String (count) + ")");
    playAllButton.setToggleState (playAll, juce::dontSendNotification);
    playAllButton.setAccent (playAll);
    // A mix in which every part is muted has a count of 0 but is still on for the panel, so the
    // button must stay usable to end it.
    playAllButton.setEnabled (playAll || count > 0);
}

void SplitPanel::refreshPartStates()
{
    // Cards and bits can differ in number, so the loop stops at the shorter of cards and mute
    // bits, and the solo bits get a test of their own.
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
    // Places the playheads at once, without waiting for the next tick, when a part has joined or
    // left the mix.
    if (changed && playAll)
        if (const auto state = host.playbackState(); state.playing)
            updateCardPlayheads (state.progress * state.lengthBeats);
}

void SplitPanel::onSplitPlaybackTick()
{
    if (playingCard == nullptr && ! sourcePreviewPlaying && ! playAll)
        return;
    const auto state = host.playbackState();
    // Another file that plays now is not this panel's preview.
    const bool ours = state.playing && (state.filePath.isEmpty() || state.filePath == auditionedPath);
    if (ours)
    {
        seenPlaying = true;
        // Turns the clip fraction into beats, so that cards with loops of other lengths can each
        // find their own position: 0.5 of a 32-beat mix is beat 16. A single card or the source
        // gets the fraction as it is.
        const auto positionBeats = state.progress * state.lengthBeats;
        if (playAll)
            updateCardPlayheads (positionBeats);
        else if (playingCard != nullptr)
            playingCard->setPlayhead ((float) state.progress, state.lengthBeats);
        else
            sourceThumbnail.setPlayhead ((float) state.progress, state.lengthBeats);
        return;
    }
    // A start the built-in sound could not take never plays: the window says
    // why, and the cards must not go on showing a stop button.
    if (state.unheard && ! state.playing)
    {
        forgetPreviews();
        return;
    }
    // Tells a late start from an end. After a request the host may report no playback for some
    // ticks, and the states stay; once a tick has seen it play, silence without a pending launch,
    // or another file, clears them. The host is not stopped, as what plays may belong to someone
    // else.
    if (! seenPlaying || state.launchPending)
        return;
    forgetPreviews();
}

//==============================================================================
// Instruments and output channels.

void SplitPanel::loadChannelInstruments()
{
    channelInstruments = SplitPreviewRules::channelProgramsFrom (
        settings != nullptr ? BrowseSettings::getBrowseSplitInstruments (*settings) : juce::Array<int>());
}

void SplitPanel::saveChannelInstruments()
{
    if (settings == nullptr)
        return;
    juce::Array<int> programs;
    // Stored values are limited to the automatic value -1 and the programs 0 to 127, so 200 is
    // saved as 127; the array in memory is not changed.
    for (auto program : channelInstruments)
        programs.add (juce::jlimit (-1, 127, program));
    BrowseSettings::setBrowseSplitInstruments (*settings, programs);
}

juce::String SplitPanel::instrumentLabelForChannel (int channel) const
{
    return SplitInstrumentMenus::instrumentLabel (channel, channelInstruments);
}

void SplitPanel::refreshInstrumentLabels()
{
    for (int i = 0; i < cards.size(); ++i)
    {
        auto& card = *cards[i];
        const auto channel = getPartOutputChannel (card);
        const bool remapped = (size_t) i < channelRemap.size() && channelRemap[(size_t) i] != 0;
        card.setInstrumentText (instrumentLabelForChannel (channel));
        card.setChannelText (TRANS ("Ch ") + juce::String (channel), juce::Colour (remapped ? 0xffe0902a : 0xff8a8a8a));
    }
    const auto channel = getSourcePartChannel();
    footerInstrumentLabel.setText (TRANS ("Instrument for all parts") + " (" + TRANS ("Ch ") + juce::String (channel) + ")",
                                   juce::dontSendNotification);
    footerInstrumentButton.setButtonText (instrumentLabelForChannel (channel));
    // A channel of 0, for no selected part, leaves the button showing "Inst" and disabled.
    footerInstrumentButton.setEnabled (channel >= 1 && channel <= 16);
}

void SplitPanel::sendProgramsToSynthIfPlaying()
{
    // The synth is changed only during a preview of this panel; otherwise the programs wait for
    // the next request.
    if (sourcePreviewPlaying || playingCard != nullptr || playAll)
        host.setSynthChannelPrograms (channelInstruments);
}

void SplitPanel::showInstrumentMenu (int channel, juce::Component& target)
{
    if (channel < 1 || channel > 16 || ! showMenu)
        return;
    // The menu answers later, when the panel may be gone, so the callback holds the flag itself
    // and reads it before it uses any member.
    auto flagOfPanel = alive;
    showMenu (SplitInstrumentMenus::buildInstrumentMenu (channelInstruments[(size_t) channel - 1]), target,
              [this, flagOfPanel, channel] (int id)
              {
                  if (flagOfPanel->dead || id <= 0)
                      return;
                  const auto program = SplitInstrumentMenus::programForResult (id);
                  // Tests whether there is a program, not its value: the automatic item gives -1,
                  // which is a valid answer and is stored.
                  if (! program)
                      return;
                  // The program belongs to the channel, so every card on that channel gets the new
                  // label in the refresh.
                  channelInstruments[(size_t) channel - 1] = *program;
                  saveChannelInstruments();
                  refreshInstrumentLabels();
                  sendProgramsToSynthIfPlaying();
              });
}

void SplitPanel::showChannelMenu (SplitChannelCard& card)
{
    const auto index = cards.indexOf (&card);
    if (index < 0 || (size_t) index >= channelRemap.size() || ! showMenu)
        return;
    auto flagOfPanel = alive;
    // The callback holds an index and not the card, whose address could be stale once the cards
    // are rebuilt; the generation tells whether the index still means the same card.
    const auto generation = partsGeneration;
    showMenu (SplitInstrumentMenus::buildChannelMenu (getPartOutputChannel (card)), card.getChannelButton(),
              [this, flagOfPanel, generation, index] (int chosen)
              {
                  // The cards may have been rebuilt while the menu was open.
                  if (flagOfPanel->dead || chosen <= 0 || generation != partsGeneration
                      || (size_t) index >= channelRemap.size())
                      return;
                  channelRemap[(size_t) index] = SplitPreviewRules::remapEntryForChoice (chosen, partSourceChannel (*cards[index]));
                  refreshInstrumentLabels();
                  // The remap is part of the split request.
                  markSplitOutOfDate();
              });
}

juce::String SplitPanel::buildChannelRemapSpec() const
{
    return SplitPreviewRules::buildChannelRemapSpec (channelRemap);
}

void SplitPanel::autoAssignInstruments()
{
    const bool onlyPart = sourceParts.size() == 1;
    for (size_t j = 0; j < sourceParts.size(); ++j)
    {
        const auto& entry = sourceParts[j];
        auto channel = entry.channel;
        // In channel mode entry j and remap j stand for the same part, so a remapped part sets the
        // program of the channel it now plays on: channel 3 with a remap to 10 writes index 9. In
        // other modes the remap is not looked at.
        if (mode == SplitMode::byChannels && j < channelRemap.size() && channelRemap[j] != 0)
            channel = (int) channelRemap[j];
        if (channel < 1 || channel > 16)
            continue;
        // If two parts share a channel, the later one decides its program.
        channelInstruments[(size_t) channel - 1] = SplitPreviewRules::automaticProgram (
            onlyPart, sourceFile.getFileNameWithoutExtension(), entry.name, entry.program);
    }
    saveChannelInstruments();
    refreshInstrumentLabels();
    sendProgramsToSynthIfPlaying();
}

//==============================================================================
// The source thumbnail's markers.

void SplitPanel::updateSourceGutterMarkers()
{
    // Has to run again whenever sourceFile or sourcePreviewPlaying changes, because id, tooltip
    // and enabled state are fixed when the markers are built.
    const bool usable = sourceFile != juce::File() && sourceFile.existsAsFile();
    std::vector<ThumbnailGutter::Marker> markers (3);
    markers[0].id = sourcePreviewPlaying ? "stop" : "play";
    markers[0].tooltip = sourcePreviewPlaying ? TRANS ("Stop") : TRANS ("Play");
    markers[0].onClick = [this] { sourcePlayStopClicked(); };
    markers[1].id = "expand";
    markers[1].tooltip = TRANS ("Open detailed piano roll");
    markers[1].onClick = [this] { openSourceInPianoRoll(); };
    markers[2].id = "drag";
    markers[2].tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    markers[2].onDrag = [this] { sourceThumbnail.startDragExport(); };
    for (auto& marker : markers)
    {
        marker.description = marker.tooltip;
        marker.enabled = usable;
    }
    sourceThumbnail.setGutterMarkers (std::move (markers));
}

void SplitPanel::openSourceInPianoRoll()
{
    if (! onOpenPianoRoll || sourcePattern.notes.empty())
        return;
    onOpenPianoRoll (sourcePattern, sourceFile, sourceFile.getFileNameWithoutExtension(), ThumbLoopAccessor {},
                     makePartTransformChain (mode == SplitMode::byDrums));
}

void SplitPanel::layoutPreviewFooter (juce::Rectangle<int>& results, bool compact)
{
    if (! SplitModeRules::controlsFor (mode).footer)
        return;
    // Takes the footer and a gap of 4 off the caller's rectangle, so the caller must lay out the
    // rest after this call. The limits keep the cuts within a small area: of a height of 200, the
    // normal footer takes 26 and the gap 4, leaving 170.
    auto footer = results.removeFromBottom (juce::jmin (results.getHeight(), compact ? 22 : 26));
    results.removeFromBottom (juce::jmin (results.getHeight(), 4));
    // The button gets at most half the width: in a normal footer 300 wide it gets 150 rather than
    // 190, and after the gap of 6 the label has 144.
    footerInstrumentButton.setBounds (footer.removeFromRight (juce::jmin (footer.getWidth() / 2, compact ? 150 : 190)));
    footer.removeFromRight (juce::jmin (footer.getWidth(), 6));
    footerInstrumentLabel.setBounds (footer);
}
