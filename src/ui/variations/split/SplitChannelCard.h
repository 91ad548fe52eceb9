#pragma once

// One part of a split, shown as a card: its notes, name, range, the mute and
// solo tiles, its preview controls (play, and in By Channels its instrument
// and output channel), the send-to-stack button and the drag marker. The card
// owns no split logic; its tiles and buttons call the panel's callbacks and
// the panel pushes state back. Message thread only.

#include "analysis/read/NotePattern.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/widgets/controls/PlayStyledButton.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SendToStackButton.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "M" and "S" tiles of a part card. */
class MuteSoloTile : public juce::Button
{
public:
    explicit MuteSoloTile (const juce::String& text);
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

class SplitChannelCard : public juce::Component
{
public:
    SplitChannelCard (const SplitPartRecord& part, SplitMode mode);

    const SplitPartRecord& getPart() const noexcept { return part; }
    juce::Colour getColour() const noexcept { return colour; }
    juce::String getNameText() const { return nameLabel.getText(); }

    /** Shows `pattern` (the transformed notes) on the thumbnail. */
    void setPattern (NotePattern newPattern);
    const NotePattern& getPattern() const noexcept { return pattern; }
    NotePattern rawPattern;

    void setMuteSolo (bool muted, bool soloed);
    bool isMuted() const { return muteTile.getToggleState(); }
    bool isSoloed() const { return soloTile.getToggleState(); }

    std::function<void()> onMute, onSolo, onSelectToggle;
    /** The send button was clicked; the drag marker was dragged 5 px. */
    std::function<void()> onSendToStack, onDragOut;

    /** The send button confirms where the part went. */
    void flashSent (const juce::String& tooltip) { sendButton.flashSent (tooltip); }
    SendToStackButton& getSendButton() noexcept { return sendButton; }
    ThumbnailGutter& getDragMarker() noexcept { return dragMarker; }

    /** The play button, and in By Channels the instrument and channel buttons. */
    std::function<void()> onPlay, onInstrument, onChannel;

    /** The play button's state and tooltip ("Stop" or "Play"); leaving the
        playing state hides the playhead. */
    void setPlaying (bool shouldBePlaying);
    bool isPlaying() const noexcept { return playing; }
    /** A fraction below 0 hides the playhead; `loopBeats` is the drawn length. */
    void setPlayhead (float fraction, double loopBeats);
    float getPlayhead() const noexcept { return thumbnail.getPlayhead(); }
    /** The region marked on the thumbnail as start and end fractions; 0 and
        1 when none is marked. */
    std::pair<double, double> getLoopRegion() const noexcept { return { loopStart, loopEnd }; }
    /** An audible part shows at full strength with a light name, a silent one
        faded with a grey name. */
    void setAudible (bool audible);
    juce::Colour getNameColour() const { return nameLabel.findColour (juce::Label::textColourId); }
    void setInstrumentText (const juce::String& text);
    juce::String getInstrumentText() const { return instrumentButton.getButtonText(); }
    void setChannelText (const juce::String& text, juce::Colour textColour);
    juce::String getChannelText() const { return channelButton.getButtonText(); }
    juce::Colour getChannelTextColour() const { return channelButton.findColour (juce::TextButton::textColourOffId); }
    juce::Component& getInstrumentButton() noexcept { return instrumentButton; }
    juce::Component& getChannelButton() noexcept { return channelButton; }

    /** Set by the panel; onSelectToggle asks it to flip. */
    void setSelected (bool shouldBeSelected, bool animate);
    bool isSelected() const noexcept { return selected; }

    /** List view shows the card as one row under the list header. */
    void setListMode (bool shouldBeList);
    bool isListMode() const noexcept { return listMode; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    SplitPartRecord part;
    NotePattern pattern;
    NoteThumbnailComponent thumbnail;
    juce::Label nameLabel, rangeLabel;
    MuteSoloTile muteTile { "M" }, soloTile { "S" };
    PlayStyledButton playButton;
    juce::TextButton instrumentButton, channelButton;
    bool playing = false;
    double loopStart = 0.0, loopEnd = 1.0;
    PillToggle selectToggle { "select", 0 };
    SendToStackButton sendButton;
    ThumbnailGutter dragMarker;
    juce::Colour colour;
    bool selected = false, listMode = false, showInstrument = false;
    juce::Point<int> mouseDownPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitChannelCard)
};
