#pragma once

// One generated file in the Variations results: its notes in a thumbnail,
// its name and method, and buttons for the actions on it (preview, open in
// the detail roll, drag, reuse as source, save, send to the MidiStack,
// select). The card only raises the actions; the results list carries them
// out. Two forms: a 42 px List row and a 150 px Cards tile. Message thread
// only.

#include "analysis/read/NotePattern.h"
#include "ui/variations/cards/IconStyledButton.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/SendToStackButton.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A preview loop region in fractions 0..1 of the clip. */
struct VariationLoopRegion
{
    double start = 0.0;
    double end = 1.0;
    bool enabled = false;
};

/** Hands the detail piano roll a card's own loop region. Both functions
    hold a weak reference: once the card is gone, reads give 0..1 off and
    writes do nothing. */
struct ThumbLoopAccessor
{
    std::function<VariationLoopRegion()> getLoopRegion;
    std::function<void (double start, double end, bool enabled)> setLoopRegion;
    double lengthBeats = 0.0;   // the pattern's length in whole bars; 0 without notes
};

class VariationCard : public juce::Component
{
public:
    static constexpr int listRowHeight = 42;
    static constexpr int tileHeight = 150;

    using OpenDetailRoll = std::function<void (const NotePattern&, const juce::File&, const juce::String& name,
                                               ThumbLoopAccessor)>;

    std::function<void()> onPreviewClicked;
    OpenDetailRoll onOpenDetailRoll;
    std::function<void()> onSendToStack;
    std::function<void()> onSave;
    std::function<void()> onUseAsSource;
    std::function<void (bool)> onSelectionChanged;

    VariationCard (juce::String path, const juce::String& fileName, const juce::String& methodName,
                   const juce::String& label, juce::String saveName, NotePattern pattern, juce::String algorithmId);
    ~VariationCard() override;

    void setListForm (bool list);
    bool isListForm() const noexcept { return listForm; }
    void setPlaying (bool isPlaying);
    bool isPlaying() const noexcept { return playing; }
    void setPlayhead (float fraction, double beats);
    void refreshThumbnailMarkers();
    void openInDetailRoll();

    /** After a successful save: the button reads "Saved" and stays disabled. */
    void markSaved();
    bool isSaved() const noexcept { return saved; }
    void setIsSource (bool source);
    bool isSourceCard() const noexcept { return isSource; }
    /** Sets the selection without raising onSelectionChanged. */
    void setSelected (bool select);
    bool isSelected() const noexcept { return selected; }
    void flashSent (const juce::String& tooltip) { sendButton.flashSent (tooltip); }

    const juce::String& getPath() const noexcept { return path; }
    const juce::String& getSaveName() const noexcept { return saveName; }
    const juce::String& getAlgorithmId() const noexcept { return algorithmId; }
    const NotePattern& getPattern() const noexcept { return pattern; }
    VariationLoopRegion getLoopRegion() const noexcept { return loopRegion; }
    /** Keeps the region and shows it on the thumbnail (an inactive one as none). */
    void setLoopRegion (VariationLoopRegion region);
    ThumbLoopAccessor makeLoopAccessor();

    // The parts, for the list and for tests.
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    IconStyledButton& getPlayButton() noexcept { return playButton; }
    IconStyledButton& getReuseButton() noexcept { return reuseButton; }
    StyledButton& getSaveButton() noexcept { return saveButton; }
    SendToStackButton& getSendButton() noexcept { return sendButton; }
    PillToggle& getSelectToggle() noexcept { return selectToggle; }
    ThumbnailGutter& getDragGutter() noexcept { return dragGutter; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getMethodLabel() noexcept { return methodLabel; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    bool fileExists() const;

    NoteThumbnailComponent thumbnail;
    juce::String path;
    NotePattern pattern;
    VariationLoopRegion loopRegion;
    juce::Label nameLabel, methodLabel;
    SendToStackButton sendButton;
    IconStyledButton playButton { IconStyledButton::Icon::play };
    IconStyledButton reuseButton { IconStyledButton::Icon::image };
    StyledButton saveButton;
    ThumbnailGutter dragGutter;
    juce::String algorithmId;
    juce::String saveName;
    PillToggle selectToggle;
    bool listForm = false;
    bool playing = false;
    bool saved = false;
    bool isSource = false;
    bool selected = false;
    bool draggedSincePress = false;
    juce::Rectangle<int> badgeArea { 8, 8, 50, 16 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (VariationCard)
};
