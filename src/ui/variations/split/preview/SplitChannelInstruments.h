#pragma once

// The Split panel's instruments and output channels: the General MIDI
// program of each of the 16 output channels (-1: the file's own), read from
// and written to the settings, chosen from a card's instrument menu, the
// footer's "Instrument for all parts" or by Auto-assign from the part names;
// and each card's output channel (channelRemap, one entry per card, 0 its
// own), which goes into the split request. A program chosen while a preview
// plays reaches the synthesiser at once. Message thread; the menus answer
// later and check the panel's alive flag.

#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

class SplitChannelInstruments
{
public:
    explicit SplitChannelInstruments (SplitPanelContext& context);

    /** The card's instrument and channel menus. */
    void bindCard (SplitChannelCard& card);
    /** New cards: one remap entry each, the kept ones first. */
    void partsRebuilt (size_t numParts);
    /** A new source: its parts keep their own channels. */
    void forgetSource() { channelRemap.clear(); }

    /** The card's remapped channel, else the channel its part was read from. */
    int getPartOutputChannel (const SplitChannelCard& card) const;
    /** The remap as the split request takes it. */
    juce::String buildChannelRemapSpec() const;
    void autoAssignInstruments();
    void refreshInstrumentLabels();
    void showInstrumentMenu (int channel, juce::Component& target);
    void showChannelMenu (SplitChannelCard& card);

    const std::array<int, 16>& getChannelInstruments() const noexcept { return channelInstruments; }
    const std::vector<std::uint32_t>& getChannelRemap() const noexcept { return channelRemap; }

    /** "Instrument for all parts" under the cards, in the modes that cut one part. */
    void showFooter (bool shown);
    /** Takes the footer off the bottom of `results` when the mode shows it. */
    void layoutFooter (juce::Rectangle<int>& results, bool compact);
    void placeAutoAssignButton (juce::Rectangle<int> area, bool shown, bool toolbarCompact);

    juce::Button& getAutoAssignButton() noexcept { return autoAssignButton; }
    juce::Label& getFooterLabel() noexcept { return footerInstrumentLabel; }
    juce::String getFooterLabelText() const { return footerInstrumentLabel.getText(); }
    juce::TextButton& getFooterButton() noexcept { return footerInstrumentButton; }

private:
    void loadChannelInstruments();
    void saveChannelInstruments();
    /** A channel part shows the channel it was read from; lanes and voices
        show their note or voice number and play on their output channel. */
    int partSourceChannel (const SplitChannelCard& card) const;
    void sendProgramsToSynthIfPlaying();

    SplitPanelContext& ctx;
    StyledButton autoAssignButton { "Auto-assign", 2 };
    juce::Label footerInstrumentLabel;
    juce::TextButton footerInstrumentButton;
    std::array<int, 16> channelInstruments { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    std::vector<std::uint32_t> channelRemap;  // by card; 0 = the part's own channel

    JUCE_DECLARE_NON_COPYABLE (SplitChannelInstruments)
};
