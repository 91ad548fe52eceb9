/*
 * Keeps two tables, a program for each output channel and a remap entry for each card, and turns
 * menu choices into changes of them. A card's entry decides its output channel, and that channel
 * picks the program its label shows, so both tables feed refreshInstrumentLabels. A new program is
 * stored, saved, shown and then sent to a playing preview; a new channel is stored, shown and
 * marks the split out of date. partsRebuilt has to follow a change in the number of cards, or a
 * card has no entry to remap.
 */
#include "ui/variations/split/preview/SplitChannelInstruments.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/variations/split/SplitExtraction.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/modes/SplitModeRules.h"
#include "ui/variations/split/preview/SplitInstrumentMenus.h"
#include "ui/variations/split/preview/SplitListening.h"
#include "ui/variations/split/preview/SplitPreviewRules.h"
#include "ui/variations/split/source/SplitSourceView.h"
#include "ui/widgets/painters/IconPaths.h"
#include "ui/widgets/painters/PanelPainters.h"

SplitChannelInstruments::SplitChannelInstruments (SplitPanelContext& context) : ctx (context)
{
    // The default way to show a menu, held as a callback so that it can be replaced. The menu
    // arrives const and showMenuAsync is not, hence the copy. A dismissed menu answers 0.
    ctx.callbacks.showMenu = [] (const juce::PopupMenu& menu, juce::Component& target, std::function<void (int)> chosen)
    {
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target), std::move (chosen));
    };

    autoAssignButton.setButtonText (TRANS ("Auto-assign"));
    autoAssignButton.setIconPathFactory ([] (juce::Rectangle<float> r) { return makeBoltIconPath (r.reduced (3.0f)); });
    autoAssignButton.setTooltip (TRANS ("Choose an instrument for every channel from the part names"));
    autoAssignButton.onClick = [this] { autoAssignInstruments(); };
    ctx.panel.addAndMakeVisible (autoAssignButton);

    addStyledLabel (ctx.panel, footerInstrumentLabel, {}, juce::Colour (0xff8a8a8a), 11.0f, juce::Font::plain);
    footerInstrumentButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1c1c1c));
    footerInstrumentButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    // The channel is asked for at each click, because the chosen source part may have changed
    // since this button was built.
    footerInstrumentButton.onClick = [this] { showInstrumentMenu (ctx.modes().getSourcePartChannel(), footerInstrumentButton); };
    ctx.panel.addChildComponent (footerInstrumentButton);

    loadChannelInstruments();
}

void SplitChannelInstruments::bindCard (SplitChannelCard& card)
{
    // The callbacks take the card's pointer and work out its channel when clicked, so a remap made
    // after binding is respected.
    auto* target = &card;
    card.onInstrument = [this, target] { showInstrumentMenu (getPartOutputChannel (*target), target->getInstrumentButton()); };
    card.onChannel = [this, target] { showChannelMenu (*target); };
}

// Entries belong to positions, not to part names: {0, 5} resized to 3 becomes {0, 5, 0}, and
// resized to 1 it loses the 5.
void SplitChannelInstruments::partsRebuilt (size_t numParts) { channelRemap.resize (numParts, 0); }

//==============================================================================
int SplitChannelInstruments::partSourceChannel (const SplitChannelCard& card) const
{
    return ctx.modes().getMode() == SplitMode::byChannels ? card.getPart().channel : card.getPart().outputChannel;
}

int SplitChannelInstruments::getPartOutputChannel (const SplitChannelCard& card) const
{
    // A card that is not in the list, or has no entry yet, falls through to its own channel.
    const auto index = ctx.cards().indexOf (card);
    if (index >= 0 && (size_t) index < channelRemap.size() && channelRemap[(size_t) index] != 0)
        return (int) channelRemap[(size_t) index];
    return partSourceChannel (card);
}

juce::String SplitChannelInstruments::buildChannelRemapSpec() const
{
    return SplitPreviewRules::buildChannelRemapSpec (channelRemap);
}

