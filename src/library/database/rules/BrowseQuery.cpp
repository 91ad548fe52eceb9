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
/** Double quotes only group words into phrases and add no term to search,
    so they do not count (a caller may quote the words it was given); a text
    made mostly of them is still refused past three times the limit, which
    keeps the read bounded. */
bool isLongerThan (const juce::String& text, int maxCharacters)
{
    int counted = 0, read = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (++read > 3 * maxCharacters || (*p != '"' && ++counted > maxCharacters))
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
