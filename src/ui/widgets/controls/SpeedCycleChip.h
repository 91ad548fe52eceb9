#pragma once

// The inspector's playback-speed chip: a left click cycles the speed (the
// button's usual click), a right click calls onRightClick instead.

#include "ui/widgets/controls/StyledButton.h"

#include <functional>

class SpeedCycleChip : public StyledButton
{
public:
    std::function<void()> onRightClick;

    using StyledButton::StyledButton;

    void mouseUp (const juce::MouseEvent& e) override;
};
