#pragma once

// The search box's remembered terms ("recentSearchTerms"): newest first, at
// most 20, compared case-sensitively ("Kick" and "kick" are two terms). A
// term is trimmed first; an empty one and the captions of the special lists
// ("Similar to:", "Random Set by:") are never kept. Message thread.

#include "foundation/CorvaneSettings.h"

#include <juce_core/juce_core.h>

namespace RecentSearchTerms
{
constexpr int maxTerms = 20;

/** The text as it would be stored: trimmed; empty when it is not kept. */
juce::String termToRemember (const juce::String& text);

/** The list with the term at its front: every equal entry removed, then cut
    to maxTerms. The list unchanged when the term is not kept. */
juce::StringArray withTerm (juce::StringArray terms, const juce::String& text);

/** Reads the stored list, adds the term and writes the list back. */
void remember (const CorvaneSettings& settings, const juce::String& text);
} // namespace RecentSearchTerms
