/*
 * Runs onBeforePopup first, so item changes it makes show at once.
 */
#include "ui/browser/controls/RescanComboBox.h"

void RescanComboBox::showPopup()
{
    if (onBeforePopup)
        onBeforePopup();
    juce::ComboBox::showPopup();
}
