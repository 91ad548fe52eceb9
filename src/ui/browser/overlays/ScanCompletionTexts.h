#pragma once

// The title and text of the dialog a finished library request shows
// (ScanCompletionDialog, decided by the library). Each sentence is
// translated on its own, with the English text as its key, before the
// pieces are joined; sizes go in after translation. Pure.

#include "master/library/ScanCompletionDialog.h"

struct ScanCompletionTexts
{
    juce::String title;
    juce::String message;
};

ScanCompletionTexts scanCompletionTexts (const ScanCompletionDialog& dialog);
