#pragma once

// Small components of the Variations panel that sit around the results: the
// collapsible section header (with an optional play button), the background
// strip behind a row of parameters and the "AI" badge beside the AI
// parameters. The strip and the badge only paint; clicks go through them to
// whatever lies below. Message thread only.

#include "ui/variations/cards/IconStyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A section header: a chevron (right while collapsed, down when open), a
    bold title and a dimmer subtitle. A click on the header (not a drag)
    raises onHeaderClicked; the panel flips `collapsed` itself. */
class LocalHeader : public juce::Component
{
public:
    enum class PlayButton { no, yes };

    explicit LocalHeader (PlayButton withPlayButton);

    std::function<void()> onHeaderClicked;
    std::function<void()> onPlayClicked;

    /** Set by the panel, which repaints the header after changing it. */
    bool collapsed = false;

    void setTexts (const juce::String& newTitle, const juce::String& newSubtitle);
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }

    /** The play button shows a stop square and reads "Stop" while playing. */
    void setPlaying (bool isPlaying);
    bool hasPlayButton() const noexcept { return withPlay; }
    IconStyledButton& getPlayButton() noexcept { return playButton; }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    const bool withPlay;
    juce::String title, subtitle;
    IconStyledButton playButton { IconStyledButton::Icon::play };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LocalHeader)
};

/** The rounded background behind one row of parameters. */
class ParamStripComponent : public juce::Component
{
public:
    ParamStripComponent();
    void paint (juce::Graphics& g) override;
};

/** The "AI" badge beside the parameters of the AI methods. */
class AiBadgeComponent : public juce::Component
{
public:
    AiBadgeComponent();
    void paint (juce::Graphics& g) override;
};
