#pragma once

// A secondary StyledButton without text that shows a play triangle, or a
// stop square in the accent look while its file plays.

#include "ui/widgets/controls/StyledButton.h"

class PlayStyledButton : public StyledButton
{
public:
    PlayStyledButton();

    /** Also switches the accent look, so a playing button stands out. */
    void setPlaying (bool playing);
    bool isPlaying() const noexcept { return playingNow; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool playingNow = false;
};
