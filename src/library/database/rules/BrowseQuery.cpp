#include "library/database/rules/BrowseQuery.h"

#include <algorithm>

bool BrowseQuery::hasSearchText() const
{
    if (text.isNotEmpty() || fileNameText.isNotEmpty() || descText.isNotEmpty())
        return true;
    return std::any_of (searchAlt.begin(), searchAlt.end(), [] (const TypedSearchTerm& t) {
        return t.kind == TypedSearchTerm::freeText || t.kind == TypedSearchTerm::fileName
            || t.kind == TypedSearchTerm::description;
    });
}

namespace
{
bool isLongerThan (const juce::String& text, int maxCharacters)
{
    int count = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (++count > maxCharacters)
            return true;
    return false;
}
} // namespace

juce::String BrowseQuery::searchTextProblem() const
{
    auto tooLong = [] (const juce::String& field) { return isLongerThan (field, maxSearchTextLength); };
    const bool anyTooLong = tooLong (text) || tooLong (fileNameText) || tooLong (descText)
                         || std::any_of (searchAlt.begin(), searchAlt.end(),
                                         [&] (const TypedSearchTerm& t) { return tooLong (t.text); });
    if (! anyTooLong)
        return {};
    return "search text too long (more than " + juce::String (maxSearchTextLength) + " characters)";
}
