#pragma once

// One part of a split, shown as a card: its notes, name, range, the mute
// and solo tiles, the send-to-stack button and the drag marker. The card owns
// no split logic; its controls call the panel's callbacks and the panel
// pushes state back. Message thread only.

#include "analysis/read/NotePattern.h"
#include "ui/variations/split/SplitHost.h"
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
    PillToggle selectToggle { "select", 0 };
    SendToStackButton sendButton;
    ThumbnailGutter dragMarker;
    juce::Colour colour;
    bool selected = false, listMode = false, showInstrument = false;
    juce::Point<int> mouseDownPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitChannelCard)
};
