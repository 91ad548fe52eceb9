#pragma once

// A header over one of the Variations panel's areas: an arrow showing whether
// the area is collapsed, a title, a grey subtitle and, for the source, a
// Play/Stop button. A click on the bar outside the button toggles the area.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VariationsHeaderBar : public juce::Component
{
public:
    std::function<void()> onHeaderClicked;
    std::function<void()> onPlayClicked;

    explicit VariationsHeaderBar (bool withPlayButton);

    void setTexts (const juce::String& newTitle, const juce::String& newSubtitle);
    void setCollapsed (bool isCollapsed);
    void setPlaying (bool isPlaying);
    void setPlayEnabled (bool enabled);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    StyledButton* getPlayButton() noexcept { return playButton.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::String title, subtitle;
    bool collapsed = false;
    std::unique_ptr<StyledButton> playButton;
};
