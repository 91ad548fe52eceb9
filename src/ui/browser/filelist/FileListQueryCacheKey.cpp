/*
 * Turns a browse query and two sequence numbers into one text key, built from labelled lines, so
 * that equal keys stand for the same request. Folder ids, path prefixes and drum folders are
 * sorted first, so their order does not matter; search terms and tempo ranges keep theirs. A new
 * epoch or content sequence changes the key, so results stored under the old one no longer match.
 * A new query field that affects the result needs a line here, or two different queries would
 * share a key.
 */
#include "ui/browser/filelist/FileListQueryCacheKey.h"

#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"
#include "library/database/rules/FlexibleCollectionJson.h"

#include <algorithm>

namespace
{
juce::String flag (bool value)
{
    return value ? "1" : "0";
}

// The ids come in by value, so sorting leaves the query untouched: 12, 3 gives "3,12".
juce::String sortedFolderIds (std::vector<juce::int64> ids)
{
    std::sort (ids.begin(), ids.end());
    juce::StringArray parts;
    for (auto id : ids)
        parts.add (juce::String (id));
    return parts.joinIntoString (",");
}

// Each prefix carries its length, so "ab" + "c" and "a" + "bc" differ.
juce::String sortedPathPrefixes (juce::StringArray prefixes)
{
    // Sorting is case-sensitive, so two prefixes that differ only in case still get a fixed order.
    // The list "b/", "a" becomes "1:a2:b/".
    prefixes.sort (false);
    juce::String joined;
    for (const auto& prefix : prefixes)
        joined << prefix.length() << ":" << prefix;
    return joined;
}
} // namespace

juce::String buildFileListCacheKey (const BrowseQuery& query, juce::int64 epoch, juce::int64 contentSeq)
{
    juce::StringArray lines;
    lines.add ("epoch=" + juce::String (epoch));
    lines.add ("seq=" + juce::String (contentSeq));
    lines.add ("sort=" + juce::String (query.sortColumn));
    lines.add ("fwd=" + flag (query.sortAscending));
    lines.add ("text=" + query.text);
    lines.add ("fileNameText=" + query.fileNameText);
    lines.add ("descText=" + query.descText);
    lines.add ("logic=" + juce::String (query.logic));
    // The length before the text keeps a colon inside a term from being read as a separator: "a:b"
    // is written as 3:a:b.
    for (const auto& term : query.searchAlt)
        lines.add ("searchAlt=" + juce::String (term.kind) + ":" + juce::String (term.text.length()) + ":" + term.text
                   + ":" + flag (term.phrase) + ":" + juce::String (term.keyMode) + ":" + juce::String (term.min) + ":"
                   + juce::String (term.max));
    lines.add ("key=" + query.key);
    lines.add ("keyRoot=" + query.keyRoot);
    lines.add ("keyRootMode=" + juce::String (query.keyRootMode));
    lines.add ("keyRootExcludeDrums=" + flag (query.keyRootExcludeDrums));
    lines.add ("genre=" + query.genre);
    lines.add ("folderIds=" + sortedFolderIds (query.folderIds));
    lines.add ("pathPrefixes=" + sortedPathPrefixes (query.pathPrefixes));
    lines.add ("minR=" + juce::String (query.minRating));
    lines.add ("maxR=" + juce::String (query.maxRating));
    lines.add ("recent=" + juce::String (query.recentSince));
    lines.add ("minT=" + juce::String (query.minTempo));
    lines.add ("maxT=" + juce::String (query.maxTempo));
    for (const auto& range : query.tempoRanges)
        lines.add ("tR=" + juce::String (range.min) + "-" + juce::String (range.max));

    if (const auto* collection = query.flexibleCollection)
    {
        lines.add ("fcId=" + collection->id);
        // The true argument keeps the JSON on a single line, matching the one-entry-per-line
        // layout.
        lines.add ("fc=" + juce::JSON::toString (FlexibleCollectionJson::flexibleCollectionToVar (*collection), true));
        // The drum folders decide membership of these two kinds only.
        if (collection->exclude_drums || collection->id == "drums")
        {
            // Sorts a copy, so the collection keeps its own order.
            auto drums = collection->drum_folders;
            drums.sort (false);
            lines.add ("drums=" + drums.joinIntoString ("|"));
        }
    }

    // Filters that are present but inactive add no line, so they give the same key as no filters.
    if (query.columnFilters != nullptr && query.columnFilters->isAnyActive())
        lines.add ("cf=" + juce::JSON::toString (query.columnFilters->toVar(), true));

    return lines.joinIntoString ("\n");
}