void SplitChannelInstruments::loadChannelInstruments()
{
    channelInstruments = SplitPreviewRules::channelProgramsFrom (
        ctx.settings != nullptr ? BrowseSettings::getBrowseSplitInstruments (*ctx.settings) : juce::Array<int>());
}

void SplitChannelInstruments::saveChannelInstruments()
{
    if (ctx.settings == nullptr)
        return;
    juce::Array<int> programs;
    // -1 is a valid entry and has to survive the clamp, which otherwise holds the values to the
    // MIDI program range.
    for (auto program : channelInstruments)
        programs.add (juce::jlimit (-1, 127, program));
    BrowseSettings::setBrowseSplitInstruments (*ctx.settings, programs);
}

// Rewrites the text of each card and of the footer, since one program can show in several places
// when cards share a channel. Call it after a change to the programs, the remap or the chosen
// source part.
void SplitChannelInstruments::refreshInstrumentLabels()
{
    const auto& cards = ctx.cards().getCards();
    for (int i = 0; i < cards.size(); ++i)
    {
        auto& card = *cards[i];
        const auto channel = getPartOutputChannel (card);
        const bool remapped = (size_t) i < channelRemap.size() && channelRemap[(size_t) i] != 0;
        card.setInstrumentText (SplitInstrumentMenus::instrumentLabel (channel, channelInstruments));
        card.setChannelText (TRANS ("Ch ") + juce::String (channel), juce::Colour (remapped ? 0xffe0902a : 0xff8a8a8a));
    }
    const auto channel = ctx.modes().getSourcePartChannel();
    footerInstrumentLabel.setText (TRANS ("Instrument for all parts") + " (" + TRANS ("Ch ") + juce::String (channel) + ")",
                                   juce::dontSendNotification);
    footerInstrumentButton.setButtonText (SplitInstrumentMenus::instrumentLabel (channel, channelInstruments));
    // With no source part the channel is 0, which has no slot in the table, so the button is
    // disabled.
    footerInstrumentButton.setEnabled (channel >= 1 && channel <= 16);
}

void SplitChannelInstruments::sendProgramsToSynthIfPlaying()
{
    if (ctx.listening().isAnyPreviewPlaying())
        ctx.host.setSynthChannelPrograms (channelInstruments);
}

void SplitChannelInstruments::showInstrumentMenu (int channel, juce::Component& target)
{
    // Channels count from 1 and the array from 0, so this check also guards the index channel - 1
    // here and in the callback.
    if (channel < 1 || channel > 16 || ! ctx.callbacks.showMenu)
        return;
    // The callback holds the flag itself, because the panel may be gone when the menu answers. It
    // must be tested before anything reached through `this`.
    auto flagOfPanel = ctx.alive;
    ctx.callbacks.showMenu (SplitInstrumentMenus::buildInstrumentMenu (channelInstruments[(size_t) channel - 1]), target,
                            [this, flagOfPanel, channel] (int id)
                            {
                                if (flagOfPanel->dead || id <= 0)
                                    return;
                                const auto program = SplitInstrumentMenus::programForResult (id);
                                // A result that stands for no program leaves the channel as it
                                // was.
                                if (! program)
                                    return;
                                // Stored first, as the three calls below all read the array.
                                channelInstruments[(size_t) channel - 1] = *program;
                                saveChannelInstruments();
                                refreshInstrumentLabels();
                                sendProgramsToSynthIfPlaying();
                            });
}

