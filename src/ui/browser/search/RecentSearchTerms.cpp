/*
 * Turns typed text into a storable term, merges it into a list without duplicates, and keeps that
 * list in the settings.
 */
#include "ui/browser/search/RecentSearchTerms.h"

#include "foundation/userdata/BrowseSettings.h"

namespace RecentSearchTerms
{
juce::String termToRemember (const juce::String& text)
{
    const auto term = text.trim();
    if (term.startsWith ("Similar to:") || term.startsWith ("Random Set by:"))
        return {};
    return term;
}

juce::StringArray withTerm (juce::StringArray terms, const juce::String& text)
{
    const auto term = termToRemember (text);
    if (term.isEmpty())
        return terms;
    // Counts down, so a removal shifts only entries already checked.
    for (int i = terms.size(); --i >= 0;)
        if (terms[i] == term)
            terms.remove (i);
    terms.insert (0, term);
    // With 20 stored and none equal, the insert makes 21 and index 20, the oldest, goes.
    while (terms.size() > maxTerms)
        terms.remove (maxTerms);
    return terms;
}

void remember (const CorvaneSettings& settings, const juce::String& text)
{
    if (termToRemember (text).isEmpty())
        return;
    BrowseSettings::setRecentSearchTerms (settings, withTerm (BrowseSettings::getRecentSearchTerms (settings), text));
}
} // namespace RecentSearchTerms
