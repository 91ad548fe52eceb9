#pragma once

// The Split panel's listening: at most one of three plays at a time, the
// source file, one card (the playing card) or the live mix of the audible
// parts (play all); starting one clears the other two before the host's
// audition replaces its clip, and every stop through the panel stops the
// host first. Mute and solo bits decide which parts are audible; a change
// while the mix plays restarts it at the same musical position. The
// window's timer calls onSplitPlaybackTick, which moves the playheads and
// clears the playing states once playback ends by itself. Message thread
// only.

#include "analysis/transform/TransformChain.h"
#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SplitListening
{
public:
    explicit SplitListening (SplitPanelContext& context);

    /** Plays the source file; false (with "Original preview failed") when
        it is missing. */
    bool startOriginalPreview();
    void playPart (SplitChannelCard& card);
    /** Plays the mix of the audible parts; with `resume`, at the musical
        position of what plays now. False when there is nothing to mix or the
        mix failed. */
    bool startMixPreview (bool resume);
    void stopMixPreview();
    /** A card's play button while the mix plays: takes a sounding part out
        or puts a silent one in. */
    void togglePartInMix (SplitChannelCard& card);
    /** Stops whatever this panel plays and clears its playing states. */
    void stopAllPreviews();
    /** Another player took the audition over: the panel forgets what it was
        playing (play-all off, no playing card, every playhead hidden)
        without stopping the audition. */
    void forgetPreviews();
    /** The window's timer: playheads while something of this panel plays,
        and the panel's playing states cleared once playback ends by itself. */
    void onSplitPlaybackTick();

    // The controls' handlers.
    void playAllClicked();
    void cardPlayClicked (SplitChannelCard& card);
    void sourcePlayStopClicked();

    bool isPartAudible (int index) const;
    /** The part plays: it is the playing card, or the mix plays with it. */
    bool isPartSounding (int index) const;
    /** The audible cards' files that exist, in card order. */
    juce::StringArray collectAudiblePartFiles() const;
    double longestAudibleLoopBeats() const;
    void updateCardPlayheads (double positionBeats);
    void refreshPartStates();
    bool isAnyPreviewPlaying() const noexcept;

    /** New cards: mute and solo carry over only to a split with the same key. */
    void partsRebuilt (size_t numParts, bool sameKey);
    /** The card's mute, solo and play gestures and its mute and solo state. */
    void bindCard (SplitChannelCard& card, int index);
    /** The cards go: their previews stop. */
    void cardsGoing();
    /** A new source: the old one's previews are no longer the panel's to show. */
    void forgetSource();

    bool isMixPlaying() const noexcept { return playAll; }
    const SplitChannelCard* getPlayingCard() const noexcept { return playingCard; }
    const juce::Button& getPlayAllButton() const noexcept { return playAllButton; }
    void placePlayAllButton (juce::Rectangle<int> area) { playAllButton.setBounds (area); }
    void updatePlayAllButton();

private:
    void togglePartFlag (const SplitChannelCard& card, std::vector<bool>& bits);
    double partLoopBeats (const SplitChannelCard& card) const;
    void clearCardPlayheads();
    void markSourcePreviewStopped();
    void auditionThroughHost (const juce::String& path, TransformChain chain, double startFraction, double loopStart,
                              double loopEnd, bool barAligned, int startMode, bool resume);

    SplitPanelContext& ctx;
    StyledButton playAllButton { "Play all", 1 };
    std::vector<bool> mutedParts, soloedParts;
    bool playAll = false;
    bool seenPlaying = false;
    SplitChannelCard* playingCard = nullptr;  // one of the cards, or none
    juce::String auditionedPath;              // what this panel last handed the audition

    JUCE_DECLARE_NON_COPYABLE (SplitListening)
};