void SplitChannelInstruments::showChannelMenu (SplitChannelCard& card)
{
    auto& cards = ctx.cards();
    const auto index = cards.indexOf (card);
    // A card without a remap entry gets no menu, as there would be nowhere to store the answer.
    if (index < 0 || (size_t) index >= channelRemap.size() || ! ctx.callbacks.showMenu)
        return;
    auto flagOfPanel = ctx.alive;
    // The index names a card only within one build of the cards. A different generation on
    // answering means it may now be another part, so the choice is dropped.
    const auto generation = cards.getPartsGeneration();
    ctx.callbacks.showMenu (SplitInstrumentMenus::buildChannelMenu (getPartOutputChannel (card)), card.getChannelButton(),
                            [this, flagOfPanel, generation, index] (int chosen)
                            {
                                auto& parts = ctx.cards();
                                // The cards may have been rebuilt while the menu was open.
                                if (flagOfPanel->dead || chosen <= 0 || generation != parts.getPartsGeneration()
                                    || (size_t) index >= channelRemap.size())
                                    return;
                                // Compared with the part's own channel, not the one currently
                                // shown, so an earlier remap does not affect the new entry.
                                channelRemap[(size_t) index] =
                                    SplitPreviewRules::remapEntryForChoice (chosen, partSourceChannel (*parts.getCard (index)));
                                refreshInstrumentLabels();
                                // The remap is part of the split request.
                                ctx.extraction().markOutOfDate();
                            });
}

// Goes through the source parts rather than the cards, so it also works in the modes that cut a
// single part. When two parts end on one channel, the later one's program stays.
void SplitChannelInstruments::autoAssignInstruments()
{
    const auto& modes = ctx.modes();
    const auto& sourceParts = modes.getSourceParts();
    const bool onlyPart = sourceParts.size() == 1;
    const auto stem = ctx.source().getFile().getFileNameWithoutExtension();
    for (size_t j = 0; j < sourceParts.size(); ++j)
    {
        const auto& entry = sourceParts[j];
        auto channel = entry.channel;
        // By Channels, part j and card j are matched by position. A part on channel 3 remapped to
        // 7 sets the program at index 6, where its card will look for it.
        if (modes.getMode() == SplitMode::byChannels && j < channelRemap.size() && channelRemap[j] != 0)
            channel = (int) channelRemap[j];
        if (channel < 1 || channel > 16)
            continue;
        channelInstruments[(size_t) channel - 1] = SplitPreviewRules::automaticProgram (onlyPart, stem, entry.name, entry.program);
    }
    saveChannelInstruments();
    refreshInstrumentLabels();
    sendProgramsToSynthIfPlaying();
}

//==============================================================================
void SplitChannelInstruments::showFooter (bool shown)
{
    footerInstrumentLabel.setVisible (shown);
    footerInstrumentButton.setVisible (shown);
}

// Shrinks the caller's `results`, so it has to run before the cards are laid out in what remains.
// In a mode without a footer the area is left whole.
void SplitChannelInstruments::layoutFooter (juce::Rectangle<int>& results, bool compact)
{
    if (! SplitModeRules::controlsFor (ctx.modes().getMode()).footer)
        return;
    // Each cut is capped by what is left: at a height of 20 the footer takes all 20 and the gap 0.
    auto footer = results.removeFromBottom (juce::jmin (results.getHeight(), compact ? 22 : 26));
    results.removeFromBottom (juce::jmin (results.getHeight(), 4));
    // The button gets at most half the width, so the label keeps room: of 300 it takes 150, the
    // gap 6 and the label 144.
    footerInstrumentButton.setBounds (footer.removeFromRight (juce::jmin (footer.getWidth() / 2, compact ? 150 : 190)));
    footer.removeFromRight (juce::jmin (footer.getWidth(), 6));
    footerInstrumentLabel.setBounds (footer);
}

void SplitChannelInstruments::placeAutoAssignButton (juce::Rectangle<int> area, bool shown, bool toolbarCompact)
{
    autoAssignButton.setVisible (shown);
    // Set on each layout, so the caption returns when the toolbar is wide again; compact leaves
    // only the icon.
    autoAssignButton.setButtonText (toolbarCompact ? juce::String() : TRANS ("Auto-assign"));
    autoAssignButton.setBounds (area);
}
