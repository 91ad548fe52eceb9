#pragma once
// Placeholder until the Genre Wizard lands (replaced whole).
#include "analysis/similarity/GenreFolderSuggestions.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenreWizardPanel final : public juce::Component
{
};

struct GenreWizardScanResult
{
};
