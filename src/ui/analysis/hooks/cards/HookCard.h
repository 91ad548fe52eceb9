#pragma once

// One card of the Hooks panel: a coloured dot, a title, a Hook Score badge
// (filled orange and bold from 80, grey outline below, none for a score
// below 0), a line of facts and the picture of its notes with three gutter
// markers: play or stop, open in the detail piano roll, drag out.
//
// A card knows nothing of the panel: it shows the HookCardData it is given
// and reports play, expand, drag and hover through its callbacks with its
// card index (0-3 motifs, 4 the Hidden Gem, 100 the loop suggestion). A
// marker whose callback is unset is disabled. The card also keeps the range
// chosen on its picture (loopRegion), which the panel reads and writes.
// Message thread only.

#include "analysis/read/NotePattern.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

struct HookCardData
{
    int index = 0;
    juce::String title;
    juce::String subtitle;
    juce::uint32 accentColour = 0;
    NotePattern pattern;                // starts at beat 0
    std::vector<int> noteMarks;         // one per pattern note
    bool playing = false;
    int score = -1;                     // 0..100; below 0: no badge
    juce::String dragFile;              // the card's temporary MIDI file
    juce::String displayName;           // title + " - " + the file's stem
};

class HookCard : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (int index, bool hovered)> onHoverChanged;
    std::function<void (int index)> onPlay;
    std::function<void (int index)> onExpand;
    std::function<void (int index)> onDrag;

    /** The range chosen on the picture; the whole card, off, at first. */
    RollHostRules::LoopRegion loopRegion;

    HookCard();
    ~HookCard() override;

    void setData (HookCardData data);
    const HookCardData& getData() const noexcept { return data; }
    int getIndex() const noexcept { return data.index; }
    bool hasNotes() const noexcept { return ! data.pattern.notes.empty(); }
    /** The pattern's length in whole bars; 0 without length. */
    double getAxisBeats() const;

    void setPlaying (bool shouldPlay);
    bool isPlaying() const noexcept { return data.playing; }
    void setPlayhead (float fraction, double lengthBeats);

    /** Play or stop, expand, drag; each enabled when its callback is set. */
    void updateGutterMarkers();
    /** Hovered while a mouse is over the card or its picture. */
    void updateHoverState();
    bool isHovered() const noexcept { return hovered; }

    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    /** Where the badge was drawn last; empty without a badge. */
    juce::Rectangle<int> getBadgeBounds() const noexcept { return badgeBounds; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    HookCardData data;
    NoteThumbnailComponent thumbnail;
    juce::Rectangle<int> badgeBounds;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HookCard)
};
