#pragma once

// A StyledButton that draws an icon over its face: a play triangle that
// becomes a stop square while playing, or an image (the recycle arrows of
// a result's reuse button). Message thread only.

#include "ui/widgets/controls/StyledButton.h"

class IconStyledButton : public StyledButton
{
public:
    enum class Icon { play = 0, image = 1 };

    explicit IconStyledButton (Icon icon);

    void setPlaying (bool isPlaying);
    bool isPlaying() const noexcept { return playing; }
    Icon getIcon() const noexcept { return icon; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The recycle picture compiled into the module (128 x 126), through the
        image cache, so every reuse button shares one decoded copy. */
    static juce::Image recycleImage();

private:
    Icon icon;
    juce::Image image;
    bool playing = false;
};
