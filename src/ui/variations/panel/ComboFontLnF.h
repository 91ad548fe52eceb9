#pragma once

// The window's look with one change: the panel's combo boxes use a plain
// 11 px font so their short choices fit the parameter rows.

#include "ui/browser/look/CorvaneLookAndFeel.h"

class ComboFontLnF : public CorvaneLookAndFeel
{
public:
    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (11.0f); }
};
