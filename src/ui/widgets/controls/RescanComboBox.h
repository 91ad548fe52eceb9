#pragma once

// A combo box that lets its owner refresh the items just before the list
// opens (the drum-map panel rescans its mapping files there).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RescanComboBox : public juce::ComboBox
{
public:
    std::function<void()> onBeforePopup;

    using juce::ComboBox::ComboBox;

    void showPopup() override;
};
