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
