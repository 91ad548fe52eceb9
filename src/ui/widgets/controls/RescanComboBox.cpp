/*
 * Runs the owner's callback before the list opens, so changed items show.
 */
#include "ui/widgets/controls/RescanComboBox.h"

void RescanComboBox::showPopup()
{
    if (onBeforePopup)
        onBeforePopup();
    juce::ComboBox::showPopup();
}
