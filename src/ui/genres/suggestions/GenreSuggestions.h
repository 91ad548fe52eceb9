#pragma once
// Placeholder until the keyword suggestions land (replaced whole).
#include <juce_gui_basics/juce_gui_basics.h>

class GenreSuggestionsHeader final : public juce::Component
{
};

class GenreSuggestionsPanel final : public juce::Component
{
};

struct GenreSuggestionsScanResult
{
};
