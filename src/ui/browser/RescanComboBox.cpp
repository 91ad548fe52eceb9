/*
 * Runs the onBeforePopup callback, if set, before the list opens.
 */
#include "ui/browser/RescanComboBox.h"

void RescanComboBox::showPopup()
{
    if (onBeforePopup)
        onBeforePopup();
    juce::ComboBox::showPopup();
}
